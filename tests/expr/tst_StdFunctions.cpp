/*
 * Evaluates expressions with the library's text, number and date functions and compares the
 * resulting text, error messages included. Most inputs are written straight into the expression;
 * formats and texts from the shared case tables are handed over as variables in a TVLVariableList
 * instead. withFormat does this for number and date formats, while the tests for reading dates and
 * for IncStr set up their own variable. A last test counts the library's classes. Registration in
 * initTestCase has to come before the first expression.
 */
#include "tests/expr/ExprTest_helper.h"

#include "tests/FormatCases.h"

#include "expr/Conversions.h"
#include "expr/StdFunctions.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLExpression.h"
#include "expr/TVLVariableList.h"
#include "platform/text/Codec.h"

#include <QtTest/QTest>

namespace {

// The text of the expression over the variables, with f holding the format.
QString withFormat(TVLVariableList &vars, const QString &format, const QString &expression)
{
    // Library texts are byte strings, hence toAnsi. The expression names the variable f in place
    // of a quoted literal, so quotes within the format need no escaping.
    vars.AddVariable("f", dtString, ntNone)->SetAsString(qiv::text::toAnsi(format));
    TVLExpression e(nullptr, &vars);
    e.SetExpression(expression);
    return e.text();
}

} // namespace

// The text, number and date functions of the standard library.
class tst_StdFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { exprtest::registerStdFunctions(); }

    void functionsGiveTheirValues_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // A literal number is refused while the computed 5 + 0 in the next row is accepted.
        QTest::newRow("Str of a literal number") << "Str(5)" << "错误: 类型不匹配";
        QTest::newRow("Str of a sum") << "Str(5 + 0)" << "5";
        QTest::newRow("Str without argument") << "Str()" << "错误: 参数个数不匹配";
        QTest::newRow("Chr") << "Chr(65, 66)" << "AB";
        // Only the low byte counts: 321 - 256 = 65, the code of A.
        QTest::newRow("Chr low byte") << "Chr(321)" << "A";
        QTest::newRow("Chr without arguments") << "Chr()" << "";
        // Positions start at 1, so position 2 with count 3 covers b, c and d. The next two rows
        // show that reaching past the end shortens the result and raises no error.
        QTest::newRow("Copy") << "Copy('abcdef', 2, 3)" << "bcd";
        QTest::newRow("Copy beyond the end") << "Copy('abc', 5, 1)" << "";
        QTest::newRow("Copy count beyond the end") << "Copy('abc', 2, 10)" << "bc";
        QTest::newRow("Copy of a number") << "Copy(1, 1, 1)" << "错误: 类型不匹配";
        // Each Chinese character takes two bytes, so 文 starts at byte 3. Length follows the same
        // rule further down, where 中a counts 3.
        QTest::newRow("Copy counts bytes") << QStringLiteral("Copy('中文', 3, 2)") << QStringLiteral("文");
        QTest::newRow("Upper leaves Chinese") << QStringLiteral("Upper('ab中')") << QStringLiteral("AB中");
        QTest::newRow("Lower") << QStringLiteral("Lower('AB中c')") << QStringLiteral("ab中c");
        QTest::newRow("Pos") << "Pos('c', 'abcabc')" << "3";
        QTest::newRow("Pos absent") << "Pos('x', 'abc')" << "0";
        QTest::newRow("Delete") << "Delete('abcdef', 2, 2)" << "adef";
        QTest::newRow("Delete outside") << "Delete('abc', 5, 1)" << "abc";
        QTest::newRow("Delete to the end") << "Delete('abc', 2, 9)" << "a";
        QTest::newRow("Length counts bytes") << QStringLiteral("Length('中a')") << "3";
        QTest::newRow("GetDelimiterCount") << "GetDelimiterCount(',', 'a,b,c')" << "2";
        // The two-byte delimiter occurs in the text, yet nothing is counted; the single comma in
        // the row above is.
        QTest::newRow("GetDelimiterCount long delimiter") << "GetDelimiterCount(',,', 'a,,b')" << "0";
        QTest::newRow("PadFormat pads") << "PadFormat('12', 5, '0')" << "00012";
        QTest::newRow("PadFormat cuts") << "PadFormat('123456', 3, '0')" << "123";
        QTest::newRow("PadFormat without fill") << "PadFormat('1', 3, '')" << "  1";
        QTest::newRow("PadFormat zero width") << "PadFormat('1', 0, '0')" << "";
        // The width is in bytes. 中 takes two of the three and 文 would need two more, so 文 is left
        // out whole and the free byte is filled in front.
        QTest::newRow("PadFormat keeps whole characters") << QStringLiteral("PadFormat('中文', 3, '*')") << QStringLiteral("*中");
        // The bound 268435456 is 256 * 1024 * 1024 bytes. A larger request is refused with a
        // message that names both sizes.
        QTest::newRow("PadFormat past the size bound")
            << "PadFormat('1', 2000000000, '0')" << QStringLiteral("字符串需要 2000000000 字节，超过一次所能生成的上限 268435456 字节");
        QTest::newRow("LF") << "'a' + LF + 'b'" << "a\r\nb";
        QTest::newRow("IntToStr") << "IntToStr(2.5)" << "2";
        QTest::newRow("FloatToStr") << "FloatToStr(1 / 4)" << "0.25";
        QTest::newRow("FloatToStr large") << "FloatToStr(1E15 * 2)" << "2E15";
        QTest::newRow("FormatNumeric") << "FormatNumeric('#,##0.00', 1234.5)" << "1,234.50";
        QTest::newRow("StrToNumeric") << "StrToNumeric(' 1.5 ') * 2" << "3";
        QTest::newRow("StrToNumeric refuses") << "StrToNumeric('x')" << "文本不是有效的数值";
        QTest::newRow("RMB") << "RMB(1234.56)" << QStringLiteral("壹仟贰佰叁拾肆元伍角陆分");
        QTest::newRow("Min") << "Min(3, 1, 2)" << "1";
        QTest::newRow("Max text") << "Max('b', 'a')" << "b";
        QTest::newRow("Min too few") << "Min(1)" << "错误: 最少需要 2 个参数";
        QTest::newRow("Min booleans") << "Min(True, False)" << "错误: 不支持的数据类型";
        QTest::newRow("Max of a product keeps it") << "Max(2 * 1.5, 1)" << "3";
        QTest::newRow("Avg") << "Avg(1, 2)" << "1.5";
        QTest::newRow("Avg too few") << "Avg(1)" << "错误: 最少需要 2 个参数";
        // Only the chosen branch is evaluated; otherwise 1 / 0 would raise an error in place of
        // yes.
        QTest::newRow("iif reads only the chosen") << "iif(1 > 0, 'yes', 1 / 0)" << "yes";
        QTest::newRow("iif keeps a quotient") << "iif(1 > 0, 1 / 4, 0)" << "0.25";
        QTest::newRow("Abs") << "Abs(-2.5)" << "2.5";
        QTest::newRow("Power") << "Power(2, 0.5) * Power(2, 0.5)" << "2";
        QTest::newRow("Power of a negative base") << "Power(-8, 1 / 3)" << "Invalid floating point operation";
        QTest::newRow("IntPower") << "IntPower(2, 10)" << "1024";
        QTest::newRow("IntPower of zero to a negative") << "IntPower(0, -1)" << "Floating point division by zero";
        QTest::newRow("Power of zero to a negative") << "Power(0, -1)" << "Floating point division by zero";
        // Doubles end just below 2 to the power 1024, so this is the first whole power of two that
        // overflows.
        QTest::newRow("Power overflows") << "Power(2, 1024)" << "Floating point overflow";
        QTest::newRow("IntPower overflows") << "IntPower(10, 400)" << "Floating point overflow";
        // The mean 1E308 would fit, but the sum 2E308 passes the double limit of about 1.8E308,
        // and the overflow is reported.
        QTest::newRow("Avg overflows") << "Avg(1E308, 1E308)" << "Floating point overflow";
        // The date functions take a date value and do not convert a text by themselves, so the
        // rows below go through StrToDateTime.
        QTest::newRow("Year of a text") << "Year('2004-1-1')" << "错误: 类型不匹配";
        QTest::newRow("Year") << "Year(StrToDateTime('2004-1-1'))" << "2004";
        QTest::newRow("Month") << "Month(StrToDateTime('2004-2-29'))" << "2";
        QTest::newRow("Day") << "Day(StrToDateTime('2004-2-29'))" << "29";
        // Days are numbered from Sunday as 1 to Saturday as 7.
        QTest::newRow("Week of a Sunday") << "Week(StrToDateTime('2024-06-09'))" << "1";
        QTest::newRow("Week of a Saturday") << "Week(StrToDateTime('2024-06-15'))" << "7";
        QTest::newRow("WeekStr") << "WeekStr(StrToDateTime('2024-06-10'))" << QStringLiteral("星期一");
        QTest::newRow("YearOf") << "YearOf(StrToDateTime('2024-03-05 10:20:30'))" << "2024";
        QTest::newRow("HourOf") << "HourOf(StrToDateTime('2024-03-05 10:20:30'))" << "10";
        QTest::newRow("MinuteOf") << "MinuteOf(StrToDateTime('2024-03-05 10:20:30'))" << "20";
        QTest::newRow("SecondOf") << "SecondOf(StrToDateTime('2024-03-05 10:20:30'))" << "30";
        QTest::newRow("MSecondOf") << "MSecondOf(StrToDateTime('2024-03-05 10:20:30'))" << "0";
        QTest::newRow("DayOf of a text literal") << "DayOf('2024-03-05')" << "错误: 类型不匹配";
        QTest::newRow("StrToDateTime of a number") << "StrToDateTime(1)" << "错误: 类型不匹配";
        QTest::newRow("StrToDateTime refuses") << "StrToDateTime('2024-13-01')" << "文本不是有效的日期时间";
        QTest::newRow("Year of a two-digit year") << "Year(StrToDateTime('04-1-1'))" << "2004";
        // Plain notation still holds at 0.00001; 1 / 200000 is 0.000005 and is written with an
        // exponent.
        QTest::newRow("FloatToStr down to 0.00001") << "FloatToStr(1 / 100000)" << "0.00001";
        QTest::newRow("FloatToStr below 0.00001") << "FloatToStr(1 / 200000)" << "5E-6";
        // The result counts days with their fraction: 12 of 24 hours give 0.5.
        QTest::newRow("GetNumberOfDays half a day")
            << "GetNumberOfDays(StrToDateTime('2024-01-01'), StrToDateTime('2024-01-01 12:00'))" << "0.5";
        QTest::newRow("GetNumberOfDays of a text") << "GetNumberOfDays('2024-01-01', Now)" << "错误: 类型不匹配";
        QTest::newRow("FormatDateTime") << "FormatDateTime('yyyy年m月d日', StrToDateTime('2024-03-05'))"
                                        << QStringLiteral("2024年3月5日");
        QTest::newRow("Date has no time") << "HourOf(Date) + MinuteOf(Date)" << "0";
        // A time alone has day number 0, which falls at the end of 1899.
        QTest::newRow("Time has no date") << "YearOf(Time)" << "1899";
        QTest::newRow("Now is today") << "Now - Date < 1" << "错误: 不支持的操作“GetAsDateTime”";
        QTest::newRow("Now compares with Date") << "Now >= Date" << "TRUE";
        QTest::newRow("user id before login") << "GetUserID" << "-1";
    }
    void functionsGiveTheirValues()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        QCOMPARE(exprtest::textOf(expression), expected);
    }

    // The format engine's cases, through FormatNumeric, FormatDateTime and StrToDateTime.
    void numberFormats_data() { qiv::test::addNumberFormatRows(); }
    void numberFormats()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        TVLVariableList vars;
        // As a variable, the value reaches FormatNumeric as a double and is not changed by being
        // written out as digits in the expression.
        vars.AddVariable("x", dtNumeric, ntDouble)->SetAsFloat(value);
        QCOMPARE(withFormat(vars, format, QStringLiteral("FormatNumeric(f, x)")), text);
    }

    void dateFormats_data() { qiv::test::addDateFormatRows(); }
    void dateFormats()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        TVLVariableList vars;
        vars.AddVariable("t", dtDateTime, ntNone)
            ->SetAsDateTime(qiv::expr::encodeDateTime(qiv::test::formatCaseDate(), qiv::test::formatCaseTime()));
        QCOMPARE(withFormat(vars, format, QStringLiteral("FormatDateTime(f, t)")), text);
    }

    void datesAreRead_data() { qiv::test::addDateParseRows(); }
    // An empty read marks a text that StrToDateTime must refuse. For the others the date is
    // formatted back in one fixed layout, where nn stands for minutes, and compared.
    void datesAreRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        TVLVariableList vars;
        vars.AddVariable("s", dtString, ntNone)->SetAsString(qiv::text::toAnsi(text));
        // A failed QCOMPARE returns only from the lambda, so the check of the error text below
        // still runs.
        const QString result = exprtest::errorOf([&] {
            TVLExpression e(nullptr, &vars);
            e.SetExpression(QStringLiteral("FormatDateTime('yyyy-mm-dd hh:nn:ss', StrToDateTime(s))"));
            QCOMPARE(e.text(), read);
        });
        QCOMPARE(result, read.isEmpty() ? QStringLiteral("文本不是有效的日期时间")
                                        : QStringLiteral("(no error)"));
    }

    void incStrAdvancesItsArgument_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("digit") << "A01" << "A02";
        QTest::newRow("carry") << "A09" << "A10";
        QTest::newRow("new digit in front") << "99" << "100";
        // The carry moves left through digits only. In A09 it reaches the 0 and gives A10; in X9
        // it meets the letter and is dropped, leaving X0; 99 has nothing in front and grows to
        // 100.
        QTest::newRow("carry lost at a letter") << "X9" << "X0";
        QTest::newRow("no digit") << "AB" << "AB1";
        QTest::newRow("empty") << "" << "1";
    }
    // IncStr returns the raised text and also writes it back into the variable it was given, so
    // both are compared.
    void incStrAdvancesItsArgument()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TVLVariableList vars;
        TVLVariable *s = vars.AddVariable("s", dtString, ntNone);
        s->SetAsString(before.toLatin1());
        TVLExpression e(nullptr, &vars);
        e.SetExpression(QStringLiteral("IncStr(s)"));
        QCOMPARE(e.text(), after);
        QCOMPARE(TVLObject::textOf(s->GetAsString()), after);
    }

    // QIV_STD_CLASSES applies the macro it is given to the entries of the class list, so expanding
    // it with QIV_COUNT adds one per entry and ignores both arguments. Adding or removing a class
    // means changing the expected 95 too.
    void everyFunctionClassIsDeclaredOnce()
    {
        int classes = 0;
#define QIV_COUNT(Class, Kind) ++classes;
        QIV_STD_CLASSES(QIV_COUNT)
#undef QIV_COUNT
        QCOMPARE(classes, 95);
    }
};

QTEST_GUILESS_MAIN(tst_StdFunctions)
#include "tst_StdFunctions.moc"
