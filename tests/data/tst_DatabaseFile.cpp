// A SQLite file the program names (the platform database, the local database, a database of the
// settings) is opened from the file itself: a link, a FIFO or a second name in the place of the file
// or of its log and journal, or a folder that others could plant such a thing in, is refused with
// words that say so, and nothing is written into what it stands for.
#include "tests/data/SqliteShell_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqliteFileLocks.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using qiv::data::SqlConnection;
using qiv::test::FifoPartner;
using qiv::test::sqliteTarget;

namespace {

// What stands in the data folder before the start: made from the database's path and a
// colleague's private file; what it keeps alive (a FIFO's partner) is returned.
using Plant = std::function<std::shared_ptr<void>(const QString &database, const QString &colleague)>;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(gone)");
}

std::shared_ptr<void> linkTo(const QString &target, const QString &name)
{
    QFile::link(target, name);
    return nullptr;
}

std::shared_ptr<void> fifoAt(const QString &name)
{
    return std::make_shared<FifoPartner>(name, FifoPartner::End::Reader);
}

// Opens the database and writes into it as the start does; the error's words, or empty.
QString openAndWrite(const QString &database)
{
    try {
        const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(database));
        sql->execCommand(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        sql->execCommand(QStringLiteral("INSERT INTO t VALUES (1)"));
    } catch (const EDatabaseError &e) {
        return e.Message;
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Plant)

class tst_DatabaseFile : public QObject
{
    Q_OBJECT
private slots:
    void plantedFilesAreRefusedInWords_data()
    {
        QTest::addColumn<Plant>("plant");
        QTest::addColumn<QString>("told");
        QTest::newRow("a link to a colleague's database") << Plant([](const QString &db, const QString &colleague) {
            return linkTo(colleague, db);
        }) << QStringLiteral("是一个链接");
        QTest::newRow("a link that points nowhere") << Plant([](const QString &db, const QString &colleague) {
            return linkTo(colleague + QStringLiteral(".new"), db);
        }) << QStringLiteral("是一个链接");
        QTest::newRow("a second name of a colleague's file") << Plant([](const QString &db, const QString &colleague) {
            ::link(QFile::encodeName(colleague).constData(), QFile::encodeName(db).constData());
            return std::shared_ptr<void>();
        }) << QStringLiteral("硬链接");
        QTest::newRow("a FIFO") << Plant([](const QString &db, const QString &) { return fifoAt(db); })
                                << QStringLiteral("不是普通文件");
        QTest::newRow("a folder") << Plant([](const QString &db, const QString &) {
            QDir().mkdir(db);
            return std::shared_ptr<void>();
        }) << QStringLiteral("不是普通文件");
        for (const char *suffix : {"-wal", "-shm", "-journal"}) {
            const QString end = QString::fromLatin1(suffix);
            QTest::addRow("a link as %s", suffix) << Plant([end](const QString &db, const QString &colleague) {
                return linkTo(colleague, db + end);
            }) << QStringLiteral("是一个链接");
            QTest::addRow("a FIFO as %s", suffix) << Plant([end](const QString &db, const QString &) {
                return fifoAt(db + end);
            }) << QStringLiteral("不是普通文件");
        }
        QTest::newRow("a folder anybody may write") << Plant([](const QString &db, const QString &) {
            ::chmod(QFile::encodeName(QFileInfo(db).absolutePath()).constData(), 0777);
            return std::shared_ptr<void>();
        }) << QStringLiteral("允许其组以外的账户写入");
        if (::geteuid() == 0)
            QTest::newRow("another account's folder") << Plant([](const QString &db, const QString &) {
                ::chown(QFile::encodeName(QFileInfo(db).absolutePath()).constData(), 65534, 65534);
                return std::shared_ptr<void>();
            }) << QStringLiteral("属于账户");
    }
    void plantedFilesAreRefusedInWords()
    {
        QFETCH(Plant, plant);
        QFETCH(QString, told);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The colleague's private database, beside the shared data folder.
        const QString colleague = home.filePath(QStringLiteral("private.db"));
        {
            const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(colleague));
            sql->execCommand(QStringLiteral("CREATE TABLE secret (x TEXT)"));
        }
        const QByteArray before = bytesOf(colleague);
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("data")));
        const QString database = home.filePath(QStringLiteral("data/aq.db"));
        const std::shared_ptr<void> kept = plant(database, colleague);
        const QString said = openAndWrite(database);
        QVERIFY2(said.contains(told), qPrintable(said));
        QVERIFY2(said.contains(QLatin1String("aq.db")), qPrintable(said));
        QCOMPARE(bytesOf(colleague), before);
        QVERIFY(!QFileInfo::exists(colleague + QStringLiteral(".new")));
        QVERIFY(!QFileInfo::exists(colleague + QStringLiteral("-wal")));
        QVERIFY(!QFileInfo::exists(colleague + QStringLiteral("-journal")));
        if (auto *partner = static_cast<FifoPartner *>(kept.get()))
            QCOMPARE(partner->received(), qint64(0));
    }

    // A link put in place after the program checked the name, between its check and SQLite's open,
    // is met by SQLite itself, which does not follow it either: the open or the write fails, and
    // the colleague's database stays as it was.
    void linkSqliteMeetsIsNotFollowed()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString colleague = home.filePath(QStringLiteral("private.db"));
        {
            const std::shared_ptr<SqlConnection> sql = SqlConnection::acquire(sqliteTarget(colleague));
            sql->execCommand(QStringLiteral("CREATE TABLE secret (x TEXT)"));
        }
        const QByteArray before = bytesOf(colleague);
        const QString database = home.filePath(QStringLiteral("aq.db"));
        QVERIFY(QFile::link(colleague, database));
        QVERIFY(qiv::data::keepSqliteFileLocks());
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QVERIFY(rc != SQLITE_OK);
        QCOMPARE(bytesOf(colleague), before);
    }

    // A link on the way to the data folder is followed as before: only the file's own name must
    // not be a link.
    void linkedFolderStillOpens()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("real")));
        QVERIFY(QFile::link(home.filePath(QStringLiteral("real")), home.filePath(QStringLiteral("via"))));
        QCOMPARE(openAndWrite(home.filePath(QStringLiteral("via/aq.db"))), QString());
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("real/aq.db"))));
    }
};

QTEST_GUILESS_MAIN(tst_DatabaseFile)
#include "tst_DatabaseFile.moc"
