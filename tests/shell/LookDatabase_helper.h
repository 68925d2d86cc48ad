#pragma once

#include <QtCore/QString>

class TDatabase;

// Opens the platform database "aq" of a look program in a SQLite file, with its platform tables,
// and makes it the one the cells use.
void openLookDatabase(TDatabase &database, const QString &file);
