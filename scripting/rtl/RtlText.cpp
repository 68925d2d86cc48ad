// The run-time library's text routines: strings, PChar buffers and multi-byte characters.
#include "scripting/rtl/RtlNatives_p.h"

#include "platform/pascal/TIFPSExec.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qiv::scripting::rtl {

using namespace pascal;

// Copies the whole text, embedded zero bytes included. The copy is detached from the slot, so
// callers can still read it after a buffer write has changed the original.
QByteArray str(const Slot &s) { return QByteArray(strData(s), strLen(s)); }

// The text as a PChar reads it: the bytes before the first zero, or all of them if there is none.
// "ab", a zero and "cd" give "ab", while str() gives all five bytes.
QByteArray pchar(const Slot &s)
{
    const QByteArray b = str(s);
    const qsizetype zero = b.indexOf('\0');
    return zero < 0 ? b : b.left(zero);
}

// Decodes the full length from the ANSI code page, zero bytes included; setText is the way back.
QString text(const Slot &s) { return qiv::text::fromAnsi(QByteArrayView(strData(s), strLen(s))); }

void setStr(Slot &dst, QByteArrayView bytes)
{
    assignStr(dst, bytes);
}

// Writes bytes and a terminating zero into a PChar buffer. The buffer's room is its length; bytes
// that do not fit are a script error, never an overrun. The program's constant texts are shared by
// every run, so they are never written.
void fillBuffer(NativeCall &c, const Slot &dest, const char *routine, QByteArrayView bytes)
{
    // Room is measured by the text's length, not by its first zero, so a buffer fresh from
    // StrAlloc offers its full size although it reads as empty.
    auto *buffer = static_cast<StrRep *>(dest.r);
    // The checks below have no return of their own: they rely on raise leaving the routine, so
    // that nothing is written after a refusal.
    auto refuse = [routine](const char *why) {
        TIFPSExec::raise(TIFError::erOutOfRange, QStringLiteral("%1: %2").arg(QLatin1String(routine), QLatin1String(why)));
    };
    if (bytes.size() > strLen(dest))
        refuse("the text does not fit the buffer");
    // A nil Dest has nothing to write into and is left as it is.
    if (buffer) {
        // Constants are recognised by identity, not content: a variable still holding the
        // program's own constant is refused, while a separate copy with the same bytes is
        // accepted.
        const std::vector<Rep *> &constants = c.exec->program()->strings;
        if (std::find(constants.begin(), constants.end(), buffer) != constants.end())
            refuse("a constant text is not a buffer");
        std::memcpy(buffer->data, bytes.data(), size_t(bytes.size()));
        // The length is not changed, only the zero marks the new end. When bytes fill the text
        // exactly, this zero goes to the index equal to the length, so the representation must
        // have one byte beyond it.
        buffer->data[bytes.size()] = 0;
    }
}

// Writes text into the buffer of the first argument (Dest) and returns Dest.
void writeBuffer(NativeCall &c, const char *routine, const QByteArray &text)
{
    // Callers pass a QByteArray built beforehand, so the source may overlap Dest. The result gets
    // Dest's own representation rather than new text, and fillBuffer runs first so that a refused
    // write sets no result.
    fillBuffer(c, c.arg(0), routine, text);
    assignRep(c.result(), c.arg(0).r);
}

void setText(Slot &dst, const QString &value) { setStr(dst, qiv::text::toAnsi(value)); }

// For counts that exceed the texts handed in; fillBuffer reports text that is too long for its
// buffer by itself.
void outOfBuffer(const char *routine)
{
    TIFPSExec::raise(TIFError::erOutOfRange,
                     QStringLiteral("%1: the count reaches past the buffer").arg(QLatin1String(routine)));
}

namespace {

// Folds only a to z ('a' 97 becomes 'A' 65); bytes of multi-byte characters pass unchanged.
char upperAscii(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch; }

// Delphi's ordinal comparison: the difference of the first differing bytes, else of the lengths.
int ordinalCompare(QByteArrayView a, QByteArrayView b, bool ignoreCase)
{
    // Bytes compare unsigned, so those from 128 up sort after ASCII. "abc" against "abd" gives 99
    // - 100 = -1, "ab" against "abcd" gives 2 - 4 = -2. Folding goes to upper case, which matters
    // for the characters between the two cases: '_' (95) sorts before 'a' (97) but, ignoring case,
    // after it (65).
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar x = uchar(ignoreCase ? upperAscii(a[i]) : a[i]);
        const uchar y = uchar(ignoreCase ? upperAscii(b[i]) : b[i]);
        if (x != y)
            return int(x) - int(y);
    }
    return int(a.size() - b.size());
}

