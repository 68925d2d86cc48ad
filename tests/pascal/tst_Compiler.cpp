/*
 * Checks the compiler from three sides: whole scripts run through ScriptRunner, a hand-built tree
 * given straight to CodeGen, and routines, compiled or hand-built, given to Disassembler::check.
 * The script tests compare the output or the report of source texts, many of them generated as one
 * long line, so that the column of an error can be turned back into a depth or an operator. run
 * makes a fresh runner for each script and collects what it writes. An empty report is the sign of
 * success, which is why tests compare it before the output.
 */
#include "platform/pascal/Ast.h"
#include "platform/pascal/CodeGen.h"
#include "platform/pascal/Disassembler.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/text/Exception.h"
#include "tests/pascal/ScriptCorpus_helper.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using namespace qiv::pascal;

// The compiler's guarantees beyond a script's output: no script text, however deeply it nests,
// may exhaust the stack of the parser or of the code generator (the event editor compiles at
// every keystroke), and the byte code keeps the rules of the opcode table.
class tst_Compiler : public QObject
{
    Q_OBJECT
private slots:
    // This test and the next read the same table, one at a depth that must pass and one at a depth
    // that must fail, so a row added to nestingTable has to satisfy both.
    void nestingWithinTheLimitCompilesAndRuns_data() { nestingTable(); }
    void nestingWithinTheLimitCompilesAndRuns();
    void deeperNestingIsACompileErrorWhereItIsExceeded_data() { nestingTable(); }
    void deeperNestingIsACompileErrorWhereItIsExceeded();
    void deepestExpressionInDeepestStatementsCompiles();
    void runsOfOneOperatorAreOneLevel_data();
    void runsOfOneOperatorAreOneLevel();
    void operatorsTakingTurnsNest();
    void runsComputeWhatNestedOperatorsWould_data();
    void runsComputeWhatNestedOperatorsWould();
    void anErrorInARunNamesItsOperator();
    void appendingAConstantChangesOnlyTheTarget_data();
    void appendingAConstantChangesOnlyTheTarget();
    void faultyTextIsACompileErrorAtItsPlace_data();
    void faultyTextIsACompileErrorAtItsPlace();
    void codeGenRefusesATreeDeeperThanItsLimit();
    void byteCodeKeepsTheOpcodeTableRules_data();
    void byteCodeKeepsTheOpcodeTableRules();
    void checkFindsCodeThatBreaksTheRules_data();
    void checkFindsCodeThatBreaksTheRules();

private:
    void nestingTable();
};

namespace {
// prefix + open x depth + core + close x depth + suffix, all on line 1.
QByteArray nested(const QByteArray &prefix, const QByteArray &open, const QByteArray &core,
                  const QByteArray &close, const QByteArray &suffix, int depth)
{
    // close is empty for constructs that need no end mark. With "(", "1", ")" and a depth of 3 the
    // middle part is (((1))).
    return prefix + open.repeated(depth) + core + close.repeated(depth) + suffix;
}

// Appends to *out and does not clear it: a caller that runs two scripts with the same array gets
// both outputs in a row. The runner ends with the call, so the next script starts with a new one.
ScriptRunner::Result run(const QByteArray &source, QByteArray *out)
{
    ScriptRunner runner;
    runner.setOutput([out](const QByteArray &bytes) { *out += bytes; });
    return runner.run(source);
}

// The row's source runs without a report and writes the row's output.
void compareRunOutput()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, output);
    QByteArray out;
    const ScriptRunner::Result r = run(source, &out);
    QCOMPARE(r.report, QString());
    QCOMPARE(out, output);
}
} // namespace

