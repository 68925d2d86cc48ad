/*
 * Checks how LocalNodeTables keeps a user's local copies of the platform tables current, using
 * SQLite files for both sides. The platform database holds the source tables and the counters in
 * serialno; the local one holds the zv_ copies and, in DecideUpdate, the counters they were taken
 * at. A test changes the source, sets the counters or lets a writer move them, calls refresh and
 * reads the copies back. Differing counters, the first-run flag or copies from another platform
 * database must lead to copying, and a failure must keep the old copies and be reported.
 */
#include "shell/mainwin/LocalNodeTables.h"

#include "tests/core/SqliteDatabases_helper.h"

#include "core/DatabaseObjects.h"
#include "core/FieldDictionary.h"
#include "core/NodeRepository.h"
#include "shell/masterdetail/MasterDetailLinks.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QScopeGuard>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <memory>

using qiv::shell::LocalNodeTables;

// QtTest calls init and cleanup around each test function and each data row, so every run starts
// from newly built databases and an empty list of messages.
class tst_LocalNodeTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstRunCopiesEveryTableEvenWhenCountersAgree();
    void copiesOfAnotherPlatformDatabaseAreReplaced();
    void copiesWhenCounterDiffers_data();
    void copiesWhenCounterDiffers();
    void versionTableWithoutRowsGetsOne();
    void failureMidwayKeepsOldCopyAndReports();
    void missingCounterTableReportsAndFallsBack();
    void changesReachTheCopiesAtTheNextStart_data();
    void changesReachTheCopiesAtTheNextStart();

private:
    void exec(const QString &database, const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &database, const QString &sql);
    QStringList localNodes();
    void setRemoteCounters(int cells, int columns, int md);
    bool refresh(bool firstRun);

    // Stands for the databases of the current test: init replaces it and cleanup drops it.
    std::unique_ptr<qiv::test::SqliteDatabases> m_files;
    // Contexts of the messages from all refreshes of the current test, in order. Empty means that
    // no refresh reported a failure.
    QStringList m_asked;
};

namespace {
const QString Main = QStringLiteral("aq");
const QString Local = QStringLiteral("MyLocalDB");
} // namespace

void tst_LocalNodeTables::init()
{
    m_files = std::make_unique<qiv::test::SqliteDatabases>();
    // Set for code that finds the system database through the global state; cleanup clears it
    // again.
    appDatabases().SysDatabaseName = Main;
    m_files->add(Main, QStringLiteral("aq.db"));
    m_files->add(Local, QStringLiteral("local.db"));
    // The schema has to be there before the inserts below.
    qiv::core::withConnectionOf(Main, [](qiv::data::SqlConnection &c) { qiv::core::ensurePlatformSchema(c.database(), Main); });
    // Node 1 becomes 节点1 and so on, with NodeIndex equal to NodeID. The blob ends in a zero byte,
    // so its length 4 is given outright; measured as a C string it would be 3.
    for (int id : {1, 2, 3})
        exec(Main, QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex, CellData) VALUES (?, 0, ?, 1, ?, ?)"),
             {id, QStringLiteral("节点%1").arg(id), id, QByteArray("PM\x01\x00", 4)});
    // One dictionary row makes the copy countable: zv_columns has 1 row after a copy from here and
    // 0 after a copy from a database without any.
    exec(Main, QStringLiteral("INSERT INTO aq_Columns (tablecode, Code) VALUES ('t', 'f')"));
    m_asked.clear();
}

void tst_LocalNodeTables::cleanup()
{
    m_files.reset();
    appDatabases().SysDatabaseName.clear();
}

void tst_LocalNodeTables::exec(const QString &database, const QString &sql, const QVariantList &values)
{
    qiv::core::withConnectionOf(database, [&](qiv::data::SqlConnection &c) { c.execCommand(sql, values); });
}

QVariant tst_LocalNodeTables::scalar(const QString &database, const QString &sql)
{
    QVariant value;
    // The callback returns nothing, so the value leaves it through the captured variable.
    qiv::core::withConnectionOf(database, [&](qiv::data::SqlConnection &c) { value = c.scalar(sql); });
    return value;
}

QStringList tst_LocalNodeTables::localNodes()
{
    QStringList names;
    qiv::core::withConnectionOf(Local, [&](qiv::data::SqlConnection &c) {
        // SQL promises no order by itself, and the tests compare whole lists.
        qiv::data::SqlRows rows = c.select(QStringLiteral("SELECT Display FROM zv_Cells ORDER BY NodeID"));
        while (rows.next())
            names << rows.value(0).toString();
    });
    return names;
}

