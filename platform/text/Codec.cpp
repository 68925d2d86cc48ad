#include "platform/text/Codec.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <algorithm>
#include <optional>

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
    // GB18030 writes the ASCII range as itself: such a text (expressions, SQL, names) is copied
    // byte for byte, at a fraction of the converter's cost.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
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

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // The low half of a surrogate pair is a character's, not an escaped byte.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

// Qt's decoder goes on reporting an error after resetState(), so the decoder that checks is made
// anew once it has seen one (rarely: only bytes that are no text).
QStringDecoder &checkingDecoder()
{
    thread_local std::optional<QStringDecoder> d;
    if (!d || d->hasError())
        d.emplace("GB18030");
    d->resetState();
    return *d;
}

// The text of bytes when it writes back as the very same bytes.
std::optional<QString> exactText(QByteArrayView bytes)
{
    QStringDecoder &d = checkingDecoder();
    QString text = d(bytes);
    if (d.hasError() || text.isEmpty())
        return std::nullopt;
    const QByteArray back = toAnsi(text);
    if (back.size() != bytes.size() || !std::equal(back.cbegin(), back.cend(), bytes.cbegin()))
        return std::nullopt;
    return text;
}

// Decodes bytes made of whole characters, escaping the first byte of any that does not read
// back as itself (a four-byte sequence outside the assigned ranges).
void appendWholeCharacters(QString &out, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (const auto text = exactText(bytes)) {
        out += *text;
        return;
    }
    for (qsizetype pos = 0; pos < bytes.size();) {
        const int len = ansiCharLength(bytes, pos);
        const auto one = exactText(bytes.sliced(pos, len));
        if (!one) {
            out += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[pos])));
            ++pos;
        } else {
            out += *one;
            pos += len;
        }
    }
}

} // namespace

QString fromAnsiKeepingBytes(QByteArrayView bytes)
{
    QString out;
    qsizetype runStart = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const int len = ansiCharLength(bytes, pos);
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (len == 1 && b >= 0x80) {
            // A lone lead byte, a bad trail, 0x80 or 0xFF: no character starts here.
            appendWholeCharacters(out, bytes.sliced(runStart, pos - runStart));
            out += QChar(char16_t(kEscapeBase + b));
            runStart = pos + 1;
        }
        pos += len;
    }
    appendWholeCharacters(out, bytes.sliced(runStart));
    return out;
}

QByteArray toAnsiKeepingBytes(const QString &text)
{
    QByteArray out;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscape(text, i))
            continue;
        out += toAnsi(text.sliced(runStart, i - runStart));
        out += char(text[i].unicode() - kEscapeBase);
        runStart = i + 1;
    }
    out += toAnsi(text.sliced(runStart));
    return out;
}

namespace {

// The file's text when it is UTF-8 (its byte order mark dropped): a mark says so whatever
// follows; otherwise the bytes must decode without an error.
std::optional<QString> utf8FileText(QByteArrayView file)
{
    const bool marked = file.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(marked ? file.sliced(3) : file);
    if (utf8.hasError() && !marked)
        return std::nullopt;
    return text;
}

} // namespace

QByteArray fileToAnsi(QByteArrayView file)
{
    const bool ascii = std::all_of(file.begin(), file.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return file.toByteArray();
    const std::optional<QString> text = utf8FileText(file);
    return text ? toAnsi(*text) : file.toByteArray();
}

QString fileText(QByteArrayView file)
{
    if (std::optional<QString> text = utf8FileText(file))
        return *std::move(text);
    return fromAnsi(file);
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
