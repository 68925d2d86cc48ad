/*
 * Converts between the language's byte texts, numbers, date-times and variants. The variant
 * functions switch on the stored type and pass texts on to strToFloat, strToInt or strToDateTime,
 * so a text follows the same rules bare or in a variant. A date-time is a count of days from
 * kZeroDay with the time of day as its fraction; encodeDateTime builds it, dateOf and timeOf take
 * it apart. Null variants convert to zero, false or empty text instead of raising.
 */
#include "expr/Conversions.h"

#include "expr/ESyntaxError.h"
#include "platform/text/Codec.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/Exception.h"
#include "platform/text/NumberFormat.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qiv::expr {

namespace {

// Day 0 of the count: 1.5 is noon on 1899-12-31.
const QDate kZeroDay(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

// The text is never quoted: it may be a stored value (a field, a column read by SQL) that the reader
// of the error may not see.
[[noreturn]] void convertError(const QString &what)
{
    throw EConvertError(QStringLiteral("文本不是有效的%1").arg(what));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QByteArray trimmed(const QByteArray &text)
{
    return text.trimmed();
}

// Accepts [sign] digits [. digits] [E [sign] digits], at least one digit before the exponent.
bool validFloatText(const QByteArray &t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i]))
        ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass and "." does not.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(t[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

qint64 checkedInt64(double value)
{
    // Written as a negated "less than" so that NaN fails too, every comparison with it being
    // false. The bound is 2^63, one more than qint64 can hold; casting such a value would be
    // undefined.
    if (!(std::fabs(value) < 9.2233720368547758e18))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return qint64(value);
}

} // namespace

QByteArray floatToStr(double v)
{
    return text::toAnsi(text::floatToText(v, text::FloatFormat::General, 15, 0));
}

double strToFloat(const QByteArray &text)
{
    const QByteArray t = trimmed(text);
    if (!validFloatText(t))
        convertError(QStringLiteral("数值"));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok && !std::isinf(v))
        convertError(QStringLiteral("数值"));
    return v;
}

int strToInt(const QByteArray &text)
{
    QByteArray t = trimmed(text);
    bool ok = false;
    qint64 v = 0;
    bool neg = false;
    if (t.startsWith('-') || t.startsWith('+')) {
        neg = t.startsWith('-');
        t.remove(0, 1);
    }
    // The sign is already gone, so "-$10" gives -16. Hexadecimal text does not wrap: "$FFFFFFFF"
    // is 4294967295 and fails the range test below.
    if (t.startsWith('$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (!t.isEmpty() && isDigit(t[0]))
        v = t.toLongLong(&ok, 10);
    // Negated in 64 bits before the range test, so "-2147483648" passes and "2147483648" does not.
    if (neg)
        v = -v;
    const bool inRange = ok && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    // Looks at the text and not at v, so digits too long even for 64 bits, which leave ok false,
    // also get this message.
    if (!inRange && !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), isDigit)) {
        // A decimal number, only too large for an integer: say so, and how to have it read as a number.
        const QString digits = QString::fromLatin1(t);
        throw EConvertError(QStringLiteral("整数 %1%2 超出范围（-2147483648 至 2147483647）；要按数值计算，请写成 %1%2.0")
                                .arg(neg ? QStringLiteral("-") : QString(), digits));
    }
    if (!inRange)
        convertError(QStringLiteral("整数"));
    return int(v);
}

int roundToInt(double value)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The unsigned casts drop the high
    // half: 4294967297 becomes 1.
    return int(quint32(quint64(checkedInt64(std::nearbyint(value)))));
}

int truncToInt(double value)
{
    return int(quint32(quint64(checkedInt64(std::trunc(value)))));
}

QDate dateOf(TDateTime value)
{
    // Truncation keeps the day right before day zero as well: -1.25 is day -1, 1899-12-29, and
    // timeOf reads the .25 as 06:00.
    return kZeroDay.addDays(qint64(std::trunc(value)));
}

