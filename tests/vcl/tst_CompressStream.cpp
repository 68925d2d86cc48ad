/*
 * Exercises the compressed container made of the two letters PM, a four-byte little-endian size of
 * the original data, and a zlib stream. Small helpers run the compress and decompress routines
 * from one device into another, in memory or through temporary files, and hand back the
 * destination's bytes or the text of a caught error. The data-driven tests register a row per
 * device for a case, so the expectations hold on both paths. Together they pin the exact layout,
 * the pass-through of data without the magic, the failures on damaged input, and the rule that a
 * failed run leaves the destination as it was.
 */
#include "platform/vcl/CompressStream.h"
#include "platform/text/Codec.h"
#include "tests/TestPaths.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryFile>
#include <QtCore/QtEndian>
#include <QtTest/QTest>

#include <zlib.h>

using qiv::vcl::compressBytes;
using qiv::vcl::decompressBytes;

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated. Deflate finds
// nothing to shrink in such data, which lets tests control the size of the compressed side.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(rng.generate() & 0xFF);
    return out;
}

// Assembles a container by hand so that the size field can disagree with the stream behind it. A
// storedSize of 160000 (0x27100) becomes the bytes 00 71 02 00 after the magic.
QByteArray container(qint32 storedSize, const QByteArray &rest)
{
    QByteArray out("PM");
    char size[4];
    qToLittleEndian(storedSize, size);
    return out + QByteArray(size, 4) + rest;
}

// Memory streams take the in-place paths, files the buffered ones; both must behave alike.
enum class Device { Memory, File };

// Runs routine from a device holding source into one that already holds before, positioned at
// its end, and returns the destination's bytes afterwards. With error given, a stream error is
// caught and described there.
template <typename Routine>
QByteArray through(Device device, const QByteArray &source, const QByteArray &before, Routine routine,
                   QString *error = nullptr)
{
    // memoryOut writes straight into result, so the memory case needs no copying back. Opening
    // puts the position at 0, hence the seek below; without it the routine would overwrite before.
    QByteArray result = before;
    QBuffer memoryIn;
    QBuffer memoryOut(&result);
    QTemporaryFile fileIn;
    QTemporaryFile fileOut;
    QIODevice *in = &memoryIn;
    QIODevice *out = &memoryOut;
    if (device == Device::Memory) {
        memoryIn.setData(source);
        memoryIn.open(QIODevice::ReadOnly);
        memoryOut.open(QIODevice::ReadWrite);
        memoryOut.seek(before.size());
    } else {
        // Writing leaves both files positioned at their ends. For the destination that is where
        // output must go; for the source it means the routine has to rewind by itself. If setup
        // fails, the returned text reaches the caller's comparison and fails it there.
        if (!fileIn.open() || fileIn.write(source) != source.size() || !fileOut.open()
            || fileOut.write(before) != before.size())
            return "cannot write the temporary files";
        in = &fileIn;
        out = &fileOut;
    }
    // Only these two exception types are turned into text, with the type name in front so that a
    // test can tell them apart. Without error they are rethrown, and a test expecting success then
    // fails.
    try {
        routine(*in, *out);
    } catch (const EDecompressionError &e) {
        if (!error)
            throw;
        *error = QStringLiteral("EDecompressionError ") + e.Message;
    } catch (const EReadError &e) {
        if (!error)
            throw;
        *error = QStringLiteral("EReadError ") + e.Message;
    }
    // The file is read back after a caught error too, so bytes left behind by a failed run would
    // show up in the result.
    if (device == Device::File) {
        fileOut.seek(0);
        result = fileOut.readAll();
    }
    return result;
}

QByteArray pack(Device device, const QByteArray &data, TCompressionLevel level = clMax)
{
    return through(device, data, {}, [level](QIODevice &in, QIODevice &out) { CompressStream(in, out, level); });
}

QByteArray unpack(Device device, const QByteArray &data, QString *error = nullptr)
{
    return through(device, data, {}, DecompressStream, error);
}

// One row per device for each case.
template <typename... Values>
void rowsForBothDevices(const char *name, const Values &...values)
{
    // The fold streams the device first and then the values in order, so a _data function must
    // declare its "device" column before the others. A case "1 byte" yields the rows "1 byte,
    // memory" and "1 byte, file".
    for (const Device device : {Device::Memory, Device::File}) {
        ((QTest::addRow("%s, %s", name, device == Device::Memory ? "memory" : "file") << int(device)) << ... << values);
    }
}

