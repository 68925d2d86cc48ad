/*
 * Expands a Pascal-style format string over typed arguments into a byte string, and offers scripts
 * the routines built on that and on the engine that writes numbers as text. A script's array of
 * variants first becomes a list of FormatArg; formatText then walks the format once, drawing on
 * the list through one running position, and the finished text goes to a string, a variable or a
 * PChar buffer. A bad format or argument leaves as an exception before the destination is written.
 * The currency routines round to four decimals before they format or after they parse.
 */
#include "scripting/rtl/RtlFormat.h"

#include "scripting/rtl/RtlNatives_p.h"

#include "expr/Conversions.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/text/BuildSize.h"
#include "platform/text/HeldShare.h"
#include "platform/text/Codec.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/Exception.h"
#include "platform/text/LocaleSettings.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace qiv::scripting {

using text::FloatFormat;
using text::floatToText;

namespace {

// Widths and precisions beyond this are taken as this; the whole text is held to the bound on
// what one call builds as each piece is added (see checkBuildSize).
constexpr int kMaxWidth = 1 << 20;

[[noreturn]] void invalidFormat(const QByteArray &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(qiv::text::fromAnsi(format)));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

QByteArray formatText(const QByteArray &format, const std::vector<FormatArg> &args)
{
    auto invalid = [&format] { invalidFormat(format); };
    QByteArray out;
    size_t next = 0;
    qsizetype i = 0;
    const qsizetype n = format.size();
    // An index written in the format sets next without a check of its own, so this test also
    // catches "%5:d" given two arguments.
    auto takeArg = [&]() -> const FormatArg & {
        if (next >= args.size())
            invalidFormat(format);
        return args[next++];
    };
    // A number of the specifier: digits, or "*" for the next argument, which must be an integer.
    auto number = [&](int *value) {
        if (i < n && format[i] == '*') {
            const FormatArg &a = takeArg();
            if (a.kind != FormatArg::Integer)
                invalid();
            *value = int(std::clamp<qint64>(a.i, -kMaxWidth, kMaxWidth));
            ++i;
            return true;
        }
        bool any = false;
        int v = 0;
        while (i < n && isDigit(format[i])) {
            // Capped at every digit, so v * 10 stays far inside an int however many digits the
            // format holds: 99999999999 ends as 1048576.
            v = std::min(v * 10 + (format[i] - '0'), kMaxWidth);
            ++i;
            any = true;
        }
        if (any)
            *value = v;
        return any;
    };
    // Every piece is asked for before it is made and added: the result grows no further than the
    // bound on one build nor past what scripts may still hold, where it goes.
    const auto ask = [&out](qint64 more) {
        // Both checks take the size the whole result would reach, not that of the piece alone.
        text::checkBuildSize(out.size() + more, "字符串");
        text::askHeld(out.size() + more, "字符串");
    };
    const auto append = [&out, &ask](const QByteArray &piece) {
        ask(piece.size());
        text::reserveBuild(out, out.size() + piece.size());
        out += piece;
    };
    while (i < n) {
        // Steps by whole characters: a multibyte character is copied in one go, and a specifier
        // opens at a single-byte % alone.
        const int len = qiv::text::ansiCharLength(format, i);
        if (len != 1 || format[i] != '%') {
            append(format.mid(i, len));
            i += len;
            continue;
        }
        ++i;
        // Settled before any width or type is read, so "%%" uses up no argument; a % after a
        // width, as in "%5%", raises instead.
        if (i < n && format[i] == '%') {
            append(QByteArrayLiteral("%"));
            ++i;
            continue;
        }
        int width = -1, precision = -1;
        bool left = false;
        // An index is a number followed by ":"; look before taking it, since a "*" takes an argument.
        qsizetype end = i;
        if (end < n && format[end] == '*')
            ++end;
        else
            while (end < n && isDigit(format[end]))
                ++end;
        if (end > i && end < n && format[end] == ':') {
            int index = 0;
            number(&index);
            // Overrides the step a "*" index has just made, and later specifiers carry on from
            // here: "%1:s %s" takes arguments 1 and 2. A negative index from "*" counts as 0.
            next = size_t(std::max(index, 0));
            ++i;
        }
        if (i < n && format[i] == '-') {
            left = true;
            ++i;
        }
        number(&width);
        if (width < 0) {
            left = true;
            width = -width;
        }
        if (i < n && format[i] == '.') {
            ++i;
            // A point with no number after it is precision 0, not a missing one: "%.f" asks for no
            // decimals where "%f" asks for two.
            if (!number(&precision))
                precision = 0;
        }
        if (i >= n)
            invalid();
        const char type = char(std::tolower(uchar(format[i++])));
        // The value is taken after any "*" of the specifier, so "%*.*f" reads width, precision and
        // value in that order.
        const FormatArg &a = takeArg();
        QString piece;
        QByteArray bytes;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (a.kind != FormatArg::Integer)
                invalid();
            QString digits;
            // A value that fits 32 bits is shown as a 32-bit one, so -1 gives FFFFFFFF; one
            // outside that range shows all 64 bits, so -2147483649 gives FFFFFFFF7FFFFFFF.
            if (type == 'x')
                digits = QString::number(a.i >= INT32_MIN && a.i <= INT32_MAX ? quint64(quint32(a.i)) : quint64(a.i), 16).toUpper();
            else if (type == 'u')
                digits = QString::number(a.i >= INT32_MIN && a.i <= INT32_MAX ? quint64(quint32(a.i)) : quint64(a.i));
            else
                digits = QString::number(a.i < 0 ? -quint64(a.i) : quint64(a.i));
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            // The sign joins after the zeros, which pad the digits alone: -5 under "%.3d" gives
            // -005.
            piece = (type == 'd' && a.i < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            // An integer argument is not converted: "%f" with an Integer raises, as "%d" does with
            // a Float.
            if (a.kind != FormatArg::Float)
                invalid();
            // For e and g the precision goes in the third argument, 15 when none is given; for f,
            // n and m it goes in the fourth, the decimals, and the third stays 18.
            switch (type) {
            case 'e': piece = floatToText(a.f, FloatFormat::Exponent, precision < 0 ? 15 : precision, 3); break;
            case 'f': piece = floatToText(a.f, FloatFormat::Fixed, 18, precision < 0 ? 2 : precision); break;
            case 'g': piece = floatToText(a.f, FloatFormat::General, precision < 0 ? 15 : precision, 0); break;
            case 'n': piece = floatToText(a.f, FloatFormat::Number, 18, precision < 0 ? 2 : precision); break;
            default:
                piece = floatToText(a.f, FloatFormat::Currency, 18,
                                    precision < 0 ? text::LocaleSettings::fixed().CurrencyDecimals : precision);
                break;
            }
            break;
        }
        case 's': {
            if (a.kind != FormatArg::Text)
                invalid();
            // The text is already in the script's encoding: it goes in as it is, asked for first.
            ask(precision >= 0 ? std::min<qsizetype>(precision, a.text.size()) : a.text.size());
            bytes = precision >= 0 ? qiv::text::cutAnsi(a.text, precision) : a.text;
            break;
        }
        case 'p':
            if (a.kind != FormatArg::Integer && a.kind != FormatArg::Object)
                invalid();
            // Shows the low 32 bits as eight digits, so 255 gives 000000FF.
            piece = QString::number(quint32(a.i), 16).toUpper().rightJustified(8, QLatin1Char('0'));
            break;
        default: invalidFormat(format);
        }
        if (type != 's')
            bytes = qiv::text::toAnsi(piece);
        // Asked for with the padding included, so an oversized width is refused before its spaces
        // are built. Width counts bytes: a single two-byte character under "%6s" gets four spaces.
        ask(std::max<qsizetype>(width, bytes.size()));
        if (width > bytes.size())
            bytes = left ? bytes + QByteArray(width - bytes.size(), ' ') : QByteArray(width - bytes.size(), ' ') + bytes;
        append(bytes);
    }
    // Arguments that no specifier took are ignored.
    return out;
}

