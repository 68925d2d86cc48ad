#include "core/ListTableFields.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlRecord>

bool ListTableFields(const QString &databaseName, const QString &tableName, QStringList &list)
{
    list.clear();
    QSqlDatabase db = QSqlDatabase::database(databaseName, false);
    if (!db.isValid())
        return false;
    const bool openedHere = !db.isOpen();
    if (openedHere && !db.open())
        return false;
    const QSqlRecord record = db.record(tableName);
    // Released as found: a connection others keep open stays open.
    if (openedHere)
        db.close();
    if (record.isEmpty())
        return false;
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    list = names;
    return true;
}
