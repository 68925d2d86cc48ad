#pragma once

#include <QtCore/QString>

namespace qiv::data {

// SQLite's locks on a database file (and on its shared-memory index) are POSIX record locks, which
// belong to the process: closing any descriptor of the file in this process drops all of them,
// whoever opened it (a file dialog that reads the file's first bytes to tell its type, a copy).
// Another program on the file then sees nobody holding it and deletes the write-ahead log this
// program still writes into. Once installed, SQLite's locks are taken on an open file description
// of their own per file (Linux's open-file-description locks, which other programs' record locks
// see and respect), so that nothing else this process does with the file can drop them.
// Whether a file's locks can be kept so is decided once, at its first lock, on the file itself;
// where they cannot (no descriptor left, a file system without such locks) the file's locks fail
// until SQLite closes it: a file is never locked on the process-wide road that loses them.
// Installed once, before the first SQLite file opens; later calls do nothing. Returns whether the
// keeper is installed.
bool keepSqliteFileLocks();

// Why the locks of the database file (or of its shared-memory index) cannot be kept, in words for
// the user; empty while they are kept or before the file's first lock.
QString sqliteFileLocksProblem(const QString &path);

} // namespace qiv::data
