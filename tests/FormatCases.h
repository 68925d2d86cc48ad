/*
 * Supplies rows for data-driven QtTest tests of number formatting, date formatting and date
 * reading. Each add function belongs in a test's _data function: it declares its columns first,
 * then adds named rows that the test fetches by column name and type. The date formatting rows
 * carry no value, since they all expect the single moment given by formatCaseDate and
 * formatCaseTime.
 */
#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtTest/QTest>

// The cases of the number and date format language. The engine's own test and every caller (the
// fields' display and edit formats, the script library, the expression language) run the same
// rows, so no caller can drift from the engine.
namespace qiv::test {

// Columns: format (QString), value (double), text (QString).
inline void addNumberFormatRows()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The typed parameters turn a literal such as 1234 into the double its column declares; QTest
    // does not accept an int there.
    auto row = [](const char *name, const QString &format, double value, const QString &text) {
        QTest::newRow(name) << format << value << text;
    };
    // The platform's documented table: the formats against 1234, -1234, 0.5 and 0.
    row("empty 1234", "", 1234, "1234");
    row("empty -1234", "", -1234, "-1234");
    row("empty 0.5", "", 0.5, "0.5");
    row("empty 0", "", 0, "0");
    row("0 of 1234", "0", 1234, "1234");
    row("0 of -1234", "0", -1234, "-1234");
    // Rounding halves to even would give 0 here.
    row("0 of 0.5 rounds away from zero", "0", 0.5, "1");
    row("0 of 0", "0", 0, "0");
    row("0.00 of 1234", "0.00", 1234, "1234.00");
    row("0.00 of -1234", "0.00", -1234, "-1234.00");
    row("0.00 of 0.5", "0.00", 0.5, "0.50");
    row("0.00 of 0", "0.00", 0, "0.00");
    row("#.## of 1234", "#.##", 1234, "1234");
    row("#.## of -1234", "#.##", -1234, "-1234");
    // With no 0 before the point, a zero integer part is left out; for the value 0 the point goes
    // as well.
    row("#.## of 0.5", "#.##", 0.5, ".5");
    row("#.## of 0 is empty", "#.##", 0, "");
    row("#,##0.00 of 1234", "#,##0.00", 1234, "1,234.00");
    row("#,##0.00 of -1234", "#,##0.00", -1234, "-1,234.00");
    row("#,##0.00 of 0.5", "#,##0.00", 0.5, "0.50");
    row("#,##0.00 of 0", "#,##0.00", 0, "0.00");
    // The second section gets the magnitude, so its brackets replace the minus sign.
    row("negative section", "#,##0.00;(#,##0.00)", -1234, "(1,234.00)");
    row("negative section leaves zero", "#,##0.00;(#,##0.00)", 0, "0.00");
    // An empty second section falls back to the first one, which puts the minus back.
    row("empty negative section", "#,##0.00;;Zero", -1234, "-1,234.00");
    row("zero section", "#,##0.00;;Zero", 0, "Zero");
    row("exponent of 1234", "0.000E+00", 1234, "1.234E+03");
    row("exponent of -1234", "0.000E+00", -1234, "-1.234E+03");
    row("exponent of 0.5", "0.000E+00", 0.5, "5.000E-01");
    row("exponent of 0", "0.000E+00", 0, "0.000E+00");
    // E- writes a sign only for a negative exponent (E3, E-1), while E+ above writes it for both.
    row("short exponent of 1234", "#.###E-0", 1234, "1.234E3");
    row("short exponent of -1234", "#.###E-0", -1234, "-1.234E3");
    row("short exponent of 0.5", "#.###E-0", 0.5, "5E-1");
    row("short exponent of 0", "#.###E-0", 0, "0E0");
    // Beyond the table.
    row("fixed", "0.00", 3.14159, "3.14");
    row("grouped", "#,##0.00", 1234567.891, "1,234,567.89");
    row("optional decimals", "0.##", 2.5, "2.5");
    row("halves round away from zero", "0.0", -1.25, "-1.3");
    // The double nearest 1.005 lies just below it, so rounding the binary value would give 1.00;
    // the decimal reading has to be rounded.
    row("rounds as the value reads", "0.00", 1.005, "1.01");
    row("rounded to zero has no minus", "0.00", -0.001, "0.00");
    row("sections", QStringLiteral("0.00;(0.00);零"), -3, "(3.00)");
    row("zero section text", QStringLiteral("0.00;(0.00);零"), 0, QStringLiteral("零"));
    row("fourth section ignored", QStringLiteral("0;(0);零;x"), 0, QStringLiteral("零"));
    // The empty first section wins over the negative one: the result is -5, not (5).
    row("empty first section is general", ";(0)", -5, "-5");
    row("literal around", QStringLiteral("¥#,##0.00元"), 12, QStringLiteral("¥12.00元"));
    row("quoted text", "0\"%\"", 15, "15%");
    // Inside quotes a semicolon starts no section, a comma groups nothing and a point is no
    // decimal point.
    row("quoted separators", "\"a;b,c.\"0", 5, "a;b,c.5");
    // Digits fill the placeholders from the right: 4567 after the dash, then 123, and the surplus
    // leading # prints nothing.
    row("literal between digits", "000-0000", 1234567, "123-4567");
    // Two placeholders take the last two digits; the other five go out before the first one, still
    // grouped.
    row("extra digits before the first placeholder", "#,#", 1234567, "1,234,567");
    row("leading zeros", "00000", 42, "00042");
    row("exponent rounds", "0.00E+00", 12345, "1.23E+04");
    // Two integer places make the mantissa 12.345, cut to 12.3, and the exponent -3.
    row("two integer digits before an exponent", "00.0e-0", 0.012345, "12.3e-3");
    // 1e20 has 21 integer digits, so the format is ignored.
    row("more than 18 digits is general", "0", 1e20, "1E20");
}