// A device that claims more bytes than the size field can hold, without holding them.
class HugeDevice : public QIODevice
{
public:
    HugeDevice() { open(QIODevice::ReadOnly); }
    // 3 << 30 is 3221225472, above the 2147483647 that a signed 32-bit size can express. The cast
    // comes before the shift because the result does not fit an int.
    qint64 size() const override { return qint64(3) << 30; }

protected:
    qint64 readData(char *, qint64) override { return 0; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

class tst_CompressStream : public QObject
{
    Q_OBJECT
private slots:
    void knownInputGivesGoldenBytes();
    void headerCarriesMagicSizeAndLevel_data();
    void headerCarriesMagicSizeAndLevel();
    void roundTripKeepsBytes_data();
    void roundTripKeepsBytes();
    void emptyInputWritesNothing();
    void plainDataIsCopiedUnchanged_data();
    void plainDataIsCopiedUnchanged();
    void storedSizeZeroYieldsNothing();
    void badDataFailsAndWritesNothing_data();
    void badDataFailsAndWritesNothing();
    void checksumIsVerifiedWhenTrailerIsInALaterRead();
    void appendsAtDestinationPositionWithoutRewinding();
    void sourceAtItsEndIsCompressedWhole();
    void zlibPartInflatesWithPlainZlib();
    void sharedArrayAsSourceAndDestination_data();
    void sharedArrayAsSourceAndDestination();
    void compressAppendsToTheSourcesOwnArray();
    void sourceBeyondSizeFieldIsRefused();
    void unwritableDestinationRaises();
};

// A round trip cannot notice a format change made in both directions at once; comparing with
// stored bytes can. The text is converted to its ANSI bytes first, since those are what the golden
// file was packed from. The comparison also depends on the exact matches zlib chooses, not just on
// the stream being readable.
void tst_CompressStream::knownInputGivesGoldenBytes()
{
    QFile golden(qiv::test::testDataPath(QStringLiteral("vcl"), QStringLiteral("pm_level9.bin")));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray input = qiv::text::toAnsi(QStringLiteral("主副表浏览编辑，主副表浏览编辑。abcabcabcabc 12345"));
    QCOMPARE(compressBytes(input, clMax), golden.readAll());
}

void tst_CompressStream::headerCarriesMagicSizeAndLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("zlibHeader");
    // The second zlib header byte records the level class the deflater ran with.
    QTest::newRow("clNone") << int(clNone) << QByteArray("\x78\x01");
    QTest::newRow("clFastest") << int(clFastest) << QByteArray("\x78\x01");
    QTest::newRow("clDefault") << int(clDefault) << QByteArray("\x78\x9C");
    QTest::newRow("clMax") << int(clMax) << QByteArray("\x78\xDA");
    // clMax is 3, which matches the four rows. A level inserted before it moves its value and
    // stops the build until a row is added.
    static_assert(clMax + 1 == 4, "a new level needs a row above");
}

void tst_CompressStream::headerCarriesMagicSizeAndLevel()
{
    QFETCH(int, level);
    QFETCH(QByteArray, zlibHeader);
    // 30 times 11 bytes plus 270 random ones makes 600 bytes, or 0x0258, which is the 58 02 00 00
    // expected in the size field. The repeated part gives the compressing levels something to
    // shrink.
    const QByteArray input = QByteArray("field1=abc;").repeated(30) + randomBytes(270, 3);
    const QByteArray out = compressBytes(input, TCompressionLevel(level));
    QCOMPARE(out.left(6), QByteArray("PM\x58\x02\x00\x00", 6));
    QCOMPARE(out.mid(6, 2), zlibHeader);
    // clNone and clFastest share the header bytes 78 01, so the output size is what separates
    // them. Stored data carries block headers and a checksum on top of the six header bytes.
    if (level == clNone)
        QVERIFY(out.size() > input.size() + 6); // stored, not compressed
    else
        QVERIFY(out.size() < input.size());
    QCOMPARE(decompressBytes(out), input);
}

void tst_CompressStream::roundTripKeepsBytes_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QByteArray>("data");
    rowsForBothDevices("1 byte", QByteArray("x"));
    // The content equals the magic, so unpacking must hand it back as data and not look for a
    // second container inside.
    rowsForBothDevices("PM itself", QByteArray("PM"));
    // The three sizes 65535, 65536 and 65537 straddle a 64 KiB buffer, where a loop is most likely
    // to drop or repeat a byte.
    rowsForBothDevices("buffer - 1", randomBytes(65535, 1));
    rowsForBothDevices("buffer", QByteArray("ab").repeated(32768));
    rowsForBothDevices("buffer + 1", randomBytes(65537, 2));
    rowsForBothDevices("1 MB random", randomBytes(1 << 20, 4));
    rowsForBothDevices("chinese text", qiv::text::toAnsi(QStringLiteral("主表明细表。").repeated(5000)));
}

