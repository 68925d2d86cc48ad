/*
 * Runs Pascal scripts as events of cells and checks what they leave behind in the cell, in the
 * application's variable items and in a SQLite file. Before a test, init installs a script host
 * whose SetVar function lets a script hand a result to the test, which reads it with GetVarItem;
 * cleanup takes both away again. A cell is shown to its scripts by two hooks: one declares names
 * and types to the compiler, the other gives the executor the instances. Both must be set before
 * addEvent's text is run by ExecuteEvent or, for the form's own events, by RunForm.
 * ScriptedAnswers stands in for the user when a script error asks something.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "core/GlobalState.h"
#include "core/ScriptHost.h"
#include "core/TADOCellTable.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TEvent.h"
#include "core/TFieldProp.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include "scripting/api/FullScriptApi.h"

#include "platform/data/TField.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPS3CompExec.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/pascal/Value.h"
#include "platform/text/Codec.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QTest>

#include <memory>

namespace {

QString stringArg(qiv::pascal::NativeCall &c, int i)
{
    // Script strings arrive as ANSI bytes, so they are decoded before they are stored; the Chinese
    // text in these tests depends on it.
    return qiv::text::fromAnsi(qiv::pascal::toBytes(c.arg(i)));
}

// What the application library offers scripts, as far as these tests need it.
void setVar(qiv::pascal::NativeCall &c) { SetVarItem(stringArg(c, 0), stringArg(c, 1)); }
// Raises nothing itself: it leaves the message and a flag in the shared runtime state and returns
// normally to the caller.
void setFRaise(qiv::pascal::NativeCall &c)
{
    appRuntime().PendingScriptError = true;
    appRuntime().PendingScriptErrorText = stringArg(c, 0);
}

// The cell is ignored because both functions work on global state. The parameter order in each
// heading is what arg(0) and arg(1) rely on: Name comes first, Value second.
void registerAppFunctions(TCustomDBCell &, TIFPSPascalCompiler &c)
{
    c.DeclareFunction({setVar, nullptr}, "procedure SetVar(Name, Value: string);");
    c.DeclareFunction({setFRaise, nullptr}, "procedure SetFRaise(Msg: string);");
}

} // namespace

// A table cell on the table "t" of one SQLite file.
class TE2ECell : public TCustomDBCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TE2ECell(QObject *parent = nullptr) : TCustomDBCell(parent) {}
    // Read when CreateDataset builds the connection string, so it must be set before the cell
    // makes its dataset; a later change does not reach a dataset that exists.
    QString file;
    TDataSet *CreateDataset() override
    {
        auto *t = new TADOCellTable(this);
        // The event "MainTable.BeforePost" and the refusal message checked in
        // cellsDatasetIsNotFreedByAScript both use this name, so changing it means changing them
        // too.
        t->setObjectName(QStringLiteral("MainTable"));
        t->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
        t->SetTableName(QStringLiteral("t"));
        t->SetOwnerCell(this);
        return t;
    }
    // Finds TE2EForm by the name initTestCase registered it under; the two literals must stay the
    // same.
    TDBTemplateClass GetFormClass() override { return FindTableTemplate(QStringLiteral("测试窗体")); }
    bool runsFormEvents() const override { return true; }
};

// The run form of the test template: it shows the cell's table to scripts as MainTable, the cell
// as Cell and itself as Form, and on Execute enters and posts one record as a user would.
class TE2EForm : public TDBTemplate
{
    Q_OBJECT
public:
    Q_INVOKABLE TE2EForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell) {}

    static void exposeTo(TCustomDBCell &cell)
    {
        // Runs when an event is compiled. A name missing here cannot be used in a script's text,
        // and a name declared here needs its instance from the hook below.
        cell.ONIMPORTUSERVAR = [](TIFPSPascalCompiler &c) {
            c.DeclareVariable("Cell", "TCustomDBCell");
            c.DeclareVariable("MainTable", "TADOCellTable");
            c.DeclareVariable("Form", "TDBTemplate");
        };
        // The instances are fetched when a script is about to run and not when exposeTo is called,
        // since the form comes into being only later, in RunForm. The captured reference stays
        // good because the hook is held by the very cell it refers to.
        cell.ONSETUSERVARTOINSTANCE = [&cell](TIFPS3CompExec &e) {
            // Instances are set under the upper-case form of the name, though the declaration
            // above is in mixed case; Pascal names ignore case.
            e.Exec().SetVarToInstance("CELL", &cell);
            e.Exec().SetVarToInstance("MAINTABLE", cell.DATASET());
            e.Exec().SetVarToInstance("FORM", cell.CURRENTFORM());
        };
    }

    // Post is the step that sets off the BeforePost script, so the name typed here is what the
    // script gets to replace before the record is stored.
    void Execute() override
    {
        TDataSet *ds = CELL()->DATASET();
        ds->Open();
        ds->Append();
        ds->FieldByName(QStringLiteral("id"))->SetAsInteger(7);
        ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("typed"));
        ds->Post();
        // Reached only when Post has returned, so an exception on the way leaves the flag false
        // and the test's check on it fails.
        posted = true;
    }
    bool posted = false;
};

class tst_CellScripts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tableCellRunsItsScriptsEndToEnd();
    void scriptReachesCellEventsThroughTheApi();
    void scriptBuildsFieldPropertyList();
    void cellMembersWithoutTypeDoNotCompile();
    void queryCellMembersReachTheCell();
    void tableCellMembersReachTheCell();
    void queryEntryCellMembersReachTheCell();
    void userDefinedCellKindIsReadAndWritten();
    void blocksAnEventLeftGoWithItsProgram_data();
    void blocksAnEventLeftGoWithItsProgram();
    void cellsDatasetIsNotFreedByAScript_data();
    void cellsDatasetIsNotFreedByAScript();

private:
    void addEvent(TCustomDBCell &cell, const QString &name, const QString &text);
    static void showAsCell(TCustomDBCell &cell, const char *className);
    QString storedName(int id);

    QTemporaryDir m_dir;
    QString m_file;
    // Counts on over the whole run and is not reset for each function, so two rows of one
    // data-driven test get different file names.
    int m_runs = 0;
};

void tst_CellScripts::initTestCase()
{
    installScriptWiring();
    RegisterTableTemplate(QStringLiteral("测试窗体"), TDBTemplateClass::of<TE2EForm>());
}

void tst_CellScripts::init()
{
    qiv::core::ScriptHost host;
    // The host is given functions and not the objects, so the full API is looked up only when the
    // engine asks for it.
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    host.registerAppFunctions = registerAppFunctions;
    qiv::core::setScriptHost(host);
    // A file of its own for each run, a row of a table included.
    m_file = m_dir.filePath(QStringLiteral("e2e%1-%2.db").arg(QTest::currentTestFunction()).arg(++m_runs));
    {
        // The inner block ends the database handle and the query before removeDatabase is called;
        // Qt warns and breaks the queries of a connection that is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(m_file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create table t (id integer primary key, name text)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
}

void tst_CellScripts::cleanup()
{
    qiv::core::setScriptHost({});
    // Without this a value set by an earlier test could satisfy a later test's GetVarItem check
    // although its own script never ran.
    FreeVarItems();
    // Deferred deletions wait for an event loop, which a test function does not return to. Sending
    // them here keeps objects released with deleteLater from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Adding a name the cell already has replaces that event's text; blocksAnEventLeftGoWithItsProgram
// relies on this to run "Keep" a second time with other text.
void tst_CellScripts::addEvent(TCustomDBCell &cell, const QString &name, const QString &text)
{
    TEvent e(name);
    e.SetText(text);
    cell.UpdateEvent(e, QString());
}

// The cell's scripts see it as the variable Cell of the given class.
void tst_CellScripts::showAsCell(TCustomDBCell &cell, const char *className)
{
    // Only the pointer is captured, so className must outlive the cell's use of the hook; the
    // callers pass string literals.
    cell.ONIMPORTUSERVAR = [className](TIFPSPascalCompiler &c) { c.DeclareVariable("Cell", className); };
    cell.ONSETUSERVARTOINSTANCE = [&cell](TIFPS3CompExec &e) { e.Exec().SetVarToInstance("CELL", &cell); };
}

// Asks the file and not the cell's dataset, so the result shows what was really stored and not
// what a record buffer holds.
QString tst_CellScripts::storedName(int id)
{
    return sqliteValue(m_file, QStringLiteral("select name from t where id = %1").arg(id));
}

// Follows one record the whole way: running the form fires OnFormCreate, and its Execute enters
// (7, "typed"). The BeforePost script then rewrites the name, so the file must hold the script's
// text and not "typed".
void tst_CellScripts::tableCellRunsItsScriptsEndToEnd()
{
    TE2ECell cell;
    cell.file = m_file;
    // This is the value the OnFormCreate script reads back as DATASETNAME. The table the dataset
    // opens is named separately, in CreateDataset.
    cell.SetDataSetName(QStringLiteral("t"));
    TE2EForm::exposeTo(cell);
    addEvent(cell, QStringLiteral("OnFormCreate"),
             QStringLiteral("begin\n  SetVar('created', Cell.DATASETNAME);\nend."));
    addEvent(cell, QStringLiteral("MainTable.BeforePost"),
             QStringLiteral("begin\n  MainTable.FieldByName('name').AsString := '脚本改过';\nend."));
    qiv::ui::ScriptedAnswers answers; // any question would fail the test
    auto *form = qobject_cast<TE2EForm *>(cell.RunForm(QStringLiteral("录入"), nullptr, true));
    QVERIFY(form);
    QVERIFY(form->posted);
    QCOMPARE(GetVarItem(QStringLiteral("created")).toString(), QStringLiteral("t"));
    QCOMPARE(storedName(7), QStringLiteral("脚本改过"));
    QVERIFY(answers.asked().isEmpty());
    // The form is deleted by hand while the cell it was built on still exists; the cell, a local,
    // goes only at the end of the function.
    delete form;
}

void tst_CellScripts::scriptReachesCellEventsThroughTheApi()
{
    TE2ECell cell;
    cell.file = m_file;
    TE2EForm::exposeTo(cell);
    // UpdateEvent on an empty list adds the event and returns it, so E and Events[0] are the same
    // object and the break points set through E show in the list. FindEvent('later') finds
    // "Later", as the search ignores case. Together they give "Later" + "|2".
    addEvent(cell, QStringLiteral("Go"), QStringLiteral(
        "var L: TEventList; E: TEvent;\n"
        "begin\n"
        "  L := TEventList.Create;\n"
        "  E := L.UpdateEvent('Later', 'begin end.');\n"
        "  E.BreakPoints := '|2';\n"
        "  SetVar('found', L.FindEvent('later').NAME + L.Events[0].BreakPoints);\n"
        "  Cell.ISDESIGN := True;\n"
        "  Cell.ResetCellID;\n"
        "  L.Free;\n"
        "end."));
    // Starts from an id other than -1, so that the -1 checked at the end can only come from the
    // script's ResetCellID.
    cell.SetCELLID(5);
    cell.ExecuteEvent(QStringLiteral("Go"));
    QCOMPARE(GetVarItem(QStringLiteral("found")).toString(), QStringLiteral("Later|2"));
    QVERIFY(cell.ISDESIGN());
    QCOMPARE(cell.GetCellID(), -1);
}

void tst_CellScripts::scriptBuildsFieldPropertyList()
{
    TE2ECell cell;
    TE2EForm::exposeTo(cell);
    // L holds Qty at 0 and Price at 1, and Q stays outside it. IndexOf returns the property itself
    // and not a number, and ignores case. Assign also overwrites the name, so Q changes from
    // "Copy" to "Qty", which makes the result "Price:Qty:Qty".
    addEvent(cell, QStringLiteral("Go"), QStringLiteral(
        "var L: TFieldPropList; P, Q: TFieldProp;\n"
        "begin\n"
        "  L := TFieldPropList.Create;\n"
        "  P := TFieldProp.Create('Qty');\n"
        "  P.SELECTED := False;\n"
        "  L.AddProp(P);\n"
        "  P := TFieldProp.Create('Price');\n"
        "  L.AddProp(P);\n"
        "  P := nil;\n"
        "  Q := TFieldProp.Create('Copy');\n"
        "  Q.Assign(L.IndexOf('qty'));\n"
        "  Q.SELECTED := True;\n"
        "  SetVar('found', L.GetProp(1).NAME + ':' + L.IndexOf('QTY').NAME + ':' + Q.NAME);\n"
        "  if L.GetProp(0).VISIBLE or Q.VISIBLE or (L.GetProp(2) <> nil) then SetVar('shown', 'yes') else SetVar('shown', 'no');\n"
        "  L.Free;\n"
        "end."));
    cell.ExecuteEvent(QStringLiteral("Go"));
    // The list keeps a property whose script handle has gone; an assigned copy keeps what the
    // original showed.
    QCOMPARE(GetVarItem(QStringLiteral("found")).toString(), QStringLiteral("Price:Qty:Qty"));
    // "no" needs three things at once: Qty is not visible after SELECTED := False, the copy Q is
    // not visible even though its own SELECTED was set to True afterwards, and GetProp(2), one
    // past the end, gives nil.
    QCOMPARE(GetVarItem(QStringLiteral("shown")).toString(), QStringLiteral("no"));
}

// The variable's type is not known to the compiler, so the event must stop at compiling and tell
// the user, without running.
void tst_CellScripts::cellMembersWithoutTypeDoNotCompile()
{
    TE2ECell cell;
    TE2EForm::exposeTo(cell);
    addEvent(cell, QStringLiteral("Bad"), QStringLiteral("var X: TIFPS3CompExec;\nbegin\nend."));
    qiv::ui::ScriptedAnswers answers;
    // The answer has to be ready beforehand, because the question comes up inside ExecuteEvent.
    answers.answer(QStringLiteral("cell.compileError"), qiv::ui::IDOK);
    cell.ExecuteEvent(QStringLiteral("Bad"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.compileError")});
    // Only the fixed start of the message is compared; the compiler's own wording after it may
    // change freely.
    QVERIFY(answers.asked().first().text.startsWith(QStringLiteral("编译失败！\nCompiler: ")));
}

// The script works only through the API, and the checks then read the native cell. A member that
// compiles but is bound to the wrong thing is therefore caught.
void tst_CellScripts::queryCellMembersReachTheCell()
{
    TQueryCell cell;
    showAsCell(cell, "TQueryCell");
    // The leading space is deliberate test input: GetCommandStr must return the command without
    // it.
    cell.SetSQLText({QStringLiteral(" :RunNode('月报')")});
    QObject *changed = nullptr;
    cell.ONPARAMCHANGED = [&](QObject *sender) { changed = sender; };
    // The nil test before QUERY.Name keeps a missing query from ending the script: the item
    // "query" would just stay unset and its comparison fail, while the lines after it still run.
    addEvent(cell, QStringLiteral("Go"), QStringLiteral(
        "begin\n"
        "  SetVar('command', Cell.GetCommandStr);\n"
        "  Cell.InitBuildData;\n"
        "  Cell.MANUALSQL := True;\n"
        "  Cell.MEMO := '说明';\n"
        "  if Cell.QUERY <> nil then SetVar('query', Cell.QUERY.Name);\n"
        "  Cell.ParamChanged;\n"
        "end."));
    qiv::ui::ScriptedAnswers answers; // any question would fail the test
    cell.ExecuteEvent(QStringLiteral("Go"));
    QCOMPARE(GetVarItem(QStringLiteral("command")).toString(), QStringLiteral(":RunNode('月报')"));
    QCOMPARE(GetVarItem(QStringLiteral("query")).toString(), QStringLiteral("MainQuery"));
    QVERIFY(cell.HasBuildData());
    QVERIFY(cell.MANUALSQL());
    QCOMPARE(cell.MEMO(), QStringLiteral("说明"));
    QCOMPARE(changed, &cell);
}

void tst_CellScripts::tableCellMembersReachTheCell()
{
    TTableCell cell;
    showAsCell(cell, "TTableCell");
    cell.SetDataSetName(QStringLiteral("t"));
    auto *kept = new TFieldProp(QStringLiteral("name"));
    cell.FIELDPROPS()->AddProp(kept);
    cell.FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("id")));
    // FieldDeleted takes out the property of the named field. Of "name" and "id" one must remain;
    // the count of 1 shows that something went, and finding "name" shows that it was the right
    // one.
    addEvent(cell, QStringLiteral("Go"), QStringLiteral(
        "begin\n"
        "  Cell.FILTER := 'id > 1';\n"
        "  Cell.TEMPLATE := '测试窗体';\n"
        "  Cell.ISMASTERDETAIL := True;\n"
        "  Cell.MASTERNAME := '主表';\n"
        "  if Cell.Table <> nil then SetVar('table', Cell.Table.Name);\n"
        "  Cell.FieldDeleted('id');\n"
        "  if Cell.FIELDPROPS.IndexOf('name') <> nil then SetVar('kept', 'name');\n"
        "end."));
    qiv::ui::ScriptedAnswers answers; // any question would fail the test
    cell.ExecuteEvent(QStringLiteral("Go"));
    QCOMPARE(cell.FILTER(), QStringLiteral("id > 1"));
    QCOMPARE(cell.TEMPLATE(), QStringLiteral("测试窗体"));
    QVERIFY(cell.ISMASTERDETAIL());
    QCOMPARE(cell.MASTERNAME(), QStringLiteral("主表"));
    QCOMPARE(GetVarItem(QStringLiteral("table")).toString(), QStringLiteral("MainTable"));
    QCOMPARE(GetVarItem(QStringLiteral("kept")).toString(), QStringLiteral("name"));
    QCOMPARE(cell.FIELDPROPS()->Count(), 1);
}

void tst_CellScripts::queryEntryCellMembersReachTheCell()
{
    TQueryTableCell cell;
    showAsCell(cell, "TQueryTableCell");
    cell.FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("name")));
    cell.FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("id")));
    QObject *changed = nullptr;
    cell.ONPARAMCHANGED = [&](QObject *sender) { changed = sender; };
    // The field is deleted as 'ID' though its property was added as "id", so the match must ignore
    // case for the count to drop from 2 to 1.
    addEvent(cell, QStringLiteral("Go"), QStringLiteral(
        "begin\n"
        "  Cell.TEMPLATE := '测试窗体';\n"
        "  Cell.MDFILTER := 'id = :id';\n"
        "  Cell.MANUALSQL := True;\n"
        "  Cell.MEMO := '说明';\n"
        "  Cell.FieldDeleted('ID');\n"
        "  if Cell.FIELDPROPS.IndexOf('name') <> nil then SetVar('kept', 'name');\n"
        "  Cell.ParamChanged;\n"
        "end."));
    qiv::ui::ScriptedAnswers answers; // any question would fail the test
    cell.ExecuteEvent(QStringLiteral("Go"));
    QCOMPARE(cell.TEMPLATE(), QStringLiteral("测试窗体"));
    QCOMPARE(cell.MDFILTER, QStringLiteral("id = :id"));
    QVERIFY(cell.MANUALSQL());
    QCOMPARE(cell.MEMO(), QStringLiteral("说明"));
    QCOMPARE(GetVarItem(QStringLiteral("kept")).toString(), QStringLiteral("name"));
    QCOMPARE(cell.FIELDPROPS()->Count(), 1);
    QCOMPARE(changed, &cell);
}

// The item "before" is set only if the script reads ct_Unknow from a new cell, so the test covers
// the starting value as well as reading and writing the kind by its constants.
void tst_CellScripts::userDefinedCellKindIsReadAndWritten()
{
    TUserDefinedCell cell;
    showAsCell(cell, "TUserDefinedCell");
    addEvent(cell, QStringLiteral("Go"), QStringLiteral(
        "begin\n"
        "  if Cell.CELLTYPE = ct_Unknow then SetVar('before', 'unknown');\n"
        "  Cell.CELLTYPE := ct_EMail;\n"
        "end."));
    qiv::ui::ScriptedAnswers answers; // any question would fail the test
    cell.ExecuteEvent(QStringLiteral("Go"));
    QCOMPARE(GetVarItem(QStringLiteral("before")).toString(), QStringLiteral("unknown"));
    QCOMPARE(cell.CELLTYPE(), ct_EMail);
}

void tst_CellScripts::blocksAnEventLeftGoWithItsProgram_data()
{
    QTest::addColumn<QString>("second"); // the event that runs after "Keep": its name, or "new cell"
    QTest::newRow("the same event again") << QStringLiteral("Keep");
    QTest::newRow("another event of the cell") << QStringLiteral("Other");
    QTest::newRow("an event of a new cell once the first is gone") << QStringLiteral("new cell");
}

// An event that takes memory blocks and never frees them (an office user's AllocMem without
// FreeMem) holds them while its program stays loaded; the next event the engine runs, or the
// engine's end, lets them go, so that the next script is not refused memory nothing holds.
void tst_CellScripts::blocksAnEventLeftGoWithItsProgram()
{
    QFETCH(QString, second);
    // Takes 5 blocks of 67108864 bytes, 335544320 in all, and keeps just the last pointer. A
    // refused block is caught and its message stored in place of "five", so a failing comparison
    // shows the reason. The item's name fills both places marked %1.
    const QString taking = QStringLiteral(
        "var P: Pointer; I: Integer;\n"
        "begin\n"
        "  try\n"
        "    for I := 1 to 5 do P := AllocMem(67108864);\n"
        "    SetVar('%1', 'five');\n"
        "  except\n"
        "    SetVar('%1', ExceptionParam);\n"
        "  end;\n"
        "end.");
    // Held by pointer so that one row can end this cell, and the engine with it, in the middle of
    // the test.
    auto first = std::make_unique<TE2ECell>();
    TE2EForm::exposeTo(*first);
    addEvent(*first, QStringLiteral("Keep"), taking.arg(QStringLiteral("first")));
    addEvent(*first, QStringLiteral("Other"), taking.arg(QStringLiteral("second")));
    qiv::ui::ScriptedAnswers answers; // any question would fail the test
    first->ExecuteEvent(QStringLiteral("Keep"));
    QCOMPARE(GetVarItem(QStringLiteral("first")).toString(), QStringLiteral("five"));
    if (second == QLatin1String("new cell")) {
        // The first cell must be gone before the new one runs; otherwise this row would not test
        // that the engine's end releases the blocks.
        first.reset();
        TE2ECell cell;
        TE2EForm::exposeTo(cell);
        addEvent(cell, QStringLiteral("Keep"), taking.arg(QStringLiteral("second")));
        cell.ExecuteEvent(QStringLiteral("Keep"));
    } else {
        // "Keep" still writes to the item "first", so its text is replaced to report under
        // "second". "Other" was added with that name from the start.
        if (second == QLatin1String("Keep"))
            addEvent(*first, QStringLiteral("Keep"), taking.arg(QStringLiteral("second")));
        first->ExecuteEvent(second);
    }
    QCOMPARE(GetVarItem(QStringLiteral("second")).toString(), QStringLiteral("five"));
    QVERIFY(answers.asked().isEmpty());
}

void tst_CellScripts::cellsDatasetIsNotFreedByAScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("MainTable.Free") << QStringLiteral("begin\n  MainTable.Free;\nend.");
    // Reaches the dataset through a field and not through the script variable, so the refusal has
    // to depend on the object itself and not on the name it was freed by.
    QTest::newRow("through one of its fields")
        << QStringLiteral("begin\n  MainTable.Open;\n  MainTable.FieldByName('name').DataSet.Free;\nend.");
}

// The node's dataset serves its form and its field properties: a script that frees it is refused
// in words and the dataset stays, with its table, for the next time the form opens.
void tst_CellScripts::cellsDatasetIsNotFreedByAScript()
{
    QFETCH(QString, script);
    TE2ECell cell;
    cell.file = m_file;
    TE2EForm::exposeTo(cell);
    // Makes the dataset and notes its address before the script runs, to compare with what the
    // cell hands out afterwards.
    TDataSet *dataset = cell.DATASET();
    addEvent(cell, QStringLiteral("Go"), script);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("cell.runError"), qiv::ui::IDOK);
    cell.ExecuteEvent(QStringLiteral("Go"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("cell.runError")});
    QVERIFY2(answers.asked().first().text.startsWith(QStringLiteral("“MainTable”是")), qPrintable(answers.asked().first().text));
    QVERIFY2(answers.asked().first().text.contains(QStringLiteral("脚本不能单独释放它")), qPrintable(answers.asked().first().text));
    QCOMPARE(cell.DATASET(), dataset);
    // An equal address does not prove a working dataset, so it is used again. In the second row
    // the script has already opened it; closing first makes Open do its full work in both rows.
    dataset->Close();
    dataset->Open();
    QVERIFY(dataset->Active());
}

// Q_OBJECT classes defined in a .cpp need their generated meta-object code included in that same
// file, which is why the include follows here.
QTEST_MAIN(tst_CellScripts)
#include "tst_CellScripts.moc"
