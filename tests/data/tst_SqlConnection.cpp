// A SQLite file that another program holds at the wrong moment: the connection waits for it and
// runs in write-ahead logging, or says why it cannot; a write that was committed is reported as
// done whatever the reads after it meet; a commit that fails leaves no transaction half open.
#include "tests/data/DataFixture_helper.h"
#include "tests/data/SqliteShell_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlRows.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDriver>
#include <QtTest/QTest>

#include <sqlite3.h>

using qiv::data::SqlConnection;
using qiv::test::sqliteShell;
using qiv::test::sqliteTarget;
using qiv::test::DataFixture;

namespace {

QString shellProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// A sqlite3 shell that holds the file in a transaction of its own (a reading one, or one that
// has the write lock): for `seconds`, or until it is told to let go. holds() tells once the shell
// holds the file (no other program can take it to itself).
class Holder
{
public:
    Holder(const QString &database, int seconds, const QByteArray &begin = "BEGIN;\nSELECT count(*) FROM t;\n")
        : m_database(database)
    {
        m_shell.start(shellProgram(), {database});
        m_shell.write(begin);
        if (seconds > 0)
            m_shell.write(QStringLiteral(".shell sleep %1\nCOMMIT;\n.quit\n").arg(seconds).toUtf8());
    }
    ~Holder() { letGo(); }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    bool holds()
    {
        bool refused = false;
        for (int i = 0; i < 100 && !refused; ++i) {
            sqliteShell(m_database, QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK;"), &refused);
            if (!refused)
                QTest::qWait(50);
        }
        return refused;
    }
    void letGo()
    {
        if (m_shell.state() == QProcess::NotRunning)
            return;
        m_shell.write("COMMIT;\n.quit\n");
        m_shell.closeWriteChannel();
        if (!m_shell.waitForFinished(30000))
            m_shell.kill();
        m_shell.waitForFinished();
    }

private:
    QString m_database;
    QProcess m_shell;
};

// Makes every statement that reads fail from the next commit on, as a file that another program
// took right after the commit makes the reads fail.
int failReadsAfterCommit(void *armed, int action, const char *what, const char *, const char *, const char *)
{
    bool &after = *static_cast<bool *>(armed);
    if (action == SQLITE_TRANSACTION && what && qstricmp(what, "COMMIT") == 0)
        after = true;
    else if (after && (action == SQLITE_SELECT || action == SQLITE_READ))
        return SQLITE_DENY;
    return SQLITE_OK;
}

sqlite3 *handleOf(SqlConnection &connection)
{
    const QVariant handle = connection.database().driver()->handle();
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

class tst_SqlConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectingWaitsForAReaderOrSaysWhy_data();
    void connectingWaitsForAReaderOrSaysWhy();
    void writeWaitsVisiblyForTheHolder_data();
    void writeWaitsVisiblyForTheHolder();
    void lastConnectionOutLeavesNoLog();
    void failedCommitEndsTheTransaction();
    void committedWriteIsReportedDone_data();
    void committedWriteIsReportedDone();
    void substrTakesTextPastANulAndOtherwiseAsSqlite_data();
    void substrTakesTextPastANulAndOtherwiseAsSqlite();
};

void tst_SqlConnection::initTestCase()
{
    if (shellProgram().isEmpty())
        QFAIL("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
}

void tst_SqlConnection::connectingWaitsForAReaderOrSaysWhy_data()
{
    QTest::addColumn<int>("seconds");
    // Longer than one wait for a busy file.
    QTest::newRow("reader that ends") << 8;
    QTest::newRow("reader that stays") << 0;
}

// A file in the rollback journal's mode that another program reads while the program connects:
// the switch to write-ahead logging waits for the reader, and where the reader stays the
// connection is refused with the file's name and what to do, never opened in the other mode.
void tst_SqlConnection::connectingWaitsForAReaderOrSaysWhy()
{
    QFETCH(int, seconds);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    bool failed = false;
    sqliteShell(database, QStringLiteral("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);"), &failed);
    QVERIFY(!failed);
    Holder reader(database, seconds);
    QVERIFY(reader.holds());

    QString refusal;
    try {
        const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
        QCOMPARE(sql->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    } catch (const EDatabaseError &e) {
        refusal = e.Message;
    }
    if (seconds > 0) {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        return;
    }
    QVERIFY2(refusal.contains(database) && refusal.contains(QStringLiteral("请关闭")), qPrintable(refusal));
    reader.letGo();
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    QCOMPARE(sql->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

void tst_SqlConnection::writeWaitsVisiblyForTheHolder_data()
{
    QTest::addColumn<int>("seconds");
    QTest::newRow("holder that ends") << 2;
    QTest::newRow("holder that stays") << 0;
}

// A write while another program holds the file's write lock: the program tells that it waits
// (with the file), and where the holder stays longer than the wait, the failure names the file and
// says what to do.
void tst_SqlConnection::writeWaitsVisiblyForTheHolder()
{
    QFETCH(int, seconds);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    sql->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    QStringList waitedFor;
    SqlConnection::setBusyWaitNotice([&waitedFor](const QString &file) { waitedFor << file; });
    const auto noNotice = qScopeGuard([] { SqlConnection::setBusyWaitNotice(nullptr); });
    Holder writer(database, seconds, "BEGIN IMMEDIATE;\n");
    QVERIFY(writer.holds());

    QString refusal;
    try {
        sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
    } catch (const EDatabaseBusy &e) {
        refusal = e.Message;
    }
    QVERIFY(!waitedFor.isEmpty());
    QCOMPARE(waitedFor.front(), database);
    if (seconds > 0) {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
    } else {
        QVERIFY2(refusal.contains(database) && refusal.contains(QStringLiteral("请关闭")), qPrintable(refusal));
    }
}

// The last connection out returns the file to the rollback journal's mode with everything
// committed in it, a statement still half read included: a reader that may not write the folder
// can read it then.
void tst_SqlConnection::lastConnectionOutLeavesNoLog()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    std::shared_ptr<qiv::data::SqlRows> rows;
    {
        const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
        sql->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)"));
        QCOMPARE(sql->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        rows = sql->openCursor(QStringLiteral("SELECT x FROM t"));
        QVERIFY(rows && rows->next());
    }
    QCOMPARE(sqliteShell(database, QStringLiteral("PRAGMA journal_mode;")), QStringLiteral("delete"));
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("3"));
    QVERIFY(!QFile::exists(database + QStringLiteral("-wal")));
}

// A commit the database refuses (here a deferred reference that does not hold) ends the
// transaction undone: the next transaction is one of its own, and what it commits is in the file
// for another program.
void tst_SqlConnection::failedCommitEndsTheTransaction()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    sql->execCommand(QStringLiteral("PRAGMA foreign_keys = ON"));
    sql->execCommand(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    sql->execCommand(QStringLiteral("CREATE TABLE child (id INTEGER PRIMARY KEY, "
                                    "parent INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)"));
    const qint64 undone = sql->undoEpoch();
    sql->begin();
    sql->execCommand(QStringLiteral("INSERT INTO child VALUES (1, 99)"));
    try {
        sql->commit();
        QFAIL("the database committed a reference to a missing row");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("撤消")), qPrintable(e.Message));
    }
    QCOMPARE(sql->transactionDepth(), 0);
    QVERIFY(sql->undoEpoch() != undone);

    sql->begin();
    sql->execCommand(QStringLiteral("INSERT INTO child VALUES (2, NULL)"));
    sql->commit();
    QCOMPARE(sql->transactionDepth(), 0);
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT group_concat(id) FROM child;")), QStringLiteral("2"));
}

void tst_SqlConnection::committedWriteIsReportedDone_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::newRow("insert") << true;
    QTest::newRow("edit") << false;
}

// The reads that follow a committed post fail: the post is reported done, the record shows what
// was posted, and nothing is stored twice.
void tst_SqlConnection::committedWriteIsReportedDone()
{
    QFETCH(bool, inserting);
    DataFixture db;
    QString why;
    if (!db.setUp(QStringLiteral("sqlite"), &why))
        QFAIL(qPrintable(why));
    db.recreate(QStringLiteral("goods"), QStringLiteral("id INTEGER PRIMARY KEY, name VARCHAR(20)"));
    db.exec(QStringLiteral("INSERT INTO goods VALUES (1, '钢笔'), (3, '墨水')"));
    TTable table;
    table.SetDatabaseName(db.databaseName());
    table.SetTableName(QStringLiteral("goods"));
    table.SetIndexFieldNames(QStringLiteral("name"));
    table.Open();
    if (inserting) {
        table.Append();
        table.FieldByName(QStringLiteral("id"))->SetAsInteger(2);
    } else {
        table.First();
        table.Edit();
    }
    table.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("毛笔"));