void tst_CompressStream::roundTripKeepsBytes()
{
    QFETCH(int, device);
    QFETCH(QByteArray, data);
    const QByteArray packed = pack(Device(device), data);
    QVERIFY(packed.startsWith("PM"));
    QCOMPARE(qFromLittleEndian<qint32>(packed.constData() + 2), qint32(data.size()));
    QCOMPARE(unpack(Device(device), packed), data);
    // Packing through either device must give the same bytes as the array function, whose default
    // level therefore has to match clMax.
    QCOMPARE(compressBytes(data), packed);
}

void tst_CompressStream::emptyInputWritesNothing()
{
    // Empty input produces no header at all, not a container with size 0, and unpacking nothing is
    // not an error.
    for (const Device device : {Device::Memory, Device::File}) {
        QCOMPARE(pack(device, QByteArray()), QByteArray());
        QCOMPARE(unpack(device, QByteArray()), QByteArray());
    }
}

void tst_CompressStream::plainDataIsCopiedUnchanged_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QByteArray>("data");
    // A source shorter than the magic is plain data, not a container that was cut short.
    rowsForBothDevices("one byte P", QByteArray("P"));
    rowsForBothDevices("reversed magic", QByteArray("MP\x05\x00\x00\x00xyz", 9));
    rowsForBothDevices("lower-case magic", QByteArray("pm plain text"));
    rowsForBothDevices("chinese text", qiv::text::toAnsi(QStringLiteral("普通文本")));
    // The leading 'x' ensures that the random bytes cannot happen to start with the magic. At
    // 200001 bytes the copy takes several 64 KiB buffers, and the bytes examined for the magic
    // must be copied too.
    rowsForBothDevices("beyond one buffer", randomBytes(200000, 5).prepend('x'));
}

void tst_CompressStream::plainDataIsCopiedUnchanged()
{
    QFETCH(int, device);
    QFETCH(QByteArray, data);
    QCOMPARE(unpack(Device(device), data), data);
}

void tst_CompressStream::storedSizeZeroYieldsNothing()
{
    // A stored size of 0 ends the work before any inflating, so the bytes behind the header are
    // not judged, and their absence is no error either.
    QCOMPARE(decompressBytes(container(0, QByteArray("not zlib at all"))), QByteArray());
    QCOMPARE(decompressBytes(container(0, QByteArray())), QByteArray());
}

