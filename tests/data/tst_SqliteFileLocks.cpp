// A database file that this program has open keeps its locks whatever else the program does with
// the file: another program that opens it meanwhile (the sqlite3 shell, a second copy of this
// program) must find it held, leave its write-ahead log in place, and what this program commits
// afterwards must be in the file as any other program reads it.
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqliteFileLocks.h"
#include "tests/data/SqliteShell_helper.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using qiv::data::SqlConnection;
using qiv::test::sqliteShell;
using qiv::test::sqliteTarget;

using FileRoad = std::function<void(const QString &database)>;
Q_DECLARE_METATYPE(FileRoad)

namespace {

// The database's own files, those SQLite keeps beside it included.
const QStringList kSuffixes = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

void readAndClose(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    file.read(64);
    file.close();
}

// The descriptor limit lowered for a while: this process may open `more` descriptors besides
// those it has open; the limit it had comes back with the end of the object.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(int more)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowestFree + more);
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { lift(); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

    bool lowered() const { return m_lowered; }
    void lift()
    {
        if (m_lowered)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_lowered = false;
    }

private:
    rlimit m_saved {};
    bool m_lowered = false;
};

// The sqlite3 shell as another program that writes the file: it holds the write lock from its
// start until it has slept for the given time, then commits. Returns once the lock is held.
class HeldWrite
{
public:
    HeldWrite(const QString &database, double seconds)
    {
        m_shell.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), {database});
        m_shell.write(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (99); SELECT 'held';\n.system sleep %1\nCOMMIT;\n")
                          .arg(seconds)
                          .toUtf8());
        m_shell.closeWriteChannel();
        while (!m_output.contains("held") && m_shell.waitForReadyRead(10000))
            m_output += m_shell.readAllStandardOutput();
    }
    ~HeldWrite() { m_shell.waitForFinished(30000); }
    HeldWrite(const HeldWrite &) = delete;
    HeldWrite &operator=(const HeldWrite &) = delete;

    bool held() const { return m_output.contains("held"); }
    // Whether it has committed and ended normally.
    bool committed()
    {
        return m_shell.waitForFinished(30000) && m_shell.exitStatus() == QProcess::NormalExit && m_shell.exitCode() == 0;
    }

private:
    QProcess m_shell;
    QByteArray m_output;
};

QString journalMode(const QString &database)
{
    return sqliteShell(database, QStringLiteral("PRAGMA journal_mode;"));
}

} // namespace

class tst_SqliteFileLocks : public QObject
{
    Q_OBJECT
private slots:
    void anotherProgramFindsTheFileHeld_data();
    void anotherProgramFindsTheFileHeld();
    void locksKeptWithoutAWritableTemporaryFolder();
    void readAtTheDescriptorLimitLeavesNoLock();
    void connectionAtTheDescriptorLimitSaysWhy();
    void failuresAtTheDescriptorLimitSpeakChinese();
    void startWaitsForAnotherProgramsWrite();
    void lastConnectionToEndLeavesTheLog_data();
    void lastConnectionToEndLeavesTheLog();
    void programsEndingTogetherLeaveNoLog_data();
    void programsEndingTogetherLeaveNoLog();
};

void tst_SqliteFileLocks::anotherProgramFindsTheFileHeld_data()
{
    QTest::addColumn<FileRoad>("road");
    QTest::newRow("each file read and closed") << FileRoad([](const QString &database) {
        for (const QString &suffix : kSuffixes)
            readAndClose(database + suffix);
    });
    // A file dialog's list tells each file's type by its first bytes.
    QTest::newRow("types told by content") << FileRoad([](const QString &database) {
        const QMimeDatabase types;
        for (const QString &suffix : kSuffixes)
            types.mimeTypeForFile(database + suffix, QMimeDatabase::MatchContent);
    });
    QTest::newRow("copied") << FileRoad([](const QString &database) {
        QVERIFY(QFile::copy(database, database + QStringLiteral(".copy")));
    });
}

void tst_SqliteFileLocks::anotherProgramFindsTheFileHeld()
{
    QFETCH(FileRoad, road);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    sql->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
    QVERIFY(QFile::exists(database + QStringLiteral("-wal")));

    road(database);
    if (QTest::currentTestFailed())
        return;

    // Another program reads the file and ends: the last one out would remove the log.
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
    QVERIFY2(QFile::exists(database + QStringLiteral("-wal")), "another program removed the log this program writes into");
    // Nor may it take the file to itself.
    bool refused = false;
    sqliteShell(database, QStringLiteral("PRAGMA journal_mode=DELETE;"), &refused);
    QVERIFY(refused);

    // What this program commits now is in the file for everybody.
    sql->execCommand(QStringLiteral("INSERT INTO t VALUES (2)"));
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("2"));
}

