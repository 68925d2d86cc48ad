/*
 * Writes and reads integers and ANSI strings on a QIODevice, turning failed or short transfers
 * into exceptions. The string functions use the integer ones for the length, and the bytes
 * themselves go through writeAll and readExactly.
 */
#include "designer/stage/StreamProcs.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QtEndian>

namespace qiv::designer {

namespace {

void writeAll(QIODevice &stream, const QByteArray &bytes)
{
    // A partial write counts as a failure too; the bytes already written are not taken back.
    if (stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("流写入失败：%1").arg(stream.errorString()));
}

QByteArray readExactly(QIODevice &stream, qint64 count, qint64 start)
{
    const QByteArray bytes = stream.read(count);
    if (bytes.size() != count) {
        stream.seek(start);
        throw EReadError(QStringLiteral("流中的数据不完整：在位置 %1 需要 %2 字节").arg(start).arg(count));
    }
    return bytes;
}

} // namespace

void WriteStreamInteger(QIODevice &Stream, qint32 Value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(Value, bytes.data());
    writeAll(Stream, bytes);
}

void WriteStreamString(QIODevice &Stream, const QString &Text)
{
    const QByteArray bytes = qiv::text::toAnsi(Text);
    // The length counts encoded bytes, not characters: "AB" is written as 2, 0, 0, 0 and then the
    // two letters.
    WriteStreamInteger(Stream, qint32(bytes.size()));
    if (!bytes.isEmpty())
        writeAll(Stream, bytes);
}

qint32 ReadStreamInteger(QIODevice &Stream)
{
    const QByteArray bytes = readExactly(Stream, 4, Stream.pos());
    return qFromLittleEndian<qint32>(bytes.constData());
}

QString ReadStreamString(QIODevice &Stream)
{
    // Taken before the length is read, so that a failure in the text goes back over the length as
    // well.
    const qint64 start = Stream.pos();
    const qint32 length = ReadStreamInteger(Stream);
    if (length <= 0)
        return QString();
    // The length comes from the stream: it must not promise more than the stream holds.
    if (!Stream.isSequential() && length > Stream.size() - Stream.pos()) {
        Stream.seek(start);
        // The position is back at the length field, so its 4 bytes are taken off: a 10-byte stream
        // read from 0 reports 6 left.
        throw EReadError(QStringLiteral("流中的字符串长度 %1 超出了剩余的 %2 字节")
                             .arg(length)
                             .arg(Stream.size() - Stream.pos() - 4));
    }
    return qiv::text::fromAnsi(readExactly(Stream, length, start));
}

} // namespace qiv::designer
