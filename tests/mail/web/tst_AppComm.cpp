/*
 * Checks the conversion of colour numbers to "#RRGGBB" text and back, and the list of font family
 * names. The numbers hold red in the lowest byte, then green, then blue, the reverse of the text's
 * order. Tables test each direction with fixed values, and a round trip then ties the two
 * together.
 */
#include "mail/web/AppComm.h"

#include <QtCore/QSet>
#include <QtTest/QTest>

class tst_AppComm : public QObject
{
    Q_OBJECT
private slots:
    void colorToHtmlWritesRedGreenBlue_data();
    void colorToHtmlWritesRedGreenBlue();
    void htmlToColorReadsTheThreePairs_data();
    void htmlToColorReadsTheThreePairs();
    void everyColourSurvivesTheRoundTrip();
    void fontListNamesInstalledFonts();
    void aFamilyIsNamedWithoutItsFoundry_data();
    void aFamilyIsNamedWithoutItsFoundry();
};

void tst_AppComm::colorToHtmlWritesRedGreenBlue_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("html");
    QTest::newRow("pure red") << 0x0000FF << "#FF0000";
    QTest::newRow("blue") << 0xFF0000 << "#0000FF";
    // The lowest byte, 0x12, is red and comes first in the text; 0x34 is green and 0x56 blue.
    QTest::newRow("mixed") << 0x563412 << "#123456";
    QTest::newRow("lower digits upper-cased") << 0xABCDEF << "#EFCDAB";
    // "none" loses its fourth byte: Auto becomes white.
    QTest::newRow("none") << 0x1FFFFFFF << "#FFFFFF";
    QTest::newRow("default") << 0x20000000 << "#000000";
}

void tst_AppComm::colorToHtmlWritesRedGreenBlue()
{
    QFETCH(int, colour);
    QFETCH(QString, html);
    QCOMPARE(ColorToHtml(colour), html);
}

void tst_AppComm::htmlToColorReadsTheThreePairs_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("colour");
    QTest::newRow("red") << "#FF0000" << 0x0000FF;
    // The sum is 0x563412, the same colour as the "mixed" row of the other table.
    QTest::newRow("pairs in order") << "#123456" << (0x12 + 0x34 * 256 + 0x56 * 65536);
    QTest::newRow("lower case") << "#abcdef" << 0xEFCDAB;
    QTest::newRow("first character is skipped whatever it is") << "x00FF00" << 0x00FF00;
    QTest::newRow("no digit counts 0") << "#G0Z0!0" << 0;
    QTest::newRow("only the hash") << "#" << 0;
    QTest::newRow("empty") << "" << 0;
    // Only the red pair is there; the missing green and blue count as 0.
    QTest::newRow("short text reads what is there") << "#FF" << 0xFF;
    QTest::newRow("longer text reads six") << "#0000FF99" << 0xFF0000;
}

void tst_AppComm::htmlToColorReadsTheThreePairs()
{
    QFETCH(QString, html);
    QFETCH(int, colour);
    QCOMPARE(HtmlToColor(html), colour);
}

void tst_AppComm::everyColourSurvivesTheRoundTrip()
{
    // A spread over the whole 24-bit space, with the fourth byte set or not.
    for (quint32 v = 0; v <= 0xFFFFFF; v += 0x010305) {
        // The odd-looking step moves all three bytes at once: the second value, 0x010305, becomes
        // "#050301" and must come back as the same number. The line after it sets a fourth byte,
        // which the text cannot hold, so v without it is expected.
        QCOMPARE(HtmlToColor(ColorToHtml(int(v))), int(v));
        QCOMPARE(HtmlToColor(ColorToHtml(int(v | 0x1F000000))), int(v));
    }
}

void tst_AppComm::fontListNamesInstalledFonts()
{
    const QStringList fonts = FontList();
    QVERIFY(!fonts.isEmpty());
    // Needs this font installed where the test runs; on failure the message lists the fonts that
    // were found.
    QVERIFY2(fonts.contains(QStringLiteral("WenQuanYi Micro Hei")), qPrintable(fonts.join(QLatin1Char(','))));
}

void tst_AppComm::aFamilyIsNamedWithoutItsFoundry_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("name");
    QTest::newRow("a foundry") << "C059 [UKWN]" << "C059";
    QTest::newRow("a foundry of a name of words") << "Nimbus Sans [URW]" << "Nimbus Sans";
    QTest::newRow("no foundry") << "WenQuanYi Micro Hei" << "WenQuanYi Micro Hei";
    // Brackets are taken off only at the end of a name and only when something stands before them,
    // as the next row shows.
    QTest::newRow("brackets inside the name") << "Foo [x] Bar" << "Foo [x] Bar";
    QTest::newRow("only brackets") << "[x]" << "[x]";
}

// The list names each family once, as the user knows it, whichever foundries make it.
void tst_AppComm::aFamilyIsNamedWithoutItsFoundry()
{
    QFETCH(QString, family);
    QFETCH(QString, name);
    QCOMPARE(fontFamilyName(family), name);
    const QStringList fonts = FontList();
    // A listed name that would still lose a foundry here was not stripped. The set below then
    // catches a family listed twice, as two foundries' fonts of one name would be.
    for (const QString &f : fonts)
        QVERIFY2(fontFamilyName(f) == f, qPrintable(f));
    QCOMPARE(QSet<QString>(fonts.begin(), fonts.end()).size(), fonts.size());
}

QTEST_MAIN(tst_AppComm)
#include "tst_AppComm.moc"
