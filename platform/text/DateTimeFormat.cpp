/*
 * Turns dates and times into text by a format string and reads them back, both with one locale's
 * names, orders and separators. Formatting is one scan over the format that calls itself for the
 * letters standing for the locale's own formats. Reading splits the text into words, tries the
 * first as a date and leaves the rest to the time reader, which takes off a morning or afternoon
 * marker first. The inner readers report failure as an invalid QDate or QTime, which parseDateTime
 * turns into an empty result. The current date is consulted only for a missing or short year.
 */
#include "platform/text/DateTimeFormat.h"

#include <QtCore/QList>

#include <cstdlib>

namespace qiv::text {

namespace {

// The locale's own formats ("c", "ddddd", "t", ...) are formatted by the same engine; a locale
// whose short date held "c" again would recurse, so the nesting stops here.
constexpr int kMaxNesting = 2;

QString two(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

bool startsWithAt(const QString &format, qsizetype i, QLatin1StringView word)
{
    // mid() stops at the end of the format, so a word that would run past it compares unequal
    // instead of reading beyond.
    return QStringView(format).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether the format asks for the twelve-hour clock anywhere outside quoted text.
bool twelveHourClock(const QString &format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (isQuote(format[i])) {
            i = format.indexOf(format[i], i + 1);
            // A quote that is never closed quotes the rest of the format, so no marker can follow
            // it.
            if (i < 0)
                return false;
        } else if (startsWithAt(format, i, QLatin1StringView("am/pm"))
                   || startsWithAt(format, i, QLatin1StringView("a/p"))
                   || startsWithAt(format, i, QLatin1StringView("ampm"))) {
            return true;
        }
    }
    return false;
}

QString render(const QString &format, const QDate &date, const QTime &time, const LocaleSettings &locale, int depth)
{
    // The outermost call has depth 0, so formats are followed two levels down and a third level
    // adds nothing: a short date format holding "ddddd" ends here instead of recursing for ever.
    if (depth > kMaxNesting)
        return QString();
    // An inner format is rendered on its own: its twelve-hour marker and its reading of "m" come
    // from its own letters, not from those around it.
    auto nested = [&](const QString &inner) { return render(inner, date, time, locale, depth + 1); };
    // Found before the scan because the marker usually stands after the hour it governs, as in
    // "h:nn am/pm".
    const bool twelveHour = twelveHourClock(format);
    const bool pm = time.hour() >= 12;
    QString out;
    bool afterHour = false; // the last specifier was an hour (literal text in between does not count)
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar ch = format[i];
        if (isQuote(ch)) {
            const qsizetype close = format.indexOf(ch, i + 1);
            // A length of -1 makes mid() take everything to the end, which is how an unclosed
            // quote is treated.
            out += format.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        const char16_t lc = ch.toLower().unicode();
        if (lc == u'a') {
            // The morning and afternoon markers keep the case they are written in.
            if (startsWithAt(format, i, QLatin1StringView("am/pm"))) {
                // Offset 3 is where "pm" starts in "am/pm", so "AM/PM" at 14:00 gives "PM" and
                // "am/pm" gives "pm".
                out += format.mid(pm ? i + 3 : i, 2);
                i += 5;
            } else if (startsWithAt(format, i, QLatin1StringView("a/p"))) {
                out += format[pm ? i + 2 : i];
                i += 3;
            } else if (startsWithAt(format, i, QLatin1StringView("ampm"))) {
                out += pm ? locale.TimePMString : locale.TimeAMString;
                i += 4;
            } else {
                // An "a" that begins no marker is ordinary text. Like the markers, it leaves
                // afterHour as it was.
                out += ch;
                ++i;
            }
            continue;
        }
        // The length of the run of one letter, in either case, selects the form: "dd" and "dD" are
        // both a count of 2.
        qsizetype count = 1;
        while (i + count < format.size() && format[i + count].toLower() == QChar(lc))
            ++count;
        bool hour = false;
        switch (lc) {
        case u'c':
            out += nested(locale.ShortDateFormat);
            if (time.msecsSinceStartOfDay() != 0)
                out += QLatin1Char(' ') + nested(locale.LongTimeFormat);
            break;
        case u'd':
            // QDate numbers Monday 1 to Sunday 7; the remainder by 7 moves Sunday to 0, the head
            // of the name lists, and leaves the others in place.
            switch (count) {
            case 1: out += QString::number(date.day()); break;
            case 2: out += two(date.day()); break;
            case 3: out += locale.ShortDayNames.value(date.dayOfWeek() % 7); break; // Sunday first
            case 4: out += locale.LongDayNames.value(date.dayOfWeek() % 7); break;
            case 5: out += nested(locale.ShortDateFormat); break;
            default: out += nested(locale.LongDateFormat); break;
            }
            break;
        case u'm':
            // In "hh:mm" the colon does not clear afterHour, so "mm" is minutes; in "yyyy-mm" it
            // is the month. Three or more letters are a month name even after an hour.
            if (afterHour && count <= 2)
                out += count == 2 ? two(time.minute()) : QString::number(time.minute());
            else if (count >= 4)
                out += locale.LongMonthNames.value(date.month() - 1);
            else if (count == 3)
                out += locale.ShortMonthNames.value(date.month() - 1);
            else
                out += count == 2 ? two(date.month()) : QString::number(date.month());
            break;
        case u'y':
            // The remainder of a negative year is negative in C++; adding 100 and reducing again
            // keeps the value within 0 to 99, so two() never meets a minus sign. 2005 gives "05".
            if (count <= 2)
                out += two((date.year() % 100 + 100) % 100);
            else
                out += (date.year() < 0 ? QStringLiteral("-") : QString())
                       + QString::number(std::abs(date.year())).rightJustified(4, QLatin1Char('0'));
            break;
        case u'h': {
            int h = time.hour();
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            if (twelveHour)
                h = h % 12 == 0 ? 12 : h % 12;
            out += count >= 2 ? two(h) : QString::number(h);
            hour = true;
            break;
        }
        case u'n': out += count >= 2 ? two(time.minute()) : QString::number(time.minute()); break;
        case u's': out += count >= 2 ? two(time.second()) : QString::number(time.second()); break;
        case u'z':
            // Milliseconds are padded to three digits from "zz" on: 7 gives "007", while a single
            // "z" gives "7".
            out += count >= 2 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                              : QString::number(time.msec());
            break;
        case u't': out += nested(count == 1 ? locale.ShortTimeFormat : locale.LongTimeFormat); break;
        default:
            // Other characters go out one at a time and skip the update of afterHour below, which
            // is what lets a separator stand between the hour and its minutes.
            out += ch == QLatin1Char('/') ? locale.DateSeparator : ch == QLatin1Char(':') ? locale.TimeSeparator : ch;
            ++i;
            continue;
        }
        afterHour = hour;
        i += count;
    }
    return out;
}

// Digits from pos on, at most maxDigits of them; nothing when there is none.
std::optional<int> readNumber(QStringView t, qsizetype &pos, int maxDigits, int *digits = nullptr)
{
    int value = 0, n = 0;
    // Only ASCII digits count, since isDigit() also accepts other scripts' digits, for which the
    // subtraction below would give wrong values. Digits beyond maxDigits stay unread, so the
    // caller meets them where it expects a separator or the end and refuses the text.
    while (pos < t.size() && n < maxDigits && t[pos].isDigit() && t[pos].unicode() < 128) {
        value = value * 10 + (t[pos].unicode() - '0');
        ++pos;
        ++n;
    }
    if (digits)
        *digits = n;
    return n > 0 ? std::optional<int>(value) : std::nullopt;
}

// The orders in which a short date may list its parts; it decides the field widths and which
// number is the year.
enum class DateOrder { YMD, MDY, DMY };

// The order of the locale's short date: the first of its year, month and day letters.
DateOrder dateOrder(const LocaleSettings &locale)
{
    const QString &f = locale.ShortDateFormat;
    for (qsizetype i = 0; i < f.size(); ++i) {
        // Quoted text is jumped over so that a letter inside it is not mistaken for a date part.
        if (isQuote(f[i])) {
            i = f.indexOf(f[i], i + 1);
            if (i < 0)
                break;
            continue;
        }
        switch (f[i].toLower().unicode()) {
        case u'y': return DateOrder::YMD;
        case u'm': return DateOrder::MDY;
        case u'd': return DateOrder::DMY;
        default: break;
        }
    }
    return DateOrder::YMD;
}

QDate parseDate(QStringView t, const LocaleSettings &locale)
{
    const DateOrder order = dateOrder(locale);
    // Three numbers in the locale's order, or two: month and day (day and month where the day
    // comes first) of the current year.
    const int widths[3] = {order == DateOrder::YMD ? 4 : 2, 2, order == DateOrder::YMD ? 2 : 4};
    int values[3] = {0, 0, 0};
    int yearDigits = 0;
    int count = 0;
    qsizetype pos = 0;
    QChar separator;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            // Two numbers are enough, one is not: a lone "5" is no date, which leaves
            // parseDateTime free to read it as an hour.
            if (pos >= t.size() && k == 2)
                break;
            if (pos >= t.size())
                return QDate();
            const QChar c = t[pos];
            if (c != locale.DateSeparator && c != QLatin1Char('-') && c != QLatin1Char('/'))
                return QDate();
            // Both separators must be the same character, so "2024-5/6" is refused.
            if (!separator.isNull() && c != separator)
                return QDate();
            separator = c;
            ++pos;
        }
        int digits = 0;
        const std::optional<int> v = readNumber(t, pos, widths[k], &digits);
        if (!v)
            return QDate();
        values[k] = *v;
        ++count;
        // With the year first, the first number sets yearDigits. In the other orders the second
        // sets it too, but the third, the year, overwrites it.
        if ((order == DateOrder::YMD) == (k == 0))
            yearDigits = digits;
    }
    if (pos != t.size())
        return QDate();
    int y = 0, m = 0, d = 0;
    if (count == 2) {
        y = QDate::currentDate().year();
        m = order == DateOrder::DMY ? values[1] : values[0];
        d = order == DateOrder::DMY ? values[0] : values[1];
        // The constructor yields an invalid date for a day that does not exist, so month and day
        // need no range check of their own.
        return QDate(y, m, d);
    }
    switch (order) {
    case DateOrder::YMD: y = values[0], m = values[1], d = values[2]; break;
    case DateOrder::MDY: m = values[0], d = values[1], y = values[2]; break;
    case DateOrder::DMY: d = values[0], m = values[1], y = values[2]; break;
    }
    // The digits written decide, not the value: "24" is moved into a century, while "0024" stays
    // the year 24.
    if (yearDigits <= 2)
        y = expandTwoDigitYear(y, QDate::currentDate().year(), locale.TwoDigitYearCenturyWindow);
    return QDate(y, m, d);
}

// None means that no marker was given, and the hour is then read on the 24-hour clock.
enum class HalfDay { None, Morning, Afternoon };

// A morning or afternoon marker: the locale's texts, or AM/PM (A/P) in any case.
HalfDay halfDayOf(QStringView t, const LocaleSettings &locale)
{
    // Tested first so that empty text cannot match a locale whose marker texts are empty.
    if (t.isEmpty())
        return HalfDay::None;
    if (t == locale.TimeAMString || t.compare(u"AM", Qt::CaseInsensitive) == 0 || t.compare(u"A", Qt::CaseInsensitive) == 0)
        return HalfDay::Morning;
    if (t == locale.TimePMString || t.compare(u"PM", Qt::CaseInsensitive) == 0 || t.compare(u"P", Qt::CaseInsensitive) == 0)
        return HalfDay::Afternoon;
    return HalfDay::None;
}

// "h", "h:m", "h:m:s" or "h:m:s.zzz" with the locale's separators, the hour on the twelve-hour clock
// when a marker is given.
QTime parseTime(QStringView t, HalfDay half, const LocaleSettings &locale)
{
    qsizetype pos = 0;
    int values[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            // Minutes and seconds may be left out and stay 0. Any other character here must be the
            // time separator, so a fraction can only follow the seconds.
            if (pos == t.size())
                break;
            if (t[pos] != locale.TimeSeparator)
                return QTime();
            ++pos;
        }
        const std::optional<int> v = readNumber(t, pos, 2);
        if (!v)
            return QTime();
        values[k] = *v;
    }
    int msec = 0;
    if (pos < t.size() && t[pos] == locale.DecimalSeparator) {
        ++pos;
        int digits = 0;
        const std::optional<int> v = readNumber(t, pos, 3, &digits);
        if (!v)
            return QTime();
        // The digits are a decimal fraction of a second, scaled by how many were written: ".5" is
        // 500 ms, ".05" is 50 ms and ".005" is 5 ms.
        msec = *v * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
    }
    if (pos != t.size())
        return QTime();
    int hour = values[0];
    if (half != HalfDay::None) {
        // With a marker, 12 becomes 0 before the afternoon's 12 hours are added: 12 AM is 0, 12 PM
        // is 12 and 2 PM is 14. An hour above 12 contradicts the marker.
        if (hour > 12)
            return QTime();
        hour = hour % 12 + (half == HalfDay::Afternoon ? 12 : 0);
    }
    // QTime checks the ranges: an hour of 24 or a minute of 60 gives an invalid time.
    return QTime(hour, values[1], values[2], msec);
}

