/*
 * Drives the component through whole compile and execute cycles and compares what the scripts
 * write, the error state and the order of the events. One API and one importer, built once in the
 * fixture, serve all tests, and each test makes its engines from them as locals. setUp gives an
 * engine its script and an OnExecute that binds the host variable and routes the output, which
 * takes effect only once Execute runs. Natives that act on an engine find it through the datum
 * registered with them.
 */
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtTest/QTest>

#include <new>
#include <stdexcept>

using namespace qiv::pascal;

// The compile-and-execute component as the cells drive it: import events, the error texts,
// the per-compile importer over the shared one, and scripts that run scripts.
class TFooY : public QObject
{
    Q_OBJECT
};

namespace {
// A method's declared parameter is arg(1) here, while the plain function Triple further down reads
// its first one at arg(0). Code moved from one kind to the other must shift its indexes.
void twiceShared(NativeCall &c) { c.result().i = c.arg(1).i * 2; }
// Ten times the shared answer, so the output tells which binding ran: Twice(1) gives 2 from the
// shared importer and 20 from the layer.
void twiceLayer(NativeCall &c) { c.result().i = c.arg(1).i * 20; }
void plusOne(NativeCall &c) { c.result().i = c.arg(1).i + 1; }
// Throws what native code may throw, by kind.
void fail(NativeCall &c)
{
    switch (c.arg(1).i) {
    case 0: throw std::runtime_error("坏了");
    case 1: throw Exception(QStringLiteral("坏了"));
    case 2: throw std::bad_alloc();
    default: throw 42;
    }
}

// Natives that reach an engine: the datum is the component to act on.
TIFPS3CompExec *engineOf(NativeCall &c) { return const_cast<TIFPS3CompExec *>(static_cast<const TIFPS3CompExec *>(c.data)); }
void recompile(NativeCall &c) { c.result().i = engineOf(c)->Compile(); }
void execute(NativeCall &c) { c.result().i = engineOf(c)->Execute(); }

struct Shared {
    std::shared_ptr<ScriptApi> api = std::make_shared<ScriptApi>();
    std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    Shared()
    {
        ApiBuilder b(nullptr, api);
        const ClassDecl *foo = b.DeclareClass(b.DeclareClass(nullptr, "TObject"), "TFooY");
        b.DeclareMethod(foo, "function Twice(x: Integer): Integer");
        b.DeclareMethod(foo, "function PlusOne(x: Integer): Integer");
        // Has no BindMethod below: memberWithoutBindingFailsTheCompile needs a member that the
        // compiler knows and the importer cannot supply.
        b.DeclareMethod(foo, "function Unbound: Integer");
        b.DeclareMethod(foo, "procedure Fail(Kind: Integer)");
        b.DeclareVariable("Foo", "TFooY");
        TIFPSRuntimeClass *rc = importer->AddRuntimeClass("TFooY", &TFooY::staticMetaObject);
        rc->BindMethod({twiceShared, nullptr}, "Twice");
        rc->BindMethod({plusOne, nullptr}, "PlusOne");
        rc->BindMethod({fail, nullptr}, "Fail");
    }
};
} // namespace

// Qt Test calls init before each test function and each data row, so m_out starts empty there; a
// test that runs a second script within one row clears it itself. m_shared and m_foo live through
// all tests.
class tst_CompExec : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_out.clear(); }
    void compileAndExecuteRaiseTheirEventsInOrder();
    void runtimeErrorNamesProcedurePositionAndLine();
    void memberWithoutBindingFailsTheCompile();
    void perCompileBindingsComeBeforeTheSharedOnes();
    void recompilingARunningEngineIsRefused();
    void nativeExceptionsAreScriptErrorsAndLeaveTheEngineReady_data();
    void nativeExceptionsAreScriptErrorsAndLeaveTheEngineReady();
    void aNativeRunsAnotherScriptOnAnotherEngine();
    void theMainBlockDoesNotRunInsideItself();
    void compileForSymbolsKeepsTheTablesAndLoadsNothing();
    void aNewEngineFindsNothingAnEarlierOneLeft_data();
    void aNewEngineFindsNothingAnEarlierOneLeft();

private:
    void setUp(TIFPS3CompExec &e, const QString &script);
    Shared m_shared;
    TFooY m_foo;
    QString m_out;
};

