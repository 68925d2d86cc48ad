/*
 * Runs small Pascal scripts against real widgets and cells and checks the results from both sides.
 * A test usually makes C++ objects, hands them to the script under a name and a declared type,
 * lets the script set properties and write lines, then compares the collected output and reads the
 * same objects back through their C++ members. Tests whose handlers fire after the main program
 * has ended use a LiveScript, which stays able to run them. The widgets hang on one form that is
 * made afresh for each test and deleted after it. Two tests are driven by tables of statements
 * that are expected to be refused.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "controls/TDBManLookupCombo.h"
#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "core/TDBTemplate.h"
#include "core/TFieldProp.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"
#include "platform/data/TDataSource.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TStrings.h"

#include "core/TEvent.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>

namespace {

// A run form of the smallest kind, for the cell below.
class TTestRunForm : public TDBTemplate
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor in the meta-object, which is what lets code that holds
    // nothing but the class make an instance. The owner and cell arguments match those a script
    // passes to TDBTemplate.Create.
    Q_INVOKABLE TTestRunForm(QWidget *Owner, TCustomDBCell *ACell) : TDBTemplate(Owner, ACell) {}
    // show() returns at once, so executing this form does not block a test in a modal loop.
    void Execute() override { show(); }
};

// A table cell whose run form is the form above, whatever its template.
class TTestFormCell : public TTableCell
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestFormCell(QObject *parent = nullptr) : TTableCell(parent) {}
    // The result does not depend on any state of the cell. This is how a script that asks for a
    // plain TDBTemplate on this cell ends up with a TTestRunForm.
    TDBTemplateClass GetFormClass() override { return TDBTemplateClass::of<TTestRunForm>(); }
};

} // namespace

// The DBMan area: scripts drive the system's own controls and reach the members of the cells and
// of the run-form base, each checked on the real object afterwards.
class tst_DBManArea : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds these slots by name: initTestCase runs once before the tests, while init and
    // cleanup run around each test, and around each data row of the tests that have a table.
    void initTestCase();
    void init();
    void cleanup();
    void scriptDrivesSystemControls();
    void scriptMakesSystemControls();
    void editorClickRunsTheScriptProcedure();
    void dateEditorValuesFollowItsText();
    void lookupRefreshWithoutDatasetIsAScriptError();
    // The _data suffix ties this slot to the test of the same name. QtTest calls it to fill the
    // table and then runs the test once per row, so renaming one without the other breaks the
    // pair.
    void assignmentsTheApiRefuses_data();
    void assignmentsTheApiRefuses();
    void cellBaseMembers();
    void cellCreateMakesTheClassNamed();
    void cellObjectsCanBeReplacedAndFreed();
    void cellReferencesForScripts();
    void eventNamesHandlerAddsNames();
    void eventNamesFillTheListAnewWithTheirEvents();
    void baseStoreThroughABaseVariableWritesTheBasePart();
    void paramChangedRunsTheScriptProcedure();
    void userDefinedCellStreamsItsAddresses();
    void cellListsOfferTheirInheritedListMembers();
    void inheritedListChangesKeepTheCellListsRules_data();
    void inheritedListChangesKeepTheCellListsRules();
    void unsortedEventListKeepsTheScriptsOrder();
    void eventListTellsItsChangeHandlers();
    void eventListHandlerMayRemoveTheLastEvent();
    void runFormMadeAndClosedByScript();

private:
    // Set between init() and cleanup() and null outside them. Widgets and cells that a test
    // parents to it need no delete of their own.
    TForm *m_form = nullptr;
};

void tst_DBManArea::initTestCase()
{
    // Both calls act on state shared by the whole program, the second on the global class
    // registry, so doing them once here serves all the tests that follow.
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_DBManArea::init()
{
    m_form = new TForm;
    m_form->resize(400, 300);
    m_form->show();
}

void tst_DBManArea::cleanup()
{
    // Deleting the form deletes its Qt children too, which is how the controls, the heap-made
    // cells and whatever a script created with Form as owner go away between tests.
    delete m_form;
    m_form = nullptr;
}

void tst_DBManArea::scriptDrivesSystemControls()
{
    // The five controls are parented to the form, which owns them. The names and class names given
    // to the script further down must match these objects, because the script reaches them through
    // the declared type.
    auto *edit = new TNewDBEdit(m_form);
    auto *button = new TAdvButton(m_form);
    auto *check = new TAdvCheckBox(m_form);
    auto *dbCheck = new TAdvDBCheckBox(m_form);
    auto *label = new TAdvLabel(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  Edit.Text := '新值'; Edit.EditorCaption := '选'; Edit.EditorVisible := True; Edit.InColor := clYellow;\n"
        "  Edit.UnderLine := True;\n"
        "  Btn.Caption := '打开附件'; Btn.UnderLine := False; Btn.DataField := '照片';\n"
        "  Check.Checked := True; WriteLn(Check.State = cbChecked);\n"
        "  DBCheck.State := cbGrayed; WriteLn(DBCheck.Checked, ' ', DBCheck.Field = nil);\n"
        "  DBCheck.AutoSize := True; DBCheck.ValueChecked := '是'; DBCheck.Checked := True;\n"
        "  Lbl.Caption := '标签'; Lbl.Paint;\n"
        "  WriteLn(Edit.Text, ' ', Btn.Caption, ' ', Btn.DataField);\n"
        "end."),
        {{"Edit", "TNewDBEdit", edit}, {"Btn", "TAdvButton", button}, {"Check", "TAdvCheckBox", check},
         {"DBCheck", "TAdvDBCheckBox", dbCheck}, {"Lbl", "TAdvLabel", label}});
    // The script's report is the failure message, so a script that did not compile or stopped
    // halfway shows its error here instead of a puzzling mismatch in the output below.
    QVERIFY2(r.ran, qPrintable(r.report));
    // The first line is Check.State after Checked was set to True. In the second, a grayed DBCheck
    // reads as not checked, and its Field is nil because no data source was given. The third reads
    // back the texts set before.
    QCOMPARE(r.output, QStringLiteral("TRUE\nFALSE TRUE\n新值 打开附件 照片\n"));
    QCOMPARE(edit->text(), QStringLiteral("新值"));
    QCOMPARE(edit->EditorCaption(), QStringLiteral("选"));
    QVERIFY(edit->EditorVisible());
    // The colour has its bytes in the VCL order, blue, green, red from high to low, so clYellow is
    // 0x00FFFF. Read as RGB, the same number would be cyan.
    QCOMPARE(edit->InColor(), 0x00FFFF);
    QCOMPARE(button->text(), QStringLiteral("打开附件"));
    QVERIFY(!button->UnderLine());
    QCOMPARE(button->Datafield(), QStringLiteral("照片"));
    QCOMPARE(check->State(), TCustomAdvCheckBox::cbChecked);
    // The script had grayed this box before it set Checked to True, so this also shows that
    // Checked replaces the third state.
    QCOMPARE(dbCheck->State(), TCustomAdvCheckBox::cbChecked);
    QVERIFY(dbCheck->AutoSize());
    QCOMPARE(dbCheck->ValueChecked(), QStringLiteral("是"));
    QCOMPARE(label->text(), QStringLiteral("标签"));
}

void tst_DBManArea::scriptMakesSystemControls()
{
    // The variable B is declared as TCustomAdvCheckBox but receives a TAdvCheckBox. GetNamePath
    // reports the class of the object, not of the variable, which is why the output names
    // TAdvCheckBox.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var E: TNewDBEdit; C: TAdvDBComboBox; M: TNewDBMemo; B: TCustomAdvCheckBox; D: TDrawDBMemo;\n"
        "begin\n"
        "  E := TNewDBEdit.Create(Form); E.Parent := Form;\n"
        "  C := TAdvDBComboBox.Create(Form); C.UnderLine := True;\n"
        "  M := TNewDBMemo.Create(Form); M.InColor := clAqua;\n"
        "  B := TAdvCheckBox.Create(Form); B.CreateWnd;\n"
        "  D := TDrawDBMemo.Create(Form);\n"
        "  WriteLn(E.GetNamePath, ' ', C.GetNamePath, ' ', M.GetNamePath, ' ', B.GetNamePath, ' ', D.GetNamePath);\n"
        "end."), "Form", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    // A class that inherits its constructor (TDrawDBMemo from TDBMemo) is still made as itself.
    QCOMPARE(r.output, QStringLiteral("TNewDBEdit TAdvDBComboBox TNewDBMemo TAdvCheckBox TDrawDBMemo\n"));
    // Passing Form to Create has to make the control a Qt descendant of the form, otherwise
    // findChild would return null. It matches by the meta-object, so it also confirms the real
    // class.
    QVERIFY(m_form->findChild<TDrawDBMemo *>());
    auto *edit = m_form->findChild<TNewDBEdit *>();
    QVERIFY(edit);
    QCOMPARE(edit->parentWidget(), m_form);
}

void tst_DBManArea::editorClickRunsTheScriptProcedure()
{
    auto *edit = new TNewDBEdit(m_form);
    // A LiveScript is needed here because the handler runs after the main program has finished. It
    // must stay in scope for as long as the control may call back into the script.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Clicked(Sender: TObject); begin WriteLn('clicked ', TNewDBEdit(Sender).Text); end;\n"
        "begin Edit.Text := '值'; Edit.OnEditorClick := @Clicked; end."), {{"Edit", "TNewDBEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Checked before the call, so a handler that was not assigned is a failed check and not a call
    // through an empty handler.
    QVERIFY(edit->OnEditorClick);
    edit->OnEditorClick(edit);
    QCOMPARE(script.output(), QStringLiteral("clicked 值\n"));
}

void tst_DBManArea::dateEditorValuesFollowItsText()
{
    auto *edit = new TAdvDateTimeEdit(m_form);
    // An editor with no text reads as date 0. The script then sets both parts to 2026-12-13 08:30,
    // the date to 2027-01-02 and the time to 17:05. Printing both parts at the end shows that
    // setting the time left the new date in place. Text that is no date raises an error when
    // DateValue is read, and the error quotes the text.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  WriteLn(E.DateTimeValue = 0);\n"
        "  E.DateTimeValue := EncodeDate(2026, 12, 13) + EncodeTime(8, 30, 0, 0);\n"
        "  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', E.DateTimeValue));\n"
        "  E.DateValue := EncodeDate(2027, 1, 2);\n"
        "  E.TimeValue := EncodeTime(17, 5, 0, 0);\n"
        "  WriteLn(FormatDateTime('yyyy-mm-dd', E.DateValue), ' ', FormatDateTime('hh:nn', E.TimeValue));\n"
        "  E.Text := '不是日期';\n"
        "  try WriteLn(E.DateValue) except WriteLn(ExceptionParam) end;\n"
        "end."), "E", "TCustomAdvDateTimeEdit", edit);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n2026-12-13 08:30\n2027-01-02 17:05\n'不是日期' is not a valid date and time\n"));
}

// A nil dataset is the script's mistake: an error it can catch, and the program goes on.
void tst_DBManArea::lookupRefreshWithoutDatasetIsAScriptError()
{
    auto *combo = new TDBManLookupCombo(m_form);
    // The line 'after' shows that the program goes on past the except block once the error has
    // been caught.
    const ScriptOutcome caught = runWithObject(QStringLiteral(
        "begin\n"
        "  try Combo.RefreshLookupDataset(nil) except WriteLn('caught: ', ExceptionParam) end;\n"
        "  WriteLn('after');\n"
        "end."), "Combo", "TDBManLookupCombo", combo);
    QVERIFY2(caught.ran, qPrintable(caught.report));
    QCOMPARE(caught.output, QStringLiteral("caught: 没有指定要刷新的查找数据集\nafter\n"));

    const ScriptOutcome uncaught = runWithObject(QStringLiteral("begin Combo.RefreshLookupDataset(nil); WriteLn('not reached'); end."),
                                                 "Combo", "TDBManLookupCombo", combo);
    // The call with nil is valid Pascal, so the script must compile and fail only when it runs.
    // Without this check, a compile error would also satisfy the next one.
    QVERIFY(uncaught.compiled);
    QVERIFY(!uncaught.ran);
    QVERIFY2(uncaught.report.contains(QStringLiteral("没有指定要刷新的查找数据集")), qPrintable(uncaught.report));
    QVERIFY(!uncaught.output.contains(QStringLiteral("not reached")));
}

void tst_DBManArea::assignmentsTheApiRefuses_data()
{
    // Each row holds one statement and a part of the compiler message it must produce. The names
    // DBCheck, Tree and Cell come from the variables declared in the test's script.
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("report"); // "Cannot Import ": compiles and fails to load
    QTest::newRow("check box field") << QStringLiteral("DBCheck.Field := nil") << QStringLiteral("Property 'Field' is read only");
    QTest::newRow("tree active id") << QStringLiteral("Tree.ACTIVEID := 3") << QStringLiteral("Property 'ACTIVEID' is read only");
    QTest::newRow("table of a cell") << QStringLiteral("Cell.Table := nil") << QStringLiteral("Property 'Table' is read only");
    QTest::newRow("default fields") << QStringLiteral("Cell.DefaultFields := True")
                                    << QStringLiteral("Property 'DefaultFields' is read only");
    // This row reads the name and does not assign to it. An undeclared member gives "Unknown
    // identifier", whereas the rows above name properties that are declared but cannot be written.
    QTest::newRow("script engine") << QStringLiteral("WriteLn(Cell.IFPS3COMPEXEC = nil)")
                                   << QStringLiteral("Unknown identifier 'IFPS3COMPEXEC'");
}

// What the API does not offer fails to compile; what has no counterpart compiles and fails to load.
void tst_DBManArea::assignmentsTheApiRefuses()
{
    QFETCH(QString, use);
    QFETCH(QString, report);
    // The variables are never given objects. That does not matter, since the statement put in for
    // %1 must stop the compiler and so nothing runs.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var DBCheck: TAdvDBCheckBox; Tree: TCustomWoxDBTreeView; Cell: TTableCell; DateEdit: TCustomAdvDateTimeEdit;\n"
        "begin\n  %1;\nend.").arg(use));
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(report), qPrintable(r.report));
}

void tst_DBManArea::cellBaseMembers()
{
    TTableCell cell;
    QObject node;
    // Declared after the cell and the node on purpose of order: C++ destroys locals in reverse, so
    // the script goes first, while the objects it refers to still exist.
    LiveScript script;
    // The script works through a TAdvCell variable that holds a TTableCell, so these members are
    // reached by way of the base type and land on the real cell.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('changed ', TAdvCell(Sender).CAPTION); end;\n"
        "var C: TAdvCell;\n"
        "begin\n"
        "  C := Cell; C.CAPTION := '节点'; C.LINKED := True; C.PARENT := Node; C.ONCHANGED := @Changed;\n"
        "  WriteLn(C.LINKED, ' ', C.PARENT = Node);\n"
        "end."), {{"Cell", "TTableCell", &cell}, {"Node", "TObject", &node}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\n"));
    QVERIFY(cell.Linked());
    QCOMPARE(cell.Parent(), &node);
    // Fires the handler from C++ after the script's main program has ended. The output compared
    // next holds only this line and not the earlier "TRUE TRUE", so output() gives what was
    // written since the run, while r.output holds what the run itself wrote.
    cell.Changed();
    QCOMPARE(script.output(), QStringLiteral("changed 节点\n"));
}

void tst_DBManArea::cellCreateMakesTheClassNamed()
{
    // Create must make the class that is named, for derived classes and for the plain TAdvCell
    // base alike. TCustomDBCell is abstract, so its Create raises an error the script can catch,
    // and D stays unused.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var U: TUserDefinedCell; R: TReportCell; A: TAdvCell; D: TCustomDBCell;\n"
        "begin\n"
        "  U := TUserDefinedCell.Create; WriteLn(U.GetNamePath, ' ', U.CELLTYPE = ct_Unknow); U.Free;\n"
        "  R := TReportCell.Create; WriteLn(R.GetNamePath); R.Free;\n"
        "  A := TAdvCell.Create; WriteLn(A.GetNamePath, ' ', A.CanEditLabel); A.Free;\n"
        "  try D := TCustomDBCell.Create except WriteLn(ExceptionParam) end;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TUserDefinedCell TRUE\nTReportCell\nTAdvCell TRUE\n"
                                      "Cannot create an instance of the abstract class TCustomDBCell\n"));
}

// A script may put its own data source, dataset and field list in a cell; the cell keeps the
// reference only, and once the script frees them it makes its own again instead of using them.
void tst_DBManArea::cellObjectsCanBeReplacedAndFreed()
{
    TTableCell cell;
    // Asking for the source here makes sure the cell has one of its own before the script replaces
    // it, which gives the later comparison something to compare with.
    TDataSource *own = cell.DATASOURCE();
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var S: TDataSource; L: TFieldPropList; P: TFieldProp;\n"
        "begin\n"
        "  S := TDataSource.Create(nil); Cell.DATASOURCE := S; WriteLn(Cell.DATASOURCE = S);\n"
        "  L := TFieldPropList.Create; P := TFieldProp.Create('名称'); L.AddProp(P);\n"
        "  Cell.FIELDPROPS := L; WriteLn(Cell.FIELDPROPS.GetProp(0).NAME);\n"
        "  S.Free; L.Free;\n"
        "  WriteLn(Cell.DATASOURCE <> nil, ' ', Cell.FIELDPROPS <> nil);\n"
        "end."), "Cell", "TTableCell", &cell);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n名称\nTRUE TRUE\n"));
    QVERIFY(cell.DATASOURCE());
    // After the script frees its source, the cell makes a new one and does not return to the
    // first. Code that keeps a pointer from an earlier DATASOURCE() call therefore cannot assume
    // it is still the one in use.
    QVERIFY(cell.DATASOURCE() != own);
    // The list the script freed held one property. A count of 0 shows that the cell now has a new,
    // empty list and carried nothing over.
    QCOMPARE(cell.FIELDPROPS()->Count(), 0);
    QVERIFY(own); // the cell's first source stays its child
}

void tst_DBManArea::cellReferencesForScripts()
{
    TTableCell cell;
    // The text is ten bytes long, which is the size the script prints. The stream it receives
    // stands at position 0, so it can be read without rewinding.
    cell.SetDESIGNSTREAM(QByteArray("TPF0layout"));
    TStringList details;
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var M, N: TMemoryStream; A: TCloseAction;\n"
        "begin\n"
        "  WriteLn(Cell.DETAILLIST = nil, ' ', Cell.CURRENTFORM = nil);\n"
        "  Cell.DETAILLIST := Details; Cell.DETAILLIST.Add('明细');\n"
        "  M := Cell.DESIGNSTREAM; WriteLn(M.Size, ' ', M.Position);\n"
        "  N := TMemoryStream.Create; N.CopyFrom(M, 4); Cell.DESIGNSTREAM := N; M.Free; N.Free;\n"
        "  A := caHide; Cell.AFormOnClose(Cell, A); WriteLn(A = caHide);\n"
        "end."), {{"Cell", "TTableCell", &cell}, {"Details", "TStringList", &details}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\n10 0\nTRUE\n"));
    // The cell refers to the test's own list and does not copy it. That is why the line the script
    // added through Cell.DETAILLIST appears in details.
    QCOMPARE(cell.DETAILLIST.data(), &details);
    QCOMPARE(details.toStringList(), QStringList{QStringLiteral("明细")});
    // The script copied four of the ten bytes into N and assigned N, whose position was then 4, at
    // its end. The cell took the content from the start, and kept its own copy, since N was freed
    // before this line reads the bytes.
    QCOMPARE(cell.DESIGNSTREAM(), QByteArray("TPF0"));
}

void tst_DBManArea::eventNamesHandlerAddsNames()
{
    TQueryTableCell cell;
    LiveScript script;
    // Here the handler's Sender is the list being filled and not the cell, so a script adds names
    // by casting Sender to TStrings.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Names(Sender: TObject); begin TStrings(Sender).Add('按钮1.OnClick'); end;\n"
        "begin Cell.ONGETEVENTNAMES := @Names; end."), {{"Cell", "TQueryTableCell", &cell}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QStringList names;
    // Gathering the names is what calls the handler. The script did no more than assign it.
    cell.GetSupportedEventNames(names);
    QVERIFY2(names.contains(QStringLiteral("按钮1.OnClick")), qPrintable(names.join(QLatin1Char(','))));
}

void tst_DBManArea::eventNamesFillTheListAnewWithTheirEvents()
{
    TTableCell cell;
    // Gives the cell one event, so that the filled list has exactly one line to expect.
    cell.UpdateEvent(TEvent(QStringLiteral("MainTable.BeforePost")), QString());
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var L: TStringList;\n"
        "begin\n"
        "  L := TStringList.Create; L.Add('old line');\n"
        "  Cell.GetSupportedEventNames(L);\n"
        "  WriteLn(L.Count, ' ', L.Strings[0], ' ', TEvent(L.Objects[0]).NAME);\n"
        "  L.Free;\n"
        "end."), {{"Cell", "TTableCell", &cell}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("1 MainTable.BeforePost MainTable.BeforePost\n"));
}

void tst_DBManArea::baseStoreThroughABaseVariableWritesTheBasePart()
{
    TTableCell cell;
    cell.SetCELLID(7);
    cell.SetTEMPLATE(QStringLiteral("浏览编辑"));
    // Size stores the same cell twice, through a TCustomDBCell variable and through a cast to
    // TTableCell. The declared type of the expression decides which Store runs, as with a
    // non-virtual method in Pascal. W is freed before S.Size is read, because a writer may still
    // hold bytes in its 4096-byte buffer.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "function Size(C: TCustomDBCell; AsBase: Boolean): Integer;\n"
        "var S: TMemoryStream; W: TWriter;\n"
        "begin\n"
        "  S := TMemoryStream.Create; W := TWriter.Create(S, 4096);\n"
        "  if AsBase then C.Store(W) else TTableCell(C).Store(W);\n"
        "  W.Free; Result := S.Size; S.Free;\n"
        "end;\n"
        "begin WriteLn(Size(Cell, True), ' ', Size(Cell, False)); end."), {{"Cell", "TTableCell", &cell}});
    QVERIFY2(r.ran, qPrintable(r.report));
    const QStringList sizes = r.output.trimmed().split(QLatin1Char(' '));
    // A failed check leaves the function here, so at(0) and at(1) below cannot go past the end of
    // the list.
    QCOMPARE(sizes.size(), 2);
    QByteArray base, whole;
    {
        // The braces end the writer's life before the array is measured. The writer is declared
        // after the buffer and so is destroyed first, while the buffer is still open to take any
        // remaining bytes.
        QBuffer b(&base);
        b.open(QIODevice::WriteOnly);
        TWriter w(&b);
        // The qualified name calls the base version directly, even on a TTableCell. This is the
        // C++ counterpart of the script's AsBase case.
        cell.TCustomDBCell::Store(w);
    }
    {
        QBuffer b(&whole);
        b.open(QIODevice::WriteOnly);
        TWriter w(&b);
        cell.Store(w);
    }
    // If both parts had the same size, the two comparisons below could not tell which Store the
    // script had called.
    QVERIFY(base.size() < whole.size());
    QCOMPARE(sizes.at(0).toInt(), int(base.size()));
    QCOMPARE(sizes.at(1).toInt(), int(whole.size()));
}

void tst_DBManArea::paramChangedRunsTheScriptProcedure()
{
    TQueryCell cell;
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('params of ', TPersistent(Sender).GetNamePath); end;\n"
        "begin Cell.ONPARAMCHANGED := @Changed; end."), {{"Cell", "TQueryCell", &cell}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Raises the notification from C++. The handler prints the class of its Sender, which shows
    // that the cell itself is passed.
    cell.ParamChanged();
    QCOMPARE(script.output(), QStringLiteral("params of TQueryCell\n"));
}

void tst_DBManArea::userDefinedCellStreamsItsAddresses()
{
    TUserDefinedCell cell;
    TUserDefinedCell copy;
    // The order of steps matters: freeing the writer flushes it, and setting Position to 0 lets
    // the reader start at the beginning and not at the end of what was written. Both addresses and
    // the cell type must survive, in order, as Strings[1] being the second address shows.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var S: TMemoryStream; W: TWriter; R: TReader;\n"
        "begin\n"
        "  Cell.URLLIST.Add('http://intranet/首页'); Cell.URLLIST.Add('http://intranet/帮助');\n"
        "  Cell.CELLTYPE := ct_Web;\n"
        "  S := TMemoryStream.Create;\n"
        "  W := TWriter.Create(S, 4096); Cell.Store(W); W.Free;\n"
        "  S.Position := 0;\n"
        "  R := TReader.Create(S, 4096); Copy.Load(R); R.Free;\n"
        "  S.Free;\n"
        "  WriteLn(Copy.URLLIST.Count, ' ', Copy.URLLIST.Strings[1], ' ', Copy.CELLTYPE = ct_Web);\n"
        "end."), {{"Cell", "TUserDefinedCell", &cell}, {"Copy", "TUserDefinedCell", &copy}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 http://intranet/帮助 TRUE\n"));
    QCOMPARE(copy.URLLIST, cell.URLLIST);
}

void tst_DBManArea::runFormMadeAndClosedByScript()
{
    TTestFormCell cell;
    LiveScript script;
    // The script asks for TDBTemplate, but the cell's GetFormClass decides the class, so
    // GetNamePath prints TTestRunForm. Closes starts at 0 and lives in the script, so it keeps its
    // value between the two later calls of Closing.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var F: TDBTemplate; Closes: Integer;\n"
        "procedure Closing(Sender: TObject; var Action: TCloseAction);\n"
        "begin\n"
        "  Closes := Closes + 1; WriteLn('closing ', Closes);\n"
        "  if Closes = 1 then Action := caNone;\n"
        "end;\n"
        "begin\n"
        "  F := TDBTemplate.Create(Form, Cell); F.ONCLOSE := @Closing;\n"
        "  WriteLn(F.GetNamePath, ' ', F.CELL = Cell);\n"
        "  Cell.CURRENTFORM := F; WriteLn(Cell.CURRENTFORM = F);\n"
        "end."), {{"Form", "TForm", m_form}, {"Cell", "TTableCell", &cell}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TTestRunForm TRUE\nTRUE\n"));
    // Form was passed as owner, so the new run form is found below m_form and is deleted with it
    // in cleanup().
    auto *form = m_form->findChild<TTestRunForm *>();
    QVERIFY(form);
    QCOMPARE(cell.CURRENTFORM(), form);
    form->show();
    // The first close raises Closes to 1 and the handler sets Action to caNone, which refuses it.
    // On the second, Closes is 2, Action is left as it came, and the form closes.
    QVERIFY(!form->close()); // the handler keeps it open the first time
    QVERIFY(form->close());
    QCOMPARE(script.output(), QStringLiteral("closing 1\nclosing 2\n"));
}

// A cell's event list is a sorted string list of the event names with the events as objects, and
// its field-property list a pointer list of the properties: what those lists inherit works on them.
void tst_DBManArea::cellListsOfferTheirInheritedListMembers()
{
    auto *cell = new TTableCell(m_form);
    // The names sort as Button1.OnClick, OnFormShow, whatever the order they were added in. Adding
    // OnFormClose gives index 1, and adding it again in lower case gives 1 too, with the count
    // still 3. FieldProps.IndexOf differs from the usual list method: it takes a name and returns
    // the property, not a number.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var L: TEventList; P: TFieldPropList;\n"
        "begin\n"
        "  Cell.UpdateEvent(TEvent.Create('OnFormShow')); Cell.UpdateEvent(TEvent.Create('Button1.OnClick'));\n"
        "  L := Cell.Events;\n"
        "  WriteLn(L.Count, ' ', L.Strings[0], ' ', L.IndexOf('onformshow'), ' ', L.Sorted, ' ', L.CommaText);\n"
        "  WriteLn(L.Objects[1] = L.Events[1], ' ', TEvent(L.Objects[0]).Name, ' ', Length(L.Text));\n"
        "  WriteLn(L.Add('OnFormClose'), ' ', L.Add('onformclose'), ' ', L.Count);\n"
        "  L.Delete(0); WriteLn(L.CommaText, ' ', Cell.Events.FindEvent('Button1.OnClick') = nil);\n"
        "  P := Cell.FieldProps;\n"
        "  P.AddProp(TFieldProp.Create('a')); P.AddProp(TFieldProp.Create('b')); P.AddProp(TFieldProp.Create('c'));\n"
        "  WriteLn(P.Count, ' ', TFieldProp(P.Items[2]).Name, ' ', P.IndexOf('b').Name, ' ', P.Items[1] = P.Items[1]);\n"
        "  P.Exchange(0, 2); P.Delete(1);\n"
        "  WriteLn(P.Count, ' ', TFieldProp(P.First).Name, TFieldProp(P.Last).Name);\n"
        "end."), "Cell", "TTableCell", cell);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The 29 is the length of Text: 15 and 10 characters, plus a two-character line break after
    // each of the two names. In the last line, a, b, c became c, b, a by Exchange(0, 2), and
    // Delete(1) then took out b, leaving "ca".
    QCOMPARE(r.output, QStringLiteral("2 Button1.OnClick 1 TRUE Button1.OnClick,OnFormShow\n"
                                      "TRUE Button1.OnClick 29\n"
                                      "1 1 3\n"
                                      "OnFormClose,OnFormShow TRUE\n"
                                      "3 c b TRUE\n"
                                      "2 ca\n"));
    // The script changed the cell's own lists.
    QCOMPARE(cell->EVENTS()->Names(), QStringList({QStringLiteral("OnFormClose"), QStringLiteral("OnFormShow")}));
    QCOMPARE(cell->FIELDPROPS()->Count(), 2);
    QCOMPARE(cell->FIELDPROPS()->GetProp(0)->NAME(), QStringLiteral("c"));
}

void tst_DBManArea::inheritedListChangesKeepTheCellListsRules_data()
{
    // A row gives script statements and a part of the message they must raise. They run on a cell
    // that has one event, OnFormShow, and one property, so index 0 is the only valid one in either
    // list.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("accepting a name twice") << "Cell.Events.Duplicates := dupAccept" << "不能接受重复的事件名";
    QTest::newRow("refusing a listed name") << "Cell.Events.Duplicates := dupError; Cell.Events.Add('onformshow')"
                                            << "String list does not allow duplicates";
    // Sorting is switched off first because a sorted list refuses a new string in place with
    // another message, as a later row shows. Only then is the name itself looked at, and a lone
    // space counts as empty.
    QTest::newRow("an event without a name") << "Cell.Events.Sorted := False; Cell.Events.Strings[0] := ' '"
                                             << "事件名不能为空";
    QTest::newRow("inserting an event at a place") << "Cell.Events.Insert(0, 'X')" << "Operation not allowed on sorted list";
    QTest::newRow("renaming in place") << "Cell.Events.Strings[0] := 'X'" << "Operation not allowed on sorted list";
    QTest::newRow("another object for an event") << "Cell.Events.Objects[0] := Cell" << "不能换成别的对象";
    QTest::newRow("a stranger among the properties") << "Cell.FieldProps.Add(Cell)" << "只能放入 TFieldProp 对象";
    // Items[0] already belongs to this very list, and adding it a second time is refused.
    QTest::newRow("a property of another list") << "Cell.FieldProps.Add(Cell.FieldProps.Items[0])" << "已经在一个列表里";
    QTest::newRow("growing without properties") << "Cell.FieldProps.Count := 5" << "List count out of bounds (5)";
    QTest::newRow("an index past the end") << "Cell.Events.Delete(3)" << "List index out of bounds (3)";
    // A sorted list would refuse Move before looking at the indexes, hence Sorted := False. With
    // one event, the target index 1 is already out of range.
    QTest::newRow("moving past the end") << "Cell.Events.Sorted := False; Cell.Events.Move(0, 1)"
                                         << "List index out of bounds (1)";
}

void tst_DBManArea::inheritedListChangesKeepTheCellListsRules()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    auto *cell = new TTableCell(m_form);
    cell->UpdateEvent(TEvent(QStringLiteral("OnFormShow")), QString());
    cell->FIELDPROPS()->AddProp(new TFieldProp(QStringLiteral("a")));
    // The statement runs inside try and except, so the script goes on and writes the state of both
    // lists after the refusal. A statement that is wrongly accepted writes no message and fails
    // the contains check.
    const ScriptOutcome r = runWithObject(
        QStringLiteral("begin\n  try %1; except on E: Exception do WriteLn(E.Message); end;\n"
                       "  WriteLn(Cell.Events.CommaText, ' ', Cell.FieldProps.Count);\nend.").arg(statement),
        "Cell", "TTableCell", cell);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.contains(message), qPrintable(r.output));
    // Nothing of either list was lost or left half changed.
    QVERIFY2(r.output.endsWith(QStringLiteral("OnFormShow 1\n")), qPrintable(r.output));
}

// Unsorted, the cell's events keep the order the script gives them, and a name is still listed once
// and found without regard to case; each event keeps its text wherever it goes, and the cell's
// stream brings the events back sorted.
void tst_DBManArea::unsortedEventListKeepsTheScriptsOrder()
{
    TTableCell cell;
    TTableCell copy;
    // After Sorted := False, Add appends at index 2. Insert puts Zed.OnExit first, Move(1, 3)
    // sends Button1.OnClick to the end and Exchange(0, 1) brings OnFormShow to the front. A listed
    // name is treated differently by each road: Add returns the existing index 0, assigning it to
    // another line raises an error, and Insert does nothing unless Duplicates is dupError, when it
    // raises too.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var L: TEventList; Ev: TEvent; S: TMemoryStream; W: TWriter; R: TReader;\n"
        "begin\n"
        "  Ev := TEvent.Create('OnFormShow'); Ev.TEXT := 'begin WriteLn(1) end.'; Cell.UpdateEvent(Ev);\n"
        "  Cell.UpdateEvent(TEvent.Create('Button1.OnClick'));\n"
        "  L := Cell.Events;\n"
        "  try L.Move(0, 1); except on E: Exception do WriteLn(E.Message); end;\n"
        "  L.Sorted := False;\n"
        "  WriteLn(L.Sorted, ' ', L.Add('Alpha.OnClick'), ' ', L.CommaText);\n"
        "  L.Insert(0, 'Zed.OnExit'); L.Move(1, 3); L.Exchange(0, 1); WriteLn(L.CommaText);\n"
        "  L.Strings[1] := 'Zed.OnEnter';\n"
        "  WriteLn(L.IndexOf('zed.onenter'), ' ', TEvent(L.Objects[1]).NAME, ' ', L.Events[0].TEXT);\n"
        "  WriteLn(L.Add('onformshow'), ' ', L.Count, ' ', Cell.Events.FindEvent('ALPHA.ONCLICK') <> nil);\n"
        "  try L.Strings[2] := 'ONFORMSHOW'; except on E: Exception do WriteLn(E.Message); end;\n"
        "  try L.Insert(1, 'onformshow'); except on E: Exception do WriteLn(E.Message); end;\n"
        "  L.Duplicates := dupError;\n"
        "  try L.Insert(0, 'Button1.OnClick'); except on E: Exception do WriteLn(E.Message); end;\n"
        "  WriteLn(L.CommaText);\n"
        "  S := TMemoryStream.Create;\n"
        "  W := TWriter.Create(S, 4096); Cell.Store(W); W.Free;\n"
        "  S.Position := 0;\n"
        "  R := TReader.Create(S, 4096); Copy.Load(R); R.Free; S.Free;\n"
        "  WriteLn(Copy.Events.Sorted, ' ', Copy.Events.CommaText, ' ', Copy.Events.FindEvent('OnFormShow').TEXT);\n"
        "  L.Sort; WriteLn(L.Sorted, ' ', L.CommaText);\n"
        "  L.Insert(0, 'Beta.OnClick'); L.Sorted := True; WriteLn(L.Sorted, ' ', L.CommaText);\n"
        "end."), {{"Cell", "TTableCell", &cell}, {"Copy", "TTableCell", &copy}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Insert(1, 'onformshow') has no line here because it is ignored silently. The copy loaded
    // from the stream is sorted while the original is not. Sort orders the names once and leaves
    // Sorted FALSE, so Beta.OnClick can still be inserted at 0, and Sorted := True then moves it
    // to its place.
    QCOMPARE(r.output,
             QStringLiteral("Operation not allowed on sorted list\n"
                            "FALSE 2 Button1.OnClick,OnFormShow,Alpha.OnClick\n"
                            "OnFormShow,Zed.OnExit,Alpha.OnClick,Button1.OnClick\n"
                            "1 Zed.OnEnter begin WriteLn(1) end.\n"
                            "0 4 TRUE\n"
                            "事件列表里已经有事件“ONFORMSHOW”\n"
                            "String list does not allow duplicates\n"
                            "OnFormShow,Zed.OnEnter,Alpha.OnClick,Button1.OnClick\n"
                            "TRUE Alpha.OnClick,Button1.OnClick,OnFormShow,Zed.OnEnter begin WriteLn(1) end.\n"
                            "FALSE Alpha.OnClick,Button1.OnClick,OnFormShow,Zed.OnEnter\n"
                            "TRUE Alpha.OnClick,Beta.OnClick,Button1.OnClick,OnFormShow,Zed.OnEnter\n"));
    // The script changed the cell's own list, and finding events by name still works on it.
    QCOMPARE(cell.EVENTS()->Count(), 5);
    // The lookup ignores case, but the event returned keeps the spelling the script gave it when
    // it renamed the line.
    QCOMPARE(cell.EVENTS()->FindEvent(QStringLiteral("zed.onenter"))->GetName(), QStringLiteral("Zed.OnEnter"));
    QCOMPARE(cell.GetCreatedEvent(QStringLiteral("OnFormShow"))->GetText(), QStringLiteral("begin WriteLn(1) end."));
}

// OnChanging and OnChange of the event list hear of every change of the names listed or their
// order, whichever road it takes (the list's string members, its own methods, the cell's), with
// the list as sender; a new text for a listed event changes no line.
void tst_DBManArea::eventListTellsItsChangeHandlers()
{
    TTableCell cell;
    // The handlers are assigned after the first event is in, so that one goes unreported. Changing
    // runs before the change and prints the old count, while Changed runs after it and prints the
    // new names. Giving OnFormShow a new text prints nothing, and neither does switching Sorted
    // off.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var L: TEventList; E: TEvent;\n"
        "procedure Changing(Sender: TObject); begin WriteLn('changing ', TStringList(Sender).Count); end;\n"
        "procedure Changed(Sender: TObject);\n"
        "begin WriteLn('changed ', TStringList(Sender).CommaText, ' ', Sender = Cell.Events); end;\n"
        "begin\n"
        "  Cell.UpdateEvent(TEvent.Create('OnFormShow'));\n"
        "  L := Cell.Events; L.OnChanging := @Changing; L.OnChange := @Changed;\n"
        "  L.Add('Button1.OnClick');\n"
        "  E := TEvent.Create('OnFormShow'); E.TEXT := 'begin end.'; Cell.UpdateEvent(E);\n"
        "  Cell.UpdateEvent(TEvent.Create('OnFormClose'));\n"
        "  Cell.Events.RemoveEvent('Button1.OnClick');\n"
        "  L.Sorted := False; L.Exchange(0, 1);\n"
        "  L.BeginUpdate; L.Add('X'); L.EndUpdate;\n"
        "  L.OnChange := nil; L.Delete(0); WriteLn(L.CommaText);\n"
        "end."), "Cell", "TTableCell", &cell);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The first pair comes from L.Add: the count is still 1 before, and two names are listed
    // after. The last "changing 3" has no "changed" line to follow it, because OnChange was set to
    // nil before Delete(0).
    QCOMPARE(r.output, QStringLiteral("changing 1\n"
                                      "changed Button1.OnClick,OnFormShow TRUE\n"
                                      "changing 2\n"
                                      "changed Button1.OnClick,OnFormClose,OnFormShow TRUE\n"
                                      "changing 3\n"
                                      "changed OnFormClose,OnFormShow TRUE\n"
                                      "changing 2\n"
                                      "changed OnFormShow,OnFormClose TRUE\n"
                                      // A bracket that changed the list tells it once, at its ends.
                                      "changing 2\n"
                                      "changed OnFormShow,OnFormClose,X TRUE\n"
                                      "changing 3\n"
                                      "OnFormClose,X\n"));
}

// A handler that empties the cell's event list while it is told of a removal leaves the cell
// without a list, and nothing else happens.
void tst_DBManArea::eventListHandlerMayRemoveTheLastEvent()
{
    TTableCell cell;
    // The handler is assigned only after both events are in, since it would otherwise remove A as
    // soon as the count was 1. Removing A leaves B alone, so the handler removes B from inside the
    // notification, and the outer RemoveEvent has to finish although the list it was working on is
    // gone.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "procedure Changed(Sender: TObject);\n"
        "begin if Cell.Events.Count = 1 then Cell.RemoveEvent(Cell.Events.Strings[0]); end;\n"
        "begin\n"
        "  Cell.UpdateEvent(TEvent.Create('A')); Cell.UpdateEvent(TEvent.Create('B'));\n"
        "  Cell.Events.OnChange := @Changed;\n"
        "  Cell.RemoveEvent('A');\n"
        "  WriteLn(Cell.Events = nil);\n"
        "end."), "Cell", "TTableCell", &cell);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\n"));
    // A cell without events has a null list here and not an empty one, so C++ callers must check
    // EVENTS() before using it.
    QVERIFY(!cell.EVENTS());
}

// Supplies main(), with an application object for the widgets, and runs the slots. The moc file
// has to be included after it in this source, because the Q_OBJECT classes are declared in the
// .cpp and not in a header.
QTEST_MAIN(tst_DBManArea)
#include "tst_DBManArea.moc"
