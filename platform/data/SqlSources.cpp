/*
 * Turns table settings or SQL text into a SqlSource for a SqlRecordStore, and sends table-level
 * commands straight to the connection. Statement text passes through parseParams, and bindParams
 * then builds the values in the order of the "?" marks, so text and values must come from the same
 * ParsedSql. Table and column names cannot be bound as parameters, so the commands put them into
 * the text through connection.quote. createTable gathers all its statements first and runs them
 * afterwards inside one TransactionGuard.
 */
#include "platform/data/SqlSources.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/NameList.h"
#include "platform/data/SqlRecordStore.h"
#include "platform/data/SqlText.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TransactionGuard.h"

namespace qiv::data {

namespace {

// The names of the list without the blank ones: a column list must not name an empty column.
QStringList nonBlankNames(const QString &names)
{
    QStringList out = splitNames(names);
    // A null QString compares equal to an empty one, so this drops every empty entry.
    out.removeAll(QString());
    return out;
}

// Gives one value per "?", so a name used twice is looked up twice and bound twice. The type
// starts as ftUnknown for each name and stays so unless the lookup sets it; without a lookup
// function every value is null.
QVariantList bindParams(SqlConnection &connection, const ParsedSql &parsed, const ParamLookup &params)
{
    QVariantList values;
    for (const QString &name : parsed.names) {
        TFieldType type = ftUnknown;
        const QVariant value = params ? params(name, &type) : QVariant();
        values << toDatabase(value, type, connection.driver());
    }
    return values;
}

} // namespace

// Index field names win even when an index name is set as well. Neither of them gives an empty
// list, which means no order was asked for.
QStringList tableIndexFields(SqlConnection &connection, const TableSettings &table)
{
    if (!table.indexFieldNames.trimmed().isEmpty())
        return nonBlankNames(table.indexFieldNames);
    if (!table.indexName.trimmed().isEmpty()) {
        const QStringList columns = connection.indexColumns(table.indexName.trimmed());
        // An index that yields no columns is an error here, since an empty list would pass for "no
        // order" and the rows would come unsorted without notice.
        if (columns.isEmpty())
            throw EDatabaseError(QStringLiteral("索引“%1”没有找到").arg(table.indexName));
        return columns;
    }
    return QStringList();
}

// The source keeps its own share of the connection. An index that cannot be found throws out of
// tableIndexFields before a store is made.
std::unique_ptr<RecordStore> createTableStore(const std::shared_ptr<SqlConnection> &connection,
                                              const TableSettings &table, const QList<RecordCondition> &conditions)
{
    SqlSource source;
    source.connection = connection;
    source.kind = SqlSource::Kind::Table;
    source.table = table.tableName.trimmed();
    source.order = tableIndexFields(*connection, table);
    source.descending = table.descending;
    source.conditions = conditions;
    source.readOnly = table.readOnly;
    source.blockSize = table.blockSize;
    return std::make_unique<SqlRecordStore>(std::move(source));
}

std::unique_ptr<RecordStore> createQueryStore(const std::shared_ptr<SqlConnection> &connection, const QString &sql,
                                              const ParamLookup &params, bool readOnly, int blockSize,
                                              const QList<SortColumn> &sort)
{
    const ParsedSql parsed = parseParams(sql);
    SqlSource source;
    source.connection = connection;
    source.kind = SqlSource::Kind::Query;
    source.sql = parsed.text;
    // The driver gets "?" marks only, so the values have to stand in the order of parsed.names: "a
    // = :x AND b = :y" needs x first, then y.
    source.params = bindParams(*connection, parsed, params);
    source.readOnly = readOnly;
    source.blockSize = blockSize;
    source.sort = sort;
    return std::make_unique<SqlRecordStore>(std::move(source));
}

int execStatement(SqlConnection &connection, const QString &sql, const ParamLookup &params)
{
    const ParsedSql parsed = parseParams(sql);
    // Checked before binding, so the parameter lookup is not called for a blank statement.
    if (parsed.text.trimmed().isEmpty())
        throw EDatabaseError(msg::noSql());
    return connection.execCommand(parsed.text, bindParams(connection, parsed, params));
}

bool tableExists(SqlConnection &connection, const QString &table)
{
    // A blank name answers false without asking the connection.
    return !table.trimmed().isEmpty() && connection.tableInfo(table.trimmed()).exists;
}

void emptyTable(SqlConnection &connection, const QString &table)
{
    if (table.trimmed().isEmpty())
        throw EDatabaseError(msg::noTableName());
    connection.execCommand(QStringLiteral("DELETE FROM %1").arg(connection.quote(table.trimmed())));
}

void createTable(SqlConnection &connection, const QString &table, const TFieldDefs &fields, const TIndexDefs *indexes)
{
    if (table.trimmed().isEmpty())
        throw EDatabaseError(msg::noTableName());
    if (fields.Count() == 0)
        throw EDatabaseError(msg::noFieldDefs());
    QStringList columns;
    // Must be settled over all fields before the indexes are read, because it decides whether a
    // primary index still adds its own PRIMARY KEY clause.
    bool hasAutoKey = false;
    for (int i = 0; i < fields.Count(); ++i) {
        const TFieldDef *d = fields.Items(i);
        QString decl = connection.quote(d->Name()) + QLatin1Char(' ')
                       + columnDeclaration(d->DataType(), d->Size(), d->Precision(), connection.driver());
        hasAutoKey = hasAutoKey || d->DataType() == ftAutoInc;
        if (d->Required() && d->DataType() != ftAutoInc)
            decl += QLatin1String(" NOT NULL");
        columns << decl;
    }
    QStringList others;
    if (indexes) {
        for (int i = 0; i < indexes->Count(); ++i) {
            const TIndexDef *ix = indexes->Items(i);
            QStringList cols;
            for (const QString &c : nonBlankNames(ix->Fields()))
                cols << connection.quote(c);
            // An index without a usable column would give "()", which is not valid SQL, so it is
            // passed over.
            if (cols.isEmpty())
                continue;
            // A primary index becomes a constraint inside CREATE TABLE rather than a CREATE INDEX,
            // and its name is not used: fields a and b add PRIMARY KEY (a, b), each name quoted.
            // With an auto-increment field the clause is left out.
            if (ix->Options().contains(ixPrimary)) {
                if (!hasAutoKey)
                    columns << QStringLiteral("PRIMARY KEY (%1)").arg(cols.join(QLatin1String(", ")));
                continue;
            }
            // The number is the index's position in the whole list, skipped ones included, so
            // generated names differ within a table: an unnamed third index of T is T_ix2.
            const QString name = ix->Name().isEmpty() ? table + QStringLiteral("_ix%1").arg(i) : ix->Name();
            others << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(ix->Options().contains(ixUnique) ? QStringLiteral("UNIQUE ") : QString(),
                               connection.quote(name), connection.quote(table), cols.join(QLatin1String(", ")));
        }
    }
    // The table has to exist before its indexes, hence the separate list run second. The commit
    // comes last, so that table and indexes take effect together.
    TransactionGuard guard(connection);
    connection.execCommand(QStringLiteral("CREATE TABLE %1 (%2)")
                               .arg(connection.quote(table), columns.join(QLatin1String(", "))));
    for (const QString &statement : others)
        connection.execCommand(statement);
    guard.commit();
}

// There is no IF EXISTS, so dropping a missing table is an error of the database.
void dropTable(SqlConnection &connection, const QString &table)
{
    connection.execCommand(QStringLiteral("DROP TABLE %1").arg(connection.quote(table.trimmed())));
}

void renameTable(SqlConnection &connection, const QString &table, const QString &newName)
{
    connection.execCommand(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                               .arg(connection.quote(table.trimmed()), connection.quote(newName.trimmed())));
}

} // namespace qiv::data
