/*
 * Runs short Pascal scripts on TIFPS3DebugCompExec and checks where they pause, how they continue,
 * which globals can be read and what the disassembler lists. The breakpoint, stepping and stop
 * tests go through run(), which compiles the shared script, lets the caller arm a pause, and then
 * executes; each pause comes back through OnIdle, where the caller's command moves the script on.
 * The other tests drive an engine or a bare TIFPSExec directly. Row numbers and totals expected by
 * the tests depend on the exact line layout of the shared script.
 */
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/Disassembler.h"
#include "platform/pascal/TIFPS3DebugCompExec.h"
#include "platform/text/Exception.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

using namespace qiv::pascal;

namespace {
// The text starts right behind the opening parenthesis, so the var line is row 1: Add's body is
// row 4, its end row 5, the main block's statements are rows 7 to 10 and the final end is row 11.
// Inserting or removing a line shifts the rows the tests expect. The declaration order matters
// too, because i, total, s makes total global number 1 in the listing.
const char *const kScript = R"(var i, total: Integer; s: string;
procedure Add(x: Integer);
begin
  total := total + x;
end;
begin
  total := 0;
  for i := 1 to 3 do
    Add(i);
  s := 'done';
end.)";

// Where the script paused, and what it saw there.
struct Stop {
    // Row as the engine counts it, starting at 1; run() stores -1 here to mark a run that did not
    // end.
    int row;
    // Value of the script's total at the moment of the pause, which shows whether the line in row
    // has already run.
    int total;
    bool operator==(const Stop &o) const { return row == o.row && total == o.total; }
};
} // namespace

class tst_Debugger : public QObject
{
    Q_OBJECT
private slots:
    void breakpointPausesBeforeItsLineUntilResumed();
    void steppingFollowsTheLines_data();
    void steppingFollowsTheLines();
    void stopWhilePausedEndsTheRunWithoutError();
    void pauseWithoutIdleHandlerGoesOn_data();
    void pauseWithoutIdleHandlerGoesOn();
    void pauseRequestedWhileRunningStopsAtTheNextLine();
    void commandsTheEngineRefusesRaiseItsError();
    void globalsOfEveryKindAreEnumerable();
    void listingShowsEveryRoutineAndTheByteCodeMatchesIt();
    void boundReadHelperIsCalledDirectly();

private:
    // Runs the script on a debug engine; at every pause `onPause` decides what to do next.
    std::vector<Stop> run(const std::function<void(TIFPS3DebugCompExec &)> &beforeRun,
                          const std::function<void(TIFPS3DebugCompExec &)> &onPause, bool *ok = nullptr,
                          int *afterExecute = nullptr);
};

// Compiles the shared script, installs the handlers, calls beforeRun and then blocks in Execute()
// until the script ends. If the compile fails, it returns an empty list and leaves ok and
// afterExecute untouched, so callers set them to values their own checks would reject.
std::vector<Stop> tst_Debugger::run(const std::function<void(TIFPS3DebugCompExec &)> &beforeRun,
                                    const std::function<void(TIFPS3DebugCompExec &)> &onPause, bool *ok,
                                    int *afterExecute)
{
    std::vector<Stop> stops;
    TIFPS3DebugCompExec engine;
    engine.Script = QString::fromLatin1(kScript).split(QLatin1Char('\n'));
    if (!engine.Compile())
        return stops;
    // The slot number is looked up after Compile(), because the globals come from the compiled
    // program; names are given in upper case.
    const int total = engine.Exec().FindGlobal("TOTAL");
    bool recorded = false;
    engine.OnIdle = [&](TIFPS3DebugCompExec &e) {
        // A failed QVERIFY in this lambda leaves only the lambda, not run() or the test.
        QVERIFY(e.Paused());
        // OnIdle is called over and over while paused: the first call records the pause, the
        // second gives the command that ends it.
        if (!recorded) {
            stops.push_back({e.Exec().CurrentRow(), int(e.Exec().GlobalSlot(total)->i)});
            recorded = true;
            return;
        }
        // Cleared before the command is given, so the next pause starts with a recording call
        // again.
        recorded = false;
        onPause(e);
    };
    int after = 0;
    engine.OnAfterExecute = [&](TIFPS3DebugCompExec &) { ++after; };
    // Runs after the handlers are in place and before Execute(), so a breakpoint or step set here
    // already applies to the script's first line.
    if (beforeRun)
        beforeRun(engine);
    const bool ran = engine.Execute();
    if (ok)
        *ok = ran;
    if (afterExecute)
        *afterExecute = after;
    // The extra entry makes a comparison of the list or of its size fail in the caller.
    if (engine.Running())
        stops.push_back({-1, -1}); // never expected: the run is over
    return stops;
}