// The time and its marker, written before or after it, apart or joined ("2:05 PM", "下午2:05").
QTime parseTimeWithMarker(QList<QStringView> words, const LocaleSettings &locale)
{
    HalfDay half = HalfDay::None;
    if (words.size() == 2) {
        if ((half = halfDayOf(words.last(), locale)) != HalfDay::None)
            words.removeLast();
        else if ((half = halfDayOf(words.first(), locale)) != HalfDay::None)
            words.removeFirst();
        else
            return QTime();
    }
    // Three words arrive here when the first was not a date; they are no time either.
    if (words.size() != 1)
        return QTime();
    QStringView t = words.first();
    if (half == HalfDay::None) {
        // A marker joined to the time: the longest tail (or head) that is one.
        for (qsizetype n = std::min<qsizetype>(t.size() - 1, 4); n > 0 && half == HalfDay::None; --n) {
            // Longest first matters for "AM2:05": taking "A" alone would leave "M2:05", which is
            // no time. The loop starts at one less than the length, so something is left to read
            // as the time.
            if ((half = halfDayOf(t.right(n), locale)) != HalfDay::None)
                t.chop(n);
            else if ((half = halfDayOf(t.left(n), locale)) != HalfDay::None)
                t = t.mid(n);
        }
    }
    return parseTime(t, half, locale);
}

} // namespace

