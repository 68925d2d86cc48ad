#pragma once

#include "platform/data/RecordStore.h"
#include "platform/data/SortColumn.h"
#include "platform/data/SqlConnection.h"

#include <functional>
#include <memory>

class TFieldDefs;
class TIndexDefs;

// What the SQL datasets of both roads (engine and ADO) share: reading a table or a query into a
// record store, and the table-level commands.
namespace qiv::data {

struct TableSettings
{
    QString tableName;
    QString indexFieldNames; // ";"-separated; wins over indexName
    QString indexName;
    bool descending = false; // read in the reverse of that order
    bool readOnly = false;
    int blockSize = 0;
};

// The order columns of the settings: the index field names, else the columns of the named index.
QStringList tableIndexFields(SqlConnection &connection, const TableSettings &table);
std::unique_ptr<RecordStore> createTableStore(const std::shared_ptr<SqlConnection> &connection,
                                              const TableSettings &table, const QList<RecordCondition> &conditions);

// A parameter's value and type, looked up by name (an unknown name gives a null).
using ParamLookup = std::function<QVariant(const QString &name, TFieldType *type)>;

// The statement's parameters bound by name; writable when the statement reads one base table.
// Its rows come in the order of sort (the statement's own order when empty).
std::unique_ptr<RecordStore> createQueryStore(const std::shared_ptr<SqlConnection> &connection, const QString &sql,
                                              const ParamLookup &params, bool readOnly, int blockSize = 0,
                                              const QList<SortColumn> &sort = {});
// Runs a statement that returns no records; the number of rows it changed.
int execStatement(SqlConnection &connection, const QString &sql, const ParamLookup &params);

bool tableExists(SqlConnection &connection, const QString &table);
// Deletes every row (one statement, so it is all or nothing).
void emptyTable(SqlConnection &connection, const QString &table);
// Creates the table with the defined columns and its indexes, in one transaction.
void createTable(SqlConnection &connection, const QString &table, const TFieldDefs &fields, const TIndexDefs *indexes);
void dropTable(SqlConnection &connection, const QString &table);
void renameTable(SqlConnection &connection, const QString &table, const QString &newName);

} // namespace qiv::data
