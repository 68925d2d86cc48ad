/*
 * Runs the node repository against SQLite and PostgreSQL databases and checks how node rows are
 * read, written, numbered, moved, copied and deleted. The tests repeat for each driver row; init()
 * prepares empty tables and global settings, seedTree() adds a small tree where one is needed, and
 * helpers read the tables back with plain SQL, past the repository. Failure tests compare row
 * counts and the counter afterwards, to show that nothing stays half done. The executable has a
 * second role: with an environment variable set, main() runs the id drawer that one test starts as
 * two processes.
 */
#include "tests/core/PgDatabase_helper.h"
#include "tests/core/SqliteDatabases_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "platform/vcl/CompressStream.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/DesignVersion.h"
#include "core/NodeRepository.h"
#include "core/NodeWriteScope.h"
#include "core/PlatformSchema.h"
#include "core/TAdvCell.h"
#include "core/TQueryTableCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TTable.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "tests/TestPaths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <iostream>

using qiv::core::NodeRepository;
using qiv::core::NodeRow;
using qiv::core::NodeWriteScope;

namespace {

// The name serves both as the database name that connections are looked up by and as the prefix of
// the platform tables, such as aq_Cells and aq_MasterDetail.
const QString kSys = QStringLiteral("aq");
const QString kCells = QStringLiteral("aq_Cells");
// The company name is the key of the id counter's row in aq_setup, so tests find the counter by
// it.
const QString kKey = QStringLiteral("某公司");

// A cell whose stream is a note and a number.
class TNoteCell : public TAdvCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TNoteCell(QObject *parent = nullptr) : TAdvCell(parent) {}
    // Store and Load have to handle the two values in the same order, because the stream is read
    // strictly from front to back.
    void Store(TWriter &AWriter) override
    {
        AWriter.WriteString(note);
        AWriter.WriteInteger(number);
    }
    void Load(TReader &AReader) override
    {
        note = AReader.ReadString();
        number = AReader.ReadInteger();
    }
    QString note;
    int number = 0;
};

// The note "笔记" (GB18030) and the number 300, as the filer writes them.
const QByteArray kNoteStream("\x06\x04\xB1\xCA\xBC\xC7\x03\x2C\x01", 9);

// Only id and parent are required. The defaults give a non-folder of kind 1 at index 0 with the
// caption 节点 plus its id, so node 1 is 节点1, which later tests compare with.
NodeRow node(int id, int parent, const QString &display = QString(), int type = 1, int index = 0)
{
    NodeRow r;
    r.id = id;
    r.parentId = parent;
    r.display = display.isEmpty() ? QStringLiteral("节点%1").arg(id) : display;
    r.type = type;
    r.index = index;
    return r;
}

// The drawing program of twoProgramsNeverDrawTheSameId: draws ids and prints them, one a line.
int runDrawer(const QString &driver, const QString &target, int count)
{
    std::unique_ptr<TDatabase> db;
    if (driver == QLatin1String("postgresql")) {
        db = qiv::test::makePgDatabase(kSys);
        if (!db)
            return 2;
        db->Open();
        // This process has a connection of its own, so it must be pointed at the test's schema
        // before it can find the tables there.
        db->sqlConnection()->execCommand(QStringLiteral("SET search_path TO %1").arg(target));
    } else {
        db = std::make_unique<TDatabase>();
        db->SetLoginPrompt(false);
        db->SetDriverName(QStringLiteral("SQLITE"));
        db->SetParams({QStringLiteral("DATABASE NAME=") + target});
        db->SetDatabaseName(kSys);
    }
    // These globals start out unset in a new process. The company name has to match the caller's,
    // or the two drawers would not share its counter row.
    appDatabases().SysDatabaseName = kSys;
    appSettings().CompanyName = kKey;
    NodeRepository repo(kSys, kCells);
    try {
        for (int i = 0; i < count; ++i)
            std::cout << repo.newNodeId() << std::endl;
    } catch (const std::exception &e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}

} // namespace

class tst_NodeRepository : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();
    void cleanupTestCase();

    void cellBlobIsCompressedGoldenStream();
    void storedBlobsAreRead_data();
    void storedBlobsAreRead();
    void cellRoundTripsThroughItsRow();
    void missingRowLoadsNothingAndTakesNoCell();
    void captionWithQuotesAndChineseIsStoredAndReloaded();

    void counterDraws_data();
    void counterDraws();
    void twoProgramsNeverDrawTheSameId();

    void deleteRemovesRowsAndTheirLinks();
    void failedStepInDeleteLeavesEveryRow();
    void pasteCopiesSubtreeBlobsAndLinks();
    void pasteIntoOwnSubtreeIsRefused_data();
    void pasteIntoOwnSubtreeIsRefused();
    void failedStepInPasteWritesNothing();
    void pasteOfSeveralNodesIsAllOrNothing();
    void pastedDataCellTakesItsNodesId();

    void subtreeIdsListChildrenFirstShownOrNot();
    void insertedRowTakesItsPlaceAmongSiblings();
    void moveNumbersOldAndNewSiblings();
    void moveIntoOwnSubtreeIsRefused_data();
    void moveIntoOwnSubtreeIsRefused();
    void wholeTableIsReadFoldersFirstWithoutCells();

    void failedWriteRestoresBusyStateAndTable_data();
    void failedWriteRestoresBusyStateAndTable();
    void statementsGoToTheBoundTablesDatabase();