    bool armed = false;
    sqlite3 *handle = handleOf(db.sql());
    sqlite3_set_authorizer(handle, failReadsAfterCommit, &armed);
    try {
        table.Post();
    } catch (const EDatabaseError &e) {
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        QFAIL(qPrintable(QStringLiteral("a committed post was reported as failed: ") + e.Message));
    }
    sqlite3_set_authorizer(handle, nullptr, nullptr);
    QVERIFY(armed);
    QCOMPARE(table.State(), dsBrowse);
    QCOMPARE(table.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("毛笔"));
    table.Refresh();
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM goods")).toInt(), inserting ? 3 : 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM goods WHERE name = '毛笔'")).toInt(), 1);
    QCOMPARE(table.RecordCount(), inserting ? 3 : 2);
}

QTEST_GUILESS_MAIN(tst_SqlConnection)
#include "tst_SqlConnection.moc"

void tst_SqlConnection::substrTakesTextPastANulAndOtherwiseAsSqlite_data()
{
    QTest::addColumn<QString>("expression");
    for (const char *e : {"substr('abcdef', 2)", "substr('abcdef', 0)",
                          "substr('abcdef', 0, 3)", "substr('abcdef', 2, 3)", "substr('abcdef', -2)",
                          "substr('abcdef', -2, 1)", "substr('abcdef', -10, 3)", "substr('abcdef', -10, 12)",
                          "substr('abcdef', 4, -2)", "substr('abcdef', 2, -5)", "substr('abcdef', 9)",
                          "substr('abcdef', 2, 0)", "substr('中文字符', 2, 2)", "substr('中文字符', -3, -1)",
                          "substring('中文字符', 3)", "hex(substr(x'0102030405', 2, 3))", "hex(substr(x'0102030405', -2))",
                          "hex(substr(x'0102030405', 4, 9))", "substr(x'', 1) IS NULL", "substr(NULL, 1) IS NULL",
                          "substr('abc', NULL) IS NULL", "substr('abc', 1, NULL) IS NULL", "substr(12345, 2, 2)",
                          "substr(1.25, -2)", "substr('', 1, 1)", "typeof(substr(x'01', 1))", "typeof(substr(7, 1))"})
        QTest::newRow(e) << QString::fromUtf8(e);
}

// Our connections take a NUL in text as the character it is (SQLite's own substr() stops at it);
// everything else they give as the sqlite3 shell, with SQLite's own function, does.
void tst_SqlConnection::substrTakesTextPastANulAndOtherwiseAsSqlite()
{
    QFETCH(QString, expression);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    bool failed = false;
    const QString shell = sqliteShell(database, QStringLiteral("SELECT quote(%1);").arg(expression), &failed).trimmed();
    QVERIFY(!failed);
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    QCOMPARE(sql->scalar(QStringLiteral("SELECT quote(%1)").arg(expression)).toString(), shell);
    const QString nul = QStringLiteral("'ab' || char(0) || 'c中d'");
    QCOMPARE(sql->scalar(QStringLiteral("SELECT substr(%1, 3)").arg(nul)).toString(), QChar(0) + QStringLiteral("c中d"));
    QCOMPARE(sql->scalar(QStringLiteral("SELECT substr(%1, -2, 2)").arg(nul)).toString(), QStringLiteral("中d"));
    QCOMPARE(sql->scalar(QStringLiteral("SELECT substring(%1, 2, 3)").arg(nul)).toString(), QStringLiteral("b") + QChar(0) + QStringLiteral("c"));
}