void tst_Debugger::breakpointPausesBeforeItsLineUntilResumed()
{
    int after = 0;
    // Row 4 is set and cleared again, so the three passes through Add must not pause there; only
    // row 9 may.
    const auto stops = run([](TIFPS3DebugCompExec &e) { e.SetBreakPoint(9); e.SetBreakPoint(4); e.ClearBreakPoint(4); },
                           [](TIFPS3DebugCompExec &e) { e.Resume(); }, nullptr, &after);
    // Each total is the one before the call on row 9: 0 before Add(1), 1 before Add(2) and 3
    // before Add(3). A pause after the line would give 1, 3 and 6.
    QCOMPARE(stops, (std::vector<Stop>{{9, 0}, {9, 1}, {9, 3}}));
    QCOMPARE(after, 1);
}

void tst_Debugger::steppingFollowsTheLines_data()
{
    QTest::addColumn<bool>("into");
    // Rows in the order of the pauses. Row 8 appears four times: once ahead of each of the three
    // passes, and once more when the loop ends and goes on to row 10.
    QTest::addColumn<QList<int>>("rows");
    // Into enters Add (line 4, then its end on line 5); over stays in the main block.
    QTest::newRow("step into") << true << QList<int>{7, 8, 9, 4, 5, 8, 9, 4, 5, 8, 9, 4, 5, 8, 10, 11};
    QTest::newRow("step over") << false << QList<int>{7, 8, 9, 8, 9, 8, 9, 8, 10, 11};
}

void tst_Debugger::steppingFollowsTheLines()
{
    QFETCH(bool, into);
    QFETCH(QList<int>, rows);
    auto step = [into](TIFPS3DebugCompExec &e) { into ? e.StepInto() : e.StepOver(); };
    // The same command serves both purposes: given before the run it causes the pause on row 7,
    // and given at each pause it leads to the next one.
    const auto stops = run(step, step);
    QList<int> seen;
    for (const Stop &s : stops)
        seen.push_back(s.row);
    QCOMPARE(seen, rows);
}

void tst_Debugger::stopWhilePausedEndsTheRunWithoutError()
{
    // Starts as true so that the check for false below proves that run() really stored the result
    // of Execute().
    bool ok = true;
    int after = 0;
    const auto stops = run([](TIFPS3DebugCompExec &e) { e.SetBreakPoint(10); },
                           [](TIFPS3DebugCompExec &e) { QVERIFY(e.Stop()); }, &ok, &after);
    // One stop means that nothing paused after Stop(). Execute() then reports false, yet
    // OnAfterExecute still fires exactly once.
    QCOMPARE(stops.size(), size_t(1));
    QVERIFY(!ok);
    QCOMPARE(after, 1);
}

void tst_Debugger::pauseWithoutIdleHandlerGoesOn_data()
{
    QTest::addColumn<bool>("handlerLeaves");
    QTest::newRow("no handler") << false;
    QTest::newRow("handler taken away at the first pause") << true;
}

void tst_Debugger::pauseWithoutIdleHandlerGoesOn()
{
    QFETCH(bool, handlerLeaves);
    // Breakpoints and a step left on an engine by an earlier debugging session: with nothing to
    // wait in, every pause must let the script go on instead of spinning.
    TIFPS3DebugCompExec engine;
    engine.Script = QString::fromLatin1(kScript).split(QLatin1Char('\n'));
    QVERIFY(engine.Compile());
    engine.SetBreakPoint(4);
    engine.SetBreakPoint(10);
    int idle = 0;
    if (handlerLeaves)
        engine.OnIdle = [&idle](TIFPS3DebugCompExec &e) {
            // Counting comes before the handler clears itself, since clearing it may destroy the
            // closure that holds the captured reference.
            ++idle;
            e.OnIdle = nullptr;
        };
    // Armed before Execute(), so the script pauses at its first line, ahead of both breakpoints.
    engine.StepInto();
    QVERIFY(engine.Execute());
    QVERIFY(!engine.Running());
    // The sum 1 + 2 + 3 shows that the loop ran to its end despite the breakpoints on rows 4 and
    // 10.
    QCOMPARE(engine.Exec().GlobalSlot(engine.Exec().FindGlobal("TOTAL"))->i, 6);
    // One call at most: after the handler has removed itself, the breakpoints still ahead find
    // nothing to call.
    QCOMPARE(idle, handlerLeaves ? 1 : 0);
}