int sign(int v) { return (v > 0) - (v < 0); }

// The locale's comparison for the system's texts: letters compare alphabetically with a lower-case
// letter before its upper case, Chinese characters in code order (GB2312 orders the common ones by
// pinyin); the result is -1, 0 or 1.
int localeCompare(QByteArrayView a, QByteArrayView b, bool ignoreCase)
{
    // Case decides only between texts that are otherwise equal. "a" against "A" folds to 0; the
    // exact comparison then gives 97 - 65 = 32, and the negated sign makes it -1, lower case
    // first.
    const int folded = sign(ordinalCompare(a, b, true));
    if (folded != 0 || ignoreCase)
        return folded;
    return -sign(ordinalCompare(a, b, false));
}

// The first maxChars characters of a text, cut on a character boundary.
QByteArray leadingChars(const QByteArray &s, qint64 maxChars)
{
    // Returns whole characters, so the result may have more bytes than maxChars: for 1, a leading
    // two-byte character comes back complete. Zero or a negative count gives an empty text.
    qsizetype pos = 0;
    for (qint64 n = 0; n < maxChars && pos < s.size(); ++n)
        pos += qiv::text::ansiCharLength(s, pos);
    return s.left(pos);
}

// Kinds of each byte of a text: 0 single, 1 lead, 2 trail.
int byteKind(QByteArrayView s, qsizetype index)
{
    // A trail byte cannot be told from a single one by its value, so the walk has to start at the
    // beginning of the text. For "a", a two-byte character and "b", indexes 0 to 3 give 0, 1, 2,
    // 0. An index past the end gives 0.
    qsizetype pos = 0;
    while (pos < s.size()) {
        const int len = qiv::text::ansiCharLength(s, pos);
        if (index < pos + len)
            return len == 1 ? 0 : (index == pos ? 1 : 2);
        pos += len;
    }
    return 0;
}

// Finds the first or last single-byte character equal to ch as a byte offset, or -1. Stepping by
// whole characters keeps a trail byte with the same value from matching.
qsizetype scanChar(QByteArrayView s, char ch, bool last)
{
    qsizetype found = -1;
    for (qsizetype pos = 0; pos < s.size();) {
        const int len = qiv::text::ansiCharLength(s, pos);
        if (len == 1 && s[pos] == ch) {
            found = pos;
            if (!last)
                break;
        }
        pos += len;
    }
    return found;
}

// Character-aware search: a match never starts on a trail byte.
qsizetype ansiIndexOf(QByteArrayView s, QByteArrayView sub)
{
    // An empty pattern counts as not found, which callers turn into 0 or an empty text.
    if (sub.isEmpty())
        return -1;
    for (qsizetype pos = 0; pos + sub.size() <= s.size(); pos += qiv::text::ansiCharLength(s, pos))
        if (s.sliced(pos, sub.size()) == sub)
            return pos;
    return -1;
}

// The index counts bytes from 1. Either half of a two-byte character is refused, so a trail byte
// with the value of a backslash is no path delimiter.
bool isDelimiterAt(QByteArrayView delimiters, QByteArrayView s, qint64 index)
{
    if (index < 1 || index > s.size() || byteKind(s, index - 1) != 0)
        return false;
    return delimiters.contains(s[index - 1]);
}

void setPCharTail(Slot &dst, const QByteArray &s, qsizetype from)
{
    // A PChar into the text as the text from there on; none (nil) as the empty text.
    setStr(dst, from < 0 ? QByteArrayView() : QByteArrayView(s).sliced(from));
}


// Accepts surrounding white space and a "$" or "0x" prefix for hexadecimal: "$1F" and "0x1F" both
// give 31. An empty text, stray characters or a value beyond 64 bits leave ok false; callers that
// want 32 bits check the range themselves.
int64_t parseInteger(const QByteArray &text, bool *ok)
{
    const QByteArray t = text.trimmed();
    qlonglong v = 0;
    *ok = false;
    if (t.startsWith('$'))
        v = t.mid(1).toLongLong(ok, 16);
    else if (t.startsWith("0x") || t.startsWith("0X"))
        v = t.mid(2).toLongLong(ok, 16);
    else
        v = t.toLongLong(ok, 10);
    return v;
}

