#include "platform/data/SqlRecordStore.h"

#include "platform/data/ChineseCollation.h"
#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlText.h"
#include "platform/data/TransactionGuard.h"
#include "platform/data/Values.h"

#include <QtSql/QSqlField>
#include <QtSql/QSqlRecord>

#include <unordered_set>

namespace qiv::data {

namespace {

// Whether a key of these columns is always one integer (then it is kept as one).
bool integerKey(const QStringList &keyColumns, const TableInfo &info)
{
    if (keyColumns.size() != 1)
        return false;
    if (keyColumns.front() == QLatin1String("rowid"))
        return true;
    const ColumnInfo *c = info.column(keyColumns.front());
    if (!c)
        return false;
    switch (c->type.type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return true;
    default:
        return false;
    }
}

// Opening reads what the tallest grid shows at once, no more: every record read is converted
// column by column, and under a filter the database may pass over many rows to find each one, so
// reading ahead of the screen made a filtered open cost twice what the user sees
// (bench/bench_entryform). Reading on doubles the block, so a scan still goes in large blocks.
constexpr int kFirstBlock = 64;
constexpr int kLargestBlock = 2048;
constexpr int kReloadBlock = 256;
const QLatin1String kTableAlias("qiv_t");
const QLatin1String kQueryAlias("qiv_q");

// Lexicographic comparison of a row of columns with a row of values, nulls sorting first (as the
// ORDER BY ... NULLS FIRST the reads use): op is ">", ">=", "<" or "<=". Values are bound in the
// order the text names them.
QString tupleCondition(const QStringList &columns, const QVariantList &values, const QString &op,
                       QVariantList &binds)
{
    const bool greater = op.startsWith(QLatin1Char('>'));
    const bool inclusive = op.size() == 2;
    const auto eq = [&](int j) {
        if (isNull(values[j]))
            return columns[j] + QLatin1String(" IS NULL");
        binds << values[j];
        return columns[j] + QLatin1String(" = ?");
    };
    QStringList terms;
    for (int i = 0; i < columns.size(); ++i) {
        QStringList parts;
        for (int j = 0; j < i; ++j)
            parts << eq(j);
        if (greater) {
            if (isNull(values[i]))
                parts << columns[i] + QLatin1String(" IS NOT NULL");
            else {
                binds << values[i];
                parts << columns[i] + QLatin1String(" > ?");
            }
        } else {
            if (isNull(values[i]))
                parts << QStringLiteral("1 = 0");
            else {
                binds << values[i];
                parts << QLatin1Char('(') + columns[i] + QLatin1String(" < ? OR ") + columns[i]
                             + QLatin1String(" IS NULL)");
            }
        }
        terms << QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
    }
    if (inclusive) {
        QStringList parts;
        for (int j = 0; j < columns.size(); ++j)
            parts << eq(j);
        terms << QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
    }
    return QLatin1Char('(') + terms.join(QLatin1String(" OR ")) + QLatin1Char(')');
}

// Field type of a result column that names no table column: from what the driver tells.
StoreColumn columnFromDriver(const QSqlField &field, SqlDriver driver)
{
    StoreColumn c;
    c.name = field.name();
    if (driver == SqlDriver::PostgreSQL) {
        const int length = field.length();
        switch (field.typeID()) {
        case 16: c.type = ftBoolean; return c;
        case 17: c.type = ftBlob; return c;
        case 20: c.type = ftLargeint; return c;
        case 21: c.type = ftSmallint; return c;
        case 23: case 26: c.type = ftInteger; return c;
        case 25: c.type = ftMemo; return c;
        case 700: case 701: c.type = ftFloat; return c;
        case 790: c.type = ftCurrency; return c;
        case 1042: case 1043:
            c.type = length > 0 ? ftString : ftMemo;
            c.size = qMax(0, length);
            return c;
        case 1082: c.type = ftDate; return c;
        case 1083: case 1266: c.type = ftTime; return c;
        case 1114: case 1184: c.type = ftDateTime; return c;
        case 1700:
            c.type = ftBCD;
            c.precision = qMax(0, length);
            c.size = qMax(0, field.precision());
            return c;
        case 2950: c.type = ftGuid; c.size = 38; return c;
        default:
            break;
        }
    }
    switch (field.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        c.type = ftLargeint;
        break;
    case QMetaType::Double:
        c.type = ftFloat;
        break;
    case QMetaType::Bool:
        c.type = ftBoolean;
        break;
    case QMetaType::QByteArray:
        c.type = ftBlob;
        break;
    case QMetaType::QDate:
        c.type = ftDate;
        break;
    case QMetaType::QTime:
        c.type = ftTime;
        break;
    case QMetaType::QDateTime:
        c.type = ftDateTime;
        break;
    default:
        c.type = ftString;
        break;
    }
    return c;
}

StoreColumn columnFromTable(const QString &name, const ColumnInfo &info)
{
    StoreColumn c;
    c.name = name;
    c.type = info.autoIncrement && info.type.type == ftInteger ? ftAutoInc : info.type.type;
    c.size = info.type.size;
    c.precision = info.type.precision;
    c.autoIncrement = info.autoIncrement;
    c.required = info.notNull && !info.hasDefault && !info.autoIncrement;
    return c;
}

QString withoutTrailingSemicolons(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

} // namespace

SqlRecordStore::SqlRecordStore(SqlSource source) : m_source(std::move(source)) {}

void SqlRecordStore::open()
{
    m_db = m_source.connection;
    if (!m_db)
        throw EDatabaseError(msg::noConnection());
    reset();
    if (m_source.kind == SqlSource::Kind::Table)
        openTable();
    else
        openQuery();
}

int SqlRecordStore::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void SqlRecordStore::openTable()
{
    if (m_source.table.trimmed().isEmpty())
        throw EDatabaseError(msg::noTableName());
    const TableInfo &info = m_db->tableInfo(m_source.table);
    if (!info.exists) {
        // Let the database say what is wrong with the name, in its own words.
        m_db->exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(m_db->quote(m_source.table)));
        throw EDatabaseError(QStringLiteral("表“%1”不存在").arg(m_source.table));
    }
    m_columns.clear();
    m_writeColumns.clear();
    for (const ColumnInfo &c : info.columns) {
        m_columns << columnFromTable(c.name, c);
        m_writeColumns << c.name;
    }
    m_orderData.clear();
    for (const QString &name : m_source.order) {
        const int i = columnIndex(name);
        if (i < 0)
            throw EDatabaseError(msg::fieldNotFound(name));
        m_orderData << i;
    }
    if (info.keyColumns.isEmpty()) {
        // Without a key a row cannot be named again: read the table as a read-only query.
        QVariantList binds;
        QString sql = QStringLiteral("SELECT * FROM %1 %2").arg(m_db->quote(m_source.table), kTableAlias)
                      + conditionsSql(binds);
        if (!m_source.order.isEmpty()) {
            QStringList order;
            for (int i : m_orderData)
                order << orderColumn(i)
                             + (m_source.descending ? QLatin1String(" DESC NULLS LAST") : QLatin1String(" NULLS FIRST"));
            sql += QLatin1String(" ORDER BY ") + order.join(QLatin1String(", "));
        }
        m_source.kind = SqlSource::Kind::Query;
        m_source.sql = sql;
        m_source.params = binds;
        m_source.readOnly = true;
        // Copied: reading the query may add to the connection's table cache that info lives in.
        const TableInfo declared = info;
        const QString table = m_source.table;
        openQuery();
        // The query's result may not name its table (PostgreSQL through the wrapped query): the
        // columns keep what the table declares (required, size), read-only as the query made them.
        for (StoreColumn &column : m_columns) {
            if (const ColumnInfo *c = declared.column(column.name)) {
                const bool readOnly = column.readOnly;
                column = columnFromTable(column.name, *c);
                column.readOnly = readOnly;
            }
        }
        m_readOnlyReason = msg::noKeyForUpdate(table);
        return;
    }
    m_keyed = true;
    m_keyColumns = info.keyColumns;
    m_integerKeys = integerKey(m_keyColumns, info);
    m_keyData.clear();
    for (const QString &k : m_keyColumns)
        m_keyData << (k == QLatin1String("rowid") ? -1 : columnIndex(k));
    if (m_source.readOnly)
        m_readOnlyReason = msg::readOnlyDataSet();
}

void SqlRecordStore::openQuery()
{
    const QString sql = withoutTrailingSemicolons(m_source.sql);
    if (sql.isEmpty())
        throw EDatabaseError(msg::noSql());
    const QString keyword = leadingKeyword(sql);
    m_queryPaged = keyword == QLatin1String("SELECT") || keyword == QLatin1String("WITH")
                   || keyword == QLatin1String("VALUES");
    m_querySql = sql;
    m_keyed = false;
    m_integerKeys = true; // rows without a key are named by their ordinal
    m_keyColumns.clear();
    const TableInfo *base = nullptr;
    std::optional<SimpleSelect> simple;
    if (!m_source.readOnly && m_queryPaged)
        simple = simpleSelect(sql);
    if (simple) {
        base = &m_db->tableInfo(simple->table);
        if (base->exists && !base->keyColumns.isEmpty()) {
            QStringList keys;
            for (int i = 0; i < base->keyColumns.size(); ++i) {
                const QString &k = base->keyColumns[i];
                keys << simple->qualifier + QLatin1Char('.')
                            + (k == QLatin1String("rowid") ? k : m_db->quote(k))
                            + QStringLiteral(" AS qiv_k%1").arg(i);
            }
            m_querySql = sql.left(simple->columnsAt) + QLatin1Char(' ') + keys.join(QLatin1String(", "))
                         + QLatin1Char(',') + sql.mid(simple->columnsAt);
            m_keyed = true;
            m_keyColumns = base->keyColumns;
            m_integerKeys = integerKey(m_keyColumns, *base);
            m_source.table = simple->table;
        } else {
            base = nullptr;
        }
    }
    if (!m_keyed) {
        m_source.table.clear();
        m_readOnlyReason = m_source.readOnly || !simple ? msg::readOnlyDataSet() : msg::noKeyForUpdate(simple->table);
    }

    buildSortClause();
    // The first page: it gives the columns, and its rows are kept for the first fetch.
    const int rows = m_source.blockSize > 0 ? m_source.blockSize : kFirstBlock;
    SqlRows q(m_queryPaged
                  ? m_db->exec(QStringLiteral("%1 LIMIT %2 OFFSET 0").arg(sortedQuery()).arg(rows), filteredParams())
                  : m_db->exec(m_querySql, m_source.params));
    if (!q.isSelect())
        throw EDatabaseError(msg::noResultSet());
    const QSqlRecord record = q.record();
    const int keyCount = m_keyed ? int(m_keyColumns.size()) : 0;
    m_columns.clear();
    m_writeColumns.clear();
    for (int i = keyCount; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const ColumnInfo *info = nullptr;
        if (base)
            info = base->column(field.name());
        if (!info && !field.tableName().isEmpty() && field.tableName() != kQueryAlias)
            info = m_db->tableInfo(field.tableName()).column(field.name());
        StoreColumn column = info ? columnFromTable(field.name(), *info) : columnFromDriver(field, m_db->driver());
        const bool writable = m_keyed && base && base->column(field.name())
                              && (field.tableName().isEmpty() || field.tableName() == kQueryAlias
                                  || field.tableName().compare(simple->table, Qt::CaseInsensitive) == 0);
        column.readOnly = !writable;
        m_columns << column;
        m_writeColumns << (writable ? base->column(field.name())->name : QString());
    }
    m_keyData.clear();
    for (const QString &k : m_keyColumns)
        m_keyData << (k == QLatin1String("rowid") ? -1 : int(m_writeColumns.indexOf(k)));
    qint64 raw = 0;
    while (q.next()) {
        m_pendingKeys.push_back(keyOf(q));
        m_pending.push_back(dataOf(q));
        ++raw;
    }
    m_hasPending = true;
    m_rawRows = 0;
    m_blockRows = rows;
    m_readEpoch = m_db->writeEpoch();
}

QString SqlRecordStore::wrappedQuery() const
{
    return QStringLiteral("SELECT * FROM (%1) %2").arg(m_querySql, kQueryAlias);
}

// The names of a requested order are looked up among the query's own columns (asked with an
// empty page) and quoted as the database spells them: a name that is no column is an error, never
// text pasted into the statement. The key columns break ties, so paging stays stable.
void SqlRecordStore::buildSortClause()
{
    m_sortClause.clear();
    if (m_source.sort.isEmpty() || !m_queryPaged)
        return;
    SqlRows probe(m_db->exec(QStringLiteral("%1 LIMIT 0").arg(filteredQuery()), filteredParams()));
    const QSqlRecord record = probe.record();
    QStringList order;
    for (const SortColumn &s : m_source.sort) {
        QString found;
        for (int i = m_keyed ? int(m_keyColumns.size()) : 0; i < record.count() && found.isEmpty(); ++i)
            if (record.fieldName(i).compare(s.name.trimmed(), Qt::CaseInsensitive) == 0)
                found = record.fieldName(i);
        if (found.isEmpty())
            throw EDatabaseError(msg::fieldNotFound(s.name.trimmed()));
        const bool text = record.field(found).metaType().id() == QMetaType::QString;
        order << kQueryAlias + QLatin1Char('.') + m_db->quote(found) + (text ? m_db->textCollation() : QString())
                     + (s.descending ? QLatin1String(" DESC NULLS LAST") : QLatin1String(" NULLS FIRST"));
    }
    for (int i = 0; m_keyed && i < m_keyColumns.size(); ++i)
        order << kQueryAlias + QStringLiteral(".qiv_k%1").arg(i);
    m_sortClause = QLatin1String(" ORDER BY ") + order.join(QLatin1String(", "));
}

QString SqlRecordStore::filteredQuery() const
{
    return m_filter.text.isEmpty() ? wrappedQuery() : wrappedQuery() + QLatin1String(" WHERE ") + m_filter.text;
}

QVariantList SqlRecordStore::filteredParams() const
{
    return m_source.params + m_filter.binds;
}

bool SqlRecordStore::passesRead(const Record &record) const
{
    return (m_filter.whole && !m_filter.text.isEmpty()) || accepts(record);
}

SqlDriver SqlRecordStore::sourceDriver() const
{
    return m_db ? m_db->driver() : SqlDriver::SQLite;
}

QString SqlRecordStore::sourceColumn(int column) const
{
    if (!m_db || column < 0 || column >= m_columns.size())
        return QString();
    const QString &name = m_columns[column].name;
    if (m_source.kind == SqlSource::Kind::Table)
        return kTableAlias + QLatin1Char('.') + m_db->quote(name);
    // A query's column is named by its result name, which two columns may share.
    for (int i = 0; i < m_columns.size(); ++i)
        if (i != column && m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return QString();
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return kQueryAlias + QLatin1String(".\"") + quoted + QLatin1Char('"');
}

void SqlRecordStore::setSourceFilter(const SqlCondition &given)
{
    // A statement that is no SELECT cannot be wrapped in one.
    const SqlCondition condition = m_source.kind == SqlSource::Kind::Query && !m_queryPaged ? SqlCondition() : given;
    if (condition.text == m_filter.text && condition.binds == m_filter.binds && condition.whole == m_filter.whole)
        return;
    m_filter = condition;
    reset();
}

QString SqlRecordStore::tableSelect() const
{
    QStringList keys;
    for (const QString &k : m_keyColumns)
        keys << kTableAlias + QLatin1Char('.') + (k == QLatin1String("rowid") ? k : m_db->quote(k));
    return QStringLiteral("SELECT %1, %2.* FROM %3 %2")
        .arg(keys.join(QLatin1String(", ")), kTableAlias, m_db->quote(m_source.table));
}

QVariant SqlRecordStore::bindValue(const QVariant &value, int column) const
{
    return toDatabase(value, column >= 0 ? m_columns[column].type : ftUnknown, m_db->driver());
}

QString SqlRecordStore::conditionsSql(QVariantList &binds) const
{
    QStringList parts;
    for (const SqlSource::Condition &cond : m_source.conditions) {
        if (cond.type == SqlSource::Condition::Nothing) {
            parts << QStringLiteral("1 = 0");
            continue;
        }
        QStringList columns;
        QVariantList values;
        for (int i = 0; i < cond.columns.size() && i < cond.values.size(); ++i) {
            const int c = columnIndex(cond.columns[i]);
            if (c < 0)
                throw EDatabaseError(msg::fieldNotFound(cond.columns[i]));
            columns << kTableAlias + QLatin1Char('.') + m_db->quote(m_columns[c].name);
            values << bindValue(cond.values[i], c);
        }
        if (columns.isEmpty())
            continue;
        if (cond.type == SqlSource::Condition::Equal) {
            for (int i = 0; i < columns.size(); ++i) {
                if (isNull(values[i]))
                    parts << columns[i] + QLatin1String(" IS NULL");
                else {
                    parts << columns[i] + QLatin1String(" = ?");
                    binds << values[i];
                }
            }
        } else {
            const bool from = cond.type == SqlSource::Condition::From;
            const QString op = from ? (cond.exclusive ? QStringLiteral(">") : QStringLiteral(">="))
                                    : (cond.exclusive ? QStringLiteral("<") : QStringLiteral("<="));
            parts << tupleCondition(columns, values, op, binds);
        }
    }
    if (!m_filter.text.isEmpty()) {
        parts << m_filter.text;
        binds += m_filter.binds;
    }
    return parts.isEmpty() ? QString() : QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND "));
}

int SqlRecordStore::firstBlock() const
{
    return m_source.blockSize > 0 ? m_source.blockSize : kFirstBlock;
}

bool SqlRecordStore::fetchTo(int index)
{
    while (index >= known() && !m_complete)
        fetchBlock();
    return index >= 0 && index < known();
}

bool SqlRecordStore::KnownKeys::contains(const QVariant &key, bool integer, const QString &text) const
{
    return integer ? integers.count(key.toLongLong()) > 0 : others.contains(text);
}

void SqlRecordStore::fetchBlock()
{
    int rows = m_blockRows;
    // Reading on usually means reading through: each block is larger, up to a bound.
    m_blockRows = qMin(m_blockRows * 2, kLargestBlock);
    if (m_hasPending) {
        m_hasPending = false;
        const qint64 raw = qint64(m_pending.size());
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            QVariant key = m_keyed ? m_pendingKeys[i] : QVariant(qint64(i));
            if (m_keyed && !m_written.isEmpty() && m_written.contains(keyText(key)))
                continue;
            if (!passesRead(m_pending[i]))
                continue;
            m_slots.appendHead({slotKey(key), m_pending[i]});
        }
        countFetched(raw);
        m_rawRows = raw;
        m_pending.clear();
        m_pendingKeys.clear();
        if (!m_queryPaged || raw < rows)
            m_complete = true;
        return;
    }
    if (m_slots.gap() > 0)
        rows = qMin(rows, m_slots.gap());
    if (m_source.kind == SqlSource::Kind::Table)
        fetchTableBlock(rows);
    else
        fetchQueryPage(rows);
}

QString SqlRecordStore::orderColumn(int column) const
{
    const bool text = collatesAsText(m_columns[column].type);
    return kTableAlias + QLatin1Char('.') + m_db->quote(m_columns[column].name) + (text ? m_db->textCollation() : QString());
}

QStringList SqlRecordStore::orderTerms(bool backwards) const
{
    const bool descending = backwards != m_source.descending;
    QStringList order;
    for (int i : m_orderData)
        order << orderColumn(i) + (descending ? QLatin1String(" DESC NULLS LAST") : QLatin1String(" NULLS FIRST"));
    for (const QString &k : m_keyColumns)
        order << kTableAlias + QLatin1Char('.') + (k == QLatin1String("rowid") ? k : m_db->quote(k))
                     + (descending ? QLatin1String(" DESC") : QString());
    return order;
}

QString SqlRecordStore::seekCondition(const Record &orderValues, const QVariant &key, const QString &op,
                                      bool plainBound, QVariantList &binds) const
{
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_orderData.size(); ++i) {
        columns << orderColumn(m_orderData[i]);
        values << bindValue(orderValues.value(i), m_orderData[i]);
    }
    const QVariantList keyParts = m_keyColumns.size() == 1 ? QVariantList{key} : key.toList();
    for (int i = 0; i < m_keyColumns.size(); ++i) {
        const QString &k = m_keyColumns[i];
        columns << kTableAlias + QLatin1Char('.') + (k == QLatin1String("rowid") ? k : m_db->quote(k));
        values << keyParts.value(i);
    }
    QString seek;
    // A plain bound on the first order column lets the database use its index. Going back it
    // passes over the nulls (which sort first); the caller reads them without it afterwards.
    if (plainBound && !m_orderData.isEmpty() && !isNull(values.front())) {
        seek = columns.front() + (op == QLatin1String(">") ? QLatin1String(" >= ? AND ") : QLatin1String(" <= ? AND "));
        binds << values.front();
    }
    return seek + tupleCondition(columns, values, op, binds);
}