void tst_Debugger::pauseRequestedWhileRunningStopsAtTheNextLine()
{
    TIFPS3DebugCompExec engine;
    engine.Script = QString::fromLatin1(kScript).split(QLatin1Char('\n'));
    QVERIFY(engine.Compile());
    std::vector<int> paused;
    // The request comes while row 4 is being reported, and the pause is seen on row 5. Add runs
    // three times, hence 5, 5, 5.
    engine.OnLineInfo = [](TIFPS3DebugCompExec &e, int, int, int row, int) {
        if (row == 4 && !e.Paused())
            e.Pause(); // as the window's button would while the script runs
    };
    engine.OnIdle = [&](TIFPS3DebugCompExec &e) {
        paused.push_back(e.Exec().CurrentRow());
        e.Resume();
    };
    QVERIFY(engine.Execute());
    QCOMPARE(paused, (std::vector<int>{5, 5, 5}));
}

// Checks commands given in the wrong state. StepInto() without a compiled script, and Resume() or
// Pause() without a running one, raise an exception, while Stop() merely returns false.
void tst_Debugger::commandsTheEngineRefusesRaiseItsError()
{
    TIFPS3DebugCompExec engine;
    QVERIFY_THROWS_EXCEPTION(Exception, engine.StepInto());
    engine.Script = QStringList{QStringLiteral("begin end.")};
    QVERIFY(engine.Compile());
    QVERIFY_THROWS_EXCEPTION(Exception, engine.Resume());
    QVERIFY_THROWS_EXCEPTION(Exception, engine.Pause());
    QVERIFY(!engine.Stop());
    try {
        // The check above has already established that this call throws, so the catch block only
        // has to compare the message.
        engine.Resume();
    } catch (const Exception &e) {
        QCOMPARE(e.Message, QStringLiteral("Not running"));
    }
}