// Names the text as the script gave it, before trimming. Being noreturn, it lets callers go on to
// use the parsed value without an else.
[[noreturn]] void notInteger(const QByteArray &s)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(qiv::text::fromAnsi(s)));
}

QByteArray hex(quint64 v, qint64 digits)
{
    // Digits is a minimum width, held to 0 to 32, and never shortens the number: 255 with 4 gives
    // "00FF", 4660 with 2 gives "1234".
    QByteArray h = QByteArray::number(v, 16).toUpper();
    const qint64 width = std::clamp<qint64>(digits, 0, 32);
    return h.size() < width ? QByteArray(width - h.size(), '0') + h : h;
}

} // namespace

void AppendStr(NativeCall &c)
{
    // The var argument is the script's own variable, so the change is made there and no result is
    // set.
    Slot &dest = c.varArg(0);
    appendStr(dest, strData(c.arg(1)), strLen(c.arg(1)));
}
void UpperCase(NativeCall &c) { setStr(c.result(), qiv::text::ansiUpper(str(c.arg(0)))); }
void LowerCase(NativeCall &c) { setStr(c.result(), qiv::text::ansiLower(str(c.arg(0)))); }
// Gives the raw byte or length difference, so scripts may rely on its sign but not on -1 or 1; the
// Ansi comparisons go through localeCompare and do return -1, 0 or 1.
void CompareStr(NativeCall &c) { c.result().i = ordinalCompare(str(c.arg(0)), str(c.arg(1)), false); }
void CompareText(NativeCall &c) { c.result().i = ordinalCompare(str(c.arg(0)), str(c.arg(1)), true); }
void SameText(NativeCall &c) { c.result().i = ordinalCompare(str(c.arg(0)), str(c.arg(1)), true) == 0; }
void AnsiUpperCase(NativeCall &c) { UpperCase(c); }
void AnsiLowerCase(NativeCall &c) { LowerCase(c); }
void AnsiCompareStr(NativeCall &c) { c.result().i = localeCompare(str(c.arg(0)), str(c.arg(1)), false); }
// Plain byte equality over the full length; no locale order is needed to tell whether two texts
// are the same.
void AnsiSameStr(NativeCall &c) { c.result().i = str(c.arg(0)) == str(c.arg(1)); }
void AnsiCompareText(NativeCall &c) { c.result().i = localeCompare(str(c.arg(0)), str(c.arg(1)), true); }
void AnsiSameText(NativeCall &c) { c.result().i = localeCompare(str(c.arg(0)), str(c.arg(1)), true) == 0; }
// The AnsiStr comparisons follow the same order as AnsiCompareStr and AnsiCompareText but stop at
// the first zero byte.
void AnsiStrComp(NativeCall &c) { c.result().i = localeCompare(pchar(c.arg(0)), pchar(c.arg(1)), false); }
void AnsiStrIComp(NativeCall &c) { c.result().i = localeCompare(pchar(c.arg(0)), pchar(c.arg(1)), true); }
void AnsiStrLComp(NativeCall &c)
{
    // The limit counts characters here, so a two-byte character is never split; StrLComp and
    // StrLIComp count bytes.
    c.result().i = localeCompare(leadingChars(pchar(c.arg(0)), c.arg(2).i), leadingChars(pchar(c.arg(1)), c.arg(2).i), false);
}
void AnsiStrLIComp(NativeCall &c)
{
    c.result().i = localeCompare(leadingChars(pchar(c.arg(0)), c.arg(2).i), leadingChars(pchar(c.arg(1)), c.arg(2).i), true);
}
// The converted copy is finished before Dest is written, and only the part before the first zero
// is converted.
void AnsiStrLower(NativeCall &c) { writeBuffer(c, "AnsiStrLower", qiv::text::ansiLower(pchar(c.arg(0)))); }
void AnsiStrUpper(NativeCall &c) { writeBuffer(c, "AnsiStrUpper", qiv::text::ansiUpper(pchar(c.arg(0)))); }

namespace {
void lastChar(Slot &result, const QByteArray &s)
{
    // The last character's start can only be found by walking from the front. An empty text leaves
    // -1, which setPCharTail turns into an empty result.
    qsizetype last = -1;
    for (qsizetype pos = 0; pos < s.size(); pos += qiv::text::ansiCharLength(s, pos))
        last = pos;
    setPCharTail(result, s, last);
}
} // namespace

