#pragma once

#include "tests/scripting/ScriptTest_helper.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

class QWidget;
class TADOTable;
class TDataSource;
class TDBGridEh;

// A browse grid over the SQLite table t of a new database file, made by the statements given, on a
// shown form that owns the rest. False when the file or the window could not be made.
bool openGridEhOver(const QString &file, const QStringList &statements, QWidget *&form, TADOTable *&table,
                    TDataSource *&source, TDBGridEh *&grid);

// The same over a table t (id, name, amount, paid) of three records.
bool openGridEhFixture(const QString &file, QWidget *&form, TADOTable *&table, TDataSource *&source, TDBGridEh *&grid);

// A grid for the tests of the grid's script members, over the statements given.
struct GridEhFixture {
    QString file;
    QWidget *form = nullptr;
    TADOTable *table = nullptr;
    TDataSource *source = nullptr;
    TDBGridEh *grid = nullptr;

    bool setUp(const QTemporaryDir &dir, const QStringList &statements);
    void tearDown();
    // A script with the grid as G (TDBGridEh) and C (TCustomDBGridEh) and its data source as DS.
    ScriptOutcome run(const QString &script) const;
};