// The columns are the pieces that nested puts together. what is the word the limit's message uses
// for this kind of nesting: expressions, statements or types. The output of a row must hold at
// kMaxNesting - 10 levels, since that is the depth at which it is compared.
void tst_Compiler::nestingTable()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("core");
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QByteArray>("output"); // at an even depth just within the limit

    const QByteArray fn = "function F(x: Integer): Integer; begin Result := x + 1 end; ";
    QTest::newRow("parentheses") << QByteArray("var x: Integer; begin x := ") << QByteArray("(") << QByteArray("1")
                                 << QByteArray(")") << QByteArray("; WriteLn(x) end.") << "expressions" << QByteArray("1\n");
    // Each F adds 1 to 0, so the number written is the number of nested calls: 990 with the limit
    // of 1000. This row and the Succ row need a new figure if the limit changes.
    QTest::newRow("calls") << fn + "begin WriteLn(" << QByteArray("F(") << QByteArray("0") << QByteArray(")")
                           << QByteArray(") end.") << "expressions" << QByteArray("990\n");
    QTest::newRow("intrinsic calls") << QByteArray("begin WriteLn(") << QByteArray("Succ(") << QByteArray("0")
                                     << QByteArray(")") << QByteArray(") end.") << "expressions" << QByteArray("990\n");
    // Relies on the even depth: 990 negations of True give True again, just as the 990 minus signs
    // of the next row give back 5.
    QTest::newRow("not") << QByteArray("begin WriteLn(") << QByteArray("not ") << QByteArray("True") << QByteArray()
                         << QByteArray(") end.") << "expressions" << QByteArray("TRUE\n");
    QTest::newRow("signs") << QByteArray("var x: Integer; begin x := 5; WriteLn(") << QByteArray("- ") << QByteArray("x")
                           << QByteArray() << QByteArray(") end.") << "expressions" << QByteArray("5\n");
    QTest::newRow("begin") << QByteArray("begin ") << QByteArray("begin ") << QByteArray("WriteLn(1)")
                           << QByteArray(" end") << QByteArray(" end.") << "statements" << QByteArray("1\n");
    QTest::newRow("if") << QByteArray("var x: Integer; begin x := 1; ") << QByteArray("if x = 1 then ")
                        << QByteArray("WriteLn(x)") << QByteArray() << QByteArray(" end.") << "statements"
                        << QByteArray("1\n");
    // Each else if is a statement in the else branch of the one before, so the chain nests
    // although it reads as flat. x is 0, no condition holds, and the last else writes it.
    QTest::newRow("else if") << QByteArray("var x: Integer; begin x := 0; if x = 1 then WriteLn(1) ")
                             << QByteArray("else if x = 2 then WriteLn(2) ") << QByteArray("else WriteLn(x)")
                             << QByteArray() << QByteArray(" end.") << "statements" << QByteArray("0\n");
    // x is 1, so the outermost condition is false at once: all loops are compiled, but no body is
    // entered and x keeps its value.
    QTest::newRow("while") << QByteArray("var x: Integer; begin x := 1; ") << QByteArray("while x = 0 do ")
                           << QByteArray("x := 2") << QByteArray() << QByteArray("; WriteLn(x) end.") << "statements"
                           << QByteArray("1\n");
    QTest::newRow("repeat") << QByteArray("var x: Integer; begin x := 0; ") << QByteArray("repeat ")
                            << QByteArray("x := 1") << QByteArray(" until x = 1") << QByteArray("; WriteLn(x) end.")
                            << "statements" << QByteArray("1\n");
    QTest::newRow("try") << QByteArray("begin ") << QByteArray("try ") << QByteArray("WriteLn(1)")
                         << QByteArray(" finally end") << QByteArray(" end.") << "statements" << QByteArray("1\n");
    QTest::newRow("case") << QByteArray("var x: Integer; begin x := 1; ") << QByteArray("case x of 1: ")
                          << QByteArray("WriteLn(x)") << QByteArray(" end") << QByteArray(" end.") << "statements"
                          << QByteArray("1\n");
    QTest::newRow("with") << QByteArray("type TRec = record a: Integer; end; var r: TRec; begin r.a := 1; ")
                          << QByteArray("with r do ") << QByteArray("WriteLn(a)") << QByteArray() << QByteArray(" end.")
                          << "statements" << QByteArray("1\n");
    // The three rows from here on test the declaration alone: the block does not use T, and the 1
    // only shows that the script got as far as running.
    QTest::newRow("records") << QByteArray("type T = ") << QByteArray("record a: ") << QByteArray("Integer")
                             << QByteArray("; end") << QByteArray("; begin WriteLn(1) end.") << "types"
                             << QByteArray("1\n");
    QTest::newRow("arrays") << QByteArray("type T = ") << QByteArray("array of ") << QByteArray("Integer")
                            << QByteArray() << QByteArray("; begin WriteLn(1) end.") << "types" << QByteArray("1\n");
    QTest::newRow("procedure types") << QByteArray("type T = ") << QByteArray("procedure(p: ") << QByteArray("Integer")
                                     << QByteArray(")") << QByteArray("; begin WriteLn(1) end.") << "types"
                                     << QByteArray("1\n");
}

