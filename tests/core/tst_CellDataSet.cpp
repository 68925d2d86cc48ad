#include "tests/core/CellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TCellTable.h"
#include "core/TEvent.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

using qiv::test::program;
using qiv::test::trace;
using qiv::ui::ScriptedAnswers;

namespace {

const QStringList kSchema{QStringLiteral("create table t (id integer primary key, name text, n integer)"),
                          QStringLiteral("insert into t values (1, 'one', 10)"),
                          QStringLiteral("insert into t values (2, 'two', 20)")};

enum Kind { AdoTable, EngineTable, EngineQuery };

void addEvent(TCustomDBCell &cell, const QString &name, const QString &statements)
{
    TEvent e(name);
    e.SetText(program(statements));
    cell.UpdateEvent(e, QString());
}

} // namespace

class tst_CellDataSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newRecordPostsInEventOrder_data();
    void newRecordPostsInEventOrder();
    void editedRecordPostsWithoutNewEvents();
    void beforePostErrorKeepsRecordInEdit_data();
    void beforePostErrorKeepsRecordInEdit();
    void scriptErrorPolicy_data();
    void scriptErrorPolicy();
    void staleErrorCancelsNothing();
    void fieldChangeFiresOncePerChange_data();
    void fieldChangeFiresOncePerChange();
    void freeDatasetTakesCurrentCellWhenOpened();
    void engineQueryReloadsCellDatasetAfterDelete();

private:
    TDataSet *makeDataset(Kind kind, TFixDBCell &cell);
    QString tableValue(int id);

    std::unique_ptr<qiv::test::SqliteDatabases> m_dbs;
    QString m_file;
};

void tst_CellDataSet::init()
{
    trace().clear();
    appRuntime().PendingScriptError = false;
    appRuntime().PendingScriptErrorText.clear();
    appRuntime().EventEditMode = false;
    m_dbs = std::make_unique<qiv::test::SqliteDatabases>();
    TDatabase *db = m_dbs->add(QStringLiteral("celldb"), QStringLiteral("cells.db"), kSchema);
    m_file = db->Params().value(0).section(QLatin1Char('='), 1);
}

void tst_CellDataSet::cleanup()
{
    m_dbs.reset();
}

TDataSet *tst_CellDataSet::makeDataset(Kind kind, TFixDBCell &cell)
{
    cell.ONIMPORTUSERVAR = [&cell](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    TDataSet *ds = nullptr;
    switch (kind) {
    case AdoTable: {
        auto *t = new TADOCellTable(&cell);
        t->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + m_file);
        t->SetTableName(QStringLiteral("t"));
        t->SetOwnerCell(&cell);
        ds = t;
        break;
    }
    case EngineTable: {
        auto *t = new TCellTable(&cell);
        t->SetDatabaseName(QStringLiteral("celldb"));
        t->SetTableName(QStringLiteral("t"));
        t->SetOwnerCell(&cell);
        ds = t;
        break;
    }
    case EngineQuery: {
        auto *q = new TCellQuery(&cell);
        q->SetDatabaseName(QStringLiteral("celldb"));
        q->SetSQL({QStringLiteral("select * from t order by id")});
        q->SetRequestLive(true);
        q->SetOwnerCell(&cell);
        ds = q;
        break;
    }
    }
    ds->setObjectName(QStringLiteral("MainTable"));
    cell.makeDataset = [ds] { return ds; };
    return ds;
}

QString tst_CellDataSet::tableValue(int id)
{
    const QString name = QStringLiteral("check");
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("select name from t where id = %1").arg(id));
        if (q.next())
            value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

void tst_CellDataSet::newRecordPostsInEventOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("ado table") << int(AdoTable);
    QTest::newRow("engine table") << int(EngineTable);
    QTest::newRow("engine query") << int(EngineQuery);
}

