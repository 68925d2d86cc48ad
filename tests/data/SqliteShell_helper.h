#pragma once

#include "platform/data/SqlConnection.h"

#include <QtCore/QString>

namespace qiv::test {

// What the sqlite3 shell, a second program on the file, prints for the statements; it waits for
// nobody (a file another program holds is refused at once). failed tells whether it refused them
// (or is not installed: scripts/deps.sh installs it).
QString sqliteShell(const QString &database, const QString &sql, bool *failed = nullptr);

// Where a connection to the SQLite file goes.
qiv::data::ConnectionTarget sqliteTarget(const QString &database);

} // namespace qiv::test