void SqlRecordStore::rememberFrontier(const Record &data, const QVariant &key, bool tail)
{
    Record order;
    for (int i : m_orderData)
        order << data.value(i);
    if (tail) {
        m_firstOrder = order;
        m_firstKey = key;
    } else {
        m_lastOrder = order;
        m_lastKey = key;
    }
}

void SqlRecordStore::fetchTableBlock(int rows)
{
    const bool towardTail = m_slots.gap() > 0;
    QVariantList binds;
    QString where = conditionsSql(binds);
    const auto add = [&where](const QString &condition) {
        where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + condition;
    };
    // Continue after the last row read, in the order of the order columns and the key. Read in
    // reverse, the nulls come last: a plain bound would pass over them.
    if (m_started)
        add(seekCondition(m_lastOrder, m_lastKey, aheadOp(), !m_source.descending, binds));
    // Into the gap: never past the tail's first row.
    if (towardTail && m_tailStarted)
        add(seekCondition(m_firstOrder, m_firstKey, behindOp(), false, binds));
    const QString sql = tableSelect() + where + QLatin1String(" ORDER BY ") + orderTerms(false).join(QLatin1String(", "))
                        + QStringLiteral(" LIMIT %1").arg(rows);
    SqlRows q = m_db->select(sql, binds);
    const Taken got = takeRows(q);
    m_started = true;
    if (got.raw < rows) {
        if (towardTail)
            giveUpGap(false);
        else
            m_complete = true;
    }
}

