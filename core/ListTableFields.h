#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Fills list with the field names of a table, in the table's order, through the Qt SQL connection
// named databaseName; a connection that is not open is opened for the call and closed again.
// False, with an empty list, when the connection or the table's fields cannot be read.
bool ListTableFields(const QString &databaseName, const QString &tableName, QStringList &list);
