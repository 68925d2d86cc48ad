/*
 * Checks TWriter by comparing what it puts on a device with bytes assembled by hand. writeCases
 * pairs a call on the writer with its expected bytes; one test runs each pair, and another uses
 * the same table to see that no value tag lacks a case. The tests after these cover what a table
 * of bytes cannot show: the numbering of the tags, writing in the middle of a device, and the
 * EWriteError raised for values or devices that cannot take the write.
 */
#include "tests/vcl/FilerTest_helper.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <limits>
#include <set>
#include <vector>

namespace {

// One call and the exact bytes it must produce. For a tagged value the first expected byte is the
// tag, which everyValueTagHasAStoredForm relies on, so expected must not be empty.
struct WriteCase
{
    const char *name;
    std::function<void(TWriter &)> write;
    QByteArray expected;
};

// Used to test length limits. WriteStr has a one-byte length, so 255 bytes at most, and must not
// split a character: chinese(150) is 300 bytes and is cut to 127 characters, 254 bytes. With a
// one-byte letter in front the same 127 characters fill all 255.
QString chinese(int count)
{
    return QString(count, QChar(0x4E2D)); // 中, two bytes in GB18030
}

// The bytes every value must come out as; assembled by hand from the stored forms.
const std::vector<WriteCase> &writeCases()
{
    // Integers take the smallest form that holds them: 127 fits vaInt8, 128 needs vaInt16, 32768
    // needs vaInt32 and 2^31 needs vaInt64. WriteString changes form instead of cutting: up to 255
    // encoded bytes it uses the one-byte length, and from 256 the four-byte one, so 300 bytes give
    // 2C 01 00 00, which is 12C hex. Currency is scaled by 10000, so -0.0001 becomes -1, eight FF
    // bytes. Identifiers such as nil and true become bare tags whatever their letter case.
    static const std::vector<WriteCase> cases = {
        {"integer -1", [](TWriter &w) { w.WriteInteger(-1); }, hex("02 FF")},
        {"integer 127", [](TWriter &w) { w.WriteInteger(127); }, hex("02 7F")},
        {"integer -128", [](TWriter &w) { w.WriteInteger(-128); }, hex("02 80")},
        {"integer 128", [](TWriter &w) { w.WriteInteger(128); }, hex("03 80 00")},
        {"integer 200", [](TWriter &w) { w.WriteInteger(200); }, hex("03 C8 00")},
        {"integer -32768", [](TWriter &w) { w.WriteInteger(-32768); }, hex("03 00 80")},
        {"integer 32768", [](TWriter &w) { w.WriteInteger(32768); }, hex("04 00 80 00 00")},
        {"integer 70000", [](TWriter &w) { w.WriteInteger(70000); }, hex("04 70 11 01 00")},
        {"integer min int32", [](TWriter &w) { w.WriteInteger(std::numeric_limits<qint32>::min()); },
         hex("04 00 00 00 80")},
        {"integer 2^31 is int64", [](TWriter &w) { w.WriteInteger(qint64(1) << 31); },
         hex("13 00 00 00 80 00 00 00 00")},
        {"integer -2^31-1 is int64", [](TWriter &w) { w.WriteInteger(-(qint64(1) << 31) - 1); },
         hex("13 FF FF FF 7F FF FF FF FF")},
        {"boolean true", [](TWriter &w) { w.WriteBoolean(true); }, hex("09")},
        {"boolean false", [](TWriter &w) { w.WriteBoolean(false); }, hex("08")},
        {"char", [](TWriter &w) { w.WriteChar('A'); }, hex("06 01 41")},
        {"string empty", [](TWriter &w) { w.WriteString(QString()); }, hex("06 00")},
        {"string chinese is gb18030", [](TWriter &w) { w.WriteString(QStringLiteral("中a")); }, hex("06 03 D6 D0 61")},
        {"string of 255 bytes stays short", [](TWriter &w) { w.WriteString(QString(255, QLatin1Char('x'))); },
         hex("06 FF") + QByteArray(255, 'x')},
        {"string of 256 bytes is long", [](TWriter &w) { w.WriteString(QString(256, QLatin1Char('x'))); },
         hex("0C 00 01 00 00") + QByteArray(256, 'x')},
        {"string of 300 chinese bytes is long, never cut", [](TWriter &w) { w.WriteString(chinese(150)); },
         hex("0C 2C 01 00 00") + qiv::text::toAnsi(chinese(150))},
        {"wide string counts utf-16 units", [](TWriter &w) { w.WriteWideString(QStringLiteral("中a")); },
         hex("12 02 00 00 00 2D 4E 61 00")},
        {"utf8 string counts bytes", [](TWriter &w) { w.WriteUTF8Str(QStringLiteral("中")); },
         hex("14 03 00 00 00 E4 B8 AD")},
        {"float 1.5 as extended", [](TWriter &w) { w.WriteFloat(1.5); }, hex("05 00 00 00 00 00 00 00 C0 FF 3F")},
        {"float -2 as extended", [](TWriter &w) { w.WriteFloat(-2); }, hex("05 00 00 00 00 00 00 00 80 00 C0")},
        {"float 0 as extended", [](TWriter &w) { w.WriteFloat(0); }, hex("05 00 00 00 00 00 00 00 00 00 00")},
        {"single", [](TWriter &w) { w.WriteSingle(1.5f); }, hex("0F 00 00 C0 3F")},
        {"double", [](TWriter &w) { w.WriteDouble(1.5); }, hex("15 00 00 00 00 00 00 F8 3F")},
        {"currency in ten-thousandths", [](TWriter &w) { w.WriteCurrency(1.5); }, hex("10 98 3A 00 00 00 00 00 00")},
        {"currency negative", [](TWriter &w) { w.WriteCurrency(-0.0001); }, hex("10 FF FF FF FF FF FF FF FF")},
        {"date", [](TWriter &w) { w.WriteDate(36526.5); }, hex("11 00 00 00 00 D0 D5 E1 40")},
        {"ident", [](TWriter &w) { w.WriteIdent(QStringLiteral("alClient")); }, hex("07 08") + "alClient"},
        {"ident nil", [](TWriter &w) { w.WriteIdent(QStringLiteral("NIL")); }, hex("0D")},
        {"ident false", [](TWriter &w) { w.WriteIdent(QStringLiteral("false")); }, hex("08")},
        {"ident true", [](TWriter &w) { w.WriteIdent(QStringLiteral("True")); }, hex("09")},
        {"ident null", [](TWriter &w) { w.WriteIdent(QStringLiteral("Null")); }, hex("00")},
        {"str has no tag", [](TWriter &w) { w.WriteStr(QStringLiteral("Caption")); }, hex("07") + "Caption"},
        {"str cuts 300 chinese bytes to 254", [](TWriter &w) { w.WriteStr(chinese(150)); },
         hex("FE") + qiv::text::toAnsi(chinese(127))},
        {"str cuts 1 + 300 bytes to 255", [](TWriter &w) { w.WriteStr(QLatin1Char('a') + chinese(150)); },
         hex("FF 61") + qiv::text::toAnsi(chinese(127))},
        {"list begin and end", [](TWriter &w) { w.WriteListBegin(); w.WriteInteger(1); w.WriteListEnd(); },
         hex("01 02 01 00")},
        {"set", [](TWriter &w) { w.WriteSet({QStringLiteral("akLeft"), QStringLiteral("akTop")}); },
         hex("0B 06") + "akLeft" + hex("05") + "akTop" + hex("00")},
        {"set empty", [](TWriter &w) { w.WriteSet({}); }, hex("0B 00")},
        {"binary", [](TWriter &w) { w.WriteBinary(hex("01 02 03")); }, hex("0A 03 00 00 00 01 02 03")},
        {"collection empty", [](TWriter &w) { w.WriteCollection({}); }, hex("0E 00")},
        {"signature", [](TWriter &w) { w.WriteSignature(); }, QByteArray("TPF0")},
        {"raw bytes", [](TWriter &w) { w.Write("\x00\xFF", 2); }, hex("00 FF")},
        {"variant empty", [](TWriter &w) { w.WriteVariant(QVariant()); }, hex("0D")},
        {"variant null", [](TWriter &w) { w.WriteVariant(QVariant::fromValue(nullptr)); }, hex("00")},
        {"variant int", [](TWriter &w) { w.WriteVariant(5); }, hex("02 05")},
        {"variant int64", [](TWriter &w) { w.WriteVariant(qint64(1) << 40); }, hex("13 00 00 00 00 00 01 00 00")},
        {"variant bool", [](TWriter &w) { w.WriteVariant(true); }, hex("09")},
        {"variant double", [](TWriter &w) { w.WriteVariant(1.5); }, hex("05 00 00 00 00 00 00 00 C0 FF 3F")},
        {"variant string", [](TWriter &w) { w.WriteVariant(QStringLiteral("中")); }, hex("06 02 D6 D0")},
        {"variant date",
         [](TWriter &w) { w.WriteVariant(QDateTime(QDate(2000, 1, 1), QTime(12, 0))); },
         hex("11 00 00 00 00 D0 D5 E1 40")},
    };
    return cases;
}

} // namespace

