/*
 * Checks the script API at three levels: the tables of areas, classes, types and constants as
 * plain data, the declarations made from them, and small Pascal scripts compiled and run against
 * the result. QtTest feeds the rows of a _data function to the test of the same name. Names are
 * looked up in upper case, in the full API first and then in the engine's own library where either
 * may hold them. The area-table tests build a private API from two small tables instead, so that
 * declaring, compiling, loading and running can be followed for a handful of members.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/AreaTable.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/api/ScriptAreas.h"
#include "scripting/bindings/ImportAdd.h"
#include "scripting/bindings/ImportType.h"

#include "controls/ControlClasses.h"
#include "platform/pascal/ApiBuilder.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"

#include <QtCore/QSet>
#include <QtTest/QTest>

using namespace qiv::scripting;
using qiv::pascal::ClassDecl;

// A native class with one published property, as the bound platform classes are.
class TTestStrings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER m_text)
public:
    // The property reads this field directly through MEMBER. The text is what the Strings.Text
    // script must print, which shows that the value came from the native object.
    QString m_text = QStringLiteral("published");
};

namespace {

// Finds a class by name in any case. The full API is asked first, so a class it declares hides the
// engine's class of the same name. The result is null when neither knows the name, and callers
// check for that.
const ClassDecl *findClass(const char *name)
{
    const QByteArray key = QByteArray(name).toUpper();
    if (const ClassDecl *c = fullScriptApi().api->findClass(key))
        return c;
    return qiv::pascal::StdLib::api().findClass(key);
}

// Getter bound to Count in kTestBindings. It writes a fixed 7 into the call's integer result, so a
// script that prints 7 must have come through this helper and not through a property of the
// object.
void stringsCount(qiv::pascal::NativeCall &c)
{
    c.selfObject();
    c.result().i = 7;
}

// An area table written as the script areas write theirs: declarations on classes of the tree and
// on one it lacks, one of them bound.
const ClassDecls kTestDecls[] = {
    {"TSTRINGS",
     {{"COUNT", "Integer", 1}, {"TEXT", "String"}, {"CAPACITY", "Integer"}},
     {"function IndexOf(const S: string): Integer; ", "procedure Clear;",
      "procedure GetSupportedEventNames(AList: TStrings;IncludeDBEvent: Boolean=True)", "destructor Destroy"}},
    {"TNoSuchClass", {{"X", "Integer"}}, {"procedure Y"}},
};
// Count gets a getter and no setter. Text has no row here and is reached through the meta-object's
// property instead. Clear and Capacity are declared above but have neither a row nor a property,
// which is what makes scripts using them fail to load.
const ClassBindings kTestBindings[] = {
    {"TStrings", &TTestStrings::staticMetaObject, {{BindKind::Property, "Count", {stringsCount, nullptr}}}},
};

} // namespace

// QtTest calls the private slots in the order they are declared, with initTestCase before the
// first test.
class tst_ScriptApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void entryListsKeepTheirFixedOrder();
    void classTreeDeclaresEveryClassAfterItsParent();
    void classTreeParents_data();
    void classTreeParents();
    void repeatedDeclarationKeepsTheFirstParent();
    void controlRowsStandUnderTheirScriptParents();
    void typesAndConstantsAreDeclared();
    void everyTypeIsDeclaredWithItsFirstText();
    void scriptsSeeTypesAndConstants_data();
    void scriptsSeeTypesAndConstants();
    void scriptsDoNotSeeWhatTheApiLacks_data();
    void scriptsDoNotSeeWhatTheApiLacks();
    void areaTablesDeclareAndBindByOneConvention();
    void areaTablesCountWhatTheyHold();

private:
    // The two halves a script needs: the declarations the compiler reads and the importer the
    // executor loads with. Both are shared pointers because compiler and executor take them as
    // such, and a new pair is made for each testArea call.
    struct Api {
        std::shared_ptr<qiv::pascal::ScriptApi> api = std::make_shared<qiv::pascal::ScriptApi>();
        std::shared_ptr<TIFPSRuntimeClassImporter> importer = std::make_shared<TIFPSRuntimeClassImporter>();
    };
    static Api testArea();
};

// Joins the area names into one string per side, so an added, missing or moved area fails the
// comparison. The two orders differ on purpose in the expected texts: Add and Type stand on the
// compile side alone, and OleCtnrs comes before DBCtrlsAdd there but after IniFiles on the run
// side.
void tst_ScriptApi::entryListsKeepTheirFixedOrder()
{
    QStringList compile, run;
    for (const CompileSideEntry &e : compileSideEntries())
        compile << QString::fromLatin1(e.area);
    for (const RunSideEntry &e : runSideEntries())
        run << QString::fromLatin1(e.area);
    QCOMPARE(compile.join(QLatin1Char(' ')),
             QStringLiteral("Add Type Std Classes Graphics Controls StdCtrls ExtCtrls Forms Dialogs CheckLst Db ADODB "
                            "DBTables Menus DBCtrls Grids AppEvnts ComCtrls DBClient SkinCtrls ImgList Buttons OleCtnrs "
                            "DBCtrlsAdd Pages IniFiles DBMan"));
    QCOMPARE(run.join(QLatin1Char(' ')),
             QStringLiteral("Std Classes Graphics Controls StdCtrls ExtCtrls Forms Dialogs CheckLst Db ADODB DBTables "
                            "Menus DBCtrls Grids AppEvnts ComCtrls DBClient SkinCtrls ImgList Buttons DBCtrlsAdd Pages "
                            "IniFiles OleCtnrs DBMan"));
}

// Walks the tree in table order and collects the names met so far. A class whose parent is not yet
// among them fails, so a row moved above its parent's row is reported by name.
void tst_ScriptApi::classTreeDeclaresEveryClassAfterItsParent()
{
    QSet<QByteArray> declared;
    QSet<QByteArray> roots;
    for (const ClassTreeEntry &e : classTree()) {
        const QByteArray key = QByteArray(e.name).toUpper();
        // A later row for the same name is passed over, because the first declaration is the one
        // that sets the parent.
        if (declared.contains(key))
            continue;
        // Entered before the parent is checked. A class that stands over an engine class of its
        // own name therefore finds that name in the set already.
        declared.insert(key);
        const ClassDecl *cls = findClass(e.name);
        QVERIFY2(cls, e.name);
        // A class the API adds members to stands over the engine's class of the same name.
        if (!cls->parent || (cls->parent->key == cls->key && !cls->parent->parent)) {
            roots << key;
            continue;
        }
        QVERIFY2(declared.contains(cls->parent->key), e.name);
    }
    // TObject, and the classes that name themselves or a class never declared as their parent.
    const QSet<QByteArray> expectedRoots{"TOBJECT",          "TMONITOR",          "TPAINTCONTROL",
                                         "TFIELDPROP",       "TCOLCELLPARAMSEH",  "TSELECTEDCOMPONENTS",
                                         "TMENUITEMSTACK",   "TPAGECONTROLESEDITOR"};
    // The sets must match exactly: a class that loses its parent shows up as an extra root, and a
    // listed root that gains one goes missing.
    QCOMPARE(roots, expectedRoots);
}

// An empty ancestor means the class must have no parent at all. The skinned group box has two
// rows, for a near and a farther ancestor, so the whole chain is tested and not just one link.
void tst_ScriptApi::classTreeParents_data()
{
    QTest::addColumn<QByteArray>("cls");
    QTest::addColumn<QByteArray>("ancestor");
    QTest::newRow("skinned group box") << QByteArray("TKsCustomGroupBox") << QByteArray("TKsCustomControl");
    QTest::newRow("skinned group box is a control") << QByteArray("TKsCustomGroupBox") << QByteArray("TWinControl");
    QTest::newRow("SQL tree view") << QByteArray("TSQLDBTreeView") << QByteArray("TCustomSQLDBTreeView");
    QTest::newRow("debug executor") << QByteArray("TIFPSCustomDebugExec") << QByteArray("TIFPSExec");
    QTest::newRow("database error") << QByteArray("EDatabaseError") << QByteArray("Exception");
    QTest::newRow("query cell") << QByteArray("TReportCell") << QByteArray("TCustomDBCell");
    QTest::newRow("menu item stack is a root") << QByteArray("TMENUITEMSTACK") << QByteArray();
    QTest::newRow("monitor is a root") << QByteArray("TMONITOR") << QByteArray();
}

void tst_ScriptApi::classTreeParents()
{
    QFETCH(QByteArray, cls);
    QFETCH(QByteArray, ancestor);
    const ClassDecl *c = findClass(cls);
    QVERIFY(c);
    if (ancestor.isEmpty())
        QVERIFY(!c->parent);
    else
        QVERIFY(c->inheritsFrom(findClass(ancestor)));
}

// Checks the rule twice: on the full API, and on a fresh one holding two classes. In the second
// part DeclareClass gets the name in another case and a null parent, yet must return the same
// object with its parent unchanged.
void tst_ScriptApi::repeatedDeclarationKeepsTheFirstParent()
{
    // TComponent is declared again under TObject: it stays a TPersistent.
    const ClassDecl *component = findClass("TComponent");
    // Compares pointers, so the parent must be the very declaration that findClass returns and not
    // another of the same name.
    QCOMPARE(component->parent, findClass("TPersistent"));
    auto api = std::make_shared<qiv::pascal::ScriptApi>();
    qiv::pascal::ApiBuilder x(nullptr, api);
    const ClassDecl *object = x.DeclareClass(nullptr, "TObject");
    const ClassDecl *first = x.DeclareClass(object, "TComponent");
    QCOMPARE(x.DeclareClass(nullptr, "TCOMPONENT"), first);
    QCOMPARE(first->parent, object);
}

// A control's row names the class scripts see as its parent; the script API declares it so.
void tst_ScriptApi::controlRowsStandUnderTheirScriptParents()
{
    // Rows without a script parent make no claim and are skipped. For the others the direct parent
    // must match, which is stricter than the inheritsFrom check in classTreeParents.
    for (const qiv::vcl::ControlClassInfo &info : qiv::controls::controlClassTable()) {
        if (!info.scriptParent)
            continue;
        const ClassDecl *cls = findClass(info.className);
        QVERIFY2(cls, info.className);
        QVERIFY2(cls->parent, info.className);
        QCOMPARE(cls->parent->key, QByteArray(info.scriptParent).toUpper());
    }
}

void tst_ScriptApi::typesAndConstantsAreDeclared()
{
    for (const ConstantDecl &c : apiConstants())
        QVERIFY2(fullScriptApi().api->findConst(QByteArray(c.name).toUpper()), c.name);
    // A copied type is declared, as a type of its own.
    bool copied = false;
    // Copy rows name their source type in text. Both names are resolved and the two results must
    // be different objects, so a copy that was entered as a mere alias fails.
    for (const TypeDecl &t : apiTypes()) {
        if (t.kind != TypeDecl::Copy)
            continue;
        // Keeps the test from passing without having checked anything, should the table hold no
        // Copy row.
        copied = true;
        // The engine's own types (Double) stand below the API's.
        const auto findType = [](const char *name) {
            const QByteArray key = QByteArray(name).toUpper();
            const qiv::pascal::Type *type = fullScriptApi().api->findType(key);
            return type ? type : qiv::pascal::StdLib::api().findType(key);
        };
        const qiv::pascal::Type *copy = findType(t.name);
        // May be null for a type missing from both tables. The inequality below still holds then,
        // since the copy itself has been found.
        const qiv::pascal::Type *source = findType(t.text);
        QVERIFY2(copy, t.name);
        // A base type the parser knows by itself (Double) is not in the tables.
        QVERIFY2(copy != source, t.name);
    }
    QVERIFY(copied);
}

void tst_ScriptApi::everyTypeIsDeclaredWithItsFirstText()
{
    // Every name resolves, and a name declared again keeps what its first declaration made.
    QHash<QByteArray, const TypeDecl *> first;
    // Keeps the first row for each upper-case name, so names that differ in case alone count as
    // one.
    for (const TypeDecl &t : apiTypes())
        if (!first.contains(QByteArray(t.name).toUpper()))
            first.insert(QByteArray(t.name).toUpper(), &t);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QVERIFY2(fullScriptApi().api->findType(it.key()), it.key().constData());
    // TCanResizeEvent shows which declaration won: three parameters with NewSize second. The
    // script test with NewWidth and NewHeight, a handler of four parameters, must be refused for
    // the same reason.
    const qiv::pascal::Type *canResize = fullScriptApi().api->findType("TCANRESIZEEVENT");
    QCOMPARE(canResize->sig->params.size(), size_t(3));
    QCOMPARE(canResize->sig->params[1].name.toUpper(), QByteArray("NEWSIZE"));
    QCOMPARE(fullScriptApi().api->findType("TNOTIFYEVENT")->sig->params.size(), size_t(1));
}

// Each row is a whole program and the text it must print. Ordinals are printed where the position
// in an enumeration matters: dsBrowse must be 1 and dsOpening 12, so a value left out between them
// would shift the second number.
void tst_ScriptApi::scriptsSeeTypesAndConstants_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    QTest::newRow("dataset state") << "begin WriteLn(Ord(dsBrowse), ' ', Ord(dsOpening)) end." << "1 12";
    // The list stores itself as its own object, so the value read back through a TObject variable
    // must equal L and still be known as a TStringList at run time.
    QTest::newRow("a list's objects into a TObject variable")
        << "var L: TStringList; o: TObject; begin L := TStringList.Create; L.AddObject('a', L); o := L.Objects[0]; "
           "WriteLn(o = L, ' ', o is TStringList); L.Free end."
        << "TRUE TRUE";

    QTest::newRow("modal results") << "begin WriteLn(mrOk, ' ', mrYesToAll) end." << "1 10";
    // The number is $8000000F read as a signed 32-bit integer: -2147483648 + 15 = -2147483633.
    QTest::newRow("system colour") << "begin WriteLn(clBtnFace = -2147483633, ' ', clInactiveBorder <> clActiveBorder) end."
                                   << "TRUE TRUE";
    QTest::newRow("table type") << "var t: TTableType; begin t := ttASCII; WriteLn(Ord(t)) end." << "4";
    // Tests sign and width together. As a signed 16-bit value 65535 would print as -1, and as an
    // unsigned one -22 would print as 65514.
    QTest::newRow("values of their width") << "begin WriteLn(fmCreate, ' ', crSize, ' ', DateDelta, ' ', MSecPerDay) end."
                                           << "65535 -22 693594 86400000";
    QTest::newRow("word and char constants") << "begin WriteLn(VK_F1, ' ', Ord(toFloat), ' ', biHelp) end." << "112 4 8";
    QTest::newRow("colour values") << "begin WriteLn(clRed, ' ', clNone, ' ', clDefault) end." << "255 536870911 536870912";
    // The name mnNoToAll is spelled as the API declares it. The spelling mbNoToAll is unknown to
    // scripts, which scriptsDoNotSeeWhatTheApiLacks checks.
    QTest::newRow("message buttons") << "var b: TMsgDlgButtons; begin b := [mbYes, mnNoToAll]; WriteLn(mnNoToAll in b, ' ', Ord(mbHelp)) end."
                                     << "TRUE 10";
    QTest::newRow("naAddChildFi") << "begin WriteLn(Ord(naAddChildFi)) end." << "3";
    // Writes and reads index 259, so the character array inside the nested record must reach that
    // far. The three values are printed without separators, hence 5ax.
    QTest::newRow("records") << "var r: TRect; s: TSearchRec; begin r.Right := 5; s.Name := 'a'; "
                                "s.FindData.cFileName[259] := 'x'; WriteLn(r.Right, s.Name, s.FindData.cFileName[259]) end."
                             << "5ax";
    QTest::newRow("date time is a type of its own") << "var d: TDateTime; begin d := 1.5; WriteLn(d) end." << "1.5";
    QTest::newRow("sets of enumerations") << "var s: TFontStyles; begin s := [fsBold, fsUnderline]; WriteLn(fsItalic in s, ' ', fsUnderline in s) end."
                                          << "FALSE TRUE";
    QTest::newRow("notify handler with one parameter")
        << "procedure Click(Sender: TObject); begin end; var e: TNotifyEvent; begin e := @Click; WriteLn(Assigned(e)) end."
        << "TRUE";
    QTest::newRow("resize handler of three parameters")
        << "procedure Resize(Sender: TObject; var NewSize: Integer; var Accept: Boolean); begin end;"
           " var e: TCanResizeEvent; begin e := @Resize; WriteLn(Assigned(e)) end."
        << "TRUE";
    QTest::newRow("tree classes as types") << "var c: TADOCellTable; q: TCustomDBCell; begin c := nil; q := nil; WriteLn(c = nil) end."
                                           << "TRUE";
    QTest::newRow("engine objects") << "var o: TObject; begin o := TObject.Create; o.Free; "
                                       "try raise Exception.Create('x') except WriteLn(ExceptionParam) end end."
                                    << "x";
}

// Success is checked before the output, so that a script that fails to compile or run shows its
// report and not just an empty text. The output is trimmed because WriteLn ends the line.
void tst_ScriptApi::scriptsSeeTypesAndConstants()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    const ScriptOutcome r = runScript(script);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output.trimmed(), output);
}

void tst_ScriptApi::scriptsDoNotSeeWhatTheApiLacks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("mbNoToAll is not a name") << "begin WriteLn(Ord(mbNoToAll)) end."
                                             << "Unknown identifier 'mbNoToAll'";
    QTest::newRow("later resize form is inert")
        << "procedure Resize(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean); begin end;"
           " var e: TCanResizeEvent; begin e := @Resize end."
        << "Type mismatch";
}

// The refusal must come from the compiler: a script that compiles and fails later does not pass.
// The report may hold more than the expected message.
void tst_ScriptApi::scriptsDoNotSeeWhatTheApiLacks()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    const ScriptOutcome r = runScript(script);
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(message), qPrintable(r.report));
}

// Builds a small API in the order the steps depend on: shared declarations, the area's table, a
// variable of a declared class, and then the run-time bindings.
tst_ScriptApi::Api tst_ScriptApi::testArea()
{
    Api a;
    // The engine's API is a reference this function does not own. The empty deleter lets it pass
    // as a shared pointer without being destroyed when the last copy goes.
    std::shared_ptr<const qiv::pascal::ScriptApi> engine(&qiv::pascal::StdLib::api(), [](const qiv::pascal::ScriptApi *) {});
    qiv::pascal::ApiBuilder x(engine, a.api);
    // These two come ahead of the table because declareArea skips a class it can't find, as it
    // does with TNoSuchClass.
    CompImportAdd(x);
    CompImportType(x);
    declareArea(x, {}, kTestDecls);
    // The variable is a TStringList while the table adds its members to TSTRINGS. Scripts reach
    // them by inheritance, and load errors name TSTRINGS as the declaring class.
    x.DeclareVariable("Strings", "TStringList");
    bindArea(*a.importer, kTestBindings);
    return a;
}

void tst_ScriptApi::areaTablesDeclareAndBindByOneConvention()
{
    const Api a = testArea();
    const ClassDecl *strings = a.api->findClass("TSTRINGS");
    // The default-valued heading and the destructor add nothing; the missing class is skipped.
    QCOMPARE(strings->members.size(), size_t(5));
    QVERIFY(!a.api->findClass("TNOSUCHCLASS"));

    struct Case {
        const char *script;
        bool loads;
        QString result; // output, or the load error
    };
    // In turn: a getter helper, a property of the meta-object, a method and a property without any
    // binding, and a script that uses none of them. The last one loads although Clear and Capacity
    // are unbound, so an unbound member stops just the scripts that use it.
    const Case cases[] = {
        {"begin WriteLn(Strings.Count) end.", true, QStringLiteral("7")},
        {"begin WriteLn(Strings.Text) end.", true, QStringLiteral("published")},
        {"begin Strings.Clear end.", false, QStringLiteral("Cannot Import TSTRINGS.CLEAR")},
        {"begin WriteLn(Strings.Capacity) end.", false, QStringLiteral("Cannot Import TSTRINGS.CAPACITY")},
        {"begin WriteLn(1) end.", true, QStringLiteral("1")},
    };
    TTestStrings object;
    for (const Case &k : cases) {
        TIFPSPascalCompiler comp(a.api);
        comp.AllowWrite = true;
        // Compilation succeeds in every case, also for the unbound members. What lacks a binding
        // shows when the program is loaded.
        QVERIFY2(comp.Compile(QByteArray(k.script)), k.script);
        TIFPSExec exec;
        QString out;
        exec.OnWrite = [&out](const QByteArray &b) { out += QString::fromLatin1(b); };
        QCOMPARE(exec.LoadProgram(comp.GetOutput(), a.importer), k.loads);
        if (!k.loads) {
            QCOMPARE(exec.ExceptionText(), k.result);
            continue;
        }
        // Done after loading and before running: the variable belongs to the loaded program, and
        // the script reads members of the object as soon as it starts.
        exec.SetVarToInstance("STRINGS", &object);
        QVERIFY2(exec.RunScript(), qPrintable(exec.ExceptionText()));
        QCOMPARE(out.trimmed(), k.result);
    }
    // A read-only property refuses assignment when the script is compiled.
    TIFPSPascalCompiler comp(a.api);
    QVERIFY(!comp.Compile(QByteArray("begin Strings.Count := 1 end.")));
    QVERIFY(comp.MsgCount() > 0);
    QCOMPARE(comp.Msg(0).text, QStringLiteral("Property 'Count' is read only"));
}

// The counts are taken from the rows as written, not from what gets declared. TNoSuchClass
// therefore counts, giving 4 + 1 headings and 3 + 1 properties, although declaring the same table
// adds just five members.
void tst_ScriptApi::areaTablesCountWhatTheyHold()
{
    const CompileSideCount d = countDeclarations(kTestDecls);
    QCOMPARE(d.classes, 2);
    QCOMPARE(d.headings, 5);
    QCOMPARE(d.properties, 4);
    const RunSideCount b = countBindings(kTestBindings);
    QCOMPARE(b.classes, 1);
    QCOMPARE(b.propertyHelpers, 1);
    QCOMPARE(b.constructors + b.staticMethods + b.virtualMethods + b.other, 0);
}

QTEST_GUILESS_MAIN(tst_ScriptApi)
#include "tst_ScriptApi.moc"