void tst_CompressStream::badDataFailsAndWritesNothing_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("error");
    // Two outcomes are told apart: content that cannot be valid gives the decompression error,
    // while content that stops before the promised size gives the read error.
    const QString corrupt = QStringLiteral("EDecompressionError error");
    const QString early = QStringLiteral("EReadError 流读取错误");

    const QByteArray good = compressBytes(randomBytes(100000, 6) + QByteArray(50000, 'a'));
    QByteArray badChecksum = compressBytes(QByteArray("some cell data").repeated(20));
    // A zlib stream ends with its checksum, so flipping one bit of the last byte leaves the data
    // intact and makes only the checksum wrong.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.at(badChecksum.size() - 1) ^ 0x01);
    // Index 8 is the first deflate byte, after six header bytes and two of zlib header. The low
    // three bits of 0xFF mark a final block of the reserved type 3.
    QByteArray badDeflate = good;
    badDeflate[8] = char(0xFF); // an invalid block type
    // Random data is stored, so its last byte before the checksum is plain data.
    const QByteArray stored = compressBytes(randomBytes(100000, 9));

    // The length is given explicitly because the literal contains zero bytes. The size field reads
    // 16, and the text after it is no zlib header.
    rowsForBothDevices("plain text starting with PM", QByteArray("PM\x10\x00\x00\x00 was the time", 19), corrupt);
    rowsForBothDevices("plain chinese text after PM", QByteArray("PM") + qiv::text::toAnsi(QStringLiteral("下午开会")),
                       corrupt);
    rowsForBothDevices("wrong checksum", badChecksum, corrupt);
    rowsForBothDevices("invalid deflate block", badDeflate, corrupt);
    rowsForBothDevices("negative size", container(-1, good.mid(6)), corrupt);
    rowsForBothDevices("size beyond the cap", container(0x7FFFFFFF, good.mid(6)), corrupt);
    // Together with the 1 GiB row at the end this fixes the limit: 1 << 30 is still accepted as a
    // size and fails only for lack of data, one more is rejected outright.
    rowsForBothDevices("size just beyond 1 GiB", container((1 << 30) + 1, good.mid(6)), corrupt);
    rowsForBothDevices("size field cut", QByteArray("PM\x01\x00", 4), early);
    rowsForBothDevices("header only", good.left(6), early);
    rowsForBothDevices("cut inside zlib header", good.left(7), early);
    rowsForBothDevices("cut in the middle", good.left(good.size() / 2), early);
    // Dropping five bytes removes the four checksum bytes and the last byte of data.
    rowsForBothDevices("cut before the last data byte", stored.left(stored.size() - 5), early);
    // The stream itself is complete but yields 150000 bytes, 10000 fewer than the header promises.
    rowsForBothDevices("stored size larger than data", container(160000, good.mid(6)), early);
    rowsForBothDevices("short blob claiming 1 GiB", container(1 << 30, compressBytes("x").mid(6)), early);
}

void tst_CompressStream::badDataFailsAndWritesNothing()
{
    QFETCH(int, device);
    QFETCH(QByteArray, source);
    QFETCH(QString, error);
    QString raised;
    // Several rows decode a good deal before failing, so comparing with these four bytes shows
    // that partial output does not stay in the destination.
    const QByteArray before("kept");
    const QByteArray after = through(Device(device), source, before, DecompressStream, &raised);
    QCOMPARE(after, before);
    QCOMPARE(raised, error);
    // Room is taken as data arrives, never for a stored size that the data does not back.
    QVERIFY2(after.capacity() < 1 << 20, qPrintable(QString::number(after.capacity())));
}

void tst_CompressStream::checksumIsVerifiedWhenTrailerIsInALaterRead()
{
    // Stored (level 0) data whose last bytes fall past the first 64 KiB read from a file, so the
    // last stored byte is produced before the checksum has been read.
    QByteArray packed;
    QByteArray data;
    // The overhead of stored data depends on how the deflater splits it into blocks, so a fitting
    // size is searched for instead of computed. The check after the loop fails if none in the
    // range fits.
    for (qsizetype size = 65500; size < 65600 && packed.isEmpty(); ++size) {
        data = randomBytes(size, 7);
        const QByteArray candidate = compressBytes(data, clNone);
        const qsizetype zlibSize = candidate.size() - 6;
        // The six container bytes are not counted. A fit has a zlib part of 65537 to 65540 bytes:
        // at 65537, three checksum bytes lie within the first 65536 and the last one beyond.
        if (zlibSize > 65536 && zlibSize - 4 <= 65536)
            packed = candidate;
    }
    QVERIFY(!packed.isEmpty());
    QCOMPARE(unpack(Device::File, packed), data);

    // The damaged byte is the one that arrives late. By then all the data has been produced, yet
    // the result must still be an error and an empty destination.
    QByteArray damaged = packed;
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x80);
    QString raised;
    QCOMPARE(unpack(Device::File, damaged, &raised), QByteArray());
    QCOMPARE(raised, QStringLiteral("EDecompressionError error"));
}

