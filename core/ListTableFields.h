#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Fills list with the field names of a table, in the table's order, through the database object
// named databaseName; a database object that is closed is opened for the call and closed again.
// False, with an empty list, when the database or the table's fields cannot be read.
bool ListTableFields(const QString &databaseName, const QString &tableName, QStringList &list);
