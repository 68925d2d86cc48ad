#include "platform/vcl/CompressStream.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>

#include <zlib.h>

#include <atomic>
#include <iterator>
#include <limits>

namespace {

constexpr char kMagic0 = 'P';
constexpr char kMagic1 = 'M';
constexpr qsizetype kHeaderSize = 6;
constexpr qsizetype kBufferSize = 65536;
// A stored size beyond this is damage, not data: it is refused instead of allocated.
constexpr qint64 kMaxStoredSize = qint64(1) << 30;

constexpr int kZlibLevel[] = {0, 1, Z_DEFAULT_COMPRESSION, 9};
static_assert(std::size(kZlibLevel) == clMax + 1, "one zlib level per TCompressionLevel");

[[noreturn]] void compressionError()
{
    throw ECompressionError(QStringLiteral("error"));
}

[[noreturn]] void decompressionError()
{
    throw EDecompressionError(QStringLiteral("error"));
}

[[noreturn]] void readError()
{
    throw EReadError(QStringLiteral("流读取错误"));
}

void writeAll(QIODevice &dest, const char *data, qint64 size)
{
    if (dest.write(data, size) != size)
        throw EWriteError(QStringLiteral("流写入错误"));
}

Bytef *bytes(const char *p)
{
    return reinterpret_cast<Bytef *>(const_cast<char *>(p));
}

// The memory stream's bytes, or null for another device.
const QByteArray *memoryOf(QIODevice &device)
{
    const auto *buffer = qobject_cast<QBuffer *>(&device);
    return buffer ? &buffer->data() : nullptr;
}

// The source's bytes for zlib, from its position on: a memory stream's own bytes in place, any
// other device through a 64 KiB buffer. In place saves copying the data once more, about 3 % of
// the time of reading a blob (bench_compress); not when the bytes are also the destination's,
// which writing may move.
class Input
{
public:
    Input(QIODevice &source, QIODevice &dest) : m_source(source)
    {
        auto *buffer = qobject_cast<QBuffer *>(&source);
        if (buffer && buffer->isReadable() && memoryOf(dest) != &buffer->data())
            m_memory = buffer;
        else
            m_chunk.resize(kBufferSize);
    }

    // Points z at the next bytes; false at the end of the source.
    bool feed(z_stream &z)
    {
        qint64 got = 0;
        const char *data = nullptr;
        if (m_memory) {
            const qint64 pos = m_memory->pos();
            got = qMin<qint64>(m_memory->size() - pos, std::numeric_limits<int>::max());
            data = m_memory->data().constData() + pos;
            m_memory->seek(pos + got);
        } else {
            got = m_source.read(m_chunk.data(), m_chunk.size());
            if (got < 0)
                readError();
            data = m_chunk.constData();
        }
        z.next_in = bytes(data);
        z.avail_in = uInt(got);
        return got > 0;
    }

private:
    QIODevice &m_source;
    QBuffer *m_memory = nullptr;
    QByteArray m_chunk;
};

// Releases the zlib state on every path, exceptions included.
struct Deflater : z_stream
{
    Deflater() : z_stream{} {}
    ~Deflater() { deflateEnd(this); }
};

struct Inflater : z_stream
{
    Inflater() : z_stream{} {}
    ~Inflater() { inflateEnd(this); }
};

// After the stored number of bytes, lets zlib read on to the trailer so that a wrong checksum is
// reported. Data that goes on past the stored size, or ends before the trailer, is accepted as
// it always was: only the stored bytes count.
void checkTrailer(Inflater &z, Input &input)
{
    char scratch = 0;
    for (;;) {
        z.next_out = bytes(&scratch);
        z.avail_out = 1;
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            return;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            decompressionError();
        if (z.avail_out == 0)
            return;
        if (z.avail_in == 0 && !input.feed(z))
            return;
    }
}

// Inflates exactly n bytes and appends them to out; anything short of that raises, leaving out
// as it was. The room grows with the bytes that actually arrive (doubling, up to n), so a stored
// size that the data does not back costs nothing: a damaged blob of 13 bytes may claim 1 GiB.
void inflateExactly(Input &input, QByteArray &out, qint32 n)
{
    const qsizetype start = out.size();
    auto restore = qScopeGuard([&] { out.truncate(start); });
    Inflater z;
    if (inflateInit(&z) != Z_OK)
        decompressionError();
    qsizetype produced = 0;
    int rc = Z_OK;
    while (produced < n) {
        if (z.avail_out == 0) {
            const qsizetype room = qMin<qsizetype>(n - produced, qMax(kBufferSize, produced));
            out.resize(start + produced + room);
            z.next_out = bytes(out.data() + start + produced);
            z.avail_out = uInt(room);
        }
        if (z.avail_in == 0 && !input.feed(z))
            readError();
        rc = inflate(&z, Z_NO_FLUSH);
        produced = qsizetype(z.total_out);
        if (rc == Z_STREAM_END && produced < n)
            readError();
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            decompressionError();
    }
    if (rc != Z_STREAM_END)
        checkTrailer(z, input);
    restore.dismiss();
}

void inflateContainer(QIODevice &source, QIODevice &dest)
{
    char sizeField[4];
    if (source.read(sizeField, sizeof sizeField) != qint64(sizeof sizeField))
        readError();
    const qint32 n = qFromLittleEndian<qint32>(sizeField);
    if (n < 0 || n > kMaxStoredSize)
        decompressionError();
    if (n == 0)
        return;

    Input input(source, dest);
    // A memory stream written at its end (a blob being read) takes the bytes in place, which saves
    // copying the whole data once more: about 5 % of the time (bench_compress). Not when it holds
    // the very bytes being read, which growing it would move.
    auto *buffer = qobject_cast<QBuffer *>(&dest);
    if (buffer && buffer->isWritable() && buffer->pos() == buffer->size() && memoryOf(source) != memoryOf(dest)) {
        inflateExactly(input, buffer->buffer(), n);
        buffer->seek(buffer->size());
        return;
    }
    // Written only once every byte is known good, so a failure leaves dest as it was.
    QByteArray out;
    inflateExactly(input, out, n);
    writeAll(dest, out.constData(), n);
}

} // namespace