// May be called again on the same engine to give it another script. It replaces OnExecute too, so
// a test that wraps that event must do so afterwards. The lambdas hold this, so the engine must
// not outlive the test object.
void tst_CompExec::setUp(TIFPS3CompExec &e, const QString &script)
{
    e.Script = script.split(QLatin1Char('\n'));
    e.AllowWrite = true;
    e.OnExecute = [this](TIFPS3CompExec &x) {
        x.Exec().SetVarToInstance("FOO", &m_foo);
        x.Exec().OnWrite = [this](const QByteArray &b) { m_out += qiv::text::fromAnsi(b); };
    };
}

void tst_CompExec::compileAndExecuteRaiseTheirEventsInOrder()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    // TKind and Triple exist only because the events below declare them before the script's text
    // needs them. Ord(kTwo) is 1 and Triple(2) is 6, hence the output 1 6.
    setUp(e, QStringLiteral("var k: TKind; begin k := kTwo; WriteLn(Ord(k), ' ', Triple(2)) end."));
    QStringList events;
    e.OnExecImport = [&](TIFPS3CompExec &, TIFPSExec &, TIFPSRuntimeClassImporter &) { events << "exec import"; };
    e.OnCompImport = [&](TIFPS3CompExec &, TIFPSPascalCompiler &c) {
        events << "comp import";
        c.DeclareType("TKind", "(kOne, kTwo)");
    };
    e.OnCompile = [&](TIFPS3CompExec &, TIFPSPascalCompiler &c) {
        events << "compile";
        c.DeclareFunction({[](NativeCall &n) { n.result().i = n.arg(0).i * 3; }, nullptr},
                          "function Triple(x: Integer): Integer;");
    };
    // Copied before the event is replaced: without the call to this copy, nothing would route the
    // output to m_out.
    const auto execute = e.OnExecute;
    e.OnExecute = [&](TIFPS3CompExec &x) {
        events << "execute";
        execute(x);
    };
    QVERIFY(e.Compile());
    QVERIFY(e.Execute());
    QCOMPARE(events, QStringList({"exec import", "comp import", "compile", "execute"}));
    QCOMPARE(m_out, QStringLiteral("1 6\n"));
    QCOMPARE(e.ExecErrorToString(), QStringLiteral("No Error"));
}

void tst_CompExec::runtimeErrorNamesProcedurePositionAndLine()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("var n: Integer;\nprocedure First; begin end;\nprocedure Boom;\nbegin\n  n := 10 div n;\nend;\n"
                            "begin\n  First;\n  Boom;\nend."));
    QVERIFY(e.Compile());
    QVERIFY(!e.Execute());
    QCOMPARE(e.ExecErrorToString(), QStringLiteral("divide by Zero"));
    QCOMPARE(e.ExecErrorProcNo(), e.Exec().program()->findRoutine("BOOM"));
    const Routine &boom = e.Exec().program()->routines[size_t(e.ExecErrorProcNo())];
    // A byte offset into the routine's code, so it must be a multiple of the instruction size;
    // divided by that size it is the index of the instruction that failed.
    const int pos = e.ExecErrorByteCodePosition();
    QCOMPARE(pos % int(sizeof(Instr)), 0);
    QCOMPARE(boom.code[size_t(pos) / sizeof(Instr)].op, Op::DivI);
    QCOMPARE(e.ExecErrorRow(), 5);
    QCOMPARE(e.ExecErrorCol(), 11);
}

void tst_CompExec::memberWithoutBindingFailsTheCompile()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("begin WriteLn(Foo.Unbound) end."));
    QVERIFY(!e.Compile());
    QCOMPARE(e.CompilerMessageCount(), 1);
    QCOMPARE(e.CompilerMessage(0).text, QStringLiteral("Cannot Import TFOOY.UNBOUND"));
    // The same engine takes the next script. A closing parenthesis is missing, and the error
    // stands at the word found in its place, the end in column 28.
    setUp(e, QStringLiteral("begin WriteLn(Foo.Twice(1) end."));
    QVERIFY(!e.Compile());
    QCOMPARE(e.CompilerErrorToStr(0), QStringLiteral("[Error] (1:28): ')' expected"));
}

