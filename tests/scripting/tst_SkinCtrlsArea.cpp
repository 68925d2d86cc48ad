/*
 * Runs Pascal scripts against the skinned controls, then checks both the text a script wrote and
 * the state of the Qt widgets behind the controls. init() gives each test a new, shown form in
 * m_form and cleanup() deletes it, so whatever has that form as its parent goes with it. A test
 * hands objects made in C++ to a script under short names, or lets the script build its own and
 * looks them up from the form. Where a LiveScript is used, the script outlives run(), so clicks,
 * keys and paints made from C++ still reach its handlers, and their text is read from output().
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/skin/TKsBitmap.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinDBRadioGroup.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"
#include "platform/widgets/skin/TSeSkinForm.h"
#include "platform/widgets/skin/TSeSkinMessage.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/skin/TSeSkinObject.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TFieldDefs.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/ClassRegistry.h"
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

namespace {
// A TRect for the scripts, which have no Rect function.
const QString kRect = QStringLiteral(
    "function R(L, T, Rt, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := Rt; "
    "Result.Bottom := B; end;\n");
} // namespace

// The skinned controls, the skinned form frame and the skin engine as scripts drive them, each
// checked on the Qt object after the script ran.
class tst_SkinCtrlsArea : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test knows these three slots by name: initTestCase() runs once before the tests, while
    // init() and cleanup() run around each test function, and around each row of a data-driven
    // one. Renaming one would turn it into an ordinary test.
    void initTestCase();
    void init();
    void cleanup();
    void scriptSetsASkinnedButtonsCaption();
    void scriptBuildsASkinnedForm();
    void skinFileIsKept();
    void skinnedListAndEdit();
    void skinnedGridRowsAndTabStops();
    void skinnedMessageBoxesAsk();
    void scriptBuildsASkinnedMenuBar();
    void skinnedMenuItemsAsAList();
    void scriptPopsUpASkinnedMenu();
    void skinnedTabControlWithSheets();
    void skinnedDataAwareRadioGroup();
    void scriptPaintsOnASkinBitmap();
    void skinBitmapFilesAndLinks();
    void skinPartsAndSource();
    void itemViewLaysItemsOut();
    void skinnedEditSettings();
    void skinnedButtonKindAndPanelRollUp();
    void skinnedListAndComboStyles();
    void skinnedFormFrameMembers();
    void skinnedListsDrawTheirItems();
    void skinnedControlsHearTheMouseComeAndGo();
    void skinnedTabsAndFormPaintByScript();
    void skinnedFormGoesToTheTrayOrDown();
    void skinnedMessageFormats();
    void skinnedSpeedButtonChevron();
    void skinnedDrawGridLinesAndCells();
    // Qt Test pairs a slot ending in _data with the test of the same name without that ending, and
    // calls it first to fill the table. The two names have to be changed together, or the QFETCH
    // calls in the test find no table to read from.
    void readOnlyMembersRefuseWrites_data();
    void readOnlyMembersRefuseWrites();
    void bitmapListIsAPointerList();
    void navigatorTellsTheButtonClicked_data();
    void navigatorTellsTheButtonClicked();
    void radioSettingsReadBackAsSet_data();
    void radioSettingsReadBackAsSet();
    void formWindowMenuOffersTheWindowCommands();

private:
    // Valid from init() to cleanup(). Tests pass it as the parent of what they create and do not
    // delete it themselves.
    TForm *m_form = nullptr;
};

void tst_SkinCtrlsArea::initTestCase()
{
    // Scripts create the controls by class name, so the classes have to be in place before the
    // first script runs. The registry is global, which is why one registration serves the whole
    // run.
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_SkinCtrlsArea::init()
{
    // A new form for each test keeps window flags, opacity, size limits and child controls set by
    // one test from reaching the next. Lookups such as findChild<TSeSkinMenuBar *>() depend on
    // this too, since they take the first match on the form.
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    // Tests rely on this size: scriptBuildsASkinnedForm() expects the frame to report a width of
    // 420, and skinnedTabsAndFormPaintByScript() reads a pixel at (360, 260), which has to lie
    // inside the form.
    m_form->resize(420, 300);
    // The form is shown before the tests add to it. In Qt a child added to a visible parent stays
    // hidden until it is shown, so tests that need a C++ made control on screen call show() on it.
    m_form->show();
}

void tst_SkinCtrlsArea::cleanup()
{
    // Deletes the controls parented to the form as well. A test's local LiveScript is already gone
    // by now, because it ended with the test function.
    delete m_form;
    m_form = nullptr;
}

void tst_SkinCtrlsArea::scriptSetsASkinnedButtonsCaption()
{
    // One button is made here and handed over as Btn, the other is created by the script, so both
    // ways for a script to reach a control are covered.
    auto *designed = new TSeSkinButton(m_form);
    designed->setObjectName(QStringLiteral("SkinButton1"));
    LiveScript script;
    // BlendValue is set to 300 and reads back as 255, so a value above the byte range is held at
    // its upper end and does not wrap around to 44. The handler is attached during the run but
    // writes nothing until the click further down.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var B: TSeSkinButton; E: TSeSkinEngine;\n"
        "procedure Clicked(Sender: TObject); begin WriteLn('点击 ', TSeSkinButton(Sender).Caption); end;\n"
        "begin\n"
        "  Btn.Caption := '保存(&S)'; Btn.SkinObject := 'Button'; Btn.OnClick := @Clicked;\n"
        "  E := TSeSkinEngine.Create(Form); Btn.SkinEngine := E;\n"
        "  B := TSeSkinButton.Create(Form); B.Parent := Form; B.Caption := '取消'; B.SetBounds(100, 10, 80, 26);\n"
        "  B.ModalResult := mrCancel; B.Blend := True; B.BlendValue := 300;\n"
        "  WriteLn(Btn.Caption, ' ', Btn.SkinObject, ' ', Btn.SkinEngine = E, ' ', B.BlendValue, ' ', B.ModalResult = mrCancel);\n"
        "end."), {{"Btn", "TSeSkinButton", designed}, {"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("保存(&S) Button TRUE 255 TRUE\n"));
    QCOMPARE(designed->text(), QStringLiteral("保存(&S)"));
    QCOMPARE(designed->SkinObject(), QStringLiteral("Button"));
    // The list follows the order in which the children were added: the designed button is at 0 and
    // the script's button at 1. Raising or lowering one of them would change that order.
    const QList<TSeSkinButton *> buttons = m_form->findChildren<TSeSkinButton *>();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("取消"));
    QCOMPARE(buttons.at(1)->geometry(), QRect(100, 10, 80, 26));
    // The button was made after the form was shown, so it needs its own show() before it can be
    // clicked. The comparison after the click also shows that output() holds just the text written
    // since run() returned: the script's first line is not in it.
    designed->show();
    QTest::mouseClick(designed, Qt::LeftButton);
    QCOMPARE(script.output(), QStringLiteral("点击 保存(&S)\n"));
}

void tst_SkinCtrlsArea::scriptBuildsASkinnedForm()
{
    m_form->setWindowTitle(QStringLiteral("皮肤窗体"));
    // The script leaves kbiMaximize out of BorderIcons and picks a dialog border, and the window
    // flag and size checks below depend on these two choices. Controls such as E take G as their
    // Parent but Form as their owner, so their bounds count from the group box while Form is what
    // they are created on.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var F: TSeSkinForm; G: TSeSkinGroupBox; C: TSeSkinCheckBox; R: TSeSkinRadioButton; P: TSeSkinProgressBar;\n"
        "  E: TSeSkinEdit; B: TSeSkinButton;\n"
        "begin\n"
        "  F := TSeSkinForm.Create(Form);\n"
        "  F.BorderIcons := [kbiSystemMenu, kbiMinimize]; F.BorderStyle := kbsDialog; F.Blend := True; F.BlendValue := 230;\n"
        "  G := TSeSkinGroupBox.Create(Form); G.Parent := Form; G.Caption := '查询条件'; G.SetBounds(10, 10, 250, 130);\n"
        "  E := TSeSkinEdit.Create(Form); E.Parent := G; E.Text := '张三'; E.SetBounds(12, 28, 140, 24);\n"
        "  C := TSeSkinCheckBox.Create(Form); C.Parent := G; C.Caption := '只看本部门'; C.Checked := True; C.SetBounds(12, 60, 160, 22);\n"
        "  R := TSeSkinRadioButton.Create(Form); R.Parent := G; R.Caption := '按日期'; R.Checked := True; R.SetBounds(12, 90, 160, 22);\n"
        "  P := TSeSkinProgressBar.Create(Form); P.Parent := Form; P.SetBounds(10, 150, 250, 18); P.Max := 10; P.Position := 7;\n"
        "  B := TSeSkinButton.Create(Form); B.Parent := Form; B.Caption := '确定'; B.SetBounds(280, 20, 90, 28);\n"
        "  WriteLn(F.BorderIcons = [kbiSystemMenu, kbiMinimize], ' ', F.BorderStyle = kbsDialog, ' ', F.Form = Form, ' ', F.Width);\n"
        "end."), "Form", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE TRUE 420\n"));
    auto *frame = m_form->findChild<TSeSkinForm *>();
    QVERIFY(frame);
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize()); // a dialog border does not size
    // The opacity is a fraction in Qt, so the byte value is scaled on the way in and out: 230
    // becomes about 0.902, and rounding after the multiplication by 255 gives 230 again. Cutting
    // off the decimals could give 229.
    QCOMPARE(qRound(m_form->windowOpacity() * 255), 230);
    auto *group = m_form->findChild<TSeSkinGroupBox *>();
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("查询条件"));
    QVERIFY(group->isVisible()); // made on a shown form, it shows when it gets its parent
    QVERIFY(m_form->findChild<TSeSkinCheckBox *>()->isChecked());
    QCOMPARE(m_form->findChild<TSeSkinProgressBar *>()->value(), 7);
    // The variable counts as 0 when it is unset or not a number, so an ordinary run does not wait
    // here.
    if (const int ms = qEnvironmentVariableIntValue("QIV_SKIN_SHOW_MS"); ms > 0)
        QTest::qWait(ms); // time to look at the form (a screenshot under a real display)
    // Switching the frame off has to undo its blending as well: the form goes from 230/255 back to
    // fully opaque.
    frame->SetActive(false);
    QCOMPARE(m_form->windowOpacity(), 1.0);
}

// A skin file is taken whole and given back unchanged; a file that cannot be read leaves the skin
// that was there.
void tst_SkinCtrlsArea::skinFileIsKept()
{
    QTemporaryDir dir;
    // The bytes include a zero, so a skin handled as a C string anywhere on the way would be cut
    // off after SKIN. QByteArrayLiteral takes its length from the array and keeps the zero. The
    // space after \x02 matters too: without it the b of blue would be read as another hex digit.
    const QByteArray skin = QByteArrayLiteral("SKIN\x00\x01\x02 blue office skin");
    const QString in = dir.filePath(QStringLiteral("蓝色.skn"));
    {
        // The inner block ends the life of f, which flushes and closes the file before the engine
        // reads it.
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(skin);
    }
    auto *engine = new TSeSkinEngine(m_form);
    const QString out = dir.filePath(QStringLiteral("copy.skn"));
    // The skin's name is the file name without folder and extension, so 蓝色.skn gives 蓝色. The
    // missing file is tried in two ways that behave differently: assigning SkinFile raises nothing
    // and leaves the old name in place, whereas LoadFromFile raises and ends in the except branch.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  E.SkinFile := '%1'; WriteLn(E.SkinFile = '%1', ' ', E.SkinSource.SkinName);\n"
        "  E.SkinSource.SaveToFile('%2');\n"
        "  E.SkinFile := '%3'; WriteLn(E.SkinSource.SkinName);\n"
        "  try E.SkinSource.LoadFromFile('%3') except WriteLn('不能读') end;\n"
        "end.").arg(in, out, dir.filePath(QStringLiteral("none.skn"))), "E", "TSeSkinEngine", engine);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 蓝色\n蓝色\n不能读\n"));
    QFile copy(out);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), skin);
    QCOMPARE(engine->SkinSource()->data(), skin);
    // After the failed assignment SkinFile still reads back the path that was asked for, while
    // SkinSource holds the earlier skin. The two can therefore disagree, and SkinFile alone does
    // not tell which skin is loaded.
    QCOMPARE(engine->SkinFile(), dir.filePath(QStringLiteral("none.skn")));
}

void tst_SkinCtrlsArea::skinnedListAndEdit()
{
    auto *list = new TSeSkinListBox(m_form);
    auto *edit = new TSeSkinEdit(m_form);
    auto *combo = new TSeSkinComboBox(m_form);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  L.Items.Add('甲'); L.Items.Add('乙'); L.Items.Add('丙'); L.MultiSelect := True;\n"
        "  L.ItemIndex := 0; L.Selected[2] := True; L.ItemEnabled[1] := False;\n"
        "  WriteLn(L.Items.Count, L.Selected[2], L.ItemEnabled[1], L.ItemIndex);\n"
        "  E.Text := 'abcdef'; E.SelStart := 1; E.SelLength := 3; WriteLn(E.SelText);\n"
        "  E.InsertAfter(2, 'XY', False); E.DeleteFrom(0, 1, True); WriteLn(E.Text);\n"
        "  C.Items.Add('一'); C.Items.Add('二'); C.ItemIndex := 1; WriteLn(C.Text, C.Items.Count);\n"
        "end."),
        {{"L", "TSeSkinListBox", list}, {"E", "TSeSkinEdit", edit}, {"C", "TSeSkinComboBox", combo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3TRUEFALSE0\nbcd\nbXYcdef\n二2\n"));
    // The item flag is checked as well as the property, because the flag is what makes Qt refuse
    // to select or activate the item.
    QCOMPARE(list->item(1)->flags() & Qt::ItemIsEnabled, Qt::ItemFlags());
    QCOMPARE(edit->text(), QStringLiteral("bXYcdef"));
}

void tst_SkinCtrlsArea::skinnedGridRowsAndTabStops()
{
    auto *grid = new TSeSkinDrawGrid(m_form);
    grid->setRowCount(5);
    grid->setColumnCount(4);
    auto *strings = new TSeSkinStringGrid(m_form);
    strings->setRowCount(3);
    strings->setColumnCount(3);
    // Cells takes the column first and the row second, so Cells[1, 2] is column 1 of row 2.
    // Rows[0].Text spreads its lines over the cells of row 0, one line to a column: a goes to
    // column 0 and b to column 1, which is why Cells[1, 0] reads b.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  G.RowHeights[2] := 40; G.TabStops[1] := False; WriteLn(G.RowHeights[2], G.TabStops[1], G.TabStops[0]);\n"
        "  S.Cells[1, 2] := '单元'; S.Rows[0].Text := 'a'#13#10'b'; WriteLn(S.Cells[1, 2], S.Cells[1, 0]);\n"
        "end."),
        {{"G", "TSeSkinDrawGrid", grid}, {"S", "TSeSkinStringGrid", strings}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("40FALSETRUE\n单元b\n"));
    QCOMPARE(grid->RowHeights(2), 40);
}

// The skinned boxes ask through the message service: the answers come back to the script.
void tst_SkinCtrlsArea::skinnedMessageBoxesAsk()
{
    qiv::ui::ScriptedAnswers answers;
    // Each answer is stored under the key of the box that will ask for it, and has to be there
    // before the script runs, because the script asks while it is running. An input answer of
    // std::nullopt stands for a cancelled box: InputQuery then returns FALSE and leaves S at 原值.
    answers.answerInput(QStringLiteral("script.SkinInputBox"), QStringLiteral("李四"));
    answers.answerInput(QStringLiteral("script.SkinInputQuery"), std::nullopt);
    answers.answer(QStringLiteral("script.MessageDlg"), qiv::ui::IDNO);
    answers.answer(QStringLiteral("script.SkinShowMessage"), qiv::ui::IDOK);
    auto *box = new TSeSkinMessage(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var S: string;\n"
        "begin\n"
        "  WriteLn(M.InputBox('查找', '姓名：', '张三'));\n"
        "  S := '原值'; WriteLn(M.InputQuery('查找', '姓名：', S), ' ', S);\n"
        "  WriteLn(M.MessageDlg('删除吗？', mtConfirmation, [mbYes, mbNo], 0) = mrNo);\n"
        "  M.ShowMessage('完成');\n"
        "end."), "M", "TSeSkinMessage", box);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("李四\nFALSE 原值\nTRUE\n"));
    // The questions are kept in the order they were asked: the two input boxes at 0 and 1,
    // MessageDlg at 2 and ShowMessage at 3. The set [mbYes, mbNo] has to arrive as exactly those
    // two buttons, and pending() at 0 shows that no prepared answer was left over.
    QCOMPARE(answers.asked().size(), 4);
    QCOMPARE(answers.asked().at(0).text, QStringLiteral("姓名："));
    QCOMPARE(answers.asked().at(2).buttons, (QList<int>{qiv::ui::IDYES, qiv::ui::IDNO}));
    QCOMPARE(answers.asked().at(3).text, QStringLiteral("完成"));
    QCOMPARE(answers.pending(), 0);
}

// The menu bar shows the items a script gives it; a click on an entry runs the item's OnClick.
void tst_SkinCtrlsArea::scriptBuildsASkinnedMenuBar()
{
    LiveScript script;
    // Q is used for two items in turn, so at the end it means 帮助, the third entry, and IndexOf
    // gives 2. The 退出 item lives on in the bar after the variable moves to the next one.
    // FindItemByChar('f') finds 文件(&F) by its mnemonic letter without regard to case.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var Bar: TSeSkinMenuBar; F, N, Q: TSeSkinItem;\n"
        "procedure Chosen(Sender: TObject); begin WriteLn('选择 ', TSeSkinItem(Sender).Caption); end;\n"
        "begin\n"
        "  Bar := TSeSkinMenuBar.Create(Form); Bar.Parent := Form; Bar.SetBounds(0, 0, 400, 10);\n"
        "  F := TSeSkinItem.Create(Form); F.Caption := '文件(&F)'; Bar.Items.Add(F);\n"
        "  N := TSeSkinItem.Create(Form); N.Caption := '新建'; N.OnClick := @Chosen; F.Add(N);\n"
        "  Q := TSeSkinItem.Create(Form); Q.Caption := '退出'; Q.OnClick := @Chosen; Q.Enabled := False; Bar.Items.Add(Q);\n"
        "  Q := TSeSkinItem.Create(Form); Q.Caption := '帮助'; Q.OnClick := @Chosen; Bar.Items.Add(Q);\n"
        "  WriteLn(Bar.Items.Count, ' ', F.Count, ' ', N.Parent = F, ' ', Bar.Items.IndexOf(Q), ' ', Bar.Items.FindItemByChar('f') = F);\n"
        "end."), {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 1 TRUE 2 TRUE\n"));
    auto *bar = m_form->findChild<TSeSkinMenuBar *>();
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    const QList<QAction *> top = bar->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.at(0)->text(), QStringLiteral("文件(&F)"));
    QVERIFY(top.at(0)->menu());
    QVERIFY(!top.at(1)->isEnabled());
    // The script asked for a height of 10, but the bar takes the height its entries need.
    QCOMPARE(bar->height(), bar->sizeHint().height());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top.at(2)).center());
    QCOMPARE(script.output(), QStringLiteral("选择 帮助\n"));
    // The submenu entry is triggered through its action, so 新建 is tested without opening the menu
    // and waiting for it to appear.
    top.at(0)->menu()->actions().at(0)->trigger();
    QCOMPARE(script.output(), QStringLiteral("选择 帮助\n选择 新建\n"));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top.at(1)).center());
    QCOMPARE(script.output(), QStringLiteral("选择 帮助\n选择 新建\n")); // a disabled entry runs nothing
}

// Items keep their submenu as a list: moving, removing and freeing items change what the menus
// show, and an item cannot hold itself.
void tst_SkinCtrlsArea::skinnedMenuItemsAsAList()
{
    auto *bar = new TSeSkinMenuBar(m_form);
    // Add(A) followed by Insert(0, B) gives the order 乙甲. Setting C.Parent to B moves C out of A,
    // so the counts read 0 and 1. Remove(B) takes B off the bar and clears its Parent but leaves
    // the object alive, so the script frees it at the end. Adding A to itself and reading index 5
    // of an empty list both raise and land in their except branches.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var A, B, C: TKsCustomItem; I: Integer;\n"
        "begin\n"
        "  A := TKsCustomItem.Create(nil); A.Caption := '甲'; B := TSeSkinItem.Create(nil); B.Caption := '乙';\n"
        "  C := TSeSkinItem.Create(nil); C.Caption := '丙'; C.ShortCut := 16467; C.Tray := True;\n"
        "  Bar.Items.Add(A); Bar.Items.Insert(0, B); A.Add(C);\n"
        "  WriteLn(Bar.Items.Items[0].Caption, Bar.Items.Items[1].Caption, ' ', A.FindItem(16467, fkShortCut) = C, ' ', C.Tray);\n"
        "  C.Parent := B; WriteLn(A.Count, B.Count, ' ', C.Parent = B);\n"
        "  try A.Add(A) except WriteLn('不能') end;\n"
        "  Bar.Items.Remove(B); WriteLn(Bar.Items.Count, ' ', B.Parent = nil);\n"
        "  Bar.Items.Delete(0); WriteLn(Bar.Items.Count);\n"
        "  try Bar.Items.Items[5].Caption := 'x' except WriteLn('越界') end;\n"
        "  B.Free;\n"
        "end."), {{"Bar", "TSeSkinMenuBar", bar}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("乙甲 TRUE TRUE\n01 TRUE\n不能\n1 TRUE\n0\n越界\n"));
    QVERIFY(bar->actions().isEmpty());
}

// A skinned pop-up menu pops up its own items as a Qt menu; choosing one runs its OnClick.
void tst_SkinCtrlsArea::scriptPopsUpASkinnedMenu()
{
    LiveScript script;
    // The menu gets a Name because the test finds it by object name afterwards. Popup() returns
    // while the menu is still open, so the script runs to its end and the test can then work the
    // open menu with keys. An item with the caption - becomes a separator.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var P: TSeSkinPopupMenu; I: TSeSkinItem;\n"
        "procedure Chosen(Sender: TObject); begin WriteLn('菜单 ', TSeSkinItem(Sender).Caption); end;\n"
        "begin\n"
        "  P := TSeSkinPopupMenu.Create(Form); P.Name := 'Pop1';\n"
        "  I := TSeSkinItem.Create(Form); I.Caption := '复制'; I.Checked := True; I.OnClick := @Chosen; P.Items.Add(I);\n"
        "  I := TSeSkinItem.Create(Form); I.Caption := '-'; P.Items.Add(I);\n"
        "  I := TSeSkinItem.Create(Form); I.Caption := '粘贴'; I.OnClick := @Chosen; P.Items.Add(I);\n"
        "  P.DropShadow := False; P.ShowAnimation := kaBlend;\n"
        "  P.Popup(50, 60);\n"
        "  WriteLn(P.Items.Count, ' ', P.DropShadow, ' ', P.ShowAnimation = kaBlend);\n"
        "end."), {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 FALSE TRUE\n"));
    auto *popup = m_form->findChild<TSeSkinPopupMenu *>(QStringLiteral("Pop1"));
    QVERIFY(popup);
    QMenu *menu = popup->SkinItems()->shownMenu();
    QVERIFY(menu);
    // The menu has to be on screen before it is sent keys.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 3);
    QVERIFY(entries.at(0)->isChecked());
    QVERIFY(entries.at(1)->isSeparator());
    // The first Down goes to 复制. The second passes over the separator, which cannot be chosen, and
    // stops at 粘贴, so Return runs the third entry.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(script.output(), QStringLiteral("菜单 粘贴\n"));
    popup->Popup(10, 10);
    // Closing may hide the menu or delete it. QPointer turns null on deletion, so the check below
    // accepts either outcome without touching a dead object.
    QPointer<QMenu> again = popup->SkinItems()->shownMenu();
    QVERIFY(again);
    popup->Close();
    QTRY_VERIFY(!again || !again->isVisible());
}

// Sheets given the tab control as parent become its pages; choosing a tab runs OnChanging (which
// may refuse), the sheets' OnHide and OnShow, and OnChange.
void tst_SkinCtrlsArea::skinnedTabControlWithSheets()
{
    LiveScript script;
    // Moving to tab 1 writes 隐藏 0, 显示 1 and 换到 1, in that order: the old sheet hides, the new one
    // shows, and then the control reports the change. With Refuse set, the attempt to go back to 0
    // writes nothing and TabIndex stays 1. Refuse is cleared again at the end because the script
    // lives on and its OnChanging also decides about the click below.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var T: TKsCustomTabControl; S1, S2: TKsCustomTabSheet; Refuse: Boolean;\n"
        "procedure Changing(Sender: TObject; var AllowChange: Boolean); begin AllowChange := not Refuse; end;\n"
        "procedure Changed(Sender: TObject); begin WriteLn('换到 ', T.TabIndex); end;\n"
        "procedure Shown(Sender: TObject); begin WriteLn('显示 ', TKsCustomTabSheet(Sender).TabIndex); end;\n"
        "procedure Hidden(Sender: TObject); begin WriteLn('隐藏 ', TKsCustomTabSheet(Sender).TabIndex); end;\n"
        "begin\n"
        "  T := TKsCustomTabControl.Create(Form); T.Parent := Form; T.SetBounds(10, 10, 300, 200); T.Name := 'Tabs1';\n"
        "  S1 := TKsCustomTabSheet.Create(Form); S1.Parent := T;\n"
        "  S2 := TKsCustomTabSheet.Create(Form); S2.Parent := T;\n"
        "  T.Tabs.Text := '基本信息'#13#10'联系方式';\n"
        "  S1.OnHide := @Hidden; S2.OnShow := @Shown; T.OnChanging := @Changing; T.OnChange := @Changed;\n"
        "  T.TabPosition := tpBottom; T.TabHeight := 30;\n"
        "  WriteLn(T.PageCount, ' ', T.Pages[1] = S2, ' ', S2.TabControl = T, ' ', T.ActivePageIndex, ' ', T.Tabs.Strings[1]);\n"
        "  T.TabIndex := 1;\n"
        "  Refuse := True; T.TabIndex := 0; WriteLn(T.TabIndex); Refuse := False;\n"
        "end."), {{"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("2 TRUE TRUE 0 联系方式\n隐藏 0\n显示 1\n换到 1\n1\n"));
    // The script created a TKsCustomTabControl, yet the object found is a TSeSkinTabControl: the
    // script's class name leads to this C++ class. The same holds for the bar at the bottom, where
    // tpBottom turns into QTabWidget::South.
    auto *tabs = m_form->findChild<TSeSkinTabControl *>(QStringLiteral("Tabs1"));
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(0), QStringLiteral("基本信息"));
    QCOMPARE(tabs->tabPosition(), QTabWidget::South);
    QCOMPARE(tabs->Pages(0)->Caption(), QStringLiteral("基本信息"));
    QTabBar *bar = tabs->tabBar();
    // The click sends tab 1 back to tab 0. S2 has no OnHide and S1 has no OnShow, so the text that
    // matters here is the 换到 0 from OnChange.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(script.output().endsWith(QStringLiteral("换到 0\n")));
    // A sheet taken away leaves its tab control.
    TKsCustomTabSheet *first = tabs->Pages(0);
    // Giving the sheet another parent is enough to take it out of the pages, and it then reports
    // no tab control. It now belongs to the form, which deletes it in cleanup(). The remaining
    // sheet has moved up to index 0 and is deleted directly, which has to empty the control as
    // well.
    first->setParent(m_form);
    QCOMPARE(tabs->PageCount(), 1);
    QCOMPARE(first->TabControl(), nullptr);
    delete tabs->Pages(0);
    QCOMPARE(tabs->PageCount(), 0);
    QCOMPARE(tabs->count(), 0);
}

// The data-aware radio group chooses the button of the field's value, follows the record, and
// writes a choice into the field.
void tst_SkinCtrlsArea::skinnedDataAwareRadioGroup()
{
    auto *data = new TClientDataSet(m_form);
    // The group gets buttons for M and F, so the third record, X, is the case of a field value
    // that no button stands for.
    data->FieldDefs()->Add(QStringLiteral("性别"), ftString, 4);
    data->CreateDataSet();
    data->AppendRecord({QStringLiteral("M")});
    data->AppendRecord({QStringLiteral("F")});
    data->AppendRecord({QStringLiteral("X")});
    // Appending leaves the last record current, so the data set goes back to M before the group is
    // attached.
    data->First();
    auto *source = new TDataSource(m_form);
    source->SetDataSet(data);
    auto *group = new TSeSkinDBRadioGroup(m_form);
    group->resize(200, 100);
    LiveScript script;
    // OnChange is attached after the field, so the first M is not announced. From then on the
    // handler's line comes before the index, because it runs inside Next: 值 F, then 1. On X no
    // button matches and ItemIndex is -1, yet Value still gives the field's text X.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('值 ', G.Value); end;\n"
        "begin\n"
        "  G.Items.Text := '男'#13#10'女'; G.Values.Text := 'M'#13#10'F';\n"
        "  G.DataSource := DS; G.DataField := '性别'; G.OnChange := @Changed;\n"
        "  WriteLn(G.ItemIndex, ' ', G.Value, ' ', G.Field.FieldName);\n"
        "  DS.DataSet.Next; WriteLn(G.ItemIndex);\n"
        "  DS.DataSet.Next; WriteLn(G.ItemIndex);\n"
        "  DS.DataSet.First;\n"
        "end."), {{"G", "TSeSkinDBRadioGroup", group}, {"DS", "TDataSource", source}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0 M 性别\n值 F\n1\n值 X\n-1\n值 M\n"));
    group->show();
    QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
    QCOMPARE(buttons.size(), 2);
    // A radio button takes a click on its circle or its text, not beyond.
    const QPoint circle(4, buttons.at(0)->height() / 2);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton, {}, circle);
    QCOMPARE(group->ItemIndex(), 1);
    // The choice is in the field before Post is called, so it goes into the record being edited at
    // once. Post() then ends that edit before the read-only part begins.
    QCOMPARE(data->FieldByName(QStringLiteral("性别"))->AsString(), QStringLiteral("F"));
    QVERIFY(script.output().endsWith(QStringLiteral("值 F\n")));
    data->Post();
    // Read only: the choice goes back and the field keeps its value.
    group->SetReadOnly(true);
    QTest::mouseClick(buttons.at(0), Qt::LeftButton, {}, circle);
    QCOMPARE(group->ItemIndex(), 1);
    QCOMPARE(data->FieldByName(QStringLiteral("性别"))->AsString(), QStringLiteral("F"));
}

// A skin bitmap is a real picture: sized, painted on and read back pixel by pixel (0xAARRGGBB).
void tst_SkinCtrlsArea::scriptPaintsOnASkinBitmap()
{
    // The fill covers the red pixel (2, 2) but not the blue (10, 5), and a read outside the
    // picture gives 0. $80112233 comes back bit for bit, so half transparency costs no colour
    // precision. The halftone alternates black and white from pixel to pixel. Making blue
    // transparent turns (15, 5) into 0, the hue change turns red into green, and alpha 64, which
    // is $40, changes FF00FF00 into 4000FF00 at (0, 0).
    const ScriptOutcome r = runScript(kRect + QStringLiteral(
        "var B, C: TKsBitmap; Changes: Integer;\n"
        "procedure Changed(Sender: TObject); begin Changes := Changes + 1; end;\n"
        "begin\n"
        "  B := TKsBitmap.Create; B.OnChanged := @Changed;\n"
        "  WriteLn(B.Empty, ' ', B.Width);\n"
        "  B.SetSize(20, 10); B.Clear($FF0000FF); B.FillRect(R(0, 0, 5, 5), $FFFF0000);\n"
        "  WriteLn(B.Width, 'x', B.Height, ' ', IntToHex(B.Pixels[2, 2], 8), ' ', IntToHex(B.Pixels[10, 5], 8), ' ', B.Pixels[50, 50]);\n"
        "  B.Pixels[19, 9] := $80112233; WriteLn(IntToHex(B.Pixels[19, 9], 8));\n"
        "  B.FillHalftoneRect(R(10, 0, 12, 2), $FF000000, $FFFFFFFF); WriteLn(IntToHex(B.Pixels[10, 0], 8), ' ', IntToHex(B.Pixels[11, 0], 8));\n"
        "  B.PerformTransparent($FF0000FF); WriteLn(IntToHex(B.Pixels[15, 5], 8));\n"
        "  B.ChangeHue(120); WriteLn(IntToHex(B.Pixels[2, 2], 8));\n"
        "  B.SetAlpha(64, R(0, 0, 1, 1)); WriteLn(IntToHex(B.Pixels[0, 0], 8));\n"
        "  B.Changed; C := TKsBitmap.Create; C.Assign(B); C.Tag := 7; C.Blend := True;\n"
        "  WriteLn(C.Width, ' ', IntToHex(C.Pixels[2, 2], 8), ' ', C.Tag, ' ', C.Blend, ' ', Changes);\n"
        "  WriteLn(B.Handle <> 0, ' ', B.DC <> 0, ' ', B.TextHeight('汉字') > 0);\n"
        "  B.Free; C.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The last number on the line with 20 is the count of OnChanged calls. It is 1 although the
    // handler was attached before all the drawing, so setting pixels, filling and resizing do not
    // raise the event; the explicit B.Changed does.
    QCOMPARE(r.output, QStringLiteral("TRUE 0\n20x10 FFFF0000 FF0000FF 0\n80112233\nFF000000 FFFFFFFF\n00000000\nFF00FF00\n4000FF00\n"
                                      "20 FF00FF00 7 TRUE 1\nTRUE TRUE TRUE\n"));
    // The write is refused when the script is compiled, so the test looks at compiled and at the
    // report instead of at output.
    const ScriptOutcome handle = runScript(QStringLiteral("var B: TKsBitmap; begin B := TKsBitmap.Create; B.Handle := 1; end."));
    QVERIFY(!handle.compiled);
    QVERIFY2(handle.report.contains(QLatin1String("Property 'Handle' is read only")), qPrintable(handle.report));
}

// Pictures go to files and streams and come back; a link names a part of a bitmap and draws it.
void tst_SkinCtrlsArea::skinBitmapFilesAndLinks()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("按钮.png"));
    // Saving leaves the stream at its end, hence Position := 0 before loading. The failed load
    // leaves D as it was, 8 by 4, and D is used again right after. The link covers the red 2 by 2
    // corner, so drawing it at (4, 1) fills (4, 1) to (5, 2): pixel (5, 2) turns red and (3, 1)
    // stays white. A link with Bottom 0 covers nothing and is no longer Assigned. An unknown name
    // gives nil, or a link that is not Assigned.
    const ScriptOutcome r = runScript(kRect + QStringLiteral(
        "var B, C, D: TKsBitmap; L: TKsBitmapLink; S: TMemoryStream; List: TKsBitmapList;\n"
        "begin\n"
        "  B := TKsBitmap.Create; B.SetSize(8, 4); B.Clear($FF00FF00); B.FillRect(R(0, 0, 2, 2), $FFFF0000);\n"
        "  B.SaveToFile('%1');\n"
        "  C := TKsBitmap.Create; C.LoadFromFile('%1'); WriteLn(C.Width, 'x', C.Height, ' ', IntToHex(C.Pixels[1, 1], 8));\n"
        "  S := TMemoryStream.Create; B.SaveToStream(S); S.Position := 0;\n"
        "  D := TKsBitmap.Create; D.LoadFromStream(S); WriteLn(D.Width, ' ', IntToHex(D.Pixels[5, 3], 8));\n"
        "  try D.LoadFromFile('%2') except WriteLn('读不了') end;\n"
        "  L := B.GetBitmapLink('0,0,2,2'); WriteLn(L.Assigned, ' ', L.Right, ' ', L.Bitmap = B);\n"
        "  D.Clear($FFFFFFFF); L.Draw(D, 4, 1); WriteLn(IntToHex(D.Pixels[5, 2], 8), ' ', IntToHex(D.Pixels[3, 1], 8));\n"
        "  L.Bottom := 0; WriteLn(L.Assigned);\n"
        "  List := TKsBitmapList.Create; WriteLn(List.BitmapByName['x'] = nil, ' ', List.GetBitmapLink('x', '0,0,1,1').Assigned);\n"
        "  try List.Bitmaps[0].Width := 1 except WriteLn('空') end;\n"
        "  B.Free; C.Free; D.Free; S.Free; L.Free; List.Free;\n"
        "end.").arg(file, dir.filePath(QStringLiteral("none.png"))));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("8x4 FFFF0000\n8 FF00FF00\n读不了\nTRUE 2 TRUE\nFFFF0000 FFFFFFFF\nFALSE\nTRUE FALSE\n空\n"));
    QVERIFY(QFile::exists(file));
}

// Skin parts hold parts, lay aligned parts out, follow the mouse in their state and are found
// by name and kind, in a part and in the engine's skin source, which also goes through streams.
void tst_SkinCtrlsArea::skinPartsAndSource()
{
    auto *engine = new TSeSkinEngine(m_form);
    engine->SkinSource()->loadData(QByteArrayLiteral("SKIN-BYTES"));
    // With F at 200 by 100 and margins of 4 at the left and top, the caption lands at 4,4 with
    // width 200 - 4 = 196. Its height of 20 puts the body at 4 + 20 = 24, leaving 100 - 24 = 76
    // for it. Hover and press set on F reach its parts as well, even though the point (1, 1) lies
    // outside Body. A release at x = 500 is outside F, so the state returns to normal and not to
    // hot.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var F, Cap, Body: TSeSkinObject; S: TMemoryStream; B: TKsBitmap;\n"
        "begin\n"
        "  F := TSeSkinObject.Create(E); F.Name := 'Form'; F.Width := 200; F.Height := 100; F.MarginLeft := 4; F.MarginTop := 4;\n"
        "  Cap := TSeSkinObject.Create(E); Cap.Name := 'Caption'; Cap.Align := seaTop; Cap.Height := 20; Cap.Kind := sekStretch; F.Add(Cap);\n"
        "  Body := TSeSkinObject.Create(E); Body.Name := 'Body'; Body.Align := seaClient; F.Add(Body);\n"
        "  F.Aligning;\n"
        "  WriteLn(Cap.Left, ',', Cap.Top, ',', Cap.Width, ' ', Body.Top, ',', Body.Height, ' ', Body.BoundsRect.Bottom);\n"
        "  WriteLn(F.FindObjectByName('body') = Body, ' ', F.FindObjectByKind(sekStretch) = Cap, ' ', F.Objects[1] = Body);\n"
        "  F.MouseHover; WriteLn(Cap.State = ssHot); F.MouseDown(mbLeft, 1, 1); WriteLn(Body.State = ssPressed);\n"
        "  F.MouseUp(mbLeft, 500, 1); WriteLn(F.State = ssNormal);\n"
        "  Cap.Color := clRed; Cap.ChangeHue(120); WriteLn(Cap.Color = clLime);\n"
        "  B := TKsBitmap.Create; B.SetSize(200, 100); F.Draw(B); WriteLn(IntToHex(B.Pixels[10, 10], 8), ' ', IntToHex(B.Pixels[1, 1], 8)); B.Free;\n"
        "  try Cap.Add(F) except WriteLn('不能') end;\n"
        "  E.SkinSource.Add(F); WriteLn(E.SkinSource.Count, ' ', E.SkinSource.Objects[0] = F, ' ', E.SkinSource.Form = F, ' ',\n"
        "    E.SkinSource.GetObjectByName('Caption') = Cap, ' ', E.SkinSource.GetObjectByKind(sekStretch) = Cap);\n"
        "  WriteLn(E.SkinSource.Bitmaps.BitmapByName['x'] = nil, ' ', E.SkinSource.Bitmaps = E.SkinSource.Bitmaps);\n"
        "  S := TMemoryStream.Create; E.SkinSource.SaveToStream(S); WriteLn(S.Size);\n"
        "  E.SkinSource.Clear; WriteLn(E.SkinSource.Count);\n"
        "  S.Position := 0; E.SkinSource.LoadFromStream(S); S.Free;\n"
        "end."), "E", "TSeSkinEngine", engine);
    QVERIFY2(r.ran, qPrintable(r.report));
    // Pixel (10, 10) lies in the caption, now lime after the hue change, while (1, 1) lies in the
    // margin that neither part covers. Cap cannot take F because F already holds Cap. The stream
    // size of 10 is the length of SKIN-BYTES: the stream carries the loaded skin data and not the
    // part that was added.
    QCOMPARE(r.output, QStringLiteral("4,4,196 24,76 100\nTRUE TRUE TRUE\nTRUE\nTRUE\nTRUE\nTRUE\nFF00FF00 FFFFFFFF\n不能\n1 TRUE TRUE TRUE TRUE\nTRUE TRUE\n10\n0\n"));
    QCOMPARE(engine->SkinSource()->data(), QByteArrayLiteral("SKIN-BYTES"));
}

// A view lays its items out in a column (each as high as its line of text) and draws them into its
// buffer.
void tst_SkinCtrlsArea::itemViewLaysItemsOut()
{
    // CalcSize on the view also sizes the buffer, so Buf ends at the right and bottom edges of the
    // last item. The items share one width, and the separator between them pushes B's top below
    // A's bottom. A starts at 0, so its measured height H equals R1.Bottom. Painting is checked by
    // a single pixel inside A that must no longer be white. The script frees the view before the
    // buffer and items it refers to.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var V: TKsItemView; Root, A, B, Line: TKsCustomItem; Buf: TKsBitmap; W, H: Integer; R1, R2: TRect;\n"
        "begin\n"
        "  Root := TSeSkinItem.Create(nil); A := TSeSkinItem.Create(Root); A.Caption := '打开'; Root.Add(A);\n"
        "  Line := TSeSkinItem.Create(Root); Line.Caption := '-'; Root.Add(Line);\n"
        "  B := TSeSkinItem.Create(Root); B.Caption := '另存为...'; B.Checked := True; Root.Add(B);\n"
        "  Buf := TKsBitmap.Create;\n"
        "  V := TKsItemView.CreateView(nil, False, voVertical); V.Items := Root; V.Buffer := Buf; V.CalcSize;\n"
        "  R1 := V.GetItemRect(A); R2 := V.GetItemRect(B); A.CalcSize(Buf, V, W, H);\n"
        "  WriteLn(R1.Top, ' ', R2.Top > R1.Bottom, ' ', R1.Right = R2.Right, ' ', Buf.Width = R2.Right, ' ', Buf.Height = R2.Bottom, ' ', H = R1.Bottom, ' ', V.IsMenuBar);\n"
        "  Buf.Clear($FFFFFFFF); V.Paint(Buf); A.DrawItem(Buf, V, R1, True, False);\n"
        "  WriteLn(Buf.Pixels[R1.Left + 1, R1.Top + 1] <> $FFFFFFFF);\n"
        "  V.Free; Buf.Free; Root.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0 TRUE TRUE TRUE TRUE TRUE FALSE\nTRUE\n"));
}

// The skinned edit's settings act on the line edit: typing follows CharCase, a hidden password
// shows no text, entering the edit selects it all.
void tst_SkinCtrlsArea::skinnedEditSettings()
{
    auto *edit = new TSeSkinEdit(m_form);
    auto *other = new TSeSkinEdit(m_form);
    // Both edits have to be visible, because a hidden widget cannot take the focus that the checks
    // below move around.
    edit->show();
    other->show();
    // The script sets no shadow width, so the 4 in the expected line is the default value of
    // PopupMenuShadowWidth.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  E.CharCase := ecUpperCase; E.MaxLength := 6; E.AutoSelect := True; E.HideSelection := True; E.BorderStyle := bsNone;\n"
        "  E.PopupMenuBlend := True; E.PopupMenuBlendValue := 120;\n"
        "  P.PasswordChar := '*'; P.ReadOnly := True;\n"
        "  WriteLn(E.MaxLength, ' ', E.CharCase = ecUpperCase, ' ', E.PopupMenuBlend, ' ', E.PopupMenuBlendValue, ' ', E.PopupMenuShadowWidth, ' ', P.PasswordChar, P.ReadOnly);\n"
        "end."), {{"E", "TSeSkinEdit", edit}, {"P", "TSeSkinEdit", other}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("6 TRUE TRUE 120 4 *TRUE\n"));
    QVERIFY(!edit->hasFrame());
    QCOMPARE(other->echoMode(), QLineEdit::Password);
    QVERIFY(other->isReadOnly());
    edit->setFocus();
    // Nine characters are typed against a limit of six: abc-de gets in, upper-cased to ABC-DE, and
    // fgh is dropped.
    QTest::keyClicks(edit, QStringLiteral("abc-defgh"));
    QCOMPARE(edit->text(), QStringLiteral("ABC-DE"));
    // AutoSelect acts on entering the edit, so the focus has to go away first and then come back.
    // Waiting until other really has it makes the second setFocus() a true entry.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    edit->setFocus();
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("ABC-DE"));
}

// A button of a kind takes its caption and modal result; a panel with a caption bar rolls up to it
// and down again through the bar's button, or closes.
void tst_SkinCtrlsArea::skinnedButtonKindAndPanelRollUp()
{
    auto *button = new TSeSkinButton(m_form);
    auto *panel = new TSeSkinPanel(m_form);
    panel->SetCaption(QStringLiteral("查询条件"));
    panel->setGeometry(10, 10, 200, 150);
    panel->show();
    LiveScript script;
    // Kind sets the caption 确定 and the modal result mrOk. ShowCaption := False stops the caption
    // from being shown but does not clear it, so Caption still reads 确定. The panel's handlers are
    // attached here and first write when the roll button is clicked.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Rolled(Sender: TObject); begin WriteLn('卷起 ', P.Rolled, ' ', P.Height); end;\n"
        "procedure Hidden(Sender: TObject); begin WriteLn('隐藏'); end;\n"
        "begin\n"
        "  B.Kind := bkOK; B.Layout := blGlyphRight; B.NumGlyphs := 2; B.ShowCaption := False;\n"
        "  WriteLn(B.Caption, ' ', B.ModalResult = mrOk, ' ', B.NumGlyphs, ' ', B.ShowCaption, ' ', B.ShowGlyph);\n"
        "  P.ShowCaption := True; P.CaptionHeight := 24; P.OnRollup := @Rolled; P.OnHide := @Hidden;\n"
        "end."), {{"B", "TSeSkinButton", button}, {"P", "TKsCustomPanel", panel}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("确定 TRUE 2 FALSE TRUE\n"));
    // A glyph on the right is done by reversing the button's layout direction.
    QCOMPARE(button->layoutDirection(), Qt::RightToLeft);
    QWidget *bar = panel->captionBar();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->height(), 24);
    auto *roll = bar->findChild<QToolButton *>();
    QVERIFY(roll && roll->isVisible());
    // The first click rolls the panel up to its caption height, 24, and the second brings back the
    // height it had before, 150. OnRollup runs after the resize, since each line the handler
    // writes already shows the new height.
    QTest::mouseClick(roll, Qt::LeftButton);
    QCOMPARE(panel->height(), 24);
    QTest::mouseClick(roll, Qt::LeftButton);
    QCOMPARE(panel->height(), 150);
    QCOMPARE(script.output(), QStringLiteral("卷起 TRUE 24\n卷起 FALSE 150\n"));
    // The same tool button changes its job with the button kind: the click now hides the panel and
    // runs OnHide.
    panel->SetButtonKind(TSeSkinPanel::kpbClose);
    QTest::mouseClick(roll, Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QVERIFY(script.output().endsWith(QStringLiteral("隐藏\n")));
}

// The list and combo settings of the skinned boxes change their Qt views.
void tst_SkinCtrlsArea::skinnedListAndComboStyles()
{
    auto *list = new TSeSkinListBox(m_form);
    auto *combo = new TSeSkinComboBox(m_form);
    auto *r1 = new TSeSkinRadioButton(m_form);
    auto *r2 = new TSeSkinRadioButton(m_form);
    auto *r3 = new TSeSkinRadioButton(m_form);
    // ColorValue and FontValue read the current item's text: clRed gives a colour, while Arial
    // names none and falls back to clBlack. Sorting brings Arial to the front. The three radio
    // buttons share one parent, yet GroupIndex decides which exclude each other: checking R2
    // clears R1 in group 1 and leaves R3 in group 2 alone.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  L.Items.Text := 'clRed'#13#10'Arial'#13#10'clBlue'; L.ShowCheckBoxes := True; L.Columns := 2; L.ItemHeight := 30;\n"
        "  L.ItemIndex := 0; WriteLn(L.ColorValue = clRed, ' ', L.Columns, ' ', L.ItemHeight);\n"
        "  L.ItemIndex := 1; WriteLn(L.FontValue.Name, ' ', L.ColorValue = clBlack);\n"
        "  L.Sorted := True; WriteLn(L.Items.Strings[0]);\n"
        "  C.Items.Add('b'); C.Items.Add('a'); C.ComboStyle := kcsDropDownList; C.Flat := True; C.Sorted := True;\n"
        "  WriteLn(C.ComboStyle = kcsDropDownList, ' ', C.Flat, ' ', C.Items.Strings[0]);\n"
        "  R1.GroupIndex := 1; R2.GroupIndex := 1; R3.GroupIndex := 2;\n"
        "  R3.Checked := True; R1.Checked := True; R2.Checked := True; WriteLn(R1.Checked, R2.Checked, R3.Checked);\n"
        "end."), {{"L", "TSeSkinListBox", list}, {"C", "TSeSkinComboBox", combo}, {"R1", "TSeSkinRadioButton", r1},
                  {"R2", "TSeSkinRadioButton", r2}, {"R3", "TSeSkinRadioButton", r3}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 2 30\nArial TRUE\nArial\nTRUE TRUE a\nFALSETRUETRUE\n"));
    QVERIFY(list->item(0)->flags() & Qt::ItemIsUserCheckable);
    // Several columns are made by letting the Qt list wrap its items.
    QVERIFY(list->isWrapping());
    QVERIFY(!combo->isEditable());
    QVERIFY(!combo->hasFrame());
}

// The skinned frame's members reach its form: drawing stops and starts, the menu bar stands at the
// top, the size limits are the form's; the skin's look settings are kept.
void tst_SkinCtrlsArea::skinnedFormFrameMembers()
{
    auto *frame = new TSeSkinForm(m_form);
    // The bar is created without a Parent; assigning it to F.MenuBar is what puts it on the form,
    // at the top and across the full width. ShowAnimationTime is not set by the script, so its 150
    // is the default.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var Bar: TSeSkinMenuBar;\n"
        "begin\n"
        "  F.DisableDrawing; WriteLn('停');\n"
        "  Bar := TSeSkinMenuBar.Create(Form); F.MenuBar := Bar; WriteLn(F.MenuBar = Bar);\n"
        "  WriteLn(F.Constraints = Form.Constraints); F.DropShadow := False; F.MagneticValue := 20; F.SysMenuBlendValue := 200;\n"
        "  WriteLn(F.DropShadow, ' ', F.MagneticValue, ' ', F.SysMenuBlendValue, ' ', F.ShowAnimationTime);\n"
        "end."), {{"F", "TSeSkinForm", frame}, {"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("停\nTRUE\nTRUE\nFALSE 20 200 150\n"));
    QVERIFY(!m_form->updatesEnabled());
    auto *bar = m_form->findChild<TSeSkinMenuBar *>();
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->y(), 0);
    QCOMPARE(bar->width(), m_form->width());
    // Drawing stays off after the first script has ended, since it is a state of the form and not
    // of the script. It takes an explicit EnableDrawing to turn it on again.
    const ScriptOutcome again = runWithObject(QStringLiteral("begin F.EnableDrawing; end."), "F", "TSeSkinForm", frame);
    QVERIFY2(again.ran, qPrintable(again.report));
    QVERIFY(m_form->updatesEnabled());
}

// An owner-drawn skinned list paints its items with the script, each as high as it measured; a
// skinned combo box's list takes the same drawing.
void tst_SkinCtrlsArea::skinnedListsDrawTheirItems()
{
    auto *list = new TSeSkinListBox(m_form);
    list->setGeometry(10, 10, 150, 120);
    list->show();
    auto *combo = new TSeSkinComboBox(m_form);
    LiveScript script;
    // The measuring handler gives 20 + Index * 10, so the rows are 20, 30 and 40 high, and the
    // check below expects 40 for item 2. The drawing handler fills the whole item in red and
    // writes no text, which makes the centre of an item a reliable pixel to read.
    const ScriptOutcome r = script.run(kRect + QStringLiteral(
        "procedure Measure(Control: TWinControl; Index: Integer; var Height: Integer); begin Height := 20 + Index * 10; end;\n"
        "procedure Draw(Control: TWinControl; Index: Integer; Rect: TRect; State: Byte);\n"
        "begin\n"
        "  with TCustomListBox(Control).Canvas do begin Brush.Color := clRed; FillRect(Rect); end;\n"
        "end;\n"
        "procedure DrawCombo(Control: TWinControl; Index: Integer; Rect: TRect; State: Byte);\n"
        "begin WriteLn('combo ', Index); end;\n"
        "begin\n"
        "  L.Items.Text := 'a'#13#10'b'#13#10'c'; L.ListStyle := lbOwnerDrawVariable;\n"
        "  L.OnMeasureItem := @Measure; L.OnDrawItem := @Draw; WriteLn(L.ListStyle = lbOwnerDrawVariable);\n"
        "  C.Items.Text := 'x'#13#10'y'; C.ListStyle := lbOwnerDrawFixed; C.ItemHeight := 22; C.OnDrawItem := @DrawCombo;\n"
        "  WriteLn(C.ListStyle = lbOwnerDrawFixed);\n"
        "end."), {{"L", "TSeSkinListBox", list}, {"C", "TSeSkinComboBox", combo}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE\n"));
    QCOMPARE(list->visualItemRect(list->item(2)).height(), 40);
    // grab() paints the viewport at once, so the script's OnDrawItem has run by the time it
    // returns.
    const QImage shot = list->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(list->visualItemRect(list->item(1)).center()), QColor(Qt::red));
    QCOMPARE(combo->Style(), TComboBox::csOwnerDrawFixed);
    // The combo box draws its items in the list it drops down, so the list has to be opened and
    // painted before the handler is heard. Writing the index shows that the second item, 1, was
    // reached. The list is closed again before the local script goes.
    combo->showPopup();
    combo->view()->grab();
    QTRY_VERIFY2(script.output().contains(QStringLiteral("combo 1\n")), qPrintable(script.output()));
    combo->hidePopup();
}

// OnMouseEnter and OnMouseLeave follow the mouse over skinned controls and graphic controls.
void tst_SkinCtrlsArea::skinnedControlsHearTheMouseComeAndGo()
{
    auto *button = new TSeSkinButton(m_form);
    auto *speed = new TSeSkinSpeedButton(m_form);
    LiveScript script;
    // The handlers are attached through the base classes TKsCustomControl and TKsGraphicControl,
    // so the events have to be offered there and not just on the buttons themselves. The speed
    // button gets no OnMouseLeave.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Came(Sender: TObject); begin WriteLn('进 ', TComponent(Sender).Name); end;\n"
        "procedure Went(Sender: TObject); begin WriteLn('出 ', TComponent(Sender).Name); end;\n"
        "begin\n"
        "  B.Name := 'B1'; S.Name := 'S1';\n"
        "  B.OnMouseEnter := @Came; B.OnMouseLeave := @Went; TKsGraphicControl(S).OnMouseEnter := @Came;\n"
        "end."), {{"B", "TKsCustomControl", button}, {"S", "TSeSkinSpeedButton", speed}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The events are sent straight to the controls, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &enter);
    QCoreApplication::sendEvent(button, &leave);
    QCoreApplication::sendEvent(speed, &enter);
    QCOMPARE(script.output(), QStringLiteral("进 B1\n出 B1\n进 S1\n"));
}

// An owner-drawn skinned tab control asks the script for each tab's face; the skinned frame's
// OnPaint draws on its form's canvas after the form painted itself.
void tst_SkinCtrlsArea::skinnedTabsAndFormPaintByScript()
{
    auto *tabs = new TSeSkinTabControl(m_form);
    tabs->setGeometry(10, 10, 300, 150);
    tabs->show();
    auto *frame = new TSeSkinForm(m_form);
    LiveScript script;
    // The painted square, 350 to 370 by 250 to 270, lies clear of the tab control, which ends at x
    // = 310 and y = 160, so no child covers the pixel read later.
    const ScriptOutcome r = script.run(kRect + QStringLiteral(
        "procedure DrawTab(Control: TKsCustomTabControl; TabIndex: Integer; const Rect: TRect; Active: Boolean);\n"
        "begin WriteLn('tab ', TabIndex, ' ', Active, ' ', Rect.Right > Rect.Left); end;\n"
        "procedure Paint(Canvas: TCanvas); begin Canvas.Brush.Color := clRed; Canvas.FillRect(R(350, 250, 370, 270)); end;\n"
        "begin\n"
        "  T.Tabs.Text := '一'#13#10'二'; T.TabIndex := 1; T.OnDrawTab := @DrawTab; T.OwnerDraw := True;\n"
        "  F.OnPaint := @Paint;\n"
        "end."), {{"T", "TKsCustomTabControl", tabs}, {"F", "TSeSkinForm", frame}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Grabbing the form paints it and its children, which runs both OnDrawTab and OnPaint. The
    // output is searched and not compared whole, because an earlier paint may have written the
    // same lines. Pixel (360, 260) matches the script's coordinates as long as the display scale
    // is 1.
    const QImage shot = m_form->grab().toImage();
    QVERIFY2(script.output().contains(QStringLiteral("tab 0 FALSE TRUE\ntab 1 TRUE TRUE\n")), qPrintable(script.output()));
    QCOMPARE(shot.pixelColor(360, 260), QColor(Qt::red));
}

// Without a system tray (as under the test platform) MinToTray minimises the form; Restore brings
// it back.
void tst_SkinCtrlsArea::skinnedFormGoesToTheTrayOrDown()
{
    auto *frame = new TSeSkinForm(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral("begin F.MinToTray; end."), "F", "TSeSkinForm", frame);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The outcome depends on the machine, so the test asks for the tray itself and checks the
    // matching case. Restore() has to work from either state, hidden or minimised, which is why
    // the checks after it are shared.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QVERIFY(frame->InTray() && m_form->isHidden());
    else
        QVERIFY(m_form->isMinimized());
    frame->Restore();
    QVERIFY(!frame->InTray());
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->isMinimized());
}

// ShowMessageFmt formats as the script's Format does before it shows the message.
void tst_SkinCtrlsArea::skinnedMessageFormats()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("script.SkinShowMessage"), qiv::ui::IDOK);
    auto *box = new TSeSkinMessage(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin M.ShowMessageFmt('%s 共 %d 条，合计 %.2f', ['订单', 3, 12.5]); end."), "M", "TSeSkinMessage", box);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().at(0).text, QStringLiteral("订单 共 3 条，合计 12.50"));
    // Whether a format fits its arguments is found out when the call runs, so this script compiles
    // and then fails. No answer is prepared for it, because it stops before a message would be
    // shown.
    const ScriptOutcome bad = runWithObject(QStringLiteral("begin M.ShowMessageFmt('%d', ['x']); end."), "M", "TSeSkinMessage", box);
    QVERIFY(bad.compiled && !bad.ran);
    QVERIFY2(bad.report.contains(QLatin1String("invalid or incompatible")), qPrintable(bad.report));
}

// A speed button's chevron: a press on it runs OnChevronClick and pops the chevron menu up below
// the button; a press elsewhere is a plain click.
void tst_SkinCtrlsArea::skinnedSpeedButtonChevron()
{
    auto *speed = new TSeSkinSpeedButton(m_form);
    speed->setGeometry(10, 10, 90, 28);
    speed->show();
    LiveScript script;
    // ChevronWidth is 0 as long as the chevron is not shown and becomes positive with ShowChevron.
    // The handlers write different words, so the test can tell which part of the button took a
    // press. The menu belongs to Form, which is how the test finds it afterwards.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var M: TPopupMenu; I: TMenuItem;\n"
        "procedure Chevron(Sender: TObject); begin WriteLn('chevron'); end;\n"
        "procedure Clicked(Sender: TObject); begin WriteLn('click'); end;\n"
        "begin\n"
        "  WriteLn(TKsCustomSpeedButton(S).ChevronWidth);\n"
        "  M := TPopupMenu.Create(Form); I := TMenuItem.Create(M); I.Caption := '更多'; M.Items.Add(I);\n"
        "  S.ShowChevron := True; S.ChevronMenu := M; S.MenuPosition := kcpBottom; S.OnChevronClick := @Chevron; S.OnClick := @Clicked;\n"
        "  WriteLn(S.ShowChevron, ' ', TKsCustomSpeedButton(S).ChevronWidth > 0, ' ', S.ChevronMenu = M, ' ', S.MenuPosition = kcpBottom);\n"
        "end."), {{"S", "TSeSkinSpeedButton", speed}, {"Form", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("0\nTRUE TRUE TRUE TRUE\n"));
    // The button itself is asked for its chevron's place, so the test does not depend on its
    // width. Output must be exactly chevron: a press there must not count as a plain click too.
    QTest::mouseClick(speed, Qt::LeftButton, {}, speed->chevronRect().center());
    QCOMPARE(script.output(), QStringLiteral("chevron\n"));
    auto *popup = m_form->findChild<TPopupMenu *>();
    QVERIFY(popup && popup->shownMenu());
    QTRY_VERIFY(popup->shownMenu()->isVisible());
    QCOMPARE(popup->shownMenu()->actions().value(0)->text(), QStringLiteral("更多"));
    // The menu is put away first, so that the next press meets no open pop-up. Its point (5, 14)
    // is at the left edge and half the height of 28, away from the chevron.
    popup->shownMenu()->hide();
    QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(5, 14));
    QCOMPARE(script.output(), QStringLiteral("chevron\nclick\n"));
}

// The skinned draw grid: its line width, its visible columns (read only) and the cells a script
// draws on its canvas.
void tst_SkinCtrlsArea::skinnedDrawGridLinesAndCells()
{
    auto *grid = new TSeSkinDrawGrid(m_form);
    grid->setGeometry(0, 0, 400, 200);
    grid->show();
    LiveScript script;
    // DefaultDrawing is off, so the colour found in cell (2, 2) comes from the script's handler.
    // The script writes GridHeight for two line widths so that the share of the lines can be seen.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Draw(Sender: TObject; ACol, ARow: Longint; Rect: TRect; State: TGridDrawState);\n"
        "begin\n"
        "  if (ACol = 2) and (ARow = 2) then with G.Canvas do begin Brush.Color := clLime; FillRect(Rect); end;\n"
        "end;\n"
        "begin\n"
        "  G.DefaultDrawing := False; G.OnDrawCell := @Draw; G.GridLineWidth := 0;\n"
        "  WriteLn(G.GridLineWidth, ' ', G.VisibleColCount, ' ', TDrawGrid(G).GridHeight);\n"
        "  G.GridLineWidth := 2; WriteLn(TDrawGrid(G).GridHeight);\n"
        "end."), {{"G", "TSeSkinDrawGrid", grid}});
    QVERIFY2(r.ran, qPrintable(r.report));
    const QStringList lines = r.output.split(QLatin1Char('\n'));
    // Five rows of 24 without lines make 120. With a line width of 2 every row brings its own
    // line, giving 5 * 26 = 130. The visible column count is taken from the grid, as it depends on
    // the viewport's width.
    QCOMPARE(lines.value(0), QStringLiteral("0 %1 %2").arg(grid->VisibleColCount()).arg(5 * 24));
    QCOMPARE(lines.value(1), QString::number(5 * (24 + 2)));
    QVERIFY(grid->showGrid());
    const QImage shot = grid->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(grid->visualItemRect(grid->item(2, 2)).center()), QColor(Qt::green));
}

void tst_SkinCtrlsArea::readOnlyMembersRefuseWrites_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("report");
    QTest::newRow("graphic control buffer is read only") << "S.Buffer := nil" << "Property 'Buffer' is read only";
    // What the run side only reads is refused where a script writes it.
    QTest::newRow("skinned item count is read only") << "I.Count := 3" << "Property 'Count' is read only";
    QTest::newRow("draw grid visible columns are read only") << "G.VisibleColCount := 3"
                                                              << "Property 'VisibleColCount' is read only";
}

void tst_SkinCtrlsArea::readOnlyMembersRefuseWrites()
{
    QFETCH(QString, statement);
    QFETCH(QString, report);
    auto *panel = new TSeSkinPanel(m_form);
    auto *engine = new TSeSkinEngine(m_form);
    auto *speed = new TSeSkinSpeedButton(m_form);
    // The variables are declared but not created. That is enough, because the script must fail
    // while compiling and none of its statements is run. Checking the report as well keeps some
    // other compile error from passing as the expected refusal.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var T: TSeSkinTabControl; O: TSeSkinObject; I: TSeSkinItem; G: TSeSkinDrawGrid; begin %1; end.").arg(statement),
                                           {{"P", "TSeSkinPanel", panel}, {"E", "TSeSkinEngine", engine}, {"S", "TSeSkinSpeedButton", speed}});
    QVERIFY(!r.ran);
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(report), qPrintable(r.report));
}

// A skin's bitmap list is the pointer list it descends from: what TList offers works on it, and it
// holds only bitmaps, which it owns.
void tst_SkinCtrlsArea::bitmapListIsAPointerList()
{
    // Add returns the new index, 0 and then 1. After Exchange the order is C, B, so Items[1] is
    // the bitmap 3 wide, and Delete(0) leaves B alone in the list. Adding the list itself is
    // refused because it is no bitmap, and adding B again because it already is in a list. Freeing
    // B takes it out of the list, so the count drops to 0 and freeing L meets no dead entry.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TKsBitmapList; B, C: TKsBitmap;\n"
        "begin\n"
        "  L := TKsBitmapList.Create; WriteLn(L is TList, ' ', L.Count);\n"
        "  B := TKsBitmap.Create; B.SetSize(3, 2); C := TKsBitmap.Create;\n"
        "  WriteLn(L.Add(B), ' ', L.Add(C), ' ', L.Count, ' ', L.Bitmaps[1] = C, ' ', L.IndexOf(C));\n"
        "  L.Exchange(0, 1); WriteLn(L.Bitmaps[0] = C, ' ', TKsBitmap(L.Items[1]).Width);\n"
        "  L.Delete(0); WriteLn(L.Count, ' ', TKsBitmap(L.First) = B);\n"
        "  try L.Add(L); except on E: Exception do WriteLn(E.Message); end;\n"
        "  try L.Add(L.Bitmaps[0]); except on E: Exception do WriteLn(E.Message); end;\n"
        "  B.Free; WriteLn(L.Count);\n"
        "  L.Free;\n"
        "end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 0\n0 1 2 TRUE 1\nTRUE 3\n1 TRUE\n位图列表只能放入 TKsBitmap 对象\n这个位图已经在一个列表里\n0\n"));
}

void tst_SkinCtrlsArea::navigatorTellsTheButtonClicked_data()
{
    QTest::addColumn<QString>("button");
    // Holds the same button as the first column, as a number for the C++ side: the script needs
    // the name in its source, while nav->button() needs the enum value.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("told");
    QTest::newRow("first") << "nbFirst" << int(TSeSkinNavigator::nbFirst) << "First";
    QTest::newRow("next") << "nbNext" << int(TSeSkinNavigator::nbNext) << "Next";
    QTest::newRow("last") << "nbLast" << int(TSeSkinNavigator::nbLast) << "Last";
    QTest::newRow("refresh") << "nbRefresh" << int(TSeSkinNavigator::nbRefresh) << "Refresh";
}

// The skinned navigator's buttons are sets of one button for scripts: the button a script clicks,
// and the one the user clicks, is the one its handlers are told.
void tst_SkinCtrlsArea::navigatorTellsTheButtonClicked()
{
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, told);
    // Three records, the second current, so that every button the user may click is enabled.
    auto *data = new TClientDataSet(m_form);
    data->FieldDefs()->Add(QStringLiteral("名称"), ftString, 4);
    data->CreateDataSet();
    for (const char *name : {"甲", "乙", "丙"})
        data->AppendRecord({QString::fromUtf8(name)});
    auto *source = new TDataSource(m_form);
    source->SetDataSet(data);
    auto *nav = new TSeSkinNavigator(m_form);
    nav->SetDataSource(source);
    nav->show();
    LiveScript script;
    // The handler tests every button in turn, so a set with a second button in it would write two
    // names and no longer match the expected text. BtnClick wants exactly one button, and the
    // empty set raises the message seen in the second line.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Clicked(Sender: TObject; Button: TSeSkinNavigateBtn);\n"
        "begin\n"
        "  if nbFirst in Button then Write('First'); if nbPrior in Button then Write('Prior');\n"
        "  if nbNext in Button then Write('Next'); if nbLast in Button then Write('Last');\n"
        "  if nbRefresh in Button then Write('Refresh'); WriteLn(Sender = N);\n"
        "end;\n"
        "begin\n"
        "  N.OnClick := @Clicked; N.BtnClick([%1]);\n"
        "  try N.BtnClick([]); except on E: Exception do WriteLn(E.Message); end;\n"
        "end.").arg(button), {{"N", "TSeSkinNavigator", nav}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, told + QStringLiteral("TRUE\nBtnClick 一次按一个按钮：集合里要有且只有一个导航按钮\n"));
    // The script's own click has moved the current record, for example to the end with nbLast,
    // where going on is no longer possible. Going to the second of three records again leaves a
    // record on both sides, so the button to be clicked is enabled.
    data->First();
    data->Next();
    QVERIFY(nav->button(TSeSkinNavigator::TSeSkinNavigateBtn(index))->isEnabled());
    QTest::mouseClick(nav->button(TSeSkinNavigator::TSeSkinNavigateBtn(index)), Qt::LeftButton);
    QCOMPARE(script.output(), told + QStringLiteral("TRUE\n"));
}

void tst_SkinCtrlsArea::radioSettingsReadBackAsSet_data()
{
    // The test puts statements and value into begin %1; WriteLn(%2); end., so a row leaves out its
    // last semicolon, and value has to be an expression that WriteLn can print.
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("button leaves the tab order") << "B.ItemTabStop := False" << "B.ItemTabStop" << "FALSE";
    QTest::newRow("button comes back to it") << "B.ItemTabStop := False; B.ItemTabStop := True" << "B.ItemTabStop" << "TRUE";
    // The group starts with the items a, b and c. Changing the columns or adding d leaves the
    // chosen index alone. Replacing the items with a single a removes index 2, and the choice then
    // falls to -1, meaning none, and not to the nearest item left.
    QTest::newRow("group keeps its item over columns") << "G.ItemIndex := 1; G.Columns := 2" << "G.ItemIndex" << "1";
    QTest::newRow("group keeps its item when items change") << "G.ItemIndex := 2; G.Items.Add('d')" << "G.ItemIndex" << "2";
    QTest::newRow("group loses an item that is gone") << "G.ItemIndex := 2; G.Items.Text := 'a'" << "G.ItemIndex" << "-1";
}

// What a script sets on skinned radio buttons and groups reads back as set.
void tst_SkinCtrlsArea::radioSettingsReadBackAsSet()
{
    QFETCH(QString, statements);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    auto *button = new TSeSkinRadioButton(m_form);
    auto *group = new TSeSkinRadioGroup(m_form);
    group->SetItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin %1; WriteLn(%2); end.").arg(statements, value),
                                           {{"B", "TSeSkinRadioButton", button}, {"G", "TSeSkinRadioGroup", group}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, expected + QLatin1Char('\n'));
}

// The frame's SysMenu opens the form's window menu; its entries do what the frame's buttons do.
void tst_SkinCtrlsArea::formWindowMenuOffersTheWindowCommands()
{
    auto *frame = new TSeSkinForm(m_form);
    Q_UNUSED(frame);
    // kbiMinimize is left out, so the minimise entry has to be there but disabled. SysMenu returns
    // with the menu still open, which lets the script finish and the test look at the entries.
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin F.BorderIcons := [kbiSystemMenu, kbiMaximize]; F.SysMenu; end."),
                                           {{"F", "TSeSkinForm", frame}});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *menu = m_form->findChild<QMenu *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // Disabled entries get a - at the end, so one comparison covers text, order and state. 还原 is
    // disabled because the form is at its normal size, and 最小化 because its icon is missing.
    QStringList entries;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            entries << a->text() + (a->isEnabled() ? QString() : QStringLiteral("-"));
    QCOMPARE(entries, QStringList({QStringLiteral("还原-"), QStringLiteral("最小化-"), QStringLiteral("最大化"), QStringLiteral("关闭")}));
    // This index counts separators, unlike the list built above. It reaches 最大化 because no
    // separator stands before that entry.
    menu->actions().at(2)->trigger();
    QTRY_VERIFY(m_form->isMaximized());
}

// Supplies main() with the application object the widgets need, and runs the test class. The class
// carries Q_OBJECT in a .cpp file, so the moc output has to be included after it; without that
// include the program would not link.
QTEST_MAIN(tst_SkinCtrlsArea)
#include "tst_SkinCtrlsArea.moc"
