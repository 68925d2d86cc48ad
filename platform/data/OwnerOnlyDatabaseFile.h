#pragma once

#include <QtCore/QString>

namespace qiv::data {

// Makes the SQLite file that opening database would create, empty and readable and writable by
// its owner alone: SQLite would make it readable by everybody (less the umask), and it holds every
// password hash and all data; its -wal and -shm files take its mode. A file already there keeps
// its mode, so one that several accounts share through their group stays shared. ":memory:", a
// temporary database (empty name) and "file:" addresses are left to SQLite, as is any failure
// (SQLite then says why it cannot open the file).
void createOwnerOnlyDatabaseFile(const QString &database);

} // namespace qiv::data
