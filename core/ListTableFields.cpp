#include "core/ListTableFields.h"

#include "core/DatabaseObjects.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"

bool ListTableFields(const QString &databaseName, const QString &tableName, QStringList &list)
{
    list.clear();
    QStringList names;
    try {
        qiv::core::withConnectionOf(databaseName, [&](qiv::data::SqlConnection &connection) {
            for (const qiv::data::ColumnInfo &column : connection.tableInfo(tableName).columns)
                names.append(column.name);
        });
    } catch (const EDatabaseError &) {
        // The caller asked whether the fields can be listed: a database that cannot be reached
        // answers no, as a missing table does.
        return false;
    }
    list = names;
    return !names.isEmpty();
}
