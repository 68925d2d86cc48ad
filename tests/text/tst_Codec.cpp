/*
 * Checks the conversions between QString and GB18030 bytes, and the byte-level helpers that
 * measure, cut and change the case of such text. Most tests take their rows from a slot of the
 * same name ending in _data, and many build the expected bytes with toAnsi, so a fault in toAnsi
 * can show up in several tests at once.
 */
#include "platform/text/Codec.h"

#include <QtTest/QTest>

using namespace qiv::text;

class tst_Codec : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsText_data();
    void roundTripKeepsText();
    void chineseIsTwoBytesAsciiOne();
    void keepingBytesRoundTripsAnyBytes_data();
    void keepingBytesRoundTripsAnyBytes();
    void charLengthSeesWholeCharacters_data();
    void charLengthSeesWholeCharacters();
    void cutNeverSplitsACharacter_data();
    void cutNeverSplitsACharacter();
    void caseMappingSkipsTrailBytes();
    void fileIsReadAsUtf8OnlyWhenValid_data();
    void fileIsReadAsUtf8OnlyWhenValid();
};

void tst_Codec::roundTripKeepsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("Hello, world");
    QTest::newRow("gb2312") << QStringLiteral("主副表浏览编辑");
    QTest::newRow("mixed") << QStringLiteral("编号123abc，。");
    // The second character lies outside the basic plane, so QString holds it as two units.
    QTest::newRow("beyond gbk") << QStringLiteral("€𠀀");
}

void tst_Codec::roundTripKeepsText()
{
    QFETCH(QString, text);
    QCOMPARE(fromAnsi(toAnsi(text)), text);
}

void tst_Codec::chineseIsTwoBytesAsciiOne()
{
    // The literal is split because a hex escape would otherwise take the "a" as one more digit.
    QCOMPARE(toAnsi(QStringLiteral("中a")), QByteArray("\xD6\xD0" "a"));
    QCOMPARE(toAnsi(QStringLiteral("中a")).size(), 3);
    QCOMPARE(fromAnsi(QByteArray("\xB0\xA1")), QStringLiteral("啊"));
}

void tst_Codec::keepingBytesRoundTripsAnyBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // A byte that decodes to nothing becomes a lone low surrogate: 0x80 gives U+DC80. Valid text
    // has no lone surrogates, so the escape can be turned back into its byte.
    const auto escaped = [](unsigned char b) { return QString(QChar(char16_t(0xDC00 + b))); };
    QTest::newRow("valid text") << toAnsi(QStringLiteral("编号a€𠀀")) << QStringLiteral("编号a€𠀀");
    QTest::newRow("0x80 and 0xFF") << QByteArray("\x80x\xFF") << escaped(0x80) + "x" + escaped(0xFF);
    QTest::newRow("lone lead at end") << QByteArray("ab\xD6") << "ab" + escaped(0xD6);
    // A space cannot be a trail byte, so only the lead is escaped and the space stays text.
    QTest::newRow("bad trail") << QByteArray("\xD6 ") << escaped(0xD6) + " ";
    // The bytes have the shape of a four-byte character but stand for none; the two high bytes are
    // escaped and the digits between them stay as they are.
    QTest::newRow("unassigned four-byte") << QByteArray("\x84\x31\xA5\x30")
                                          << escaped(0x84) + "1" + escaped(0xA5) + "0";
    QTest::newRow("scrambled credential") << QByteArray::fromHex("b1fab9ff")
                                          << fromAnsi("\xB1\xFA") + escaped(0xB9) + escaped(0xFF);
    // The low half of a surrogate pair is a character's, however it looks.
    QTest::newRow("pair before an escape") << toAnsi(QString::fromUcs4(U"\U00010080")) + "\x80"
                                           << QString::fromUcs4(U"\U00010080") + escaped(0x80);
}

