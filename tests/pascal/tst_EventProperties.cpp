/*
 * Checks event properties whose handlers are script procedures kept by a native object. An
 * assignment in the script reaches a write helper, which stores a ScriptMethod in the button;
 * native code calls it later, after the script's main block has ended or nested inside a running
 * script. Fixture declares and binds the button class, and load() compiles a script and loads it
 * into an engine. A test must then point the script's Button variable at a live object before
 * RunScript().
 */
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/text/Codec.h"

#include <QtTest/QTest>

using namespace qiv::pascal;

// A native control with two events, as the bindings offer them: the engine hands the script's
// procedure to the write helper, native code keeps it and fires it later.
class TButtonX : public QObject
{
    Q_OBJECT
public:
    ScriptMethod onClick;
    ScriptMethod onCloseQuery;

    // Fires the event with the button as Sender and returns whether the handler ran without an
    // error. With no live handler the result is false.
    bool click()
    {
        QVariantList args{QVariant::fromValue<QObject *>(this)};
        return onClick.call(args);
    }
    // What the form asks before closing: the handler may say no through its var argument.
    bool canClose(bool *called = nullptr)
    {
        // The second argument starts as true, so closing is allowed unless a handler writes false
        // into it. The list is a named variable because call() writes var arguments back into it.
        QVariantList args{QVariant::fromValue<QObject *>(this), true};
        const bool ran = onCloseQuery.call(args);
        if (called)
            *called = ran;
        return args[1].toBool();
    }
};

namespace {
TButtonX *button(NativeCall &c) { return static_cast<TButtonX *>(c.selfObject()); }
void clickRead(NativeCall &c) { c.setMethodResult(button(c)->onClick); }
// Argument 1 holds the assigned procedure; assigning nil in the script stores an unassigned
// ScriptMethod.
void clickWrite(NativeCall &c) { button(c)->onClick = c.methodArg(1); }
void closeQueryWrite(NativeCall &c) { button(c)->onCloseQuery = c.methodArg(1); }
void closeQueryRead(NativeCall &c) { c.setMethodResult(button(c)->onCloseQuery); }
// Lets the script fire its own handler. The result of click() is dropped here, yet an error from
// the handler still reaches the script that called Click.
void clickMethod(NativeCall &c) { button(c)->click(); }

struct Fixture {
    std::shared_ptr<ScriptApi> api = std::make_shared<ScriptApi>();
    std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    Fixture()
    {
        ApiBuilder b(nullptr, api);
        // Declarations build on each other: TObject comes before the class derived from it and the
        // event types that mention it, and those types come before the properties that use them.
        const ClassDecl *obj = b.DeclareClass(nullptr, "TObject");
        const ClassDecl *btn = b.DeclareClass(obj, "TButtonX");
        b.DeclareType("TNotifyEvent", "procedure(Sender: TObject) of object");
        b.DeclareType("TCloseQueryEvent", "procedure(Sender: TObject; var CanClose: Boolean) of object");
        b.DeclareProperty(btn, "OnClick", "TNotifyEvent", 0);
        b.DeclareProperty(btn, "OnCloseQuery", "TCloseQueryEvent", 0);
        b.DeclareMethod(btn, "procedure Click");
        b.DeclareVariable("Button", "TButtonX");
        TIFPSRuntimeClass *rc = importer->AddRuntimeClass("TButtonX", &TButtonX::staticMetaObject);
        // The names given to the binding calls repeat the declared ones, which is how a script's
        // access to a property finds its native helper.
        rc->BindEventPropertyHelpers({clickRead, nullptr}, {clickWrite, nullptr}, "OnClick");
        rc->BindEventPropertyHelpers({closeQueryRead, nullptr}, {closeQueryWrite, nullptr}, "OnCloseQuery");
        rc->BindMethod({clickMethod, nullptr}, "Click");
    }
};

// The literal begins with a line break, so row 1 is empty and the raise statement sits on row 7.
// Some tests replace the WriteLn('assigned: ...') statement by its exact text; if it is reworded
// here, their replacement finds nothing and the original script runs.
const char *const kScript = R"(
var clicks: Integer;
procedure MyClick(Sender: TObject);
begin
  clicks := clicks + 1;
  WriteLn('click ', clicks, ' from button: ', Sender = Button);
  if clicks = 3 then raise 'third click fails';
end;
procedure MayClose(Sender: TObject; var CanClose: Boolean);
begin
  CanClose := clicks >= 2;
end;
begin
  Button.OnClick := MyClick;
  Button.OnCloseQuery := MayClose;
  WriteLn('assigned: ', Assigned(Button.OnClick));
end.
)";
} // namespace

