/*
 * Fixes the byte layout in which lists of rights are stored, so that blobs already written stay
 * readable. Node rights are two lists one after the other, menu rights a single list. Writing is
 * compared with literal bytes or read back, and malformed input must raise an error instead of
 * giving a partial result.
 */
#include "users/RightsBlob.h"

#include "platform/text/Exception.h"

#include <QtTest/QTest>

using namespace qiv::users;

class tst_RightsBlob : public QObject
{
    Q_OBJECT
private slots:
    void nodeRightsHaveTheFilerLayout();
    void longNamesUseTheLongStringForm();
    void menuRightsRoundTrip();
    void damagedBlobsRaise_data();
    void damagedBlobsRaise();
};

void tst_RightsBlob::nodeRightsHaveTheFilerLayout()
{
    // In the expected bytes 01 opens a list, 06 and a length byte precede each string, and 00
    // closes the list: 6 bytes for the first list and 11 for the second. The size 17 is passed
    // because the data contains zero bytes, and the literal is broken up so that digits do not run
    // into a hex escape.
    const NodeRights rights{{QStringLiteral("12")}, {QStringLiteral("15"), QStringLiteral("300")}};
    const QByteArray expected("\x01\x06\x02"
                              "12\x00"
                              "\x01\x06\x02"
                              "15\x06\x03"
                              "300\x00",
                              17);
    QCOMPARE(writeNodeRights(rights), expected);
    QCOMPARE(readNodeRights(expected), rights);
    // Two empty lists.
    QCOMPARE(writeNodeRights({}), QByteArray("\x01\x00\x01\x00", 4));
    QCOMPARE(readNodeRights(QByteArray("\x01\x00\x01\x00", 4)), NodeRights{});
}

void tst_RightsBlob::longNamesUseTheLongStringForm()
{
    const QString longName(300, QLatin1Char('m'));
    const QByteArray blob = writeMenuRights({longName, QStringLiteral("文件")});
    // Byte 0 opens the list, so byte 1 is the first string's tag. A length of 300 does not fit the
    // single length byte of the 06 form, which ends at 255.
    QCOMPARE(quint8(blob.at(1)), quint8(0x0C));
    QCOMPARE(readMenuRights(blob), (QStringList{longName, QStringLiteral("文件")}));
}

void tst_RightsBlob::menuRightsRoundTrip()
{
    const QStringList names{QStringLiteral("mnuFile"), QStringLiteral("mnuTools")};
    QCOMPARE(readMenuRights(writeMenuRights(names)), names);
    // Bytes after the list are not part of it.
    QCOMPARE(readMenuRights(writeMenuRights(names) + QByteArray("\x06\x01x", 3)), names);
}

void tst_RightsBlob::damagedBlobsRaise_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::newRow("no list marker") << QByteArray("\x06\x02" "12", 4);
    QTest::newRow("truncated string") << QByteArray("\x01\x06\x05" "12", 5);
    // 01 00 is one complete empty list; the absent second list must not be taken for an empty one.
    QTest::newRow("second list missing") << QByteArray("\x01\x00", 2);
    QTest::newRow("second list unterminated") << QByteArray("\x01\x00\x01\x06\x01" "9", 6);
    // Apart from the integer the blob is well formed, two closed lists, so only the item's type
    // can cause the error.
    QTest::newRow("integer among the ids") << QByteArray("\x01\x02\x0C\x00\x01\x00", 6);
    QTest::newRow("unknown tag") << QByteArray("\x01\xEE\x00\x01\x00", 5);
    // The four length bytes, lowest first, claim 2147483647 characters where two follow.
    QTest::newRow("long string claims more than is there") << QByteArray("\x01\x0C\xFF\xFF\xFF\x7F" "ab", 8);
}

void tst_RightsBlob::damagedBlobsRaise()
{
    QFETCH(QByteArray, blob);
    QVERIFY_THROWS_EXCEPTION(EReadError, readNodeRights(blob));
}

QTEST_GUILESS_MAIN(tst_RightsBlob)
#include "tst_RightsBlob.moc"