std::shared_ptr<SqlRows> SqlRecordStore::queryCursor(qint64 offset)
{
    QVariantList binds = filteredParams();
    QString sql = sortedQuery();
    if (offset > 0) {
        sql += m_db->driver() == SqlDriver::SQLite ? QLatin1String(" LIMIT -1 OFFSET ?") : QLatin1String(" OFFSET ?");
        binds << offset;
    }
    return m_db->openCursor(sql, binds);
}

void SqlRecordStore::fetchQueryPage(int rows)
{
    if (!m_queryPaged) {
        m_complete = true;
        return;
    }
    const bool towardTail = m_slots.gap() > 0;
    const int head = m_slots.headSize();
    if (!m_cursor || m_cursor->finished()) {
        m_cursor.reset();
        // Rows written, deleted or moved since the last page make the count of rows read a
        // wrong offset: the page is found by the keys of the rows already here instead.
        if (m_readEpoch != m_db->writeEpoch() && m_keyed && m_rawRows > 0) {
            rescanQueryPage(rows);
            return;
        }
        m_cursor = queryCursor(m_rawRows);
    }
    Taken got;
    if (m_cursor) {
        got = takeRows(*m_cursor, rows);
    } else {
        // No statement can stay open (PostgreSQL inside a transaction): one page by offset.
        SqlRows q = m_db->select(QStringLiteral("%1 LIMIT %2 OFFSET %3").arg(sortedQuery()).arg(rows).arg(m_rawRows),
                                 filteredParams());
        got = takeRows(q, rows);
    }
    m_readEpoch = m_db->writeEpoch();
    if (towardTail && m_slots.gap() == 0) {
        m_cursor.reset();
        return;
    }
    // The statement ended before the page was full.
    const bool ended = m_cursor ? m_slots.headSize() - head < rows : got.raw < rows;
    if (ended) {
        m_cursor.reset();
        if (towardTail)
            giveUpGap(false);
        else
            m_complete = true;
    }
}