void AnsiLastChar(NativeCall &c) { lastChar(c.result(), str(c.arg(0))); }
void AnsiStrLastChar(NativeCall &c) { lastChar(c.result(), pchar(c.arg(0))); }

void Trim(NativeCall &c) { setStr(c.result(), str(c.arg(0)).trimmed()); }
void TrimLeft(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    qsizetype a = 0;
    // Strips every byte up to and including the space, so control characters and zeros go too. The
    // unsigned cast keeps bytes from 128 up, which could otherwise be negative and count as
    // blanks.
    while (a < s.size() && uchar(s[a]) <= ' ')
        ++a;
    setStr(c.result(), QByteArrayView(s).sliced(a));
}
void TrimRight(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    qsizetype b = s.size();
    while (b > 0 && uchar(s[b - 1]) <= ' ')
        --b;
    setStr(c.result(), QByteArrayView(s).first(b));
}

namespace {
QByteArray quoted(const QByteArray &s, char quote)
{
    // Doubles each quote inside the text: it's becomes 'it''s'. Only single-byte characters are
    // compared, so a trail byte equal to the quote is not doubled. An empty text gives just the
    // two quotes.
    QByteArray out(1, quote);
    for (qsizetype pos = 0; pos < s.size();) {
        const int len = qiv::text::ansiCharLength(s, pos);
        if (len == 1 && s[pos] == quote)
            out += quote;
        out += s.mid(pos, len);
        pos += len;
    }
    return out + quote;
}
} // namespace

void QuotedStr(NativeCall &c) { setStr(c.result(), quoted(str(c.arg(0)), '\'')); }
void AnsiQuotedStr(NativeCall &c) { setStr(c.result(), quoted(str(c.arg(0)), char(c.arg(1).i))); }
void AnsiExtractQuotedStr(NativeCall &c)
{
    // Takes a quoted text off the front of Src and leaves the rest there: from 'a''b',c the result
    // is a'b and Src becomes ,c.
    Slot &src = c.varArg(0);
    const QByteArray s = pchar(src);
    const char quote = char(c.arg(1).i);
    // Without an opening quote the result is empty and Src stays untouched.
    if (s.isEmpty() || s[0] != quote) {
        setStr(c.result(), {});
        return;
    }
    QByteArray out;
    qsizetype pos = 1;
    while (pos < s.size()) {
        const int len = qiv::text::ansiCharLength(s, pos);
        if (len == 1 && s[pos] == quote) {
            // Two quotes in a row stand for one inside the text; a single one ends it. If the
            // closing quote is missing, the loop runs to the end, all the text is returned and Src
            // becomes empty.
            if (pos + 1 < s.size() && s[pos + 1] == quote) {
                out += quote;
                pos += 2;
                continue;
            }
            ++pos; // the closing quote
            break;
        }
        out += s.mid(pos, len);
        pos += len;
    }
    setStr(c.result(), out);
    setStr(src, QByteArrayView(s).sliced(pos));
}

void AdjustLineBreaks(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    QByteArray out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            // CR LF and LF CR each count as one break, so the partner byte is skipped; two equal
            // bytes in a row remain two breaks.
            const char other = s[i] == '\r' ? '\n' : '\r';
            if (i + 1 < s.size() && s[i + 1] == other)
                ++i;
            // What is built, the two new bytes and the untouched rest are the least the result can
            // take, so growth is checked before it happens. For "a", LF, "b" that is 1 + 2 + 1 =
            // 4, the final length.
            qiv::text::checkBuildSize(out.size() + 2 + (s.size() - i - 1), "字符串");
            out += "\r\n";
        } else {
            out += s[i];
        }
    }
    setStr(c.result(), out);
}

void IsValidIdent(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    // ASCII letters and the underscore only; digits are allowed from the second byte on, and dots
    // or multi-byte characters make the name invalid.
    auto alpha = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
    bool ok = !s.isEmpty() && alpha(s[0]);
    for (qsizetype i = 1; ok && i < s.size(); ++i)
        ok = alpha(s[i]) || (s[i] >= '0' && s[i] <= '9');
    c.result().i = ok;
}