QString formatDateTime(const QString &format, const QDate &date, const QTime &time, const LocaleSettings &locale)
{
    if (!date.isValid())
        return QString();
    // An invalid time counts as midnight, so the default format "c" then shows the date alone.
    return render(format.isEmpty() ? QStringLiteral("c") : format, date, time.isValid() ? time : QTime(0, 0),
                             locale, 0);
}

std::optional<DateTimeText> parseDateTime(QStringView text, const LocaleSettings &locale)
{
    const QList<QStringView> words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Three words are the most that can be valid: date, time and a marker standing apart.
    if (words.isEmpty() || words.size() > 3)
        return std::nullopt;
    DateTimeText out;
    // A date first when the first word is one; the rest, or the whole text, is then a time.
    out.date = parseDate(words.first(), locale);
    // When the first word is no date, out.date stays invalid and all the words must make up a
    // time; a misspelt date therefore fails here as a time.
    const QList<QStringView> timeWords = out.date.isValid() ? words.mid(1) : words;
    if (!timeWords.isEmpty()) {
        out.time = parseTimeWithMarker(timeWords, locale);
        if (!out.time.isValid())
            return std::nullopt;
    }
    return out;
}

int expandTwoDigitYear(int year, int currentYear, int window)
{
    // The first year of the 100-year span. With currentYear 2025 and window 50 it is 1975: 80
    // becomes 1980, while 30 becomes 1930, falls before 1975 and moves on to 2030.
    const int century = currentYear - window;
    year += century / 100 * 100;
    if (window > 0 && year < century)
        year += 100;
    return year;
}

} // namespace qiv::text
