#pragma once

namespace qiv::data {

// SQLite's locks on a database file (and on its shared-memory index) are POSIX record locks, which
// belong to the process: closing any descriptor of the file in this process drops all of them,
// whoever opened it (a file dialog that reads the file's first bytes to tell its type, a copy).
// Another program on the file then sees nobody holding it and deletes the write-ahead log this
// program still writes into. Once installed, SQLite's locks are taken on an open file description
// of their own per file (Linux's open-file-description locks, which other programs' record locks
// see and respect), so that nothing else this process does with the file can drop them.
// Installed once, before the first SQLite file opens; later calls do nothing. Returns whether the
// locks are kept apart (false where the system offers no such locks: SQLite's own locking stays).
bool keepSqliteFileLocks();

} // namespace qiv::data
