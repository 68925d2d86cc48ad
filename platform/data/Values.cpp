/*
 * Turns database values into the Qt type of a field, sorts types into value classes, and compares
 * and prints values by those rules. convertTo answers nulls itself and hands the rest to
 * convertOrFail, which picks toInteger, toNumber, toBoolean, toDatePart, toDateTime or valueToText
 * by field type. Those readers report failure through an empty optional or an invalid date, and
 * convertTo passes it on as *ok. Numbers and date-times meet in the day count from kZeroDay, so
 * toNumber and toDateTime must keep to the same zero day. compareWithKey converts the given value
 * first and then leaves the ordering to compareValues.
 */
#include "platform/data/Values.h"

#include "platform/text/Codec.h"

#include <cmath>
#include <limits>
#include <optional>

namespace qiv::data {

namespace {

// The zero day of date-time numbers: a date-time number counts days from here.
const QDate kZeroDay(1899, 12, 30);

// Reads digits from pos on (at most maxDigits); -1 when there are none.
int readNumber(QStringView t, qsizetype &pos, int maxDigits)
{
    // The callers ask for at most four digits, so value cannot overflow. Only the ASCII digits 0
    // to 9 count, and pos stops at the first character that is not one, which lets the caller
    // check the separator there.
    int value = 0;
    int digits = 0;
    while (pos < t.size() && digits < maxDigits && t[pos] >= QLatin1Char('0') && t[pos] <= QLatin1Char('9')) {
        value = value * 10 + (t[pos].unicode() - '0');
        ++pos;
        ++digits;
    }
    // Zero is a valid reading ("00"), so a missing number needs a value of its own.
    return digits > 0 ? value : -1;
}

} // namespace

// Written out by hand: the format parser of QDate costs more than the rest of reading a record.
QDate parseDate(QStringView text)
{
    const QStringView t = text.trimmed();
    // Eight characters may be "20240301" or "2024-3-1". In the second the month read meets "-" and
    // gives -1, so the test below fails and the form with separators gets its turn.
    if (t.size() == 8) {
        qsizetype pos = 0;
        const int y = readNumber(t, pos, 4);
        const int m = readNumber(t, pos, 2);
        const int d = readNumber(t, pos, 2);
        if (pos == 8 && y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    // Starts over from the first character, since the compact attempt may have moved its own
    // position.
    qsizetype pos = 0;
    const int y = readNumber(t, pos, 4);
    // The year needs exactly four digits and something after them: "24-03-01" stops after two
    // digits and is refused.
    if (y < 0 || pos != 4 || pos >= t.size())
        return QDate();
    const QChar sep = t[pos];
    if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
        return QDate();
    ++pos;
    const int m = readNumber(t, pos, 2);
    // The second separator must repeat the first, so "2024-03/01" is no date.
    if (m < 0 || pos >= t.size() || t[pos] != sep)
        return QDate();
    ++pos;
    const int d = readNumber(t, pos, 2);
    // Text left after the day is refused. That is why a date with a time behind it has to be split
    // before it comes here.
    if (d < 0 || pos != t.size())
        return QDate();
    // QDate checks the calendar itself: 2024-02-30 comes back as an invalid date.
    return QDate(y, m, d);
}

namespace {

// H:mm, H:mm:ss or H:mm:ss.zzz (fewer digits of milliseconds count as tenths, hundredths).
QTime parseTime(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype pos = 0;
    const int h = readNumber(t, pos, 2);
    if (h < 0 || pos >= t.size() || t[pos] != QLatin1Char(':'))
        return QTime();
    ++pos;
    const int m = readNumber(t, pos, 2);
    if (m < 0)
        return QTime();
    // Seconds and milliseconds may be left out and then count as zero: "8:30" is 08:30:00.000.
    int s = 0;
    int ms = 0;
    if (pos < t.size() && t[pos] == QLatin1Char(':')) {
        ++pos;
        s = readNumber(t, pos, 2);
        if (s < 0)
            return QTime();
        if (pos < t.size() && (t[pos] == QLatin1Char('.') || t[pos] == QLatin1Char(','))) {
            ++pos;
            // The number of digits read decides the scale: ".5" is read as 5 and multiplied by 10
            // twice to 500 ms, ".25" once to 250 ms.
            const qsizetype start = pos;
            ms = readNumber(t, pos, 3);
            if (ms < 0)
                return QTime();
            for (qsizetype n = pos - start; n < 3; ++n)
                ms *= 10;
            while (pos < t.size() && t[pos].isDigit())
                ++pos; // finer than milliseconds
        }
    }
    // The whole text must be used up, so "08:30 x" is no time.
    if (pos != t.size())
        return QTime();
    // An hour of 24 or a minute of 60 passes the digit checks above and becomes an invalid QTime
    // here.
    return QTime(h, m, s, ms);
}

// "date", "date time" or "dateTtime"; a bare time is not a date-time here.
QDateTime parseDateTime(QStringView text)
{
    const QStringView t = text.trimmed();
    // "T" is looked for before the blank, and the first one found splits the text into date and
    // time.
    qsizetype sep = t.indexOf(QLatin1Char('T'));
    if (sep < 0)
        sep = t.indexOf(QLatin1Char(' '));
    if (sep < 0) {
        // A date alone stands for its midnight.
        const QDate d = parseDate(t);
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    const QDate d = parseDate(t.left(sep));
    QStringView timePart = t.mid(sep + 1).trimmed();
    // A zone suffix ("Z", "+08", "+08:00") is dropped: the data layer keeps local wall-clock times.
    if (timePart.endsWith(QLatin1Char('Z')))
        timePart.chop(1);
    // Starts at 1 because a time has a digit in front of any sign. "08:30:00+08:00" is cut to
    // "08:30:00"; the hour is not shifted.
    for (qsizetype i = 1; i < timePart.size(); ++i) {
        if (timePart[i] == QLatin1Char('+') || (timePart[i] == QLatin1Char('-'))) {
            timePart = timePart.left(i);
            break;
        }
    }
    const QTime tm = parseTime(timePart);
    // Both halves must be valid: a good date followed by an unreadable time gives no date-time at
    // all, not midnight.
    return d.isValid() && tm.isValid() ? QDateTime(d, tm) : QDateTime();
}

QDateTime fromDayNumber(double days)
{
    // Beyond some three million years either way no calendar date answers: no date, rather than a
    // day count that overflows.
    if (!std::isfinite(days) || std::fabs(days) > 1e9)
        return QDateTime();
    // Floor, not truncation, keeps the time of day from going negative before the zero day: -1.25
    // becomes day -2 and 0.75, which is 18:00 on 1899-12-28. toNumber turns that back into -2 +
    // 0.75 = -1.25.
    const double whole = std::floor(days);
    // Rounding can reach the full 86400000 ms of a day. Adding the milliseconds to midnight
    // carries that into the next day, where a QTime built from it would be invalid.
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return QDateTime(kZeroDay.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

std::optional<qlonglong> toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
        return value.toLongLong();
    // The upper half of the unsigned range has no signed counterpart and would turn negative, so
    // it is refused.
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qlonglong>::max()))
            return std::nullopt;
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        // The limit lies just under 2^63 (about 9.223e18), so the cast below stays within range;
        // NaN and infinities have no integer either.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        // Rounds halves to even, as the platform's conversion of a float to an integer does.
        return qlonglong(std::nearbyint(d));
    }
    case QMetaType::QString: case QMetaType::QByteArray: {
        const QString s = value.typeId() == QMetaType::QString ? value.toString().trimmed()
                                                                : text::fromAnsi(value.toByteArray()).trimmed();
        bool ok = false;
        // Only whole numbers are read from text: "12" passes, while "12.0" gives nothing here
        // although toNumber accepts it.
        const qlonglong n = s.toLongLong(&ok);
        if (ok)
            return n;
        return std::nullopt;
    }
    // Dates and times end here: they have a day number for toNumber but are not taken as integers.
    default:
        return std::nullopt;
    }
}

std::optional<double> toNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: case QMetaType::QByteArray: {
        const QString s = value.typeId() == QMetaType::QString ? value.toString().trimmed()
                                                                : text::fromAnsi(value.toByteArray()).trimmed();
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    // The inverse of fromDayNumber: whole days from the zero day plus the part of the day gone by.
    // 2024-03-01 06:00 gives 45352.25, and a bare time of 06:00 gives 0.25 because toDateTime puts
    // it on the zero day.
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            return std::nullopt;
        return double(kZeroDay.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    }
}

std::optional<bool> toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text must be one of the listed words. The text "2" is therefore no boolean, while the number
    // 2 reaches the test at the end and is true.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString s = value.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("y")
            || s == QLatin1String("yes") || s == QLatin1String("1") || s == QStringLiteral("是"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("n")
            || s == QLatin1String("no") || s == QLatin1String("0") || s == QStringLiteral("否"))
            return false;
        return std::nullopt;
    }
    if (const auto n = toNumber(value))
        return *n != 0;
    return std::nullopt;
}