private:
    bool postgres() const;
    qiv::data::SqlConnection &sql();
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    void exec(const QString &sql, const QVariantList &values = {});
    QString counterValue();
    int rowCount(const QString &table);
    void addLink(int master, const QString &alias);
    void addDictRow(int node, const QString &field);
    int dictRows(int node);
    void seedTree();

    std::unique_ptr<qiv::test::SqliteDatabases> m_files;
    std::unique_ptr<TDatabase> m_pg;
    std::unique_ptr<qiv::test::PgSchema> m_pgSchema;
    qiv::data::SqlConnection *m_pgKeep = nullptr; // the schema's connection
    QString m_mainFile;
};

// Reads the driver of the current global row, so the answer can change from one run of a test to
// the next within the same process.
bool tst_NodeRepository::postgres() const
{
    QFETCH_GLOBAL(QString, driver);
    return driver == QLatin1String("postgresql");
}

// Gives each test empty tables in the current driver's database. SQLite gets new files every time;
// PostgreSQL keeps one schema for the whole run, because m_pgKeep stays set after the first use,
// and only has its rows removed.
void tst_NodeRepository::init()
{
    appDatabases().SysDatabaseName = kSys;
    appDatabases().QueryDictTableName = kSys + QStringLiteral("_Columns1");
    appSettings().CompanyName = kKey;
    appSettings().CompanyCode.clear();
    appSettings().VersionNo.clear();
    m_files = std::make_unique<qiv::test::SqliteDatabases>();
    if (postgres()) {
        // The platform tables are made once for the run and emptied before each test.
        if (!m_pgKeep) {
            m_pg = qiv::test::makePgDatabase(kSys);
            // m_pg is still null here and m_pgKeep unset, so the next PostgreSQL test tries to
            // connect again.
            if (!m_pg)
                QFAIL(qiv::test::kPgUnavailable);
            m_pgSchema = std::make_unique<qiv::test::PgSchema>(*m_pg, QStringLiteral("qiv_nodes"));
            m_pgKeep = &m_pgSchema->connection();
            qiv::core::ensurePlatformSchema(m_pgKeep->database(), kSys);
            qiv::core::ensureLocalSchema(m_pgKeep->database());
        }
        // cleanup() renamed this database to "idle", so it has to take its working name again
        // before anything looks it up.
        m_pg->SetDatabaseName(kSys);
        for (const QString &t : {kCells, QStringLiteral("aq_MasterDetail"), QStringLiteral("zv_Cells"),
                                 QStringLiteral("zv_MasterDetail"), appDatabases().QueryDictTableName})
            m_pgKeep->execCommand(QStringLiteral("DELETE FROM %1").arg(m_pgKeep->quote(t)));
        // The row with the key 'id' is kept, because the schema is not made anew and counterDraws
        // expects that row to be there.
        m_pgKeep->execCommand(QStringLiteral("DELETE FROM aq_setup WHERE key_name <> 'id'"));
    } else {
        TDatabase *main = m_files->add(kSys, QStringLiteral("aq.db"));
        // The path is remembered so that the id-drawing processes can open the same file.
        m_mainFile = main->paramValue(QStringLiteral("DATABASE NAME"));
        qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
            qiv::core::ensurePlatformSchema(c.database(), kSys);
        });
    }
}

void tst_NodeRepository::cleanup()
{
    // The SQLite databases go after each test. The PostgreSQL database object lives on, but gives
    // up the name "aq", since the next run may use that name for a SQLite file.
    m_files.reset();
    if (m_pg) {
        m_pg->Close();
        m_pg->SetDatabaseName(QStringLiteral("idle"));
    }
    appSettings().CompanyName.clear();
    appSettings().CompanyCode.clear();
    appSettings().VersionNo.clear();
    appDatabases().SysDatabaseName.clear();
    appDatabases().QueryDictTableName = QStringLiteral("aq_Columns1");
}

void tst_NodeRepository::cleanupTestCase()
{
    // m_pgKeep points into the schema object, and the schema was made on the database, so they are
    // let go in the reverse order of their making.
    m_pgKeep = nullptr;
    m_pgSchema.reset();
    m_pg.reset();
}

// Gives the connection for checks. For PostgreSQL it is the schema's own connection, kept for the
// whole run; for SQLite it is looked up by name on each call, because the database object is
// replaced for every test.
qiv::data::SqlConnection &tst_NodeRepository::sql()
{
    if (postgres())
        return *m_pgKeep;
    return *qiv::core::connectionOf(kSys);
}

QVariant tst_NodeRepository::scalar(const QString &text, const QVariantList &values)
{
    return sql().scalar(text, values);
}

void tst_NodeRepository::exec(const QString &text, const QVariantList &values)
{
    sql().execCommand(text, values);
}

