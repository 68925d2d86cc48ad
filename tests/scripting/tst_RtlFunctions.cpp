/*
 * Runs short Pascal scripts through the engine and compares what they print, or the error they
 * report, with a fixed text. Expressions and whole programs go through run(), which folds output
 * and failure into one string, while the failure tests look at the script outcome directly to tell
 * a compile error from a runtime one. Two tests read the registration tables instead, checking
 * their order and that the declared headings can be resolved. The file tests work in temporary
 * folders and check the disk from the C++ side as well, so a routine's own answer is not the sole
 * evidence. The script wiring has to be installed before any script runs.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "tests/FormatCases.h"
#include "tests/text/FileBytes_helper.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/rtl/AppFunctions.h"
#include "scripting/rtl/RtlFormat.h"
#include "scripting/rtl/RtlFunctions.h"

#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/StdLib.h"
#include "platform/text/Codec.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace qiv::scripting;

namespace {

// The number of parameters a routine's heading declares ("const A, B: string; C: Integer" is three).
int parameterCount(const QByteArray &heading)
{
    // The first "(" and the first ")" bound the list, so a heading without brackets, such as a
    // procedure that takes nothing, counts as 0.
    const qsizetype open = heading.indexOf('(');
    const qsizetype close = heading.indexOf(')');
    if (open < 0 || close < open)
        return 0;
    int count = 0;
    // Groups are split at ";" and cut at ":", so "const A, B: string" leaves "const A, B": one
    // comma, hence two names. The modifier does no harm because commas are counted, not words.
    // Empty brackets give one empty group, which adds nothing.
    for (const QByteArray &group : heading.mid(open + 1, close - open - 1).split(';')) {
        const QByteArray names = group.left(group.indexOf(':')).trimmed();
        if (!names.isEmpty())
            count += int(names.count(',')) + 1;
    }
    return count;
}

// A Pascal string literal of the text.
QString quoted(QString text)
{
    // Takes the text by value because replace() changes it in place. A quote inside is doubled, as
    // Pascal requires: it's becomes 'it''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once per row. Renaming one of a pair without
// the other leaves the test without its rows.
class tst_RtlFunctions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once, before the first test, so the wiring is in place for all
    // scripts below.
    void initTestCase() { installScriptWiring(); }
    void registrationsKeepTheirOrderAndFirstWins();
    void everyRegisteredHeadingCanBeCalled();
    void routinesGiveTheirResults_data();
    void routinesGiveTheirResults();
    void failuresAreScriptErrors_data();
    void failuresAreScriptErrors();
    // The format and date rows come from a shared table in tests/FormatCases.h; the column names
    // fetched in the matching tests must agree with that table.
    void numberFormats_data() { qiv::test::addNumberFormatRows(); }
    void numberFormats();
    void dateTimeTexts_data() { qiv::test::addDateFormatRows(); }
    void dateTimeTexts();
    void datesAreRead_data() { qiv::test::addDateParseRows(); }
    void datesAreRead();
    void fileRoutinesWorkInAFolder();
    void writingIntoAnOpenedFileKeepsTheRest();
    void fileRoutinesNeverReachThroughALink_data();
    void fileRoutinesNeverReachThroughALink();
    void everyRoutineReadsPathsByOneRule();
    void datesAndTimesOfEveryWrittenForm_data();
    void datesAndTimesOfEveryWrittenForm();
    void handledExceptionsReachTheLibrary();
    void messageDialogsAskTheMessageService();

private:
    static QString run(const QString &body);
};

// Gives back the script's output, or "<error> " and the report when it did not run to its end, so
// a plain comparison shows the reason for a failure.
QString tst_RtlFunctions::run(const QString &body)
{
    const ScriptOutcome r = runScript(body);
    if (!r.ran)
        return QStringLiteral("<error> ") + r.report;
    // Trimming drops the line end WriteLn adds, but also blanks at both ends of the output. Rows
    // that care about such blanks therefore print brackets around the value.
    return r.output.trimmed();
}

void tst_RtlFunctions::registrationsKeepTheirOrderAndFirstWins()
{
    const auto regs = rtlRegistrations();
    // The exact count makes an added or dropped registration show up here; it has to be changed
    // together with the tables.
    QCOMPARE(int(regs.size()), 178);
    QVERIFY(QByteArray(regs.front().heading).startsWith("function MessageDlg("));
    QVERIFY(QByteArray(regs.back().heading).startsWith("function FindCmdLineSwitch("));
    const qiv::pascal::ScriptApi &api = *fullScriptApi().api;
    // The engine's routines stand for their names; of the names registered twice the first wins.
    for (const char *engine : {"INTTOSTR", "STRTOINT", "UPPERCASE", "TRIM", "POS", "DELETE", "FLOATTOSTR"})
        QVERIFY2(!api.findFunc(engine) && qiv::pascal::StdLib::api().findFunc(engine), engine);
    // findFunc gives the head of a chain of overloads, so these lines pin which heading is found
    // first: IntToHex with a 32-bit value and WrapText with four parameters. The two-parameter
    // WrapText is still callable, as a row further down shows.
    QCOMPARE(api.findFunc("INTTOHEX")->sig->params[0].type->ik, qiv::pascal::IntKind::S32);
    QCOMPARE(api.findFunc("WRAPTEXT")->sig->params.size(), size_t(4));
    QCOMPARE(api.findFunc("FILESEEK")->sig->result->ik, qiv::pascal::IntKind::S32);
}

// Every heading the routine tables register is reached by a call with its number of arguments: a
// declaration the compiler drops (a second heading of a name) would leave a declared routine
// that no script can call.
void tst_RtlFunctions::everyRegisteredHeadingCanBeCalled()
{
    const qiv::pascal::ScriptApi &api = *fullScriptApi().api;
    QStringList unreachable;
    // Looks a heading up by name and then searches the overloads for one with the same number of
    // parameters. Types are not compared, so two headings of a name with equal counts are not told
    // apart here.
    auto check = [&](const char *heading) {
        const QByteArray text(heading);
        // Takes the word after "function" or "procedure". The cut at "(" serves headings with
        // parameters, the one at ":" functions without any, and the one at ";" procedures without
        // any.
        const QByteArray name = text.mid(text.indexOf(' ') + 1).split('(').front().split(':').front().split(';').front().trimmed();
        // The engine's own library is asked first because its routines stand for the registered
        // ones of the same name; those are absent from the script API and would otherwise be
        // reported as unreachable. Names are looked up in upper case.
        const qiv::pascal::FuncDecl *f = qiv::pascal::StdLib::api().findFunc(name.toUpper());
        if (!f)
            f = api.findFunc(name.toUpper());
        bool found = false;
        // The step to the next overload runs once more after a match, so f no longer points at the
        // matching declaration when the loop ends; the result is in found alone.
        for (; f && !found; f = f->overload)
            found = int(f->sig->params.size()) == parameterCount(text);
        // Collects the headings rather than stopping at the first, so one failed run names all
        // that cannot be reached.
        if (!found)
            unreachable << QString::fromLatin1(text);
    };
    for (const RtlRegistration &r : rtlRegistrations())
        check(r.heading);
    for (const AppRegistration &r : appRegistrations())
        check(r.heading);
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QLatin1String("\n"))));
}

void tst_RtlFunctions::routinesGiveTheirResults_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    // The expression is placed between the brackets of WriteLn, so a row may also give a
    // comma-separated list, whose values are printed without anything between them.
    auto row = [](const char *name, const QString &expr, const QString &out) {
        QTest::newRow(name) << QStringLiteral("begin WriteLn(") + expr + QStringLiteral(") end.") << out;
    };
    row("IntToHex pads", "IntToHex(255, 4)", "00FF");
    // The digit count is a minimum: -1 as a 32-bit value needs eight digits, and asking for 2 cuts
    // none of them.
    row("IntToHex of a negative", "IntToHex(-1, 2)", "FFFFFFFF");
    // With a limit of 2, "ab" and "AB" are equal without regard to case; with 3, as in the next
    // row, "c" sorts before "D" and the result turns negative.
    row("AnsiStrLIComp within MaxLen", "AnsiStrLIComp('abc', 'ABD', 2)", "0");
    row("AnsiStrLIComp beyond", "AnsiStrLIComp('abc', 'ABD', 3) < 0", "TRUE");
    row("AnsiLowerCase", "AnsiLowerCase('ABC')", "abc");
    row("SameText", "SameText('Abc', 'aBC')", "TRUE");
    row("CompareStr difference", "CompareStr('abc', 'abd')", "-1");
    row("CompareText ignores case", "CompareText('ABC', 'abc')", "0");
    // Script strings count ANSI bytes, not characters: 中 takes two and "a" one, giving 3. The
    // following rows rest on the same count, so 文 after 中 starts at position 3.
    row("Length of Chinese bytes", "Length('中a')", "3");
    row("Copy on Chinese bytes", "Copy('中文abc', 3, 2)", "文");
    row("Pos on Chinese bytes", "Pos('文', '中文')", "3");
    row("AnsiPos skips trail bytes", "AnsiPos('文', '中文')", "3");
    row("ByteType of a trail byte", "Ord(ByteType('中a', 2))", "2");
    // The first five bytes of 中文a are 2 + 2 + 1, which makes three characters. The next row goes
    // the other way: the third character begins at byte 5.
    row("ByteToCharLen", "ByteToCharLen('中文a', 5)", "3");
    row("CharToByteIndex", "CharToByteIndex('中文a', 3)", "5");
    row("AnsiLastChar", "AnsiLastChar('a中')", "中");
    row("StringReplace all, ignoring case", "StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase])", "a-b-c");
    row("StringReplace first", "StringReplace('axbxc', 'x', '-', [])", "a-bxc");
    row("QuotedStr doubles quotes", "QuotedStr('it''s')", "'it''s'");
    row("LastDelimiter", "LastDelimiter('\\.', 'c:\\a\\b.txt')", "7");
    row("TrimRight", "'[' + TrimRight('  a  ') + ']'", "[  a]");
    // A lone line feed and a lone carriage return both become the pair of the two: 1 + 2 + 1 + 2 +
    // 1 = 7.
    row("AdjustLineBreaks", "Length(AdjustLineBreaks('a'#10'b'#13'c'))", "7");
    row("IsValidIdent", "IsValidIdent('_a1'), ' ', IsValidIdent('1a')", "TRUE FALSE");
    row("StrToInt64Def", "StrToInt64Def('x', 7)", "7");
    row("StrScan gives the tail", "StrScan('abcabc', 'c')", "cabc");
    row("StrPos none is nil", "'[' + StrPos('abc', 'x') + ']'", "[]");
    // A fresh buffer begins with a zero, so its text length is 0 while its size is the 8 that was
    // asked for.
    row("StrLen stops at zero", "StrLen(StrAlloc(8)), ' ', StrBufSize(StrAlloc(8))", "0 8");
    row("StrNew and StrDispose", "StrNew('x')", "x");
    // The break goes in after the blank, which stays on the line before: "aaa " has four
    // characters, and "bbb" no longer fits within five.
    row("WrapText", "WrapText('aaa bbb ccc', '|', ' ', 5)", "aaa |bbb |ccc");
    // The two-argument form picks its own break characters, here blank, hyphen and tab, and
    // inserts CR LF. The script turns that pair into "|" so that the expected text stays on one
    // line.
    row("WrapText of a line at a column", "StringReplace(WrapText('aaa bbb-ccc'#9'dd', 5), #13#10, '|', [rfReplaceAll])",
        "aaa |bbb-|ccc\t|dd");
    row("Format", "Format('%d-%5.2f|%-4s|%x|%s', [42, 3.14159, 'ab', 255, '中'])", "42- 3.14|ab  |FF|中");
    // An index moves the argument position: %1 takes 'b', %0 goes back to 'a', and %2 with a star
    // takes 3 as the width and the argument after it, 7, as the value, printed as "  7".
    row("Format index and star", "Format('%1:s %0:s %2:*d', ['a', 'b', 3, 7])", "b a   7");
    // A star takes its argument just before the value it shapes. In %*.*f the width 7 comes first
    // and the precision 1 second, so 2.25 prints as 2.3 behind four blanks. A negative width, -3
    // for 'a', aligns to the left like a minus sign.
    row("Format star width and precision", "Format('[%*d|%-*d|%.*f|%*.*f|%*s]', [6, 12, 4, 3, 2, 3.14159, 7, 1, 2.25, -3, 'a'])",
        "[    12|3   |3.14|    2.3|a  ]");
    // For %e the precision counts all the digits of the mantissa, not those after the point:
    // 1234.5 with .3 is 1.23E+003. %n without a precision gives two decimals.
    row("Format money and number", "Format('%m %n %.3e', [1234.5, 1234567.891, 1234.5])",
        "￥1,234.50 1,234,567.89 1.23E+003");
    row("FormatFloat", "FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89");
    // The sections serve positive, negative and zero values in that order. The negative section
    // brings its own brackets, so no minus sign is printed, and 2.25 rounds away from zero to 2.3.
    row("FormatFloat sections", "FormatFloat('0.0;(0.0);零', -2.25), FormatFloat('0.0;(0.0);零', 0)", "(2.3)零");
    row("FloatToStrF", "FloatToStrF(1234.5678, ffNumber, 15, 2)", "1,234.57");
    row("CurrToStr keeps four decimals", "CurrToStr(1.23456)", "1.2346");
    row("EncodeDate and DateToStr", "DateToStr(EncodeDate(2024, 3, 5))", "2024-03-05");
    row("date arithmetic", "DateToStr(EncodeDate(2024, 2, 28) + 2)", "2024-03-01");
    // February 2024 has no 31st, so the day drops to the last one, the 29th, rather than running
    // over into March.
    row("IncMonth clamps the day", "DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1))", "2024-02-29");
    row("IncMonth backwards over a year", "DateToStr(IncMonth(EncodeDate(2024, 1, 15), -2))", "2023-11-15");
    row("DayOfWeek counts from Sunday", "DayOfWeek(EncodeDate(2024, 3, 3))", "1");
    // 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap
    // year.
    row("IsLeapYear", "IsLeapYear(1900), ' ', IsLeapYear(2000)", "FALSE TRUE");
    row("time of day", "TimeToStr(EncodeTime(8, 5, 9, 0))", "08:05:09");
    row("DateTimeToStr leaves out midnight", "DateTimeToStr(EncodeDate(2024, 3, 5))", "2024-03-05");
    row("StrToDateTime round trip", "DateTimeToStr(StrToDateTime('2024-3-5 13:04:05'))", "2024-03-05 13:04:05");
    row("StrToDate of a two-digit year", "DateToStr(StrToDate('04-1-1'))", "2004-01-01");
    row("FormatDateTime of a Sunday", "FormatDateTime('dddd', EncodeDate(2024, 3, 3))", "星期日");
    // 0.00001 is the smallest of the two written out in decimals; half of it already switches to
    // the exponent form.
    row("FloatToStr down to 0.00001", "FloatToStr(0.00001), ' ', FloatToStr(0.000005)", "0.00001 5E-6");
    // 1.5 is noon of day 1, so the stamp holds DateDelta + 1 days and 43200000 of the day's
    // 86400000 milliseconds. The real literal keeps the product out of 32-bit integers, which it
    // would overflow.
    row("timestamp", "TimeStampToMSecs(DateTimeToTimeStamp(1.5)) = (DateDelta + 1) * 86400000.0 + 43200000",
        "TRUE");
    // The time lies 0.00864 ms before midnight and rounds to 86400000 ms, one past the last valid
    // value. It must become time 0 of the following day.
    row("timestamp just before midnight carries into the next day",
        "DateTimeToStr(TimeStampToDateTime(DateTimeToTimeStamp(EncodeDate(2024, 3, 5) + 0.9999999999)))",
        "2024-03-06");
    // Before 1899-12-30 the time still counts forward from the day: -0.9999999999 is the end of
    // 1899-12-30, whose next midnight is day 1.
    QTest::newRow("timestamp before 1899 just before midnight")
        << QStringLiteral("var t: TTimeStamp; begin t := DateTimeToTimeStamp(-0.9999999999); "
                          "WriteLn(t.Time, ' ', t.Date - DateDelta) end.")
        << QStringLiteral("0 1");
    row("file date round trip", "DateTimeToStr(FileDateToDateTime(DateTimeToFileDate(EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0))))",
        "2001-02-03 04:05:06");
    // A dot in a folder name starts no extension, so 'a/b.c/d' gives an empty one; that is why two
    // blanks stand side by side in the expected text.
    row("path parts", "ExtractFileName('c:\\a\\b.txt') + ' ' + ExtractFileExt('a/b.c/d') + ' ' + ExtractFilePath('/x/y.z')",
        "b.txt  /x/");
    row("ChangeFileExt", "ChangeFileExt('a/b.txt', '.pas')", "a/b.pas");
    row("ExtractFileDir keeps a root", "ExtractFileDir('/a'), ' ', ExtractFileDir('/a/b')", "/ /a");
    // Two blocks from AllocMem compare equal without being written to, which holds because
    // AllocMem fills its memory with zeros.
    row("AllocMem and FreeMem", "CompareMem(AllocMem(4), AllocMem(4), 4)", "TRUE");
    QTest::newRow("DecodeDate") << QStringLiteral("var y, m, d: Word; begin DecodeDate(EncodeDate(1999, 12, 31), y, m, d); "
                                                  "WriteLn(y, m, d) end.")
                                << QStringLiteral("19991231");
    // The 0.25 stands for 06:00, which must give way to 18:00 rather than be added to it, while
    // the date stays.
    QTest::newRow("ReplaceTime") << QStringLiteral("var t: TDateTime; begin t := EncodeDate(2024, 3, 5) + 0.25; "
                                                   "ReplaceTime(t, EncodeTime(18, 0, 0, 0)); WriteLn(DateTimeToStr(t)) end.")
                                 << QStringLiteral("2024-03-05 18:00:00");
    // wDayOfWeek counts from Sunday as 0, so Tuesday is 2 here, whereas DayOfWeek above gives
    // Sunday 1.
    QTest::newRow("SystemTime") << QStringLiteral("var st: TSystemTime; begin DateTimeToSystemTime(EncodeDate(2024, 3, 5), st); "
                                                  "WriteLn(st.wYear, ' ', st.wDayOfWeek, ' ', DateToStr(SystemTimeToDateTime(st))) end.")
                                << QStringLiteral("2024 2 2024-03-05");
    QTest::newRow("FmtStr") << QStringLiteral("var s: string; begin FmtStr(s, '<%s>', ['x']); WriteLn(s) end.")
                            << QStringLiteral("<x>");
    // A PChar points into its text: what a routine writes there every holder of the text sees.
    QTest::newRow("PChar routines write into their buffer")
        << QStringLiteral("var p, q: PChar;\nbegin\n  p := StrAlloc(16);\n  q := p;\n"
                          "  StrPCopy(p, 'abc'); Write(StrPas(q), ' ');\n"
                          "  StrCat(p, 'de'); Write(StrPas(q), ' ');\n"
                          "  StrUpper(p); Write(StrPas(q), ' ');\n"
                          "  StrLower(p); Write(StrPas(q), ' ');\n"
                          "  StrLCopy(p, 'wxyz', 2); Write(StrPas(q), ' ');\n"
                          "  StrCopy(p, 'hello'); Write(StrPas(q), ' ', StrLen(q), ' ', StrBufSize(q), ' ');\n"
                          "  StrFmt(p, '<%d>', [7]); Write(StrPas(q), ' ');\n"
                          "  StrLFmt(p, 3, '%s', ['abcdef']); Write(StrPas(q), ' ');\n"
                          "  WriteLn(StrPas(StrPCopy(StrAlloc(4), 'ab')));\n"
                          "  StrDispose(p);\n  StrDispose(nil);\nend.")
        << QStringLiteral("abc abcde ABCDE abcde wx hello 5 16 <7> abc ab");
    QTest::newRow("PChar compared with nil")
        << QStringLiteral("var p: PChar; begin p := nil; Write(p = nil, ' ', nil <> p, ' '); p := StrAlloc(4); "
                          "StrPCopy(p, 'x'); WriteLn(p = nil, ' ', p <> nil) end.")
        << QStringLiteral("TRUE FALSE FALSE TRUE");
    QTest::newRow("a routine's exception message") << QStringLiteral("begin try StrToDate('13:00') except on E: Exception do "
                                                                     "WriteLn(E.Message) end end.")
                                                   << QStringLiteral("'13:00' is not a valid date");
    // The first argument is moved past the quoted part. WriteLn takes its values from left to
    // right, so p is printed after the call and shows the rest.
    QTest::newRow("AnsiExtractQuotedStr") << QStringLiteral("var p: PChar; begin p := '''a''''b''rest'; "
                                                            "WriteLn(AnsiExtractQuotedStr(p, ''''), ' ', p) end.")
                                          << QStringLiteral("a'b rest");
}

void tst_RtlFunctions::routinesGiveTheirResults()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    QCOMPARE(run(script), output);
}

void tst_RtlFunctions::failuresAreScriptErrors_data()
{
    // Each row's error is a part of the report, not the whole of it, because the test searches for
    // it with contains().
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");
    QTest::newRow("StrToInt") << "begin StrToInt('12a') end." << "'12a' is not a valid integer value";
    QTest::newRow("StrToFloat") << "begin StrToFloat('1,5') end." << "'1,5' is not a valid floating point value";
    QTest::newRow("Format type") << "begin Format('%d', ['x']) end." << "Format '%d' invalid or incompatible with argument";
    QTest::newRow("Format missing argument") << "begin Format('%s %s', ['x']) end."
                                             << "Format '%s %s' invalid or incompatible with argument";
    // A star needs an integer, so the text 'x' in its place is refused just as a wrong value would
    // be.
    QTest::newRow("Format star of a text") << "begin Format('%*d', ['x', 1]) end."
                                           << "Format '%*d' invalid or incompatible with argument";
    QTest::newRow("EncodeDate") << "begin EncodeDate(2023, 2, 29) end." << "Invalid argument to date encode";
    QTest::newRow("StrToDate") << "begin StrToDate('13:00') end." << "'13:00' is not a valid date";
    QTest::newRow("StrMove past its source") << "begin StrMove(StrAlloc(10), 'abc', 5) end."
                                             << "StrMove: the count reaches past the buffer";
    // Three characters and the closing zero need four bytes, and the buffer has two.
    QTest::newRow("StrPCopy past its buffer") << "begin StrPCopy(StrAlloc(2), 'abc') end."
                                              << "StrPCopy: the text does not fit the buffer";
    QTest::newRow("StrFmt past its buffer") << "begin StrFmt(StrAlloc(2), '%s', ['abc']) end."
                                            << "StrFmt: the text does not fit the buffer";
    QTest::newRow("StrUpper of a constant") << "var p: PChar; begin p := 'abc'; StrUpper(p) end."
                                            << "StrUpper: a constant text is not a buffer";
    QTest::newRow("StrAlloc beyond the string limit") << "begin StrAlloc(300000000) end."
                                                      << "字符串需要 300000000 字节，超过一次所能生成的上限 268435456 字节";
    // The script has opened no file, yet the report must be about the count: 5 bytes do not fit
    // the 4 of the buffer.
    QTest::newRow("FileRead past its buffer") << "var p: PChar; begin p := StrAlloc(4); FileRead(1, p, 5) end."
                                              << "FileRead: the count reaches past the buffer";
    QTest::newRow("FileWrite past its buffer") << "begin FileWrite(1, 'abc', 4) end." << "FileWrite: the count reaches past the buffer";
    // The second FreeMem gets a pointer whose block is already released; it must end as a script
    // error, not as damage to the host's memory.
    QTest::newRow("FreeMem of no block") << "var p: Pointer; begin p := AllocMem(1); FreeMem(p); FreeMem(p) end."
                                         << "FreeMem: Invalid pointer operation";
    QTest::newRow("CompareMem past a block") << "begin CompareMem(AllocMem(2), AllocMem(8), 4) end."
                                             << "CompareMem: the count reaches past the buffer";
    QTest::newRow("Abort") << "begin Abort end." << "Operation aborted";
}

void tst_RtlFunctions::failuresAreScriptErrors()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    const ScriptOutcome r = runScript(script);
    // The script has to compile and then fail while running; a row with a typing mistake would
    // otherwise pass as the expected failure.
    QVERIFY2(r.compiled, qPrintable(r.report));
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(error), qPrintable(r.report));
}

void tst_RtlFunctions::numberFormats()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    // Seventeen significant digits carry a double through text unchanged, so the script formats
    // the very value of the row. Both arguments are filled in by one arg() call, so a "%2" inside
    // the format would not be taken for a place marker.
    QCOMPARE(run(QStringLiteral("begin WriteLn(FormatFloat(%1, %2)) end.").arg(quoted(format), QString::number(value, 'g', 17))),
             text);
}

void tst_RtlFunctions::dateTimeTexts()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    // The same moment as the script below builds: 45356 days after 1899-12-30 is 2024-03-05, and
    // 14:07:09.045 is 50829045 ms of the day. The formatter is called directly first, then through
    // the script, and both must give the same text.
    const TDateTime v = 45356.0 + (((14 * 60 + 7) * 60 + 9) * 1000 + 45) / 86400000.0;
    QCOMPARE(formatDateTime(format, v), text);
    QCOMPARE(run(QStringLiteral("begin WriteLn(FormatDateTime(%1, EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45))) end.")
                     .arg(quoted(format))),
             text);
}

void tst_RtlFunctions::datesAreRead()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    const QString out = run(QStringLiteral("begin WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', StrToDateTime(%1))) end.")
                                .arg(quoted(text)));
    // An empty expected text marks an input that must be refused.
    if (read.isEmpty())
        QVERIFY2(out.contains(QStringLiteral("is not a valid date and time")), qPrintable(out));
    else
        QCOMPARE(out, read);
}

void tst_RtlFunctions::fileRoutinesWorkInAFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder does not exist yet, since the script has to create it, and its Chinese name takes
    // the path through the conversion to ANSI and back.
    const QString folder = dir.path() + QStringLiteral("/数据");
    // Of 'hello world' five bytes are written, and reading eight gives 5. StrPas then stops at
    // "hello" because the rest of the buffer from StrAlloc is still zero. In the last WriteLn both
    // files have to go before RemoveDir can succeed, so the order of its arguments matters.
    const QString script = QStringLiteral(
        "var h, n: Integer; p: PChar; f: TSearchRec; names: string; d: string;\n"
        "begin\n"
        "  d := '%1';\n"
        "  WriteLn(CreateDir(d));\n"
        "  h := FileCreate(d + '\\a.txt');\n"
        "  WriteLn(FileWrite(h, 'hello world', 5));\n"
        "  FileClose(h);\n"
        "  h := FileOpen(d + '/a.txt', fmOpenRead);\n"
        "  p := StrAlloc(8);\n"
        "  n := FileRead(h, p, 8);\n"
        "  WriteLn(n, ' ', StrPas(p), ' ', FileSeek(h, 1, 0));\n"
        "  FileClose(h);\n"
        "  WriteLn(FileRead(h, p, 1));\n"
        "  WriteLn(FileExists(d + '/a.txt'), RenameFile(d + '/a.txt', d + '/b.txt'), FileExists(d + '/a.txt'));\n"
        "  FileClose(FileCreate(d + '/c.txt'));\n"
        "  if FindFirst(d + '/*.txt', 0, f) = 0 then\n"
        "  repeat names := names + f.Name + ':' + IntToStr(f.Size) + ' ' until FindNext(f) <> 0;\n"
        "  FindClose(f);\n"
        "  WriteLn(names);\n"
        "  WriteLn(FindFirst(d + '/*.none', 0, f), ' ', FileGetAttr(d + '/b.txt'));\n"
        "  WriteLn(DeleteFile(d + '/b.txt'), DeleteFile(d + '/c.txt'), RemoveDir(d), FileAge(d + '/b.txt'));\n"
        "end.")
                               .arg(folder);
    // "\" and "/" both separate folders; FileRead stops at the end of the file; a closed handle reads -1;
    // a search that finds nothing is error 2; a plain file has the archive attribute.
    QCOMPARE(run(script), QStringLiteral("TRUE\n5\n5 hello 1\n-1\nTRUETRUEFALSE\nb.txt:5 c.txt:0 \n2 32\nTRUETRUETRUE-1"));
    // Checks from outside the script that the folder is gone, not just reported so.
    QVERIFY(!QDir(folder).exists());
}

void tst_RtlFunctions::writingIntoAnOpenedFileKeepsTheRest()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hello world");
    file.close();
    // Opening for writing must not empty the file: 'HE' replaces the first two bytes, and after a
    // seek to offset 6 'W' replaces the "w". Opening a missing file for writing gives -1 and must
    // not create it.
    const QString script = QStringLiteral("var h: Integer;\nbegin\n"
                                          "  h := FileOpen('%1', fmOpenWrite);\n"
                                          "  WriteLn(FileWrite(h, 'HE', 2));\n"
                                          "  FileClose(h);\n"
                                          "  h := FileOpen('%1', fmOpenReadWrite);\n"
                                          "  FileSeek(h, 6, 0);\n"
                                          "  WriteLn(FileWrite(h, 'W', 1));\n"
                                          "  FileClose(h);\n"
                                          "  WriteLn(FileOpen('%2', fmOpenWrite));\n"
                                          "end.")
                               .arg(file.fileName(), dir.filePath(QStringLiteral("missing.txt")));
    QCOMPARE(run(script), QStringLiteral("2\n1\n-1"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("HEllo World"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.txt"))));
}

void tst_RtlFunctions::fileRoutinesNeverReachThroughALink_data()
{
    QTest::addColumn<QString>("layout"); // "name link": a link at 报表/月报.qrp; "folder link": 报表 itself
    QTest::addColumn<QString>("call");   // %1 the data folder
    QTest::addColumn<QString>("printed");
    // The target of the link does not exist, but the name itself is taken, so the rename has to
    // fail rather than write where the link points.
    QTest::newRow("RenameFile onto a link to nowhere")
        << "name link" << "RenameFile('%1/草稿.txt', '%1/报表/月报.qrp')" << "FALSE";
    QTest::newRow("RenameFile from a colleague's folder") << "folder link" << "RenameFile('%1\\报表\\私人.txt', '%1/拿走.txt')"
                                                          << "FALSE";
    QTest::newRow("RenameFile into a colleague's folder") << "folder link" << "RenameFile('%1/草稿.txt', '%1/报表/新.txt')"
                                                          << "FALSE";
    QTest::newRow("DeleteFile in a colleague's folder") << "folder link" << "DeleteFile('%1/报表/私人.txt')" << "FALSE";
    QTest::newRow("CreateDir in a colleague's folder") << "folder link" << "CreateDir('%1/报表/新')" << "FALSE";
    QTest::newRow("RemoveDir in a colleague's folder") << "folder link" << "RemoveDir('%1/报表/空')" << "FALSE";
    QTest::newRow("CreateDir where a link stands") << "name link" << "CreateDir('%1/报表/月报.qrp')" << "FALSE";
    // Deleting acts on the link itself, which lies in the script's own folder, so this succeeds
    // while the home stays as it was.
    QTest::newRow("DeleteFile of a link") << "name link" << "DeleteFile('%1/报表/月报.qrp')" << "TRUE";
    // What a script reads of names: nothing of the colleague's home shows through the link.
    QTest::newRow("FileExists in a colleague's folder") << "folder link" << "FileExists('%1/报表/私人.txt')" << "FALSE";
    QTest::newRow("FileAge in a colleague's folder") << "folder link" << "FileAge('%1/报表/私人.txt')" << "-1";
    QTest::newRow("FileGetAttr in a colleague's folder") << "folder link" << "FileGetAttr('%1/报表/私人.txt')" << "-1";
    // The same code 2 as for a search that finds nothing, so the script cannot tell a refused
    // folder from one without a match.
    QTest::newRow("FindFirst in a colleague's folder") << "folder link" << "FindFirst('%1/报表/*.txt', 0, f)" << "2";
    QTest::newRow("FileSearch in a colleague's folder") << "folder link" << "FileSearch('私人.txt', '%1/报表')" << "";
    // The mask matches without regard to case, and a link whose target is missing is still listed
    // under its own name.
    QTest::newRow("FindFirst in its own folder") << "name link" << "FindFirst('%1/报表/*.QRP', 0, f), f.Name" << "0月报.qrp";
    // The current folder a script sets is held: names without a folder stay beneath it.
    QTest::newRow("SetCurrentDir into a colleague's folder")
        << "folder link" << "SetCurrentDir('%1/报表'), DeleteFile('私人.txt'), FileExists('私人.txt')" << "FALSEFALSEFALSE";
    // Had the change been accepted, '../空' would name the empty folder in the home, and RemoveDir
    // would delete it.
    QTest::newRow("SetCurrentDir below a colleague's folder") << "folder link" << "SetCurrentDir('%1/报表/空'), RemoveDir('../空')"
                                                             << "FALSEFALSE";
    // Here 报表 is a real folder, so the change works and relative names with ".." still reach the
    // data folder. GetCurrentDir gives the path with "/" although it was set with "\".
    QTest::newRow("SetCurrentDir into its own folder")
        << "name link"
        << "SetCurrentDir('%1\\报表'), RenameFile('../草稿.txt', '草稿.txt'), FileExists('%1/报表/草稿.txt'), GetCurrentDir = '%1/报表'"
        << "TRUETRUETRUETRUE";
}

// A member put a link to nowhere at a name in the shared 报表/ folder (pointing where a colleague's
// file would be made), or a link to the colleague's home in place of the folder: the colleague's
// script renames, deletes and makes nothing there and writes nothing through either link, sees
// nothing of the home through the folder's link, and takes no current folder through it.
void tst_RtlFunctions::fileRoutinesNeverReachThroughALink()
{
    QFETCH(QString, layout);
    QFETCH(QString, call);
    QFETCH(QString, printed);
    QTemporaryDir data;
    QTemporaryDir home;
    QVERIFY(qiv::test::writeBytes(home.filePath(QStringLiteral("私人.txt")), "私人的"));
    QVERIFY(QDir().mkdir(home.filePath(QStringLiteral("空"))));
    QVERIFY(qiv::test::writeBytes(data.filePath(QStringLiteral("草稿.txt")), "脚本的"));
    const QString reports = data.filePath(QStringLiteral("报表"));
    if (layout == QLatin1String("folder link")) {
        QVERIFY(qiv::test::symlinkTo(home.path(), reports));
    } else {
        QVERIFY(QDir().mkdir(reports));
        QVERIFY(qiv::test::symlinkTo(home.filePath(QStringLiteral("authorized_keys")), reports + QStringLiteral("/月报.qrp")));
    }
    // Taken before the script runs. Hidden and system entries are included so that a dot file or a
    // broken link made in the home would also be noticed.
    const QStringList homeBefore = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const qiv::text::HeldFolder held(data.path());
    QVERIFY(held.isHeld());
    // The script starts in the data folder, where its names without a folder would go.
    const QString working = QDir::currentPath();
    // A failing QVERIFY or QCOMPARE returns from the function at once, so the guard is what
    // restores the process's working folder for later tests. Being declared last, it runs before
    // the temporary folders are removed.
    const auto back = qScopeGuard([&working] { qiv::text::setWorkingFolder(working); });
    QVERIFY(qiv::text::setWorkingFolder(data.path()));
    // The inner arg() puts the data folder into the call, the outer one puts the call into the
    // program. f is declared for all rows so that those using FindFirst compile.
    QCOMPARE(run(QStringLiteral("var f: TSearchRec; begin WriteLn(%1) end.").arg(call.arg(data.path()))), printed);
    QCOMPARE(qiv::test::bytesOf(home.filePath(QStringLiteral("私人.txt"))), QByteArray("私人的"));
    QVERIFY(QFileInfo(home.filePath(QStringLiteral("空"))).isDir());
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), homeBefore);
    // A refused call must leave the draft in place with its content. The rows printing several
    // values are not covered here, and the last of them does move the file.
    if (printed == QLatin1String("FALSE"))
        QCOMPARE(qiv::test::bytesOf(data.filePath(QStringLiteral("草稿.txt"))), QByteArray("脚本的"));
}

void tst_RtlFunctions::everyRoutineReadsPathsByOneRule()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The file is created empty beforehand so that FileExists has something to find, and closed so
    // that the INI routines can write it.
    QFile ini(dir.filePath(QStringLiteral("sub/t.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    // The INI routines take "\" between folders as the file routines do.
    const QString path = dir.path() + QStringLiteral("\\sub\\t.ini");
    // The default '无' would be printed if the written value were not found again under the same
    // path.
    const QString script = QStringLiteral("begin\n"
                                          "  WriteLn(FileExists('%1'));\n"
                                          "  WriteLn(WriteIniString('%1', '设置', '名称', '值'));\n"
                                          "  WriteLn(ReadIniString('%1', '设置', '名称', '无'));\n"
                                          "end.")
                               .arg(path);
    QCOMPARE(run(script), QStringLiteral("TRUE\nTRUE\n值"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Reads the file from disk, which shows that the value landed in this file and not in one with
    // backslashes in its name. The bytes are ANSI and need decoding before the comparison.
    QVERIFY(qiv::text::fromAnsi(ini.readAll()).contains(QStringLiteral("名称=值")));
}

void tst_RtlFunctions::datesAndTimesOfEveryWrittenForm_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("output");
    // A date without a year is completed with the current one, so the expected text has to follow
    // the clock.
    const QString year = QString::number(QDate::currentDate().year());
    QTest::newRow("month and day of this year") << "DateToStr(StrToDate('3-5'))" << year + QStringLiteral("-03-05");
    QTest::newRow("afternoon on the twelve-hour clock") << "TimeToStr(StrToTime('2:05 PM'))" << "14:05:00";
    QTest::newRow("the locale's afternoon text") << "TimeToStr(StrToTime('2:05 下午'))" << "14:05:00";
    // Twelve is the special case of the twelve-hour clock: 12:30 in the morning becomes 00:30,
    // while 12:00 pm in the next row stays 12:00 instead of becoming 24:00.
    QTest::newRow("the locale's morning text before the time") << "TimeToStr(StrToTime('上午 12:30'))" << "00:30:00";
    QTest::newRow("noon on the twelve-hour clock") << "TimeToStr(StrToTime('12:00 pm'))" << "12:00:00";
    QTest::newRow("milliseconds") << "FormatDateTime('hh:nn:ss.zzz', StrToTime('12:00:00.500'))" << "12:00:00.500";
    QTest::newRow("an hour alone") << "TimeToStr(StrToTime('9'))" << "09:00:00";
    // Writes the time with the marker of the locale and reads it back, so the formatter and the
    // reader must agree on that marker.
    QTest::newRow("what FormatDateTime wrote with ampm")
        << "TimeToStr(StrToTime(FormatDateTime('hh:nn ampm', EncodeTime(14, 5, 0, 0))))" << "14:05:00";
    QTest::newRow("date, time and marker") << "DateTimeToStr(StrToDateTime('2024-3-5 2:05 PM'))" << "2024-03-05 14:05:00";
    QTest::newRow("no thirteenth hour on the twelve-hour clock") << "StrToTime('13:00 PM')" << "<error>";
    QTest::newRow("an hour alone is no date") << "StrToDate('9')" << "<error>";
    QTest::newRow("a date is no time") << "StrToTime('3-5')" << "<error>";
    QTest::newRow("an unknown marker") << "StrToTime('2:05 XM')" << "<error>";
}

void tst_RtlFunctions::datesAndTimesOfEveryWrittenForm()
{
    QFETCH(QString, expression);
    QFETCH(QString, output);
    const QString out = run(QStringLiteral("begin WriteLn(") + expression + QStringLiteral(") end."));
    // "<error>" in a row stands for any refusal: the output must begin with the mark run() sets
    // and name the value as not valid, whichever kind was expected.
    if (output == QLatin1String("<error>"))
        QVERIFY2(out.startsWith(QLatin1String("<error>")) && out.contains(QLatin1String("is not a valid")), qPrintable(out));
    else
        QCOMPARE(out, output);
}

void tst_RtlFunctions::handledExceptionsReachTheLibrary()
{
    // Inside except the library hands out the exception being handled, and its message; outside
    // one there is none.
    const QString script = QStringLiteral(
        "var p: PChar; n: Integer;\n"
        "begin\n"
        "  WriteLn(ExceptObject = nil);\n"
        "  try\n"
        "    StrToInt('x1');\n"
        "  except\n"
        "    WriteLn(Exception(ExceptObject).Message);\n"
        "    p := StrAlloc(64);\n"
        "    n := ExceptionErrorMessage(ExceptObject, ExceptAddr, p, 64);\n"
        "    WriteLn(n, ' ', StrPas(p));\n"
        "    p := StrAlloc(8);\n"
        "    WriteLn(ExceptionErrorMessage(ExceptObject, ExceptAddr, p, 4), ' ', StrPas(p));\n"
        "  end;\n"
        "  try\n"
        "    raise Exception.Create('自己的');\n"
        "  except\n"
        "    WriteLn(Exception(ExceptObject).Message);\n"
        "  end;\n"
        "  WriteLn(ExceptObject = nil);\n"
        "end.");
    // The full message has 33 characters, which is the number returned. With a limit of 4 the copy
    // is cut to 'x1' with its quotes, and the count is that of the characters copied. An exception
    // raised by the script itself is handed out like one from a routine, and afterwards there is
    // none again.
    QCOMPARE(run(script), QStringLiteral("TRUE\n'x1' is not a valid integer value\n"
                                         "33 'x1' is not a valid integer value\n4 'x1'\n自己的\nTRUE"));
}

void tst_RtlFunctions::messageDialogsAskTheMessageService()
{
    qiv::ui::ScriptedAnswers answers;
    // The answers are set before the script runs, because the dialog calls wait for their result.
    // IDNO has to come back to the script as mrNo.
    answers.answer(QStringLiteral("script.MessageDlg"), qiv::ui::IDNO);
    answers.answer(QStringLiteral("script.ShowMessage"), qiv::ui::IDOK);
    QCOMPARE(run(QStringLiteral("begin WriteLn(MessageDlg('删除吗？', mtConfirmation, [mbYes, mbNo], 0) = mrNo); "
                                "ShowMessage('好') end.")),
             QStringLiteral("TRUE"));
    // Both calls must have asked exactly once, in script order: the first entry is the
    // confirmation, the last the plain message.
    QCOMPARE(answers.asked().size(), 2);
    const qiv::ui::Question &q = answers.asked().first();
    QCOMPARE(q.text, QStringLiteral("删除吗？"));
    // The script gives no caption; this one follows from mtConfirmation. No default button is
    // given either, and the first of the set, Yes, takes that place.
    QCOMPARE(q.caption, QStringLiteral("确认"));
    QCOMPARE(q.buttons, (QList<int>{qiv::ui::IDYES, qiv::ui::IDNO}));
    QCOMPARE(q.defaultButton, int(qiv::ui::IDYES));
    QCOMPARE(answers.asked().last().text, QStringLiteral("好"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(tst_RtlFunctions)
#include "tst_RtlFunctions.moc"