void IntToStr(NativeCall &c) { setStr(c.result(), QByteArray::number(qlonglong(c.arg(0).i))); }
// Cutting to 32 bits first makes -1 come out as FFFFFFFF; IntToHex64 keeps all 64 bits and gives
// sixteen F.
void IntToHex(NativeCall &c) { setStr(c.result(), hex(quint32(c.arg(0).i), c.arg(1).i)); }
void IntToHex64(NativeCall &c) { setStr(c.result(), hex(quint64(c.arg(0).i), c.arg(1).i)); }
void StrToInt(NativeCall &c)
{
    bool ok;
    const QByteArray s = str(c.arg(0));
    const int64_t v = parseInteger(s, &ok);
    // The parser works in 64 bits, so the Integer range is tested here: "2147483648" parses but is
    // still refused.
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        notInteger(s);
    c.result().i = v;
}
void StrToInt64(NativeCall &c)
{
    bool ok;
    const QByteArray s = str(c.arg(0));
    const int64_t v = parseInteger(s, &ok);
    if (!ok)
        notInteger(s);
    c.result().i = v;
}
void StrToIntDef(NativeCall &c)
{
    bool ok;
    const int64_t v = parseInteger(str(c.arg(0)), &ok);
    // A number outside the Integer range gets the default just like text that is no number.
    c.result().i = ok && v >= INT32_MIN && v <= INT32_MAX ? v : c.arg(1).i;
}
void StrToInt64Def(NativeCall &c)
{
    bool ok;
    const int64_t v = parseInteger(str(c.arg(0)), &ok);
    c.result().i = ok ? v : c.arg(1).i;
}

// PChar routines. A PChar points into a text, so a routine that writes into Dest writes into the
// caller's text itself: every variable holding that text sees the change, its length (the
// buffer's room) stays, and read as a PChar it ends at the first zero byte. Counts are checked
// against the texts handed in.
void StrLen(NativeCall &c) { c.result().i = pchar(c.arg(0)).size(); }
// A pointer to the terminating zero reads as an empty text, so that is the result whatever the
// argument holds.
void StrEnd(NativeCall &c) { setStr(c.result(), {}); }
void StrMove(NativeCall &c)
{
    // Both sides are copied in full, zeros included, so an overlap between them does no harm and
    // zero bytes move like others.
    const QByteArray dest = str(c.arg(0)), source = str(c.arg(1));
    const int64_t count = c.arg(2).i;
    if (count > source.size() || count > dest.size())
        outOfBuffer("StrMove");
    // Only the first count bytes change: "abcdef" with 2 bytes of "xyz" becomes "xycdef". The text
    // keeps Dest's length and so fits its buffer exactly.
    QByteArray out = dest;
    out.replace(0, count, source.left(count));
    writeBuffer(c, "StrMove", out);
}
void StrCopy(NativeCall &c) { writeBuffer(c, "StrCopy", pchar(c.arg(1))); }
void StrECopy(NativeCall &c)
{
    // writeBuffer leaves Dest in the result, so the result has to be replaced after it, not
    // before.
    writeBuffer(c, "StrECopy", pchar(c.arg(1)));
    setStr(c.result(), {}); // the end of the copy: its terminating zero
}
void StrLCopy(NativeCall &c)
{
    // MaxLen counts bytes; a negative one is taken as 0 and writes an empty text. The cut comes
    // before the room check, so a long source is fine as long as the cut part fits.
    writeBuffer(c, "StrLCopy", pchar(c.arg(1)).left(qsizetype(std::max<int64_t>(0, c.arg(2).i))));
}
void StrPCopy(NativeCall &c) { writeBuffer(c, "StrPCopy", pchar(c.arg(1))); }
void StrPLCopy(NativeCall &c)
{
    writeBuffer(c, "StrPLCopy", pchar(c.arg(1)).left(qsizetype(std::max<int64_t>(0, c.arg(2).i))));
}
// Joins the part of Dest before its first zero with Source and writes the whole from the start.
// The sum must fit Dest's full length, or fillBuffer refuses it.
void StrCat(NativeCall &c) { writeBuffer(c, "StrCat", pchar(c.arg(0)) + pchar(c.arg(1))); }
void StrLCat(NativeCall &c)
{
    // With "abcd" in Dest and "xyz" to add, MaxLen 6 gives "abcdxy"; MaxLen 2 is raised to 4 and
    // leaves "abcd".
    const QByteArray dest = pchar(c.arg(0));
    // MaxLen bounds the whole text; what Dest already holds beyond it stays.
    const qsizetype maxLen = qsizetype(std::max<int64_t>(dest.size(), c.arg(2).i));
    writeBuffer(c, "StrLCat", (dest + pchar(c.arg(1))).left(maxLen));
}
void StrComp(NativeCall &c) { c.result().i = ordinalCompare(pchar(c.arg(0)), pchar(c.arg(1)), false); }
void StrIComp(NativeCall &c) { c.result().i = ordinalCompare(pchar(c.arg(0)), pchar(c.arg(1)), true); }
void StrLComp(NativeCall &c)
{
    // A negative limit becomes 0, which compares two empty texts and gives 0.
    const qsizetype n = qsizetype(std::max<int64_t>(0, c.arg(2).i));
    c.result().i = ordinalCompare(pchar(c.arg(0)).left(n), pchar(c.arg(1)).left(n), false);
}
void StrLIComp(NativeCall &c)
{
    const qsizetype n = qsizetype(std::max<int64_t>(0, c.arg(2).i));
    c.result().i = ordinalCompare(pchar(c.arg(0)).left(n), pchar(c.arg(1)).left(n), true);
}
void StrScan(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0));
    // Searches byte by byte, so a trail byte can match; AnsiStrScan goes by characters. In "a/b/c"
    // a search for '/' gives "/b/c" here and "/c" from StrRScan.
    setPCharTail(c.result(), s, s.indexOf(char(c.arg(1).i)));
}
void StrRScan(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0));
    setPCharTail(c.result(), s, s.lastIndexOf(char(c.arg(1).i)));
}
void StrPos(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0)), sub = pchar(c.arg(1));
    // indexOf finds an empty pattern at 0, so it is ruled out first to count as not found.
    setPCharTail(c.result(), s, sub.isEmpty() ? -1 : s.indexOf(sub));
}
void StrUpper(NativeCall &c) { writeBuffer(c, "StrUpper", qiv::text::ansiUpper(pchar(c.arg(0)))); }
void StrLower(NativeCall &c) { writeBuffer(c, "StrLower", qiv::text::ansiLower(pchar(c.arg(0)))); }
void StrPas(NativeCall &c) { setStr(c.result(), pchar(c.arg(0))); }
void StrAlloc(NativeCall &c)
{
    // A buffer of Size zero bytes, which FileRead may fill.
    const int64_t size = c.arg(0).i;
    // Checked before the array is made, so an unacceptable size never reaches the allocation.
    checkStringLength(size);
    setStr(c.result(), QByteArray(qsizetype(size), '\0'));
}
// The full length, which is also the room fillBuffer allows, and not the distance to the first
// zero that StrLen gives.
void StrBufSize(NativeCall &c) { c.result().i = strLen(c.arg(0)); }
// The copy stops at the first zero, so its room is the length of the text and any spare space of
// the source buffer is lost.
void StrNew(NativeCall &c) { setStr(c.result(), pchar(c.arg(0))); }
void StrDispose(NativeCall &) {}