// The moment every date row formats: Tuesday 2024-03-05 14:07:09.045.
inline QDate formatCaseDate() { return QDate(2024, 3, 5); }
// The last argument is in milliseconds, so 45 means .045 and tells z (45) from zzz (045).
inline QTime formatCaseTime() { return QTime(14, 7, 9, 45); }

// Columns: format (QString), text (QString).
inline void addDateFormatRows()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    auto row = [](const char *name, const QString &format, const QString &text) {
        QTest::newRow(name) << format << text;
    };
    row("numbers", "yyyy/m/d h:n:s.z", "2024-3-5 14:7:9.45");
    row("padded", "yy-mm-dd hh:nn:ss.zzz", "24-03-05 14:07:09.045");
    row("letters in any case", "YYYY-MM-DD HH:NN", "2024-03-05 14:07");
    row("milliseconds padded from two", "zz", "045");
    // After an hour field m means minutes, 07; read as the month it would give 03.
    row("minutes after hours", "hh:mm", "14:07");
    row("minutes after hours and text", QStringLiteral("h'点'm'分'"), QStringLiteral("14点7分"));
    row("month after date", "d mm", "5 03");
    // Only m and mm can turn into minutes; mmm stays a month name.
    row("month name after hours", "h mmm", QStringLiteral("14 三月"));
    row("weekday name", "dddd", QStringLiteral("星期二"));
    row("names", "mmm mmmm ddd dddd", QStringLiteral("三月 三月 周二 星期二"));
    row("locale forms", "ddddd|dddddd|t|tt", QStringLiteral("2024-03-05|2024年3月5日|14:07|14:07:09"));
    row("general", "c", "2024-03-05 14:07:09");
    row("empty is general", "", "2024-03-05 14:07:09");
    // The marker comes after h yet makes it 2 instead of 14, so the hour depends on text further
    // on.
    row("twelve-hour clock", "h:nn am/pm A/P ampm", QStringLiteral("2:07 pm P 下午"));
    row("marker keeps its case", "hh AM/PM Am/Pm", "02 PM Pm");
    // Quoted, the marker does not switch the clock either: the hour stays 14.
    row("quoted marker is text", "h 'am/pm'", "14 am/pm");
    row("quoted text", "yyyy'年'm\"月\"", QStringLiteral("2024年3月"));
}

// Columns: text (QString), read (QString): the date and time read, as "yyyy-mm-dd hh:nn:ss", or
// empty when the text is refused.
inline void addDateParseRows()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    auto row = [](const char *name, const QString &text, const QString &read) { QTest::newRow(name) << text << read; };
    // A missing time reads as midnight.
    row("date", "2024-3-5", "2024-03-05 00:00:00");
    row("date and time", "2024-3-5 13:04:05", "2024-03-05 13:04:05");
    row("slashes and minutes", " 2024/03/05  13:04 ", "2024-03-05 13:04:00");
    // These two rows fix only that 04 falls in 2004 and 99 in 1999, not where the century changes.
    row("two-digit year this century", "04-1-1", "2004-01-01 00:00:00");
    row("two-digit year last century", "99-12-31", "1999-12-31 00:00:00");
    // The number of digits decides, not the value: 0004 is the year 4, while 04 is 2004.
    row("four digits are the year", "0004-1-1", "0004-01-01 00:00:00");
    row("no thirteenth month", "2024-13-01", "");
    row("no mixed separators", "2024-3/5", "");
    row("no twenty-fifth hour", "2024-3-5 25:00", "");
    // A valid date at the start is not enough; the whole text must be used up.
    row("no trailing text", "2024-3-5x", "");
    row("empty", "", "");
}

} // namespace qiv::test
