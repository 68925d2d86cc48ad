/*
 * Drives data-aware controls from small Pascal scripts, then checks both what the scripts print
 * and what the real controls and dataset hold afterwards. Most tests put a control on a shared
 * form, hand it to runScriptWith under a script name and a type name, and read the returned
 * outcome: whether the script compiled, whether it ran to its end, its output and its error
 * report. The form, a three-record dataset and its data source are made anew before each test, so
 * an edit in one test cannot reach the next. The script wiring is installed once, ahead of the
 * first script. A table of short sources covers assignments that the compiler must refuse.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "platform/widgets/db/TDBListBox.h"
#include "controls/grid/TDBGrid.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/widgets/db/TNewDBMemo.h"

#include "scripting/bindings/ScriptFieldDataLink.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"

#include <QtTest/QTest>
#include <QtWidgets/QToolButton>

#include <utility>


using Outcome = ScriptOutcome;

// Qt Test finds the private slots by itself: initTestCase runs once, init and cleanup run around
// each test function and each data row, and a slot ending in _data supplies the rows for the
// function it is named after. A new test has to be declared among these slots to be run.
class tst_DBCtrlsArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installScriptWiring(); }
    void init();
    void cleanup();

    void editBindsToItsFieldAndWritesIt();
    void maskEditTextsAndValidation();
    void comboBoxListStyleAndField();
    void checkBoxWritesItsValueToTheField();
    void listBoxChoosesTheFieldsItem();
    void memoAndTextShowTheirFields();
    void navigatorButtonsAndEvents();
    void ownEditorsListsButtonsAndEvents();
    void gridFieldsAndSelection();
    void fieldDataLinkFollowsItsField();
    void controlsMadeByScriptsAreTheProgramsOwn();
    void readOnlyMembersRefuseAssignment_data();
    void readOnlyMembersRefuseAssignment();
    void selectedIndexOfTheDataGridIsWritable();

private:
    // Parent of the dataset, the data source and the controls made by the tests, so deleting it
    // releases them together.
    QWidget *m_form = nullptr;
    // Child of m_form, like m_source: both pointers are valid from init until cleanup deletes the
    // form.
    TClientDataSet *m_data = nullptr;
    TDataSource *m_source = nullptr;
};

// The tests count on these values: field indexes 0 to 2 in the order defined here, numbers 1 to 3
// equal to the record positions, and a two-line memo in record 1. Changing a row or the field
// order changes the expected outputs below.
void tst_DBCtrlsArea::init()
{
    m_form = new QWidget;
    m_data = new TClientDataSet(m_form);
    m_data->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
    m_data->FieldDefs()->Add(QStringLiteral("姓名"), ftString, 20);
    m_data->FieldDefs()->Add(QStringLiteral("备注"), ftMemo);
    m_data->CreateDataSet();
    m_data->AppendRecord({1, QStringLiteral("张三"), QStringLiteral("第一行\n第二行")});
    m_data->AppendRecord({2, QStringLiteral("李四"), QStringLiteral("无")});
    m_data->AppendRecord({3, QStringLiteral("王五"), QString()});
    // The tests start from record 1, so the cursor is put there after the appends.
    m_data->First();
    m_source = new TDataSource(m_form);
    m_source->SetDataSet(m_data);
}

void tst_DBCtrlsArea::cleanup()
{
    // Takes the dataset, the data source and the test's controls along as children of the form.
    delete m_form;
    m_form = nullptr;
}

void tst_DBCtrlsArea::editBindsToItsFieldAndWritesIt()
{
    auto *edit = new TDBEdit(m_form);
    // Each entry gives the name the script uses, the type the compiler sees and the object behind
    // it. The script prints before it edits, so the expected output holds the old name while the
    // checks after the run see the new one.
    const Outcome r = runScriptWith({{"Edit1", "TDBEdit", edit}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  Edit1.DataSource := DS;\n"
        "  Edit1.DataField := '姓名';\n"
        "  WriteLn(Edit1.Text + ' ' + Edit1.Field.FieldName + ' ' + Edit1.DataField);\n"
        "  Edit1.ReadOnly := False;\n"
        "  DS.DataSet.Edit;\n"
        "  Edit1.Text := '赵六';\n"
        "  DS.DataSet.Post;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("张三 姓名 姓名\n"));
    QCOMPARE(edit->DataSource(), m_source);
    QCOMPARE(edit->DataField(), QStringLiteral("姓名"));
    // The text assigned by the script reaches the field through Post; the edit must still show the
    // same value afterwards.
    QCOMPARE(m_data->FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("赵六"));
    QCOMPARE(edit->text(), QStringLiteral("赵六"));
}

void tst_DBCtrlsArea::maskEditTextsAndValidation()
{
    auto *edit = new TDBEdit(m_form);
    // In a Qt input mask each 9 demands a digit, and the character after the semicolon stands in
    // for a blank position. With '12' entered one position stays blank, so Text is '12', EditText
    // is '12_' and GetTextLen counts 2.
    edit->setInputMask(QStringLiteral("999;_"));
    const Outcome r = runScriptWith({{"E", "TCustomMaskEdit", edit}}, QStringLiteral(
        "begin\n"
        "  E.Text := '12';\n"
        "  WriteLn(E.Text + '|' + E.EditText + '|' + IntToStr(E.GetTextLen));\n"
        "  if E.IsMasked then WriteLn('masked');\n"
        "  E.ValidateEdit;\n"
        "  WriteLn('not reached');\n"
        "end."));
    // ValidateEdit fails while the script is running, so the script compiles but does not finish.
    // The lines written before the failure are kept in the output, and the one after it is absent.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QCOMPARE(r.output, QStringLiteral("12|12_|2\nmasked\n"));
    QVERIFY2(r.report.contains(QStringLiteral("输入的值不完整或无效")), qPrintable(r.report));
    // With three digits no position is blank, so ValidateEdit lets the script go on, and Clear
    // then leaves an empty Text in spite of the mask.
    const Outcome full = runScriptWith({{"E", "TCustomMaskEdit", edit}}, QStringLiteral(
        "begin E.Text := '123'; E.ValidateEdit; E.Clear; WriteLn('[' + E.Text + ']'); end."));
    QVERIFY2(full.ran, qPrintable(full.report));
    QCOMPARE(full.output, QStringLiteral("[]\n"));
    QCOMPARE(edit->text(), QString());
}

void tst_DBCtrlsArea::comboBoxListStyleAndField()
{
    auto *combo = new TAdvDBComboBox(m_form);
    // The items cover the names of records 1 and 2 but not of record 3, which gives the checks
    // below both a match and a miss. The script's last step moves to record 2.
    const Outcome r = runScriptWith({{"C", "TDBComboBox", combo}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  C.DataSource := DS;\n"
        "  C.DataField := '姓名';\n"
        "  C.Items.Add('张三');\n"
        "  C.Items.Add('李四');\n"
        "  C.Style := csDropDownList;\n"
        "  WriteLn(IntToStr(C.Items.Count) + ' ' + C.Field.FieldName);\n"
        "  if C.Style = csDropDownList then WriteLn('list');\n"
        "  DS.DataSet.Next;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 姓名\nlist\n"));
    QCOMPARE(combo->Items(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    // csDropDownList has to arrive at the Qt combo box as a box without free typing.
    QVERIFY(!combo->isEditable());
    // A fixed list shows the item of the record's value, and nothing for a value it has not.
    QCOMPARE(combo->currentText(), QStringLiteral("李四"));
    m_data->Next();
    // Record 3 has a name outside the items, so the index falls to -1 instead of staying on the
    // previous record's item.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->Field(), m_data->FieldByName(QStringLiteral("姓名")));
}

void tst_DBCtrlsArea::checkBoxWritesItsValueToTheField()
{
    auto *box = new TDBCheckBox(m_form);
    m_form->show();
    // The two values are set before the field is bound, and they are chosen so that record 1
    // matches neither and record 2 matches ValueChecked.
    const Outcome r = runScriptWith({{"CB", "TDBCheckBox", box}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  CB.ValueChecked := '李四';\n"
        "  CB.ValueUnchecked := '无名';\n"
        "  CB.DataSource := DS;\n"
        "  CB.DataField := '姓名';\n"
        "  WriteLn(CB.Field.FieldName + ' ' + CB.ValueChecked);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("姓名 李四\n"));
    QVERIFY(!box->isChecked()); // 张三 is neither value
    m_data->Next();
    QVERIFY(box->isChecked()); // 李四
    // The box is checked here, so the click unchecks it and ValueUnchecked is what goes into the
    // name field of record 2.
    QTest::mouseClick(box, Qt::LeftButton);
    m_data->Post();
    QCOMPARE(m_data->FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("无名"));
}

void tst_DBCtrlsArea::listBoxChoosesTheFieldsItem()
{
    auto *list = new TDBListBox(m_form);
    m_form->show();
    // The items stand in the reverse order of the records, so a row number cannot be mistaken for
    // a record number: record 1 is row 2 and record 2 is row 1.
    const Outcome r = runScriptWith({{"L", "TDBListBox", list}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "begin\n"
        "  L.Items.Add('王五'); L.Items.Add('李四'); L.Items.Add('张三');\n"
        "  L.DataSource := DS; L.DataField := '姓名';\n"
        "  WriteLn(IntToStr(L.ItemIndex) + ' ' + L.Field.FieldName);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 姓名\n"));
    m_data->Next();
    QCOMPARE(list->currentRow(), 1);
    // The user's choice goes into the record.
    list->setFocus();
    // From row 1, Up chooses row 0, and that alone must put the dataset into edit state.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(m_data->State(), dsEdit);
    // Posting also returns the dataset to browse state, without which the dsBrowse check at the
    // end would say nothing about the read-only list.
    m_data->Post();
    QCOMPARE(m_data->FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("王五"));
    // A read-only list does not follow the user.
    list->SetReadOnly(true);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(m_data->State(), dsBrowse);
}

void tst_DBCtrlsArea::memoAndTextShowTheirFields()
{
    auto *memo = new TNewDBMemo(m_form);
    auto *text = new TAdvDBText(m_form);
    // Lines.Strings counts from 0, so index 1 is the second line of the first record's memo. The
    // closing Next lets the checks below see both controls follow the record.
    const Outcome ok = runScriptWith({{"M", "TDBMemo", memo}, {"T", "TDBText", text}, {"DS", "TDataSource", m_source}},
                               QStringLiteral("begin\n"
                                              "  M.DataSource := DS; M.DataField := '备注';\n"
                                              "  T.DataSource := DS; T.DataField := '编号';\n"
                                              "  WriteLn(M.Field.FieldName + ' ' + T.Field.FieldName);\n"
                                              "  WriteLn(IntToStr(M.Lines.Count) + ' ' + M.Lines.Strings[1]);\n"
                                              "  DS.DataSet.Next;\n"
                                              "end."));
    QVERIFY2(ok.ran, qPrintable(ok.report));
    QCOMPARE(ok.output, QStringLiteral("备注 编号\n2 第二行\n"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("无"));
    // The number field is an integer; the label shows it as text.
    QCOMPARE(text->text(), QStringLiteral("2"));
}

void tst_DBCtrlsArea::navigatorButtonsAndEvents()
{
    auto *nav = new TDBNavigator(m_form);
    // BtnClick acts as a click would: BeforeAction runs first, then the cursor moves, and OnClick
    // runs too. Ord gives 2 for nbNext and 3 for nbLast, which are the numbers in the expected
    // output.
    const Outcome r = runScriptWith({{"Nav", "TDBNavigator", nav}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "procedure Before(Sender: TObject; Button: TNavigateBtn);\n"
        "begin WriteLn('before ' + IntToStr(Ord(Button))); end;\n"
        "procedure Clicked(Sender: TObject; Button: TNavigateBtn);\n"
        "begin WriteLn('clicked ' + IntToStr(Ord(Button))); end;\n"
        "begin\n"
        "  Nav.DataSource := DS;\n"
        "  Nav.VisibleButtons := [nbFirst, nbNext, nbLast];\n"
        "  Nav.Hints.Text := '首条';\n"
        "  Nav.BeforeAction := @Before;\n"
        "  Nav.OnClick := @Clicked;\n"
        "  Nav.BtnClick(nbNext);\n"
        "  Nav.BtnClick(nbLast);\n"
        "  if Assigned(Nav.OnClick) then WriteLn('assigned');\n"
        "  Nav.SetBounds(5, 6, 200, 30);\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("before 2\nclicked 2\nbefore 3\nclicked 3\nassigned\n"));
    // Starting at record 1, nbNext goes to 2 and nbLast to 3.
    QCOMPARE(m_data->FieldByName(QStringLiteral("编号"))->AsInteger(), 3);
    // The script's set of buttons arrives in C++ as combined flags.
    QCOMPARE(nav->VisibleButtons(), DBNav::nbFirst | DBNav::nbNext | DBNav::nbLast);
    QCOMPARE(nav->Hints().value(0), QStringLiteral("首条"));
    QCOMPARE(nav->geometry(), QRect(5, 6, 200, 30));
    // A click on the navigator's own button runs the script's handler too.
    m_data->First();
    TNavButton *next = nullptr;
    // The navigator's buttons are child widgets, recognised by the Index they carry and not by
    // their position among the children.
    for (TNavButton *b : nav->findChildren<TNavButton *>())
        if (b->Index() == TDBNavigator::nbNext)
            next = b;
    QVERIFY(next);
    nav->show();
    QTest::mouseClick(next, Qt::LeftButton);
    // The cursor was put back on the first record, so one step forward gives number 2.
    QCOMPARE(m_data->FieldByName(QStringLiteral("编号"))->AsInteger(), 2);
}

void tst_DBCtrlsArea::ownEditorsListsButtonsAndEvents()
{
    auto *atd = new TAtdbedit(m_form);
    auto *btn = new TDBEditBtn(m_form);
    m_form->show();
    const Outcome r = runScriptWith({{"A", "TAtdbedit", atd}, {"B", "TDBEditBtn", btn}}, QStringLiteral(
        "procedure EditorClicked(Sender: TObject); begin WriteLn('editor'); end;\n"
        "procedure ButtonClicked(Sender: TObject); begin WriteLn('button'); end;\n"
        "begin\n"
        "  A.Items.Add('甲'); A.Items.Add('乙');\n"
        "  A.EditorVisible := True; A.EditorCaption := '选';\n"
        "  A.OnEditorClick := @EditorClicked;\n"
        "  B.EditorCaption := '…';\n"
        "  B.OnBtnClick := @ButtonClicked;\n"
        "  if B.Button <> nil then WriteLn('has button');\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The handlers are assigned but nothing is clicked, so neither 'editor' nor 'button' may
    // appear; the two checks at the end show that the events are set.
    QCOMPARE(r.output, QStringLiteral("has button\n"));
    QCOMPARE(atd->Items(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(atd->EditorCaption(), QStringLiteral("选"));
    QCOMPARE(btn->Button()->text(), QStringLiteral("…"));
    QVERIFY(atd->OnEditorClick);
    QVERIFY(btn->OnBtnClick);
}

void tst_DBCtrlsArea::gridFieldsAndSelection()
{
    auto *grid = new TDBGrid(m_form);
    grid->SetDataSource(m_source);
    // The dataset has three fields, so valid indexes are 0 to 2. Index 3 is tested politely
    // through ValidFieldIndex, while reading Fields[7] is meant to stop the script and therefore
    // comes last.
    const Outcome r = runScriptWith({{"G", "TDBGrid", grid}, {"DS", "TDataSource", m_source}}, QStringLiteral(
        "var I: Integer;\n"
        "begin\n"
        "  for I := 0 to G.FieldCount - 1 do WriteLn(G.Fields[I].FieldName);\n"
        "  G.SelectedIndex := 1;\n"
        "  WriteLn(G.SelectedField.FieldName);\n"
        "  G.SelectedField := G.Fields[2];\n"
        "  WriteLn(IntToStr(G.SelectedIndex));\n"
        "  if not G.ValidFieldIndex(3) then WriteLn('3 is not a field');\n"
        "  if G.DataSource = DS then WriteLn('same source');\n"
        "  WriteLn(G.Fields[7].FieldName);\n"
        "end."));
    QVERIFY(r.compiled);
    QCOMPARE(r.output, QStringLiteral("编号\n姓名\n备注\n姓名\n2\n3 is not a field\nsame source\n"));
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QStringLiteral("List index out of bounds (7)")), qPrintable(r.report));
    // The failed read leaves the selection where the script had put it, on field 2.
    QCOMPARE(grid->SelectedIndex(), 2);
}

void tst_DBCtrlsArea::fieldDataLinkFollowsItsField()
{
    auto *edit = new TDBEdit(m_form);
    // Scripts know this object as TFieldDataLink; link() gives the C++ link inside it, which is
    // used here to set the data source before the script starts.
    auto *link = new TScriptFieldDataLink(m_form);
    link->link().SetDataSource(m_source);
    // The event's Sender is the linked control, not the link, which is why the handler compares it
    // with E. M has a field name but no data source: the name is kept and Field stays nil.
    const Outcome r = runScriptWith({{"L", "TFieldDataLink", link}, {"E", "TDBEdit", edit}}, QStringLiteral(
        "var M: TFieldDataLink;\n"
        "procedure EditingChanged(Sender: TObject);\n"
        "begin if Sender = E then WriteLn('editing changed'); end;\n"
        "begin\n"
        "  L.Control := E;\n"
        "  L.FieldName := '姓名';\n"
        "  L.OnEditingChange := @EditingChanged;\n"
        "  WriteLn(L.Field.FieldName + ' ' + L.Field.AsString);\n"
        "  if L.CanModify and not L.Editing then WriteLn('can modify');\n"
        "  if L.Edit then WriteLn('edit');\n"
        "  if L.Editing and (L.Control = E) then WriteLn('editing');\n"
        "  M := TFieldDataLink.Create;\n"
        "  M.FieldName := '编号';\n"
        "  if M.Field = nil then WriteLn(M.FieldName + ' without a source');\n"
        "  M.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // 'editing changed' comes before 'edit' because the handler runs inside the call of L.Edit,
    // before that call returns True.
    QCOMPARE(r.output, QStringLiteral("姓名 张三\ncan modify\nediting changed\nedit\nediting\n编号 without a source\n"));
    // Nothing posts or cancels the edit, so it is still open after the run.
    QCOMPARE(m_data->State(), dsEdit);
    QCOMPARE(link->link().Control(), edit);
    QCOMPARE(link->link().FieldName(), QStringLiteral("姓名"));
}

void tst_DBCtrlsArea::controlsMadeByScriptsAreTheProgramsOwn()
{
    // Passing F to Create places the controls under the form, and Name becomes the Qt object name
    // by which they are looked up.
    const Outcome r = runScriptWith({{"F", "TWinControl", m_form}}, QStringLiteral(
        "var E: TDBEdit; T: TDBText; N: TDBNavigator;\n"
        "begin\n"
        "  E := TDBEdit.Create(F); E.Name := 'Edit9';\n"
        "  T := TDBText.Create(F); T.Name := 'Text9';\n"
        "  N := TDBNavigator.Create(F); N.Name := 'Nav9';\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The lookup takes place after the run, so the controls must outlive the script that made
    // them. The script type TDBText is TAdvDBText in C++.
    QVERIFY(m_form->findChild<TDBEdit *>(QStringLiteral("Edit9")));
    QVERIFY(m_form->findChild<TAdvDBText *>(QStringLiteral("Text9")));
    QVERIFY(m_form->findChild<TDBNavigator *>(QStringLiteral("Nav9")));
}

// Each row pairs a script with a part of the message the compiler must give. The variables are
// never assigned, which does no harm because the sources are not meant to get past compilation.
void tst_DBCtrlsArea::readOnlyMembersRefuseAssignment_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("Field of a data control") << QStringLiteral("var E: TDBEdit; begin E.Field := nil; end.")
                                             << QStringLiteral("Property 'Field' is read only");
    // The same property can be written on TDBGrid, as the last test shows; the refusal belongs to
    // this grid type.
    QTest::newRow("SelectedIndex of the browse grid")
        << QStringLiteral("var G: TCustomDBGridEh; begin G.SelectedIndex := 1; end.")
        << QStringLiteral("Property 'SelectedIndex' is read only");
    QTest::newRow("Kind of a scroll bar") << QStringLiteral("var S: TDBGridEhScrollBar; begin S.Kind := sbVertical; end.")
                                          << QStringLiteral("Property 'Kind' is read only");
    QTest::newRow("Grid of the columns") << QStringLiteral("var C: TDBGridColumnsEh; begin C.Grid := nil; end.")
                                         << QStringLiteral("Property 'Grid' is read only");
    QTest::newRow("GridHeight of the browse grid") << QStringLiteral("var G: TDBGridEh; begin G.GridHeight := 1; end.")
                                                   << QStringLiteral("Property 'GridHeight' is read only");
    // A member that is not offered to scripts is reported as an unknown name, not as a read-only
    // property.
    QTest::newRow("a member the area does not offer")
        << QStringLiteral("var C: TColumnEh; begin C.Alignment := taLeftJustify; end.")
        << QStringLiteral("Unknown identifier 'Alignment'");
}

void tst_DBCtrlsArea::readOnlyMembersRefuseAssignment()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    const Outcome r = runScriptWith({}, source);
    // The refusal has to come from the compiler; an error raised during the run would not satisfy
    // this check.
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(message), qPrintable(r.report));
}

// Writing SelectedIndex of the data grid is allowed.
void tst_DBCtrlsArea::selectedIndexOfTheDataGridIsWritable()
{
    auto *grid = new TDBGrid(m_form);
    grid->SetDataSource(m_source);
    const Outcome ok = runScriptWith({{"G", "TDBGrid", grid}}, QStringLiteral("begin G.SelectedIndex := 1; end."));
    QVERIFY2(ok.ran, qPrintable(ok.report));
    // Counted from 0, so this is the second of the three fields.
    QCOMPARE(grid->SelectedIndex(), 1);
}

// Supplies main with the Qt application object. The .moc include after it is needed because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_DBCtrlsArea)
#include "tst_DBCtrlsArea.moc"
