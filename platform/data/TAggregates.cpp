/*
 * Computes summaries over a client dataset by walking its records each time Value is asked; no
 * result is cached. SetExpression splits the text into function and field, which DataType and
 * Value then use. An aggregate and its collection point at each other, so whichever goes first
 * must undo the link: the aggregate removes itself from the list, and the collection clears the
 * back pointers.
 */
#include "platform/data/TAggregates.h"
#include "platform/text/ObjectHold.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/Values.h"

#include <QtCore/QRegularExpression>

using namespace qiv::data;

TAggregate::TAggregate(TAggregates *Aggregates, TClientDataSet *ADataSet)
    : QObject(Aggregates), m_dataSet(ADataSet), m_collection(Aggregates)
{
    // A dataset passed in wins; otherwise the collection's owner supplies it, which may be null
    // when that owner isn't a client dataset.
    if (Aggregates) {
        Aggregates->m_items << this;
        if (!m_dataSet)
            m_dataSet = Aggregates->dataSet();
    }
}

TAggregate::~TAggregate()
{
    if (m_collection)
        m_collection->m_items.removeOne(this);
}

TClientDataSet *TAggregate::DataSet() const { return m_dataSet.data(); }

// OnUpdate is called on every assignment, even when the value stays the same.
void TAggregate::SetActive(bool value)
{
    m_active = value;
    if (OnUpdate)
        OnUpdate(this);
}

// " sum( Price ) " is stored as written, with function "SUM" and field "Price". The error is
// raised before any member changes, so a rejected text leaves the former expression working. Blank
// text clears all three parts, and Value is then Null.
void TAggregate::SetExpression(const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(SUM|AVG|MIN|MAX|COUNT)\\s*\\(\\s*(\\*|[^()]+?)\\s*\\)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (value.trimmed().isEmpty()) {
        m_expression.clear();
        m_function.clear();
        m_field.clear();
        return;
    }
    const QRegularExpressionMatch m = form.match(value);
    // "*" matches the pattern for any function, so it is refused here for all but COUNT.
    if (!m.hasMatch() || (m.captured(2) == QLatin1String("*") && m.captured(1).toUpper() != QLatin1String("COUNT")))
        throw EDatabaseError(QStringLiteral("不支持的聚合表达式：") + value);
    m_expression = value;
    m_function = m.captured(1).toUpper();
    m_field = m.captured(2);
    if (OnUpdate)
        OnUpdate(this);
}

// COUNT and AVG have a fixed type and need no dataset. The others depend on the field, so the type
// is ftUnknown until the dataset is open. SUM keeps ftCurrency and ftBCD and is otherwise ftFloat;
// MIN and MAX take the field's type.
TFieldType TAggregate::DataType() const
{
    if (m_function == QLatin1String("COUNT"))
        return ftInteger;
    if (m_function == QLatin1String("AVG"))
        return ftFloat;
    const TField *f = m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_field) : nullptr;
    if (!f)
        return ftUnknown;
    if (m_function == QLatin1String("SUM") && f->DataType() != ftCurrency && f->DataType() != ftBCD)
        return ftFloat;
    return f->DataType();
}

int TAggregate::DataSize() const
{
    switch (DataType()) {
    case ftUnknown: return 0;
    case ftInteger: return 4;
    default: return 8;
    }
}

// Copies the definition only: the collection, dataset, handle, in-use flag and OnUpdate handler
// stay as they are, and OnUpdate isn't called.
void TAggregate::Assign(const TAggregate *Source)
{
    if (!Source)
        return;
    m_name = Source->m_name;
    m_expression = Source->m_expression;
    m_function = Source->m_function;
    m_field = Source->m_field;
    m_indexName = Source->m_indexName;
    m_groupingLevel = Source->m_groupingLevel;
    m_visible = Source->m_visible;
    m_active = Source->m_active;
}

