/*
 * Stores values in a two-column table on both databases and checks what readBlob gives back, then
 * has sqliteBlobHolds compare rows with given bytes, on SQLite alone. initTestCase opens one
 * SQLite file and one PostgreSQL schema, each with a table Kept, and the tests share them for the
 * whole run, so none may count on an empty table. Each test inserts a row of its own and finds it
 * by the id the insert gave. If PostgreSQL cannot be had, initTestCase fails and Qt Test runs none
 * of the tests, those on SQLite included.
 */
#include "platform/data/ReadBlob.h"

#include "tests/core/PgDatabase_helper.h"
#include "tests/data/SqliteShell_helper.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TransactionGuard.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using qiv::data::SqlConnection;

// A blob read from its row, on SQLite from the row's pages and on PostgreSQL in slices, is the
// value stored, byte for byte, whether the server keeps it compressed or not; a null value and a
// row that is not there are told apart from an empty value.
class tst_ReadBlob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theValueIsReadAsStored_data();
    void theValueIsReadAsStored();
    void nullAndMissingRowsGiveNone_data();
    void nullAndMissingRowsGiveNone();
    void aSqliteRowHoldsOnlyItsOwnBytes_data();
    void aSqliteRowHoldsOnlyItsOwnBytes();

private:
    SqlConnection &connection(const QString &driver);

    // Declared before m_sqlite, and so destroyed after it: the connection is given up before the
    // folder with its file is removed.
    QTemporaryDir m_dir;
    std::shared_ptr<SqlConnection> m_sqlite;
    std::unique_ptr<TDatabase> m_pgDatabase;
    std::unique_ptr<qiv::test::PgSchema> m_schema;
};

void tst_ReadBlob::initTestCase()
{
    m_sqlite = SqlConnection::acquire(qiv::test::sqliteTarget(m_dir.filePath(QStringLiteral("blob.db"))));
    m_sqlite->execCommand(QStringLiteral("CREATE TABLE Kept (Id INTEGER PRIMARY KEY, Data BLOB)"));
    m_pgDatabase = qiv::test::makePgDatabase(QStringLiteral("readblob"));
    if (!m_pgDatabase)
        QFAIL(qiv::test::kPgUnavailable);
    m_pgDatabase->Open();
    m_schema = std::make_unique<qiv::test::PgSchema>(*m_pgDatabase, QStringLiteral("readblob"));
    m_schema->connection().execCommand(QStringLiteral("CREATE TABLE Kept (Id serial PRIMARY KEY, Data bytea)"));
}

void tst_ReadBlob::cleanupTestCase()
{
    // The schema was made from *m_pgDatabase, so it has to go first. Both pointers may still be
    // null here if initTestCase stopped early; reset() then does nothing.
    m_schema.reset();
    m_pgDatabase.reset();
}

SqlConnection &tst_ReadBlob::connection(const QString &driver)
{
    // Any name other than "SQLite" gives the PostgreSQL connection.
    return driver == QLatin1String("SQLite") ? *m_sqlite : m_schema->connection();
}

void tst_ReadBlob::theValueIsReadAsStored_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("value");
    // 3 MiB that start uninitialized, so the loop below has to set each byte; the fixed seed gives
    // the same bytes in every run.
    QByteArray random(3 << 20, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : random)
        c = char(generator.bounded(256));
    // Text the server compresses, each slice from another place of it.
    QByteArray text;
    // The size is tested before a line is added, so the text ends with a whole line, at 5242880
    // bytes or a few more.
    for (int i = 0; text.size() < (5 << 20); ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    for (const QString &driver : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        const QByteArray name = driver.toLatin1();
        QTest::newRow(name + ", empty") << driver << QByteArray("");
        // The length is given because the first byte is a NUL, where the constructor would
        // otherwise end the value.
        QTest::newRow(name + ", a few bytes") << driver << QByteArray("\x00\xff\x01", 3);
        QTest::newRow(name + ", random bytes in many slices") << driver << random;
        QTest::newRow(name + ", compressible text in many slices") << driver << text;
    }
}