QString tst_NodeRepository::counterValue()
{
    // The stored value is the next number to hand out, not the last one used.
    return scalar(QStringLiteral("SELECT lastvalue FROM aq_setup WHERE key_name = ?"), {kKey}).toString();
}

int tst_NodeRepository::rowCount(const QString &table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql().quote(table))).toInt();
}

// Adds one link row for a master node, with the alias as the value by which a copy can later be
// recognised.
void tst_NodeRepository::addLink(int master, const QString &alias)
{
    exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
             .arg(sql().quote(QStringLiteral("aq_MasterDetail")), sql().quote(QStringLiteral("tblMasterName")),
                  sql().quote(QStringLiteral("tblMasterID")), sql().quote(QStringLiteral("DetailAlias")),
                  sql().quote(QStringLiteral("tblDetail"))),
         {QStringLiteral("m%1").arg(master), master, alias, QByteArray("detail")});
}

// Dictionary rows are tied to a node by its id as text. The column number is the count so far plus
// one, so rows of one node run 1, 2, 3, and the name is the code with 名 added: 编号 becomes 编号名.
void tst_NodeRepository::addDictRow(int node, const QString &field)
{
    exec(QStringLiteral("INSERT INTO %1 (tablecode, colid, %2, %3) VALUES (?, ?, ?, ?)")
             .arg(sql().quote(appDatabases().QueryDictTableName), sql().quote(QStringLiteral("Code")), sql().quote(QStringLiteral("Name"))),
         {QString::number(node), dictRows(node) + 1, field, field + QStringLiteral("名")});
}

int tst_NodeRepository::dictRows(int node)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE tablecode = ?").arg(sql().quote(appDatabases().QueryDictTableName)),
                  {QString::number(node)})
        .toInt();
}

// 1 (folder) -> 2 -> 3, and 4 beside 1; links on 1 and 3; query-entry dictionary rows of 2 and 3;
// counter at 100.
void tst_NodeRepository::seedTree()
{
    NodeRepository repo(kSys, kCells);
    // Parents are saved before their children, because saveRow refuses a row whose parent is not
    // in the table.
    repo.saveRow(node(1, 0, QString(), 0));
    repo.saveRow(node(2, 1, QString(), 1, 0));
    repo.saveRow(node(3, 2, QString(), 1, 0));
    repo.saveRow(node(4, 0, QString(), 1, 1));
    // Only node 3 gets a stored cell, so the copy tests can recognise its blob in the new row.
    TNoteCell cell;
    cell.note = QStringLiteral("三号");
    cell.number = 3;
    repo.saveCell(3, cell);
    addLink(1, QStringLiteral("一"));
    addLink(3, QStringLiteral("三"));
    addDictRow(2, QStringLiteral("编号"));
    addDictRow(3, QStringLiteral("编号"));
    addDictRow(3, QStringLiteral("名称"));
    exec(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES (?, '100')"), {kKey});
}

void tst_NodeRepository::cellBlobIsCompressedGoldenStream()
{
    TNoteCell cell;
    cell.note = QStringLiteral("笔记");
    cell.number = 300;
    const QByteArray blob = NodeRepository::cellBlob(cell);
    // The blob is not compared byte for byte, only its leading mark and what it decompresses to,
    // so the test does not depend on how the compressor packs the data.
    QVERIFY(blob.startsWith("PM"));
    QCOMPARE(qiv::vcl::decompressBytes(blob), kNoteStream);
}

void tst_NodeRepository::storedBlobsAreRead_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("read");
    QFile golden(qiv::test::testDataPath(QStringLiteral("core"), QStringLiteral("node-cell.blob")));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The stored file must yield the same note and number as the plain stream in the next row,
    // which has no leading mark and is read as it stands.
    QTest::newRow("compressed") << golden.readAll() << true;
    QTest::newRow("legacy without magic") << kNoteStream << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_NodeRepository::storedBlobsAreRead()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, read);
    TNoteCell cell;
    // The old note shows whether an empty blob leaves the cell as it was; a reader that cleared
    // the cell first would fail the comparison below.
    cell.note = QStringLiteral("旧");
    QCOMPARE(NodeRepository::readCellBlob(blob, cell), read);
    QCOMPARE(cell.note, read ? QStringLiteral("笔记") : QStringLiteral("旧"));
    QCOMPARE(cell.number, read ? 300 : 0);

    // The same through a row.
    NodeRepository repo(kSys, kCells);
    repo.saveRow(node(9, 0));
    // The blob is written by SQL, since saveCell would compress the cell itself and could never
    // store the older form or an empty value.
    exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = 9")
             .arg(sql().quote(kCells), sql().quote(QStringLiteral("CellData")), sql().quote(QStringLiteral("NodeID"))),
         {blob});
    std::unique_ptr<TNoteCell> made;
    // loadCell is given no cell, only a function that makes one. That function must run only when
    // there is something to read, so for the empty blob `made` stays null. The unique_ptr keeps
    // ownership, and loadCell returns the plain pointer.
    TAdvCell *loaded = repo.loadCell(9, nullptr, [&] {
        made = std::make_unique<TNoteCell>();
        return made.get();
    });
    QCOMPARE(loaded != nullptr, read);
    QCOMPARE(made != nullptr, read);
    if (read)
        QCOMPARE(made->note, QStringLiteral("笔记"));
}

