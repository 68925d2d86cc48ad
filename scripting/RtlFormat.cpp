/*
 * Turns numbers, argument lists and date-times into text by the rules of the Pascal run-time. A
 * double goes through toDecimal, which settles its digits and exponent, then through fixed or
 * scientific; floatToText picks between the two and adds the sign, and formatText calls it for the
 * float conversions. formatDateTime stands apart from that path and calls itself for the composite
 * specifiers. Separators, names and default patterns come from L(). The formatting natives in rtl
 * unpack a script call's slots and hand the work to these functions.
 */
#include "scripting/RtlFormat.h"

#include "scripting/LocaleSettings.h"
#include "scripting/RtlNatives_p.h"

#include "expr/Conversions.h"
#include "platform/data/DisplayFormat.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qiv::scripting {

namespace {

const LocaleSettings &L() { return LocaleSettings::fixed(); }

// The value's significant decimal digits (at most precision, trailing zeros kept) and the
// exponent x of its first digit: value = d.ddd * 10^x.
struct Decimal {
    QByteArray digits;
    int exponent = 0;
};
Decimal toDecimal(double value, int precision)
{
    // All the digits the double holds, then rounded half away from zero at the precision, as the
    // platform's decimal conversion rounds (1234.5 to four digits is 1235).
    char buf[64];
    // %.17e prints one digit before the point and 17 after it, 18 in all, which is why floatToText
    // holds the precision to 1..18; at 18 nothing is left to round.
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    const QByteArray s(buf);
    const qsizetype e = s.indexOf('e');
    QByteArray all = s.left(e).replace(".", "");
    Decimal d;
    d.exponent = s.mid(e + 1).toInt();
    d.digits = all.left(precision);
    if (all.size() > precision && all[precision] >= '5') {
        // Carries the rounding through trailing nines. 9.99 to two digits starts as 99, turns to
        // 00 with i at -1, then becomes 10 with the exponent raised from 0 to 1, so the digit
        // count stays at the precision.
        qsizetype i = precision - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.prepend('1');
            d.digits.chop(1);
            ++d.exponent;
        }
    }
    return d;
}

QString groupThousands(const QString &intDigits)
{
    QString out;
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // n - i is the number of digits still to come, so 1234567 gets separators before the 2 and
        // the 5; i > 0 keeps one from leading 123456.
        if (i > 0 && (n - i) % 3 == 0)
            out += L().ThousandSeparator;
        out += intDigits[i];
    }
    return out;
}

QString exponentText(int exponent, int minDigits, bool plusSign)
{
    QString e = QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 0, 4), QLatin1Char('0'));
    return QLatin1Char('E') + (exponent < 0 ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString()) + e;
}

QString scientific(const Decimal &d, bool trimZeros, int expDigits, bool plusSign)
{
    QString mant = QString::fromLatin1(d.digits);
    if (trimZeros)
        while (mant.size() > 1 && mant.endsWith(QLatin1Char('0')))
            mant.chop(1);
    QString out = mant.left(1);
    if (mant.size() > 1)
        out += L().DecimalSeparator + mant.mid(1);
    return out + exponentText(d.exponent, expDigits, plusSign);
}

// Fixed notation with `decimals` digits after the point, of the value rounded to `precision`
// significant digits first (digits beyond the precision show as zeros).
QString fixed(double value, int precision, int decimals, bool thousands)
{
    const Decimal d = toDecimal(value, precision);
    // 1234.5 at precision 2 has the digits 12 and exponent 3, is read back as 1.2e3 and prints as
    // 1200 before any decimals. The sign is gone by now, since toDecimal dropped it.
    const double rounded = (d.digits.left(1) + '.' + d.digits.mid(1) + 'e' + QByteArray::number(d.exponent)).toDouble();
    const QString text = QString::number(rounded, 'f', std::clamp(decimals, 0, 18));
    QString intPart = text.section(QLatin1Char('.'), 0, 0);
    const QString frac = text.section(QLatin1Char('.'), 1, 1);
    if (thousands)
        intPart = groupThousands(intPart);
    return frac.isEmpty() ? intPart : intPart + L().DecimalSeparator + frac;
}

