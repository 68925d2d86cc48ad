/*
 * Builds a data-bound grid for script tests: it fills a new SQLite file through a plain Qt
 * connection, then opens table t through the program's own components and shows the form.
 * GridEhFixture wraps this with setUp, then run as often as needed, then tearDown. The form is the
 * parent of the other objects, so it alone is deleted.
 */
#include "tests/scripting/GridEhFixture_helper.h"

#include "controls/grid/TDBGridEh.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

bool openGridEhOver(const QString &file, const QStringList &statements, QWidget *&form, TADOTable *&table,
                    TDataSource *&source, TDBGridEh *&grid)
{
    bool made = false;
    {
        // The inner braces destroy db and q before removeDatabase, which otherwise warns that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid-fixture"));
        db.setDatabaseName(file);
        made = db.open();
        QSqlQuery q(db);
        // After the first failure && skips the remaining statements, and the function returns
        // before it sets any of the pointers.
        for (const QString &statement : statements)
            made = made && q.exec(statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("grid-fixture"));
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

bool openGridEhFixture(const QString &file, QWidget *&form, TADOTable *&table, TDataSource *&source, TDBGridEh *&grid)
{
    return openGridEhOver(
        file,
        {QStringLiteral("create table t (id integer primary key, name varchar(40), amount real, paid boolean)"),
         QStringLiteral("insert into t values (1, '甲', 1.5, 1), (2, '乙', 2.5, 0), (3, '丙', 4, 1)")},
        form, table, source, grid);
}

bool GridEhFixture::setUp(const QTemporaryDir &dir, const QStringList &statements)
{
    // Shared by all fixtures of the program, so that two in the same directory get grid-1.db and
    // grid-2.db.
    static int files = 0;
    file = dir.filePath(QStringLiteral("grid-%1.db").arg(++files));
    return openGridEhOver(file, statements, form, table, source, grid);
}

void GridEhFixture::tearDown()
{
    // Takes the table, source and grid with it. Their pointers are not cleared, so they may be
    // used again only after the next setUp.
    delete form;
    form = nullptr;
}

ScriptOutcome GridEhFixture::run(const QString &script) const
{
    return runScriptWith({{"G", "TDBGridEh", grid}, {"C", "TCustomDBGridEh", grid}, {"DS", "TDataSource", source}},
                         script);
}
