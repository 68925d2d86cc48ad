/*
 * Checks TReader against byte strings written out by hand: a stored value must decode to the right
 * value and type, consume exactly its own bytes, and raise EReadError when it is malformed, cut
 * short or of another kind. Data rows carry raw bytes and an Op, and readWith turns the Op into
 * the matching call, so one test body serves many reader methods. skipCases is the shared list
 * behind the skipping, truncation, tag-coverage and copying tests. The remaining tests call the
 * reader directly for positions, the signature, object prefixes and list ends.
 */
#include "tests/vcl/FilerTest_helper.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>

#include <cmath>
#include <set>

namespace {

// Names the reader method a data row exercises. A row can only hold values, so the choice travels
// as an enumerator and readWith makes the call.
enum class Op {
    Integer, Int64, Boolean, Char, Float, Single, Currency, Date, String, Ident, Set, Binary, Variant, Str
};

// Keeps each result in a QVariant of the method's own type, with no conversion to a common one,
// since readsStoredForm compares metatypes too. A new Op needs a case here, or it ends in the
// empty variant below.
QVariant readWith(TReader &reader, Op op)
{
    switch (op) {
    case Op::Integer: return reader.ReadInteger();
    case Op::Int64: return reader.ReadInt64();
    case Op::Boolean: return reader.ReadBoolean();
    case Op::Char: return QVariant::fromValue(reader.ReadChar());
    case Op::Float: return reader.ReadFloat();
    case Op::Single: return reader.ReadSingle();
    case Op::Currency: return reader.ReadCurrency();
    case Op::Date: return reader.ReadDate();
    case Op::String: return reader.ReadString();
    case Op::Ident: return reader.ReadIdent();
    case Op::Set: return reader.ReadSet();
    case Op::Binary: return reader.ReadBinary();
    case Op::Variant: return reader.ReadVariant();
    case Op::Str: return reader.ReadStr();
    }
    return {};
}

// One value of every tag, nested ones included, for skipping and truncating.
struct SkipCase
{
    const char *name;
    QByteArray bytes;
};

// The order follows the tag byte, 00 to 15 hex, and copyValueCopiesBytesExactly takes the
// collection by its index 14, so a case inserted before it breaks that test. In the collection, 02
// 00 is the index 0, 01 begins an item whose property Left is 02 05, and 00 ends the item. The
// second item has no index; its property Lines holds a list with the string A, and the three zeros
// close the list, the item and the collection.
const QList<SkipCase> &skipCases()
{
    static const QList<SkipCase> cases = {
        {"vaNull", hex("00")},
        {"vaList nested", hex("01 02 01 01 06 01 41 00 09 00")},
        {"vaInt8", hex("02 FF")},
        {"vaInt16", hex("03 C8 00")},
        {"vaInt32", hex("04 70 11 01 00")},
        {"vaExtended", hex("05 00 00 00 00 00 00 00 C0 FF 3F")},
        {"vaString", hex("06 02 D6 D0")},
        {"vaIdent", hex("07 03 61 62 63")},
        {"vaFalse", hex("08")},
        {"vaTrue", hex("09")},
        {"vaBinary", hex("0A 03 00 00 00 01 02 03")},
        {"vaSet", hex("0B 01 61 02 62 63 00")},
        {"vaLString", hex("0C 02 00 00 00 61 62")},
        {"vaNil", hex("0D")},
        {"vaCollection with index and list property",
         hex("0E 02 00 01 04 4C 65 66 74 02 05 00 01 05 4C 69 6E 65 73 01 06 01 41 00 00 00")},
        {"vaSingle", hex("0F 00 00 C0 3F")},
        {"vaCurrency", hex("10 98 3A 00 00 00 00 00 00")},
        {"vaDate", hex("11 00 00 00 00 D0 D5 E1 40")},
        {"vaWString", hex("12 02 00 00 00 2D 4E 61 00")},
        {"vaInt64", hex("13 00 00 00 80 00 00 00 00")},
        {"vaUTF8String", hex("14 03 00 00 00 E4 B8 AD")},
        {"vaDouble", hex("15 00 00 00 00 00 00 F8 3F")},
    };
    return cases;
}

} // namespace