[[noreturn]] void invalidFormat(const QByteArray &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(qiv::text::fromAnsi(format)));
}

bool allZero(const QString &s)
{
    return std::none_of(s.cbegin(), s.cend(), [](QChar ch) { return ch.isDigit() && ch != QLatin1Char('0'); });
}

} // namespace

// digits means decimals for Fixed, Number and Currency, but the least number of exponent digits
// for General and Exponent.
QString floatToText(double value, FloatFormat format, int precision, int digits)
{
    // NaN and the infinities leave first, because toDecimal looks for an exponent letter that
    // their printed form lacks.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    precision = std::clamp(precision, 1, 18);
    const bool negative = value < 0;
    QString body;
    const Decimal d = toDecimal(value, precision);
    switch (format) {
    case FloatFormat::General:
        if (value == 0)
            return QStringLiteral("0");
        // d is already rounded, so its exponent decides: at precision 15, 1E15 would need 16 whole
        // digits and goes scientific; 0.00001 has exponent -5 and stays fixed, while 0.000001
        // becomes 1E-6.
        if (d.exponent + 1 > precision || d.exponent < -5) {
            body = scientific(d, true, digits, false);
        } else {
            // Asks for just enough decimals to show every significant digit: 1234.5 at precision
            // 15 has exponent 3, so 11 decimals, and the loop below trims the zeros again.
            body = fixed(value, precision, std::max(0, precision - 1 - d.exponent), false).remove(QLatin1Char('-'));
            if (body.contains(L().DecimalSeparator)) {
                while (body.endsWith(QLatin1Char('0')))
                    body.chop(1);
                if (body.endsWith(L().DecimalSeparator))
                    body.chop(1);
            }
        }
        break;
    case FloatFormat::Exponent: body = scientific(d, false, digits, true); break;
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency:
        // More whole digits than the precision would have to be filled up with zeros, so such a
        // value goes scientific even in these formats; at precision 18 that starts at 1E18.
        if (value != 0 && d.exponent + 1 > precision)
            body = scientific(d, true, 0, false);
        else
            body = fixed(std::fabs(value), precision, digits, format != FloatFormat::Fixed);
        break;
    }
    // The test looks at the rounded text, not the value: -0.001 with two decimals gives 0.00 and
    // loses its minus. Cutting at E keeps the exponent's digits out of the test. In Currency the
    // minus stands between the symbol and the number.
    const bool showMinus = negative && !allZero(body.section(QLatin1Char('E'), 0, 0));
    if (format == FloatFormat::Currency)
        return showMinus ? L().CurrencyString + QLatin1Char('-') + body : L().CurrencyString + body;
    return showMinus ? QLatin1Char('-') + body : body;
}

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return floatToText(value, FloatFormat::General, 15, 0);
    return data::formatFloat(format, value);
}

