#pragma once

#include "ScriptTest_helper.h"

#include "controls/TDBGridEh.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

// A shown form with a browse grid over the table t of a new SQLite file, for the tests of the
// grid's script members: the statements given make and fill the table.
struct GridEhFixture {
    QString file;
    QWidget *form = nullptr;
    TADOTable *table = nullptr;
    TDataSource *source = nullptr;
    TDBGridEh *grid = nullptr;

    // False when the file cannot be made or the form is not shown.
    bool setUp(const QTemporaryDir &dir, const QStringList &statements)
    {
        static int files = 0;
        file = dir.filePath(QStringLiteral("grid-%1.db").arg(++files));
        bool made = true;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(file);
            made = db.open();
            QSqlQuery q(db);
            for (const QString &statement : statements)
                made = made && q.exec(statement);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        if (!made)
            return false;
        form = new QWidget;
        form->resize(640, 400);
        table = new TADOTable(form);
        table->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
        table->SetTableName(QStringLiteral("t"));
        table->Open();
        source = new TDataSource(form);
        source->SetDataSet(table);
        grid = new TDBGridEh(form);
        grid->setGeometry(0, 0, 600, 360);
        grid->SetDataSource(source);
        form->show();
        return QTest::qWaitForWindowExposed(form);
    }

    void tearDown()
    {
        delete form;
        form = nullptr;
    }

    // A script with the grid as G (TDBGridEh) and C (TCustomDBGridEh) and its data source as DS.
    ScriptOutcome run(const QString &script) const
    {
        return runScriptWith({{"G", "TDBGridEh", grid}, {"C", "TCustomDBGridEh", grid}, {"DS", "TDataSource", source}},
                             script);
    }
};
