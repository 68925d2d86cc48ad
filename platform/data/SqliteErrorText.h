#pragma once

#include <QtCore/QString>

struct sqlite3;

namespace qiv::data {

// What a SQLite failure means, in the user's words where the failure lies outside the statement
// (the file cannot be opened or read, the disk is full, no descriptor is left): SQLite says these
// in English only. Any other failure (a syntax error, a missing table) keeps the database's own
// text. code is SQLite's result code (extended or primary), systemError the errno behind it (0
// when unknown), text SQLite's own words.
QString sqliteErrorText(int code, int systemError, const QString &text);
// The same for the last failure on a connection.
QString sqliteErrorText(sqlite3 *db);
// Whether this process has no descriptor left to open a file with.
bool descriptorsExhausted();

} // namespace qiv::data