void tst_CompExec::perCompileBindingsComeBeforeTheSharedOnes()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("begin WriteLn(Foo.Twice(1), ' ', Foo.PlusOne(1)) end."));
    // x is the importer of this compile. Only Twice is bound in it, so 1 gives 20, while PlusOne
    // is still found in the shared importer and gives 2.
    e.OnExecImport = [](TIFPS3CompExec &, TIFPSExec &, TIFPSRuntimeClassImporter &x) {
        x.AddRuntimeClass("TFOOY")->BindMethod({twiceLayer, nullptr}, "TWICE");
    };
    QVERIFY(e.Compile());
    QVERIFY(e.Execute());
    QCOMPARE(m_out, QStringLiteral("20 2\n"));
    // The layer belongs to that compile only: the shared importer is unchanged.
    QVERIFY(m_shared.importer->FindClass("TFOOY")->find("TWICE")->fn.fn == twiceShared);
}

void tst_CompExec::recompilingARunningEngineIsRefused()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("begin WriteLn('recompiled: ', Recompile); WriteLn('outer goes on') end."));
    e.OnCompile = [](TIFPS3CompExec &self, TIFPSPascalCompiler &c) {
        c.DeclareFunction({recompile, &self}, "function Recompile: Boolean;");
    };
    QVERIFY(e.Compile());
    // The refused Compile returns False and leaves the running program in place, so the second
    // WriteLn still runs. Its message can be read after the run.
    QVERIFY(e.Execute());
    QCOMPARE(m_out, QStringLiteral("recompiled: FALSE\nouter goes on\n"));
    QCOMPARE(e.CompilerMessage(0).text, QStringLiteral("Script is running"));
    QVERIFY(e.Compile()); // once the script has ended
}

void tst_CompExec::nativeExceptionsAreScriptErrorsAndLeaveTheEngineReady_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message"); // what the script's handler reads
    QTest::newRow("std::runtime_error") << 0 << "Exception: 坏了" << "坏了";
    QTest::newRow("the system's Exception") << 1 << "Exception: 坏了" << "坏了";
    QTest::newRow("std::bad_alloc") << 2 << "Out Of Memory" << "Out Of Memory";
    QTest::newRow("not a std::exception") << 3 << "Internal error" << "Internal error";
}

void tst_CompExec::nativeExceptionsAreScriptErrorsAndLeaveTheEngineReady()
{
    QFETCH(int, kind);
    QFETCH(QString, error);
    QFETCH(QString, message);
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("begin\n  WriteLn('before');\n  Foo.Fail(%1);\n  WriteLn('after');\nend.").arg(kind));
    QVERIFY(e.Compile());
    QVERIFY(!e.Execute());
    QCOMPARE(e.ExecErrorToString(), error);
    QCOMPARE(e.ExecErrorRow(), 3);
    QCOMPARE(m_out, QStringLiteral("before\n"));
    QVERIFY(!e.Running());
    // Ready for the next compile, and a script that handles the error goes on after it.
    setUp(e, QStringLiteral("begin\n  try\n    Foo.Fail(%1);\n  except\n    on E: Exception do WriteLn(E.Message);\n"
                            "  end;\n  WriteLn('after');\nend.").arg(kind));
    // The first script left its line in the buffer, and init does not run between the two halves
    // of a row.
    m_out.clear();
    QVERIFY2(e.Compile(), qPrintable(e.CompilerMessageCount() ? e.CompilerErrorToStr(0) : QString()));
    QVERIFY2(e.Execute(), qPrintable(e.ExecErrorToString()));
    QCOMPARE(m_out, message + QStringLiteral("\nafter\n"));
}

void tst_CompExec::aNativeRunsAnotherScriptOnAnotherEngine()
{
    TIFPS3CompExec inner(m_shared.api, m_shared.importer);
    setUp(inner, QStringLiteral("var i: Integer; begin for i := 1 to 2 do WriteLn('inner ', Foo.Twice(i)) end."));
    QVERIFY(inner.Compile());
    TIFPS3CompExec outer(m_shared.api, m_shared.importer);
    setUp(outer, QStringLiteral("var s: string; begin s := 'kept'; WriteLn('before'); WriteLn('inner ran: ', RunInner);"
                                " RunInner; WriteLn('after ', s) end."));
    outer.OnCompile = [&inner](TIFPS3CompExec &, TIFPSPascalCompiler &c) {
        c.DeclareFunction({execute, &inner}, "function RunInner: Boolean;");
    };
    QVERIFY(outer.Compile());
    QVERIFY2(outer.Execute(), qPrintable(outer.ExecErrorToString()));
    // WriteLn writes each argument before it evaluates the next: the label comes out first, then
    // RunInner's two lines, then its result TRUE. The second RunInner is a statement and its
    // result is dropped.
    QCOMPARE(m_out, QStringLiteral("before\ninner ran: inner 2\ninner 4\nTRUE\ninner 2\ninner 4\nafter kept\n"));
}

