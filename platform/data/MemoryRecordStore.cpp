/*
 * Keeps every record in m_rows and shows callers m_view, a list of indexes into m_rows; positions
 * passed in or returned refer to m_view. Insert, update and remove change m_rows and then call
 * rebuild, because adding or erasing a row shifts the indexes after it. A new order or new
 * conditions show only after the next rebuild, through open, reset or one of those writes. A row's
 * id never changes, so it finds the row again once its position has moved.
 */
#include "platform/data/MemoryRecordStore.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/Values.h"

#include <algorithm>

namespace qiv::data {

QList<StoreColumn> storeColumns(const TFieldDefs &defs)
{
    QList<StoreColumn> columns;
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef *d = defs.Items(i);
        StoreColumn c;
        c.name = d->Name();
        c.type = d->DataType();
        c.size = d->Size();
        c.precision = d->Precision();
        c.required = d->Required();
        c.autoIncrement = d->DataType() == ftAutoInc;
        c.readOnly = d->Attributes().contains(faReadonly);
        columns << c;
    }
    return columns;
}

MemoryRecordStore::MemoryRecordStore(QList<StoreColumn> columns) : m_columns(std::move(columns)) {}

Record MemoryRecordStore::record(int index)
{
    return m_rows[m_view.at(index)].values;
}

QVariant MemoryRecordStore::identity(int index)
{
    return QVariant(m_rows[m_view.at(index)].id);
}

int MemoryRecordStore::indexOf(const QVariant &identity)
{
    bool ok = false;
    const qint64 id = identity.toLongLong(&ok);
    // An identity that is no number, or a row the view leaves out, gives -1.
    return ok ? viewPositionOf(id) : -1;
}

int MemoryRecordStore::viewPositionOf(qint64 id) const
{
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_rows[m_view[i]].id == id)
            return i;
    return -1;
}

QString MemoryRecordStore::readOnlyReason() const
{
    return m_readOnly ? msg::readOnlyDataSet() : QString();
}

void MemoryRecordStore::holdRows(qint64 rows)
{
    // A row counts as at least one cell: 10 rows take 10 cells without columns and 30 with three.
    m_held.resize(rows * std::max<qint64>(1, m_columns.size()) * text::kHeldCellBytes);
}

// Leaves the view alone; the rows appear once open rebuilds it.
void MemoryRecordStore::preload(const QList<Record> &records)
{
    holdRows(qint64(m_rows.size()) + records.size());
    m_rows.reserve(m_rows.size() + std::size_t(records.size()));
    for (const Record &values : records) {
        Row row;
        row.id = m_nextId++;
        row.values = values;
        // Gives the row one value per column, padding a short record and cutting a long one, since
        // compareRecords reads by column index.
        row.values.resize(m_columns.size());
        // A loaded 7 moves the counter to at least 8, so a later insert does not generate 7 again.
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].autoIncrement && !isNull(row.values[c]))
                m_nextAutoInc = qMax(m_nextAutoInc, row.values[c].toLongLong() + 1);
        m_rows.push_back(std::move(row));
    }
}

int MemoryRecordStore::insert(int position, const Record &values, const QBitArray &assigned, const WriteCheck &check)
{
    Q_UNUSED(assigned);
    if (m_readOnly)
        throw EDatabaseError(msg::readOnlyDataSet());
    // Runs before anything changes, so an exception from it leaves the store as it was.
    if (check)
        check();
    holdRows(qint64(m_rows.size()) + 1);
    Row row;
    row.id = m_nextId++;
    row.values = values;
    row.values.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        if (!m_columns[c].autoIncrement)
            continue;
        if (isNull(row.values[c]))
            row.values[c] = int(m_nextAutoInc++);
        else
            m_nextAutoInc = qMax(m_nextAutoInc, row.values[c].toLongLong() + 1);
    }
    // Without an order a new record keeps the place it was inserted at.
    const std::size_t at = position >= 0 && position < int(m_view.size()) ? std::size_t(m_view[position])
                                                                        : m_rows.size();
    // The view position became an index into m_rows: with m_view {0, 2, 5}, position 1 inserts
    // before row 2, while position 3 or -1 appends.
    m_rows.insert(m_rows.begin() + qsizetype(at), row);
    const qint64 id = row.id;
    rebuild();
    const int pos = viewPositionOf(id);
    return pos;
}

