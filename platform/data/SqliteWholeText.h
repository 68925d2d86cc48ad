#pragma once

struct sqlite3;

namespace qiv::data {

// Text holds a NUL as one more character on our SQLite connections, as it does on PostgreSQL and in
// the program: substr() (substring()) takes the characters of a text past a NUL, where SQLite's own
// stops at the first one (a body stored whole would show its preview cut there). Blobs, numbers
// and NULL, and text without a NUL, give what SQLite's own function gives. length() stays SQLite's:
// its own reads a blob's size without loading the blob, which no function of ours can. Triggers
// that derive values of text run on the connection that writes, so they take them alike. False
// when SQLite refused them.
bool registerWholeTextFunctions(sqlite3 *db);

} // namespace qiv::data