void tst_Compiler::nestingWithinTheLimitCompilesAndRuns()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, core);
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, suffix);
    QFETCH(QByteArray, output);
    QByteArray out;
    // Ten levels below the limit leave room for those that the surrounding block and statement
    // take up themselves.
    const ScriptRunner::Result r = run(nested(prefix, open, core, close, suffix, kMaxNesting - 10), &out);
    QCOMPARE(r.report, QString());
    QCOMPARE(out, output);
}

void tst_Compiler::deeperNestingIsACompileErrorWhereItIsExceeded()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, core);
    QFETCH(QByteArray, close);
    QFETCH(QByteArray, suffix);
    QFETCH(QString, what);
    QByteArray out;
    // A hundred times the limit. The pattern below is anchored at both ends, so the report must be
    // one single error with nothing before or after it.
    const ScriptRunner::Result r = run(nested(prefix, open, core, close, suffix, 100000), &out);
    QCOMPARE(r.status, ScriptRunner::CompileFailed);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\[Error\\] \\(1:(\\d+)\\): Too many nested (\\w+) \\(limit is 1000\\)\\n$"))
            .match(r.report);
    QVERIFY2(m.hasMatch(), qPrintable(r.report));
    QCOMPARE(m.captured(2), what);
    // The error names the level that went one too deep (a few outer levels belong to the frame).
    const int col = m.captured(1).toInt();
    // Turns the column back into a count of open pieces. The prefix of the parentheses row has 27
    // characters, so column 28 is level 1 and column 1027 is (1027 - 1 - 27) / 1 + 1 = 1000. For
    // longer pieces the division gives each column within one piece the same level.
    const int level = (col - 1 - int(prefix.size())) / int(open.size()) + 1;
    QVERIFY2(level > kMaxNesting - 5 && level <= kMaxNesting + 1, qPrintable(QString::number(level)));
}

void tst_Compiler::deepestExpressionInDeepestStatementsCompiles()
{
    // The tallest tree the parser lets through must still be within the code generator's bound.
    const int depth = kMaxNesting - 10;
    // 990 calls stand inside 990 repeat statements. This passes only if the two kinds are counted
    // apart, as together they exceed 1000. Each loop ends after one pass, so the line is written
    // once, with 990 in it.
    const QByteArray call = nested("WriteLn(", "F(", "0", ")", ")", depth);
    const QByteArray source = nested("function F(x: Integer): Integer; begin Result := x + 1 end; begin ", "repeat ",
                                     call, " until True", " end.", depth);
    QByteArray out;
    const ScriptRunner::Result r = run(source, &out);
    QCOMPARE(r.report, QString());
    QCOMPARE(out, QByteArray::number(depth) + '\n');
}