// A date or a time: kept when the value is one, read from text in its own form, else taken from
// the date-time the value reads as.
template <class Part>
std::optional<Part> toDatePart(const QVariant &value, Part (*parse)(QStringView), Part (QDateTime::*part)() const)
{
    if (value.typeId() == QMetaType::fromType<Part>().id())
        return value.value<Part>();
    if (value.typeId() == QMetaType::QString) {
        const Part p = parse(value.toString());
        if (p.isValid())
            return p;
    }
    // Text in the other form still gives an answer: "08:30" asked for a date yields 1899-12-30,
    // and "2024-03-01" asked for a time yields midnight.
    const QDateTime dt = toDateTime(value);
    if (!dt.isValid())
        return std::nullopt;
    return (dt.*part)();
}

QVariant convertOrFail(const QVariant &value, TFieldType type, bool &ok)
{
    // A case that succeeds returns at once; one that fails breaks out of the switch to the end,
    // where ok turns false and the value goes back unchanged.
    ok = true;
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        const auto n = toInteger(value);
        // toInteger works in 64 bits, so the range of int has to be checked before the cast:
        // 3000000000 fails here but passes as ftLargeint.
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            break;
        return QVariant(int(*n));
    }
    case ftLargeint: {
        const auto n = toInteger(value);
        if (!n)
            break;
        return QVariant(*n);
    }
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
        const auto d = toNumber(value);
        if (!d)
            break;
        return QVariant(*d);
    }
    case ftBoolean: {
        const auto b = toBoolean(value);
        if (!b)
            break;
        return QVariant(*b);
    }
    case ftDate: {
        const auto d = toDatePart(value, parseDate, &QDateTime::date);
        if (!d)
            break;
        return QVariant(*d);
    }
    case ftTime: {
        const auto t = toDatePart(value, parseTime, &QDateTime::time);
        if (!t)
            break;
        return QVariant(*t);
    }
    case ftDateTime: case ftTimeStamp: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            break;
        return QVariant(dt);
    }
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: case ftGuid:
    case ftOraClob:
        return QVariant(valueToText(value));
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
    case ftParadoxOle: case ftDBaseOle:
        // Bytes pass through untouched. Anything else is written as text first and then encoded,
        // so the number 12 becomes the two bytes of "12".
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return QVariant(text::toAnsi(valueToText(value)));
    // A type with no canonical form keeps the value as it is, and that counts as converted.
    default:
        return value;
    }
    ok = false;
    return value;
}

} // namespace