void tst_LocalNodeTables::setRemoteCounters(int cells, int columns, int md)
{
    // Without a WHERE this changes the row already there. It inserts none, so on an empty serialno
    // the counters would not be set at all.
    exec(Main, QStringLiteral("UPDATE serialno SET CellUpdated = ?, ColumnsUpdated = ?, MDUpdated = ?"), {cells, columns, md});
}

// Builds a new LocalNodeTables for each call, so no object carries over between two refreshes. The
// failure message is answered in advance; whether it came up shows in m_asked.
bool tst_LocalNodeTables::refresh(bool firstRun)
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("localTables.failed"), qiv::ui::IDOK);
    const bool ok = LocalNodeTables(Main, Local).RefreshLocalNodeTables(firstRun);
    m_asked += answers.askedContexts();
    return ok;
}

void tst_LocalNodeTables::firstRunCopiesEveryTableEvenWhenCountersAgree()
{
    // Three different numbers, so counters stored in each other's columns would show in the
    // comparison with 4,5,6.
    setRemoteCounters(4, 5, 6);
    // A new local database takes its copies even without the first-run flag.
    QVERIFY(refresh(false));
    QCOMPARE(localNodes(), (QStringList{QStringLiteral("节点1"), QStringLiteral("节点2"), QStringLiteral("节点3")}));
    // The local table calls the second counter ColumnUpdated, the platform table ColumnsUpdated.
    QCOMPARE(scalar(Local, QStringLiteral("SELECT CellUpdated || ',' || ColumnUpdated || ',' || MDUpdated FROM DecideUpdate")).toString(),
             QStringLiteral("4,5,6"));
    QCOMPARE(scalar(Local, QStringLiteral("SELECT COUNT(*) FROM zv_columns")).toInt(), 1);
    // The zero byte at the end has to survive the copy, so the whole blob is compared.
    QCOMPARE(scalar(Local, QStringLiteral("SELECT CellData FROM zv_Cells WHERE NodeID = 2")).toByteArray(), QByteArray("PM\x01\x00", 4));

    // The row changes first and the counters are set afterwards, so whatever the change does to
    // them is overwritten.
    exec(Main, QStringLiteral("UPDATE aq_Cells SET Display = '改过' WHERE NodeID = 1"));
    // Counters that agree with the copy's again.
    setRemoteCounters(4, 5, 6);
    // Equal counters mean no copy, so the old name stays. The same state with the first-run flag
    // does copy and brings the new name.
    QVERIFY(refresh(false));
    QCOMPARE(localNodes().constFirst(), QStringLiteral("节点1"));
    QVERIFY(refresh(true));
    QCOMPARE(localNodes().constFirst(), QStringLiteral("改过"));
    QVERIFY(m_asked.isEmpty());
}

// One user's local file refreshed from two platform databases in turn (two installations he
// starts), whose counters agree: each start's copies are its own platform database's.
void tst_LocalNodeTables::copiesOfAnotherPlatformDatabaseAreReplaced()
{
    const QString other = QStringLiteral("aq-other");
    m_files->add(other, QStringLiteral("other.db"));
    qiv::core::withConnectionOf(other, [](qiv::data::SqlConnection &c) { qiv::core::ensurePlatformSchema(c.database(), Main); });
    // A single node with an id and name not used in Main, and no dictionary row, so these copies
    // cannot be mistaken for Main's.
    exec(other, QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex, CellData) VALUES (7, 0, ?, 1, 1, ?)"),
         {QStringLiteral("别处"), QByteArray("PM\x01\x00", 4)});
    setRemoteCounters(4, 5, 6);
    exec(other, QStringLiteral("UPDATE serialno SET CellUpdated = 4, ColumnsUpdated = 5, MDUpdated = 6"));
    // refresh() is tied to Main, so this variant takes the platform database as a parameter; the
    // local one stays the same.
    const auto refreshFrom = [&](const QString &platform) {
        qiv::ui::ScriptedAnswers answers;
        answers.answer(QStringLiteral("localTables.failed"), qiv::ui::IDOK);
        const bool ok = LocalNodeTables(platform, Local).RefreshLocalNodeTables(false);
        m_asked += answers.askedContexts();
        return ok;
    };
    const QStringList here{QStringLiteral("节点1"), QStringLiteral("节点2"), QStringLiteral("节点3")};
    QVERIFY(refreshFrom(Main));
    QCOMPARE(localNodes(), here);
    QVERIFY(refreshFrom(other));
    QCOMPARE(localNodes(), QStringList{QStringLiteral("别处")});
    // Copying an empty table has to empty the copy too: the row that came from Main must be gone.
    QCOMPARE(scalar(Local, QStringLiteral("SELECT COUNT(*) FROM zv_columns")).toInt(), 0);
    // Going back has to copy again, though both platform databases still read 4, 5, 6.
    QVERIFY(refreshFrom(Main));
    QCOMPARE(localNodes(), here);
    QVERIFY(m_asked.isEmpty());
}

