#include "core/TextUtils.h"
#include "platform/text/Codec.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace {

// The text or pattern as bytes, each with its place in its character: 0 for a single-byte
// character, 1 for the lead byte of a multi-byte one, 2 and on for the bytes after it.
struct AnsiText
{
    explicit AnsiText(const QString &text) : bytes(qiv::text::toAnsi(text)), place(bytes.size(), 0)
    {
        for (qsizetype i = 0; i < bytes.size();) {
            const int length = qiv::text::ansiCharLength(bytes, i);
            for (int k = 0; length > 1 && k < length; ++k)
                place[i + k] = char(k + 1);
            i += length;
        }
    }
    qsizetype size() const { return bytes.size(); }
    uchar at(qsizetype i) const { return uchar(bytes.at(i)); }

    QByteArray bytes;
    QByteArray place;
};

bool sameByte(const AnsiText &pattern, qsizetype p, const AnsiText &text, qsizetype t)
{
    if (pattern.place.at(p) != text.place.at(t))
        return false;
    const uchar a = pattern.at(p);
    const uchar b = text.at(t);
    // Single bytes that differ in 0x20 alone are ASCII letters of either case. A byte of a Chinese
    // character matches only the same byte in the same place, or every pair of characters that
    // differ in that bit would match, and a letter would match a trail byte.
    return a == b || ((a ^ b) == 0x20 && pattern.place.at(p) == 0);
}

bool isIdentifierChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isWordChar(QChar c)
{
    return isIdentifierChar(c) || c == u'.';
}

} // namespace

bool WildcardMatch(const QString &text, const QString &pattern)
{
    const AnsiText t(text);
    const AnsiText p(pattern);
    qsizetype ti = 0;
    qsizetype pi = 0;
    for (;;) {
        if (pi == p.size())
            return ti == t.size();
        const uchar c = p.at(pi);
        if (c == '*') {
            ++pi;
            if (pi == p.size())
                return true;
            // Only the first occurrence of the next character is tried.
            const qsizetype length = qiv::text::ansiCharLength(p.bytes, pi);
            const auto occursAt = [&](qsizetype at) {
                for (qsizetype k = 0; k < length; ++k) {
                    if (!sameByte(p, pi + k, t, at + k))
                        return false;
                }
                return true;
            };
            qsizetype at = ti;
            while (at + length <= t.size() && !occursAt(at))
                ++at;
            if (at + length > t.size())
                return false;
            ti = at;
            continue;
        }
        if (c != '?' && (ti == t.size() || !sameByte(p, pi, t, ti)))
            return false;
        if (ti < t.size())
            ++ti;
        ++pi;
    }
}

namespace qiv::core {

QString wordAtCaret(const QString &lineText, int caretInLine)
{
    // Editors handed over at most this many characters of a line.
    const QString line = lineText.left(4097);
    if (line.isEmpty())
        return {};
    // Characters past the line's end are no word characters.
    const auto at = [&line](qsizetype i) { return i >= 0 && i < line.size() ? line.at(i) : QChar(); };
    const qsizetype caretColumn = qMax(caretInLine - 1, 0);
    qsizetype column = caretColumn;
    const bool afterSeparator = !isIdentifierChar(at(column));
    if (afterSeparator)
        --column;
    qsizetype first = column + 1;
    while (isWordChar(at(first - 1)))
        --first;
    QString word = line.mid(first, column + 1 - first);
    if (!afterSeparator) {
        qsizetype end = caretColumn + 1;
        while (isWordChar(at(end)))
            ++end;
        word += line.mid(caretColumn + 1, end - caretColumn - 1);
    }
    return word;
}

bool captionMatches(const QString &caption, const QString &pattern)
{
    // Whole characters, so a surrogate pair is one character as a Chinese character is.
    const QList<uint> text = caption.toCaseFolded().toUcs4();
    const QList<uint> want = pattern.toCaseFolded().toUcs4();
    qsizetype t = 0;
    qsizetype p = 0;
    // The last "*" seen and the text position it has been tried up to: on a mismatch the star
    // takes one more character, which matches without backtracking further than that.
    qsizetype star = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (p < want.size() && want.at(p) == uint('*')) {
            star = p++;
            starText = t;
        } else if (p < want.size() && (want.at(p) == uint('?') || want.at(p) == text.at(t))) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < want.size() && want.at(p) == uint('*'))
        ++p;
    return p == want.size();
}

QStringList linesOf(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace qiv::core

QString GetWordAtCaret(QWidget *edit)
{
    if (const auto *lineEdit = qobject_cast<QLineEdit *>(edit))
        return qiv::core::wordAtCaret(lineEdit->text(), lineEdit->cursorPosition());
    QTextCursor cursor;
    if (const auto *plain = qobject_cast<QPlainTextEdit *>(edit))
        cursor = plain->textCursor();
    else if (const auto *rich = qobject_cast<QTextEdit *>(edit))
        cursor = rich->textCursor();
    else
        return {};
    const QTextBlock block = cursor.block();
    return qiv::core::wordAtCaret(block.text(), cursor.position() - block.position());
}