void ByteType(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    const int64_t index = c.arg(1).i;
    // Index counts from 1 here but from 0 in StrByteType; both give 0, a single byte, when it is
    // out of range.
    c.result().i = index >= 1 && index <= s.size() ? byteKind(s, index - 1) : 0;
}
void StrByteType(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0));
    const int64_t index = c.arg(1).i;
    c.result().i = index >= 0 && index < s.size() ? byteKind(s, index) : 0;
}
void ByteToCharLen(NativeCall &c)
{
    // The cut is made in bytes, and a character it splits still counts as one.
    const QByteArray s = str(c.arg(0)).left(qsizetype(std::max<int64_t>(0, c.arg(1).i)));
    int n = 0;
    for (qsizetype pos = 0; pos < s.size(); pos += qiv::text::ansiCharLength(s, pos))
        ++n;
    c.result().i = n;
}
void CharToByteLen(NativeCall &c) { c.result().i = leadingChars(str(c.arg(0)), c.arg(1).i).size(); }
void ByteToCharIndex(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    const int64_t index = c.arg(1).i;
    int n = 0;
    // Stays 0 for an index outside the text. With "a", a two-byte character and "b", byte 3
    // belongs to character 2 and byte 4 to character 3.
    c.result().i = 0;
    if (index < 1 || index > s.size())
        return;
    for (qsizetype pos = 0; pos < s.size(); pos += qiv::text::ansiCharLength(s, pos)) {
        ++n;
        if (index - 1 < pos + qiv::text::ansiCharLength(s, pos)) {
            c.result().i = n;
            return;
        }
    }
}
void CharToByteIndex(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    const int64_t index = c.arg(1).i;
    // The bytes of the characters before the wanted one give its offset. With "a", a two-byte
    // character and "b", character 3 has 3 bytes before it and so starts at byte 4. Past the last
    // character the offset equals the size and the result is 0.
    const qsizetype at = leadingChars(s, index - 1).size();
    c.result().i = index >= 1 && at < s.size() ? at + 1 : 0;
}
void IsPathDelimiter(NativeCall &c) { c.result().i = isDelimiterAt("\\/", str(c.arg(0)), c.arg(1).i); }
void IsDelimiter(NativeCall &c) { c.result().i = isDelimiterAt(str(c.arg(0)), str(c.arg(1)), c.arg(2).i); }
void LastDelimiter(NativeCall &c)
{
    const QByteArray delimiters = str(c.arg(0)), s = str(c.arg(1));
    // Positions count from 1, which leaves 0 for none; the walk goes on to the end so that the
    // last match wins.
    int64_t last = 0;
    for (qsizetype pos = 0; pos < s.size();) {
        const int len = qiv::text::ansiCharLength(s, pos);
        if (len == 1 && delimiters.contains(s[pos]))
            last = pos + 1;
        pos += len;
    }
    c.result().i = last;
}
void AnsiCompareFileName(NativeCall &c) { AnsiCompareText(c); }
void AnsiLowerCaseFileName(NativeCall &c) { LowerCase(c); }
void AnsiUpperCaseFileName(NativeCall &c) { UpperCase(c); }
// The script passes the pattern first and the text second. Adding 1 makes the position count from
// 1 and turns the -1 of a miss into 0.
void AnsiPos(NativeCall &c) { c.result().i = ansiIndexOf(str(c.arg(1)), str(c.arg(0))) + 1; }
void Pos(NativeCall &c)
{
    const QByteArray sub = str(c.arg(0));
    c.result().i = sub.isEmpty() ? 0 : str(c.arg(1)).indexOf(sub) + 1;
}
void Copy(NativeCall &c)
{
    const QByteArray s = str(c.arg(0));
    // An index below 1 is moved to 1 without shortening the count: from "hello", index 0 and count
    // 3 give "hel". The count is held to the text's size, so a huge one simply means the rest.
    const int64_t index = std::max<int64_t>(c.arg(1).i, 1), count = c.arg(2).i;
    setStr(c.result(), index > s.size() || count <= 0 ? QByteArray() : s.mid(index - 1, std::min<int64_t>(count, s.size())));
}
void Delete(NativeCall &c)
{
    Slot &s = c.varArg(0);
    QByteArray b = str(s);
    const int64_t index = c.arg(1).i, count = c.arg(2).i;
    // Unlike Copy, an index below 1 changes nothing.
    if (index < 1 || index > b.size() || count <= 0)
        return;
    // The count is held to what follows the index: for "hello" with index 4 and count 100 it is 5
    // - 4 + 1 = 2, leaving "hel".
    b.remove(index - 1, std::min<int64_t>(count, b.size() - index + 1));
    setStr(s, b);
}
void AnsiStrPos(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0));
    setPCharTail(c.result(), s, ansiIndexOf(s, pchar(c.arg(1))));
}
void AnsiStrRScan(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0));
    setPCharTail(c.result(), s, scanChar(s, char(c.arg(1).i), true));
}
void AnsiStrScan(NativeCall &c)
{
    const QByteArray s = pchar(c.arg(0));
    setPCharTail(c.result(), s, scanChar(s, char(c.arg(1).i), false));
}