// Walks the records the dataset shows and puts its cursor back where it was.
QVariant TAggregate::Value() const
{
    TClientDataSet *ds = m_dataSet.data();
    if (!m_active || !ds || !ds->AggregatesActive() || !ds->Active() || m_function.isEmpty())
        return QVariant();
    ds->CheckBrowseMode();
    // Looked up before DisableControls, so an unknown field raises with nothing to restore. A null
    // field stands for COUNT(*).
    const TField *field = m_field == QLatin1String("*") ? nullptr : ds->FieldByName(m_field);
    const TBookmark here = ds->GetBookmark();
    ds->DisableControls();
    qint64 count = 0;
    double sum = 0;
    QVariant best;
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (!field) {
                ++count;
                continue;
            }
            // The field object reads from the current record, so the same pointer yields a new
            // value after each Next.
            const QVariant v = field->Value();
            // Nulls are left out of the count as well as the sum. For 10, Null, 20, SUM is 30,
            // COUNT(field) is 2 and AVG is 15, while COUNT(*) is 3.
            if (isNull(v))
                continue;
            ++count;
            if (m_function == QLatin1String("SUM") || m_function == QLatin1String("AVG")) {
                sum += v.toDouble();
            } else if (m_function == QLatin1String("MIN") || m_function == QLatin1String("MAX")) {
                const ValueClass cls = classOf(v);
                const int cmp = isNull(best) ? 0 : compareValues(v, best, cls);
                // The first non-null value is taken without a comparison; on a tie the earlier one
                // stays.
                if (isNull(best) || (m_function == QLatin1String("MIN") ? cmp < 0 : cmp > 0))
                    best = v;
            }
        }
    } catch (...) {
        // The same restoring steps as on the normal path, so that an error doesn't leave the
        // controls disabled or the cursor moved.
        if (!here.isEmpty())
            ds->GotoBookmark(here);
        ds->EnableControls();
        throw;
    }
    if (!here.isEmpty())
        ds->GotoBookmark(here);
    ds->EnableControls();
    // Returned before the empty test, so COUNT over no values is 0 where the other functions give
    // Null.
    if (m_function == QLatin1String("COUNT"))
        return count;
    if (count == 0)
        return QVariant();
    if (m_function == QLatin1String("SUM"))
        return sum;
    if (m_function == QLatin1String("AVG"))
        return sum / double(count);
    return best;
}

TAggregates::TAggregates(QObject *Owner) : QObject(Owner) {}

TAggregates::~TAggregates()
{
    // The aggregates are child objects, deleted by the QObject destructor after m_items is already
    // gone. Without this their destructors would reach into the dead list.
    for (TAggregate *a : std::as_const(m_items))
        a->m_collection = nullptr;
}

TClientDataSet *TAggregates::dataSet() const { return qobject_cast<TClientDataSet *>(parent()); }

TAggregate *TAggregates::Items(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_items.at(Index);
}

TAggregate *TAggregates::Add() { return new TAggregate(this, dataSet()); }

void TAggregates::Delete(int Index)
{
    TAggregate *item = Items(Index);
    // Unlinked before it is freed, so the aggregate's destructor has no list to touch.
    m_items.removeOne(item);
    item->m_collection = nullptr;
    qiv::text::ObjectHold::free(item);
}

void TAggregates::Clear()
{
    // The list is emptied first and a separate copy is walked, so nothing run while freeing can
    // change the list being iterated.
    const QList<TAggregate *> items = std::exchange(m_items, {});
    for (TAggregate *item : items) {
        item->m_collection = nullptr;
        qiv::text::ObjectHold::free(item);
    }
}

TAggregate *TAggregates::Find(const QString &DisplayName) const
{
    const int i = IndexOf(DisplayName);
    return i < 0 ? nullptr : m_items.at(i);
}

// An aggregate without a name is found by its expression text. With duplicates the lowest position
// wins.
int TAggregates::IndexOf(const QString &DisplayName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->GetDisplayName().compare(DisplayName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