void tst_Compiler::runsOfOneOperatorAreOneLevel_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("output");
    // Two hundred times the nesting limit, so a run that took one level per term could not
    // compile.
    const int terms = 200000;
    QTest::newRow("constant sum") << "var i: Integer; begin i := 0" + QByteArray(" + 1").repeated(terms) + "; WriteLn(i) end."
                                  << QByteArray::number(terms) + '\n';
    // The leading j counts as well, so the sum is 200001. In the two rows of texts the leading x
    // does the same: 1 + 2 * 200000 = 400001 characters.
    QTest::newRow("sum of a variable") << "var i, j: Integer; begin j := 1; i := j" + QByteArray(" + j").repeated(terms)
            + "; WriteLn(i) end." << QByteArray::number(terms + 1) + '\n';
    QTest::newRow("texts") << "var s, t: string; begin t := 'ab'; s := 'x'" + QByteArray(" + t").repeated(terms)
            + "; WriteLn(Length(s)) end." << QByteArray::number(2 * terms + 1) + '\n';
    // Here the target s is also the first operand, while the run in the row above starts from a
    // constant.
    QTest::newRow("texts appended") << "var s, t: string; begin t := 'ab'; s := 'x'; s := s" + QByteArray(" + t").repeated(terms)
            + "; WriteLn(Length(s)) end." << QByteArray::number(2 * terms + 1) + '\n';
    QTest::newRow("products") << "var x: Double; begin x := 1.5; x := x" + QByteArray(" * 1.0").repeated(terms)
            + "; WriteLn(x) end." << QByteArray("1.5\n");
    QTest::newRow("conditions") << "var b: Boolean; begin b := True; if b" + QByteArray(" and b").repeated(terms)
            + " then WriteLn('yes') end." << QByteArray("yes\n");
    QTest::newRow("integer quotients") << "var i, j: Integer; begin j := 1; i := 1000" + QByteArray(" div j").repeated(terms)
            + "; WriteLn(i) end." << QByteArray("1000\n");
}

// A run of one operator, a + b + ... + z as generated scripts write it, is one level of the tree
// however many terms it has: it compiles and runs at any length.
void tst_Compiler::runsOfOneOperatorAreOneLevel()
{
    compareRunOutput();
}

// Operators of one level taking turns stand one above the other in the tree: the depth limit
// holds for them as for parentheses.
void tst_Compiler::operatorsTakingTurnsNest()
{
    // Each pair adds 1 to the value and two levels to the tree. 490 pairs make 980 levels, still
    // below 1000, and write 490.
    const auto turns = [](int pairs) {
        return "var x: Integer; begin x := 0; WriteLn(x" + QByteArray(" + 2 - 1").repeated(pairs) + ") end.";
    };
    QByteArray out;
    ScriptRunner::Result r = run(turns(kMaxNesting / 2 - 10), &out);
    QCOMPARE(r.report, QString());
    QCOMPARE(out, QByteArray::number(kMaxNesting / 2 - 10) + '\n');
    r = run(turns(100000), &out);
    QCOMPARE(r.status, ScriptRunner::CompileFailed);
    QVERIFY2(r.report.contains(QStringLiteral("Too many nested expressions (limit is 1000)")), qPrintable(r.report));
}

void tst_Compiler::runsComputeWhatNestedOperatorsWould_data()
{
    QTest::addColumn<QByteArray>("statements");
    QTest::addColumn<QByteArray>("output");
    // The target among the later operands is read before the run writes it.
    QTest::newRow("target read last") << QByteArray("i := 1; j := 2; i := j + j + i; WriteLn(i);") << QByteArray("5\n");
    // The value grows from ab through abab and ababc to ababcab, and the last s must still be the
    // old ab. Appending to s in place on the way would make that operand ababc and the result
    // ababcababc.
    QTest::newRow("target appended to") << QByteArray("s := 'ab'; s := s + s + 'c' + s; WriteLn(s);")
                                        << QByteArray("ababcab\n");
    QTest::newRow("wide texts") << QByteArray("w := 'a'; w := w + w + 'b' + w; WriteLn(w);") << QByteArray("aaba\n");
    // Grouping from the right would give 91 instead of 89 and 32 instead of 8; the product is 24
    // either way.
    QTest::newRow("left to right") << QByteArray("WriteLn(100 - 10 - 1, ' ', 64 div 4 div 2, ' ', 2 * 3 * 4);")
                                   << QByteArray("89 8 24\n");
    // The sum is the integer 4 after two terms, then 4.5 and 5, and the last i is added to a
    // floating-point value, which gives 7.
    QTest::newRow("a type that widens mid-run") << QByteArray("i := 2; WriteLn(i + i + 0.5 + 0.5 + i);")
                                                << QByteArray("7\n");
    // n counts the calls of F. The third operand decides the result and the fourth is not called,
    // so 3 is written straight after FALSE.
    QTest::newRow("and stops at the first false") << QByteArray("n := 0; b := F(True) and F(True) and F(False) and F(True); WriteLn(b, n);")
                                                  << QByteArray("FALSE3\n");
    QTest::newRow("or stops at the first true") << QByteArray("n := 0; if F(False) or F(True) or F(True) then WriteLn(n);")
                                                << QByteArray("2\n");
    // The sets are joined and subtracted before in is applied: the right side is [1, 2, 5], as
    // taking away the absent 3 changes nothing.
    QTest::newRow("sets") << QByteArray("WriteLn(5 in [1] + [2] + [5] - [3]);") << QByteArray("TRUE\n");
}

