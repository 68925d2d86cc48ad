// The compressed stream against raw zlib at the same level on the same data: ours may cost at most
// 10 % more, compressing or decompressing.

#include "bench/PeerComparison.h"
#include "platform/vcl/CompressStream.h"
#include "platform/text/Codec.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtEndian>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>

namespace {

constexpr double kBound = 1.1;

// A deterministic stand-in for a cell stream in the filer's tag-length-value shape: repeated field
// names, short Chinese texts, integers, flags and now and then a few random bytes.
QByteArray cellLikeStream(qsizetype size)
{
    static const char *const asciiNames[] = {"Caption", "DataField", "TableName", "FieldList", "Filter",
                                             "Left", "Top", "Width", "Height", "Font.Name", "ReadOnly"};
    const QString chineseNames[] = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
                                    QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("备注")};
    const QString vocabulary = QStringLiteral("编号名称数量单价金额备注日期客户供应商部门人员仓库入库出库合计"
                                              "余额期初本期明细查询报表主表从表字段类型长度默认值是否必填北京上海");
    std::mt19937 rng(20240611u); // fixed seed: every run measures the same bytes
    // Gives 0 to n - 1, so n must not be 0. The C++ standard fixes the output of mt19937 but not
    // that of its distributions, so taking the remainder keeps the data the same across standard
    // libraries.
    const auto pick = [&rng](unsigned n) { return unsigned(rng() % n); };
    // The length takes a single byte, so a string may have at most 255 bytes. The longest text
    // made below has 11 characters and 4 digits, well within that.
    const auto putString = [](QByteArray &out, const QByteArray &bytes) {
        out.append(char(0x06)).append(char(bytes.size())).append(bytes);
    };

    QByteArray out;
    // The loop stops only after the field that crosses size, so the extra room takes that
    // overshoot without a reallocation.
    out.reserve(size + 512);
    while (out.size() < size) {
        if (pick(3) == 0)
            putString(out, qiv::text::toAnsi(chineseNames[pick(std::size(chineseNames))]));
        else
            putString(out, QByteArray(asciiNames[pick(std::size(asciiNames))]));
        // Out of ten draws, on average four give an integer, four a text, one random bytes and one
        // a flag.
        switch (pick(10)) {
        case 0: case 1: case 2: case 3: {
            char value[4];
            // The inner draw picks the range first: about half the values lie below 100, the
            // others below 100,000. A 42 is stored as 2A 00 00 00, and such runs of zeros compress
            // well.
            qToLittleEndian<qint32>(qint32(pick(pick(2) ? 100 : 100000)), value);
            out.append(char(0x04)).append(value, 4);
            break;
        }
        case 4: case 5: case 6: case 7: {
            QString text;
            for (unsigned i = 0, n = 2 + pick(10); i < n; ++i)
                text += vocabulary.at(pick(unsigned(vocabulary.size())));
            if (pick(4) == 0)
                text += QString::number(pick(10000));
            putString(out, qiv::text::toAnsi(text));
            break;
        }
        case 8: {
            // 8 to 39 bytes that hardly compress.
            const unsigned n = 8 + pick(32);
            out.append(char(0x0A)).append(char(n));
            for (unsigned i = 0; i < n; ++i)
                out.append(char(rng() & 0xFF));
            break;
        }
        default:
            out.append(char(pick(2) ? 0x08 : 0x09));
        }
    }
    // May cut the last field in two, which does no harm as the data is only compressed and
    // compared, never parsed.
    out.truncate(size);
    return out;
}

QByteArray zlibDeflate(const QByteArray &data)
{
    // Level, window, memory level and strategy all shape the output. addPairs compares it with
    // ours byte for byte, so a change to any of them here can make that check fail.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. Its upper limit lets one deflate call with
    // Z_FINISH complete, and the buffer is left unfilled so that clearing it adds nothing to the
    // peer's time.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// plainSize must be the exact unpacked size: with a smaller one inflate cannot reach the end of
// the stream and the result is empty, while a larger one would leave uninitialised bytes at the
// tail, as the result is not cut.
QByteArray zlibInflate(const char *data, qsizetype size, qsizetype plainSize)
{
    z_stream z{};
    inflateInit(&z);
    QByteArray out(plainSize, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// The result starts empty and grows as the routine writes, so that growth and the two buffers
// count towards our time, whereas the zlib side allocates its output once.
QByteArray throughStream(const QByteArray &input, void (*routine)(QIODevice &, QIODevice &))
{
    QBuffer source;
    source.setData(input);
    source.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer dest(&result);
    dest.open(QIODevice::WriteOnly);
    routine(source, dest);
    return result;
}

// Fixes the level, so that compressing has the same two-argument signature as DecompressStream and
// both fit throughStream.
void oursCompress(QIODevice &s, QIODevice &d)
{
    CompressStream(s, d, clMax);
}

void addPairs(qiv::bench::PeerComparison &comparison, const char *label, qsizetype size)
{
    const QByteArray plain = cellLikeStream(size);
    // Six bytes precede the zlib stream in our output, hence the offset of 6 below: 300,006 packed
    // bytes would hold a stream of 300,000.
    const QByteArray packed = throughStream(plain, oursCompress);
    // A bench of broken code measures nothing: both sides must agree before they are timed.
    if (throughStream(packed, DecompressStream) != plain || packed.mid(6) != zlibDeflate(plain)
        || zlibInflate(packed.constData() + 6, packed.size() - 6, plain.size()) != plain) {
        std::fprintf(stderr, "%s: ours and zlib disagree\n", label);
        std::exit(1);
    }
    std::printf("%s: %lld bytes, packed to %lld (%.1f %%)\n", label, qlonglong(plain.size()),
                qlonglong(packed.size()), 100.0 * double(packed.size()) / double(plain.size()));

    // The bodies run later, in run(), when the locals of this function are gone, so they capture
    // by value. Copying a QByteArray shares its data, so this duplicates no megabytes.
    // DoNotOptimize keeps the compiler from dropping the unused result.
    comparison.add(
        std::string("compress_") + label,
        [plain] { benchmark::DoNotOptimize(throughStream(plain, oursCompress).size()); },
        [plain] { benchmark::DoNotOptimize(zlibDeflate(plain).size()); }, kBound);
    comparison.add(
        std::string("decompress_") + label,
        [packed] { benchmark::DoNotOptimize(throughStream(packed, DecompressStream).size()); },
        [packed, size = plain.size()] {
            benchmark::DoNotOptimize(zlibInflate(packed.constData() + 6, packed.size() - 6, size).size());
        },
        kBound);
}

} // namespace

// Both sizes are generated and checked before run() times anything. The generator restarts from
// its seed on each call, so the 1,048,576 bytes of the first pair are also the beginning of the
// 10,485,760 of the second.
int main(int argc, char **argv)
{
    qiv::bench::PeerComparison comparison("zlib");
    addPairs(comparison, "1MB", 1 << 20);
    addPairs(comparison, "10MB", 10 << 20);
    return comparison.run(argc, argv);
}