QVariant convertTo(const QVariant &value, TFieldType type, bool *ok)
{
    // Nulls are settled here, so convertOrFail and its readers can take a value for granted.
    if (isNull(value)) {
        if (ok)
            *ok = true;
        return QVariant();
    }
    // The caller may pass no ok, but convertOrFail needs a place to report to.
    bool converted = true;
    QVariant result = convertOrFail(value, type, converted);
    if (ok)
        *ok = converted;
    return result;
}

ValueClass classOf(TFieldType type)
{
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat:
    case ftCurrency: case ftBCD: case ftFMTBcd:
        return ValueClass::Number;
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: case ftGuid:
    case ftOraClob:
        return ValueClass::Text;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return ValueClass::DateTime;
    case ftBoolean:
        return ValueClass::Boolean;
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
    case ftParadoxOle: case ftDBaseOle:
        return ValueClass::Bytes;
    // compareWithKey takes this answer as a sign to judge by the stored value's own class instead.
    default:
        return ValueClass::Other;
    }
}

ValueClass classOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return ValueClass::Number;
    case QMetaType::QString: case QMetaType::QChar:
        return ValueClass::Text;
    case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
        return ValueClass::DateTime;
    case QMetaType::Bool:
        return ValueClass::Boolean;
    case QMetaType::QByteArray:
        return ValueClass::Bytes;
    default:
        return ValueClass::Other;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    // By the floating-point rules NaN is unequal to itself, so without this test two readings of
    // the same NaN would count as a difference.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double && std::isnan(a.toDouble())
        && std::isnan(b.toDouble()))
        return true;
    return a == b;
}