void tst_NodeRepository::cellRoundTripsThroughItsRow()
{
    NodeRepository repo(kSys, kCells);
    repo.saveRow(node(5, 0));
    TNoteCell cell;
    // The note holds both kinds of quotes, and 70000 is beyond the 16-bit range, unlike the 300
    // used elsewhere.
    cell.note = QStringLiteral("报表\"'");
    cell.number = 70000;
    repo.saveCell(5, cell);
    TNoteCell back;
    // When a cell is passed in, that same object is filled and returned, so no function to make
    // one is needed.
    QCOMPARE(repo.loadCell(5, &back, nullptr), &back);
    QCOMPARE(back.note, cell.note);
    QCOMPARE(back.number, 70000);
}

void tst_NodeRepository::missingRowLoadsNothingAndTakesNoCell()
{
    NodeRepository repo(kSys, kCells);
    bool created = false;
    QVERIFY(!repo.cellStream(42));
    // The callback would note its call in `created`; for a missing row it must not be reached at
    // all.
    QCOMPARE(repo.loadCell(42, nullptr, [&]() -> TAdvCell * {
        created = true;
        return nullptr;
    }),
             nullptr);
    QVERIFY(!created);
    // A design written for a row that has gone is reported, not lost unseen.
    TNoteCell cell;
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.saveCell(42, cell));
    QCOMPARE(rowCount(kCells), 0);
}

void tst_NodeRepository::captionWithQuotesAndChineseIsStoredAndReloaded()
{
    NodeRepository repo(kSys, kCells);
    // A row goes only below a parent that is there.
    repo.saveRow(node(3, 0));
    NodeRow r = node(7, 3, QStringLiteral("他说\"好\"，'对'"), 2, 4);
    r.info = QStringLiteral("说明\"'");
    repo.saveRow(r);
    // The row is read back from the table rather than compared in memory, so quoting faults in the
    // SQL would show up here.
    std::optional<NodeRow> back = repo.row(7);
    QVERIFY(back);
    QCOMPARE(back->display, r.display);
    QCOMPARE(back->info, r.info);
    QCOMPARE(back->parentId, 3);
    QCOMPARE(back->type, 2);
    QCOMPARE(back->index, 4);

    // Below a parent gone since, no row is made; a write of the row as read changes it, here
    // out from under that parent to the top. A new row is never written over one of its id.
    repo.deleteRows({3});
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.saveRow(node(8, 3)));
    // The row as first read is kept before the edits. saveRow with the edited row alone counts as
    // a new row and is refused, since id 7 exists; with this earlier state as second argument it
    // counts as a change and goes through.
    const NodeRow read = r;
    r.display = QStringLiteral("改名 \"x\"");
    r.parentId = 0;
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.saveRow(r));
    QCOMPARE(repo.row(7)->display, read.display);
    repo.saveRow(r, read);
    qiv::core::DesignVersion infoRead;
    // The version comes from the info as stored now, so saveInfo can tell that the text is still
    // the one that was read.
    infoRead.setRead(repo.storedInfo(7)->version);
    repo.saveInfo(7, QStringLiteral("'信息'"), infoRead);
    back = repo.row(7);
    QCOMPARE(back->display, r.display);
    QCOMPARE(back->info, QStringLiteral("'信息'"));
    QCOMPARE(rowCount(kCells), 1);
    // Node 7 now sits at the top level, since its parent was changed to 0 in the same write as its
    // caption.
    QCOMPARE(repo.children(0).size(), 1);
}

void tst_NodeRepository::counterDraws_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("stored"); // empty: no counter row
    QTest::addColumn<int>("id");         // -1: refused
    QTest::addColumn<QString>("after");

    // 0 is the top level's id: the fresh counter's first value is passed over.
    QTest::newRow("first draw") << QString() << QString() << QString() << 1 << QStringLiteral("2");
    QTest::newRow("stored zero") << QString() << QString() << QStringLiteral("0") << 1 << QStringLiteral("2");
    QTest::newRow("plain") << QString() << QString() << QStringLiteral("45") << 45 << QStringLiteral("46");
    // The id is the digits of company code, version and counter put side by side: "12", "3" and
    // "45" give 12345. Only the counter part moves on, from 45 to 46.
    QTest::newRow("composed") << QStringLiteral("12") << QStringLiteral("3") << QStringLiteral("45") << 12345
                              << QStringLiteral("46");
    // The largest int can still be handed out. The counter then holds 2147483648, one more than an
    // int can take, and the next row shows that a draw from there is refused.
    QTest::newRow("largest") << QString() << QString() << QStringLiteral("2147483647") << 2147483647
                             << QStringLiteral("2147483648");
    QTest::newRow("overflow") << QString() << QString() << QStringLiteral("2147483648") << -1
                              << QStringLiteral("2147483648");
    // Here the counter itself is small, but the joined digits 9999999999 do not fit an int.
    QTest::newRow("composed overflow") << QStringLiteral("9999") << QStringLiteral("9") << QStringLiteral("99999")
                                       << -1 << QStringLiteral("99999");
    // The letter in the company code makes the joined text "A13", which is no number, so the draw
    // is refused.
    QTest::newRow("not a number") << QStringLiteral("A1") << QString() << QStringLiteral("3") << -1
                                  << QStringLiteral("3");
    QTest::newRow("broken counter") << QString() << QString() << QStringLiteral("x") << -1 << QStringLiteral("x");
}