void tst_ReadBlob::theValueIsReadAsStored()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, value);
    SqlConnection &c = connection(driver);
    const qint64 row = c.exec(QStringLiteral("INSERT INTO Kept (Data) VALUES (?)"), {value}).lastInsertId().toLongLong();
    // Opened after the insert, so it spans the read alone, and committed before the checks,
    // because a failing QVERIFY leaves the method at once.
    qiv::data::TransactionGuard guard(c);
    const std::optional<QByteArray> read = qiv::data::readBlob(c, QStringLiteral("Kept"), QStringLiteral("Data"), QStringLiteral("Id"), row);
    guard.commit();
    QVERIFY(read.has_value());
    QCOMPARE(read->size(), value.size());
    QVERIFY(*read == value);
}

void tst_ReadBlob::nullAndMissingRowsGiveNone_data()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("SQLite") << QStringLiteral("SQLite");
    QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
}

void tst_ReadBlob::nullAndMissingRowsGiveNone()
{
    QFETCH(QString, driver);
    SqlConnection &c = connection(driver);
    const qint64 row = c.exec(QStringLiteral("INSERT INTO Kept (Data) VALUES (NULL)")).lastInsertId().toLongLong();
    QVERIFY(!qiv::data::readBlob(c, QStringLiteral("Kept"), QStringLiteral("Data"), QStringLiteral("Id"), row));
    // The tests add far fewer than 1000 rows in all, so this id belongs to no row.
    QVERIFY(!qiv::data::readBlob(c, QStringLiteral("Kept"), QStringLiteral("Data"), QStringLiteral("Id"), row + 1000));
}

void tst_ReadBlob::aSqliteRowHoldsOnlyItsOwnBytes_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("compared");
    QTest::addColumn<bool>("holds");
    QByteArray large(300000, Qt::Uninitialized);
    // The bytes repeat every 256 places; the cast keeps the low byte, so i = 20 gives 260, stored
    // as 4.
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 13);
    QByteArray laterSlice = large;
    // Inverting the bits gives another byte whatever was there: here 0x50 becomes 0xAF.
    laterSlice[250000] = char(~laterSlice.at(250000));
    QTest::newRow("the same bytes, in several slices") << large << large << true;
    QTest::newRow("one byte differs in a later slice") << large << laterSlice << false;
    QTest::newRow("one byte more") << large << large + 'x' << false;
    QTest::newRow("one byte less") << large << large.chopped(1) << false;
    // A null array to compare counts as no bytes. Only a null in the stored column means a NULL in
    // the row, which is why the last case below, with the same compared value, expects false.
    QTest::newRow("empty against empty") << QByteArray("") << QByteArray() << true;
    QTest::newRow("empty against bytes") << QByteArray("") << QByteArray("\x00", 1) << false;
    QTest::newRow("null against empty") << QByteArray() << QByteArray() << false;
}

// A row's blob is compared a slice at a time: only the very same bytes hold; a null value or a
// row that is not there holds nothing.
void tst_ReadBlob::aSqliteRowHoldsOnlyItsOwnBytes()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, compared);
    QFETCH(bool, holds);
    SqlConnection &c = *m_sqlite;
    const qint64 row = c.exec(QStringLiteral("INSERT INTO Kept (Data) VALUES (?)"), {stored.isNull() ? QVariant() : QVariant(stored)})
                           .lastInsertId()
                           .toLongLong();
    QCOMPARE(qiv::data::sqliteBlobHolds(c, QStringLiteral("Kept"), QStringLiteral("Data"), row, compared), holds);
    // Asked for every case, so even an empty value to compare must not match a row that is
    // missing.
    QVERIFY(!qiv::data::sqliteBlobHolds(c, QStringLiteral("Kept"), QStringLiteral("Data"), row + 1000, compared));
}

QTEST_GUILESS_MAIN(tst_ReadBlob)
#include "tst_ReadBlob.moc"
