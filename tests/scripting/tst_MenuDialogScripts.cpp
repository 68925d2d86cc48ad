/*
 * Runs Pascal scripts against live forms, menus, buttons, lists and dialogs, then compares what
 * the script printed with what the C++ objects and their Qt widgets show. A test binds C++ objects
 * to script names, runs the source and reads a ScriptOutcome: whether it compiled, whether it ran
 * to its end, its output and its error report. Where handlers must still fire after the main block
 * has ended, the test holds a LiveScript, whose output() gives only what was written since the
 * run. Code that works a modal dialog is handed to onModal before the script starts, because the
 * script's Execute returns only once the dialog is closed.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "controls/ControlClasses.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/widgets/vcl/TApplicationEvents.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"

#include <QtCore/QAbstractProxyModel>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFileSystemModel>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

using qiv::test::onModal;

namespace {
// The user's right click on a widget, which asks for its context menu.
void rightClick(QWidget *widget)
{
    // The event carries the same point in widget and screen coordinates, so a menu can open where
    // the click was. sendEvent delivers it before returning, which lets callers ask for the shown
    // menu straight away.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}
// A TRect for the scripts, which have no Rect function.
const QString kRect = QStringLiteral(
    "function R(L, T, Rt, B: Integer): TRect; begin Result.Left := L; Result.Top := T; Result.Right := Rt; "
    "Result.Bottom := B; end;\n");
} // namespace

// Menus, glyph buttons, common dialogs, the check list, image lists and the application's events,
// each used by a script on the program's real objects and checked afterwards.
class tst_MenuDialogScripts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the private slots by name: initTestCase runs once, init and cleanup run around
    // each test and each data row, and a slot ending in _data supplies the rows of the test it is
    // named after. A renamed test must take its _data slot with it.
    void initTestCase();
    void init();
    void cleanup();

    void popupMenuBuiltByAScriptRunsItsItems();
    void popupMenuHandlersThatFailEndThere();
    void menuItemsAreEdited();
    void menuItemIndexOutOfRangeIsAScriptError();
    void menuItemAddedTwiceIsAScriptError_data();
    void menuItemAddedTwiceIsAScriptError();
    void mainMenuMergesAndDispatches();
    void mainMenuHandleNamesItsMenu();
    void popupMenuOfEveryControl_data();
    void popupMenuOfEveryControl();
    void ownerDrawnMenuItemsDrawAndMeasure_data();
    void ownerDrawnMenuItemsDrawAndMeasure();

    void speedButtonsOfAGroup();
    void bitBtnGlyphAndClick();
    void bitBtnKindGivesCaptionAndResult_data();
    void bitBtnKindGivesCaptionAndResult();
    void picturesAndFontsAreAssignedIn();

    void checkListBoxLines();
    void checkListBoxLinesKeepTheirMarks_data();
    void checkListBoxLinesKeepTheirMarks();
    void checkListBoxTellsOfUserChecks();

    void imageListEditsAndTellsItsLinks();
    void imageListCreateSizeAndDrawDoesNotCompile();
    void imageListTakesAndGivesIcons();

    void applicationEventsHearTheApplication();
    void applicationEventsHandleActions();

    void openDialogChoosesFiles();
    void openDialogListsWhatTheScriptIncludes();
    void openDialogHandlerThatFailsEndsInItsEvent();
    void openDialogCancelled();
    void saveDialogCreatedWithoutOwner();
    void colorDialogGivesTheColour();
    void customColorsDoesNotCompile();

private:
    // An edit Edit1 on the form, for a popup menu to pop up over.
    TEdit *addEdit();
    // Made afresh by init and deleted by cleanup, so no test sees another's controls. It owns the
    // widgets and components created on it, which is why the tests don't delete those themselves.
    TForm *m_form = nullptr;
};

void tst_MenuDialogScripts::initTestCase()
{
    // Both registrations come before any test, since scripts use the control classes by name and
    // popupMenuOfEveryControl looks them up in the same global registry.
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

// Gives each test a visible form. The wait for exposure matters to tests that click, paint or move
// the focus, which need a window that is really on the screen.
void tst_MenuDialogScripts::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(400, 300);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void tst_MenuDialogScripts::cleanup()
{
    // The test's locals, a LiveScript among them, are gone by now, so the form and its children
    // outlive the script whose handlers they may hold.
    delete m_form;
    m_form = nullptr;
}

// The name Edit1 matches the one the scripts are given. At 120 by 24 pixels the edit contains the
// point (5, 5) that rightClick uses. The form owns it.
TEdit *tst_MenuDialogScripts::addEdit()
{
    auto *edit = new TEdit(m_form);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setGeometry(10, 10, 120, 24);
    edit->show();
    return edit;
}

// The script builds the menu and gives it to an edit; a right click on the edit pops it up and a
// click on an entry runs the script's handler.
void tst_MenuDialogScripts::popupMenuBuiltByAScriptRunsItsItems()
{
    // The LiveScript stays in scope to the end of the test because ItemClick runs long after the
    // script's main block is over.
    TEdit *edit = addEdit();
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure ItemClick(Sender: TObject);\n"
        "begin WriteLn('点了 ', TMenuItem(Sender).Caption, ' ', TMenuItem(Sender).Checked); end;\n"
        "var M: TPopupMenu; I, Sub: TMenuItem;\n"
        "begin\n"
        "  M := TPopupMenu.Create(Form1); M.Name := 'PopupMenu1';\n"
        "  I := TMenuItem.Create(M); I.Caption := '复制'; I.OnClick := @ItemClick; M.Items.Add(I);\n"
        "  I := TMenuItem.Create(M); I.Caption := '-'; M.Items.Add(I);\n"
        "  Sub := TMenuItem.Create(M); Sub.Caption := '更多'; M.Items.Add(Sub);\n"
        "  I := TMenuItem.Create(M); I.Caption := '粘贴'; I.RadioItem := True; I.OnClick := @ItemClick; Sub.Add(I);\n"
        "  I := TMenuItem.Create(M); I.Caption := '停用'; I.Enabled := False; I.OnClick := @ItemClick; M.Items.Add(I);\n"
        "  Edit1.PopupMenu := M;\n"
        "  WriteLn(M.Items.Count, ' ', Sub.Count, ' ', Sub.Items[0].Parent = Sub, ' ', Edit1.PopupMenu = M);\n"
        "end."),
        {{"Form1", "TForm", m_form}, {"Edit1", "TEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Four entries stand at the top level: 复制, the line, 更多 and 停用. 粘贴 is counted in the submenu,
    // which gives the 1.
    QCOMPARE(r.output, QStringLiteral("4 1 TRUE TRUE\n"));
    // The script's variable M can't be reached from here, so the menu is found as a child of its
    // owner Form1 by the Name the script gave it.
    auto *menu = m_form->findChild<TPopupMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    QCOMPARE(qiv::vcl::controlPopupMenu(edit), menu);

    rightClick(edit);
    QMenu *shown = menu->shownMenu();
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // PopupComponent tells a handler which control the menu was opened for, here the edit that got
    // the right click.
    QCOMPARE(menu->PopupComponent(), edit);
    const QList<QAction *> actions = shown->actions();
    // The Qt menu mirrors the items in order: the caption '-' became a separator, the item with a
    // child carries a submenu, and Enabled := False reached its action.
    QCOMPARE(actions.size(), 4);
    QVERIFY(actions.at(1)->isSeparator());
    QVERIFY(actions.at(2)->menu());
    QVERIFY(!actions.at(3)->isEnabled());
    // The click goes to the place where the first entry is laid out, hence the wait for exposure
    // before it. The output is then polled, as the handler need not have run by the time
    // mouseClick returns.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(actions.at(0)).center());
    QTRY_COMPARE(script.output(), QStringLiteral("点了 复制 FALSE\n"));

    // The submenu's radio item checks itself before its handler runs.
    actions.at(2)->menu()->actions().at(0)->trigger();
    // The output adds up over the handlers, so the first line is still there. The script never set
    // Checked on 粘贴; the TRUE comes from the click on a RadioItem.
    QCOMPARE(script.output(), QStringLiteral("点了 复制 FALSE\n点了 粘贴 TRUE\n"));
}

// An entry's handler that fails, run from the menu's own click, ends there: the menu goes, the
// error is the script's, and the next right click pops the menu up again for the next choice.
void tst_MenuDialogScripts::popupMenuHandlersThatFailEndThere()
{
    TEdit *edit = addEdit();
    LiveScript script;
    // The handler prints before it raises, so the output proves that it was entered and the error
    // text proves how it ended.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var M: TPopupMenu; I: TMenuItem;\n"
        "procedure Failed(Sender: TObject); begin WriteLn('点了'); raise Exception.Create('菜单出错'); end;\n"
        "begin\n"
        "  M := TPopupMenu.Create(Form1); M.Name := 'PopupMenu1';\n"
        "  I := TMenuItem.Create(M); I.Caption := '复制'; I.OnClick := @Failed; M.Items.Add(I);\n"
        "  Edit1.PopupMenu := M;\n"
        "end."),
        {{"Form1", "TForm", m_form}, {"Edit1", "TEdit", edit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *menu = m_form->findChild<TPopupMenu *>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    // The script has ended: each failure is told to the user in the error box.
    qiv::ui::ScriptedAnswers answers;
    // Each pass names the whole output expected so far: one line after the first click, two after
    // the second. The second pass shows that a failed handler leaves the menu and the script
    // usable.
    for (const QString &output : {QStringLiteral("点了\n"), QStringLiteral("点了\n点了\n")}) {
        // The answer is queued before the click because the error box asks for it while the click
        // is still being handled.
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
        rightClick(edit);
        // The Qt menu may be deleted once it closes. QPointer turns null then, so the wait below
        // accepts either a deleted menu or a hidden one without touching freed memory.
        QPointer<QMenu> shown = menu->shownMenu();
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(shown->actions().at(0)).center());
        QTRY_VERIFY(!shown || !shown->isVisible());
        QCOMPARE(script.output(), output);
        QVERIFY2(script.lastError().contains(QStringLiteral("菜单出错")), qPrintable(script.lastError()));
        // The box shows the script's own message followed by 在 (at) and the place, so only the
        // beginning is compared.
        QVERIFY2(answers.asked().last().text.startsWith(QStringLiteral("菜单出错 在 ")), qPrintable(answers.asked().last().text));
    }
    // One question per click and no more: a failure reported twice would make this list longer
    // than two.
    QCOMPARE(answers.askedContexts(), QStringList(2, QStringLiteral("exception")));
}

void tst_MenuDialogScripts::menuItemsAreEdited()
{
    // The items belong to Form1 and not to the menu, so A can still be asked for its Parent after
    // Remove has taken it out.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "function Item(const C: string): TMenuItem; begin Result := TMenuItem.Create(Form1); Result.Caption := C; end;\n"
        "var M: TPopupMenu; A, B, C: TMenuItem;\n"
        "begin\n"
        "  M := TPopupMenu.Create(Form1);\n"
        "  A := Item('打开'); B := Item('保存'); C := Item('&关闭');\n"
        "  M.Items.Add(A); M.Items.Add(C); M.Items.Insert(1, B);\n"
        "  WriteLn(M.Items.IndexOf(B), ' ', C.MenuIndex, ' ', M.Items.Find('关闭') = C, ' ', M.Items.Find('无') = nil);\n"
        "  C.MenuIndex := 0; WriteLn(M.Items.Items[0].Caption, M.Items.Items[1].Caption, M.Items.Items[2].Caption);\n"
        "  WriteLn(M.Items.InsertNewLineAfter(C), ' ', M.Items.Count, ' ', M.Items.Items[1].IsLine);\n"
        "  M.Items.NewBottomLine; WriteLn(M.Items.Count, ' ', M.Items.RethinkLines, ' ', M.Items.Items[4].Visible);\n"
        "  A.RadioItem := True; B.RadioItem := True; A.Checked := True; B.Checked := True;\n"
        "  WriteLn(A.Checked, ' ', B.Checked);\n"
        "  M.Items.Remove(A); WriteLn(M.Items.Count, ' ', A.Parent = nil, ' ', A.GetParentMenu = nil, ' ', B.GetParentMenu = M);\n"
        "  WriteLn(M.FindItem(B.Command, fkCommand) = B, ' ', M.DispatchCommand(B.Command));\n"
        "  M.Items.Clear; WriteLn(M.Items.Count);\n"
        "end."), "Form1", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    // B inserted at 1 gives 打开, 保存, &关闭, so the indexes are 1 and 2, and Find matches 关闭 without
    // its ampersand. MenuIndex 0 moves C to the front. The line after C lands at 1, making 4
    // items; a bottom line makes 5, and RethinkLines hides it since nothing follows. Checking
    // radio item B unchecks A. Removing A leaves 4 and clears its parent and menu, while B is
    // still found and dispatched by its command.
    QCOMPARE(r.output, QStringLiteral("1 2 TRUE TRUE\n&关闭打开保存\n1 4 TRUE\n5 TRUE FALSE\nFALSE TRUE\n4 TRUE TRUE TRUE\nTRUE TRUE\n0\n"));
}

void tst_MenuDialogScripts::menuItemIndexOutOfRangeIsAScriptError()
{
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var M: TPopupMenu;\n"
        "begin M := TPopupMenu.Create(Form1); WriteLn(M.Items.Items[3].Caption); end."),
        "Form1", "TForm", m_form);
    // The new menu is empty, so index 3 can only be refused at run time: the script must compile
    // and then stop with the menu's own message.
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QLatin1String("Menu index out of range")), qPrintable(r.report));
}

void tst_MenuDialogScripts::menuItemAddedTwiceIsAScriptError_data()
{
    // Each row is script text put in after A has become the menu's first item. In the second row
    // Items[0] is therefore A, and B goes into it twice.
    QTest::addColumn<QString>("second");
    QTest::newRow("into the same menu") << "M.Items.Add(A)";
    QTest::newRow("into another item") << "M.Items.Items[0].Add(B); M.Items.Items[0].Add(B)";
    QTest::newRow("inserted at the start") << "M.Items.Insert(0, A)";
}

void tst_MenuDialogScripts::menuItemAddedTwiceIsAScriptError()
{
    QFETCH(QString, second);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var M: TPopupMenu; A, B: TMenuItem;\n"
        "begin\n"
        "  M := TPopupMenu.Create(Form1); A := TMenuItem.Create(M); B := TMenuItem.Create(M);\n"
        "  M.Items.Add(A); WriteLn(M.Items.Count);\n"
        "  %1;\n"
        "end.").arg(second),
        "Form1", "TForm", m_form);
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    // The 1 shows that the first Add was accepted, so the error belongs to the statements of the
    // row.
    QCOMPARE(r.output, QStringLiteral("1\n"));
    QVERIFY2(r.report.contains(QLatin1String("Menu inserted twice")), qPrintable(r.report));
}

void tst_MenuDialogScripts::mainMenuMergesAndDispatches()
{
    LiveScript script;
    // GroupIndex decides where merged items go. A holds groups 1 and 5, B holds 2 and 5. Every
    // item gets the Hit handler, so a dispatch that finds its item leaves a line in the output.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Hit(Sender: TObject); begin WriteLn('hit ', TMenuItem(Sender).Caption); end;\n"
        "function Item(const C: string; G: Integer): TMenuItem;\n"
        "begin Result := TMenuItem.Create(Form1); Result.Caption := C; Result.GroupIndex := G; Result.OnClick := @Hit; end;\n"
        "var A, B: TMainMenu;\n"
        "begin\n"
        "  A := TMainMenu.Create(Form1); A.Name := 'MainMenu1';\n"
        "  B := TMainMenu.Create(Form1); B.Name := 'MainMenu2';\n"
        "  A.Items.Add(Item('文件', 1)); A.Items.Add(Item('窗口', 5));\n"
        "  B.Items.Add(Item('编辑', 2)); B.Items.Add(Item('新窗口', 5));\n"
        "  A.Merge(B);\n"
        "  WriteLn(A.Items.Count, ' ', A.DispatchCommand(B.Items.Items[0].Command), ' ', A.DispatchCommand(0));\n"
        "end."),
        {{"Form1", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *main = m_form->findChild<TMainMenu *>(QStringLiteral("MainMenu1"));
    QVERIFY(main);
    QStringList shown;
    for (TMenuItem *item : main->shownItems())
        shown << item->Caption();
    // 编辑 of group 2 fits between A's groups 1 and 5, and B's 新窗口 takes the place of A's 窗口 because
    // both are in group 5.
    QCOMPARE(shown, (QStringList{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("新窗口")}));
    // Merging changes what is shown and not what the menu holds: Items.Count stays 2, and the
    // command of B's item isn't found through A. Command 0 matches nothing either. No hit line may
    // appear here.
    QCOMPARE(r.output, QStringLiteral("2 FALSE FALSE\n"));
    // Dispatch finds items of the menu itself only.
    QVERIFY(main->DispatchCommand(main->Items()->Items(0)->Command()));
    // The command of A's own first item is found and its handler runs. The output has only this
    // line, since the one printed during the run is in r.output.
    QCOMPARE(script.output(), QStringLiteral("hit 文件\n"));
}

// A main menu's handle is its menu's number, the one its root item gives once it holds items; it
// takes no other menu's, since only an OLE object's menu could be shared.
void tst_MenuDialogScripts::mainMenuHandleNamesItsMenu()
{
    // Reading M.Handle before any item is added shows that the number exists by then and stays the
    // same when the menu fills.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var M, N: TMainMenu; I: TMenuItem; H: HMENU;\n"
        "begin\n"
        "  M := TMainMenu.Create(Form1); N := TMainMenu.Create(Form1); H := M.Handle;\n"
        "  WriteLn(H <> 0, ' ', H = TMenu(M).Handle, ' ', H <> N.Handle, ' ', M.Items.Handle = 0);\n"
        "  I := TMenuItem.Create(Form1); I.Caption := '文件'; M.Items.Add(I);\n"
        "  WriteLn(M.Items.Handle = H);\n"
        "  M.Handle := H; M.Handle := 0; WriteLn(M.Handle = H);\n"
        "  try M.Handle := N.Handle; except on E: Exception do WriteLn(E.Message); end;\n"
        "  WriteLn(M.Handle = H, ' ', M.Items.Count);\n"
        "end."),
        "Form1", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The root item gives 0 while the menu is empty and H once it has an item. Assigning the
    // menu's own handle or 0 is accepted and changes nothing. Assigning N's raises the message
    // that there is no OLE object active in place to share the menu with, and M keeps its handle
    // and its one item.
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE TRUE TRUE\n"
                                      "TRUE\n"
                                      "TRUE\n"
                                      "本程序没有就地激活的 OLE 对象，菜单不能与之共用\n"
                                      "TRUE 1\n"));
    // The menu sharing of an OLE object active in place loads, and says there is none.
    const ScriptOutcome ole = runWithObject(QStringLiteral(
        "var M: TMainMenu; A: HAccel; N: Integer; W: array of Longint;\n"
        "begin M := TMainMenu.Create(Form1); SetLength(W, 6);\n"
        "  try M.GetOle2AcceleratorTable(A, N, [0, 2]) except on E: Exception do WriteLn(E.Message) end;\n"
        "  try M.PopulateOle2Menu(0, [0], W) except on E: Exception do WriteLn(E.Message) end;\n"
        "  try M.SetOle2MenuHandle(0) except on E: Exception do WriteLn(E.Message) end;\n"
        "end."), "Form1", "TForm", m_form);
    QVERIFY2(ole.ran, qPrintable(ole.report));
    // All three calls must give the same message as the refused handle above, hence one text
    // repeated three times.
    QCOMPARE(ole.output, QStringLiteral("本程序没有就地激活的 OLE 对象，菜单不能与之共用\n").repeated(3));
}

void tst_MenuDialogScripts::popupMenuOfEveryControl_data()
{
    // The class name serves twice: the registry makes the object from it, and the script binding
    // takes it as the type of C.
    QTest::addColumn<QByteArray>("cls");
    QTest::newRow("TEdit") << QByteArray("TEdit");
    QTest::newRow("TButton") << QByteArray("TButton");
    QTest::newRow("TListBox") << QByteArray("TListBox");
    QTest::newRow("TForm") << QByteArray("TForm");
}

// Every control has a PopupMenu: assigning nil takes it away again.
void tst_MenuDialogScripts::popupMenuOfEveryControl()
{
    QFETCH(QByteArray, cls);
    // A TForm is made without a parent, as a window of its own. The other classes are made as
    // children of m_form, which then deletes them.
    QObject *made = qiv::vcl::ClassRegistry::global().FindClass(QString::fromLatin1(cls))->factory(cls == "TForm" ? nullptr : m_form);
    QVERIFY(made);
    // Holds the object only when it is the parentless form. Owning a child here as well would give
    // it two owners.
    std::unique_ptr<QObject> own(cls == "TForm" ? made : nullptr);
    // The menu is assigned once more at the end so that the widget still has one when its policy
    // is checked below.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var M: TPopupMenu;\n"
        "begin\n"
        "  M := TPopupMenu.Create(Form1);\n"
        "  C.PopupMenu := M; WriteLn(C.PopupMenu = M);\n"
        "  C.PopupMenu := nil; WriteLn(C.PopupMenu = nil);\n"
        "  C.PopupMenu := M;\n"
        "end."),
        {{"Form1", "TForm", m_form}, {"C", cls, made}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE\nTRUE\n"));
    auto *widget = qobject_cast<QWidget *>(made);
    // With this policy Qt signals the request for a menu instead of calling the widget's own
    // context menu handler, so an edit's built-in menu doesn't get in the way of the script's.
    QCOMPARE(widget->contextMenuPolicy(), Qt::CustomContextMenu);
}

void tst_MenuDialogScripts::ownerDrawnMenuItemsDrawAndMeasure_data()
{
    // ownerDraw sets the menu's OwnerDraw. advanced gives the item an OnAdvancedDrawItem in
    // addition to its OnDrawItem, to show which of the two is used when both are there.
    QTest::addColumn<bool>("ownerDraw");
    QTest::addColumn<bool>("advanced");
    QTest::newRow("owner-drawn") << true << false;
    QTest::newRow("advanced drawing first") << true << true;
    QTest::newRow("menu not owner-drawn") << false << false;
}

// In an OwnerDraw menu the items with handlers take the size OnMeasureItem gives and are painted
// by the script on the menu's canvas, in the brush of their state; the others look as usual.
void tst_MenuDialogScripts::ownerDrawnMenuItemsDrawAndMeasure()
{
    QFETCH(bool, ownerDraw);
    QFETCH(bool, advanced);
    LiveScript script;
    // Each handler paints its own colour, red from Draw and blue from DrawAdvanced, so one pixel
    // tells who painted. The first item is the default one, which is why the advanced handler
    // prints TRUE for odDefault. The second has no handlers and serves for comparison.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Measure(Sender: TObject; ACanvas: TCanvas; var Width, Height: Integer);\n"
        "begin Width := 180; Height := 40; end;\n"
        "procedure Draw(Sender: TObject; ACanvas: TCanvas; ARect: TRect; Selected: Boolean);\n"
        "begin ACanvas.Brush.Color := clRed; ACanvas.FillRect(ARect); WriteLn('画 ', TMenuItem(Sender).Caption); end;\n"
        "procedure DrawAdvanced(Sender: TObject; ACanvas: TCanvas; ARect: TRect; State: TOwnerDrawState);\n"
        "begin ACanvas.Brush.Color := clBlue; ACanvas.FillRect(ARect); WriteLn('高级 ', odDefault in State); end;\n"
        "var M: TPopupMenu; I: TMenuItem;\n"
        "begin\n"
        "  M := TPopupMenu.Create(Form1); M.Name := 'PopupMenu1'; M.OwnerDraw := %1;\n"
        "  I := TMenuItem.Create(M); I.Caption := '图'; I.Default := True;\n"
        "  I.OnMeasureItem := @Measure; I.OnDrawItem := @Draw;\n"
        "  if %2 then I.OnAdvancedDrawItem := @DrawAdvanced;\n"
        "  M.Items.Add(I);\n"
        "  I := TMenuItem.Create(M); I.Caption := '平常'; M.Items.Add(I);\n"
        "  M.Popup(100, 100);\n"
        "end.").arg(ownerDraw ? "True" : "False", advanced ? "True" : "False"),
        {{"Form1", "TForm", m_form}});
    QVERIFY2(r.ran, qPrintable(r.report));
    auto *menu = m_form->findChild<TPopupMenu *>(QStringLiteral("PopupMenu1"));
    // Popup opened the menu without waiting for a choice: the script has ended and the menu is
    // still up to be looked at.
    QMenu *shown = menu->shownMenu();
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QList<QAction *> actions = shown->actions();
    const QRect drawn = shown->actionGeometry(actions.at(0));
    const QRect plain = shown->actionGeometry(actions.at(1));
    // Grabbing makes the menu paint itself into a pixmap, so the colours are read from a finished
    // picture and not from the screen.
    const QImage image = shown->grab().toImage();
    const QColor middle = image.pixelColor(drawn.center());
    // With OwnerDraw off the same handlers are set but must not be used: the item is as high as
    // its plain neighbour, no handler colour shows in it and nothing was printed.
    if (!ownerDraw) {
        QVERIFY(drawn.height() != 40);
        QCOMPARE(drawn.height(), plain.height());
        QVERIFY(middle != Qt::red && middle != Qt::blue);
        QVERIFY(script.output().isEmpty());
        return;
    }
    // The height is exactly what Measure asked for. The width is checked only as a lower bound, so
    // a menu wider than 180 passes too.
    QCOMPARE(drawn.height(), 40);
    QVERIFY(drawn.width() >= 180);
    QCOMPARE(middle, advanced ? QColor(Qt::blue) : QColor(Qt::red));
    QVERIFY(plain.height() < 40);
    QVERIFY(image.pixelColor(plain.center()) != middle);
    // The menu may paint more than once, on exposure and again for the grab, so only the first
    // line is fixed. With both handlers set that line must come from the advanced one.
    QVERIFY2(script.output().startsWith(advanced ? QStringLiteral("高级 TRUE\n") : QStringLiteral("画 图\n")),
             qPrintable(script.output()));
    shown->close();
}

void tst_MenuDialogScripts::speedButtonsOfAGroup()
{
    auto *a = new TSpeedButton(m_form);
    auto *b = new TSpeedButton(m_form);
    LiveScript script;
    // A and B share GroupIndex 1, so at most one of them is down. A starts down; B.Click runs the
    // handler, puts B down and lets A up.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Clicked(Sender: TObject); begin WriteLn('click ', TSpeedButton(Sender).Caption); end;\n"
        "begin\n"
        "  A.Caption := '甲'; B.Caption := '乙';\n"
        "  A.GroupIndex := 1; B.GroupIndex := 1;\n"
        "  A.Down := True; B.OnClick := @Clicked;\n"
        "  B.Click;\n"
        "  WriteLn(A.Down, ' ', B.Down);\n"
        "  A.NumGlyphs := 2;\n"
        "  WriteLn(A.NumGlyphs, ' ', A.Glyph <> nil, ' ', A.Flat);\n"
        "end."),
        {{"A", "TSpeedButton", a}, {"B", "TSpeedButton", b}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Glyph isn't nil although no picture was ever given: the button has a glyph object from the
    // start, which the lines below resize in place.
    QCOMPARE(r.output, QStringLiteral("click 乙\nFALSE TRUE\n2 TRUE FALSE\n"));
    // With NumGlyphs at 2 the 32 pixels are split into two pictures of 16 each, so the icon must
    // come out as 16 by 16.
    a->Glyph()->SetWidth(32);
    a->Glyph()->SetHeight(16);
    a->show();
    // Lets waiting events, such as those from show, run before the repaint, after which the icon
    // size is read.
    QTest::qWait(0);
    a->repaint();
    QCOMPARE(a->iconSize(), QSize(16, 16)); // the first of the two pictures
}

void tst_MenuDialogScripts::bitBtnGlyphAndClick()
{
    auto *button = new TBitBtn(m_form);
    LiveScript script;
    // Caption is set after Kind because Kind brings a caption of its own.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Entered(Sender: TObject); begin WriteLn('enter'); end;\n"
        "begin\n"
        "  B.Kind := bkOK; B.Caption := '确定'; B.Layout := blGlyphRight; B.OnEnter := @Entered;\n"
        "  WriteLn(B.Kind = bkOK, ' ', B.Layout = blGlyphRight);\n"
        "end."),
        {{"B", "TBitBtn", button}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\n"));
    // blGlyphRight is carried out by turning the button's layout direction round, which puts the
    // icon on the other side of the text.
    QCOMPARE(button->layoutDirection(), Qt::RightToLeft);
    button->show();
    button->setFocus();
    // The focus may arrive only after setFocus has returned, so the enter event is waited for.
    QTRY_COMPARE(script.output(), QStringLiteral("enter\n"));
}

void tst_MenuDialogScripts::bitBtnKindGivesCaptionAndResult_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("output"); // caption, modal result, default, cancel
    // Read with the column order above: bkOK gives the caption 确定 and result 1, and makes the
    // button the default but not the cancel button.
    QTest::newRow("OK") << "bkOK" << "确定 1 TRUE FALSE";
    QTest::newRow("cancel") << "bkCancel" << "取消 2 FALSE TRUE";
    QTest::newRow("no") << "bkNo" << "否 7 FALSE TRUE";
    // Result 0 is no modal result, so a help button doesn't close the dialog it stands on.
    QTest::newRow("help has no result") << "bkHelp" << "帮助 0 FALSE FALSE";
    QTest::newRow("retry") << "bkRetry" << "重试 4 FALSE FALSE";
}

void tst_MenuDialogScripts::bitBtnKindGivesCaptionAndResult()
{
    QFETCH(QString, kind);
    QFETCH(QString, output);
    auto *button = new TBitBtn(m_form);
    auto *own = new TBitBtn(m_form);
    // The text is set before the script touches Kind; the button B has none, so the pair shows
    // when Kind fills in a caption and when it leaves it.
    own->setText(QStringLiteral("保存"));
    // Both places marked %1 take the same kind, as QString::arg replaces each occurrence. Cancel
    // is written after Kind on O, so it must read TRUE even for bkOK, which by itself leaves it
    // FALSE.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  B.Kind := %1;\n"
        "  WriteLn(B.Caption, ' ', B.ModalResult, ' ', B.Default, ' ', B.Cancel);\n"
        "  O.Kind := %1; O.Cancel := True; WriteLn(O.Caption, ' ', O.Cancel);\n"
        "end.").arg(kind), {{"B", "TBitBtn", button}, {"O", "TBitBtn", own}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // A caption of the user's own stays.
    QCOMPARE(r.output, output + QStringLiteral("\n保存 TRUE\n"));
}

void tst_MenuDialogScripts::picturesAndFontsAreAssignedIn()
{
    auto *speed = new TSpeedButton(m_form);
    auto *bit = new TBitBtn(m_form);
    // The bitmap and the font are freed before the glyphs and the dialog's font are read, so the
    // assignments must have taken over the contents and not the object.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var P: TBitmap; D: TFontDialog; F: TFont;\n"
        "begin\n"
        "  P := TBitmap.Create; P.Width := 16; P.Height := 12;\n"
        "  S.Glyph := P; B.Glyph := P; P.Free;\n"
        "  WriteLn(S.Glyph.Width, ' ', B.Glyph.Height);\n"
        "  B.Glyph := nil; WriteLn(B.Glyph.Width);\n"
        "  F := TFont.Create; F.Name := '宋体'; F.Size := 14;\n"
        "  D := TFontDialog.Create(nil); D.Font := F; F.Free;\n"
        "  WriteLn(D.Font.Name, ' ', D.Font.Size); D.Free;\n"
        "end."), {{"S", "TSpeedButton", speed}, {"B", "TBitBtn", bit}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // S.Glyph kept the width 16 and B.Glyph the height 12. Assigning nil empties the glyph but
    // leaves an object there, so its Width can still be read and is 0.
    QCOMPARE(r.output, QStringLiteral("16 12\n0\n宋体 14\n"));
    // Emptying B's glyph left S's alone, though both were assigned from the same bitmap.
    QCOMPARE(speed->Glyph()->Width(), 16);
}

void tst_MenuDialogScripts::checkListBoxLines()
{
    auto *list = new TCheckListBox(m_form);
    // The last statement fails on purpose: with three lines the valid indexes are 0 to 2. It
    // stands after the WriteLn calls so that their output can still be compared.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  L.Items.Add('一'); L.Items.Add('二'); L.Items.Add('三');\n"
        "  L.Checked[2] := True; L.AllowGrayed := True; L.State[0] := cbGrayed;\n"
        "  WriteLn(L.State[2] = cbChecked, ' ', L.Checked[0], ' ', L.State[0] = cbGrayed, ' ', L.Items.Count);\n"
        "  L.ItemEnabled[1] := False; WriteLn(L.ItemEnabled[1], ' ', L.ItemEnabled[0]);\n"
        "  L.Checked[5] := True;\n"
        "end."), "L", "TCheckListBox", list);
    QVERIFY(!r.ran);
    // A grayed line counts as not checked, so Checked[0] is FALSE while State[0] is cbGrayed.
    QCOMPARE(r.output, QStringLiteral("TRUE FALSE TRUE 3\nFALSE TRUE\n"));
    QVERIFY2(r.report.contains(QLatin1String("List index out of bounds")), qPrintable(r.report));
    // What the script did before its error stays done, and it reaches the Qt items: cbGrayed
    // becomes PartiallyChecked, and a disabled line loses ItemIsEnabled.
    QCOMPARE(list->item(2)->checkState(), Qt::Checked);
    QCOMPARE(list->item(0)->checkState(), Qt::PartiallyChecked);
    QVERIFY(!(list->item(1)->flags() & Qt::ItemIsEnabled));
}

void tst_MenuDialogScripts::checkListBoxLinesKeepTheirMarks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("lines"); // each line as name:checked enabled
    // Before each edit a is 01, b is 00 (disabled) and c is 11 (checked). Deleting a moves b to
    // index 0 and c to index 1, and their marks must move along: b:00 c:11. Marks kept by index
    // would give b:01 c:00 instead.
    QTest::newRow("delete the first") << "L.Items.Delete(0)" << "b:00 c:11";
    QTest::newRow("delete the middle") << "L.Items.Delete(1)" << "a:01 c:11";
    // A new line starts unchecked and enabled, 01, and pushes the others down with their marks.
    QTest::newRow("insert at the start") << "L.Items.Insert(0, 'x')" << "x:01 a:01 b:00 c:11";
    QTest::newRow("add") << "L.Items.Add('x')" << "a:01 b:00 c:11 x:01";
    // Writing over a line changes its text only, so y keeps the check of c.
    QTest::newRow("write a line over") << "L.Items.Strings[2] := 'y'" << "a:01 b:00 y:11";
    // Clear drops the marks with the lines: the new c is unchecked although the old one was
    // checked.
    QTest::newRow("clear and add") << "L.Items.Clear; L.Items.Add('c')" << "c:01";
}

void tst_MenuDialogScripts::checkListBoxLinesKeepTheirMarks()
{
    QFETCH(QString, edit);
    QFETCH(QString, lines);
    auto *list = new TCheckListBox(m_form);
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var i: Integer;\n"
        "begin\n"
        "  L.Items.Add('a'); L.Items.Add('b'); L.Items.Add('c');\n"
        "  L.ItemEnabled[1] := False; L.Checked[2] := True;\n"
        "  %1;\n"
        "  for i := 0 to L.Items.Count - 1 do\n"
        "    Write(L.Items.Strings[i], ':', Ord(L.Checked[i]), Ord(L.ItemEnabled[i]), ' ');\n"
        "end.").arg(edit), "L", "TCheckListBox", list);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The loop writes a blank after every line, and the last one is trimmed off before comparing.
    QCOMPARE(r.output.trimmed(), lines);
}

void tst_MenuDialogScripts::checkListBoxTellsOfUserChecks()
{
    auto *list = new TCheckListBox(m_form);
    list->SetItems({QStringLiteral("一"), QStringLiteral("二")});
    list->setGeometry(0, 0, 150, 100);
    list->show();
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Checked(Sender: TObject); begin WriteLn('checked ', TCheckListBox(Sender).Checked[1]); end;\n"
        "begin L.OnClickCheck := @Checked; L.Checked[0] := True; end."),
        {{"L", "TCheckListBox", list}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(script.output(), QString()); // a script's change is not the user's
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    // The handler already sees TRUE: the check changes first and the event follows.
    QCOMPARE(script.output(), QStringLiteral("checked TRUE\n"));
}

void tst_MenuDialogScripts::imageListEditsAndTellsItsLinks()
{
    // Both bitmaps are declared before the LiveScript, so they are destroyed after it and the
    // names B and G stay valid for the script's whole life.
    TBitmap red;
    red.SetWidth(16);
    red.SetHeight(16);
    red.image().fill(Qt::red);
    TBitmap got;
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('changed ', TCustomImageList(Sender).Count); end;\n"
        "var L: TCustomImageList; K: TChangeLink;\n"
        "begin\n"
        "  L := TCustomImageList.CreateSize(16, 16);\n"
        "  K := TChangeLink.Create; K.OnChange := @Changed; L.RegisterChanges(K);\n"
        "  L.Add(B, nil);\n"
        "  L.AddMasked(B, clRed);\n"
        "  L.Move(1, 0);\n"
        "  L.GetBitmap(1, G);\n"
        "  WriteLn(L.Width, ' ', L.Count);\n"
        "  L.UnRegisterChanges(K);\n"
        "  L.Delete(0); WriteLn(L.Count);\n"
        "  L.Delete(7);\n"
        "end."),
        {{"B", "TBitmap", &red}, {"G", "TBitmap", &got}});
    QVERIFY2(r.compiled, qPrintable(r.report));
    QVERIFY(!r.ran);
    // Add, AddMasked and Move each tell the link, with counts 1, 2 and 2. GetBitmap only reads and
    // tells nothing. After UnRegisterChanges the deletion prints just the 1 that remains, with no
    // changed line, and Delete(7) ends the script.
    QCOMPARE(r.output, QStringLiteral("changed 1\nchanged 2\nchanged 2\n16 2\n1\n"));
    QVERIFY2(r.report.contains(QLatin1String("Image index out of range")), qPrintable(r.report));
    QCOMPARE(got.Width(), 16);
    QCOMPARE(got.image().pixelColor(3, 3), QColor(Qt::red)); // the opaque one, moved behind the masked one
}

// Icons go in with their transparency and come out as the list holds them; Insert places an image
// with its mask; the list's strip and mask come under handles that give the pictures back.
void tst_MenuDialogScripts::imageListTakesAndGivesIcons()
{
    // The icon is blue in columns 0 to 7 and clear in columns 8 to 15, so one pixel from each half
    // shows whether the transparency survived.
    QImage half(16, 16, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            half.setPixelColor(x, y, Qt::blue);
    TIcon icon;
    icon.setImage(half);
    TIcon got;
    TBitmap green;
    green.SetWidth(16);
    green.SetHeight(16);
    green.image().fill(Qt::green);
    TBitmap mask;
    mask.SetWidth(16);
    mask.SetHeight(16);
    mask.image().fill(Qt::black);
    // In the mask white is see-through and black is opaque, so rows 0 to 3 of the green image will
    // vanish. The temporary painter ends with the statement, which leaves the image free for use.
    QPainter(&mask.image()).fillRect(0, 0, 16, 4, Qt::white);
    TImageList list;
    // The two icons get indexes 0 and 1, and nil gives -1 and adds nothing. Insert puts green
    // between them, ReplaceIcon rewrites the one behind it, and InsertIcon puts another in front:
    // icon, icon, green, icon. GetIcon(2) thus fetches the green one, and index 9 ends the script
    // with an error.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var H, M: LongWord;\n"
        "begin\n"
        "  WriteLn(L.AddIcon(I), ' ', L.AddIcon(I), ' ', L.AddIcon(nil));\n"
        "  L.Insert(1, B, K); L.ReplaceIcon(2, I); L.InsertIcon(0, I);\n"
        "  L.GetIcon(2, G); WriteLn(L.Count, ' ', G.Width);\n"
        "  H := L.GetImageBitmap; M := L.GetMaskBitmap; WriteLn(H <> M, ' ', H, ' ', M);\n"
        "  L.GetIcon(9, G);\n"
        "end."),
        {{"L", "TCustomImageList", &list}, {"I", "TIcon", &icon}, {"G", "TIcon", &got}, {"B", "TBitmap", &green}, {"K", "TBitmap", &mask}});
    QVERIFY2(r.compiled, qPrintable(r.report));
    QVERIFY(!r.ran);
    QVERIFY2(r.report.contains(QLatin1String("Image index out of range (9)")), qPrintable(r.report));
    const QStringList lines = r.output.split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 2), QStringList({QStringLiteral("0 1 -1"), QStringLiteral("4 16")}));
    // The handles come back as printed numbers and are turned into images again through
    // imageOfHandle. They must differ, one for the pictures and one for the mask.
    const QStringList handles = lines.value(2).split(QLatin1Char(' '));
    QCOMPARE(handles.value(0), QStringLiteral("TRUE"));
    const QImage strip = TImageList::imageOfHandle(handles.value(1).toUInt());
    const QImage stripMask = TImageList::imageOfHandle(handles.value(2).toUInt());
    // The strip holds the four images side by side, 4 times 16 pixels wide, so image n begins at
    // column 16 times n. Column 16 + 2 is in the second image and 32 + 8 in the third.
    QCOMPARE(strip.size(), QSize(64, 16));
    QCOMPARE(strip.pixelColor(16 + 2, 8), QColor(Qt::blue));   // an icon's opaque half
    QCOMPARE(strip.pixelColor(32 + 8, 8), QColor(Qt::green));  // the inserted bitmap
    QCOMPARE(stripMask.size(), QSize(64, 16));
    QCOMPARE(qGray(stripMask.pixel(16 + 12, 8)), 255);          // the icon's clear half
    QCOMPARE(qGray(stripMask.pixel(16 + 2, 8)), 0);
    // The third image is the green one inserted with its mask: the top rows are see-through.
    QCOMPARE(got.toImage().pixelColor(12, 10), QColor(Qt::green));
    // Row 1 is under the white part of the mask and so clear, while row 10 above is under the
    // black part and keeps its green.
    QCOMPARE(got.toImage().pixelColor(12, 1).alpha(), 0);
}

void tst_MenuDialogScripts::imageListCreateSizeAndDrawDoesNotCompile()
{
    // CreateSize compiles in the image list test above, so the report has to name Draw as the one
    // thing scripts don't know. The script is refused before any of it runs.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var L: TCustomImageList; begin L := TCustomImageList.CreateSize(16, 16); L.Draw(nil, 0, 0, 0, True); end."));
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(QLatin1String("Unknown identifier 'Draw'")), qPrintable(r.report));
}

void tst_MenuDialogScripts::applicationEventsHearTheApplication()
{
    // Made before the script runs, so that the E1 the script creates is the later of the two. The
    // order in which they hear events depends on this.
    auto *second = new TApplicationEvents(m_form);
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var E1: TApplicationEvents;\n"
        "procedure Heard(Sender: TObject); begin WriteLn('heard ', Application.Hint); end;\n"
        "procedure Stopper(Sender: TObject); begin WriteLn('stopper'); E1.CancelDispatch; end;\n"
        "procedure OnErr(Sender: TObject; E: Exception); begin WriteLn('error ', E.Message); end;\n"
        "begin\n"
        "  E1 := TApplicationEvents.Create(Form1); E1.Name := 'AppEvents1';\n"
        "  E1.OnHint := @Stopper; E1.OnException := @OnErr;\n"
        "  E2.OnHint := @Heard;\n"
        "  Application.Hint := '提示一';\n"
        "  E2.Activate;\n"
        "  Application.Hint := '提示二';\n"
        "  WriteLn(E1.Name);\n"
        "end."),
        {{"Form1", "TForm", m_form}, {"E2", "TApplicationEvents", second},
         {"Application", "TApplication", TApplication::instance()}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // E1 came last, so it hears first and keeps the first hint from E2; activated, E2 hears first.
    QCOMPARE(r.output, QStringLiteral("stopper\nheard 提示二\nstopper\nAppEvents1\n"));
    // Raised from C++ after the script has ended, this must still reach the script's OnErr through
    // E1.
    TApplication::instance()->HandleException(nullptr, QStringLiteral("坏了"));
    QCOMPARE(script.output(), QStringLiteral("error 坏了\n"));
    // The application object is shared by all the tests and outlives the form, so the hint is put
    // back to empty here. The LiveScript is still alive at this point, as the OnHint handlers may
    // run once more.
    TApplication::instance()->SetHint(QString());
}

void tst_MenuDialogScripts::applicationEventsHandleActions()
{
    auto *action = new TBasicAction(m_form);
    bool ran = false;
    // Marks whether the action's own handler ran, which the script's event must prevent.
    action->OnExecute = [&ran](QObject *) { ran = true; };
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Exec(Action: TBasicAction; var Handled: Boolean); begin WriteLn('handled'); Handled := True; end;\n"
        "begin E.OnActionExecute := @Exec; end."),
        {{"E", "TApplicationEvents", new TApplicationEvents(m_form)}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Execute reports success because the script set Handled to True, and for the same reason the
    // action's own OnExecute is passed over.
    QVERIFY(action->Execute());
    QVERIFY(!ran);
    QCOMPARE(script.output(), QStringLiteral("handled\n"));
}

void tst_MenuDialogScripts::openDialogChoosesFiles()
{
    QTemporaryDir dir;
    for (const char *name : {"一.txt", "二.txt", "三.dat"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The checks inside run while D.Execute is waiting in the script. A failed QVERIFY or QCOMPARE
    // leaves only this lambda, not the test function.
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选择文本"));
        // The Pascal filter is a list of text and pattern pairs split by bars; Qt wants one entry
        // per pair with the pattern in brackets.
        QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("文本文件 (*.txt)"), QStringLiteral("所有文件 (*.*)")}));
        // Canonical paths are compared because the temporary directory may be reached through a
        // symbolic link.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // fileNameEdit is the name of the file name field in Qt's own file dialog, so this works
        // only while the dialog isn't the platform's native one. The same goes for listView
        // further down.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("二.txt"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var D: TOpenDialog;\n"
        "begin\n"
        "  D := TOpenDialog.Create;\n"
        "  D.Title := '选择文本'; D.Filter := '文本文件|*.txt|所有文件|*.*';\n"
        "  D.InitialDir := '%1';\n"
        "  D.HistoryList.Add('%1');\n"
        "  WriteLn(D.Execute, ' ', D.Files.Count, ' ', ExtractFileName(D.FileName), ' ', D.FilterIndex, ' ', D.HistoryList.Count);\n"
        "end.").arg(dir.path()), "Form1", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    // One file was chosen, so Files.Count is 1. FilterIndex counts from 1 and stands at the first
    // filter, and the last 1 is the entry the script added to HistoryList.
    QCOMPARE(r.output, QStringLiteral("TRUE 1 二.txt 1 1\n"));
}

// The script's OnIncludeItem decides which files the dialog lists; folders stay.
void tst_MenuDialogScripts::openDialogListsWhatTheScriptIncludes()
{
    QTemporaryDir dir;
    for (const char *name : {"一.txt", "二.txt", "三.dat"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("二号文件夹")));
    // No Filter is set, so 三.dat is listed too. The folder has 二 in its name, which the handler
    // turns down for files, and stays all the same. The order is that of the sorted names compared
    // by character code.
    const QStringList expected{QStringLiteral("一.txt"), QStringLiteral("三.dat"), QStringLiteral("二号文件夹")};
    bool checked = false;
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *files = dialog->findChild<QFileSystemModel *>();
        QVERIFY(files && dialog->proxyModel());
        // Reads the folder as the user would see it: the file model knows every file, and the
        // proxy in front of it leaves out what the handler refuses. The folder's index must
        // therefore be mapped to the proxy before its rows are counted.
        const auto listed = [&] {
            const QModelIndex root = dialog->proxyModel()->mapFromSource(files->index(dir.path()));
            QStringList names;
            for (int i = 0; i < dialog->proxyModel()->rowCount(root); ++i)
                names << dialog->proxyModel()->index(i, 0, root).data().toString();
            names.sort();
            return names;
        };
        // The file system model fills in the background, so the list is asked again until it
        // matches or the time runs out.
        QTRY_COMPARE(listed(), expected);
        // Reached only when the comparison above has passed. The test looks at it at the end, as
        // the FALSE printed by the script would not show whether the list was ever compared.
        checked = true;
        dialog->reject();
    });
    // Pos gives 0 when 二 isn't in the name, so Include becomes True for 一.txt and 三.dat and False
    // for 二.txt.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "procedure Include(Sender: TObject; const FileName: string; var Include: Boolean);\n"
        "begin Include := Pos('二', ExtractFileName(FileName)) = 0; end;\n"
        "var D: TOpenDialog;\n"
        "begin\n"
        "  D := TOpenDialog.Create; D.InitialDir := '%1'; D.OnIncludeItem := @Include;\n"
        "  WriteLn(D.Execute);\n"
        "end.").arg(dir.path()), "Form1", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSE\n"));
    QVERIFY(checked);
}

// A handler that fails inside the dialog's own work (its list's current file moved by a key) ends
// there, told when it fails: the dialog goes on until the user closes it, and Execute gives what
// the user did.
void tst_MenuDialogScripts::openDialogHandlerThatFailsEndsInItsEvent()
{
    QTemporaryDir dir;
    for (const char *name : {"一.txt", "二.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    bool moved = false;
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(list);
        // The keys have nothing to move to before the model has loaded both files.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) == 2);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        moved = true;
        dialog->reject();
    });
    qiv::ui::ScriptedAnswers answers;
    // Four answers are queued because the number of selection changes isn't fixed; the test below
    // compares how many were really used. They must be there before the run, as the error box
    // comes up while the dialog is open.
    for (int i = 0; i < 4; ++i)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    LiveScript script;
    // The try around Execute is the proof: if the handler's exception came out of Execute, the
    // except branch would print its text in place of FALSE.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Moved(Sender: TObject); begin WriteLn('moved'); raise Exception.Create('选中出错'); end;\n"
        "var D: TOpenDialog;\n"
        "begin D := TOpenDialog.Create; D.InitialDir := '%1'; D.OnSelectionChange := @Moved;\n"
        "  try WriteLn(D.Execute); except WriteLn(ExceptionParam); end; D.Free; end.").arg(dir.path()),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY(moved);
    QVERIFY2(r.output.startsWith(QStringLiteral("moved\n")), qPrintable(r.output));
    // The last failure is followed directly by FALSE, the result of the reject, so the dialog was
    // still open and listening after the handler had failed.
    QVERIFY2(r.output.endsWith(QStringLiteral("moved\nFALSE\n")), qPrintable(r.output));
    // Each run of the handler must be told to the user once, however many runs there were.
    QCOMPARE(answers.asked().size(), r.output.count(QStringLiteral("moved\n")));
    for (const qiv::ui::Question &told : answers.asked())
        QVERIFY2(told.text.startsWith(QStringLiteral("选中出错 在 ")), qPrintable(told.text));
}

void tst_MenuDialogScripts::openDialogCancelled()
{
    onModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Shown(Sender: TObject); begin WriteLn('show'); end;\n"
        "procedure Closed(Sender: TObject); begin WriteLn('close'); end;\n"
        "var D: TOpenDialog;\n"
        "begin D := TOpenDialog.Create; D.OnShow := @Shown; D.OnClose := @Closed; D.FileName := 'x';\n"
        "  WriteLn(D.Execute, ' ', D.FileName, ' ', D.Files.Count); D.Free; end."),
        {});
    QVERIFY2(r.ran, qPrintable(r.report));
    // Execute runs while the arguments of WriteLn are worked out, so the lines from OnShow and
    // OnClose come before its result. Cancelling leaves FileName as the script set it and Files
    // empty.
    QCOMPARE(r.output, QStringLiteral("show\nclose\nFALSE x 0\n"));
}

void tst_MenuDialogScripts::saveDialogCreatedWithoutOwner()
{
    onModal<QFileDialog>([](QFileDialog *dialog) {
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The script sets no Title, so this is the save dialog's default one.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("另存为"));
        dialog->reject();
    });
    const ScriptOutcome r = runScript(QStringLiteral(
        "var D: TSaveDialog; begin D := TSaveDialog.Create; WriteLn(D.Execute); D.Free; end."));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSE\n"));
}

void tst_MenuDialogScripts::colorDialogGivesTheColour()
{
    // The dialog must open on the script's clBlue. The colour chosen next is (0, 128, 0), which is
    // what clGreen means in Pascal; Qt::green is the brighter (0, 255, 0) and would not compare
    // equal.
    onModal<QColorDialog>([](QColorDialog *dialog) {
        QCOMPARE(dialog->currentColor(), QColor(Qt::blue));
        dialog->setCurrentColor(QColor(0, 128, 0));
        dialog->accept();
    });
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var D: TColorDialog;\n"
        "begin D := TColorDialog.Create(Form1); D.Color := clBlue; WriteLn(D.Execute, ' ', D.Color = clGreen); end."),
        "Form1", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE TRUE\n"));
}

void tst_MenuDialogScripts::customColorsDoesNotCompile()
{
    // The color dialog test above creates the same class without trouble, so the report has to
    // name CustomColors as the unknown identifier.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var D: TColorDialog; begin D := TColorDialog.Create(nil); D.CustomColors.Add('x'); end."));
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(QLatin1String("Unknown identifier 'CustomColors'")), qPrintable(r.report));
}

// Supplies a main that creates the QApplication the widgets need and runs the test slots. The moc
// file is included after it because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(tst_MenuDialogScripts)
#include "tst_MenuDialogScripts.moc"
