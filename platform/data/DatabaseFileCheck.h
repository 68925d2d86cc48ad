#pragma once

#include <QtCore/QString>

namespace qiv::data {

// Why the SQLite file database, or the folder it lies in, may not be opened, in words for the user;
// empty when it may. The file and its companions (-wal, -shm, -journal) must each be a plain file
// with one name, never a link: another account that planted a link there would have this program
// write its tables and log into whatever the link names. The folder must be one that no account
// outside its group may write, owned by the user, the superuser or the owner of the program's
// folder: whoever owns or may write it can put such a link there. ":memory:" and the empty name
// (a temporary database) have no file.
QString databaseFileRefusal(const QString &database);

} // namespace qiv::data