void tst_NodeRepository::counterDraws()
{
    QFETCH(QString, code);
    QFETCH(QString, version);
    QFETCH(QString, stored);
    QFETCH(int, id);
    QFETCH(QString, after);
    appSettings().CompanyCode = code;
    appSettings().VersionNo = version;
    // An empty string means there is no counter row at all, which is a different case from a
    // stored "0".
    if (!stored.isEmpty())
        exec(QStringLiteral("INSERT INTO aq_setup (key_name, lastvalue) VALUES (?, ?)"), {kKey, stored});
    NodeRepository repo(kSys, kCells);
    if (id < 0) {
        QVERIFY_THROWS_EXCEPTION(ENodeError, repo.newNodeId());
    } else {
        QCOMPARE(repo.newNodeId(), id);
    }
    // This holds for refused draws as well: they must leave the counter where it was, or a failed
    // call would use up a number.
    QCOMPARE(counterValue(), after);
    // Other keys are left alone.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_setup WHERE key_name = 'id'")).toInt(), 1);
}

void tst_NodeRepository::twoProgramsNeverDrawTheSameId()
{
    // Two programs of their own, each with its own connection, draw from one counter at once.
    const int perProgram = 40;
    const QString target = postgres() ? m_pgSchema->name() : m_mainFile;
    QFETCH_GLOBAL(QString, driver);
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // main() of the started copy splits this text at the bars, so neither the driver nor the
        // target may contain one.
        env.insert(QStringLiteral("QIV_NODE_DRAWER"), driver + QLatin1Char('|') + target + QLatin1Char('|') + QString::number(perProgram));
        p->setProcessEnvironment(env);
        // Both processes are started before either is waited for, so their draws can overlap.
        p->start(QCoreApplication::applicationFilePath(), {});
        programs.push_back(std::move(p));
    }
    QList<int> ids;
    for (auto &p : programs) {
        QVERIFY(p->waitForFinished(60000));
        // A drawer that failed passes its error text on, which is then shown as the reason.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                ids << line.trimmed().toInt();
    }
    QCOMPARE(ids.size(), 2 * perProgram);
    const QSet<int> distinct(ids.cbegin(), ids.cend());
    // Equal sizes of list and set mean that no id came twice, neither within one process nor
    // across the two.
    QCOMPARE(distinct.size(), 2 * perProgram);
    // 0, the top level's id, is drawn once by one of them and passed over.
    QVERIFY(!distinct.contains(0));
    // With 40 draws each, the ids are 1 to 80, and the counter is left at 81.
    QCOMPARE(counterValue(), QString::number(2 * perProgram + 1));
}

void tst_NodeRepository::subtreeIdsListChildrenFirstShownOrNot()
{
    seedTree();
    NodeRepository repo(kSys, kCells);
    repo.saveRow(node(5, 1, QString(), 0, 1));
    // Node 6 has another kind than the rest and lies below a second folder, so the walk must
    // follow every branch whatever the kinds are.
    repo.saveRow(node(6, 5, QString(), 8, 0));
    const QList<int> ids = repo.subtreeIds(1);
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()), (QSet<int>{1, 2, 3, 5, 6}));
    // Every id comes after those of its children, the folder's own id last.
    QVERIFY(ids.indexOf(3) < ids.indexOf(2));
    QVERIFY(ids.indexOf(6) < ids.indexOf(5));
    QCOMPARE(ids.last(), 1);
    QCOMPARE(repo.subtreeIds(4), QList<int>{4});
    QVERIFY(repo.subtreeIds(99).isEmpty());
    // A ring of parents ends the walk instead of running for ever.
    exec(QStringLiteral("UPDATE aq_Cells SET ParentID = 3 WHERE NodeID = 1"));
    QCOMPARE(repo.subtreeIds(1).size(), 5);
}

void tst_NodeRepository::insertedRowTakesItsPlaceAmongSiblings()
{
    NodeRepository repo(kSys, kCells);
    repo.insertRow(node(10, 0, QStringLiteral("甲"), 1, 0), std::nullopt, QByteArray());
    repo.insertRow(node(11, 0, QStringLiteral("乙"), 1, 1), std::nullopt, QByteArray());
    TNoteCell cell;
    cell.note = QStringLiteral("丙");
    // The second argument names the sibling to stand before, and it decides the place, not the
    // index 0 in the row. Node 12 goes in before 11, whose index rises from 1 to 2.
    repo.insertRow(node(12, 0, QStringLiteral("丙"), 1, 0), 11, NodeRepository::cellBlob(cell));
    QList<int> order;
    for (const NodeRow &r : repo.children(0))
        order << r.id;
    QCOMPARE(order, (QList<int>{10, 12, 11}));
    QCOMPARE(repo.row(11)->index, 2);
    TNoteCell read;
    QVERIFY(repo.loadCell(12, &read, {}));
    QCOMPARE(read.note, QStringLiteral("丙"));
    // Node 10 was inserted with an empty blob, so its row exists but holds no cell to load.
    QVERIFY(!repo.loadCell(10, &read, {}));
}