// Lets Op be a column of test data. The macro has to stand outside every namespace, hence after
// the anonymous one is closed.
Q_DECLARE_METATYPE(Op)

class tst_TReader : public QObject
{
    Q_OBJECT
private slots:
    void readsStoredForm_data();
    void readsStoredForm();
    void rejectsValueOfWrongKind_data();
    void rejectsValueOfWrongKind();
    void skipValueSkipsWholeValue_data();
    void skipValueSkipsWholeValue();
    void everyValueTagCanBeSkipped();
    void truncatedValueRaisesAtEveryLength_data();
    void truncatedValueRaisesAtEveryLength();
    void hugeLengthRaisesBeforeAllocating_data();
    void hugeLengthRaisesBeforeAllocating();
    void deepNestingRaisesInsteadOfOverflowing();
    void failedReadCanGoBackToRememberedPosition();
    void positionOutsideStreamRaises();
    void signatureMustBeTpf0();
    void prefixGivesFlagsAndChildPosition();
    void endOfListDoesNotConsume();
    void copyValueCopiesBytesExactly();
};

void tst_TReader::readsStoredForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("int8") << hex("02 FF") << Op::Integer << QVariant(-1);
    QTest::newRow("int16") << hex("03 C8 00") << Op::Integer << QVariant(200);
    QTest::newRow("int32") << hex("04 70 11 01 00") << Op::Integer << QVariant(70000);
    // 00 00 00 80 is little-endian 2^31, one more than a qint32 holds, so this value really needs
    // the eight-byte form.
    QTest::newRow("int64 of int64") << hex("13 00 00 00 80 00 00 00 00") << Op::Int64 << QVariant(qint64(1) << 31);
    QTest::newRow("int64 of int8") << hex("02 FF") << Op::Int64 << QVariant(qint64(-1));
    QTest::newRow("boolean") << hex("09") << Op::Boolean << QVariant(true);
    QTest::newRow("char") << hex("06 01 41") << Op::Char << QVariant::fromValue('A');
    // Read little-endian, the last two bytes are 3FFF, the exponent for 2^0, and the C0 before
    // them sets the integer bit and the half: 1 + 0.5.
    QTest::newRow("float of extended") << hex("05 00 00 00 00 00 00 00 C0 FF 3F") << Op::Float << QVariant(1.5);
    QTest::newRow("float of double") << hex("15 00 00 00 00 00 00 F8 3F") << Op::Float << QVariant(1.5);
    QTest::newRow("float of single") << hex("0F 00 00 C0 3F") << Op::Float << QVariant(1.5);
    QTest::newRow("float of integer") << hex("03 C8 00") << Op::Float << QVariant(200.0);
    QTest::newRow("single") << hex("0F 00 00 C0 3F") << Op::Single << QVariant(1.5f);
    // 3A98 hex is 15000, and currency is stored in ten-thousandths: 15000 / 10000 = 1.5.
    QTest::newRow("currency") << hex("10 98 3A 00 00 00 00 00 00") << Op::Currency << QVariant(1.5);
    QTest::newRow("date") << hex("11 00 00 00 00 D0 D5 E1 40") << Op::Date << QVariant(36526.5);
    // The length counts bytes, not characters: D6 D0 is one GB18030 character and 61 the next,
    // three bytes in all.
    QTest::newRow("string gb18030") << hex("06 03 D6 D0 61") << Op::String << QVariant(QStringLiteral("中a"));
    QTest::newRow("string long") << hex("0C 02 00 00 00 61 62") << Op::String << QVariant(QStringLiteral("ab"));
    // Here the length counts UTF-16 units, so 2 means that four bytes follow, low byte first in
    // each unit.
    QTest::newRow("string wide") << hex("12 02 00 00 00 2D 4E 61 00") << Op::String << QVariant(QStringLiteral("中a"));
    QTest::newRow("string utf8") << hex("14 03 00 00 00 E4 B8 AD") << Op::String << QVariant(QStringLiteral("中"));
    QTest::newRow("ident") << hex("07 03 61 62 63") << Op::Ident << QVariant(QStringLiteral("abc"));
    // These identifiers are stored as a bare tag without text; ReadIdent supplies the name.
    QTest::newRow("ident nil") << hex("0D") << Op::Ident << QVariant(QStringLiteral("nil"));
    QTest::newRow("ident false") << hex("08") << Op::Ident << QVariant(QStringLiteral("False"));
    QTest::newRow("ident true") << hex("09") << Op::Ident << QVariant(QStringLiteral("True"));
    QTest::newRow("ident null") << hex("00") << Op::Ident << QVariant(QStringLiteral("Null"));
    // Each name has a length byte in front and a zero length ends the set, which is why an empty
    // set still takes one byte after its tag.
    QTest::newRow("set") << hex("0B 06 61 6B 4C 65 66 74 05 61 6B 54 6F 70 00") << Op::Set
                         << QVariant(QStringList{QStringLiteral("akLeft"), QStringLiteral("akTop")});
    QTest::newRow("set empty") << hex("0B 00") << Op::Set << QVariant(QStringList());
    QTest::newRow("binary") << hex("0A 03 00 00 00 01 02 03") << Op::Binary << QVariant(hex("01 02 03"));
    QTest::newRow("str") << hex("02 D6 D0") << Op::Str << QVariant(QStringLiteral("中"));
    // Nil and null must stay apart: nil gives an invalid QVariant, null one that holds nullptr.
    QTest::newRow("variant nil is empty") << hex("0D") << Op::Variant << QVariant();
    QTest::newRow("variant null") << hex("00") << Op::Variant << QVariant::fromValue(nullptr);
    QTest::newRow("variant int") << hex("02 05") << Op::Variant << QVariant(5);
    QTest::newRow("variant int64") << hex("13 00 00 00 00 00 01 00 00") << Op::Variant << QVariant(qint64(1) << 40);
    QTest::newRow("variant string") << hex("06 01 78") << Op::Variant << QVariant(QStringLiteral("x"));
    QTest::newRow("variant date") << hex("11 00 00 00 00 D0 D5 E1 40") << Op::Variant
                                  << QVariant(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
}

