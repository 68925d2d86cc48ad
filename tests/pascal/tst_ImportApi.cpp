/*
 * Small Pascal scripts are compiled and run against a native object to check how declared classes
 * reach their native side. The fixture declares the API for the compiler and binds handlers for
 * the VM, and some declared members have no binding on purpose. A script goes through compiling,
 * loading and running in that order, and the tests tell by the stage that fails where a mistake is
 * caught. The later tests follow object lifetime: nil, freed, half-destroyed and script-owned
 * objects.
 */
#include "tests/pascal/ApiScript_helper.h"

#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/ObjectLife.h"
#include "platform/pascal/PublishedProperty.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

using namespace qiv::pascal;

// A native class as the bindings will offer them: published properties plus bound members.
class TFoo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
public:
    // MEMBER ties the property straight to this field, so a test can set it before a run and read
    // back what the script assigned.
    QString m_caption;
};

namespace {
// Arguments count from 1 and the result has a slot of its own, so Foo.Twice(21) reads 21 from
// arg(1) and leaves 42.
void fooTwice(NativeCall &c)
{
    c.selfObject();
    c.result().i = c.arg(1).i * 2;
}
void fooItemsRead(NativeCall &c)
{
    c.selfObject();
    // The slot holds a counted reference; overwriting it without this release would lose the old
    // value's count.
    release(c.result().r);
    c.result().r = newStr(QByteArray("item") + QByteArray::number(qlonglong(c.arg(1).i)));
}
void fooNameInt(NativeCall &c) { c.result().i = 1; }
// Frees the object under the script's feet, as a native Free does.
void fooKill(NativeCall &c) { delete c.selfObject(); }
// Shares its script name, but for case, with the Integer version above. The test appends '!' to
// Foo.Name and expects "name!", so this string version must be the one called.
void fooNameStr(NativeCall &c)
{
    release(c.result().r);
    c.result().r = newStr("name");
}
// An object the script makes and owns: it dies with the script's last reference to it.
QPointer<TFoo> g_made;
void fooCreate(NativeCall &c)
{
    // g_made watches only the latest object: each Create moves it on, and it turns null by itself
    // when that object is deleted.
    g_made = new TFoo;
    release(c.result().r);
    c.result().r = newObj(g_made.data(), true);
}
// Takes a Pointer and keeps nothing of it.
void takePointer(NativeCall &) {}

// Holds the two halves of one API: what the compiler may accept (api) and what the VM can call
// (importer). A member needs a declaration to compile, and a binding or a published property to
// load.
struct Fixture {
    std::shared_ptr<ScriptApi> api = std::make_shared<ScriptApi>();
    std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    Fixture()
    {
        ApiBuilder b(nullptr, api);
        const ClassDecl *obj = b.DeclareClass(nullptr, "TObject");
        const ClassDecl *foo = b.DeclareClass(obj, "TFoo");
        b.DeclareMethod(foo, "function Twice(x: Integer): Integer; virtual;");
        // Left without a binding below, so that a script using it compiles and then fails to load.
        b.DeclareMethod(foo, "function Unbound: Integer");
        b.DeclareMethod(foo, "function Name: Integer");
        b.DeclareMethod(foo, "function NAME: string");
        b.DeclareProperty(foo, "Caption", "string", 0);
        // The type text gives the value type first and the index type after it. Items is the one
        // property passed 1 instead of 0, and the read-only test expects an assignment to it to
        // fail in the compiler.
        b.DeclareProperty(foo, "Items", "string Integer", 1);
        // TFoo has no such Q_PROPERTY and nothing binds it, unlike Caption, which also has no
        // binding but is published.
        b.DeclareProperty(foo, "Missing", "string", 0);
        b.DeclareMethod(foo, "procedure Kill");
        b.DeclareMethod(foo, "constructor Create");
        // A plain function brings its handler along with the declaration, so the importer has no
        // entry for it.
        b.DeclareFunction({takePointer, nullptr}, "procedure TakePointer(P: Pointer)");
        b.DeclareVariable("Foo", "TFoo");
        TIFPSRuntimeClass *rc = importer->AddRuntimeClass("TFoo", &TFoo::staticMetaObject);
        // The case of the names differs from the declarations here and below, as Pascal names do
        // not depend on case.
        rc->BindVirtualMethod({fooTwice, nullptr}, "TWICE");
        rc->BindPropertyHelpers({fooItemsRead, nullptr}, {}, "items");
        rc->BindMethod({fooNameInt, nullptr}, "Name");
        rc->BindMethod({fooNameStr, nullptr}, "NAME");
        rc->BindMethod({fooKill, nullptr}, "KILL");
        rc->BindConstructor({fooCreate, nullptr}, "CREATE");
    }
};
} // namespace