// n stops endless recursion and counts the runs of the block. The nested Execute returns False
// without touching n, so it stays 1; a second run on the same variables would make the last line n
// = 2.
void tst_CompExec::theMainBlockDoesNotRunInsideItself()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("var n: Integer; begin n := n + 1; if n = 1 then WriteLn('nested: ', RunAgain); WriteLn('n = ', n) end."));
    e.OnCompile = [](TIFPS3CompExec &self, TIFPSPascalCompiler &c) {
        c.DeclareFunction({execute, &self}, "function RunAgain: Boolean;");
    };
    QVERIFY(e.Compile());
    QVERIFY(e.Execute());
    QCOMPARE(m_out, QStringLiteral("nested: FALSE\nn = 1\n"));
}

void tst_CompExec::compileForSymbolsKeepsTheTablesAndLoadsNothing()
{
    TIFPS3CompExec e(m_shared.api, m_shared.importer);
    setUp(e, QStringLiteral("begin end."));
    // Loads a program first, so the null check below shows that CompileForSymbols dropped it, not
    // just that there was none.
    QVERIFY(e.Compile());
    setUp(e, QStringLiteral("var d: TFooY; n: Integer; begin end."));
    QVERIFY(e.CompileForSymbols());
    QVERIFY(!e.Exec().program());
    const auto globals = e.Comp().GlobalVariables();
    QCOMPARE(globals.size(), size_t(3)); // the host variable Foo first
    QCOMPARE(globals[1].name, QByteArray("d"));
    QCOMPARE(globals[1].type->cls, e.Comp().FindClassSymbol("TFOOY"));
    e.Comp().FreeSymbolTables();
    QVERIFY(!e.Comp().HasSymbols());
    setUp(e, QStringLiteral("var d: TFooY begin end."));
    QVERIFY(!e.CompileForSymbols());
}

void tst_CompExec::aNewEngineFindsNothingAnEarlierOneLeft_data()
{
    // Left calls itself depth times below its first call: 0 gives one frame, 3 gives four and
    // 20000 gives 20001.
    QTest::addColumn<int>("depth");
    QTest::newRow("the variables") << 0;
    QTest::newRow("a routine's locals") << 3;
    QTest::newRow("locals twenty thousand calls deep") << 20000;
}

// Each engine fills what it uses: its variables and, in every call, a local it reads before it
// sets it. The next engine, made after the one before has gone, reads them all empty.
void tst_CompExec::aNewEngineFindsNothingAnEarlierOneLeft()
{
    QFETCH(int, depth);
    // Left adds up x as each call finds it and then puts 7 there. Empty locals give 0 at every
    // depth, while at depth 3 four stale sevens would give 28. g and s are written before they are
    // set.
    const QString script = QStringLiteral(
        "var g: Integer; s: string;\n"
        "function Left(n: Integer): Integer;\n"
        "var x: Integer;\n"
        "begin Result := x; x := 7; if n > 0 then Result := Result + Left(n - 1) end;\n"
        "begin WriteLn(IntToStr(g) + '/' + s + '/' + IntToStr(Left(%1))); g := 5; s := 'x' end.").arg(depth);
    // The first round leaves values behind, and the later two could find them. e ends with its
    // round, so its memory is free before the next engine is made.
    for (int round = 0; round < 3; ++round) {
        m_out.clear();
        TIFPS3CompExec e(m_shared.api, m_shared.importer);
        setUp(e, script);
        QVERIFY(e.Compile());
        QVERIFY2(e.Execute(), qPrintable(e.ExecErrorToString()));
        QCOMPARE(m_out, QStringLiteral("0//0\n"));
    }
}

QTEST_GUILESS_MAIN(tst_CompExec)
#include "tst_CompExec.moc"