void tst_TReader::readsStoredForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Op, op);
    QFETCH(QVariant, expected);
    // The extra byte gives a reader that goes too far something to consume, so the mistake shows
    // in Position.
    BufferReader reader(bytes + hex("7F"));
    const QVariant value = readWith(*reader, op);
    // QVariant compares numbers across types, so 5 as int equals 5 as qint64; only the metatype
    // tells them apart.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    QCOMPARE(reader->Position(), bytes.size()); // exactly the value, not the byte after it
}

void tst_TReader::rejectsValueOfWrongKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("message");

    // Two bytes in front, so the offset shows it is the value's own.
    QTest::newRow("integer of string") << hex("06 01 41") << Op::Integer
                                       << "Invalid property value: Integer expected, found vaString (offset 2)";
    // ReadInteger refuses the eight-byte form outright, whereas ReadInt64 accepts a vaInt8 as
    // well.
    QTest::newRow("integer of int64") << hex("13 00 00 00 80 00 00 00 00") << Op::Integer
                                      << "Invalid property value: Integer expected, found vaInt64 (offset 2)";
    QTest::newRow("string of integer") << hex("02 01") << Op::String
                                       << "Invalid property value: String expected, found vaInt8 (offset 2)";
    QTest::newRow("string of ident") << hex("07 01 41") << Op::String
                                     << "Invalid property value: String expected, found vaIdent (offset 2)";
    QTest::newRow("boolean of integer") << hex("02 01") << Op::Boolean
                                        << "Invalid property value: Boolean expected, found vaInt8 (offset 2)";
    QTest::newRow("float of string") << hex("06 00") << Op::Float
                                     << "Invalid property value: Float expected, found vaString (offset 2)";
    QTest::newRow("ident of string") << hex("06 00") << Op::Ident
                                     << "Invalid property value: Ident expected, found vaString (offset 2)";
    QTest::newRow("char of long string") << hex("06 02 41 42") << Op::Char
                                         << "Invalid property value: Char expected, found a longer string (offset 2)";
    QTest::newRow("unknown tag") << hex("3F") << Op::Variant << "Invalid stream format: unknown value type 0x3F (offset 2)";
    // The tag is at offset 2 and its length field at 3, which is the offset reported; FF FF FF FF
    // reads as a signed -1.
    QTest::newRow("negative length") << hex("0C FF FF FF FF") << Op::String
                                     << "Invalid stream format: negative length -1 (offset 3)";
}