void StringReplace(NativeCall &c)
{
    enum { rfReplaceAll, rfIgnoreCase };
    const QByteArray s = str(c.arg(0)), oldPattern = str(c.arg(1)), newPattern = str(c.arg(2));
    const bool all = setHas(c.arg(3), rfReplaceAll), ignoreCase = setHas(c.arg(3), rfIgnoreCase);
    if (oldPattern.isEmpty()) {
        setStr(c.result(), s);
        return;
    }
    // Matches are looked for in the folded texts, but their offsets are applied to s. This holds
    // only while ansiUpper keeps every byte's position and the pattern's length.
    const QByteArray haystack = ignoreCase ? qiv::text::ansiUpper(s) : s;
    const QByteArray needle = ignoreCase ? qiv::text::ansiUpper(oldPattern) : oldPattern;
    // Calls found(at) for each piece to replace, in order.
    const auto eachMatch = [&](const auto &found) {
        for (qsizetype from = 0; from <= s.size();) {
            const qsizetype at = ansiIndexOf(QByteArrayView(haystack).sliced(from), needle);
            if (at < 0)
                return;
            found(from + at);
            // The position found is relative to from. The search resumes behind the match, so
            // matches never overlap: replacing "aa" in "aaa" takes the first two and leaves the
            // third.
            from += at + oldPattern.size();
            if (!all)
                return;
        }
    };
    // The pieces are counted before anything is built, so the result's size is held to the
    // bound first.
    qint64 count = 0;
    eachMatch([&count](qsizetype) { ++count; });
    // For "a-b-c" with "-" replaced by "--" this is 5 + 2 * (2 - 1) = 7.
    const qint64 size = s.size() + count * (newPattern.size() - oldPattern.size());
    qiv::text::checkBuildSize(size, "字符串");
    QByteArray out;
    out.reserve(size);
    qsizetype from = 0;
    // The second pass meets the same matches, as nothing it searches has changed; it copies the
    // gap before each one from the original s, so the case of kept text survives.
    eachMatch([&](qsizetype at) {
        out += QByteArrayView(s).sliced(from, at - from);
        out += newPattern;
        from = at + oldPattern.size();
    });
    out += QByteArrayView(s).sliced(from);
    setStr(c.result(), out);
}