QTime timeOf(TDateTime value)
{
    double fraction = std::fabs(value - std::trunc(value));
    qint64 ms = qint64(std::llround(fraction * kMsPerDay));
    // Rounding can reach a full day: a fraction of 0.999999999 gives 86400000 ms. It is held at
    // 23:59:59.999, because dateOf has already settled the day without a carry.
    if (ms >= qint64(kMsPerDay))
        ms = qint64(kMsPerDay) - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

TDateTime encodeDateTime(const QDate &date, const QTime &time)
{
    const double days = double(kZeroDay.daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / kMsPerDay : 0.0;
    // Before day zero the time is subtracted, to match dateOf and timeOf: 1899-12-29 06:00 is -1 -
    // 0.25 = -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

TDateTime nowDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return encodeDateTime(now.date(), now.time());
}

QByteArray dateToStr(TDateTime value)
{
    const text::LocaleSettings &locale = text::LocaleSettings::fixed();
    return text::toAnsi(text::formatDateTime(locale.ShortDateFormat, dateOf(value), QTime(0, 0)));
}

QByteArray timeToStr(TDateTime value)
{
    const text::LocaleSettings &locale = text::LocaleSettings::fixed();
    return text::toAnsi(text::formatDateTime(locale.LongTimeFormat, dateOf(value), timeOf(value)));
}

QByteArray dateTimeToStr(TDateTime value)
{
    return text::toAnsi(text::formatDateTime(QStringLiteral("c"), dateOf(value), timeOf(value)));
}

TDateTime strToDateTime(const QByteArray &text)
{
    const std::optional<text::DateTimeText> read = text::parseDateTime(text::fromAnsi(text));
    if (!read)
        convertError(QStringLiteral("日期时间"));
    // A time alone falls on the zero day; a date alone at midnight.
    return encodeDateTime(read->date.isValid() ? read->date : kZeroDay,
                          read->time.isValid() ? read->time : QTime(0, 0));
}

QVariant dateTimeVariant(TDateTime value)
{
    return QDateTime(dateOf(value), timeOf(value));
}

bool variantIsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

double variantToFloat(const QVariant &value)
{
    if (variantIsNull(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return strToFloat(text::toAnsi(value.toString()));
    case QMetaType::QByteArray:
        return strToFloat(value.toByteArray());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        // A date-time counts as its number of days, so 1900-01-01 reads as 2.
        return variantToDateTime(value);
    default:
        return value.toDouble();
    }
}

int variantToInteger(const QVariant &value)
{
    if (variantIsNull(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return value.toInt();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Text has to be an integer itself: "2.5" raises EConvertError, while the double 2.5 is
        // rounded to 2.
        return strToInt(variantToText(value));
    default:
        return roundToInt(variantToFloat(value));
    }
}

QByteArray variantToText(const QVariant &value)
{
    if (variantIsNull(value))
        return QByteArray();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::Double:
    case QMetaType::Float:
        return floatToStr(value.toDouble());
    case QMetaType::Bool:
        // variantToBoolean reads these two words back, in upper or lower case.
        return value.toBool() ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return dateTimeToStr(variantToDateTime(value));
    default:
        return text::toAnsi(value.toString());
    }
}

bool variantToBoolean(const QVariant &value)
{
    if (variantIsNull(value))
        return false;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QByteArray t = variantToText(value).trimmed().toLower();
        if (t == "true")
            return true;
        if (t == "false")
            return false;
        // Other texts must be numbers: "2" is true, "0.0" is false and "yes" raises EConvertError.
        return strToFloat(t) != 0;
    }
    return value.toBool();
}

TDateTime variantToDateTime(const QVariant &value)
{
    if (variantIsNull(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return encodeDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return encodeDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A bare time falls on day zero, so 18:00 becomes 0.75.
        return encodeDateTime(kZeroDay, value.toTime());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return strToDateTime(variantToText(value));
    default:
        return value.toDouble();
    }
}

} // namespace qiv::expr