void tst_CellDataSet::newRecordPostsInEventOrder()
{
    QFETCH(int, kind);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    for (const char *e : {".BeforePostNew", ".BeforePost", ".AfterPost", ".AfterPostNew"})
        addEvent(cell, QStringLiteral("MainTable") + QLatin1String(e), QStringLiteral("Trace('%1');").arg(QLatin1String(e)));
    ds->Open();
    ds->Append();
    ds->FieldByName(QStringLiteral("id"))->SetAsInteger(3);
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("三"));
    ds->Post();
    QCOMPARE(trace(), (QStringList{QStringLiteral(".BeforePostNew"), QStringLiteral(".BeforePost"), QStringLiteral(".AfterPost"),
                                   QStringLiteral(".AfterPostNew")}));
    QCOMPARE(tableValue(3), QStringLiteral("三"));
}

void tst_CellDataSet::editedRecordPostsWithoutNewEvents()
{
    TFixDBCell cell;
    auto *ds = static_cast<TADOCellTable *>(makeDataset(AdoTable, cell));
    QStringList handlers;
    ds->BEFOREPOSTNEW = [&](TDataSet *) { handlers << QStringLiteral("before new"); };
    for (const char *e : {".BeforePostNew", ".BeforePost", ".AfterPost", ".AfterPostNew"})
        addEvent(cell, QStringLiteral("MainTable") + QLatin1String(e), QStringLiteral("Trace('%1');").arg(QLatin1String(e)));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("壹"));
    ds->Post();
    QCOMPARE(trace(), (QStringList{QStringLiteral(".BeforePost"), QStringLiteral(".AfterPost")}));
    QVERIFY(handlers.isEmpty());
    QCOMPARE(tableValue(1), QStringLiteral("壹"));
}

void tst_CellDataSet::beforePostErrorKeepsRecordInEdit_data()
{
    newRecordPostsInEventOrder_data();
}

void tst_CellDataSet::beforePostErrorKeepsRecordInEdit()
{
    QFETCH(int, kind);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    addEvent(cell, QStringLiteral("MainTable.BeforePost"), QStringLiteral("SetFRaise('不能保存');"));
    addEvent(cell, QStringLiteral("MainTable.AfterPost"), QStringLiteral("Trace('after');"));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QVERIFY_THROWS_EXCEPTION(EAbort, ds->Post());
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("不能保存"));
    QCOMPARE(ds->State(), dsEdit);
    QCOMPARE(ds->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("改"));
    QCOMPARE(tableValue(1), QStringLiteral("one"));
    QVERIFY(trace().isEmpty());
    QVERIFY(!appRuntime().PendingScriptError);
    QVERIFY(appRuntime().PendingScriptErrorText.isEmpty());
}

void tst_CellDataSet::scriptErrorPolicy_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("aborts");
    const struct {
        const char *row;
        Kind kind;
        const char *event;
        const char *operation;
        bool aborts;
    } rows[] = {
        {"ado before edit", AdoTable, ".BeforeEdit", "edit", true},
        {"ado before delete", AdoTable, ".BeforeDelete", "delete", true},
        {"ado before insert waits", AdoTable, ".BeforeInsert", "insert", false},
        {"ado new record", AdoTable, ".OnNewRecord", "insert", true},
        {"ado after edit waits", AdoTable, ".AfterEdit", "edit", false},
        {"engine table before insert waits", EngineTable, ".BeforeInsert", "insert", false},
        {"engine query before insert", EngineQuery, ".BeforeInsert", "insert", true},
        {"engine query new record waits", EngineQuery, ".OnNewRecord", "insert", false},
        {"engine query before delete", EngineQuery, ".BeforeDelete", "delete", true},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << int(r.kind) << QString::fromLatin1(r.event) << QString::fromLatin1(r.operation) << r.aborts;
}

