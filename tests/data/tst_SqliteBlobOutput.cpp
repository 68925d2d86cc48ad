/*
 * Tests writing a blob directly into an existing row through a QIODevice. A row is first inserted
 * with zero bytes of the final length, then SqliteBlobOutput::write hands a device to a callback
 * that plays a list of pieces into it. The same list played into a QBuffer gives the expected
 * bytes, which are compared with what a select reads back. The refusals, too many bytes or a
 * missing row, must surface as EDatabaseError. Every run starts on a new database file in its own
 * temporary folder.
 */
#include "platform/data/SqliteBlobOutput.h"

#include "tests/data/SqliteShell_helper.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using qiv::data::SqlConnection;
using qiv::data::SqliteBlobOutput;

// A value written into its row in place is the value a buffer would hold after the same writes,
// and one that does not fit, or a row that is not there, is refused without leaving a part of it.
class tst_SqliteBlobOutput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void theRowHoldsWhatWasWritten_data();
    void theRowHoldsWhatWasWritten();
    void aValuePastItsRoomIsRefusedAndUndone();
    void aRowThatIsNotThereIsRefused();

private:
    qint64 insertZeros(qint64 size);
    QByteArray stored(qint64 row);

    // Declared before the connection and therefore destroyed after it, so the folder is not
    // removed while this object still holds the connection.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<SqlConnection> m_connection;
};

namespace {

// Writes piece after piece: a size writes that many bytes (each piece its own letter), 0 goes
// back to the beginning.
void play(QIODevice &out, const QList<int> &pieces)
{
    // Moves on with each written piece and wraps from z to a, so neighbouring pieces differ and a
    // piece put in the wrong place shows up in the comparison.
    char letter = 'a';
    for (const int piece : pieces) {
        if (piece == 0) {
            out.seek(0);
            continue;
        }
        const QByteArray bytes(piece, letter);
        letter = letter == 'z' ? 'a' : char(letter + 1);
        QCOMPARE(out.write(bytes), qint64(piece));
    }
}

// Going back to 0 overwrites without shortening: {100, 50, 0, 20} leaves 150 bytes, 20 of c, then
// 80 of a, then 50 of b.
QByteArray played(const QList<int> &pieces)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    play(buffer, pieces);
    return buffer.data();
}

} // namespace

void tst_SqliteBlobOutput::init()
{
    // The connection is let go first, because assigning the new folder below deletes the old one
    // with the database in it.
    m_connection.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_connection = SqlConnection::acquire(qiv::test::sqliteTarget(m_dir->filePath(QStringLiteral("blob.db"))));
    // An INTEGER PRIMARY KEY is SQLite's rowid, so the id returned by the insert serves both the
    // in-place write and the select by Id.
    m_connection->execCommand(QStringLiteral("CREATE TABLE Kept (Id INTEGER PRIMARY KEY, Data BLOB)"));
}

// SQLite's in-place writing cannot change a blob's length, so the room has to be set aside here,
// in full, before the write.
qint64 tst_SqliteBlobOutput::insertZeros(qint64 size)
{
    return m_connection->exec(QStringLiteral("INSERT INTO Kept (Data) VALUES (zeroblob(?))"), {size}).lastInsertId().toLongLong();
}

QByteArray tst_SqliteBlobOutput::stored(qint64 row)
{
    return m_connection->scalar(QStringLiteral("SELECT Data FROM Kept WHERE Id = ?"), {row}).toByteArray();
}

void tst_SqliteBlobOutput::theRowHoldsWhatWasWritten_data()
{
    QTest::addColumn<QList<int>>("pieces");
    QTest::newRow("nothing") << QList<int>{};
    // More than is gathered before it goes to the pages.
    QTest::newRow("many small pieces") << QList<int>(200000, 3);
    QTest::newRow("one piece of a megabyte") << QList<int>{1 << 20};
    QTest::newRow("small, large, small") << QList<int>{7, 300000, 5, 9};
    QTest::newRow("back to the beginning and over it") << QList<int>{100, 50, 0, 20};
    // The 12 bytes written after going back cover the 10 of the first piece and 2 of the large
    // one, and 3 more follow, so a small write must land over data already passed on.
    QTest::newRow("back over a large piece") << QList<int>{10, 400000, 0, 12, 3};
}

void tst_SqliteBlobOutput::theRowHoldsWhatWasWritten()
{
    QFETCH(QList<int>, pieces);
    // Played first because the row needs the length of the finished value, not the sum of the
    // pieces: 150 and not 170 where the last 20 go over the beginning.
    const QByteArray expected = played(pieces);
    const qint64 row = insertZeros(expected.size());
    SqliteBlobOutput::write(*m_connection, QStringLiteral("Kept"), QStringLiteral("Data"), row,
                            [&](QIODevice &out) { play(out, pieces); });
    const QByteArray actual = stored(row);
    QCOMPARE(actual.size(), expected.size());
    QVERIFY(actual == expected);
}

void tst_SqliteBlobOutput::aValuePastItsRoomIsRefusedAndUndone()
{
    // The room is 20 bytes: 10 and 11 go past it by one byte on the second write, while 300000 is
    // too much in a single write.
    for (const QList<int> &pieces : {QList<int>{10, 11}, QList<int>{300000}}) {
        // Lives for one round and is never told to commit, so the inserted row must go as well;
        // the count of 0 after the loop checks that.
        qiv::data::TransactionGuard guard(*m_connection);
        const qint64 row = insertZeros(20);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SqliteBlobOutput::write(*m_connection, QStringLiteral("Kept"),
                                                                         QStringLiteral("Data"), row,
                                                                         [&](QIODevice &out) {
                                                                             // The results of these writes are ignored on purpose
                                                                             // of the test: the error must come out of
                                                                             // SqliteBlobOutput::write even when the callback
                                                                             // takes no notice.
                                                                             for (const int piece : pieces)
                                                                                 out.write(QByteArray(piece, 'q'));
                                                                         }));
    }
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM Kept")).toInt(), 0);
}

void tst_SqliteBlobOutput::aRowThatIsNotThereIsRefused()
{
    // Stays false only if the missing row is noticed before the callback runs, so no data is
    // produced for a row that cannot take it.
    bool called = false;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             SqliteBlobOutput::write(*m_connection, QStringLiteral("Kept"), QStringLiteral("Data"), 42,
                                                     [&](QIODevice &) { called = true; }));
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(tst_SqliteBlobOutput)
#include "tst_SqliteBlobOutput.moc"