// Goes through the format bytes once, each specifier taking the next argument. A missing argument
// or one of the wrong kind raises EConvertError, surplus arguments are ignored, and no conversion
// accepts a Boolean or Empty argument.
QByteArray formatText(const QByteArray &format, const std::vector<FormatArg> &args)
{
    auto invalid = [&format] { invalidFormat(format); };
    QByteArray out;
    size_t next = 0;
    qsizetype i = 0;
    const qsizetype n = format.size();
    auto takeArg = [&]() -> const FormatArg & {
        if (next >= args.size())
            invalidFormat(format);
        return args[next++];
    };
    auto number = [&](int *value) {
        if (i < n && format[i] == '*') {
            const FormatArg &a = takeArg();
            if (a.kind != FormatArg::Integer)
                invalid();
            *value = int(a.i);
            ++i;
            return true;
        }
        bool any = false;
        int v = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            // The cap of 1048576 keeps v * 10 inside an int however many digits the format holds;
            // further digits are still consumed.
            v = std::min(v * 10 + (format[i] - '0'), 1 << 20);
            ++i;
            any = true;
        }
        if (any)
            *value = v;
        return any;
    };
    while (i < n) {
        const int len = qiv::text::ansiCharLength(format, i);
        if (len != 1 || format[i] != '%') {
            out += format.mid(i, len);
            i += len;
            continue;
        }
        ++i;
        if (i < n && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        int width = -1, precision = -1, index = -1;
        bool left = false;
        const qsizetype specStart = i;
        if (number(&index) && i < n && format[i] == ':') {
            // An index moves the running position rather than serving one specifier only: after
            // %1:s a plain %s takes argument 2.
            next = size_t(std::max(index, 0));
            ++i;
        } else {
            // The digits were not an index, as in %5d, so they are read again below as the width.
            i = specStart;
        }
        if (i < n && format[i] == '-') {
            left = true;
            ++i;
        }
        number(&width);
        if (i < n && format[i] == '.') {
            ++i;
            // A point with no number means precision 0, unlike no point at all, which leaves -1
            // and so each conversion's default.
            if (!number(&precision))
                precision = 0;
        }
        if (i >= n)
            invalid();
        const char type = char(std::tolower(uchar(format[i++])));
        const FormatArg &a = takeArg();
        QString piece;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (a.kind != FormatArg::Integer)
                invalid();
            QString digits;
            // A value that fits 32 bits is shown as a 32-bit pattern, so -1 gives FFFFFFFF and not
            // sixteen digits; a wider one such as 4294967296 keeps its 64 bits and gives
            // 100000000.
            if (type == 'x')
                digits = QString::number(a.i >= INT32_MIN && a.i <= INT32_MAX ? quint64(quint32(a.i)) : quint64(a.i), 16).toUpper();
            else if (type == 'u')
                digits = QString::number(a.i >= INT32_MIN && a.i <= INT32_MAX ? quint64(quint32(a.i)) : quint64(a.i));
            else
                digits = QString::number(a.i < 0 ? -quint64(a.i) : quint64(a.i));
            // Precision is the least number of digits, and the sign is added after the padding:
            // %.4d of -7 gives -0007.
            if (precision > digits.size())
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            piece = (type == 'd' && a.i < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (a.kind != FormatArg::Float)
                invalid();
            // Precision counts significant digits for e and g but decimals for f, n and m, which
            // pass 18 significant digits, the most floatToText takes.
            switch (type) {
            case 'e': piece = floatToText(a.f, FloatFormat::Exponent, precision < 0 ? 15 : precision, 3); break;
            case 'f': piece = floatToText(a.f, FloatFormat::Fixed, 18, precision < 0 ? 2 : precision); break;
            case 'g': piece = floatToText(a.f, FloatFormat::General, precision < 0 ? 15 : precision, 0); break;
            case 'n': piece = floatToText(a.f, FloatFormat::Number, 18, precision < 0 ? 2 : precision); break;
            default:
                piece = floatToText(a.f, FloatFormat::Currency, 18, precision < 0 ? L().CurrencyDecimals : precision);
                break;
            }
            break;
        }
        case 's': {
            if (a.kind != FormatArg::Text)
                invalid();
            QByteArray s = a.text;
            if (precision >= 0)
                s = qiv::text::cutAnsi(s, precision);
            piece = qiv::text::fromAnsi(s);
            break;
        }
        case 'p':
            if (a.kind != FormatArg::Integer && a.kind != FormatArg::Object)
                invalid();
            piece = QString::number(quint32(a.i), 16).toUpper().rightJustified(8, QLatin1Char('0'));
            break;
        default: invalidFormat(format);
        }
        // Width is measured after encoding, so a character of two bytes fills two places. A text
        // already wider is kept whole, and the unset width of -1 never pads.
        QByteArray bytes = qiv::text::toAnsi(piece);
        if (width > bytes.size())
            bytes = left ? bytes + QByteArray(width - bytes.size(), ' ') : QByteArray(width - bytes.size(), ' ') + bytes;
        out += bytes;
    }
    return out;
}

