#include "GridEhFixture_helper.h"

#include "controls/TDBGridEh.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"

#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

bool openGridEhFixture(const QString &file, QWidget *&form, TADOTable *&table, TDataSource *&source, TDBGridEh *&grid)
{
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid-fixture"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        made = db.open()
               && q.exec(QStringLiteral(
                   "create table t (id integer primary key, name varchar(40), amount real, paid boolean)"))
               && q.exec(QStringLiteral("insert into t values (1, '甲', 1.5, 1), (2, '乙', 2.5, 0), (3, '丙', 4, 1)"));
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