void tst_LocalNodeTables::copiesWhenCounterDiffers_data()
{
    QTest::addColumn<int>("remote");
    QTest::addColumn<bool>("copied");
    QTest::newRow("higher") << 8 << true;
    // A lower counter, 2 against 5, must copy as well, so what counts is the difference and not a
    // larger number.
    QTest::newRow("lower") << 2 << true;
    QTest::newRow("same") << 5 << false;
}

void tst_LocalNodeTables::copiesWhenCounterDiffers()
{
    QFETCH(int, remote);
    QFETCH(bool, copied);
    // The first refresh records 5, 5, 5 locally, the base that the remote value is compared with.
    setRemoteCounters(5, 5, 5);
    QVERIFY(refresh(false));
    // Both source tables lose a row, but afterwards just the cell counter may differ, so it shows
    // whether each copy follows its own counter.
    exec(Main, QStringLiteral("DELETE FROM aq_Cells WHERE NodeID = 3"));
    exec(Main, QStringLiteral("DELETE FROM aq_Columns"));
    setRemoteCounters(remote, 5, 5);
    QVERIFY(refresh(false));
    // With 8 or 2 against 5 the cells are copied and two nodes remain; with 5 the copy keeps its
    // three.
    QCOMPARE(localNodes().size(), copied ? 2 : 3);
    // The stored counter ends up equal to the remote one in all rows: 8, 2 or 5.
    QCOMPARE(scalar(Local, QStringLiteral("SELECT CellUpdated FROM DecideUpdate")).toInt(), remote == 5 ? 5 : remote);
    // The dictionary's counter did not move, so its copy stays as it was.
    QCOMPARE(scalar(Local, QStringLiteral("SELECT COUNT(*) FROM zv_columns")).toInt(), 1);
}

void tst_LocalNodeTables::versionTableWithoutRowsGetsOne()
{
    setRemoteCounters(3, 3, 3);
    QVERIFY(refresh(false));
    // With no row left an UPDATE would change nothing, so the refresh has to insert one, although
    // the platform's counters have not moved.
    exec(Local, QStringLiteral("DELETE FROM DecideUpdate"));
    QVERIFY(refresh(false));
    QCOMPARE(scalar(Local, QStringLiteral("SELECT COUNT(*) FROM DecideUpdate")).toInt(), 1);
    QCOMPARE(scalar(Local, QStringLiteral("SELECT CellUpdated || ',' || ColumnUpdated || ',' || MDUpdated FROM DecideUpdate")).toString(),
             QStringLiteral("3,3,3"));
}