void SqlRecordStore::rescanQueryPage(int rows)
{
    m_cursor.reset();
    KnownKeys skip;
    for (int i = 0; i < m_slots.headSize(); ++i) {
        const qint64 key = m_slots.key(i);
        if (m_integerKeys)
            skip.integers.insert(key);
        else
            skip.others.insert(keyText(keyOfSlot(key)));
    }
    const bool towardTail = m_slots.gap() > 0;
    std::shared_ptr<SqlRows> q = queryCursor(0);
    const bool kept = bool(q);
    if (!q)
        q = std::make_shared<SqlRows>(m_db->select(sortedQuery(), filteredParams()));
    m_rawRows = 0;
    const int head = m_slots.headSize();
    takeRows(*q, rows, &skip);
    m_readEpoch = m_db->writeEpoch();
    if (towardTail && m_slots.gap() == 0)
        return;
    if (m_slots.headSize() - head < rows) {
        if (towardTail)
            giveUpGap(false);
        else
            m_complete = true;
    } else if (kept) {
        m_cursor = q;
    }
}

QVariant SqlRecordStore::keyOf(const SqlRows &query) const
{
    if (!m_keyed)
        return QVariant();
    if (m_keyColumns.size() == 1)
        return query.value(0);
    QVariantList key;
    for (int i = 0; i < m_keyColumns.size(); ++i)
        key << query.value(i);
    return key;
}

Record SqlRecordStore::dataOf(const SqlRows &query) const
{
    const int offset = m_keyed ? int(m_keyColumns.size()) : 0;
    Record data(m_columns.size());
    QVariant *out = data.data();
    // A null comes as a null value, which stays one (asking first would read each column twice).
    for (int c = 0; c < m_columns.size(); ++c)
        out[c] = query.value(offset + c, m_columns[c].type);
    return data;
}

SqlRecordStore::Taken SqlRecordStore::takeRows(SqlRows &query, int limit, const KnownKeys *skip)
{
    Taken got;
    const bool table = m_source.kind == SqlSource::Kind::Table;
    const bool towardTail = m_slots.gap() > 0;
    const bool checkTail = towardTail && !table && m_keyed;
    const bool checkWritten = m_keyed && !m_written.isEmpty();
    // A table's next block continues after the last row read: noted once, when the reading ends
    // (however it ends), not for every row.
    struct Frontier
    {
        SqlRecordStore *store;
        Record data; // only what the order columns need
        QVariant key;
        bool seen = false;
        ~Frontier()
        {
            if (seen)
                store->rememberFrontier(data, key, false);
        }
    } frontier{this, {}, {}};
    const bool orderValues = !m_orderData.isEmpty();
    while (got.taken < limit && query.next()) {
        ++got.raw;
        const QVariant key = m_keyed ? keyOf(query) : QVariant(m_rawRows + got.raw - 1);
        const QString text = (skip || checkTail || checkWritten) && !m_integerKeys ? keyText(key) : QString();
        if (skip && skip->contains(key, m_integerKeys, text))
            continue;
        // A query read into the gap has reached the records of the tail: what the gap lacks
        // now, someone else deleted.
        if (checkTail && m_tailKeys.contains(key, m_integerKeys, text)) {
            giveUpGap(false);
            break;
        }
        Record data = dataOf(query);
        if (table) {
            frontier.key = key;
            if (orderValues)
                frontier.data = data;
            frontier.seen = true;
        }
        if (checkWritten && m_written.contains(m_integerKeys ? keyText(key) : text))
            continue;
        if (!passesRead(data))
            continue;
        m_slots.appendHead({slotKey(key), std::move(data)});
        ++got.taken;
    }
    m_rawRows += got.raw;
    countFetched(got.raw);
    // A long read (to the end, to a record searched for) keeps only the window at its end.
    evictFarFrom(m_slots.headSize() - 1);
    return got;
}

