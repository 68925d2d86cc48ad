// A database file that this program has open keeps its locks whatever else the program does with
// the file: another program that opens it meanwhile (the sqlite3 shell, a second copy of this
// program) must find it held, leave its write-ahead log in place, and what this program commits
// afterwards must be in the file as any other program reads it.
#include "platform/data/SqlConnection.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <functional>

using qiv::data::ConnectionTarget;
using qiv::data::SqlConnection;
using qiv::data::SqlDriver;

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

// What the sqlite3 shell prints for the statements, or the test fails with what it said.
QString shell(const QString &database, const QString &sql, bool *failed = nullptr)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty()) {
        qWarning("the sqlite3 shell is not installed (scripts/deps.sh installs it)");
        if (failed)
            *failed = true;
        return QString();
    }
    QProcess p;
    p.start(program, {QStringLiteral("-cmd"), QStringLiteral(".timeout 0"), database, sql});
    p.waitForFinished(30000);
    if (failed)
        *failed = p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace

class tst_SqliteFileLocks : public QObject
{
    Q_OBJECT
private slots:
    void anotherProgramFindsTheFileHeld_data();
    void anotherProgramFindsTheFileHeld();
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
    ConnectionTarget target;
    target.driver = SqlDriver::SQLite;
    target.database = database;
    const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(target);
    sql->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
    QVERIFY(QFile::exists(database + QStringLiteral("-wal")));

    road(database);
    if (QTest::currentTestFailed())
        return;

    // Another program reads the file and ends: the last one out would remove the log.
    QCOMPARE(shell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("1"));
    QVERIFY2(QFile::exists(database + QStringLiteral("-wal")), "another program removed the log this program writes into");
    // Nor may it take the file to itself.
    bool refused = false;
    shell(database, QStringLiteral("PRAGMA journal_mode=DELETE;"), &refused);
    QVERIFY(refused);

    // What this program commits now is in the file for everybody.
    sql->execCommand(QStringLiteral("INSERT INTO t VALUES (2)"));
    QCOMPARE(shell(database, QStringLiteral("SELECT count(*) FROM t;")), QStringLiteral("2"));
}

QTEST_GUILESS_MAIN(tst_SqliteFileLocks)
#include "tst_SqliteFileLocks.moc"