void tst_LocalNodeTables::failureMidwayKeepsOldCopyAndReports()
{
    setRemoteCounters(1, 1, 1);
    QVERIFY(refresh(false));
    exec(Main, QStringLiteral("UPDATE aq_Cells SET Display = Display || '新'"));
    // Just the cell counter moves, from 1 to 2, which is enough to start a copy of the cells.
    setRemoteCounters(2, 1, 1);
    // The local database refuses the third row: two rows of the new copy are written by then.
    qiv::core::withConnectionOf(Local, [](qiv::data::SqlConnection &c) {
        // A trigger body holds a statement of its own, which the one-statement rule would refuse.
        QSqlQuery q(c.database());
        // In SQLite, RAISE(ABORT) undoes the failing statement but not the ones before it in the
        // transaction. Putting back the old rows is therefore left to the refresh. A failing
        // QVERIFY here leaves the lambda, not the test.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON zv_Cells WHEN NEW.NodeID = 3 "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    });
    QVERIFY(!refresh(false));
    QCOMPARE(m_asked, QStringList{QStringLiteral("localTables.failed")});
    // The names lack the added 新: neither an emptied table nor the first two new rows may remain.
    QCOMPARE(localNodes(), (QStringList{QStringLiteral("节点1"), QStringLiteral("节点2"), QStringLiteral("节点3")}));
    // The counter has to stay at 1 along with the old copy. Had it moved to 2, the next refresh
    // would find equal counters and skip the copy.
    QCOMPARE(scalar(Local, QStringLiteral("SELECT CellUpdated FROM DecideUpdate")).toInt(), 1);

    exec(Local, QStringLiteral("DROP TRIGGER refuse"));
    // No counter is set here: the platform's 2 against the kept 1 makes the copy run again.
    QVERIFY(refresh(false));
    QCOMPARE(localNodes().constFirst(), QStringLiteral("节点1新"));
}

void tst_LocalNodeTables::missingCounterTableReportsAndFallsBack()
{
    // Without serialno there are no counters to compare. The refresh must return false after one
    // message.
    exec(Main, QStringLiteral("DROP TABLE serialno"));
    QVERIFY(!refresh(false));
    QCOMPARE(m_asked, QStringList{QStringLiteral("localTables.failed")});
}

void tst_LocalNodeTables::changesReachTheCopiesAtTheNextStart_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("node table") << "node";
    QTest::newRow("dictionary") << "dictionary";
    QTest::newRow("master/detail") << "md";
}

// The administrator changes the application through the program's own writers; a person whose
// views show the local copies sees it at the next start, without a first-run flag.
void tst_LocalNodeTables::changesReachTheCopiesAtTheNextStart()
{
    QFETCH(QString, writer);
    // Brings the copies level first, so that the refresh at the end copies because of the writer's
    // change and not because the local database is new.
    QVERIFY(refresh(false));
    // The dictionary and the links are written where the cells' datasets reach the database.
    qiv::core::withConnectionOf(Main, [](qiv::data::SqlConnection &c) { appPaths().DBFilePath = c.database().databaseName(); });
    // Runs on every way out, a failing QVERIFY included. cleanup does not clear this path, so it
    // would otherwise reach the next test.
    const auto forget = qScopeGuard([] { appPaths().DBFilePath.clear(); });
    const auto local = [this](const QString &sql) { return scalar(Local, sql).toString(); };
    if (writer == QLatin1String("node")) {
        qiv::core::NodeRepository nodes(Main, QStringLiteral("aq_Cells"));
        // Node 2 comes from init, so there is a row to dereference.
        const qiv::core::NodeRow read = *nodes.row(2);
        qiv::core::NodeRow row = read;
        row.display = QStringLiteral("客户录入");
        // saveRow takes the row as it was read beside the changed one, so an untouched copy has to
        // be kept before editing.
        nodes.saveRow(row, read);
    } else if (writer == QLatin1String("dictionary")) {
        // The table has to exist first: its columns id and name are what the check at the end
        // looks for in the copied dictionary.
        exec(Main, QStringLiteral("CREATE TABLE goods (id INTEGER, name TEXT)"));
        QVERIFY(SyncTableFieldDefs(QStringLiteral("goods"), nullptr));
    } else {
        qiv::shell::MasterDetailLink link;
        link.masterName = QStringLiteral("orders");
        link.masterId = 2;
        link.detailName = QStringLiteral("lines");
        link.alias = QStringLiteral("订单行");
        qiv::shell::MasterDetailLinks::platform().insert(link);
    }
    // No counter is set by hand in this test, so the refresh can notice the change only through
    // what the writer itself left in the database.
    QVERIFY(refresh(false));
    QVERIFY(m_asked.isEmpty());
    if (writer == QLatin1String("node"))
        QCOMPARE(local(QStringLiteral("SELECT Display FROM zv_Cells WHERE NodeID = 2")), QStringLiteral("客户录入"));
    else if (writer == QLatin1String("dictionary"))
        QCOMPARE(local(QStringLiteral("SELECT group_concat(Code) FROM zv_columns WHERE tablecode = 'goods'")),
                 QStringLiteral("id,name"));
    else
        QCOMPARE(local(QStringLiteral("SELECT tblDetailName FROM zv_MasterDetail WHERE tblMasterID = 2")), QStringLiteral("lines"));
}

QTEST_MAIN(tst_LocalNodeTables)
#include "tst_LocalNodeTables.moc"