class tst_EventProperties : public QObject
{
    Q_OBJECT
private slots:
    void nativeCodeCallsTheAssignedProcedureLater();
    void varArgumentsComeBackToNativeCode();
    void handlerFiredInsideTheScriptRunsNestedAndItsErrorReachesTheScript();
    void handlerOfAGoneEngineOrProgramIsANoOp();
    void nilClearsTheHandler();
    void handlerReadBackIsCalledByTheScript();

private:
    bool load(TIFPSExec &exec, const QByteArray &script);
    // Declared before the compiler, which is constructed from its API.
    Fixture m_fx;
    TIFPSPascalCompiler m_comp{m_fx.api};
    // Collects what the scripts write. The test object is shared by the test functions, so a test
    // that compares the output clears it first.
    QString m_out;
};

// Returns false if either the compile or the load fails. Loading again on the same engine replaces
// its program, which ends the handlers of the old one.
bool tst_EventProperties::load(TIFPSExec &exec, const QByteArray &script)
{
    m_comp.AllowWrite = true;
    if (!m_comp.Compile(script))
        return false;
    exec.OnWrite = [this](const QByteArray &b) { m_out += qiv::text::fromAnsi(b); };
    return exec.LoadProgram(m_comp.GetOutput(), m_fx.importer);
}

void tst_EventProperties::nativeCodeCallsTheAssignedProcedureLater()
{
    TButtonX btn;
    TIFPSExec exec;
    QVERIFY(load(exec, kScript));
    exec.SetVarToInstance("BUTTON", &btn);
    m_out.clear();
    QVERIFY2(exec.RunScript(), qPrintable(exec.ExceptionText()));
    // The main block has finished, but the handler stays callable while the engine holds the
    // program. The global clicks lives on as well, so the clicks below count 1 and 2.
    QVERIFY(btn.onClick.isAlive());
    QVERIFY(btn.click());
    QVERIFY(btn.click());
    QCOMPARE(m_out, QStringLiteral("assigned: TRUE\nclick 1 from button: TRUE\nclick 2 from button: TRUE\n"));
    // The third click raises in the handler: the call reports it and the engine keeps the error.
    QVERIFY(!btn.click());
    QCOMPARE(exec.ExceptionText(), QStringLiteral("third click fails"));
    QCOMPARE(exec.ExceptionRow(), 7);
}

void tst_EventProperties::varArgumentsComeBackToNativeCode()
{
    TButtonX btn;
    TIFPSExec exec;
    QVERIFY(load(exec, kScript));
    exec.SetVarToInstance("BUTTON", &btn);
    QVERIFY(exec.RunScript());
    bool called = false;
    // With no clicks yet, clicks >= 2 is false and the handler refuses. After the two clicks below
    // it allows closing.
    QVERIFY(!btn.canClose(&called));
    QVERIFY(called);
    btn.click();
    btn.click();
    QVERIFY(btn.canClose());
}

