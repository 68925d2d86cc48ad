/*
 * Turns numbers and date-times into display text by reading a format string character by
 * character. For a number, the format is cut into sections, one is chosen by the value's sign, and
 * its run of digit placeholders is filled while the text around the run is kept as a literal. For
 * a date-time, a single pass replaces runs of code letters and copies other characters. Nothing is
 * kept between calls, and both entry points hand an empty format to valueToText.
 */
#include "platform/data/DisplayFormat.h"

#include "platform/data/Values.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

namespace qiv::data {

namespace {

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

// Splits at ";" outside quotes.
QStringList sections(const QString &format)
{
    // Quotes stay in the pieces, since formatSection and literal read them again. An unclosed
    // quote takes in the rest of the format, semicolons included. The list has at least one entry,
    // so formatFloat can read parts[0] without a test.
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// Literal text of a format part: quotes removed.
QString literal(QStringView part)
{
    // Only the character that opened a quoted text ends it, so a double quote inside single quotes
    // is kept, and the other way round.
    QString out;
    QChar quote;
    for (QChar c : part) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// Expects bare digits, without sign or point. A comma goes before a digit when the digits from it
// to the end are a multiple of three: in "1234567" at i = 1 (6 left) and i = 4 (3 left), giving
// "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Works on the absolute value and leaves the sign to formatFloat. With "#,##0.0#" and 1234.5, v is
// printed with maxFrac = 2 decimals as "1234.50", trailing zeros are dropped down to minFrac = 1,
// and grouping gives "1,234.5".
QString formatSection(const QString &section, double value)
{
    // Locate the run of placeholders; everything before and after it is literal text.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (isPlaceholder(c) || ((c == QLatin1Char('.') || c == QLatin1Char(',')) && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && first >= 0 && i + 1 < section.size()
                   && (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            // The sign and the zeros after it join the run, so "0.00E+00" is one pattern of eight
            // characters. An E without a sign does not: "0 EUR" keeps its E in the suffix.
            qsizetype j = i + 2;
            while (j < section.size() && section[j] == QLatin1Char('0'))
                ++j;
            last = j - 1;
            i = j - 1;
        }
    }
    // A section without placeholders is plain text, and the value itself does not appear in it.
    if (first < 0)
        return literal(section);
    const QString prefix = literal(QStringView(section).left(first));
    const QString suffix = literal(QStringView(section).mid(last + 1));
    const QString pattern = section.mid(first, last - first + 1);

    qsizetype expAt = pattern.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    const QString mantissa = expAt < 0 ? pattern : pattern.left(expAt);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? mantissa : mantissa.left(point);
    const QString fracPart = point < 0 ? QString() : mantissa.mid(point + 1);
    // Zeros set the least number of digits, zeros and "#" together the most decimals: "0.0#" gives
    // minInt 1, minFrac 1 and maxFrac 2.
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int minFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPart.count(QLatin1Char('#')));
    const bool thousands = intPart.contains(QLatin1Char(','));

    int exponent = 0;
    double v = std::fabs(value);
    // Zero has no logarithm, so it skips the scaling and keeps exponent 0.
    if (expAt >= 0 && v != 0) {
        const int intDigits = qMax(1, int(intPart.count(QLatin1Char('0')) + intPart.count(QLatin1Char('#'))));
        // Leaves as many digits before the point as there are integer placeholders: 12345 with
        // "0.00E+00" gives 4 - 0 = 4 and v = 1.2345, with "00.0E+0" it gives 4 - 1 = 3 and v =
        // 12.345.
        exponent = int(std::floor(std::log10(v))) - (intDigits - 1);
        v /= std::pow(10.0, exponent);
    }
    QString text = QString::number(v, 'f', maxFrac);
    QString intDigits = text.section(QLatin1Char('.'), 0, 0);
    QString fracDigits = text.section(QLatin1Char('.'), 1, 1);
    while (fracDigits.size() > minFrac && fracDigits.endsWith(QLatin1Char('0')))
        fracDigits.chop(1);
    // With "#.##" no "0" asks for an integer digit, so 0.5 is shown as ".5".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    // Grouping comes after the padding, so that added zeros are grouped too: 5 with "0,000"
    // becomes "0005" and then "0,005".
    if (thousands)
        intDigits = groupThousands(intDigits);
    QString number = intDigits;
    if (!fracDigits.isEmpty())
        number += QLatin1Char('.') + fracDigits;
    // Zero with "#" has lost all its digits by now; one 0 is put back so that the number does not
    // vanish.
    if (number.isEmpty())
        number = QStringLiteral("0");
    // The letter keeps its case from the pattern. "E-" shows a sign for negative exponents only,
    // "E+" for the others too. The zeros give a least width: exponent 4 with "E+00" becomes
    // "E+04", and a longer one is not cut.
    if (expAt >= 0) {
        const QChar sign = pattern.at(expAt + 1);
        const int expDigits = int(pattern.size() - expAt - 2);
        QString e = QString::number(std::abs(exponent)).rightJustified(expDigits, QLatin1Char('0'));
        number += pattern.at(expAt);
        if (exponent < 0)
            number += QLatin1Char('-');
        else if (sign == QLatin1Char('+'))
            number += QLatin1Char('+');
        number += e;
    }
    return prefix + number + suffix;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return valueToText(QVariant(value));
    const QStringList parts = sections(format);
    // An empty section counts as missing: with "0.0;;" negative values and zero fall through to
    // the first section.
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return formatSection(parts[1], value);
    // Only an exact zero comes here; 0.001 uses the first section even if it is then shown as
    // 0.00.
    if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return formatSection(parts[2], value);
    const QString text = formatSection(parts[0], value);
    // A value that rounds to zero shows no minus sign.
    const bool nonZero = std::any_of(text.cbegin(), text.cend(),
                                     [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    // The minus goes before the whole text, prefix included: -5 with "$0" gives "-$5".
    return value < 0 && nonZero ? QLatin1Char('-') + text : text;
}

QString formatDateTime(const QString &format, const QDateTime &value)
{
    if (format.isEmpty())
        return valueToText(QVariant(value));
    if (!value.isValid())
        return QString();
    const QDate d = value.date();
    const QTime t = value.time();
    // Looked up in the whole format before the loop, because the hour usually stands before the
    // mark that makes it a twelve-hour one.
    bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive)
                      || format.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    qsizetype i = 0;
    // Counts the letters equal to c from i on, ignoring case. It is called with the lowered letter
    // at i, so the result is at least 1 and the loop moves forward.
    const auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(c, i + 1);
            // Without a closing quote, length -1 takes the rest of the format as text.
            out += format.mid(i + 1, close < 0 ? -1 : close - i - 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        // The marks must be tested before the single letters, or the "m" in "am/pm" would be read
        // as a month.
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QLatin1Char('a') : QLatin1Char('p');
            i += 3;
            continue;
        }
        const QLocale locale;
        qsizetype n = 0;
        if (lc == QLatin1Char('y')) {
            n = run(lc);
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        } else if (lc == QLatin1Char('m')) {
            n = run(lc);
            // In "hh:mm" the mm is the minute, in "ss mm" the month. Three or more letters are a
            // month name even after an hour.
            if (lastWasHour && n <= 2)
                out += n == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0')) : QString::number(t.minute());
            else if (n >= 4)
                out += locale.monthName(d.month(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.month()).rightJustified(2, QLatin1Char('0')) : QString::number(d.month());
        } else if (lc == QLatin1Char('d')) {
            n = run(lc);
            if (n >= 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.day()).rightJustified(2, QLatin1Char('0')) : QString::number(d.day());
        } else if (lc == QLatin1Char('h')) {
            n = run(lc);
            int h = t.hour();
            if (twelveHour) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n >= 2 ? QString::number(h).rightJustified(2, QLatin1Char('0')) : QString::number(h);
        } else if (lc == QLatin1Char('n')) {
            n = run(lc);
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0')) : QString::number(t.minute());
        } else if (lc == QLatin1Char('s')) {
            n = run(lc);
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0')) : QString::number(t.second());
        } else if (lc == QLatin1Char('z')) {
            n = run(lc);
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
        } else {
            out += c;
            ++i;
            continue;
        }
        // Only code letters come here. Quoted text, am/pm marks and other characters continue
        // earlier, so in "hh:mm" the colon does not end the effect of the hour.
        lastWasHour = lc == QLatin1Char('h');
        i += n;
    }
    return out;
}

} // namespace qiv::data