QString formatDateTime(const QString &format, TDateTime value)
{
    return text::formatDateTime(format, expr::dateOf(value), expr::timeOf(value));
}

// ---------------------------------------------------------------------------------------------
// The script routines

namespace rtl {

using namespace pascal;

namespace {

std::vector<FormatArg> formatArgs(const Slot &array)
{
    std::vector<FormatArg> out;
    const auto *b = static_cast<const BlockRep *>(array.r);
    for (int k = 0; k < blockCount(array); ++k) {
        const Slot &v = b->s[k];
        FormatArg a;
        const auto *rep = static_cast<const VarRep *>(v.r);
        // rep is followed in the typed cases alone. Other types become Empty, which every
        // specifier refuses, as it does Boolean; such an argument does no harm while no specifier
        // takes it.
        switch (varType(v)) {
        case VarType::Integer: a.kind = FormatArg::Integer; a.i = rep->v.i; break;
        case VarType::Float: a.kind = FormatArg::Float; a.f = rep->v.d; break;
        case VarType::Boolean: a.kind = FormatArg::Boolean; a.i = rep->v.i; break;
        // The script's own bytes, not a copy: the arguments live as long as the call.
        case VarType::String: a.kind = FormatArg::Text; a.text = QByteArray::fromRawData(strData(rep->v), strLen(rep->v)); break;
        case VarType::WideString: a.kind = FormatArg::Text; a.text = qiv::text::toAnsi(toWide(rep->v)); break;
        case VarType::Object: a.kind = FormatArg::Object; a.i = qint64(quintptr(objPtr(rep->v))); break;
        default: a.kind = FormatArg::Empty; break;
        }
        out.push_back(std::move(a));
    }
    return out;
}

double parseFloat(const Slot &s)
{
    bool ok = false;
    const QByteArray t = str(s).trimmed();
    const double v = t.toDouble(&ok);
    // QByteArray reads numbers by the C locale, so the decimal mark is a point whatever the system
    // uses. Empty text raises too, and the message quotes the text untrimmed.
    if (!ok || t.contains(','))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text(s)));
    return v;
}

