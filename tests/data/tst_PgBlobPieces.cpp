#include "platform/data/PgBlobPieces.h"

#include "tests/core/PgDatabase_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TransactionGuard.h"

#include <QtTest/QTest>

using qiv::data::PgBlobPieces;
using qiv::data::SqlConnection;

// A value sent in pieces is taken whole by the statement that joins them, byte for byte however it
// was written; a write that is not at the end is refused, and a value leaves nothing behind for
// the next one.
class tst_PgBlobPieces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theRowHoldsWhatWasWritten_data();
    void theRowHoldsWhatWasWritten();
    void aWriteBeforeTheEndIsRefused();
    void noPiecesAreLeftForTheNextValue();

private:
    // Stores the value written by write into a new row on the connection; its id.
    static qint64 store(SqlConnection &connection, const std::function<void(QIODevice &)> &write);
    QByteArray stored(qint64 row);

    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<qiv::test::PgSchema> m_schema;
    SqlConnection *m_connection = nullptr;
};

void tst_PgBlobPieces::initTestCase()
{
    m_database = qiv::test::makePgDatabase(QStringLiteral("blobpieces"));
    if (!m_database)
        QFAIL(qiv::test::kPgUnavailable);
    m_database->Open();
    m_schema = std::make_unique<qiv::test::PgSchema>(*m_database, QStringLiteral("blobpieces"));
    m_connection = &m_schema->connection();
    m_connection->execCommand(QStringLiteral("CREATE TABLE Kept (Id serial PRIMARY KEY, Data bytea)"));
}

void tst_PgBlobPieces::cleanupTestCase()
{
    m_schema.reset();
    m_database.reset();
}

qint64 tst_PgBlobPieces::store(SqlConnection &connection, const std::function<void(QIODevice &)> &write)
{
    qiv::data::TransactionGuard guard(connection);
    PgBlobPieces::write(connection, write);
    const qint64 row =
        connection.exec(QStringLiteral("INSERT INTO Kept (Data) VALUES (%1)").arg(PgBlobPieces::joined())).lastInsertId().toLongLong();
    PgBlobPieces::clear(connection);
    guard.commit();
    return row;
}

QByteArray tst_PgBlobPieces::stored(qint64 row)
{
    return m_connection->scalar(QStringLiteral("SELECT Data FROM Kept WHERE Id = ?"), {row}).toByteArray();
}

void tst_PgBlobPieces::theRowHoldsWhatWasWritten_data()
{
    QTest::addColumn<QList<int>>("writes");
    QTest::newRow("nothing") << QList<int>{};
    // Many pieces' worth, a few bytes at a time as a writer of stored forms writes.
    QTest::newRow("many small writes") << QList<int>(100000, 3);
    QTest::newRow("one write of a megabyte and a bit") << QList<int>{(1 << 20) + 17};
    QTest::newRow("small, large, small") << QList<int>{7, 300000, 5, 9};
    QTest::newRow("exactly a piece, then one byte") << QList<int>{64 * 1024, 1};
}

void tst_PgBlobPieces::theRowHoldsWhatWasWritten()
{
    QFETCH(QList<int>, writes);
    // Every byte value, each write shifted, so that a piece out of order or a byte changed in
    // the driver's text shows.
    QByteArray expected;
    for (int i = 0; i < writes.size(); ++i) {
        QByteArray bytes(writes[i], Qt::Uninitialized);
        for (int j = 0; j < bytes.size(); ++j)
            bytes[j] = char((i * 7 + j) % 256);
        expected += bytes;
    }
    const qint64 row = store(*m_connection, [&](QIODevice &out) {
        qint64 at = 0;
        for (const int length : writes) {
            QCOMPARE(out.write(expected.constData() + at, length), qint64(length));
            at += length;
        }
        QCOMPARE(out.size(), qint64(expected.size()));
    });
    const QByteArray actual = stored(row);
    QCOMPARE(actual.size(), expected.size());
    QVERIFY(actual == expected);
}

void tst_PgBlobPieces::aWriteBeforeTheEndIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, PgBlobPieces::write(*m_connection, [](QIODevice &out) {
                                 out.write(QByteArray(100, 'a'));
                                 out.seek(10);
                                 out.write(QByteArray(5, 'b'));
                             }));
    // Going back to the beginning without writing there leaves the value as written.
    const qint64 row = store(*m_connection, [](QIODevice &out) {
        out.write(QByteArray(70000, 'c'));
        out.seek(0);
    });
    QCOMPARE(stored(row), QByteArray(70000, 'c'));
}

void tst_PgBlobPieces::noPiecesAreLeftForTheNextValue()
{
    // Pieces never taken, left as they were sent: the next value starts without them.
    PgBlobPieces::write(*m_connection, [](QIODevice &out) { out.write(QByteArray(100000, 'w')); });
    QCOMPARE(stored(store(*m_connection, [](QIODevice &out) { out.write(QByteArray(4, 'v')); })), QByteArray(4, 'v'));
    // A session whose first value was rolled back, its pieces' table with it, sends the next.
    const std::unique_ptr<SqlConnection> other =
        SqlConnection::openPrivate(m_connection->target(), {QStringLiteral("SET search_path TO %1").arg(m_schema->name())});
    {
        qiv::data::TransactionGuard guard(*other);
        PgBlobPieces::write(*other, [](QIODevice &out) { out.write(QByteArray(200000, 'x')); });
    }
    QCOMPARE(stored(store(*other, [](QIODevice &out) { out.write(QByteArray(5, 'z')); })), QByteArray(5, 'z'));
}

QTEST_GUILESS_MAIN(tst_PgBlobPieces)
#include "tst_PgBlobPieces.moc"