bool SqlRecordStore::canReadFromTheEnd() const
{
    if (m_slots.gap() > 0 || m_hasPending)
        return false;
    if (hasAccept() && !(m_filter.whole && !m_filter.text.isEmpty()))
        return false;
    return m_source.kind == SqlSource::Kind::Table || m_queryPaged;
}

bool SqlRecordStore::fetchLast()
{
    fetchTo(0);
    if (!m_complete && canReadFromTheEnd()) {
        const int total = count();
        // Near the end already, reading on costs no more than reading back.
        if (total - known() > 2 * firstBlock())
            openGapToTheEnd(total);
    }
    fetchAll();
    return known() > 0;
}

void SqlRecordStore::openGapToTheEnd(int total)
{
    m_slots.openGap(total);
    m_tailBlockRows = firstBlock();
    m_tailStarted = false;
    m_tailPastBound = false;
    m_tailKeys = KnownKeys();
    m_complete = true;
    readTailBlock(true);
}

void SqlRecordStore::readTailBlock(bool first)
{
    int rows = m_tailBlockRows;
    m_tailBlockRows = qMin(m_tailBlockRows * 2, kLargestBlock);
    rows = qMin(rows, m_slots.gap());
    if (rows <= 0)
        return;
    if (m_source.kind == SqlSource::Kind::Table)
        readTableTailBlock(rows, first);
    else
        readQueryTailBlock(rows, first);
    evictFarFrom(m_slots.tailStart());
}

void SqlRecordStore::readTableTailBlock(int rows, bool first)
{
    QVariantList binds;
    QString where = conditionsSql(binds);
    const auto add = [&where](const QString &condition) {
        where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND ")) + condition;
    };
    // Back from the tail's first row, never into the head.
    const bool bounded = m_tailStarted && !m_tailPastBound && !m_orderData.isEmpty() && !isNull(m_firstOrder.value(0));
    if (m_tailStarted)
        add(seekCondition(m_firstOrder, m_firstKey, behindOp(), bounded, binds));
    if (m_started)
        add(seekCondition(m_lastOrder, m_lastKey, aheadOp(), false, binds));
    const QString sql = tableSelect() + where + QLatin1String(" ORDER BY ") + orderTerms(true).join(QLatin1String(", "))
                        + QStringLiteral(" LIMIT %1").arg(rows);
    SqlRows q = m_db->select(sql, binds);
    int raw = 0;
    while (m_slots.gap() > 0 && q.next()) {
        ++raw;
        const QVariant key = keyOf(q);
        Record data = dataOf(q);
        rememberFrontier(data, key, true);
        if (!m_written.isEmpty() && m_written.contains(keyText(key)))
            continue;
        m_slots.prependTail({slotKey(key), std::move(data)});
    }
    countFetched(raw);
    m_tailStarted = true;
    if (raw < rows && m_slots.gap() > 0) {
        if (bounded)
            m_tailPastBound = true; // the rows whose first order value is null come next
        else
            giveUpGap(first);
    }
}

void SqlRecordStore::readQueryTailBlock(int rows, bool first)
{
    const qint64 offset = m_slots.tailStart() - rows;
    SqlRows q = m_db->select(QStringLiteral("%1 LIMIT %2 OFFSET %3").arg(sortedQuery()).arg(rows).arg(offset),
                             filteredParams());
    std::vector<std::pair<QVariant, Record>> block;
    while (q.next())
        block.emplace_back(m_keyed ? keyOf(q) : QVariant(offset + qint64(block.size())), dataOf(q));
    countFetched(qint64(block.size()));
    int taken = 0;
    for (auto it = block.rbegin(); it != block.rend() && m_slots.gap() > 0; ++it) {
        const QString text = m_integerKeys ? QString() : keyText(it->first);
        if (m_keyed) {
            // Rows that moved since the count (someone else wrote) are not taken twice.
            if (m_tailKeys.contains(it->first, m_integerKeys, text)
                || (!m_written.isEmpty() && m_written.contains(m_integerKeys ? keyText(it->first) : text)))
                continue;
            if (m_integerKeys)
                m_tailKeys.integers.insert(it->first.toLongLong());
            else
                m_tailKeys.others.insert(text);
        }
        m_slots.prependTail({slotKey(it->first), std::move(it->second)});
        ++taken;
    }
    m_tailStarted = true;
    // Fewer rows than the count promised, or only rows already here (the offset moved since):
    // reading back from here finds nothing more.
    if ((int(block.size()) < rows || taken == 0) && m_slots.gap() > 0)
        giveUpGap(first);
}

void SqlRecordStore::giveUpGap(bool first)
{
    m_slots.closeGap(holeSlot(), !first);
}

bool SqlRecordStore::isHole(qint64 slotKey) const
{
    return m_hasHoleKey && slotKey == m_holeKey;
}

RecordSlots::Slot SqlRecordStore::holeSlot()
{
    if (!m_hasHoleKey) {
        // An integer no key takes, or an empty key: read again, the record is not found and
        // shows empty (as a record someone else deleted does).
        m_holeKey = m_integerKeys ? std::numeric_limits<qint64>::min() : slotKey(QVariant());
        m_hasHoleKey = true;
    }
    return {m_holeKey, m_keyed ? Record() : Record(m_columns.size())};
}

void SqlRecordStore::readGapAt(int position)
{
    const bool table = m_source.kind == SqlSource::Kind::Table;
    while (m_slots.inGap(position)) {
        const int fromHead = position - m_slots.headSize();
        const int fromTail = m_slots.tailStart() - 1 - position;
        // A table reads back as cheaply as forward; a query reads back by offset, which costs a
        // pass over the rows before it, so only a block near the tail is read that way.
        const bool back = fromTail < fromHead && (table || fromTail < kLargestBlock);
        if (back)
            readTailBlock(false);
        else
            fetchBlock();
    }
}

QVariant SqlRecordStore::keyOfSlot(qint64 slotKey) const
{
    return m_integerKeys ? QVariant(qlonglong(slotKey)) : m_keyValues[std::size_t(slotKey)];
}