void CompressStream(QIODevice &source, QIODevice &dest, TCompressionLevel level)
{
    constexpr qint64 maxSize = std::numeric_limits<qint32>::max();
    if (source.size() <= 0)
        return;
    // The size field is signed 32-bit: a larger source cannot be stored without corrupting it.
    if (source.size() > maxSize || level < clNone || level > clMax)
        compressionError();
    if (!source.isSequential() && !source.seek(0))
        readError();

    Deflater z;
    if (deflateInit2(&z, kZlibLevel[level], Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        compressionError();
    QByteArray out(kHeaderSize + qsizetype(deflateBound(&z, uLong(source.size()))), Qt::Uninitialized);
    z.next_out = bytes(out.data() + kHeaderSize);
    z.avail_out = uInt(out.size() - kHeaderSize);

    Input input(source, dest);
    qint64 total = 0;
    int flush = Z_NO_FLUSH;
    do {
        flush = input.feed(z) ? Z_NO_FLUSH : Z_FINISH;
        total += z.avail_in;
        if (total > maxSize)
            compressionError();
        int rc = Z_OK;
        do {
            if (z.avail_out == 0) {
                // Only a source that grew while being read outruns the bound.
                const qsizetype used = kHeaderSize + qsizetype(z.total_out);
                out.resize(out.size() + kBufferSize);
                z.next_out = bytes(out.data() + used);
                z.avail_out = uInt(kBufferSize);
            }
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                compressionError();
        } while (z.avail_out == 0);
        if (flush == Z_FINISH && rc != Z_STREAM_END)
            compressionError();
    } while (flush != Z_FINISH);
    if (total == 0)
        return;

    out.resize(kHeaderSize + qsizetype(z.total_out));
    out[0] = kMagic0;
    out[1] = kMagic1;
    qToLittleEndian<qint32>(qint32(total), out.data() + 2);
    writeAll(dest, out.constData(), out.size());
}

namespace {
// The GUI thread reads blobs; the atomic keeps a reader elsewhere from corrupting the count.
std::atomic<quint64> g_decompressions{0};
} // namespace

void DecompressStream(QIODevice &source, QIODevice &dest)
{
    const qint64 size = source.size();
    if (size <= 0)
        return;
    g_decompressions.fetch_add(1, std::memory_order_relaxed);
    if (!source.isSequential() && !source.seek(0))
        readError();
    char magic[2];
    const qint64 got = source.read(magic, sizeof magic);
    if (got < 0)
        readError();
    if (got == qint64(sizeof magic) && magic[0] == kMagic0 && magic[1] == kMagic1) {
        inflateContainer(source, dest);
        return;
    }
    // Plain data: what was read to look for the magic goes out first, then the rest.
    // The size was taken before writing: a destination that shares the source's bytes makes the
    // source grow while it is copied.
    writeAll(dest, magic, got);
    qint64 remaining = source.isSequential() ? std::numeric_limits<qint64>::max() : size - got;
    Input input(source, dest);
    for (z_stream piece{}; remaining > 0 && input.feed(piece);) {
        const qint64 n = qMin<qint64>(piece.avail_in, remaining);
        writeAll(dest, reinterpret_cast<const char *>(piece.next_in), n);
        remaining -= n;
    }
}

namespace qiv::vcl {

namespace {
template <typename Routine>
QByteArray throughBuffers(const QByteArray &data, Routine routine)
{
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer dest(&result);
    dest.open(QIODevice::WriteOnly);
    routine(source, dest);
    dest.close();
    return result;
}
} // namespace

QByteArray compressBytes(const QByteArray &data, TCompressionLevel level)
{
    return throughBuffers(data, [level](QIODevice &s, QIODevice &d) { CompressStream(s, d, level); });
}

QByteArray decompressBytes(const QByteArray &data)
{
    return throughBuffers(data, [](QIODevice &s, QIODevice &d) { DecompressStream(s, d); });
}

quint64 decompressionCount()
{
    return g_decompressions.load(std::memory_order_relaxed);
}

} // namespace qiv::vcl