void tst_CellDataSet::scriptErrorPolicy()
{
    QFETCH(int, kind);
    QFETCH(QString, event);
    QFETCH(QString, operation);
    QFETCH(bool, aborts);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    addEvent(cell, QStringLiteral("MainTable") + event, QStringLiteral("SetFRaise('停');"));
    ds->Open();
    ScriptedAnswers answers;
    if (aborts)
        answers.answer(QStringLiteral("cell.scriptError"), qiv::ui::IDOK);
    const auto run = [&] {
        if (operation == QLatin1String("edit"))
            ds->Edit();
        else if (operation == QLatin1String("insert"))
            ds->Insert();
        else
            ds->Delete();
    };
    if (aborts) {
        try {
            run();
            QFAIL("the operation went on");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.Message, QStringLiteral("停"));
        }
        QCOMPARE(answers.asked().size(), 1);
        QCOMPARE(answers.asked().first().text, QStringLiteral("停"));
        QVERIFY(!appRuntime().PendingScriptError);
    } else {
        run();
        QVERIFY(answers.asked().isEmpty());
        QVERIFY(appRuntime().PendingScriptError);
        QCOMPARE(appRuntime().PendingScriptErrorText, QStringLiteral("停"));
    }
}

void tst_CellDataSet::staleErrorCancelsNothing()
{
    TFixDBCell cell;
    TDataSet *ds = makeDataset(AdoTable, cell);
    addEvent(cell, QStringLiteral("MainTable.BeforeEdit"), QStringLiteral("Trace('edit');"));
    ds->Open();
    appRuntime().PendingScriptError = true;
    appRuntime().PendingScriptErrorText = QStringLiteral("旧");
    ds->Edit();
    QCOMPARE(ds->State(), dsEdit);
    QCOMPARE(trace(), QStringList{QStringLiteral("edit")});
    QVERIFY(appRuntime().PendingScriptError);
    QCOMPARE(appRuntime().PendingScriptErrorText, QStringLiteral("旧"));
}

void tst_CellDataSet::fieldChangeFiresOncePerChange_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("ado table") << int(AdoTable) << QStringLiteral("@字段值改变");
    QTest::newRow("engine query") << int(EngineQuery) << QStringLiteral("@字段值改变(Query)");
}

void tst_CellDataSet::fieldChangeFiresOncePerChange()
{
    QFETCH(int, kind);
    QFETCH(QString, suffix);
    TFixDBCell cell;
    TDataSet *ds = makeDataset(Kind(kind), cell);
    addEvent(cell, QStringLiteral("name") + suffix, QStringLiteral("Trace('changed');"));
    ds->Open();
    ds->Edit();
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("a"));
    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("b"));
    ds->FieldByName(QStringLiteral("n"))->SetAsInteger(1);
    QCOMPARE(trace(), (QStringList{QStringLiteral("changed"), QStringLiteral("changed")}));
}

void tst_CellDataSet::freeDatasetTakesCurrentCellWhenOpened()
{
    TFixDBCell cell;
    cell.ONIMPORTUSERVAR = [&cell](TIFPSPascalCompiler &c) { qiv::test::declareCellTestFunctions(cell, c); };
    addEvent(cell, QStringLiteral(".BeforeOpen"), QStringLiteral("Trace('open');"));
    TCellTable free;
    free.SetDatabaseName(QStringLiteral("celldb"));
    free.SetTableName(QStringLiteral("t"));
    qiv::core::currentCell().setCell(&cell);
    free.Open();
    qiv::core::currentCell().setCell(nullptr);
    QCOMPARE(free.OwnerCell(), &cell);
    QCOMPARE(trace(), QStringList{QStringLiteral("open")});
}

void tst_CellDataSet::engineQueryReloadsCellDatasetAfterDelete()
{
    TFixDBCell cell;
    auto *main = static_cast<TADOCellTable *>(makeDataset(AdoTable, cell));
    main->Open();
    main->Last();
    TCellQuery free;
    free.SetDatabaseName(QStringLiteral("celldb"));
    free.SetSQL({QStringLiteral("select * from t where id = 1")});
    free.SetRequestLive(true);
    free.SetOwnerCell(&cell);
    free.Open();
    free.Delete();
    QVERIFY(main->Active());
    QCOMPARE(main->RecordCount(), 1);
    QCOMPARE(main->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
}

QTEST_MAIN(tst_CellDataSet)
#include "tst_CellDataSet.moc"