qint64 SqlRecordStore::slotKey(const QVariant &key)
{
    if (m_integerKeys)
        return key.toLongLong();
    m_keyValues.push_back(key);
    return qint64(m_keyValues.size() - 1);
}

QString SqlRecordStore::keyText(const QVariant &key) const
{
    if (key.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &v : key.toList())
            parts << v.toString();
        return parts.join(QChar(0x1F));
    }
    return key.toString();
}

void SqlRecordStore::evictFarFrom(int index)
{
    // Rows without a key cannot be read again; they stay.
    if (!m_keyed || m_slots.loaded() <= kKeptRecords)
        return;
    // Keep what lies just behind the cursor and the blocks read ahead of it: a scan must never
    // drop rows it is about to reach.
    static_assert(kKeptRecords / 2 >= kLargestBlock, "a block read ahead must be kept whole");
    m_slots.evictFarFrom(index, kKeptRecords / 4, kKeptRecords / 2);
}

Record SqlRecordStore::record(int index)
{
    if (m_slots.inGap(index))
        readGapAt(index);
    const Record *kept = m_slots.kept(index);
    if (!kept) {
        reload(index);
        kept = m_slots.kept(index);
    }
    Record data = kept ? *kept : Record(m_columns.size());
    evictFarFrom(index);
    return data;
}

void SqlRecordStore::reload(int index)
{
    // Read the records around the one wanted that are not kept, in one statement.
    QList<int> wanted;
    for (int i = qMax(0, index - kReloadBlock / 2); i < known() && wanted.size() < kReloadBlock; ++i) {
        if (m_slots.inGap(i)) {
            i = m_slots.tailStart() - 1;
            continue;
        }
        if (!m_slots.kept(i))
            wanted << i;
    }
    // Records gone from the gap, and rows without a key, cannot be read again: they show empty.
    for (qsizetype w = wanted.size(); w-- > 0;) {
        if (!m_keyed || isHole(m_slots.key(wanted[w]))) {
            m_slots.keep(wanted[w], Record(m_columns.size()));
            wanted.removeAt(w);
        }
    }
    if (wanted.isEmpty())
        return;
    QVariantList binds;
    QStringList keyColumns;
    const bool table = m_source.kind == SqlSource::Kind::Table;
    for (int k = 0; k < m_keyColumns.size(); ++k) {
        const QString &name = m_keyColumns[k];
        keyColumns << (table ? kTableAlias + QLatin1Char('.') + (name == QLatin1String("rowid") ? name : m_db->quote(name))
                             : kQueryAlias + QStringLiteral(".qiv_k%1").arg(k));
    }
    QStringList tuples;
    for (int i : wanted) {
        const QVariant key = keyOfSlot(m_slots.key(i));
        if (m_keyColumns.size() == 1) {
            tuples << QStringLiteral("?");
            binds << key;
        } else {
            QStringList marks;
            const QVariantList parts = key.toList();
            for (int k = 0; k < m_keyColumns.size(); ++k) {
                marks << QStringLiteral("?");
                binds << parts.value(k);
            }
            tuples << QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        }
    }
    const QString lhs = m_keyColumns.size() == 1 ? keyColumns.front()
                                                 : QLatin1Char('(') + keyColumns.join(QLatin1String(", ")) + QLatin1Char(')');
    QString sql;
    QVariantList allBinds;
    if (table) {
        sql = tableSelect();
    } else {
        sql = wrappedQuery();
        allBinds = m_source.params;
    }
    sql += QLatin1String(" WHERE ") + lhs + QLatin1String(" IN (") + tuples.join(QLatin1String(", ")) + QLatin1Char(')');
    allBinds += binds;
    SqlRows q = m_db->select(sql, allBinds);
    QHash<QString, Record> found;
    while (q.next())
        found.insert(keyText(keyOf(q)), dataOf(q));
    for (int i : wanted) {
        // A record someone else deleted meanwhile shows empty until the dataset is refreshed.
        m_slots.keep(i, found.value(keyText(keyOfSlot(m_slots.key(i))), Record(m_columns.size())));
    }
}

QVariant SqlRecordStore::identity(int index)
{
    if (m_slots.inGap(index))
        readGapAt(index);
    return keyOfSlot(m_slots.key(index));
}

int SqlRecordStore::indexOf(const QVariant &identity)
{
    if (!identity.isValid())
        return -1;
    bool isInteger = false;
    const qint64 wanted = identity.toLongLong(&isInteger);
    const auto matches = [&](qint64 key) {
        return m_integerKeys ? isInteger && key == wanted : keyOfSlot(key) == identity;
    };
    // The tail is read once; reading the gap adds to the head only.
    for (int i = m_slots.tailStart(); i < known(); ++i)
        if (matches(m_slots.key(i)))
            return i;
    int from = 0;
    for (;;) {
        const int head = m_slots.headSize();
        for (int i = from; i < head; ++i)
            if (matches(m_slots.key(i)))
                return i;
        from = head;
        // Everything read is in the head now (a tail joins it when the gap is used up).
        if (m_slots.gap() == 0 && m_complete)
            return -1;
        fetchBlock();
    }
}

int SqlRecordStore::count()
{
    if (m_complete)
        return known();
    if (hasAccept() && !(m_filter.whole && !m_filter.text.isEmpty())) {
        fetchAll();
        return known();
    }
    if (m_cachedCount < 0) {
        if (m_source.kind == SqlSource::Kind::Table) {
            QVariantList binds;
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(m_db->quote(m_source.table), kTableAlias)
                                + conditionsSql(binds);
            m_cachedCount = m_db->scalar(sql, binds).toInt();
        } else if (m_queryPaged) {
            QString sql = QStringLiteral("SELECT COUNT(*) FROM (%1) %2").arg(m_querySql, kQueryAlias);
            if (!m_filter.text.isEmpty())
                sql += QLatin1String(" WHERE ") + m_filter.text;
            m_cachedCount = m_db->scalar(sql, filteredParams()).toInt();
        } else {
            fetchAll();
            return known();
        }
    }
    return qMax(m_cachedCount, known());
}

void SqlRecordStore::checkWritable() const
{
    if (!m_readOnlyReason.isEmpty())
        throw EDatabaseError(m_readOnlyReason);
}