class tst_ImportApi : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. Caption is bound nowhere in the fixture, so scripts reach it
    // only through the published-property support installed here.
    void initTestCase() { PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>(); }
    void boundMembersAndPublishedPropertiesReachTheObject();
    void usedMemberWithoutBindingFailsToLoad();
    void unusedMemberWithoutBindingIsNeverResolved();
    void headingsOutsideTheRulesAddNothing_data();
    void headingsOutsideTheRulesAddNothing();
    void nilAndFreedObjectsRaiseScriptErrors();
    void pointersCastBackWhileTheirObjectLives();
    void anObjectPassedAsAPointerKeepsNoCount_data();
    void anObjectPassedAsAPointerKeepsNoCount();
    void objectInsideQObjectsDestructorTakesNoHandle();
    void readOnlyPropertyRefusesAssignment();
    void declarationsOutsideTheHookAreRefused();
    void hookDeclarationsReachTheScript();

private:
    using Run = ApiScriptRun;
    Run run(const QByteArray &script, QObject *foo);
    // One fixture serves all tests of the class, so a declaration added to it in one test would be
    // seen by those that run after it.
    Fixture m_fx;
};

// Gives the script its native object under the global name declared as Foo. Tests whose script
// never touches that variable pass nullptr.
tst_ImportApi::Run tst_ImportApi::run(const QByteArray &script, QObject *foo)
{
    return runApiScript(script, m_fx.api, m_fx.importer, "FOO", foo);
}

void tst_ImportApi::boundMembersAndPublishedPropertiesReachTheObject()
{
    TFoo foo;
    foo.m_caption = QStringLiteral("before");
    // One line takes all four routes: a published property, a bound virtual method, an indexed
    // property helper and an overloaded name. The assignment after it checks the way back into the
    // object.
    const Run r = run("begin WriteLn(Foo.Caption, ' ', Foo.Twice(21), ' ', Foo.Items[3], ' ', Foo.Name + '!');"
                      " Foo.Caption := 'after' end.", &foo);
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("before 42 item3 name!\n"));
    QCOMPARE(foo.m_caption, QStringLiteral("after"));
}

void tst_ImportApi::usedMemberWithoutBindingFailsToLoad()
{
    TFoo foo;
    Run r = run("begin WriteLn(Foo.Unbound) end.", &foo);
    // Compiling must succeed, since the declaration exists; the binding is looked up only when the
    // program is loaded.
    QVERIFY(r.compiled);
    QVERIFY(!r.loaded);
    QCOMPARE(r.error, QStringLiteral("Cannot Import TFOO.UNBOUND"));
    // The same check for a property that is only written. The error gives class and member in
    // capitals, whatever case the script used.
    r = run("begin Foo.Missing := 'x' end.", &foo);
    QVERIFY(r.compiled);
    QCOMPARE(r.error, QStringLiteral("Cannot Import TFOO.MISSING"));
}

void tst_ImportApi::unusedMemberWithoutBindingIsNeverResolved()
{
    TFoo foo;
    // The fixture still declares Unbound and Missing here. The script loads because only the
    // members it names are looked up.
    const Run r = run("begin WriteLn(Foo.Twice(2)) end.", &foo);
    QVERIFY2(r.ran, qPrintable(r.error));
    QCOMPARE(r.output, QStringLiteral("4\n"));
}

void tst_ImportApi::headingsOutsideTheRulesAddNothing_data()
{
    QTest::addColumn<QByteArray>("heading");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("destructor") << QByteArray("destructor Destroy") << false;
    QTest::newRow("default value") << QByteArray("procedure Get(AList: TObject; Flag: Boolean=True)") << false;
    QTest::newRow("out parameter") << QByteArray("procedure Get(out X: Integer)") << false;
    QTest::newRow("untyped var") << QByteArray("procedure Dispatch(var Message)") << false;
    // TPoint is refused because the test's API declares no class but TObject; the TObject
    // parameter in the default value row is a known type.
    QTest::newRow("unknown type") << QByteArray("function Rect: TPoint") << false;
    QTest::newRow("class procedure") << QByteArray("class procedure Make") << false;
    QTest::newRow("virtual abstract") << QByteArray("procedure Reset; virtual; abstract;") << true;
    QTest::newRow("const and var") << QByteArray("function Find(const Name: string; var Index: Integer): Boolean") << true;
    QTest::newRow("open array") << QByteArray("procedure Fill(Values: array of Integer)") << true;
    QTest::newRow("array of const") << QByteArray("PROCEDURE FORMAT(ARGS: ARRAY OF CONST)") << true;
    // Capitals and missing spaces do not matter: TOBJECT finds the class declared as TObject.
    QTest::newRow("constructor") << QByteArray("constructor CREATENEW(AOWNER:TOBJECT; Dummy: Longint)") << true;
}