// A run computes what the operators one inside the other computed: left to right, each
// operand read once, short-circuit conditions stopping where they are decided.
void tst_Compiler::runsComputeWhatNestedOperatorsWould()
{
    QFETCH(QByteArray, statements);
    QFETCH(QByteArray, output);
    QByteArray out;
    const ScriptRunner::Result r = run("var i, j, n: Integer; s: string; w: WideString; b: Boolean;\n"
                                       "function F(v: Boolean): Boolean; begin n := n + 1; Result := v end;\n"
                                       "begin\n  " + statements + "\nend.", &out);
    QCOMPARE(r.report, QString());
    QCOMPARE(out, output);
}

void tst_Compiler::appendingAConstantChangesOnlyTheTarget_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("output");
    // 300 rounds of three letters make 900 characters, and the six from position 895 on are the
    // last two rounds, so a text damaged while it grew would show at its end.
    QTest::newRow("a local growing past its room")
        << QByteArray("procedure P; var s: string; i: Integer;\nbegin s := ''; for i := 1 to 300 do s := s + 'abc'; "
                      "WriteLn(Length(s), Copy(s, 895, 6)) end;\nbegin P end.")
        << QByteArray("900abcabc\n");
    // After t := s both variables hold ab. An append that wrote into the text they have in common
    // would let cd appear in t as well.
    QTest::newRow("a text another variable holds too")
        << QByteArray("var s, t: string;\nbegin s := 'ab'; t := s; s := s + 'cd'; t := t + 'e'; WriteLn(s, ' ', t) end.")
        << QByteArray("abcd abe\n");
    QTest::newRow("a global from a routine")
        << QByteArray("var s: string;\nprocedure P; begin s := s + 'x' end;\nbegin s := 'a'; P; P; WriteLn(s) end.")
        << QByteArray("axx\n");
    // Covers appending nothing to an empty text and to one that is not empty; the length of 1
    // shows that only the q was added.
    QTest::newRow("an empty target and an empty constant")
        << QByteArray("var s: string;\nbegin s := s + ''; s := s + 'q'; s := s + ''; WriteLn(s, Length(s)) end.")
        << QByteArray("q1\n");
    QTest::newRow("a wide target") << QByteArray("var w: WideString;\nbegin w := 'a'; w := w + 'bc'; WriteLn(w) end.")
                                   << QByteArray("abc\n");
}

void tst_Compiler::appendingAConstantChangesOnlyTheTarget()
{
    compareRunOutput();
}

// A run-time error in a run is placed at the operator that failed, not at the run's first.
void tst_Compiler::anErrorInARunNamesItsOperator()
{
    QByteArray out;
    const ScriptRunner::Result r = run("var i, j, k: Integer;\nbegin\n  j := 2; k := 0;\n  i := 100 div j div j div k div j;\nend.", &out);
    QCOMPARE(r.status, ScriptRunner::RunFailed);
    QCOMPARE(r.report, QStringLiteral("Runtime Error: divide by Zero at [4:24]\n"));
}