QString SqlRecordStore::keyCondition(const QString &qualifier, QVariantList &binds, const QVariant &key) const
{
    const QVariantList values = m_keyColumns.size() == 1 ? QVariantList{key} : key.toList();
    QStringList parts;
    for (int i = 0; i < m_keyColumns.size(); ++i) {
        const QString &k = m_keyColumns[i];
        QString column;
        if (qualifier == kQueryAlias)
            column = qualifier + QStringLiteral(".qiv_k%1").arg(i);
        else
            column = (qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.'))
                     + (k == QLatin1String("rowid") ? k : m_db->quote(k));
        parts << column + QLatin1String(" = ?");
        binds << values.value(i);
    }
    return parts.join(QLatin1String(" AND "));
}

Record SqlRecordStore::readBack(const QVariant &key)
{
    QVariantList binds;
    QString sql;
    if (m_source.kind == SqlSource::Kind::Table) {
        sql = tableSelect() + QLatin1String(" WHERE ") + keyCondition(kTableAlias, binds, key);
    } else {
        binds = m_source.params;
        sql = wrappedQuery() + QLatin1String(" WHERE ") + keyCondition(kQueryAlias, binds, key);
    }
    SqlRows q = m_db->select(sql, binds);
    return q.next() ? dataOf(q) : Record();
}

int SqlRecordStore::insert(int position, const Record &values, const QBitArray &assigned, const WriteCheck &check)
{
    checkWritable();
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (c >= assigned.size() || !assigned.testBit(c) || m_writeColumns.value(c).isEmpty())
            continue;
        columns << m_db->quote(m_writeColumns[c]);
        marks << QStringLiteral("?");
        binds << bindValue(values.value(c), c);
    }
    QString sql = QLatin1String("INSERT INTO ") + m_db->quote(m_source.table);
    if (columns.isEmpty())
        sql += QLatin1String(" DEFAULT VALUES");
    else
        sql += QLatin1String(" (") + columns.join(QLatin1String(", ")) + QLatin1String(") VALUES (")
               + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    const bool returning = m_db->driver() == SqlDriver::PostgreSQL;
    if (returning) {
        QStringList keys;
        for (const QString &k : m_keyColumns)
            keys << m_db->quote(k);
        sql += QLatin1String(" RETURNING ") + keys.join(QLatin1String(", "));
    }
    TransactionGuard guard(*m_db);
    if (check)
        check();
    QSqlQuery q = m_db->exec(sql, binds);
    QVariant key;
    if (returning) {
        SqlRows returned(std::move(q));
        if (returned.next())
            key = keyOf(returned);
    } else if (m_keyColumns == QStringList{QStringLiteral("rowid")}) {
        key = q.lastInsertId();
    } else {
        QVariantList parts;
        for (int i : m_keyData)
            parts << bindValue(values.value(i), i);
        key = parts.size() == 1 ? parts.front() : QVariant(parts);
    }
    guard.commit();

    const Record data = writtenRecord(key, values);
    if (m_cachedCount >= 0)
        ++m_cachedCount;
    if (!accepts(data)) {
        m_written.insert(keyText(key));
        return -1;
    }
    return placeCommitted(key, data, position);
}

Record SqlRecordStore::writtenRecord(const QVariant &key, const Record &values)
{
    Record data;
    try {
        data = readBack(key);
    } catch (const EDatabaseError &) {
    }
    if (data.isEmpty()) {
        data = values;
        data.resize(m_columns.size());
    }
    return data;
}

int SqlRecordStore::placeCommitted(const QVariant &key, const Record &data, int requested)
{
    try {
        return placeWritten(key, data, requested);
    } catch (const EDatabaseError &) {
        // Where the record is among those read already, it stays there.
        for (int i = 0; i < known(); ++i)
            if (!m_slots.inGap(i) && !isHole(m_slots.key(i)) && keyText(keyOfSlot(m_slots.key(i))) == keyText(key))
                return i;
        m_written.insert(keyText(key));
        return m_slots.insert(qBound(0, requested, known()), Slot{slotKey(key), data});
    }
}

int SqlRecordStore::placeWritten(const QVariant &key, const Record &data, int requested)
{
    const auto placeAt = [&](int position) {
        m_written.insert(keyText(key));
        return m_slots.insert(position, Slot{slotKey(key), data});
    };
    // Records tested here are not counted by the database: their positions cannot be told.
    if (m_source.kind != SqlSource::Kind::Table || !m_keyed || (hasAccept() && !(m_filter.whole && !m_filter.text.isEmpty())))
        return placeAt(requested);
    Record order;
    for (int i : m_orderData)
        order << data.value(i);
    const auto countRows = [&](const QString &op) {
        QVariantList binds;
        QString where = conditionsSql(binds);
        where += (where.isEmpty() ? QLatin1String(" WHERE ") : QLatin1String(" AND "))
                 + seekCondition(order, key, op, false, binds);
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(m_db->quote(m_source.table), kTableAlias) + where,
                            binds)
            .toInt();
    };
    const bool allRead = m_complete && m_slots.gap() == 0;
    // All read: the rows after it, which are few where records are added at the end (the usual
    // case); else the rows before it, to tell whether it lies among those read.
    const int before = allRead ? qMax(0, known() - countRows(aheadOp())) : countRows(behindOp());
    m_written.remove(keyText(key));
    int position = before;
    const int head = m_slots.headSize();
    if (before < head || allRead) {
        position = placeAt(before);
    } else if (m_slots.gap() > 0) {
        if (before >= m_slots.tailStart())
            position = placeAt(before);
        else
            m_slots.growGap(); // read with the gap, when the user gets there
    } else if (before == head) {
        // Right after the last row read: the next block goes on after this one.
        position = placeAt(before);
        rememberFrontier(data, key, false);
        m_started = true;
    } else if (canReadFromTheEnd() && before - head > 2 * firstBlock()) {
        m_cachedCount = -1;
        openGapToTheEnd(count());
    } else {
        fetchTo(before);
    }
    // Someone else's writes since may have moved it: then it is looked for.
    if (position < known() && keyText(identity(position)) == keyText(key))
        return position;
    return indexOf(key);
}

std::optional<Record> SqlRecordStore::lockedRow(const QVariant &key, const QList<int> &columns, RowLock lock)
{
    QStringList names;
    for (int c : columns)
        names << m_db->quote(m_writeColumns[c]);
    QVariantList binds;
    QString sql = QLatin1String("SELECT ") + (names.isEmpty() ? QStringLiteral("1") : names.join(QLatin1String(", ")))
                  + QLatin1String(" FROM ") + m_db->quote(m_source.table) + QLatin1String(" WHERE ")
                  + keyCondition(QString(), binds, key);
    // SQLite's write transaction keeps every other writer out already; PostgreSQL locks the one
    // row: for a write of it, or shared, so that a delete or an update by someone else waits
    // until the transaction ends.
    if (m_db->driver() == SqlDriver::PostgreSQL)
        sql += lock == RowLock::Update ? QLatin1String(" FOR UPDATE") : QLatin1String(" FOR SHARE");
    SqlRows q = m_db->select(sql, binds);
    if (!q.next())
        return std::nullopt;
    Record now(m_columns.size());
    // Read and converted as the user's record was, so equal values compare equal whatever the
    // column's type (a timestamp finer than milliseconds, a float4, a wide numeric).
    for (int i = 0; i < columns.size(); ++i)
        now[columns[i]] = q.isNull(i) ? QVariant() : fromDatabase(q.value(i), m_columns[columns[i]].type);
    return now;
}