int compareValues(const QVariant &a, const QVariant &b, ValueClass cls, bool caseInsensitive)
{
    // Needs nothing but "<", so it serves integers, doubles, dates and byte arrays alike.
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (cls) {
    case ValueClass::Number: {
        // When neither side is a Double or a QString, both are compared as 64-bit integers. As
        // doubles, 9007199254740993 and 9007199254740992 would fall together, since a double is
        // exact only up to 2^53.
        const bool integral = a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double
                              && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
        if (integral) {
            const auto x = toInteger(a);
            const auto y = toInteger(b);
            if (x && y)
                return sign(*x, *y);
        }
        // Also reached when a side did not fit a signed 64-bit integer. A value that reads as no
        // number counts as 0.
        return sign(toNumber(a).value_or(0.0), toNumber(b).value_or(0.0));
    }
    case ValueClass::DateTime:
        // Two bare times compare directly. In a mixed pair the time falls on 1899-12-30 and a bare
        // date counts as its midnight.
        if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
            return sign(a.toTime(), b.toTime());
        return sign(toDateTime(a), toDateTime(b));
    case ValueClass::Boolean:
        // False sorts before true, and a value that reads as neither counts as false.
        return sign(int(toBoolean(a).value_or(false)), int(toBoolean(b).value_or(false)));
    case ValueClass::Bytes:
        return sign(a.toByteArray(), b.toByteArray());
    case ValueClass::Text:
    case ValueClass::Other:
        break;
    }
    // QString::compare promises only the sign of its result, so it is brought down to -1, 0 or 1
    // like the other branches.
    const int c = QString::compare(valueToText(a), valueToText(b),
                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareWithKey(const QVariant &stored, TFieldType storedType, const QVariant &given,
                   bool caseInsensitive, bool *comparable)
{
    if (comparable)
        *comparable = true;
    const bool storedNull = isNull(stored);
    const bool givenNull = isNull(given);
    // Settled before any conversion: two nulls give 0, a stored null against a value gives -1, a
    // value against a given null gives 1.
    if (storedNull || givenNull)
        return storedNull && givenNull ? 0 : (storedNull ? -1 : 1);
    // The declared type decides; the value itself is asked only when that type belongs to no
    // class.
    ValueClass cls = classOf(storedType);
    if (cls == ValueClass::Other)
        cls = classOf(stored);
    // Every value has a text form, so nothing can fail here and comparable stays true: a given
    // number 5 matches the stored text "5".
    if (cls == ValueClass::Text || cls == ValueClass::Other)
        return compareValues(stored, given, ValueClass::Text, caseInsensitive);
    bool ok = true;
    TFieldType target = storedType;
    // A type of class Other would let convertTo return the given value unchanged, so a type that
    // stands for the class is used. The array follows the order of ValueClass and must change with
    // it: DateTime is 2 and picks ftDateTime.
    if (classOf(storedType) == ValueClass::Other) {
        static const TFieldType byClass[] = {ftFloat, ftString, ftDateTime, ftBoolean, ftBlob, ftVariant};
        target = byClass[int(cls)];
    }
    const QVariant converted = convertTo(given, target, &ok);
    // The given value does not fit, such as "abc" against an integer field. The text comparison
    // only supplies some result; callers have to look at comparable.
    if (!ok) {
        if (comparable)
            *comparable = false;
        return compareValues(stored, given, ValueClass::Text, caseInsensitive);
    }
    return compareValues(stored, converted, cls, caseInsensitive);
}

QString valueToText(const QVariant &value)
{
    if (isNull(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return text::fromAnsi(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole numbers print without point or exponent, and the bound keeps the cast to qlonglong
        // in range. Infinities and NaN fail the test and go on to the general form.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        // Fifteen significant digits leave out the noise of binary fractions: 0.1 + 0.2 shows as
        // 0.3.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // parseDateTime reads a bare date as midnight, so leaving the time out here loses nothing
        // when the text is read back.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QDateTime toDateTime(const QVariant &value)
{
    if (isNull(value))
        return QDateTime();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Rebuilt from its date and clock time, so a zone or UTC mark on the value is dropped
        // without shifting the hour.
        return QDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(kZeroDay, value.toTime());
    case QMetaType::QString: case QMetaType::QByteArray: {
        const QString s = valueToText(value);
        // A date with or without a time is tried first. "08:30" fails there and is then read as a
        // time on the zero day.
        QDateTime dt = parseDateTime(s);
        if (!dt.isValid()) {
            const QTime t = parseTime(s);
            if (t.isValid())
                dt = QDateTime(kZeroDay, t);
        }
        return dt;
    }
    default: {
        bool ok = false;
        // Other values count as days from the zero day if QVariant can make a number of them:
        // 45352.25 is 2024-03-01 06:00.
        const double d = value.toDouble(&ok);
        return ok && std::isfinite(d) ? fromDayNumber(d) : QDateTime();
    }
    }
}

qint64 dataSize(TFieldType type, qint64 size)
{
    // Text takes one character more than its size, and a wide character takes two bytes: size 20
    // gives 21 for ftString and 42 for ftWideString. For the other types size plays no part.
    switch (type) {
    case ftString: case ftFixedChar: case ftGuid:
        return size + 1;
    case ftWideString:
        return (size + 1) * 2;
    case ftSmallint: case ftWord: case ftBoolean:
        return 2;
    case ftInteger: case ftAutoInc: case ftDate: case ftTime:
        return 4;
    case ftLargeint: case ftFloat: case ftCurrency: case ftDateTime: case ftTimeStamp:
        return 8;
    case ftBCD: case ftFMTBcd:
        return 34;
    default:
        return 0;
    }
}

} // namespace qiv::data