// Text that once crashed or misled the compiler: each is now one compile error at its place.
void tst_Compiler::faultyTextIsACompileErrorAtItsPlace_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("report");
    QTest::newRow("character code above 16 bits")
        << QByteArray("begin WriteLn(#70000) end.") << "[Error] (1:15): Invalid character code\n";
    QTest::newRow("character code past 64 bits")
        << QByteArray("begin WriteLn(#8888888888888888888) end.") << "[Error] (1:15): Invalid character code\n";
    // $10000 is 65536, one more than 16 bits can hold. The error stands at the start of the whole
    // literal, the quote in column 15, and not at the # sign.
    QTest::newRow("hex character code above 16 bits")
        << QByteArray("begin WriteLn('a'#$10000) end.") << "[Error] (1:15): Invalid character code\n";
    // The quotient would be 2 to the power of 63, one above the largest Int64, so the constant
    // cannot be folded. The error stands at the operator in column 37.
    QTest::newRow("Low(Int64) div -1") << QByteArray("var k: Int64; begin k := Low(Int64) div -1 end.")
                                       << "[Error] (1:37): Overflow in constant expression\n";
    QTest::newRow("sub-range of a Double constant") << QByteArray("const Half = 0.5; type T = Half..2; begin end.")
                                                    << "[Error] (1:28): Ordinal type required\n";
    // The error stands at the closing bracket in column 19, after the index type has been read,
    // and not at the name of the type.
    QTest::newRow("array indexed by Int64") << QByteArray("var a: array[Int64] of Byte; begin end.")
                                            << "[Error] (1:19): Invalid array bounds\n";
    QTest::newRow("High of a string type") << QByteArray("begin WriteLn(High(string)) end.")
                                           << "[Error] (1:15): Type mismatch\n";
}

void tst_Compiler::faultyTextIsACompileErrorAtItsPlace()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, report);
    QByteArray out;
    const ScriptRunner::Result r = run(source, &out);
    QCOMPARE(r.report, report);
    QCOMPARE(r.status, ScriptRunner::CompileFailed);
}

void tst_Compiler::codeGenRefusesATreeDeeperThanItsLimit()
{
    // x := - - ... - 1, a tree far deeper than any the parser builds.
    ExprP value = std::make_unique<Expr>();
    value->type = Builtins::get().integer;
    value->ival = 1;
    // Each turn moves the tree built so far under a new minus node, so value ends up owning a
    // chain of 10000 of them. The tree is made by hand because the parser stops such a text at its
    // own limit, before CodeGen sees it.
    for (int i = 0; i < 10 * kMaxNesting; ++i) {
        auto neg = std::make_unique<Expr>();
        neg->kind = EK::Unary;
        neg->op = uint8_t(UnOp::Neg);
        neg->type = Builtins::get().integer;
        neg->kids.push_back(std::move(value));
        value = std::move(neg);
    }
    auto target = std::make_unique<Expr>();
    target->kind = EK::Local;
    target->type = Builtins::get().integer;
    auto assign = std::make_unique<Stmt>();
    assign->kind = SK::Assign;
    assign->kids.push_back(std::move(target));
    assign->kids.push_back(std::move(value));
    Stmt body;
    body.body.push_back(std::move(assign));

    Program program;
    // genRoutine is called for index 0, so a routine must exist at that place first.
    program.routines.emplace_back();
    CodeGen gen(program);
    QString error;
    // If nothing is thrown, error stays empty and the check below fails, so a tree that is
    // accepted is noticed too.
    try {
        gen.genRoutine(0, {Builtins::get().integer}, {0}, 0, true, body, 1, 1);
    } catch (const Exception &e) {
        error = e.Message;
    }
    QVERIFY2(error.startsWith(QStringLiteral("Too many nested expressions or statements")), qPrintable(error));
}

void tst_Compiler::byteCodeKeepsTheOpcodeTableRules_data() { qiv::test::addCorpusScriptRows(); }