void tst_CompressStream::appendsAtDestinationPositionWithoutRewinding()
{
    const QByteArray data = QByteArray("cell stream ").repeated(100);
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QByteArray packed("head");
    QBuffer out(&packed);
    out.open(QIODevice::ReadWrite);
    out.seek(4);
    CompressStream(in, out, clMax);
    // The position is left behind the last byte written, so a caller can go on writing without
    // seeking.
    QCOMPARE(out.pos(), packed.size());
    QVERIFY(packed.startsWith("headPM"));

    QBuffer packedIn;
    packedIn.setData(packed.mid(4));
    packedIn.open(QIODevice::ReadOnly);
    packedIn.seek(10); // the reader starts from the beginning whatever the position
    QByteArray result("xy");
    QBuffer resultOut(&result);
    resultOut.open(QIODevice::ReadWrite);
    resultOut.seek(2);
    DecompressStream(packedIn, resultOut);
    QCOMPARE(resultOut.pos(), qint64(2 + data.size()));
    QCOMPARE(result, QByteArray("xy") + data);
}

void tst_CompressStream::sourceAtItsEndIsCompressedWhole()
{
    const QByteArray data = randomBytes(70000, 8);
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    // Reading from the current position would find nothing and look like empty input. The 70000
    // bytes also exceed one 64 KiB buffer.
    in.seek(data.size());
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    CompressStream(in, out, clMax);
    QCOMPARE(decompressBytes(packed), data);
}

void tst_CompressStream::zlibPartInflatesWithPlainZlib()
{
    const QByteArray data = qiv::text::toAnsi(QStringLiteral("字段名=编号;值=42;")).repeated(3000);
    const QByteArray packed = compressBytes(data);
    QByteArray plain(data.size(), '\0');
    // uncompress takes the room available through plainSize and returns the length produced in it,
    // so it must be set before the call. Skipping six bytes leaves a complete zlib stream with its
    // own header and checksum.
    uLongf plainSize = uLongf(plain.size());
    const QByteArray zlibPart = packed.mid(6);
    QCOMPARE(uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainSize,
                        reinterpret_cast<const Bytef *>(zlibPart.constData()), uLong(zlibPart.size())),
             Z_OK);
    QCOMPARE(plain, data);
}

void tst_CompressStream::sharedArrayAsSourceAndDestination_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("content");
    // The two rows drive the inflating path and the plain copy path over the same content.
    const QByteArray data = randomBytes(200000, 10);
    QTest::newRow("container") << compressBytes(data) << data;
    QTest::newRow("plain data") << data << data;
}

void tst_CompressStream::sharedArrayAsSourceAndDestination()
{
    // Two devices on one array: what is appended must not disturb what is still being read.
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, content);
    QByteArray bytes = source;
    // Both buffers point at bytes, so each append raises the size that in reports and may move the
    // storage. A reader that kept an old pointer, or read until the current end, would go wrong or
    // consume its own output.
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly | QIODevice::Append);
    DecompressStream(in, out);
    QCOMPARE(bytes, source + content);
}

void tst_CompressStream::compressAppendsToTheSourcesOwnArray()
{
    const QByteArray data = randomBytes(150000, 11);
    QByteArray bytes = data;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly | QIODevice::Append);
    CompressStream(in, out, clMax);
    // The original data must stay in front unchanged, followed by exactly the container that a
    // separate destination would have received.
    QCOMPARE(bytes, data + compressBytes(data));
}

void tst_CompressStream::sourceBeyondSizeFieldIsRefused()
{
    HugeDevice in;
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    QVERIFY_THROWS_EXCEPTION(ECompressionError, CompressStream(in, out, clMax));
    // The refusal comes before the header is written, so not even the magic reaches the
    // destination.
    QCOMPARE(packed, QByteArray());
}

void tst_CompressStream::unwritableDestinationRaises()
{
    QBuffer in;
    in.setData(QByteArray("data"));
    in.open(QIODevice::ReadOnly);
    QByteArray target;
    QBuffer out(&target);
    // A read-only destination makes write fail and print a warning. The expected warning has to be
    // registered before each call, and a warning that does not appear fails the test.
    out.open(QIODevice::ReadOnly);
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY_THROWS_EXCEPTION(EWriteError, CompressStream(in, out, clMax));
    // QBuffer rejects setData while it is open, so it is closed first. The new content lacks the
    // magic, which sends it through the plain copy path of DecompressStream.
    in.close();
    in.setData(QByteArray("plain"));
    in.open(QIODevice::ReadOnly);
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY_THROWS_EXCEPTION(EWriteError, DecompressStream(in, out));
}

QTEST_MAIN(tst_CompressStream)
#include "tst_CompressStream.moc"