// Currency keeps four decimals.
double currency(double v) { return std::round(v * 10000.0) / 10000.0; }

FloatFormat floatFormat(const Slot &s)
{
    // A script can hand over any integer, so the range is checked before the cast. The bound
    // relies on Currency being the last format; one added after it would be refused here.
    if (s.i < 0 || s.i > int(FloatFormat::Currency))
        TIFPSExec::raise(TIFError::erOutOfRange);
    return FloatFormat(s.i);
}

} // namespace

void Format(NativeCall &c) { setStr(c.result(), formatText(str(c.arg(0)), formatArgs(c.arg(1)))); }
QString formatted(const Slot &format, const Slot &args) { return qiv::text::fromAnsi(formatText(str(format), formatArgs(args))); }
// The text is complete before the variable is written, so that variable may also be among the
// arguments, whose bytes are borrowed.
void FmtStr(NativeCall &c) { setStr(c.varArg(0), formatText(str(c.arg(1)), formatArgs(c.arg(2)))); }
void StrFmt(NativeCall &c) { writeBuffer(c, "StrFmt", formatText(pchar(c.arg(1)), formatArgs(c.arg(2)))); }
void StrLFmt(NativeCall &c)
{
    const QByteArray s = formatText(pchar(c.arg(2)), formatArgs(c.arg(3)));
    // A negative limit counts as 0. The closing zero comes on top of the limit, so a limit of 5
    // can need a buffer of six bytes.
    writeBuffer(c, "StrLFmt", qiv::text::cutAnsi(s, qsizetype(std::max<int64_t>(0, c.arg(1).i))));
}
// The program carries no string resources.
void LoadStr(NativeCall &c) { setStr(c.result(), {}); }
void FmtLoadStr(NativeCall &c) { setStr(c.result(), {}); }

void FloatToStr(NativeCall &c) { setText(c.result(), floatToText(c.arg(0).d, FloatFormat::General, 15, 0)); }
void CurrToStr(NativeCall &c) { setText(c.result(), floatToText(currency(c.arg(0).d), FloatFormat::General, 15, 0)); }
void FloatToStrF(NativeCall &c)
{
    setText(c.result(), floatToText(c.arg(0).d, floatFormat(c.arg(1)), int(c.arg(2).i), int(c.arg(3).i)));
}
void CurrToStrF(NativeCall &c)
{
    // The script chooses the format and the decimals; the precision is fixed at 18.
    setText(c.result(), floatToText(currency(c.arg(0).d), floatFormat(c.arg(1)), 18, int(c.arg(2).i)));
}
void FormatFloat(NativeCall &c) { setText(c.result(), text::formatFloat(text(c.arg(0)), c.arg(1).d)); }
void FormatCurr(NativeCall &c) { setText(c.result(), text::formatFloat(text(c.arg(0)), currency(c.arg(1).d))); }
void StrToFloat(NativeCall &c) { c.result().d = parseFloat(c.arg(0)); }
// Rounded after parsing: "1.23456" gives 1.2346.
void StrToCurr(NativeCall &c) { c.result().d = currency(parseFloat(c.arg(0))); }

} // namespace rtl

} // namespace qiv::scripting