void tst_Compiler::byteCodeKeepsTheOpcodeTableRules()
{
    QFETCH(QString, script);
    QFile in(script);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // No API is given, so a corpus script that needs names declared by a host does not compile
    // here and ends at the return below.
    TIFPSPascalCompiler compiler(nullptr);
    compiler.AllowWrite = true;
    if (!compiler.Compile(ScriptRunner::fileToAnsi(in.readAll())))
        return; // a script that shows a compile error has no byte code
    const Program &p = *compiler.GetOutput();
    // Each routine is checked by itself. An empty text means that no rule is broken; otherwise the
    // failure shows the routine's name and the fault.
    for (const Routine &r : p.routines)
        QVERIFY2(Disassembler::check(r).isEmpty(), qPrintable(r.name + ": " + Disassembler::check(r)));
}

void tst_Compiler::checkFindsCodeThatBreaksTheRules_data()
{
    QTest::addColumn<QList<int>>("code"); // op, a, sbx for jumps (b otherwise)
    QTest::addColumn<QString>("fault");
    auto op = [](Op o) { return int(o); };
    // A jump counts from the instruction after it: JmpF at index 1 with -2 goes to 1 + 1 - 2 = 0.
    // The backward JmpF is accepted, while the Jmp of the next row, with the same place and
    // target, is a fault.
    QTest::newRow("sound") << QList<int>{op(Op::LoadInt), 1, 0, op(Op::JmpF), 1, -2, op(Op::Ret), 0, 0} << QString();
    QTest::newRow("backward Jmp") << QList<int>{op(Op::Nop), 0, 0, op(Op::Jmp), 0, -2, op(Op::Ret), 0, 0}
                                  << QStringLiteral("[8] backward jump that does not test the trap");
    // The target is index 0 + 1 + 5 = 6 in a routine of two instructions.
    QTest::newRow("jump past the end") << QList<int>{op(Op::Jmp), 0, 5, op(Op::Ret), 0, 0}
                                       << QStringLiteral("[0] jump outside the routine's instructions");
    // The target is index 2, which lies within the code but holds the Extra word of NewRec. It is
    // no instruction of its own, so the jump gets the same fault as one past the end.
    QTest::newRow("jump onto an Extra word") << QList<int>{op(Op::Jmp), 0, 1, op(Op::NewRec), 1, 2, op(Op::Extra), 0, 0, op(Op::Ret), 0, 0}
                                             << QStringLiteral("[0] jump outside the routine's instructions");
    // Faults are placed by byte offset. An instruction takes 8 bytes, so [8] is the second one,
    // the Ret that stands where FieldW needs its Extra word.
    QTest::newRow("Extra missing") << QList<int>{op(Op::FieldW), 1, 2, op(Op::Ret), 0, 0}
                                   << QStringLiteral("[8] Extra word missing");
    QTest::newRow("stray Extra") << QList<int>{op(Op::Mov), 1, 2, op(Op::Extra), 0, 0, op(Op::Ret), 0, 0}
                                 << QStringLiteral("[8] Extra word out of place");
    // [8] is the offset just past the single Mov, where the code stops without a Ret.
    QTest::newRow("no Ret") << QList<int>{op(Op::Mov), 1, 2} << QStringLiteral("[8] the code does not end with Ret");
}

void tst_Compiler::checkFindsCodeThatBreaksTheRules()
{
    QFETCH(QList<int>, code);
    QFETCH(QString, fault);
    Routine r;
    // Takes the list three numbers at a time; one or two left over at the end would be dropped
    // without notice.
    for (qsizetype k = 0; k + 2 < code.size(); k += 3) {
        Instr in;
        in.op = Op(code[k]);
        in.a = uint16_t(code[k + 1]);
        // A jump's third number goes through setBx as an unsigned value, so an offset such as -2
        // is passed by its bit pattern. Other instructions keep the number in b, cut to 16 bits.
        if (opHas(in.op, OpFlag::Jump))
            in.setBx(uint32_t(code[k + 2]));
        else
            in.b = uint16_t(code[k + 2]);
        // code and pos grow together, one position for each instruction; the position itself does
        // not matter to these rows.
        r.code.push_back(in);
        r.pos.push_back({1, 1});
    }
    QCOMPARE(Disassembler::check(r), fault);
}

QTEST_GUILESS_MAIN(tst_Compiler)
#include "tst_Compiler.moc"
