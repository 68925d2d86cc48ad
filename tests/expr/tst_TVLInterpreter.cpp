/*
 * Feeds short programs to TVLInterpreter and compares what they leave behind, or the error they
 * raise and where. Programs expected to work go through run(), which flattens the outcome into one
 * line of text, so a table row needs nothing but a program and a string. Structure errors go
 * through Execute with an OnError handler that records the position. The later tests keep one
 * interpreter over several compiles, or read the result text from the function library's shared
 * state, which is why the library is registered in initTestCase before the tests run.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/StdFunctions.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLInterpreter.h"
#include "expr/TVLVariableList.h"
#include "platform/data/TField.h"

#include <QtTest/QTest>

// Statement programs: structure, declarations, branches, positions of structure errors.
class tst_TVLInterpreter : public QObject
{
    Q_OBJECT

private:
    // Runs the program with the variables x, a, b (integers, 0), s (text) and flags p, q; gives
    // "x=.. a=.. b=.. s=.." or the error with the position OnError received.
    QString run(const QString &program, bool p = true, bool q = false)
    {
        TVLInterpreter in;
        TVLVariable *x = in.AddVariable("x", dtNumeric, ntInteger);
        TVLVariable *s = in.AddVariable("s", dtString, ntNone);
        in.AddVariable("p", dtBoolean, ntNone)->SetAsBoolean(p);
        in.AddVariable("q", dtBoolean, ntNone)->SetAsBoolean(q);
        // Stays -1 when OnError is not called, which is how an error without a position is told
        // from one at byte 0.
        int position = -1;
        in.OnError = [&](int at, const QString &) { position = at; };
        const QString error = exprtest::errorOf([&] {
            // The compile clears the interpreter's own variables: declare them again through
            // the program's var section when it has one.
            in.Compile(program);
            in.Run();
        });
        // errorOf gives "(no error)" when the body raised nothing, and any other text ends the run
        // here. The position is appended only when the handler received one.
        if (error != QLatin1String("(no error)"))
            return position >= 0 ? QStringLiteral("%1 @%2").arg(error).arg(position) : error;
        auto value = [&](const char *name) {
            // Looked up by name after the run: a var section makes Compile clear the list, so the
            // variables added above may no longer be the ones the program wrote. A name that is
            // not in the list shows as "-".
            TVLVariable *v = in.VariableList()->FindVariable(name, false);
            return v ? v->GetAsVariant().toString() : QStringLiteral("-");
        };
        Q_UNUSED(x);
        Q_UNUSED(s);
        return QStringLiteral("x=%1 a=%2 b=%3 s=%4").arg(value("x"), value("a"), value("b"), value("s"));
    }

private slots:
    void initTestCase() { exprtest::registerStdFunctions(); }

    void programsRunTheirStatements_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        // Declares the variables that the result line prints, so that most rows differ only in
        // their statements.
        const QString vars = QStringLiteral("var x, a, b: integer; s: string; ");
        QTest::newRow("assignment") << vars + "begin x := 1; end" << "x=1 a=0 b=0 s=";
        QTest::newRow("no semicolon before end") << vars + "begin x := 1 end" << "x=1 a=0 b=0 s=";
        // One initial value serves the whole name list: a and b both start at 5, so a := a + b
        // gives 10, while x, declared without a value, starts at 0.
        QTest::newRow("initial values") << "var x: integer; a, b: integer = 5; s: string; begin a := a + b; end"
                                        << "x=0 a=10 b=5 s=";
        // Initial values are full expressions, function calls included: 2 * 3 + 1 gives 7 and
        // Upper('q') gives Q before the empty body runs.
        QTest::newRow("initial value of an expression") << "var x: integer = 2 * 3 + 1; a, b: integer; s: string = Upper('q'); begin end"
                                                        << "x=7 a=0 b=0 s=Q";
        QTest::newRow("then branch") << vars + "begin if 2 > 1 then x := 1 else x := 2; end" << "x=1 a=0 b=0 s=";
        QTest::newRow("else branch") << vars + "begin if 2 < 1 then x := 1 else x := 2; end" << "x=2 a=0 b=0 s=";
        QTest::newRow("block branches") << vars + "begin if 1 = 1 then begin x := 1; a := 2; end else begin b := 3; end; s := 'z'; end"
                                        << "x=1 a=2 b=0 s=z";
        // The outer condition holds and the inner one fails, so x becomes 2 only if the else
        // belongs to the inner if. Bound to the outer one it would leave x at 0.
        QTest::newRow("else binds to nearest if") << vars + "begin if 1 = 1 then if 1 = 2 then x := 1 else x := 2; end"
                                                  << "x=2 a=0 b=0 s=";
        // The semicolon after then is an empty branch and does not end the if: the else still
        // belongs to it and is skipped, so x stays 0. An empty else is an error instead, as the
        // structure error rows show.
        QTest::newRow("empty then") << vars + "begin if 1 = 1 then ; else x := 1; a := 5; end" << "x=0 a=5 b=0 s=";
        // Only x := 1 hangs on the condition; the semicolon after it ends the if, so a and b are
        // set although 1 = 2 fails.
        QTest::newRow("statements after if") << vars + "begin if 1 = 2 then x := 1; a := 1; b := 2; end" << "x=0 a=1 b=2 s=";
        QTest::newRow("else if chain") << vars + "begin if 1 = 2 then x := 1 else if 2 = 2 then x := 2 else x := 3; end"
                                       << "x=2 a=0 b=0 s=";
        QTest::newRow("semicolon and keyword in literal") << vars + "begin s := 'a;end'; end" << "x=0 a=0 b=0 s=a;end";
        QTest::newRow("doubled quote in literal") << vars + "begin s := 'it''s; end'; end" << "x=0 a=0 b=0 s=it's; end";
        // No semicolons here: the line break alone has to separate x := 1 from a := 2.
        QTest::newRow("line breaks end statements") << vars + "begin\r\n  x := 1\r\n  a := 2\r\nend" << "x=1 a=2 b=0 s=";
        QTest::newRow("bare line feeds end statements") << vars + "begin\n  x := 1\n  a := 2\nend" << "x=1 a=2 b=0 s=";
        // IncStr changes its argument, so s shows whether the call was evaluated. Under iif as a
        // whole statement it is not, and s stays a1; under Str in the next row it is, and s
        // becomes a2.
        QTest::newRow("variant call alone is not read") << vars + "begin s := 'a1'; iif(True, IncStr(s), ''); end"
                                                        << "x=0 a=0 b=0 s=a1";
        QTest::newRow("procedure runs") << vars + "begin s := 'a1'; Str(IncStr(s)); end" << "x=0 a=0 b=0 s=a2";
        QTest::newRow("keywords in any case") << vars + "BEGIN IF 1 = 1 THEN x := 4; END" << "x=4 a=0 b=0 s=";
        // The statement inside the innermost block is the 1000th level.
        QTest::newRow("blocks nested to the limit")
            << vars + "begin " + QString("begin ").repeated(998) + "x := 1; " + QString("end; ").repeated(998) + "end"
            << "x=1 a=0 b=0 s=";
    }
    void programsRunTheirStatements()
    {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QCOMPARE(run(program), expected);
    }

    void structureErrorsCarryPositions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("position");
        // The position is that of the first end: "begin x := 1; " takes bytes 0 to 13, so that end
        // starts at 14. The next row has nothing to close the block, and its position is that of
        // the begin itself.
        QTest::newRow("end after end") << "begin x := 1; end end" << "错误: 不期望的程序结束" << 14;
        QTest::newRow("no end") << "begin x := 1;" << "错误: 不期望的程序结束" << 0;
        // A missing then is reported at the if it belongs to, byte 6, not at the semicolon where
        // the search stopped.
        QTest::newRow("if without then") << "begin if p; x := 1; end" << "错误: 需要“then”" << 6;
        // Reported at the else, byte 23, not at the semicolon behind it.
        QTest::newRow("empty else") << "begin if p then x := 1 else ; end" << "错误: 需要表达式" << 23;
        QTest::newRow("then without statement") << "begin if p then end" << "错误: 不期望的程序结束" << 16;
        QTest::newRow("unfinished statement") << "begin x := 1; end." << "错误: 语句没有结束" << 17;
        // The position lies just behind the type name: money fills bytes 7 to 11, so 12 is
        // reported.
        QTest::newRow("unknown type") << "var a: money; begin end" << "错误: 未知的数据类型“money”" << 12;
        QTest::newRow("digit starts a name") << "var 1a: integer; begin end" << "错误: 语法错误在“1”附近" << 4;
        QTest::newRow("bad byte in declaration") << "var a; b: integer; begin end" << "(no error)" << -1;
        QTest::newRow("bad symbol in declaration") << "var a+b: integer; begin end" << "错误: 语法错误在“+”附近" << 5;
        // m is declared just before k in the same section, yet the initial value of k cannot find
        // it.
        QTest::newRow("initial value sees no own variable") << "var m: integer = 1; k: integer = m; begin end" << "错误: 变量“m” 不存在" << -1;
        QTest::newRow("statement errors carry no position") << "begin x := ; end" << "错误: 需要常量或变量" << -1;
        // The word end is cut off the front of end_date, so the name looked up is _date.
        QTest::newRow("keyword inside a name splits it") << "begin end_date := 1; end" << "错误: 变量“_date” 不存在" << -1;
        QTest::newRow("condition must be boolean") << "begin if 1 then x := 1; end" << "错误: 类型不匹配" << -1;
        QTest::newRow("redeclared variable") << "var a: integer; a: string; begin end" << "错误: 变量“a”已经存在" << -1;
        // Linking and running recurse into nested items: the 1001st level is refused where it stands.
        QTest::newRow("blocks nested too deep")
            << "begin " + QString("begin ").repeated(1000) + "x := 1; " + QString("end; ").repeated(1000) + "end"
            << "错误: 语句嵌套太深（最多 1000 层）" << 6000;
        // The outer begin is the first level, so the 1000th if is level 1001. Each "if p then " is
        // 10 bytes after the 6 of "begin ", which puts that if at 6 + 999 * 10 = 9996.
        QTest::newRow("branches nested too deep") << "begin " + QString("if p then ").repeated(1001) + "x := 1; end"
                                                  << "错误: 语句嵌套太深（最多 1000 层）" << 6 + 999 * 10;
    }
    void structureErrorsCarryPositions()
    {
        QFETCH(QString, program);
        QFETCH(QString, message);
        QFETCH(int, position);
        // Positions count from the program's first byte; the declarations come first.
        const QString declarations = QStringLiteral("var x: integer; p: boolean;\r\n");
        const QString text = program.startsWith(QLatin1String("var")) ? program : declarations + program;
        // Rows that bring no var section get the declarations in front, 29 characters with the
        // line break, so the expected position moves by as much: 14 in the table is reported as
        // 43. The prefix is plain ASCII, so its character count is also its byte count.
        const int offset = program.startsWith(QLatin1String("var")) ? 0 : int(declarations.size());
        TVLInterpreter in;
        int reportedAt = -1;
        QString reported;
        in.OnError = [&](int at, const QString &m) {
            reportedAt = at;
            reported = m;
        };
        QCOMPARE(exprtest::errorOf([&] { in.Execute(text); }), message);
        QCOMPARE(reportedAt, position < 0 ? -1 : position + offset);
        // OnError receives the bare message, while the raised error has the prefix in front of it.
        if (position >= 0)
            QCOMPARE(QStringLiteral("错误: ") + reported, message);
    }

    void programWithoutBeginIsRefusedAtItsStart()
    {
        TVLInterpreter in;
        int reportedAt = -1;
        in.OnError = [&](int at, const QString &) { reportedAt = at; };
        QCOMPARE(exprtest::errorOf([&] { in.Execute(QStringLiteral("Length('a');")); }), QStringLiteral("错误: 需要“begin”"));
        QCOMPARE(reportedAt, 0);
    }

    void variablesKeepTheirValuesBetweenRuns()
    {
        TVLInterpreter in;
        // The initial value is set by Compile and not again by Run, so two runs double n from 1 to
        // 2 and then to 4.
        in.Compile(QStringLiteral("var n: integer = 1; begin n := n * 2; end"));
        in.Run();
        in.Run();
        QCOMPARE(in.VariableList()->FindVariable("n", false)->GetAsInteger(), 4);
        // An empty text keeps both the compiled program and its variables: the next run doubles 4
        // to 8.
        in.Compile(QString());
        in.Run();
        QCOMPARE(in.VariableList()->FindVariable("n", false)->GetAsInteger(), 8);
        // A new declaration of n replaces the old one, and its initial value is there without a
        // Run.
        in.Compile(QStringLiteral("var n: integer = 1; begin end"));
        QCOMPARE(in.VariableList()->FindVariable("n", false)->GetAsInteger(), 1);
    }

    void footerProgramSetsTheResultText()
    {
        MemoryTable t(QStringLiteral("T"), {{QStringLiteral("Amount"), ftFloat}}, {{1.5}, {2.5}, {6.0}});
        t.Open();
        // Leaves the table on its second record. Sum has to visit all three for 1.5 + 2.5 + 6 =
        // 10, and the check of RecNo below proves that it returns to where it started.
        t.Next();
        TVLInterpreter in;
        in.AddDataset(&t);
        in.Execute(QStringLiteral("begin Result('合计: ' + Str(Sum(T.Amount))); end"));
        QCOMPARE(TVLObject::textOf(qiv::expr::stdLibraryState().resultText), QStringLiteral("合计: 10"));
        QCOMPARE(t.RecNo(), 2);
    }
};

// The test class is declared in this source, so its moc output has to be included here, behind the
// class. The guiless main starts no GUI application.
QTEST_GUILESS_MAIN(tst_TVLInterpreter)
#include "tst_TVLInterpreter.moc"