namespace {

// Breaks Line into lines of at most MaxCol bytes where it can: after the last break character
// before the limit, never inside quotes, skipping break characters at the start of the new line;
// a break already in the text starts a new line.
template <class IsBreakChar>
QByteArray wrapText(const QByteArray &line, const QByteArray &breakStr, IsBreakChar isBreakChar, int64_t maxCol)
{
    QByteArray out;
    // lineStart is where the current line begins in the source, and breakAt is the last usable
    // break character on it, or -1. Output is copied only when a line is complete.
    qsizetype lineStart = 0, breakAt = -1, pos = 0;
    char quote = 0;
    while (pos < line.size()) {
        // An empty breakStr must be skipped here: it would match everywhere without moving pos,
        // and the loop would never end.
        if (!breakStr.isEmpty() && line.mid(pos, breakStr.size()) == breakStr) {
            pos += breakStr.size();
            out += line.mid(lineStart, pos - lineStart);
            lineStart = pos;
            breakAt = -1;
            continue;
        }
        const int len = qiv::text::ansiCharLength(line, pos);
        const char ch = line[pos];
        if (len == 1) {
            // Only the kind of quote that opened a passage closes it, and break characters inside
            // are not recorded.
            if (quote) {
                if (ch == quote)
                    quote = 0;
            } else if (ch == '\'' || ch == '"') {
                quote = ch;
            } else if (isBreakChar(ch)) {
                breakAt = pos;
            }
        }
        pos += len;
        // Tested after the character is taken. "aaa bbb ccc" with a limit of 5 and a space as
        // break character exceeds it at 6 bytes, breaks after the space at 3, and ends as "aaa ",
        // "bbb " and "ccc". Without a break character on the line, it runs on past the limit.
        if (!quote && pos - lineStart > maxCol && breakAt >= lineStart) {
            out += line.mid(lineStart, breakAt + 1 - lineStart);
            qsizetype next = breakAt + 1;
            while (next < line.size() && (isBreakChar(line[next]) || line[next] == '\r' || line[next] == '\n'))
                ++next;
            // No break is added when only skipped characters were left, so the text does not gain
            // an empty last line.
            if (next < line.size()) {
                qiv::text::checkBuildSize(out.size() + breakStr.size() + (line.size() - next), "字符串");
                out += breakStr;
            }
            lineStart = next;
            // Bytes already scanned are not read again, since that would toggle the quote state
            // twice; pos moves only if the skipping went beyond it.
            pos = std::max(pos, next);
            breakAt = -1;
        }
    }
    out += line.mid(lineStart);
    return out;
}

} // namespace

void WrapText(NativeCall &c)
{
    const char breakChar = char(c.arg(2).i);
    setStr(c.result(), wrapText(str(c.arg(0)), str(c.arg(1)), [breakChar](char ch) { return ch == breakChar; }, c.arg(3).i));
}
// Lines end in CR LF and break at spaces, hyphens and tabs.
void WrapTextCol(NativeCall &c)
{
    auto isBreakChar = [](char ch) { return ch == ' ' || ch == '-' || ch == '\t'; };
    setStr(c.result(), wrapText(str(c.arg(0)), QByteArrayLiteral("\r\n"), isBreakChar, c.arg(1).i));
}

} // namespace qiv::scripting::rtl