void tst_TReader::rejectsValueOfWrongKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Op, op);
    QFETCH(QString, message);
    BufferReader reader(hex("02 07") + bytes);
    QCOMPARE(reader->ReadInteger(), 7);
    try {
        readWith(*reader, op);
        QFAIL("no error raised");
    } catch (const EReadError &e) {
        QCOMPARE(e.Message, message);
    }
}

void tst_TReader::skipValueSkipsWholeValue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const SkipCase &c : skipCases())
        QTest::newRow(c.name) << c.bytes;
}

void tst_TReader::skipValueSkipsWholeValue()
{
    QFETCH(QByteArray, bytes);
    // 02 2A is a vaInt8 of 42 behind the value: it reads back right only if the skip stopped on
    // the next tag.
    BufferReader reader(bytes + hex("02 2A"));
    reader->SkipValue();
    QCOMPARE(reader->Position(), bytes.size());
    QCOMPARE(reader->ReadInteger(), 42);
}

void tst_TReader::everyValueTagCanBeSkipped()
{
    std::set<int> tags;
    for (const SkipCase &c : skipCases())
        tags.insert(quint8(c.bytes.at(0)));
    // Distinct first bytes are counted, so a tag added to the value types without a case in
    // skipCases fails here.
    QCOMPARE(int(tags.size()), qiv::vcl::valueTypeCount);
}

void tst_TReader::truncatedValueRaisesAtEveryLength_data()
{
    skipValueSkipsWholeValue_data();
}

void tst_TReader::truncatedValueRaisesAtEveryLength()
{
    QFETCH(QByteArray, bytes);
    // Runs from no bytes at all, not even a tag, to one byte short of the whole value. Each call
    // gets its own reader, as the first one has already moved.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        BufferReader reader(bytes.left(length));
        QVERIFY_THROWS_EXCEPTION(EReadError, reader->SkipValue());
        BufferReader variantReader(bytes.left(length));
        QVERIFY_THROWS_EXCEPTION(EReadError, variantReader->ReadVariant());
    }
}

void tst_TReader::hugeLengthRaisesBeforeAllocating_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Op>("op");
    QTest::newRow("long string") << hex("0C FF FF FF 7F 41") << Op::String;
    // The length counts two-byte units, so 7FFFFFFF asks for 4294967294 bytes, more than a qint32
    // can hold.
    QTest::newRow("wide string") << hex("12 FF FF FF 7F 41 00") << Op::String;
    QTest::newRow("utf8 string") << hex("14 FF FF FF 7F 41") << Op::String;
    QTest::newRow("binary") << hex("0A FF FF FF 7F 41") << Op::Binary;
    QTest::newRow("short string") << hex("06 FF 41") << Op::String;
}

void tst_TReader::hugeLengthRaisesBeforeAllocating()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Op, op);
    BufferReader reader(bytes);
    try {
        readWith(*reader, op);
        QFAIL("no error raised");
    } catch (const EReadError &e) {
        // The prefix tells running out of bytes from a complaint about the format or the kind of
        // value.
        QVERIFY2(e.Message.startsWith(QLatin1String("Stream read error: ")), qPrintable(e.Message));
    }
}

