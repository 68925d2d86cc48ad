/*
 * Runs small Pascal-style scripts against the component classes and compares what they print, and
 * which widgets are left, with the expected text and names. Each test slot takes its rows from the
 * slot of the same name ending in _data, puts a row's script fragment into a fixed script body,
 * runs it and checks first that it ran, then what it wrote. Two test functions work on forms built
 * in C++ and handed to the script by name; the others let the script create everything. Scripts
 * may free the forms they are given, so the fixture tracks them through pointers that clear
 * themselves.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TForm.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

// Owner and parent as scripts see them: a component belongs to the owner it was made with and is
// shown in its parent; it goes with whichever goes first, once.
class tst_ComponentOwnership : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots, while init and cleanup run around every data
    // row, so a row that frees a form or empties a panel leaves nothing behind for the next one.
    void initTestCase();
    void init();
    void cleanup();
    void destroyComponentsFreesEachComponentOnce_data();
    void destroyComponentsFreesEachComponentOnce();
    void ownerIsKeptApartFromParent_data();
    void ownerIsKeptApartFromParent();
    void controlsMadeThroughEveryConstructorBelongToTheirOwner_data();
    void controlsMadeThroughEveryConstructorBelongToTheirOwner();
    void partsGoOnlyWithTheirHolder_data();
    void partsGoOnlyWithTheirHolder();
    void destroyComponentsLeavesAHoldersOwnParts_data();
    void destroyComponentsLeavesAHoldersOwnParts();
    void whatAHandlerIsLentIsNotItsToFree_data();
    void whatAHandlerIsLentIsNotItsToFree();
    void aLongChainOfOwnersGoesWhole_data();
    void aLongChainOfOwnersGoesWhole();

private:
    // A script may free either form. QPointer then turns null, so the delete in cleanup does
    // nothing instead of freeing the form a second time.
    QPointer<TForm> m_form1;
    QPointer<TForm> m_form2;
    // Not deleted in cleanup, because it goes with m_form2. It is kept as a field so that scripts
    // can be given the panel as P2.
    QPointer<TPanel> m_panel2;
};

namespace {
// Looks a widget up by name among all the widgets of the application, so it also finds one without
// a parent and needs no pointer that a script may have left dangling. The match is exact and
// case-sensitive: 'Ed' does not match "edFind".
bool widgetAlive(const QString &name)
{
    // allWidgets returns a new list on each call; begin and end have to come from the same one,
    // hence the local copy.
    const QList<QWidget *> widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [&](const QWidget *w) { return w->objectName() == name; });
}
} // namespace

void tst_ComponentOwnership::initTestCase()
{
    // The scripts below refer to classes such as TPanel and TTimer by name, so the global registry
    // is filled once, before the first script runs.
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

// Two forms as the cells load them: the second holds a panel, on which a find button and an edit
// sit (the form owns all three).
void tst_ComponentOwnership::init()
{
    m_form1 = new TForm;
    m_form1->setObjectName(QStringLiteral("Form1"));
    m_form2 = new TForm;
    m_form2->setObjectName(QStringLiteral("Form2"));
    // The expected outputs build on this layout: F2.ComponentCount starts at 3 (panel, button,
    // edit), P2.ComponentCount at 0 and P2.ControlCount at 2. Adding a control here shifts the
    // numbers in the rows of ownerIsKeptApartFromParent.
    m_panel2 = new TPanel(m_form2);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    auto *find = new TButton(m_panel2);
    find->setObjectName(QStringLiteral("btnFind"));
    auto *edit = new TEdit(m_panel2);
    edit->setObjectName(QStringLiteral("edFind"));
    m_form1->show();
    m_form2->show();
}

void tst_ComponentOwnership::cleanup()
{
    delete m_form1.data();
    delete m_form2.data();
}

void tst_ComponentOwnership::destroyComponentsFreesEachComponentOnce_data()
{
    QTest::addColumn<QString>("body");
    // btnFind sits in the panel but its owner is the form, so the call empties F2 through a
    // control that is itself destroyed by it.
    QTest::newRow("controls in a container, as a stream builds them") << "btnFind.Owner.DestroyComponents;";
    // E is used for two edits in turn, so the first can be reached only through its owner and its
    // parent when DestroyComponents runs. Both edits are in the form's list of components and also
    // inside P, which is itself in that list: freeing P takes them along, and the form must not
    // free them again.
    QTest::newRow("controls in a container, made by the script")
        << "P := TPanel.Create(F2); P.Parent := F2; E := TEdit.Create(F2); E.Parent := P;\n"
           "  E := TEdit.Create(F2); E.Parent := P; F2.DestroyComponents;";
}

void tst_ComponentOwnership::destroyComponentsFreesEachComponentOnce()
{
    QFETCH(QString, body);
    // Looked up before the run, because the script destroys the button. The pointer must not be
    // used once runWithObjects has returned.
    auto *find = m_form2->findChild<TButton *>(QStringLiteral("btnFind"));
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("var P: TPanel; E: TEdit;\nbegin\n  ") + body
            + QStringLiteral("\n  WriteLn(F2.ComponentCount, ' ', F2.ControlCount);\nend."),
        {{"F2", "TForm", m_form2}, {"btnFind", "TButton", find}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // The counts are read by the script after DestroyComponents, so the form has to stay usable
    // after losing all it owned.
    QCOMPARE(r.output, QStringLiteral("0 0\n"));
    QVERIFY(m_form2);
    // findChildren searches the whole tree below the form, so a panel or an edit left at a deeper
    // level would be found too.
    QVERIFY(m_form2->findChildren<TPanel *>().isEmpty());
    QVERIFY(m_form2->findChildren<TEdit *>().isEmpty());
}

void tst_ComponentOwnership::ownerIsKeptApartFromParent_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("gone");
    const QStringList none;
    // P2 owns Ed alone, so the counts are 1 for P2 and still 3 for F2. DestroyComponents then
    // brings P2 to 0 components but leaves 2 controls, since btnFind and edFind are only shown in
    // it and belong to the form. FindComponent finds 'Ed' when asked for 'ed'.
    QTest::newRow("a panel owns what is made with it")
        << "E := TEdit.Create(P2); E.Name := 'Ed'; E.Parent := P2;\n"
           "WriteLn(E.Owner = P2, ' ', P2.ComponentCount, ' ', F2.ComponentCount, ' ', P2.FindComponent('ed') = E);\n"
           "P2.DestroyComponents; WriteLn(P2.ComponentCount, ' ', P2.ControlCount);"
        << "TRUE 1 3 TRUE\n0 2\n" << QStringList{"Panel2", "btnFind"} << QStringList{"Ed"};
    // With no parent, the button can go only through its owner, so its absence at the end shows
    // that C.Free reached it.
    QTest::newRow("a plain component owns a control that has no parent")
        << "C := TComponent.Create(nil); B := TButton.Create(C); B.Name := 'Btn';\n"
           "WriteLn(B.Owner = C, ' ', C.ComponentCount, ' ', B.Parent = nil, ' ', C.FindComponent('btn') = B);\n"
           "C.Free;"
        << "TRUE 1 TRUE TRUE\n" << none << QStringList{"Btn"};
    // The panel shows 3 controls while the timer lives and 2 after T.Free: a control freed by its
    // owner must also leave the parent it is shown in.
    QTest::newRow("a timer owns a control shown on a form")
        << "T := TTimer.Create(nil); B := TButton.Create(T); B.Name := 'Btn'; B.Parent := P2;\n"
           "WriteLn(B.Owner = T, ' ', T.ComponentCount, ' ', P2.ControlCount); T.Free; WriteLn(P2.ControlCount);"
        << "TRUE 1 3\n2\n" << QStringList{"Panel2"} << QStringList{"Btn"};
    // Ed is counted by F1 (1) and not by F2 (still 3), although it is seen on F2's panel. Freeing
    // F1 removes it from that panel, which goes back to 2 controls.
    QTest::newRow("owned by one form, shown on another: freed with its owner")
        << "E := TEdit.Create(F1); E.Name := 'Ed'; E.Parent := P2;\n"
           "WriteLn(E.Owner = F1, ' ', F1.ComponentCount, ' ', F2.ComponentCount, ' ', F1.FindComponent('ED') = E, ' ',\n"
           "        F2.FindComponent('Ed') = nil);\n"
           "F1.Free; WriteLn(P2.ControlCount);"
        << "TRUE 1 3 TRUE TRUE\n2\n" << QStringList{"Panel2"} << QStringList{"Ed", "Form1"};
    // The reverse of the row above: when the parent's form goes first, F1 must drop Ed from its
    // list. A stale entry would show as a count of 1 and would be freed again with F1.
    QTest::newRow("owned by one form, shown on another: freed with its parent")
        << "E := TEdit.Create(F1); E.Name := 'Ed'; E.Parent := P2;\n"
           "F2.Free; WriteLn(F1.ComponentCount, ' ', F1.FindComponent('Ed') = nil);"
        << "0 TRUE\n" << QStringList{"Form1"} << QStringList{"Ed", "Form2"};
    // Being placed on a form does not make the form the owner: F2 stays at 3 and cannot find Ed by
    // name. This row also shows that a name set by a script is the one widgetAlive sees, which the
    // "gone" checks of the other rows depend on.
    QTest::newRow("made without an owner, shown on a form")
        << "E := TEdit.Create(nil); E.Name := 'Ed'; E.Parent := P2;\n"
           "WriteLn(E.Owner = nil, ' ', F2.ComponentCount, ' ', F2.FindComponent('Ed') = nil);"
        << "TRUE 3 TRUE\n" << QStringList{"Ed"} << none;
    // F2 goes from 4 components back to 3 on RemoveComponent, then F1 gets 1. The parent is P2
    // throughout, as changing the owner must not move the control.
    QTest::newRow("a control leaves one owner and joins another")
        << "E := TEdit.Create(F2); E.Parent := P2; F2.RemoveComponent(E);\n"
           "WriteLn(E.Owner = nil, ' ', F2.ComponentCount);\n"
           "F1.InsertComponent(E);\n"
           "WriteLn(E.Owner = F1, ' ', F1.ComponentCount, ' ', F2.ComponentCount, ' ', E.Parent = P2);"
        << "TRUE 3\nTRUE 1 3 TRUE\n" << none << none;
    // 'ED' clashes with 'Ed' because case is ignored. The refused assignment leaves D without a
    // name, while the same name is accepted under the other owner, F2. The message is compared
    // word for word, so a change of its wording has to be made here as well.
    QTest::newRow("a name is unique within its owner")
        << "A := TEdit.Create(F1); A.Name := 'Ed'; D := TEdit.Create(F1);\n"
           "try D.Name := 'ED' except WriteLn(ExceptionParam) end;\n"
           "E := TEdit.Create(F2); E.Name := 'Ed'; WriteLn(D.Name = '', ' ', E.Name, ' ', F1.FindComponent('ed') = A);"
        << "名为“ED”的组件已经存在：同一所有者中的组件名称不能重复\nTRUE Ed TRUE\n" << none << none;
    // F2 already owns P2, so letting P2 own F2 would close a ring in which each is to free the
    // other. The refusal must leave F2 without an owner.
    QTest::newRow("a form cannot be owned by what it holds")
        << "try P2.InsertComponent(F2) except WriteLn(ExceptionParam) end; WriteLn(F2.Owner = nil);"
        << "组件“Form2”不能归它自己或它拥有的组件所有\nTRUE\n" << QStringList{"Form2", "Panel2"} << none;
}

void tst_ComponentOwnership::ownerIsKeptApartFromParent()
{
    QFETCH(QString, body);
    QFETCH(QString, output);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);
    const ScriptOutcome r = runWithObjects(
        QStringLiteral("var C: TComponent; T: TTimer; A, D, E: TEdit; B: TButton;\nbegin\n") + body
            + QStringLiteral("\nend."),
        {{"F1", "TForm", m_form1}, {"F2", "TForm", m_form2}, {"P2", "TPanel", m_panel2}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output);
    // A failed QVERIFY2 returns from the test function at once, so the name passed as its message
    // tells which widget was wrong.
    for (const QString &name : kept)
        QVERIFY2(widgetAlive(name), qPrintable(name));
    for (const QString &name : gone)
        QVERIFY2(!widgetAlive(name), qPrintable(name));
}

void tst_ComponentOwnership::controlsMadeThroughEveryConstructorBelongToTheirOwner_data()
{
    // The fragment is the right-hand side of an assignment to X. X is declared as TComponent so
    // that one script body can take any of these classes.
    QTest::addColumn<QString>("make");
    QTest::newRow("panel through its base class") << "TCustomPanel.Create(C)";
    QTest::newRow("radio group through its base class") << "TCustomRadioGroup.Create(C)";
    QTest::newRow("date editor through its base class") << "TCustomAdvDateTimeEdit.Create(C)";
    QTest::newRow("grid") << "TDBGridEh.Create(C)";
    QTest::newRow("form made new") << "TForm.CreateNew(C, 0)";
}

// Whatever constructor a class binds, a control made with a plain component as its owner is that
// component's, and goes with it.
void tst_ComponentOwnership::controlsMadeThroughEveryConstructorBelongToTheirOwner()
{
    QFETCH(QString, make);
    const ScriptOutcome r = runScript(
        QStringLiteral("var C, X: TComponent;\nbegin\n  C := TComponent.Create(nil); X := %1; X.Name := 'Made';\n"
                       "  WriteLn(X.Owner = C, ' ', C.ComponentCount, ' ', C.FindComponent('made') = X);\n"
                       "  C.Free;\nend.")
            .arg(make));
    QVERIFY2(r.ran, qPrintable(r.report));
    // The name is set as 'Made' and looked up as 'made', so the lookup by the owner is checked
    // without regard to case here too.
    QCOMPARE(r.output, QStringLiteral("TRUE 1 TRUE\n"));
    QVERIFY(!widgetAlive(QStringLiteral("Made")));
}

void tst_ComponentOwnership::partsGoOnlyWithTheirHolder_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("freed");
    // The holder a refusal names, where the row checks it: the one the script knows.
    QTest::addColumn<QString>("holder");
    // The shape was given no name, so the refusal calls it by its class, “TShape”. The form in the
    // scroll bar row below was named, and there the message says “Form1”.
    QTest::newRow("a shape's pen") << "S.Pen" << "refused" << "“TShape”";
    QTest::newRow("a shape's brush") << "S.Brush" << "refused" << QString();
    QTest::newRow("a picture's canvas pen") << "B.Canvas.Pen" << "refused" << QString();
    // Freeing this canvas does no harm to the form: the script reads F.Canvas.Font.Size later and
    // must still get a size.
    QTest::newRow("a form's canvas, made for each use") << "F.Canvas" << "freed" << QString();
    QTest::newRow("a window's scroll bar") << "F.HorzScrollBar" << "refused" << "“Form1”";
    QTest::newRow("a scroll box's scroll bar") << "X.VertScrollBar" << "refused" << "“TScrollBox”";
    QTest::newRow("a query's parameters") << "Q.Params" << "refused" << QString();
    QTest::newRow("a query's fields") << "Q.Fields" << "refused" << QString();
    QTest::newRow("a memo's lines") << "M.Lines" << "refused" << QString();
    QTest::newRow("a memo's font") << "M.Font" << "refused" << QString();
    QTest::newRow("a menu's items") << "P.Items" << "refused" << QString();
    QTest::newRow("the shared session") << "Q.DBSession" << "refused" << QString();
    QTest::newRow("a bitmap of a bitmap list") << "K.Bitmaps[0]" << "freed" << QString();
    QTest::newRow("a tree's node") << "T.Items.Item[0]" << "freed" << QString();
    QTest::newRow("a status bar's panel") << "SB.Panels.Items[0]" << "freed" << QString();
    QTest::newRow("a menu item") << "P.Items.Items[0]" << "freed" << QString();
    QTest::newRow("a control on the form") << "M" << "freed" << QString();
    QTest::newRow("a list of the script's own") << "L" << "freed" << QString();
}

// What an object made for itself and reaches by pointer goes only with it: a script's Free of it
// alone is refused in words and the holder works on; the items of a tree, a collection or a menu
// and components go when freed.
void tst_ComponentOwnership::partsGoOnlyWithTheirHolder()
{
    QFETCH(QString, object);
    QFETCH(QString, freed);
    QFETCH(QString, holder);
    // After the try, the script uses the query, the shape, the bitmap, the form, the menu and the
    // list K again, to show that they still work. A new row that expects "freed" must therefore
    // not name an object which those later lines touch. B and K have no owner and are freed by
    // hand; what was made with F goes with F.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; Q: TQuery; S: TShape; M: TMemo; B: TBitmap; P: TPopupMenu; T: TTreeView;\n"
        "    SB: TStatusBar; L: TStringList; I: TMenuItem; K: TKsBitmapList; X: TScrollBox;\n"
        "begin\n"
        "  F := TForm.Create(nil); F.Name := 'Form1'; X := TScrollBox.Create(F); X.Parent := F;\n"
        "  Q := TQuery.Create(F); S := TShape.Create(F); S.Parent := F;\n"
        "  M := TMemo.Create(F); M.Parent := F; B := TBitmap.Create; B.Width := 10; B.Height := 10;\n"
        "  P := TPopupMenu.Create(F); I := TMenuItem.Create(P); P.Items.Add(I);\n"
        "  T := TTreeView.Create(F); T.Parent := F; T.Items.Add(nil, '甲');\n"
        "  SB := TStatusBar.Create(F); SB.Parent := F; SB.Panels.Add; L := TStringList.Create;\n"
        "  K := TKsBitmapList.Create; K.Add(TKsBitmap.Create);\n"
        "  try %1.Free; WriteLn('freed'); except WriteLn('refused ', ExceptionParam); end;\n"
        "  Q.SQL.Text := 'select 1'; S.Pen.Color := 3; S.Brush.Color := 4; B.Canvas.Pen.Color := 0;\n"
        "  B.Canvas.MoveTo(1, 1); B.Canvas.LineTo(5, 5); F.HorzScrollBar.Range := 900; F.Show; F.Repaint;\n"
        "  WriteLn(Q.Params.Count + Q.Fields.Count, ' ', P.Items.Count >= 0, ' ', F.Canvas.Font.Size > 0);\n"
        "  WriteLn(Q.DBSession.SessionName, ' ', K.Count);\n"
        "  F.Free; B.Free; K.Free;\n"
        "end.").arg(object));
    QVERIFY2(r.ran, qPrintable(r.report));
    const QStringList lines = r.output.split(QLatin1Char('\n'));
    // value() gives an empty string when the index is past the end, so output that is too short
    // fails a comparison here instead of reading out of range.
    QVERIFY2(lines.value(0).startsWith(freed), qPrintable(r.output));
    if (freed == QLatin1String("refused"))
        QVERIFY2(lines.value(0).contains(QStringLiteral("脚本不能")), qPrintable(r.output));
    // A row that leaves holder empty passes here whatever its message says; the others need the
    // quoted name directly before the words for "a part of".
    QVERIFY2(lines.value(0).contains(holder + QStringLiteral("的一部分")) || holder.isEmpty(), qPrintable(r.output));
    // The 0 adds up parameters and fields: 'select 1' has no parameter and the query is not
    // opened. The menu is tested with >= 0 because its count is 1 in most rows and 0 in the one
    // that frees its item.
    QCOMPARE(lines.value(1), QStringLiteral("0 TRUE TRUE"));
    // K starts with one bitmap. In the row whose expression begins with K that bitmap is freed and
    // has to leave the list, so the count falls from 1 to 0.
    QCOMPARE(lines.value(2), object.startsWith(QLatin1Char('K')) ? QStringLiteral("Default 0") : QStringLiteral("Default 1"));
}

void tst_ComponentOwnership::destroyComponentsLeavesAHoldersOwnParts_data()
{
    // The holder's variable name replaces %1 in three places, and use is run straight after the
    // form is shown. In the row for F the other variables point to destroyed components by then,
    // so its use may touch F alone.
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("use");
    QTest::newRow("a data grid's columns") << "G" << "G.Width := 300; F.Width := 500; G.Refresh;";
    QTest::newRow("a memo's lines and font") << "M" << "M.Lines.Text := '甲'; M.Font.Size := 12;";
    QTest::newRow("a query's parameters and fields") << "Q" << "Q.SQL.Text := 'select :a'; Q.Params.Count; Q.Fields.Count;";
    QTest::newRow("a shape's pen and brush") << "S" << "S.Pen.Color := 3; S.Brush.Color := 4; S.Repaint;";
    QTest::newRow("the window's scroll bars") << "F" << "F.HorzScrollBar.Range := 900;";
    // A record is written and read back through the field 'code' after DestroyComponents, which
    // works only if the dataset still has that field.
    QTest::newRow("a dataset's own fields")
        << "A" << "A.Append; A.FieldByName('code').AsString := '码'; A.Post; A.First; A.Fields.Fields[0].AsString;";
}

// DestroyComponents frees the components a holder owns, not the parts it made for itself and
// goes on using: a grid shown after it still lays out its columns.
void tst_ComponentOwnership::destroyComponentsLeavesAHoldersOwnParts()
{
    QFETCH(QString, holder);
    QFETCH(QString, use);
    const ScriptOutcome r = runScript(QStringLiteral(
        "var F: TForm; G: TQivDBGrid; M: TMemo; Q: TQuery; S: TShape; A: TADODataSet;\n"
        "begin\n"
        "  F := TForm.Create(nil); G := TQivDBGrid.Create(F); G.Parent := F; M := TMemo.Create(F);\n"
        "  M.Parent := F; Q := TQuery.Create(F); S := TShape.Create(F); S.Parent := F;\n"
        "  A := TADODataSet.Create(F); A.FieldDefs.Add('code', ftString, 10, False); A.CreateDataSet;\n"
        "  WriteLn(%1.ComponentCount);\n"
        "  %1.DestroyComponents; F.Show; %2\n"
        "  WriteLn(%1.ComponentCount);\n"
        "  F.Free;\n"
        "end.").arg(holder, use));
    QVERIFY2(r.ran, qPrintable(r.report));
    // F owns the grid, memo, query, shape and dataset, hence 5 and then 0. The others report 0
    // even before the call, so their own parts are not counted as components.
    QCOMPARE(r.output, holder == QLatin1String("F") ? QStringLiteral("5\n0\n") : QStringLiteral("0\n0\n"));
}

void tst_ComponentOwnership::whatAHandlerIsLentIsNotItsToFree_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("trigger");
    // HandleException is called directly with nil as the sender, so the handler gets its exception
    // without anything having to fail first.
    QTest::newRow("the exception an application's OnException gets")
        << "procedure H(Sender: TObject; E: Exception); begin FreeIt(E); end;\n"
        << "A := TApplication.Create(nil); A.OnException := @H; A.HandleException(nil); A.Free;";
    // GetFormImage makes the form draw itself, and the grid asks the handler about its cells while
    // drawing. The picture it returns belongs to the script, which frees it.
    QTest::newRow("the font a grid's OnGetCellParams gets")
        << "procedure H(Sender: TObject; Field: TField; AFont: TFont; var Background: TColor; Highlight: Boolean);\n"
           "begin FreeIt(AFont); end;\n"
        << "G.OnGetCellParams := @H; F.GetFormImage.Free;";
}

// An exception or a font that the program makes for one call of a handler is the program's: the
// handler's Free of it is refused in words and the program goes on.
void tst_ComponentOwnership::whatAHandlerIsLentIsNotItsToFree()
{
    QFETCH(QString, handler);
    QFETCH(QString, trigger);
    // Done lets only the first call try the Free, since a grid may call its handler for many cells
    // and the expected text has "refused" once. FreeIt stands before %1 so that the handler can
    // call it. The record added to D gives the grid a cell to draw; with no handler call the word
    // would be missing.
    const ScriptOutcome r = runScript(QStringLiteral(
        "var A: TApplication; F: TForm; G: TQivDBGrid; D: TClientDataSet; S: TDataSource; Done: Boolean;\n"
        "procedure FreeIt(O: TObject);\n"
        "begin\n"
        "  if Done then Exit; Done := True;\n"
        "  try O.Free; WriteLn('freed'); except WriteLn('refused'); end;\n"
        "end;\n"
        "%1"
        "begin\n"
        "  F := TForm.Create(nil); F.SetBounds(0, 0, 300, 200); G := TQivDBGrid.Create(F); G.Parent := F;\n"
        "  D := TClientDataSet.Create(F); D.FieldDefs.Add('n', ftInteger, 0, False); D.CreateDataSet;\n"
        "  D.AppendRecord([1]); S := TDataSource.Create(F); S.DataSet := D; G.DataSource := S;\n"
        "  %2\n"
        "  WriteLn('on'); F.Free;\n"
        "end.").arg(handler, trigger));
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("refused\non\n"));
}

QTEST_MAIN(tst_ComponentOwnership)
#include "tst_ComponentOwnership.moc"

// Components each given to the one made before, hundreds deep, go with the form that made them
// (in pieces, so as not to exhaust the stack): each one's own parts (a dataset's field lists, a
// field) are still there while its destructor uses them.
void tst_ComponentOwnership::aLongChainOfOwnersGoesWhole_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("length");
    QTest::newRow("tables, 300") << "C := TTable.Create(F);" << 300;
    QTest::newRow("tables, 600") << "C := TTable.Create(F);" << 600;
    // Here every table owns a field as well as the next table. The cast is needed because C is
    // declared as TComponent, while a field's DataSet takes a TDataSet.
    QTest::newRow("tables with a field")
        << "C := TTable.Create(F); Fd := TStringField.Create(C); Fd.FieldName := 'A'; Fd.DataSet := TDataSet(C);" << 300;
    QTest::newRow("panels") << "C := TPanel.Create(F);" << 600;
}

void tst_ComponentOwnership::aLongChainOfOwnersGoesWhole()
{
    QFETCH(QString, make);
    QFETCH(int, length);
    // Each C is made with F as its owner and then handed to the one before by InsertComponent,
    // which also takes it out of F's list. The first has no predecessor, so S <> F skips it and it
    // stays with F. With a length of 300, F ends up with 1 component and the chain below it is 300
    // deep.
    const QString script = QStringLiteral(
        "var F: TForm; S, C: TComponent; Fd: TField; I: Integer;\n"
        "begin\n"
        "  F := TForm.Create(nil); S := F;\n"
        "  for I := 1 to %1 do begin %2 if S <> F then S.InsertComponent(C); S := C; end;\n"
        "  WriteLn(F.ComponentCount);\n"
        "  F.Free;\n"
        "  WriteLn('freed');\n"
        "end.").arg(length).arg(make);
    const ScriptOutcome r = runScript(script);
    QVERIFY2(r.ran, qPrintable(r.report));
    // The 1 proves that the chain was really built; had the components stayed with F, the count
    // would equal length. "freed" is written only if F.Free comes back from the whole descent.
    QCOMPARE(r.output, QStringLiteral("1\nfreed\n"));
}
