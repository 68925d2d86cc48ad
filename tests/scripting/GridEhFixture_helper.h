#pragma once

#include <QtCore/QString>

class QWidget;
class TADOTable;
class TDataSource;
class TDBGridEh;

// A browse grid over an SQLite table t (id, name, amount, paid) of three records on a shown form,
// as the browse-grid script tests drive it; the form owns the rest. False when the database file
// or the window could not be made.
bool openGridEhFixture(const QString &file, QWidget *&form, TADOTable *&table, TDataSource *&source, TDBGridEh *&grid);