void tst_TReader::deepNestingRaisesInsteadOfOverflowing()
{
    // Each of the 1048576 bytes opens another list inside the last. The stream also ends without
    // closing any, so the message has to be checked to show that the depth limit stopped the
    // reader.
    BufferReader reader(QByteArray(1 << 20, char(vaList)));
    try {
        reader->SkipValue();
        QFAIL("no error raised");
    } catch (const EReadError &e) {
        QVERIFY2(e.Message.contains(QLatin1String("nested too deeply")), qPrintable(e.Message));
    }
}

void tst_TReader::failedReadCanGoBackToRememberedPosition()
{
    // An older layout begins with a string where a newer one has an integer.
    BufferReader reader(hex("06 02 41 42 09"));
    const qint64 remembered = reader->Position();
    QVERIFY_THROWS_EXCEPTION(EReadError, reader->ReadInteger());
    reader->SetPosition(remembered);
    QCOMPARE(reader->ReadString(), QStringLiteral("AB"));
    QCOMPARE(reader->ReadBoolean(), true);
    QVERIFY(reader->atEnd());
}

void tst_TReader::positionOutsideStreamRaises()
{
    BufferReader reader(hex("02 01"));
    // With two bytes, 0 to 2 are valid: the position just past the last byte is the end, not an
    // error.
    QVERIFY_THROWS_EXCEPTION(EReadError, reader->SetPosition(3));
    QVERIFY_THROWS_EXCEPTION(EReadError, reader->SetPosition(-1));
    reader->SetPosition(2);
    QVERIFY(reader->atEnd());
}

void tst_TReader::signatureMustBeTpf0()
{
    BufferReader good("TPF0");
    good->ReadSignature();
    QCOMPARE(good->Position(), 4);

    BufferReader wrong("TPF1");
    try {
        wrong->ReadSignature();
        QFAIL("no error raised");
    } catch (const EReadError &e) {
        QCOMPARE(e.Message, QStringLiteral("Invalid stream format: signature TPF0 expected (offset 0)"));
    }
    BufferReader shortOne("TP");
    QVERIFY_THROWS_EXCEPTION(EReadError, shortOne->ReadSignature());
}

void tst_TReader::prefixGivesFlagsAndChildPosition()
{
    // Starting at -1 shows that flags is set to 0 when there is no prefix.
    int flags = -1;
    int childPos = -1;
    BufferReader none(hex("05 41"));
    none->ReadPrefix(flags, childPos);
    QCOMPARE(flags, 0);
    QCOMPARE(none->Position(), 0);

    BufferReader inherited(hex("F1 05"));
    inherited->ReadPrefix(flags, childPos);
    QCOMPARE(flags, int(ffInherited));
    QCOMPARE(inherited->Position(), 1);

    // F in the high half marks a prefix, and 6 in the low half is both flags together. 02 05 is
    // the child position, stored as an ordinary integer, and the last 05 stays unread.
    BufferReader positioned(hex("F6 02 05 05"));
    positioned->ReadPrefix(flags, childPos);
    QCOMPARE(flags, ffChildPos | ffInline);
    QCOMPARE(childPos, 5);
    QCOMPARE(positioned->Position(), 3);
}

// A zero byte ends a list. EndOfList only looks at it and ReadListEnd takes it, so code that loops
// over a list has to call both.
void tst_TReader::endOfListDoesNotConsume()
{
    BufferReader reader(hex("00 07"));
    QVERIFY(reader->EndOfList());
    QCOMPARE(reader->Position(), 0);
    reader->ReadListEnd();
    QVERIFY(!reader->EndOfList()); // a length byte, not taken for a tag
    QVERIFY_THROWS_EXCEPTION(EReadError, reader->ReadListEnd());
}

void tst_TReader::copyValueCopiesBytesExactly()
{
    const SkipCase &collection = skipCases().at(14);
    BufferReader reader(collection.bytes + hex("09"));
    const QByteArray copied = writtenBytes([&](TWriter &w) { reader->CopyValue(w); });
    QCOMPARE(copied, collection.bytes);
    QCOMPARE(reader->ReadBoolean(), true);
}

QTEST_GUILESS_MAIN(tst_TReader)
#include "tst_TReader.moc"
