#include "platform/text/Codec.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <algorithm>

namespace qiv::text {

namespace {
// Converters are stateful; one per thread keeps conversion cheap and thread-safe.
QStringEncoder &encoder()
{
    thread_local QStringEncoder e("GB18030");
    return e;
}
QStringDecoder &decoder()
{
    thread_local QStringDecoder d("GB18030");
    return d;
}
} // namespace

QByteArray toAnsi(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringEncoder &e = encoder();
    e.resetState();
    QByteArray out = e(text);
    return out;
}

QString fromAnsi(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder &d = decoder();
    d.resetState();
    QString out = d(bytes);
    return out;
}

QByteArray fileToAnsi(QByteArrayView file)
{
    const bool ascii = std::all_of(file.begin(), file.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return file.toByteArray();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(file);
    if (utf8.hasError())
        return file.toByteArray();
    return toAnsi(text);
}

int ansiCharLength(QByteArrayView bytes, qsizetype pos)
{
    const qsizetype n = bytes.size();
    if (pos < 0 || pos >= n)
        return 1;
    const auto b0 = static_cast<unsigned char>(bytes[pos]);
    if (!isLeadByte(b0) || pos + 1 >= n)
        return 1;
    const auto b1 = static_cast<unsigned char>(bytes[pos + 1]);
    if (b1 >= 0x30 && b1 <= 0x39) {
        if (pos + 3 >= n)
            return 1;
        const auto b2 = static_cast<unsigned char>(bytes[pos + 2]);
        const auto b3 = static_cast<unsigned char>(bytes[pos + 3]);
        return (isLeadByte(b2) && b3 >= 0x30 && b3 <= 0x39) ? 4 : 1;
    }
    if ((b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0x80 && b1 <= 0xFE))
        return 2;
    return 1;
}

QByteArray cutAnsi(QByteArrayView bytes, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return {};
    if (bytes.size() <= maxBytes)
        return bytes.toByteArray();
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const int len = ansiCharLength(bytes, pos);
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return bytes.first(pos).toByteArray();
}

namespace {
template <typename F>
QByteArray mapAscii(QByteArrayView bytes, F f)
{
    QByteArray out = bytes.toByteArray();
    qsizetype pos = 0;
    while (pos < out.size()) {
        const int len = ansiCharLength(out, pos);
        if (len == 1)
            out[pos] = f(out[pos]);
        pos += len;
    }
    return out;
}
} // namespace

QByteArray ansiUpper(QByteArrayView bytes)
{
    return mapAscii(bytes, [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
}

QByteArray ansiLower(QByteArrayView bytes)
{
    return mapAscii(bytes, [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
}

} // namespace qiv::text