class tst_TWriter : public QObject
{
    Q_OBJECT
private slots:
    void writesStoredForm_data();
    void writesStoredForm();
    void everyValueTagHasAStoredForm();
    void valueTagNamesFollowTheirOrdinals();
    void writesAtTheDevicePosition();
    void currencyBeyondRangeRaises();
    void variantOfUnstorableTypeRaises();
    void deviceThatRefusesBytesRaises();
};

void tst_TWriter::writesStoredForm_data()
{
    // Rows carry an index because a WriteCase, with its std::function, is no registered metatype;
    // the static table keeps the index valid until the test runs.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(writeCases().size()); ++i)
        QTest::newRow(writeCases()[i].name) << i;
}

void tst_TWriter::writesStoredForm()
{
    QFETCH(int, index);
    const WriteCase &c = writeCases()[index];
    // Compared as spaced hex, so a failure prints readable bytes.
    QCOMPARE(writtenBytes(c.write).toHex(' '), c.expected.toHex(' '));
}

void tst_TWriter::everyValueTagHasAStoredForm()
{
    std::set<int> tags;
    for (const WriteCase &c : writeCases())
        tags.insert(quint8(c.expected.at(0)));
    // Walks the tags by number, so a new one without a case is reported by name. Some have no
    // write method of their own: vaNil, for one, comes from WriteIdent or WriteVariant.
    for (int tag = 0; tag < qiv::vcl::valueTypeCount; ++tag) {
        if (!tags.count(tag))
            QFAIL(qPrintable(QStringLiteral("no case writes %1").arg(qiv::vcl::valueTypeName(tag))));
    }
}