Record SqlRecordStore::checkUnchanged(const QVariant &key, const Record &original, const QList<int> &columns)
{
    const std::optional<Record> now = lockedRow(key, columns, RowLock::Update);
    if (!now)
        throw EDatabaseError(msg::changedByOthers());
    const auto provisional = m_provisional.constFind(keyText(key));
    for (int c : columns) {
        if (sameValue(now->value(c), original.value(c)))
            continue;
        // The user's record may show a write of ours that a rollback undid since: the column is
        // as it was before that write, so nobody else changed it.
        const bool undone = provisional != m_provisional.constEnd() && provisional->undoEpoch != m_db->undoEpoch()
                            && provisional->changed.testBit(c) && sameValue(now->value(c), provisional->before.value(c));
        if (!undone)
            throw EDatabaseError(msg::changedByOthers());
    }
    return *now;
}

void SqlRecordStore::noteWrite(const QVariant &key, const Record &before, const QList<int> &columns, bool inTransaction)
{
    const QString text = keyText(key);
    if (!inTransaction) {
        m_provisional.remove(text);
        return;
    }
    auto it = m_provisional.find(text);
    if (it == m_provisional.end() || it->undoEpoch != m_db->undoEpoch())
        it = m_provisional.insert(text, {Record(m_columns.size()), QBitArray(int(m_columns.size())), m_db->undoEpoch()});
    // The first write of a column in the transaction knows what a rollback returns to.
    for (int c : columns) {
        if (!it->changed.testBit(c)) {
            it->before[c] = before.value(c);
            it->changed.setBit(c);
        }
    }
}

int SqlRecordStore::update(int index, const Record &original, const Record &values, const QBitArray &changed)
{
    checkWritable();
    QStringList sets;
    QVariantList binds;
    QList<int> compared;
    bool keyChanged = false;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (c >= changed.size() || !changed.testBit(c) || m_writeColumns.value(c).isEmpty())
            continue;
        sets << m_db->quote(m_writeColumns[c]) + QLatin1String(" = ?");
        binds << bindValue(values.value(c), c);
        compared << c;
        keyChanged = keyChanged || m_keyData.contains(c);
    }
    if (sets.isEmpty())
        return index;
    const QVariant oldKey = identity(index);
    if (isHole(m_slots.key(index)))
        throw EDatabaseError(msg::changedByOthers());
    const QString sql = QLatin1String("UPDATE ") + m_db->quote(m_source.table) + QLatin1String(" SET ")
                        + sets.join(QLatin1String(", ")) + QLatin1String(" WHERE ") + keyCondition(QString(), binds, oldKey);
    const bool inTransaction = m_db->transactionDepth() > 0;
    TransactionGuard guard(*m_db);
    const Record before = checkUnchanged(oldKey, original, compared);
    if (m_db->execCommand(sql, binds) == 0)
        throw EDatabaseError(msg::changedByOthers());
    guard.commit();

    QVariant key = oldKey;
    if (keyChanged) {
        QVariantList parts;
        for (int i : m_keyData)
            parts << bindValue(values.value(i), i);
        key = parts.size() == 1 ? parts.front() : QVariant(parts);
        m_provisional.remove(keyText(oldKey));
    }
    noteWrite(key, before, compared, inTransaction);
    const Record data = writtenRecord(key, values);
    m_written.insert(keyText(key));
    if (!accepts(data)) {
        m_slots.erase(index);
        return -1;
    }
    bool moves = keyChanged;
    for (int c : compared)
        moves = moves || m_orderData.contains(c);
    if (moves && m_source.kind == SqlSource::Kind::Table) {
        // A new place in the order.
        m_slots.erase(index);
        return placeCommitted(key, data, index);
    }
    m_slots.setKey(index, slotKey(key));
    m_slots.keep(index, data);
    return index;
}

void SqlRecordStore::remove(int index, const Record &original)
{
    checkWritable();
    QList<int> compared;
    for (int c = 0; c < m_columns.size(); ++c)
        if (!m_writeColumns.value(c).isEmpty())
            compared << c;
    const QVariant key = identity(index);
    if (isHole(m_slots.key(index)))
        throw EDatabaseError(msg::changedByOthers());
    QVariantList binds;
    const QString sql = QLatin1String("DELETE FROM ") + m_db->quote(m_source.table) + QLatin1String(" WHERE ")
                        + keyCondition(QString(), binds, key);
    TransactionGuard guard(*m_db);
    checkUnchanged(key, original, compared);
    if (m_db->execCommand(sql, binds) == 0)
        throw EDatabaseError(msg::changedByOthers());
    guard.commit();
    m_provisional.remove(keyText(key));
    m_slots.erase(index);
    if (m_cachedCount > 0)
        --m_cachedCount;
}

std::optional<Record> SqlRecordStore::readAgain(int index, bool keep)
{
    // A row without a key cannot be found again; one gone from the gap is gone.
    if (!m_keyed)
        return record(index);
    const QVariant key = identity(index);
    if (isHole(m_slots.key(index)))
        return std::nullopt;
    Record data = readBack(key);
    if (data.isEmpty())
        return std::nullopt;
    if (keep)
        m_slots.keep(index, data);
    return data;
}

bool SqlRecordStore::holdRecord(int index, const QList<int> &columns, const QVariantList &values)
{
    // Without a key or a table behind it the record cannot be looked for again.
    if (!m_keyed || m_source.table.isEmpty())
        return true;
    if (index < 0 || index >= known() || isHole(m_slots.key(index)))
        return false;
    // Columns the table does not hold (a query's computed ones) are not compared.
    QList<int> stored;
    QVariantList expected;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i] >= 0 && columns[i] < m_columns.size() && !m_writeColumns.value(columns[i]).isEmpty()) {
            stored << columns[i];
            expected << values.value(i);
        }
    }
    const std::optional<Record> now = lockedRow(identity(index), stored, RowLock::Share);
    if (!now)
        return false;
    for (int i = 0; i < stored.size(); ++i)
        if (!sameValue(now->value(stored[i]), expected[i]))
            return false;
    return true;
}

void SqlRecordStore::reset()
{
    m_slots.clear();
    m_keyValues.clear();
    m_complete = false;
    m_started = false;
    m_lastOrder.clear();
    m_lastKey = QVariant();
    m_tailStarted = false;
    m_tailPastBound = false;
    m_firstOrder.clear();
    m_firstKey = QVariant();
    m_tailKeys = KnownKeys();
    m_hasHoleKey = false;
    m_rawRows = 0;
    m_pending.clear();
    m_pendingKeys.clear();
    m_hasPending = false;
    m_cursor.reset();
    m_readEpoch = m_db ? m_db->writeEpoch() : 0;
    m_written.clear();
    m_cachedCount = -1;
    m_provisional.clear();
    m_blockRows = firstBlock();
    m_tailBlockRows = firstBlock();
}

} // namespace qiv::data
