#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>

class TCustomDBCell;
class TDataSet;

// The data dictionary kept in step with the tables and queries it describes. Rows are read and
// written by column name with bound values; the writes of one synchronisation are one transaction,
// and the cell hears of deleted rows (FieldDeleted) only once they are committed.

// The dictionary rows of the table (empty name: the cell's DATASETNAME) made to match its fields:
// rows appended for new fields, Type and DataSize updated, rows of vanished fields deleted; all rows
// deleted when the table is gone. False for no table name; true when a row changed. A database that
// cannot be reached raises EDatabaseError and leaves the dictionary as it was.
bool SyncTableFieldDefs(const QString &ATableName, TCustomDBCell *ACell);
// The same on the query-entry dictionary, keyed by the cell id, against the fields the query has.
bool SyncQueryFieldDefs(TDataSet *AQuery, TCustomDBCell *ACell);
// Our datasets serve both roads, so the ADO variant is the same operation.
bool SyncADOQueryFieldDefs(TDataSet *AQuery, TCustomDBCell *ACell);

namespace qiv::core {

// The database that holds the dictionaries: the platform database, or the local one for a user
// who is not an administrator when the installation uses a local database.
QString dictionaryDatabaseName();
// The statement that selects the rows of one table or query-entry cell (the parameter ":p") from a
// dictionary table of that database, in the order of the fields' numbers.
QString dictionaryRowsStatement(const QString &dictTable);

// A field as the dictionary records it.
struct DictFieldDef
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;
    bool required = false;
};

// The fields a dataset has (its field definitions).
QList<DictFieldDef> dictFieldDefsOf(TDataSet &dataSet);

// The synchronisation both variants share: the rows of key in dictTable against fields. With
// deleteAllWhenNoTable and tableExists false, every row of key goes. Names of deleted rows are
// appended to deleted.
bool syncDictionary(const QString &dictTable, const QString &key, bool tableExists,
                    const QList<DictFieldDef> &fields, QStringList &deleted);

} // namespace qiv::core