void tst_TWriter::valueTagNamesFollowTheirOrdinals()
{
    // The ordinal is the byte stored in the stream, so an enumerator inserted in the middle would
    // shift the later ones and make existing streams unreadable. These samples, spread over the
    // range, catch such a shift.
    QCOMPARE(int(vaNull), 0);
    QCOMPARE(int(vaExtended), 5);
    QCOMPARE(int(vaLString), 12);
    QCOMPARE(int(vaWString), 18);
    QCOMPARE(int(vaDouble), 21);
    QCOMPARE(qiv::vcl::valueTypeName(vaUTF8String), QStringLiteral("vaUTF8String"));
    QCOMPARE(qiv::vcl::valueTypeName(0x3F), QStringLiteral("0x3F"));
}

void tst_TWriter::writesAtTheDevicePosition()
{
    QByteArray data = hex("AA BB CC DD");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    // The writer must start where the device stands, not at 0. The three bytes of 200, 03 C8 00,
    // then replace BB CC DD, leave AA alone and move the position from 1 to 4.
    buffer.seek(1);
    TWriter writer(&buffer);
    QCOMPARE(writer.Position(), 1);
    writer.WriteInteger(200);
    QCOMPARE(writer.Position(), 4);
    QCOMPARE(data, hex("AA 03 C8 00"));
}

void tst_TWriter::currencyBeyondRangeRaises()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    // Scaled by 10000, the amount must fit a signed 64-bit integer, which ends near 9.2e14 in
    // currency. The check has to come before the tag is written, or the size below would be 1.
    QVERIFY_THROWS_EXCEPTION(EWriteError, writer.WriteCurrency(1e300));
    QVERIFY_THROWS_EXCEPTION(EWriteError, writer.WriteCurrency(std::numeric_limits<double>::quiet_NaN()));
    QCOMPARE(buffer.size(), 0); // nothing half-written
}

void tst_TWriter::variantOfUnstorableTypeRaises()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    // WriteVariant does not turn a QByteArray into vaBinary; raw bytes go through WriteBinary.
    QVERIFY_THROWS_EXCEPTION(EWriteError, writer.WriteVariant(QByteArray("x")));
}

void tst_TWriter::deviceThatRefusesBytesRaises()
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    TWriter writer(&buffer);
    // QBuffer reports a refused write only by its return value, so the writer has to turn that
    // into an exception.
    QVERIFY_THROWS_EXCEPTION(EWriteError, writer.WriteInteger(1));
}

QTEST_GUILESS_MAIN(tst_TWriter)
#include "tst_TWriter.moc"