// Walks the pattern in runs of one letter, in any case. Where a run is longer than its specifier
// allows, count is lowered and the rest is read as a new specifier: ddddddd is dddddd followed by
// d. A run of y is taken whole.
QString formatDateTime(const QString &format, TDateTime value)
{
    const QDate date = expr::dateOf(value);
    const QTime time = expr::timeOf(value);
    // Looked up before the walk, because an hour can stand ahead of the mark that turns it to
    // twelve-hour form.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                            || format.contains(QLatin1String("a/p"), Qt::CaseInsensitive)
                            || format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    QString out;
    bool afterHour = false; // the last specifier was an hour (literals in between do not count)
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar ch = format[i];
        const QChar lc = ch.toLower();
        qsizetype count = 1;
        while (i + count < format.size() && format[i + count].toLower() == lc)
            ++count;
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(ch, i + 1);
            out += format.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        bool hour = false;
        if (lc == QLatin1Char('a')) {
            const bool pm = time.hour() >= 12;
            auto matchCase = [](const QString &spec, const QString &word) {
                return spec.at(0).isUpper() ? word.toUpper() : word.toLower();
            };
            if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                out += matchCase(format.mid(i, 5), pm ? QStringLiteral("pm") : QStringLiteral("am"));
                i += 5;
            } else if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += matchCase(format.mid(i, 3), pm ? QStringLiteral("p") : QStringLiteral("a"));
                i += 3;
            } else if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
                out += pm ? L().TimePMString : L().TimeAMString;
                i += 4;
            } else {
                out += ch;
                ++i;
            }
            continue;
        }
        if (lc == QLatin1Char('c')) {
            // Exact midnight shows the date alone. The recursion ends only as long as the short
            // date and long time patterns hold no c themselves.
            out += formatDateTime(L().ShortDateFormat, value);
            if (time.msecsSinceStartOfDay() != 0)
                out += QLatin1Char(' ') + formatDateTime(L().LongTimeFormat, value);
            count = 1;
        } else if (lc == QLatin1Char('d')) {
            count = std::min<qsizetype>(count, 6);
            const int dow = date.dayOfWeek() % 7; // Sunday first
            switch (count) {
            case 1: out += QString::number(date.day()); break;
            case 2: out += two(date.day()); break;
            case 3: out += L().ShortDayNames[dow]; break;
            case 4: out += L().LongDayNames[dow]; break;
            case 5: out += formatDateTime(L().ShortDateFormat, value); break;
            default: out += formatDateTime(L().LongDateFormat, value); break;
            }
        } else if (lc == QLatin1Char('m')) {
            // m is the minute only while the last specifier was an hour: hh:mm gives minutes, but
            // in hh:nn:mm the n has cleared afterHour and mm is the month. Three or more letters
            // give the month's name even after an hour.
            if (afterHour && count <= 2)
                out += count == 2 ? two(time.minute()) : QString::number(time.minute());
            else if (count >= 4)
                out += L().LongMonthNames[date.month() - 1];
            else if (count == 3)
                out += L().ShortMonthNames[date.month() - 1];
            else
                out += count == 2 ? two(date.month()) : QString::number(date.month());
            count = std::min<qsizetype>(count, 4);
        } else if (lc == QLatin1Char('y')) {
            out += count <= 2 ? two(date.year() % 100) : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
        } else if (lc == QLatin1Char('h')) {
            int h = time.hour();
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            count = std::min<qsizetype>(count, 2);
            out += count == 2 ? two(h) : QString::number(h);
            hour = true;
        } else if (lc == QLatin1Char('n')) {
            count = std::min<qsizetype>(count, 2);
            out += count == 2 ? two(time.minute()) : QString::number(time.minute());
        } else if (lc == QLatin1Char('s')) {
            count = std::min<qsizetype>(count, 2);
            out += count == 2 ? two(time.second()) : QString::number(time.second());
        } else if (lc == QLatin1Char('z')) {
            count = std::min<qsizetype>(count, 3);
            out += count == 1 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, QLatin1Char('0'));
        } else if (lc == QLatin1Char('t')) {
            count = std::min<qsizetype>(count, 2);
            out += formatDateTime(count == 1 ? L().ShortTimeFormat : L().LongTimeFormat, value);
        } else {
            if (ch == QLatin1Char('/'))
                out += L().DateSeparator;
            else if (ch == QLatin1Char(':'))
                out += L().TimeSeparator;
            else
                out += ch;
            ++i;
            continue;
        }
        // Only specifiers get here; literals, quoted text and am/pm marks continue earlier and
        // leave afterHour as it was.
        afterHour = hour;
        i += count;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The script routines