void tst_ImportApi::headingsOutsideTheRulesAddNothing()
{
    QFETCH(QByteArray, heading);
    QFETCH(bool, accepted);
    // A fresh API for each row makes the member count exact: 1 after an accepted heading, 0 after
    // a refused one, with nothing half added.
    auto api = std::make_shared<ScriptApi>();
    ApiBuilder b(nullptr, api);
    const ClassDecl *obj = b.DeclareClass(nullptr, "TObject");
    QCOMPARE(b.DeclareMethod(obj, heading), accepted);
    QCOMPARE(obj->members.size(), size_t(accepted ? 1 : 0));
}

void tst_ImportApi::nilAndFreedObjectsRaiseScriptErrors()
{
    // f is never assigned, so it is nil. The program loads, and the fault shows only when the call
    // is made.
    Run r = run("var f: TFoo; begin WriteLn(f.Twice(1)) end.", nullptr);
    QVERIFY(r.loaded);
    QVERIFY(!r.ran);
    QCOMPARE(r.error, QStringLiteral("Nil object reference"));
    auto *foo = new TFoo;
    // The stages are driven by hand here because the object has to die between being handed to the
    // script and the run, which run() leaves no room for.
    TIFPSPascalCompiler comp(m_fx.api);
    QVERIFY(comp.Compile(QByteArray("begin Foo.Caption := 'x' end.")));
    TIFPSExec exec;
    QVERIFY(exec.LoadProgram(comp.GetOutput(), m_fx.importer));
    exec.SetVarToInstance("FOO", foo);
    // The variable was set while the object lived, so the VM must notice by itself that it has
    // gone since.
    delete foo;
    QVERIFY(!exec.RunScript());
    QCOMPARE(exec.ExceptionText(), QStringLiteral("Object has been freed"));
}

// Inside QObject's own destructor Qt has let go of the weak references it hands out for the
// object: a handle or a native use that took one there would read freed memory once the object is
// gone. A script gets nil for such an object and native code finds it gone.
void tst_ImportApi::objectInsideQObjectsDestructorTakesNoHandle()
{
    auto *parent = new TFoo;
    {
        const QPointer<QObject> once(parent); // from here on Qt keeps a counter for the object
    }
    // QObject's destructor deletes the children, so this child's destroyed signal arrives while
    // the parent is inside that destructor, with its TFoo part already gone.
    auto *child = new QObject(parent);
    // A non-null start value, never dereferenced: finding nullptr at the end proves that newObj
    // was called and returned it.
    auto *made = reinterpret_cast<ObjRep *>(quintptr(1));
    bool used = false;
    QObject::connect(child, &QObject::destroyed, [&] {
        made = newObj(parent);
        const ObjectLife::InUse use(parent, false);
        // Set after both uses, so it stays false if the slot never ran or was left early.
        used = true;
    });
    delete parent;
    QVERIFY(used);
    QCOMPARE(made, nullptr);
}

void tst_ImportApi::readOnlyPropertyRefusesAssignment()
{
    // No object is needed, as the script must be stopped before it can run.
    const Run r = run("begin Foo.Items[1] := 'x' end.", nullptr);
    QVERIFY(!r.compiled);
    QVERIFY2(r.error.contains(QLatin1String("read only")), qPrintable(r.error));
}

void tst_ImportApi::declarationsOutsideTheHookAreRefused()
{
    TIFPSPascalCompiler comp(m_fx.api);
    // The same call is accepted inside OnUses in the next test; made directly on the compiler it
    // throws.
    QVERIFY_THROWS_EXCEPTION(Exception, comp.DeclareType("TX", "(xA, xB)"));
}