void tst_NodeRepository::moveNumbersOldAndNewSiblings()
{
    NodeRepository repo(kSys, kCells);
    repo.saveRow(node(1, 0, QString(), 0, 0));
    repo.saveRow(node(2, 0, QString(), 0, 1));
    for (int id : {10, 11, 12})
        repo.saveRow(node(id, 1, QString(), 1, 0)); // three at one position, as old tables hold them
    repo.saveRow(node(20, 2, QString(), 1, 0));
    repo.saveRow(node(21, 2, QString(), 1, 1));
    // Node 11 goes below 2, in front of 21. Both groups are then numbered afresh: 20, 11, 21 get
    // 0, 1, 2, and the 10 and 12 left behind, which shared index 0, get 0 and 1.
    repo.moveRow(11, 2, 21);
    auto ids = [&](int parent) {
        QList<int> found;
        for (const NodeRow &r : repo.children(parent))
            found << r.id;
        return found;
    };
    auto indexes = [&](int parent) {
        QList<int> found;
        for (const NodeRow &r : repo.children(parent))
            found << r.index;
        return found;
    };
    QCOMPARE(ids(2), (QList<int>{20, 11, 21}));
    QCOMPARE(indexes(2), (QList<int>{0, 1, 2}));
    QCOMPARE(ids(1), (QList<int>{10, 12}));
    QCOMPARE(indexes(1), (QList<int>{0, 1}));
    // Without a sibling to stand before, the row goes to the end of its new parent.
    repo.moveRow(10, 2, std::nullopt);
    QCOMPARE(ids(2), (QList<int>{20, 11, 21, 10}));
    QCOMPARE(repo.row(10)->parentId, 2);
    // A depth of 0 shows that each move closed the transaction it opened.
    QCOMPARE(sql().transactionDepth(), 0);
}

void tst_NodeRepository::moveIntoOwnSubtreeIsRefused_data()
{
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("newParent");
    QTest::newRow("into itself") << 1 << 1;
    QTest::newRow("into its child") << 1 << 2;
    QTest::newRow("into its grandchild") << 1 << 3;
}

void tst_NodeRepository::moveIntoOwnSubtreeIsRefused()
{
    QFETCH(int, moved);
    QFETCH(int, newParent);
    seedTree();
    NodeRepository repo(kSys, kCells);
    // The new parent is the node itself or lies below it; such a move would cut the branch off
    // from the top level and close it into a ring.
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.moveRow(moved, newParent, std::nullopt));
    QCOMPARE(repo.row(1)->parentId, 0);
    QCOMPARE(repo.row(2)->parentId, 1);
    // A node that is not in the table is refused too, even with the top level as its target.
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.moveRow(99, 0, std::nullopt));
}

void tst_NodeRepository::wholeTableIsReadFoldersFirstWithoutCells()
{
    seedTree();
    // A blob no reader could decompress: reading the rows must not touch it.
    exec(QStringLiteral("UPDATE aq_Cells SET CellData = ? WHERE NodeID = 2"), {QByteArray::fromHex("504d10000000ffffffff")});
    NodeRepository repo(kSys, kCells);
    QList<int> order;
    for (const NodeRow &r : repo.allRows())
        order << r.id;
    QCOMPARE(order, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(repo.allRows().first().display, QStringLiteral("节点1"));
}

void tst_NodeRepository::deleteRemovesRowsAndTheirLinks()
{
    seedTree();
    NodeRepository repo(kSys, kCells);
    // Exactly the listed ids are deleted. Node 2 stays although its parent 1 is gone, so a caller
    // who wants a whole branch has to pass all its ids, as subtreeIds() gives them.
    repo.deleteRows({3, 1});
    QVERIFY(!repo.row(1));
    QVERIFY(!repo.row(3));
    QVERIFY(repo.row(2));
    QCOMPARE(rowCount(QStringLiteral("aq_MasterDetail")), 0);
    QCOMPARE(dictRows(3), 0);
    // The dictionary row of node 2 is still there, so the clean-up goes by node and does not empty
    // the table.
    QCOMPARE(dictRows(2), 1);
}

void tst_NodeRepository::failedStepInDeleteLeavesEveryRow()
{
    seedTree();
    // The links live under a name that has no table: the last step fails after the rows went.
    appDatabases().SysDatabaseName = QStringLiteral("gone");
    NodeRepository repo(kSys, kCells);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, repo.deleteRows({1, 3}));
    appDatabases().SysDatabaseName = kSys;
    // All counts are those of seedTree(): four nodes, two links and three dictionary rows. The
    // rows already deleted came back with the rollback, and the depth of 0 below shows that no
    // transaction was left open.
    QCOMPARE(rowCount(kCells), 4);
    QCOMPARE(rowCount(QStringLiteral("aq_MasterDetail")), 2);
    QCOMPARE(rowCount(appDatabases().QueryDictTableName), 3);
    QCOMPARE(sql().transactionDepth(), 0);
}