void tst_EventProperties::handlerFiredInsideTheScriptRunsNestedAndItsErrorReachesTheScript()
{
    TButtonX btn;
    TIFPSExec exec;
    // The third Click raises inside the nested handler and is caught by the script's own except.
    // The counter was raised before the error, so it still reads 3 afterwards, and RunScript()
    // succeeds.
    QVERIFY(load(exec, QByteArray(kScript).replace("WriteLn('assigned: ', Assigned(Button.OnClick));",
                                                   "Button.Click; Button.Click;"
                                                   " try Button.Click except WriteLn('caught: ', ExceptionParam) end;"
                                                   " WriteLn('still running, clicks = ', clicks);")));
    exec.SetVarToInstance("BUTTON", &btn);
    m_out.clear();
    QVERIFY2(exec.RunScript(), qPrintable(exec.ExceptionText()));
    QCOMPARE(m_out, QStringLiteral("click 1 from button: TRUE\nclick 2 from button: TRUE\nclick 3 from button: TRUE\n"
                                   "caught: third click fails\nstill running, clicks = 3\n"));
}

void tst_EventProperties::handlerOfAGoneEngineOrProgramIsANoOp()
{
    // Declared outside the inner block so that the button outlives the engine and still holds its
    // handlers.
    TButtonX btn;
    {
        TIFPSExec exec;
        QVERIFY(load(exec, kScript));
        exec.SetVarToInstance("BUTTON", &btn);
        QVERIFY(exec.RunScript());
        QVERIFY(btn.click());
        // Another program on the same engine: the old handler no longer belongs to it.
        QVERIFY(load(exec, "begin end."));
        QVERIFY(!btn.onClick.isAlive());
        QVERIFY(!btn.click());
        // Loading and running the script again assigns fresh handlers, so the checks after the
        // block test the end of the engine and not the change of program.
        QVERIFY(load(exec, kScript));
        exec.SetVarToInstance("BUTTON", &btn);
        QVERIFY(exec.RunScript());
    }
    // The engine is gone.
    QVERIFY(!btn.onClick.isAlive());
    QVERIFY(!btn.click());
    // Starts as true so that the check below proves canClose() stored false.
    bool called = true;
    QVERIFY(btn.canClose(&called)); // the argument stays as native code set it
    QVERIFY(!called);
}

void tst_EventProperties::nilClearsTheHandler()
{
    TButtonX btn;
    TIFPSExec exec;
    QVERIFY(load(exec, QByteArray(kScript).replace("WriteLn('assigned: ', Assigned(Button.OnClick));",
                                                   "Button.OnClick := nil; WriteLn(Assigned(Button.OnClick));")));
    exec.SetVarToInstance("BUTTON", &btn);
    m_out.clear();
    QVERIFY(exec.RunScript());
    QCOMPARE(m_out, QStringLiteral("FALSE\n"));
    // Stricter than isAlive(): the button no longer holds a handler, rather than one that has lost
    // its engine.
    QVERIFY(!btn.onClick.isAssigned());
}

// Stores the handler through the property, reads it back into a variable and calls that from the
// script. Since ok goes in as True, the printed FALSE shows that MayClose ran and that its var
// argument came back.
void tst_EventProperties::handlerReadBackIsCalledByTheScript()
{
    // The handler is the script's last routine: the value that names it is the routine count.
    TButtonX btn;
    TIFPSExec exec;
    QVERIFY(load(exec, "var h: TCloseQueryEvent; ok: Boolean;\n"
                       "procedure MayClose(Sender: TObject; var CanClose: Boolean);\n"
                       "begin\n  CanClose := False;\nend;\n"
                       "begin\n"
                       "  Button.OnCloseQuery := MayClose;\n"
                       "  h := Button.OnCloseQuery;\n"
                       "  ok := True;\n"
                       "  h(Button, ok);\n"
                       "  WriteLn(ok);\n"
                       "end."));
    exec.SetVarToInstance("BUTTON", &btn);
    m_out.clear();
    QVERIFY2(exec.RunScript(), qPrintable(exec.ExceptionText()));
    QCOMPARE(m_out, QStringLiteral("FALSE\n"));
}

// Classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after them.
QTEST_GUILESS_MAIN(tst_EventProperties)
#include "tst_EventProperties.moc"