// The system's temporary folder read-only (a locked-down desktop, a full disk): this program's
// locks hold all the same. The test program runs its test above again in a mount namespace of its
// own where /tmp is read-only, with its own files in a folder it may write. /tmp keeps what it
// holds: the test program and its libraries may lie there (a build in a fresh clone under /tmp).
void tst_SqliteFileLocks::locksKeptWithoutAWritableTemporaryFolder()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("the unshare command is not installed");
    QTemporaryDir work(QDir::current().filePath(QStringLiteral("locks-XXXXXX")));
    QVERIFY(work.isValid());
    QProcess probe;
    probe.start(unshare, {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("this system gives no mount namespace to a test (unshare -rm refused)");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), work.path());
    child.setProcessEnvironment(env);
    // The work folder is mounted apart before /tmp turns read-only, so it stays writable wherever it is.
    child.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mount --bind /tmp /tmp && mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro /tmp"
                                         " && ! touch /tmp/probe 2>/dev/null && shift && exec \"$0\" \"$@\""),
                          QCoreApplication::applicationFilePath(), work.path(), QStringLiteral("anotherProgramFindsTheFileHeld")});
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
}

// A read that starts when every descriptor is in use: the file's lock cannot be kept apart, so
// the read fails and says why; no lock is taken on the process-wide road, where one is left
// behind when the unlock finds a descriptor again, and another program can write the file after.
void tst_SqliteFileLocks::readAtTheDescriptorLimitLeavesNoLock()
{
    QVERIFY(qiv::data::keepSqliteFileLocks());
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    bool failed = false;
    sqliteShell(database, QStringLiteral("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1);"), &failed);
    QVERIFY(!failed);

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    {
        DescriptorLimit limit(0);
        QVERIFY(limit.lowered());
        if (sqlite3_prepare_v2(db, "SELECT x FROM t", -1, &statement, nullptr) == SQLITE_OK)
            sqlite3_step(statement);
    }
    QVERIFY2(qiv::data::sqliteFileLocksProblem(database).contains(QStringLiteral("上限")),
             qPrintable(qiv::data::sqliteFileLocksProblem(database)));
    sqlite3_finalize(statement);

    // Nothing of the read is left locked: another program writes the file.
    sqliteShell(database, QStringLiteral("INSERT INTO t VALUES (2);"), &failed);
    QVERIFY2(!failed, "a lock of the read was left behind");
    sqlite3_close(db);

    // Opened again with descriptors to spare, the file is read with its locks kept.
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    QCOMPARE(sql->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
    QVERIFY(qiv::data::sqliteFileLocksProblem(database).isEmpty());
}

// A connection opened with one descriptor to spare (the file's own): it is refused with the file's
// name and the reason, not opened with locks that any close drops.
void tst_SqliteFileLocks::connectionAtTheDescriptorLimitSaysWhy()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    bool failed = false;
    sqliteShell(database, QStringLiteral("CREATE TABLE t (x INTEGER);"), &failed);
    QVERIFY(!failed);
    QString refusal;
    // The undefined-behaviour sanitizer checks an object's type through a pipe the first time it
    // meets the type, which takes descriptors the limit leaves none of: the road is walked once
    // with descriptors to spare, and the refusal's error met once.
    SqlConnection::acquire(sqliteTarget(database));
    try {
        throw EDatabaseError(database);
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.Message, database);
    }
    {
        DescriptorLimit limit(1);
        QVERIFY(limit.lowered());
        try {
            SqlConnection::acquire(sqliteTarget(database));
        } catch (const EDatabaseError &e) {
            refusal = e.Message;
        }
    }
    QVERIFY2(refusal.contains(database) && refusal.contains(QStringLiteral("上限")), qPrintable(refusal));
    sqliteShell(database, QStringLiteral("INSERT INTO t VALUES (1);"), &failed);
    QVERIFY2(!failed, "the refused connection left a lock behind");

    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
    sql->execCommand(QStringLiteral("INSERT INTO t VALUES (2)"));
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("2"));
}

// With every descriptor in use, what fails outside the statement (the file or its journal cannot
// be opened) is said in the user's words, never in SQLite's English.
void tst_SqliteFileLocks::failuresAtTheDescriptorLimitSpeakChinese()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    bool failed = false;
    sqliteShell(database, QStringLiteral("CREATE TABLE t (x INTEGER);"), &failed);
    QVERIFY(!failed);
    // A private connection leaves the file in the rollback journal's mode: a write opens a journal.
    const std::unique_ptr<SqlConnection> writer = SqlConnection::openPrivate(sqliteTarget(database));
    writer->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
    QStringList said;
    {
        DescriptorLimit limit(0);
        QVERIFY(limit.lowered());
        try {
            SqlConnection::acquire(sqliteTarget(dir.filePath(QStringLiteral("其他.db"))));
        } catch (const EDatabaseError &e) {
            said << e.Message;
        }
        try {
            writer->execCommand(QStringLiteral("INSERT INTO t VALUES (2)"));
        } catch (const EDatabaseError &e) {
            said << e.Message;
        }
    }
    QCOMPARE(said.size(), 2);
    for (const QString &text : said) {
        QVERIFY2(text.contains(QStringLiteral("上限")), qPrintable(text));
        // The file's name aside, no English word.
        QVERIFY2(!QString(text).remove(dir.path()).contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))), qPrintable(text));
    }
    // With descriptors again the same connection writes.
    writer->execCommand(QStringLiteral("INSERT INTO t VALUES (3)"));
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("2"));
}