namespace rtl {

using namespace pascal;

namespace {

// Turns the script's array into typed arguments. Both string kinds end as ANSI bytes, so %s has
// one form to handle; an object is carried as its address for %p, and a type not listed becomes
// Empty.
std::vector<FormatArg> formatArgs(const Slot &array)
{
    std::vector<FormatArg> out;
    const auto *b = static_cast<const BlockRep *>(array.r);
    for (int k = 0; k < blockCount(array); ++k) {
        const Slot &v = b->s[k];
        FormatArg a;
        const auto *rep = static_cast<const VarRep *>(v.r);
        switch (varType(v)) {
        case VarType::Integer: a.kind = FormatArg::Integer; a.i = rep->v.i; break;
        case VarType::Float: a.kind = FormatArg::Float; a.f = rep->v.d; break;
        case VarType::Boolean: a.kind = FormatArg::Boolean; a.i = rep->v.i; break;
        case VarType::String: a.kind = FormatArg::Text; a.text = str(rep->v); break;
        case VarType::WideString: a.kind = FormatArg::Text; a.text = qiv::text::toAnsi(toWide(rep->v)); break;
        case VarType::Object: a.kind = FormatArg::Object; a.i = qint64(quintptr(objPtr(rep->v))); break;
        default: a.kind = FormatArg::Empty; break;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// QByteArray reads numbers with a point whatever the locale. Blanks around the number are allowed;
// empty text, trailing characters and any comma raise EConvertError.
double parseFloat(const Slot &s)
{
    bool ok = false;
    const QByteArray t = str(s).trimmed();
    const double v = t.toDouble(&ok);
    if (!ok || t.contains(','))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text(s)));
    return v;
}

// Currency keeps four decimals.
double currency(double v) { return std::round(v * 10000.0) / 10000.0; }

// The script passes an ordinal, so it is checked before the cast. Currency is taken as the highest
// value; an enumerator placed after it would be refused here.
FloatFormat floatFormat(const Slot &s)
{
    if (s.i < 0 || s.i > int(FloatFormat::Currency))
        TIFPSExec::raise(TIFError::erOutOfRange);
    return FloatFormat(s.i);
}

} // namespace

void Format(NativeCall &c) { setStr(c.result(), formatText(str(c.arg(0)), formatArgs(c.arg(1)))); }
void FmtStr(NativeCall &c) { setStr(c.varArg(0), formatText(str(c.arg(1)), formatArgs(c.arg(2)))); }
void StrFmt(NativeCall &c) { setStr(c.result(), formatText(pchar(c.arg(1)), formatArgs(c.arg(2)))); }
void StrLFmt(NativeCall &c)
{
    const QByteArray s = formatText(pchar(c.arg(2)), formatArgs(c.arg(3)));
    // arg(1) is the length limit, applied to the finished text; a negative one counts as 0.
    setStr(c.result(), qiv::text::cutAnsi(s, qsizetype(std::max<int64_t>(0, c.arg(1).i))));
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
    // There is no precision argument here: arg(2) is the digits, and the precision is the full 18.
    setText(c.result(), floatToText(currency(c.arg(0).d), floatFormat(c.arg(1)), 18, int(c.arg(2).i)));
}
void FormatFloat(NativeCall &c) { setText(c.result(), formatFloat(text(c.arg(0)), c.arg(1).d)); }
void FormatCurr(NativeCall &c) { setText(c.result(), formatFloat(text(c.arg(0)), currency(c.arg(1).d))); }
void StrToFloat(NativeCall &c) { c.result().d = parseFloat(c.arg(0)); }
void StrToCurr(NativeCall &c) { c.result().d = currency(parseFloat(c.arg(0))); }

} // namespace rtl

} // namespace qiv::scripting
