/*
 * Tests the editor's symbol lookup: splitting the text before the caret into names, resolving such
 * a path to a class and its members, finding the heading of a routine, and listing routine and
 * class names. The lookups take the script's source and need it to compile, since variables get
 * their types from it. A script host that supplies the full API is set for the whole run and
 * cleared at the end. The last test ties a lookup to a cell and checks that the cell's own
 * compiled program survives.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "scripting/api/FullScriptApi.h"
#include "scripting/editor/ScriptSymbolLookup.h"

#include "core/ScriptHost.h"
#include "core/TCustomDBCell.h"

#include "platform/pascal/TIFPS3DebugCompExec.h"

#include <QtTest/QTest>

using qiv::scripting::ScriptSymbolLookup;

namespace {

// The least a cell needs to be created here. It has no dataset, which is enough because the test
// uses nothing but its script engine.
class LookupCell : public TCustomDBCell
{
public:
    TDataSet *CreateDataset() override { return nullptr; }
};

// Two object variables and one plain integer give paths that resolve and one that can't. The
// Chinese comment puts text outside Latin-1 through the same compilation.
const QString kScript = QStringLiteral("var\n"
                                       "  Edit1: TEdit;\n"
                                       "  Form1: TForm;\n"
                                       "  i: Integer;\n"
                                       "begin\n"
                                       "  // 中文注释\n"
                                       "end.");

} // namespace

class tst_ScriptSymbolLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Puts an empty host in place after the last test, so the functions set in initTestCase are no
    // longer reachable.
    void cleanupTestCase() { qiv::core::setScriptHost({}); }

    void splitsTheTextBeforeTheCaret_data();
    void splitsTheTextBeforeTheCaret();
    void listsMembersOfAPath_data();
    void listsMembersOfAPath();
    void findsCallDeclarations_data();
    void findsCallDeclarations();
    void namesRoutinesAndClasses();
    void lookupsKeepTheCellsLoadedProgram();
};

// The host holds functions, not the API itself, so the declarations and the importer are fetched
// when a lookup asks for them.
void tst_ScriptSymbolLookup::initTestCase()
{
    installScriptWiring();
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    qiv::core::setScriptHost(host);
}

// The path keeps the order as written, while the call puts the routine first and its owners after
// it: x.y.Show gives Show, x, y. With no name before the caret, both hold one empty string and not
// an empty list.
void tst_ScriptSymbolLookup::splitsTheTextBeforeTheCaret_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("call");
    QTest::newRow("a.b") << QStringLiteral("  a.b") << 5 << QStringList{"a", "b"} << QStringList{"b", "a"};
    QTest::newRow("nothing") << QStringLiteral("x := ") << 5 << QStringList{""} << QStringList{""};
    QTest::newRow("x.y.Show") << QStringLiteral("x.y.Show") << 8 << QStringList{"x", "y", "Show"}
                              << QStringList{"Show", "x", "y"};
    QTest::newRow("Show") << QStringLiteral("s := Show") << 9 << QStringList{"Show"} << QStringList{"Show"};
    // Column 11 lies just after Form1.Edit1 (5 + 1 + 5), so the text to the right of the caret
    // must not count.
    QTest::newRow("caret inside") << QStringLiteral("Form1.Edit1.Text := 1") << 11 << QStringList{"Form1", "Edit1"}
                                  << QStringList{"Edit1", "Form1"};
    // Columns count characters, not bytes: four for the quoted text, one for the plus sign and
    // five for Edit1 make 10.
    QTest::newRow("after CJK text") << QStringLiteral("'中文'+Edit1") << 10 << QStringList{"Edit1"} << QStringList{"Edit1"};
}

void tst_ScriptSymbolLookup::splitsTheTextBeforeTheCaret()
{
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QStringList, path);
    QFETCH(QStringList, call);
    QCOMPARE(ScriptSymbolLookup::GetPathBeforeCaret(line, column), path);
    QCOMPARE(ScriptSymbolLookup::GetCallBeforeCaret(line, column), call);
}

// Paths fail for different reasons: a value that isn't an object, a name that doesn't exist, or a
// script that doesn't compile. In the last row Edit1 is declared properly, yet the broken
// statement after begin is enough to leave it unresolved.
void tst_ScriptSymbolLookup::listsMembersOfAPath_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("resolved");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("member");   // a lower-case name that must be listed
    QTest::addColumn<QString>("ancestor"); // a class whose header row must be listed

    QTest::newRow("object variable") << kScript << QStringList{"Edit1"} << true << "TEDIT" << "text" << "TWINCONTROL";
    QTest::newRow("any case") << kScript << QStringList{"edit1"} << true << "TEDIT" << "text" << "TCONTROL";
    QTest::newRow("member of object type") << kScript << QStringList{"Form1", "Font"} << true << "TFONT" << "size"
                                           << QString();
    QTest::newRow("integer variable") << kScript << QStringList{"i"} << false << QString() << QString() << QString();
    QTest::newRow("member not of a class") << kScript << QStringList{"Form1", "Width"} << false << QString() << QString()
                                           << QString();
    QTest::newRow("no such member") << kScript << QStringList{"Form1", "Nothing"} << false << QString() << QString()
                                    << QString();
    QTest::newRow("no such variable") << kScript << QStringList{"Edit2"} << false << QString() << QString() << QString();
    QTest::newRow("syntax error") << QString(kScript).replace(QStringLiteral("begin"), QStringLiteral("begin x :=;"))
                                  << QStringList{"Edit1"} << false << QString() << QString() << QString();
}

void tst_ScriptSymbolLookup::listsMembersOfAPath()
{
    QFETCH(QString, script);
    QFETCH(QStringList, path);
    QFETCH(bool, resolved);
    QFETCH(QString, typeName);
    QFETCH(QString, member);
    QFETCH(QString, ancestor);
    ScriptSymbolLookup lookup;
    QCOMPARE(lookup.ListPathMembers(script, path), resolved);
    if (!resolved)
        return;
    QCOMPARE(lookup.typeName.toUpper(), typeName);
    // The three lists run in parallel: one index gives the row's display text, its lower-case name
    // and its type. Adding to one without the others would break each lookup by index.
    QCOMPARE(lookup.shown.size(), lookup.names.size());
    QCOMPARE(size_t(lookup.shown.size()), lookup.types.size());
    QVERIFY2(lookup.names.contains(member), qPrintable(member));
    const int at = int(lookup.names.indexOf(member));
    QVERIFY(lookup.shown[at].contains(member, Qt::CaseInsensitive));
    if (!ancestor.isEmpty()) {
        const QString header = QStringLiteral("以下是  ") + ancestor + QStringLiteral("  的属性方法和函数");
        // The class's name as the class table keeps it: upper case.
        const auto row = std::find(lookup.shown.cbegin(), lookup.shown.cend(), header);
        QVERIFY2(row != lookup.shown.cend(), qPrintable(header));
        // A header row has an empty name at its index, which tells it apart from a member.
        QVERIFY(lookup.names[row - lookup.shown.cbegin()].isEmpty());
    }
    // A property reads "property NAME type".
    const auto property = std::find_if(lookup.shown.cbegin(), lookup.shown.cend(),
                                       [](const QString &s) { return s.startsWith(QLatin1String("property ")); });
    QVERIFY(property != lookup.shown.cend());
}

// An empty expected start means that no declaration may be found. The variable i is an integer, so
// a path through it leads to no class to search.
void tst_ScriptSymbolLookup::findsCallDeclarations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("starts");
    QTest::newRow("registered routine") << QStringLiteral("IntToStr") << QStringList() << "function IntToStr(";
    QTest::newRow("any case") << QStringLiteral("inttostr") << QStringList() << "function IntToStr(";
    QTest::newRow("method of a path") << QStringLiteral("SetFocus") << QStringList{"Edit1"} << "procedure SetFocus";
    QTest::newRow("unknown routine") << QStringLiteral("NoSuchRoutine") << QStringList() << QString();
    QTest::newRow("unknown path") << QStringLiteral("SetFocus") << QStringList{"i"} << QString();
}

void tst_ScriptSymbolLookup::findsCallDeclarations()
{
    QFETCH(QString, name);
    QFETCH(QStringList, path);
    QFETCH(QString, starts);
    ScriptSymbolLookup lookup;
    QString declaration;
    // Return value and expectation are compared in both directions, so a declaration found where
    // none should be fails as well.
    QCOMPARE(lookup.FindCallDeclaration(kScript, name, path, declaration), !starts.isEmpty());
    if (!starts.isEmpty())
        QVERIFY2(declaration.startsWith(starts, Qt::CaseInsensitive), qPrintable(declaration));
}

// Routine names come back in lower case, and a script that doesn't compile gives an empty list.
// Class names have their first two letters in upper case and the rest in lower case, so
// TWinControl is listed as TWincontrol.
void tst_ScriptSymbolLookup::namesRoutinesAndClasses()
{
    ScriptSymbolLookup lookup;
    const QStringList routines = lookup.ScriptFunctionNames(kScript);
    QVERIFY(routines.contains(QStringLiteral("inttostr")));
    QVERIFY(lookup.ScriptFunctionNames(QStringLiteral("begin x :=; end.")).isEmpty());
    const QStringList classes = lookup.ClassNames();
    QVERIFY(classes.contains(QStringLiteral("TDatasource")));
    QVERIFY(classes.contains(QStringLiteral("TWincontrol")));
}

// Compiles a program in the cell's engine, runs two lookups on another script through the same
// cell, and then executes without compiling again. Execution works just when the lookups have left
// the loaded program in place.
void tst_ScriptSymbolLookup::lookupsKeepTheCellsLoadedProgram()
{
    LookupCell cell;
    TIFPS3DebugCompExec &engine = cell.IFPS3COMPEXEC();
    engine.Script = QStringList{QStringLiteral("var n: Integer; begin n := 1; end.")};
    QVERIFY(engine.Compile());
    ScriptSymbolLookup lookup(&cell);
    QVERIFY(lookup.ListPathMembers(kScript, {QStringLiteral("Edit1")}));
    QString declaration;
    QVERIFY(lookup.FindCallDeclaration(kScript, QStringLiteral("IntToStr"), {}, declaration));
    QVERIFY(engine.Exec().program());
    QVERIFY(engine.Execute());
}

// Starts an application with GUI support, unlike the script API tests.
QTEST_MAIN(tst_ScriptSymbolLookup)
#include "tst_ScriptSymbolLookup.moc"