void tst_ImportApi::hookDeclarationsReachTheScript()
{
    TIFPSPascalCompiler comp(m_fx.api);
    comp.AllowWrite = true;
    comp.OnUses = [](TIFPSPascalCompiler &c) {
        c.DeclareType("TColorKind", "(ckRed, ckGreen)");
        // The value does not fit a Word: 0x1FFFF is 131071, and its low 16 bits are 65535, the
        // number the script prints.
        c.DeclareConstant("MaxThings", "Word", 0x1FFFF);
        c.DeclareTypeCopy("TDateTime", "Double");
    };
    QVERIFY(comp.Compile(QByteArray("var k: TColorKind; d: TDateTime; begin k := ckGreen; d := 1.5;"
                                    " WriteLn(Ord(k), ' ', MaxThings, ' ', d) end.")));
    TIFPSExec exec;
    QString out;
    exec.OnWrite = [&out](const QByteArray &b) { out += QString::fromLatin1(b); };
    QVERIFY(exec.LoadProgram(comp.GetOutput(), m_fx.importer));
    QVERIFY(exec.RunScript());
    QCOMPARE(out, QStringLiteral("1 65535 1.5\n"));
    // A type refused inside the hook does not reach the caller as an exception: Compile returns
    // false and the reason is the first message, even though this compiler has compiled a program
    // before.
    comp.OnUses = [](TIFPSPascalCompiler &c) { c.DeclareType("TBad", "(erNoError)"); };
    QVERIFY(!comp.Compile(QByteArray("begin end.")));
    QCOMPARE(comp.Msg(0).text, QStringLiteral("Unable to register type TBad"));
}

// A Pointer holds a counted handle: copied through arrays it still names its object, casts back
// to it, compares equal to it; once the object is freed the cast is a script error.
void tst_ImportApi::pointersCastBackWhileTheirObjectLives()
{
    auto *foo = new TFoo; // the script frees it
    // P is copied into the array and from there to Q before the array is dropped, so Q has to name
    // the object on its own. After Kill, Q is still not nil, and only the cast and use of it fail.
    const Run r = run("var P, Q: Pointer; A: array of Pointer;\n"
                      "begin\n"
                      "  P := Foo; SetLength(A, 2); A[1] := P; Q := A[1]; A := nil;\n"
                      "  TFoo(P).Caption := 'x'; WriteLn(TFoo(Q).Caption, P = Foo, Q = P, Assigned(Q), TFoo(Q).Twice(4));\n"
                      "  P := nil; WriteLn(Assigned(P), P = nil, P = Q);\n"
                      "  TFoo(Q).Kill; WriteLn('dead', Q <> nil);\n"
                      "  WriteLn(TFoo(Q).Caption);\n"
                      "end.",
                      foo);
    QVERIFY2(r.loaded, qPrintable(r.error));
    QVERIFY(!r.ran);
    // Three lines and no fourth: the last WriteLn stops at the freed object before it prints. The
    // 8 is Twice(4) called through Q.
    QCOMPARE(r.output, QStringLiteral("xTRUETRUETRUE8\nFALSETRUEFALSE\ndeadTRUE\n"));
    QVERIFY2(r.error.contains(QStringLiteral("Object has been freed")), qPrintable(r.error));
}

void tst_ImportApi::anObjectPassedAsAPointerKeepsNoCount_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("argument") << QByteArray("TakePointer(F);");
    // The second Create moves g_made to the temporary object, so in this row the final check
    // watches that one.
    QTest::newRow("argument made on the spot") << QByteArray("TakePointer(TFoo.Create); TakePointer(F);");
    QTest::newRow("variable") << QByteArray("P := F; P := nil;");
    // P still holds the object when F is set to nil, so the object goes only when the script's
    // variables are given up.
    QTest::newRow("variable kept to the end") << QByteArray("P := F;");
}

// Passing an object on as a Pointer lends its handle for the call (or counts it in the Pointer
// variable); nothing keeps a count once the script is done with it, so an object the script
// owns goes with its last reference instead of outliving the script.
void tst_ImportApi::anObjectPassedAsAPointerKeepsNoCount()
{
    QFETCH(QByteArray, body);
    // Only fills the Foo variable; the object under test is the one the script creates.
    TFoo host;
    const Run r = run("var F: TFoo; P: Pointer;\nbegin\n  F := TFoo.Create;\n  " + body + "\n  F := nil;\nend.", &host);
    QVERIFY2(r.ran, qPrintable(r.error));
    QVERIFY(g_made.isNull());
}

QTEST_GUILESS_MAIN(tst_ImportApi)
#include "tst_ImportApi.moc"