// Returns the row's new position, or -1 when its new values keep it out of the view.
int MemoryRecordStore::update(int index, const Record &, const Record &values, const QBitArray &changed)
{
    if (m_readOnly)
        throw EDatabaseError(msg::readOnlyDataSet());
    Row &row = m_rows[m_view.at(index)];
    for (int c = 0; c < m_columns.size() && c < values.size(); ++c)
        if (c < changed.size() && changed.testBit(c))
            row.values[c] = values[c];
    const qint64 id = row.id;
    rebuild();
    return viewPositionOf(id);
}

void MemoryRecordStore::remove(int index, const Record &)
{
    if (m_readOnly)
        throw EDatabaseError(msg::readOnlyDataSet());
    m_rows.erase(m_rows.begin() + m_view.at(index));
    holdRows(qint64(m_rows.size()));
    rebuild();
}

void MemoryRecordStore::clear()
{
    // The id counter runs on, so an identity taken earlier matches no later row.
    m_rows.clear();
    m_view.clear();
    holdRows(0);
}

int MemoryRecordStore::compareRecords(const Record &a, const Record &b) const
{
    for (const OrderColumn &o : m_order) {
        const QVariant &x = a.at(o.column);
        const QVariant &y = b.at(o.column);
        int c = 0;
        if (isNull(x) || isNull(y))
            c = isNull(x) == isNull(y) ? 0 : (isNull(x) ? -1 : 1);
        else
            c = compareValues(x, y, classOf(m_columns[o.column].type), o.caseInsensitive);
        // Negating also moves nulls, which come last in a descending column.
        if (c != 0)
            return o.descending ? -c : c;
    }
    return 0;
}

bool MemoryRecordStore::meetsConditions(const Record &record) const
{
    for (const RecordCondition &cond : m_conditions) {
        if (cond.type == RecordCondition::Nothing)
            return false;
        int c = 0; // the record's row of columns against the values, in order
        // The first differing column decides: From (2, 5) admits (3, 1) at the first column and
        // (2, 7) at the second, but not (2, 4).
        for (int i = 0; i < cond.columns.size() && i < cond.values.size() && c == 0; ++i) {
            int column = -1;
            for (int k = 0; k < m_columns.size(); ++k)
                if (m_columns[k].name.compare(cond.columns[i], Qt::CaseInsensitive) == 0)
                    column = k;
            if (column < 0)
                throw EDatabaseError(msg::fieldNotFound(cond.columns[i]));
            c = compareWithKey(record.value(column), m_columns[column].type, cond.values[i]);
            if (cond.type == RecordCondition::Equal && c != 0)
                return false;
        }
        // Here c is 0 when all compared values matched, so an exclusive From (2) drops every
        // record whose first column is 2.
        if (cond.type == RecordCondition::From && (c < 0 || (c == 0 && cond.exclusive)))
            return false;
        if (cond.type == RecordCondition::To && (c > 0 || (c == 0 && cond.exclusive)))
            return false;
    }
    return true;
}

void MemoryRecordStore::rebuild()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const Record &values = m_rows[i].values;
        if (!meetsConditions(values))
            continue;
        if (!accepts(values))
            continue;
        m_view.push_back(i);
    }
    countFetched(qint64(m_view.size()));
    // A stable sort keeps records that tie on the order columns in their m_rows order.
    if (!m_order.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](int x, int y) { return compareRecords(m_rows[x].values, m_rows[y].values) < 0; });
}

} // namespace qiv::data