// Both directions are compared, since a wrong escape could still survive a round trip. In the last
// row U+10080 ends in the unit U+DC80, just like the escape of 0x80, so encoding has to look at
// the unit before it.
void tst_Codec::keepingBytesRoundTripsAnyBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromAnsiKeepingBytes(bytes), text);
    QCOMPARE(toAnsiKeepingBytes(text), bytes);
}

void tst_Codec::charLengthSeesWholeCharacters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("length");
    QTest::newRow("ascii") << QByteArray("ab") << 0 << 1;
    QTest::newRow("two-byte") << QByteArray("\xD6\xD0") << 0 << 2;
    // The trail byte is also ASCII "@", so testing the high bit alone would not find the
    // character's end.
    QTest::newRow("trail below 0x80") << QByteArray("\x81\x40") << 0 << 2;
    // The length comes from toAnsi, so this row checks that the two functions agree, not a fixed
    // count.
    QTest::newRow("four-byte") << toAnsi(QStringLiteral("€")) << 0 << toAnsi(QStringLiteral("€")).size();
    QTest::newRow("lone lead at end") << QByteArray("a\xD6") << 1 << 1;
    // A lead without a valid trail counts as one byte.
    QTest::newRow("bad trail") << QByteArray("\xD6\x20") << 0 << 1;
}

void tst_Codec::charLengthSeesWholeCharacters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pos);
    QFETCH(int, length);
    QCOMPARE(ansiCharLength(bytes, pos), length);
}

void tst_Codec::cutNeverSplitsACharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << QStringLiteral("中a") << 3 << QStringLiteral("中a");
    // The text is four bytes long and byte 3 falls inside the second character, so the cut goes
    // back to 2.
    QTest::newRow("inside second char") << QStringLiteral("中文") << 3 << QStringLiteral("中");
    QTest::newRow("after ascii") << QStringLiteral("a中") << 2 << QStringLiteral("a");
    QTest::newRow("zero") << QStringLiteral("中") << 0 << QString();
}

void tst_Codec::cutNeverSplitsACharacter()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, expected);
    QCOMPARE(cutAnsi(toAnsi(text), max), toAnsi(expected));
}

// Mapping byte by byte would turn 0x81 0x61 into 0x81 0x41, which is a different character.
void tst_Codec::caseMappingSkipsTrailBytes()
{
    // 0xB0 0x61 is not valid, but 0x81 0x61 is a two-byte character whose trail byte is 'a'.
    const QByteArray bytes("\x81" "a" "b");
    QCOMPARE(ansiUpper(bytes), QByteArray("\x81" "a" "B"));
    QCOMPARE(ansiLower(QByteArray("\x81" "A" "C")), QByteArray("\x81" "A" "c"));
}

void tst_Codec::fileIsReadAsUtf8OnlyWhenValid_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("ansi");
    QTest::newRow("ascii") << QByteArray("Result('a')") << QByteArray("Result('a')");
    QTest::newRow("utf-8") << QStringLiteral("Length('中a')").toUtf8() << toAnsi(QStringLiteral("Length('中a')"));
    // The mark itself must not reach the result.
    QTest::newRow("utf-8 with byte order mark") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("中").toUtf8()
                                                << toAnsi(QStringLiteral("中"));
    // The GB18030 bytes of 中文 are no valid UTF-8.
    QTest::newRow("gb18030") << QByteArray("'\xD6\xD0\xCE\xC4'") << QByteArray("'\xD6\xD0\xCE\xC4'");
    // 0xE4 0xB8 starts a three-byte character that "a" cannot finish, so the whole file is taken
    // as ANSI and its bytes stay unchanged.
    QTest::newRow("utf-8 cut inside a character") << QByteArray("\xE4\xB8" "a") << QByteArray("\xE4\xB8" "a");
}

void tst_Codec::fileIsReadAsUtf8OnlyWhenValid()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, ansi);
    QCOMPARE(fileToAnsi(file), ansi);
    // Reading a file as text must agree with decoding its ANSI form.
    QCOMPARE(fileText(file), fromAnsi(ansi));
}

QTEST_GUILESS_MAIN(tst_Codec)
#include "tst_Codec.moc"
