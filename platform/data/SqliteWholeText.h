#pragma once

struct sqlite3;

namespace qiv::data {

// Text holds a NUL as one more character on our SQLite connections, as it does on PostgreSQL and in
// the program: length() counts every character of a text and substr() (substring()) takes its
// characters past a NUL, where SQLite's own stop at the first one (a body stored whole would show
// its length and its preview cut there). Blobs, numbers and NULL, and text without a NUL, give what
// SQLite's own functions give. Triggers that derive values of text run on the connection that
// writes, so they count alike. False when SQLite refused them.
bool registerWholeTextFunctions(sqlite3 *db);

} // namespace qiv::data
