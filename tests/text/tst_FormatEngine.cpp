// The format engine of numbers and dates, with the fixed locale and with another one.
#include "tests/FormatCases.h"

#include "platform/text/DateTimeFormat.h"
#include "platform/text/NumberFormat.h"

#include <QtTest/QTest>

#include <cmath>
#include <limits>

using namespace qiv::text;

// Calls without a LocaleSettings argument check the default locale; nestedLocaleFormatsStop and
// localeIsAParameter pass their own. The rows for number formats, date formats and date parsing
// come from the shared FormatCases.h, and their column names and types must match what the test
// slots fetch, because QFETCH looks columns up by name.
class tst_FormatEngine : public QObject
{
    Q_OBJECT

private slots:
    void numberFormats_data() { qiv::test::addNumberFormatRows(); }
    void numberFormats();
    void floatTexts_data();
    void floatTexts();
    void dateFormats_data() { qiv::test::addDateFormatRows(); }
    void dateFormats();
    void generalDateLeavesOutMidnight();
    void invalidDateGivesEmptyText();
    void nestedLocaleFormatsStop();
    void datesAreRead_data() { qiv::test::addDateParseRows(); }
    void datesAreRead();
    void timeAloneIsRead();
    void twoDigitYearsFollowTheWindow_data();
    void twoDigitYearsFollowTheWindow();
    void localeIsAParameter();
};

void tst_FormatEngine::numberFormats()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatFloat(format, value), text);
}

// The meaning of the last two numbers depends on the format. Precision is the count of significant
// digits; digits is the least number of exponent digits for General and Exponent, but the number
// of decimals for Fixed, Number and Currency. The format travels as an int and is cast back in
// floatTexts.
void tst_FormatEngine::floatTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("text");
    QTest::newRow("general") << 1234.5 << int(FloatFormat::General) << 15 << 0 << "1234.5";
    // 1e15 needs 16 digits before the point, one more than the precision of 15, so it turns to
    // exponent form.
    QTest::newRow("general large") << 1e15 << int(FloatFormat::General) << 15 << 0 << "1E15";
    QTest::newRow("general small") << 1.5e-7 << int(FloatFormat::General) << 15 << 0 << "1.5E-7";
    QTest::newRow("general down to 0.00001") << 0.00001 << int(FloatFormat::General) << 15 << 0 << "0.00001";
    QTest::newRow("general below 0.00001") << 0.000005 << int(FloatFormat::General) << 15 << 0 << "5E-6";
    QTest::newRow("general exponent digits") << 1e20 << int(FloatFormat::General) << 15 << 3 << "1E020";
    QTest::newRow("general precision") << 2.0 / 3 << int(FloatFormat::General) << 4 << 0 << "0.6667";
    // At three digits the value rounds to 10.0; the carry adds a place before the point and the
    // trailing zero is dropped.
    QTest::newRow("general rounds up a digit") << 9.99999 << int(FloatFormat::General) << 3 << 0 << "10";
    QTest::newRow("general of zero") << -0.0 << int(FloatFormat::General) << 15 << 0 << "0";
    // Four significant digits turn 1.2345 into 1.235, and the exponent is padded to two digits.
    QTest::newRow("exponent") << 1234.5 << int(FloatFormat::Exponent) << 4 << 2 << "1.235E+03";
    QTest::newRow("exponent of zero") << 0.0 << int(FloatFormat::Exponent) << 3 << 2 << "0.00E+00";
    QTest::newRow("fixed") << -1.005 << int(FloatFormat::Fixed) << 15 << 1 << "-1.0";
    // The sign goes once the rounded value is zero, so no "-0.00" appears.
    QTest::newRow("fixed rounds to zero") << -0.001 << int(FloatFormat::Fixed) << 15 << 2 << "0.00";
    // Six digits before the point exceed the precision of 3, so Fixed gives way to exponent form
    // with three significant digits.
    QTest::newRow("fixed beyond precision") << 123456.0 << int(FloatFormat::Fixed) << 3 << 2 << "1.23E5";
    QTest::newRow("number") << -1234567.5 << int(FloatFormat::Number) << 15 << 1 << "-1,234,567.5";
    QTest::newRow("currency") << 1234.5 << int(FloatFormat::Currency) << 15 << 2 << "￥1,234.50";
    // In the default locale the minus sign stands between the currency sign and the amount.
    QTest::newRow("currency negative") << -12.5 << int(FloatFormat::Currency) << 15 << 2 << "￥-12.50";
    // NaN and infinity give fixed words, whatever format, precision and digits say.
    QTest::newRow("not a number") << std::nan("") << int(FloatFormat::Fixed) << 15 << 2 << "NAN";
    QTest::newRow("negative infinity") << -std::numeric_limits<double>::infinity() << int(FloatFormat::General) << 15 << 0
                                       << "-INF";
}

void tst_FormatEngine::floatTexts()
{
    QFETCH(double, value);
    QFETCH(int, format);
    QFETCH(int, precision);
    QFETCH(int, digits);
    QFETCH(QString, text);
    QCOMPARE(floatToText(value, FloatFormat(format), precision, digits), text);
}

void tst_FormatEngine::dateFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(formatDateTime(format, qiv::test::formatCaseDate(), qiv::test::formatCaseTime()), text);
}