void tst_NodeRepository::pasteCopiesSubtreeBlobsAndLinks()
{
    seedTree();
    NodeRepository repo(kSys, kCells);
    // The first argument is the new parent, the second the node to copy. The parent's copy draws
    // its id before its children: 1, 2 and 3 become 100, 101 and 102, and the counter ends at 103.
    const int top = repo.copySubtree(4, 1);
    QCOMPARE(top, 100);
    QCOMPARE(counterValue(), QStringLiteral("103"));
    QCOMPARE(rowCount(kCells), 7);
    QCOMPARE(repo.row(100)->parentId, 4);
    QCOMPARE(repo.row(100)->display, QStringLiteral("节点1"));
    QCOMPARE(repo.row(101)->parentId, 100);
    // Parents inside the copy point to the new ids; only the top copy hangs below an old node.
    QCOMPARE(repo.row(102)->parentId, 101);
    TNoteCell copied;
    QVERIFY(repo.loadCell(102, &copied, nullptr));
    QCOMPARE(copied.note, QStringLiteral("三号"));
    const QString links = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(sql().quote(QStringLiteral("DetailAlias")), sql().quote(QStringLiteral("aq_MasterDetail")),
                                   sql().quote(QStringLiteral("tblMasterID")));
    QCOMPARE(scalar(links, {100}).toString(), QStringLiteral("一"));
    QCOMPARE(scalar(links, {102}).toString(), QStringLiteral("三"));
    // Nodes 1 and 3 have one link each, so copying adds two to the two already there.
    QCOMPARE(rowCount(QStringLiteral("aq_MasterDetail")), 4);
    // Each copy has dictionary rows of its own, field for field, and the originals keep theirs.
    QCOMPARE(dictRows(101), 1);
    QCOMPARE(dictRows(102), 2);
    QCOMPARE(dictRows(3), 2);
    const QString names = QStringLiteral("SELECT %1 FROM %2 WHERE tablecode = ? ORDER BY colid")
                              .arg(sql().quote(QStringLiteral("Name")), sql().quote(appDatabases().QueryDictTableName));
    QCOMPARE(scalar(names, {QStringLiteral("102")}).toString(), QStringLiteral("编号名"));
}

void tst_NodeRepository::pastedDataCellTakesItsNodesId()
{
    seedTree();
    NodeRepository repo(kSys, kCells);
    TQueryTableCell cell;
    // The cell stores its node's id within its own data, so a plain copy of the blob would still
    // name node 2.
    cell.SetCELLID(2);
    repo.saveCell(2, cell);
    const int top = repo.copySubtree(4, 1);
    TQueryTableCell copied;
    // Node 2 is copied right after its parent, so its copy has the id after the top one, 101.
    QVERIFY(repo.loadCell(top + 1, &copied, nullptr));
    QCOMPARE(copied.GetCellID(), top + 1);
    TQueryTableCell original;
    QVERIFY(repo.loadCell(2, &original, nullptr));
    QCOMPARE(original.GetCellID(), 2);
}

void tst_NodeRepository::pasteIntoOwnSubtreeIsRefused_data()
{
    QTest::addColumn<int>("parent");
    QTest::newRow("itself") << 1;
    QTest::newRow("child") << 2;
    QTest::newRow("grandchild") << 3;
}

void tst_NodeRepository::pasteIntoOwnSubtreeIsRefused()
{
    QFETCH(int, parent);
    seedTree();
    NodeRepository repo(kSys, kCells);
    try {
        repo.copySubtree(parent, 1);
        QFAIL("the paste was not refused");
    } catch (const ENodeError &e) {
        // The message is compared as well, so an ENodeError with another cause does not count as
        // this refusal.
        QCOMPARE(e.Message, QStringLiteral("不能把节点粘贴到它自己或它的下级节点中。"));
    }
    QCOMPARE(rowCount(kCells), 4);
    // The counter has not moved, so a refused paste uses up no ids.
    QCOMPARE(counterValue(), QStringLiteral("100"));
}

void tst_NodeRepository::failedStepInPasteWritesNothing()
{
    seedTree();
    // The third copy needs an id the counter can no longer give.
    exec(QStringLiteral("UPDATE aq_setup SET lastvalue = '2147483646' WHERE key_name = ?"), {kKey});
    NodeRepository repo(kSys, kCells);
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.copySubtree(0, 1));
    QCOMPARE(rowCount(kCells), 4);
    QCOMPARE(rowCount(QStringLiteral("aq_MasterDetail")), 2);
    QCOMPARE(rowCount(appDatabases().QueryDictTableName), 3);
    QCOMPARE(counterValue(), QStringLiteral("2147483646"));
    // A source row that is gone is refused too.
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.copySubtree(0, 77));
    QCOMPARE(rowCount(kCells), 4);
}