// Gives a value to one global of each kind, runs the script to its end, and reads the globals back
// as QVariant by name. The names come back in upper case and in the order of declaration.
void tst_Debugger::globalsOfEveryKindAreEnumerable()
{
    TIFPS3DebugCompExec engine;
    engine.Script = QStringList{QStringLiteral(R"(
type TColor = (cRed, cGreen); TPoint = record X, Y: Integer; end;
var n: Integer; big: Int64; f: Double; b: Boolean; c: Char; s: string; w: WideString;
  e: TColor; st: set of TColor; p: TPoint; sa: array[1..2] of string; da: array of Integer;
  v: Variant; o: Exception; proc: procedure;
procedure Nothing; begin end;
begin
  n := 42; big := Int64(1) shl 40; f := 1.5; b := True; c := 'x'; s := 'ab'; w := 'wide'; e := cGreen;
  st := [cRed, cGreen]; p.X := 1; p.Y := 2; sa[2] := 'two'; SetLength(da, 2); da[1] := 7;
  v := 'var'; o := Exception.Create('boom'); proc := Nothing;
end.)")};
    QVERIFY(engine.Compile());
    QVERIFY(engine.Execute());
    const TIFPSExec &x = engine.Exec();
    QStringList names;
    for (int g = 0; g < x.GlobalCount(); ++g)
        names << QString::fromLatin1(x.GlobalName(g));
    QCOMPARE(names, QStringList({"N", "BIG", "F", "B", "C", "S", "W", "E", "ST", "P", "SA", "DA", "V", "O", "PROC"}));
    auto value = [&x](const char *name) { return x.GlobalValue(x.FindGlobal(name)); };
    QCOMPARE(value("N").toInt(), 42);
    QCOMPARE(value("BIG").toLongLong(), 1LL << 40);
    QCOMPARE(value("F").toDouble(), 1.5);
    QCOMPARE(value("B").toBool(), true);
    QCOMPARE(value("C").toString(), QStringLiteral("x"));
    QCOMPARE(value("S").toString(), QStringLiteral("ab"));
    QCOMPARE(value("W").toString(), QStringLiteral("wide"));
    // An enumeration value reads as its ordinal: cRed is 0 and cGreen is 1. The set below is a
    // list of such ordinals, so both members give 0 and 1.
    QCOMPARE(value("E").toInt(), 1);
    QCOMPARE(value("ST").toList(), (QVariantList{0, 1}));
    QCOMPARE(value("P").toList(), (QVariantList{1, 2}));
    // Elements the script never assigned still take their place in the list: sa[1] reads as an
    // empty string, and da[0] below as 0.
    QCOMPARE(value("SA").toList(), (QVariantList{QString(), QStringLiteral("two")}));
    QCOMPARE(value("DA").toList(), (QVariantList{0, 7}));
    QCOMPARE(value("V").toString(), QStringLiteral("var"));
    QCOMPARE(value("O").value<QObject *>()->property("Message").toString(), QStringLiteral("boom"));
    // A procedure variable reads as the number of the routine it holds, the same number
    // findRoutine() returns.
    QCOMPARE(value("PROC").toInt(), x.program()->findRoutine("NOTHING"));
}

void tst_Debugger::listingShowsEveryRoutineAndTheByteCodeMatchesIt()
{
    TIFPS3DebugCompExec engine;
    engine.Script = QString::fromLatin1(kScript).split(QLatin1Char('\n'));
    QVERIFY(engine.Compile());
    const Program &p = *engine.Exec().program();
    const QString listing = Disassembler::listing(p);
    QVERIFY(listing.contains(QLatin1String("proc 0 !MAIN")));
    QVERIFY(listing.contains(QLatin1String("proc 1 ADD")));
    QVERIFY(listing.contains(QLatin1String("global 1 TOTAL: Integer")));
    // Summed over the routines, this must equal the listing lines that begin with two spaces and a
    // bracket, and the byte code must take sizeof(Instr) bytes for each of them.
    size_t instructions = 0;
    for (const Routine &r : p.routines)
        instructions += r.code.size();
    QCOMPARE(size_t(listing.count(QLatin1String("\n  ["))), instructions);
    QCOMPARE(size_t(Disassembler::byteCode(p).size()), instructions * sizeof(Instr));
    // Every instruction's line refers to the script: the call of Add sits on line 9.
    QVERIFY(listing.contains(QRegularExpression(QStringLiteral("Call +\\d+ 1 ; 9:"))));
}

namespace {
class TLabelX : public QObject
{
public:
    QString caption = QStringLiteral("hello");
};
// Puts the caption into the result slot as a script string. The string already in the slot is
// released first, because overwriting the pointer would lose that reference.
void captionRead(NativeCall &c)
{
    release(c.result().r);
    c.result().r = newStr(static_cast<TLabelX *>(c.selfObject())->caption.toLatin1());
}
void failingRead(NativeCall &) { TIFPSExec::raise(TIFError::erCustomError, QStringLiteral("no")); }
} // namespace

// Calls read helpers on an engine that has no program loaded. An error raised in the helper comes
// back as false instead of as an exception, and so does a null object, which must be turned down
// before captionRead reads its caption.
void tst_Debugger::boundReadHelperIsCalledDirectly()
{
    TIFPSExec exec;
    TLabelX label;
    QVariant v;
    QVERIFY(exec.CallPropertyReader({captionRead, nullptr}, Builtins::get().string, &label, &v));
    QCOMPARE(v.toString(), QStringLiteral("hello"));
    QVERIFY(!exec.CallPropertyReader({failingRead, nullptr}, Builtins::get().string, &label, &v));
    QVERIFY(!exec.CallPropertyReader({captionRead, nullptr}, Builtins::get().string, nullptr, &v));
}

QTEST_GUILESS_MAIN(tst_Debugger)
#include "tst_Debugger.moc"