void tst_FormatEngine::generalDateLeavesOutMidnight()
{
    QCOMPARE(formatDateTime(QStringLiteral("c"), QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("2024-03-05"));
    // An empty format works like "c", and a null time counts as midnight.
    QCOMPARE(formatDateTime(QString(), QDate(2024, 3, 5), QTime()), QStringLiteral("2024-03-05"));
    // One millisecond past midnight is no longer midnight, so the time is shown although it prints
    // as zeros.
    QCOMPARE(formatDateTime(QStringLiteral("c"), QDate(2024, 3, 5), QTime(0, 0, 0, 1)),
             QStringLiteral("2024-03-05 00:00:00"));
}

void tst_FormatEngine::invalidDateGivesEmptyText()
{
    // The valid time does not help: without a valid date the whole text is empty.
    QCOMPARE(formatDateTime(QStringLiteral("dddd mmmm"), QDate(), QTime(1, 2)), QString());
}

void tst_FormatEngine::nestedLocaleFormatsStop()
{
    // A locale whose short date names "c" again must not recurse without end.
    LocaleSettings looping;
    looping.ShortDateFormat = QStringLiteral("c");
    const QString text = formatDateTime(QStringLiteral("c"), QDate(2024, 3, 5), QTime(14, 7, 9), looping);
    // Only the time part is checked; what the looping date part yields is left open.
    QVERIFY(text.endsWith(QStringLiteral(" 14:07:09")));
}

void tst_FormatEngine::datesAreRead()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    const std::optional<DateTimeText> r = parseDateTime(text);
    // An empty expected text marks input that must be refused. This check comes first, so a wrong
    // refusal or acceptance is reported before any value is compared.
    QCOMPARE(r.has_value(), !read.isEmpty());
    if (r)
        QCOMPARE(formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), r->date, r->time), read);
}

void tst_FormatEngine::timeAloneIsRead()
{
    const std::optional<DateTimeText> r = parseDateTime(u"13:04");
    QVERIFY(r);
    // An invalid date is how the caller learns that the text held a time only.
    QVERIFY(!r->date.isValid());
    QCOMPARE(r->time, QTime(13, 4));
    QVERIFY(!parseDateTime(u"13:04:05:06"));
    // An hour alone is a time, as the platform's library reads it.
    const std::optional<DateTimeText> hour = parseDateTime(u"13");
    QVERIFY(hour && !hour->date.isValid());
    QCOMPARE(hour->time, QTime(13, 0));
    // A lone number is read as an hour, and 25 is out of range.
    QVERIFY(!parseDateTime(u"25"));
}

// The window starts at currentYear minus window, and a year falls in the hundred years from there.
// For 2025 and 50 that is 1975 to 2074, so 75 gives 1975 while 74 gives 2074. For 2080 the start
// is 2030, so 4 moves on to 2104.
void tst_FormatEngine::twoDigitYearsFollowTheWindow_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("expanded");
    QTest::newRow("within the window") << 4 << 2025 << 50 << 2004;
    QTest::newRow("window start") << 75 << 2025 << 50 << 1975;
    QTest::newRow("before the window start") << 74 << 2025 << 50 << 2074;
    QTest::newRow("last century") << 99 << 2025 << 50 << 1999;
    QTest::newRow("late in a century") << 4 << 2080 << 50 << 2104;
    QTest::newRow("no window keeps the century") << 99 << 2025 << 0 << 2099;
}

void tst_FormatEngine::twoDigitYearsFollowTheWindow()
{
    QFETCH(int, year);
    QFETCH(int, currentYear);
    QFETCH(int, window);
    QFETCH(int, expanded);
    QCOMPARE(expandTwoDigitYear(year, currentYear, window), expanded);
}

void tst_FormatEngine::localeIsAParameter()
{
    LocaleSettings other;
    other.DateSeparator = QLatin1Char('/');
    other.TimeSeparator = QLatin1Char('.');
    other.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    other.LongTimeFormat = QStringLiteral("hh.nn.ss");
    other.LongDayNames = {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                          QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                          QStringLiteral("Saturday")};
    other.DecimalSeparator = QLatin1Char(',');
    other.ThousandSeparator = QLatin1Char('.');
    other.CurrencyString = QStringLiteral("€");
    // Format 3 puts the sign after the amount with a space; NegCurrFormat 8 does the same with a
    // leading minus.
    other.CurrencyFormat = 3;
    other.NegCurrFormat = 8;
    QCOMPARE(formatFloat(QStringLiteral("#,##0.00"), 1234.5, other), QStringLiteral("1.234,50"));
    QCOMPARE(floatToText(1234.5, FloatFormat::Currency, 15, 2, other), QStringLiteral("1.234,50 €"));
    QCOMPARE(floatToText(-1234.5, FloatFormat::Currency, 15, 2, other), QStringLiteral("-1.234,50 €"));
    QCOMPARE(floatToText(1.5e-7, FloatFormat::General, 15, 0, other), QStringLiteral("1,5E-7"));
    // The day name is looked up in a list that starts with Sunday, and "c" expands to this
    // locale's short date and long time.
    QCOMPARE(formatDateTime(QStringLiteral("dddd c"), QDate(2024, 3, 5), QTime(14, 7, 9), other),
             QStringLiteral("Tuesday 05/03/2024 14.07.09"));
    // The short date's order and the separators read dates too.
    const std::optional<DateTimeText> r = parseDateTime(u"5/3/2024 14.07", other);
    QVERIFY(r);
    // Day comes first in this locale, so 5/3 is 5 March and not 3 May.
    QCOMPARE(r->date, QDate(2024, 3, 5));
    QCOMPARE(r->time, QTime(14, 7));
    // A year in first place does not fit the order dd/mm/yyyy, so the text is refused, not
    // reordered.
    QVERIFY(!parseDateTime(u"2024/3/5", other));
}

QTEST_GUILESS_MAIN(tst_FormatEngine)
#include "tst_FormatEngine.moc"