void tst_NodeRepository::pasteOfSeveralNodesIsAllOrNothing()
{
    seedTree();
    NodeRepository repo(kSys, kCells);
    // 4 could go into 2, but 1 cannot go below itself: neither copy stays.
    QVERIFY_THROWS_EXCEPTION(ENodeError, repo.copySubtrees(2, {4, 1}));
    QCOMPARE(rowCount(kCells), 4);
    QCOMPARE(rowCount(QStringLiteral("aq_MasterDetail")), 2);
    QCOMPARE(counterValue(), QStringLiteral("100"));
    // Node 4 lies outside the branch of 1, so the copy of 2 placed there first does not get into
    // the copy of 1. The total is 4 + 2 + 3 = 9 rows, two of them directly below 4.
    repo.copySubtrees(4, {2, 1});
    // 2 with 3, then 1 with 2 and 3.
    QCOMPARE(rowCount(kCells), 4 + 2 + 3);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM aq_Cells WHERE ParentID = 4")).toInt(), 2);
}

void tst_NodeRepository::failedWriteRestoresBusyStateAndTable_data()
{
    QTest::addColumn<bool>("callerBusy");
    QTest::newRow("scope marks") << false;
    QTest::newRow("caller marked") << true;
}

void tst_NodeRepository::failedWriteRestoresBusyStateAndTable()
{
    // The flag says whether the caller had already marked itself busy before the scope was made.
    QFETCH(bool, callerBusy);
    TTable table;
    table.SetDatabaseName(kSys);
    table.SetTableName(kCells);
    table.Open();
    bool busy = callerBusy;
    QList<bool> marks;
    auto setBusy = [&](bool value) {
        busy = value;
        marks << value;
    };
    NodeRepository repo = NodeRepository::ofTable(table);
    try {
        // While the scope lives the table is closed and the busy mark is set. When the exception
        // leaves the block, its destructor has to undo both, since finish() is not reached.
        NodeWriteScope scope(&table, busy, setBusy);
        QVERIFY(busy);
        QVERIFY(!table.Active());
        repo.copySubtree(0, 77);
        scope.finish();
        QFAIL("the copy of a missing node went through");
    } catch (const ENodeError &) {
    }
    QVERIFY(table.Active());
    QCOMPARE(busy, callerBusy);
    // The scope takes back only a mark it set itself: true then false when the caller was not
    // busy, and no call at all when it was.
    QCOMPARE(marks, callerBusy ? QList<bool>() : QList<bool>({true, false}));
}

void tst_NodeRepository::statementsGoToTheBoundTablesDatabase()
{
    // For SQLite the local tables live in a second file, so a statement sent to the wrong database
    // shows up. For PostgreSQL init() has put both sets of tables into one schema, and only the
    // table names tell them apart.
    if (!postgres()) {
        TDatabase *local = m_files->add(QStringLiteral("local"), QStringLiteral("local.db"));
        Q_UNUSED(local);
        qiv::core::withConnectionOf(QStringLiteral("local"), [](qiv::data::SqlConnection &c) {
            qiv::core::ensureLocalSchema(c.database());
        });
    }
    const QString localName = postgres() ? kSys : QStringLiteral("local");
    TTable table;
    table.SetDatabaseName(localName);
    table.SetTableName(QStringLiteral("zv_Cells"));
    NodeRepository repo = NodeRepository::ofTable(table);
    // The link table follows from the bound table's name: zv_Cells leads to zv_MasterDetail.
    QCOMPARE(repo.masterDetailTable(), QStringLiteral("zv_MasterDetail"));
    repo.saveRow(node(8, 0));
    QCOMPARE(rowCount(kCells), 0);
    auto &local = *qiv::core::connectionOf(localName);
    QCOMPARE(local.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(local.quote(QStringLiteral("zv_Cells")))).toInt(), 1);
    local.execCommand(QStringLiteral("INSERT INTO %1 (%2) VALUES (8)")
                          .arg(local.quote(QStringLiteral("zv_MasterDetail")), local.quote(QStringLiteral("tblMasterID"))));
    // A link with the same master id is put into the main table as well; after the deletion only
    // the local one may be gone.
    addLink(8, QStringLiteral("主库"));
    repo.deleteRows({8});
    QCOMPARE(local.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(local.quote(QStringLiteral("zv_MasterDetail")))).toInt(), 0);
    QCOMPARE(rowCount(QStringLiteral("aq_MasterDetail")), 1);
}

// Decides by the environment variable whether this process draws ids or runs the tests. The test
// sets the variable only for the processes it starts, which therefore never run the tests
// themselves. The drawer needs no windows, so a QCoreApplication is enough for it.
int main(int argc, char **argv)
{
    const QString drawer = qEnvironmentVariable("QIV_NODE_DRAWER");
    if (!drawer.isEmpty()) {
        QCoreApplication app(argc, argv);
        const QStringList parts = drawer.split(QLatin1Char('|'));
        return runDrawer(parts.value(0), parts.value(1), parts.value(2).toInt());
    }
    QApplication app(argc, argv);
    tst_NodeRepository test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_NodeRepository.moc"