// Another program writes the file for a second while the program starts: the switch to
// write-ahead logging, which SQLite refuses at once while the write lasts, waits for it as a
// statement would, and the start goes on.
void tst_SqliteFileLocks::startWaitsForAnotherProgramsWrite()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    bool failed = false;
    sqliteShell(database, QStringLiteral("CREATE TABLE t (x INTEGER);"), &failed);
    QVERIFY(!failed);
    HeldWrite other(database, 1);
    QVERIFY(other.held());
    std::shared_ptr<SqlConnection> sql;
    try {
        sql = SqlConnection::acquire(sqliteTarget(database));
    } catch (const EDatabaseError &e) {
        QFAIL(qPrintable(e.Message));
    }
    QVERIFY(other.committed());
    QCOMPARE(sql->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(sql->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

// The program's connections to one file (the shared one and a thread's private one) end one after
// the other, either first: after the last, the file is back in the rollback journal's mode with no
// log beside it, whichever put it into write-ahead logging.
void tst_SqliteFileLocks::lastConnectionToEndLeavesTheLog_data()
{
    QTest::addColumn<bool>("sharedEndsFirst");
    QTest::newRow("shared one first") << true;
    QTest::newRow("private one first") << false;
}

void tst_SqliteFileLocks::lastConnectionToEndLeavesTheLog()
{
    QFETCH(bool, sharedEndsFirst);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("aq.db"));
    {
        std::shared_ptr<SqlConnection> shared = SqlConnection::acquire(sqliteTarget(database));
        shared->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        std::unique_ptr<SqlConnection> thread = SqlConnection::openPrivate(sqliteTarget(database));
        thread->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
        QVERIFY(QFile::exists(database + QStringLiteral("-wal")));
        if (sharedEndsFirst)
            shared.reset();
        else
            thread.reset();
    }
    QCOMPARE(journalMode(database), QStringLiteral("delete"));
    QVERIFY(!QFile::exists(database + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(database + QStringLiteral("-shm")));
    QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
}

namespace {

// Set in a child: the database it writes, and the file whose making tells it to end.
const char kChildDatabase[] = "QIV_ENDING_TOGETHER_DATABASE";
const char kChildGo[] = "QIV_ENDING_TOGETHER_GO";

} // namespace

// Programs that work on one file (scripts started together, say) and end at the same moment:
// each finds the others still there as it ends, and yet the last one out puts the file back into
// the rollback journal's mode, with no log beside it. Each count of programs ends together in
// several rounds, since which one ends last differs from round to round.
void tst_SqliteFileLocks::programsEndingTogetherLeaveNoLog_data()
{
    QTest::addColumn<int>("programs");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
    QTest::newRow("eight") << 8;
}

void tst_SqliteFileLocks::programsEndingTogetherLeaveNoLog()
{
    if (const QString database = qEnvironmentVariable(kChildDatabase); !database.isEmpty()) {
        const QString go = qEnvironmentVariable(kChildGo);
        {
            std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
            sql->execCommand(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)"));
            sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
            std::fputs("READY\n", stdout);
            std::fflush(stdout);
            while (!QFile::exists(go))
                QThread::usleep(200);
        }
        return;
    }
    QFETCH(int, programs);
    for (int round = 0; round < 6; ++round) {
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("aq.db"));
        const QString go = dir.filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < programs; ++i) {
            auto child = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kChildDatabase), database);
            env.insert(QString::fromLatin1(kChildGo), go);
            child->setProcessEnvironment(env);
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("programsEndingTogetherLeaveNoLog:%1").arg(QString::fromLatin1(QTest::currentDataTag()))});
            children.push_back(std::move(child));
        }
        for (const std::unique_ptr<QProcess> &child : children) {
            QByteArray said;
            while (!said.contains("READY") && child->waitForReadyRead(60000))
                said += child->readAllStandardOutput();
            QVERIFY2(said.contains("READY"), qPrintable(QString::fromLocal8Bit(said + child->readAllStandardError())));
        }
        QFile made(go);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        for (const std::unique_ptr<QProcess> &child : children) {
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitCode(), 0);
        }
        const QString where = QStringLiteral("round %1").arg(round + 1);
        QVERIFY2(!QFile::exists(database + QStringLiteral("-wal")), qPrintable(where));
        QVERIFY2(!QFile::exists(database + QStringLiteral("-shm")), qPrintable(where));
        QCOMPARE(journalMode(database), QStringLiteral("delete"));
        QCOMPARE(sqliteShell(database, QStringLiteral("SELECT count(*) FROM t;")), QString::number(programs));
    }
}

QTEST_GUILESS_MAIN(tst_SqliteFileLocks)
#include "tst_SqliteFileLocks.moc"
