/*
 * Lets Pascal scripts create and change the common controls, then checks the printed text and the
 * widgets themselves. Each test gets a new form, which is the parent of its controls and takes
 * them along when it is deleted. runWithObject and runWithObjects bind C++ objects to names in the
 * script and serve where the script does all its work at once. Where its handlers have to answer
 * clicks, keys or timers later, a LiveScript is used: run returns the output of the main block,
 * and output() afterwards holds what the handlers wrote since.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TDateTimePicker.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TRichEdit.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>

// The common controls as scripts drive them: trees and their nodes, list views and their items,
// page controls and their sheets, tab controls, status bars, progress bars and date pickers, each
// checked on the Qt widget after the script ran.
class tst_ComCtrlsArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scriptBuildsATreeView();
    void treeNodesMoveSortAndGo();
    void deletedNodeIsAScriptError();
    void treeViewSavesAndLoadsItsText();
    void treeViewReportsSelectionChanges();
    void treeViewAsksBeforeItChanges();
    void treeViewShowsTheImagesOfItsNodes();
    void treeViewBorderAndChangeDelay();
    void scriptFillsAListView();
    void listItemFlagsAndImageSlots();
    void pageControlTakesSheets();
    void tabControlAndStatusBarAndProgressBar();
    void dateTimePickerTime();
    void dateTimePickerDropsItsCalendarDown();
    void richEditFormatsTheSelection();
    void membersWithoutCounterpart_data();
    void membersWithoutCounterpart();

private:
    // Made by init and deleted by cleanup around each test, so no control with this parent may be
    // used beyond the test that made it.
    TForm *m_form = nullptr;
};

// Runs once for the whole program, because the registry filled here is global, while the form is
// made anew for each test.
void tst_ComCtrlsArea::initTestCase()
{
    installScriptWiring();
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

// The form is shown because a Qt child widget is visible only while its parents are, and the tests
// with clicks and keys need visible controls.
void tst_ComCtrlsArea::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(400, 300);
    m_form->show();
}

// Qt deletes the children with the form, so the tests do not delete their controls themselves. Qt
// Test calls this after a failed test too.
void tst_ComCtrlsArea::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// Turns a tree into one line for each node, parents before their children, with two spaces for
// each level. Shape, order and text can then be compared as a single list; a node 会计 at level 1
// gives "  会计".
QStringList treeLines(QTreeWidget *tree)
{
    QStringList lines;
    // The lambda calls itself, so it needs a named std::function type and captures walk by
    // reference; with auto it could not refer to itself here.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int level) {
        lines << QString(level * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

void tst_ComCtrlsArea::scriptBuildsATreeView()
{
    // AddChildFirst(nil, ...) puts 首 ahead of the other top nodes, and Insert puts 前 directly
    // before Root. In tree order that makes 首, 前, 部门, 财务, 出纳, 人事, so 财务 has the absolute index 3
    // but the index 0 among its siblings. Items.Count takes in all six nodes, Root.Count just the
    // two direct children.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var T: TTreeView; Root, N: TTreeNode;\n"
        "begin\n"
        "  T := TTreeView.Create(Form); T.Parent := Form;\n"
        "  Root := T.Items.Add(nil, '部门');\n"
        "  N := T.Items.AddChild(Root, '财务');\n"
        "  T.Items.AddChild(N, '出纳');\n"
        "  T.Items.AddChild(Root, '人事');\n"
        "  T.Items.AddChildFirst(nil, '首');\n"
        "  T.Items.Insert(Root, '前');\n"
        "  Root.Expand(True);\n"
        "  WriteLn(T.Items.Count, ' ', Root.Count, ' ', N.Level, ' ', N.Parent.Text, ' ', Root.Item[1].Text);\n"
        "  WriteLn(T.Items.Item[3].Text, ' ', N.AbsoluteIndex, ' ', N.HasChildren, ' ', Root.Expanded, ' ', N.GetFirstChild.Text);\n"
        "  T.Selected := N; WriteLn(T.Selected.Text, ' ', N.Selected, ' ', N.Index, ' ', N.TreeView = T);\n"
        "  N.Text := '会计'; WriteLn(T.Items.GetFirstNode.Text);\n"
        "end."), "Form", "TForm", m_form);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("6 2 1 部门 人事\n财务 3 TRUE TRUE 出纳\n财务 TRUE 0 TRUE\n首\n"));
    // The script made the tree with the form as its parent, so the tree is still there after the
    // script and can be found among the form's children.
    auto *tree = m_form->findChild<TTreeView *>();
    QVERIFY(tree);
    QCOMPARE(treeLines(tree), (QStringList{"首", "前", "部门", "  会计", "    出纳", "  人事"}));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("会计"));
}

void tst_ComCtrlsArea::treeNodesMoveSortAndGo()
{
    auto *tree = new TTreeView(m_form);
    // Moving B to the front of A's children gives a, z, y, which is why z follows a in GetNext.
    // AlphaSort turns this into a, y, z with D at index 1. Moving a node into itself has to be
    // refused, as it would cut the branch off from the tree. DeleteChildren leaves A alone, then
    // Clear leaves nothing.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B, C, D: TTreeNode;\n"
        "begin\n"
        "  A := T.Items.Add(nil, 'c'); B := T.Items.Add(nil, 'a'); C := T.Items.AddChild(A, 'z'); D := T.Items.AddChild(A, 'y');\n"
        "  B.MoveTo(A, naAddChildFi);\n"
        "  WriteLn(A.Count, ' ', A.GetFirstChild.Text, ' ', B.Level, ' ', C.GetPrevSibling.Text, ' ', B.GetNext.Text);\n"
        "  A.AlphaSort; WriteLn(A.Item[0].Text, A.Item[1].Text, A.Item[2].Text, ' ', A.IndexOf(D), ' ', D.HasAsParent(A));\n"
        "  try C.MoveTo(C, naAddChild) except WriteLn('refused') end;\n"
        "  A.DeleteChildren; WriteLn(T.Items.Count, ' ', A.HasChildren);\n"
        "  T.Items.Clear; WriteLn(T.Items.Count, ' ', T.Items.GetFirstNode = nil);\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 a 1 a z\nayz 1 TRUE\nrefused\n1 FALSE\n0 TRUE\n"));
}

// A node whose item is gone is a script error, never a crash.
void tst_ComCtrlsArea::deletedNodeIsAScriptError()
{
    auto *tree = new TTreeView(m_form);
    // Deleting A takes its child B along, so the count is 0 while the variable B still refers to
    // the lost node. The error comes at B.Text, after the count has been written.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B: TTreeNode;\n"
        "begin\n"
        "  A := T.Items.Add(nil, 'a'); B := T.Items.AddChild(A, 'b');\n"
        "  A.Delete; WriteLn(T.Items.Count);\n"
        "  WriteLn(B.Text);\n"
        "end."), "T", "TTreeView", tree);
    QVERIFY(r.compiled);
    QVERIFY(!r.ran);
    QCOMPARE(r.output, QStringLiteral("0\n"));
    // Two wordings are accepted: the message for a deleted tree node and the general one for a
    // freed object.
    QVERIFY2(r.report.contains(QStringLiteral("树节点已被删除")) || r.report.contains(QStringLiteral("freed")), qPrintable(r.report));
    QCOMPARE(tree->topLevelItemCount(), 0);
}

void tst_ComCtrlsArea::treeViewSavesAndLoadsItsText()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tree.txt"));
    auto *tree = new TTreeView(m_form);
    auto *copy = new TTreeView(m_form);
    // In tree order the nodes are 根, 枝, 叶 and 二, so Item[2] is 叶 at level 2 and Item[3] is 二.
    // Loading a file that does not exist has to raise an error the script can catch.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var A: TTreeNode;\n"
        "begin\n"
        "  A := T.Items.Add(nil, '根'); T.Items.AddChild(T.Items.AddChild(A, '枝'), '叶'); T.Items.Add(nil, '二');\n"
        "  T.SaveToFile('%1'); Copy.LoadFromFile('%1');\n"
        "  WriteLn(Copy.Items.Count, ' ', Copy.Items.Item[2].Level, ' ', Copy.Items.Item[3].Text);\n"
        "  try Copy.LoadFromFile('%1' + '.none') except WriteLn('missing') end;\n"
        "end.").arg(file),
        {{"T", "TTreeView", tree}, {"Copy", "TTreeView", copy}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("4 2 二\nmissing\n"));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The bytes are checked because a save and load that agree with each other would hide a
    // changed format. A node is one line with a tab for each level, two bytes for each of these
    // Chinese characters, and CR LF at its end, the last line included.
    QCOMPARE(saved.readAll(), QByteArray("\xb8\xf9\r\n\t\xd6\xa6\r\n\t\t\xd2\xb6\r\n\xb6\xfe\r\n"));
    QCOMPARE(treeLines(copy), treeLines(tree));
}

void tst_ComCtrlsArea::treeViewReportsSelectionChanges()
{
    auto *tree = new TTreeView(m_form);
    tree->show();
    LiveScript script;
    // The handlers are set after the nodes have been added, so building the tree writes nothing
    // and the output starts with the click.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject; Node: TTreeNode); begin WriteLn('选中 ', Node.Text); end;\n"
        "procedure Expanded(Sender: TObject; Node: TTreeNode); begin WriteLn('展开 ', Node.Text); end;\n"
        "begin\n"
        "  T.Items.AddChild(T.Items.Add(nil, '甲'), '乙');\n"
        "  T.OnChange := @Changed; T.OnExpanded := @Expanded; T.AutoExpand := True;\n"
        "end."), {{"T", "TTreeView", tree}});
    QVERIFY2(r.ran, qPrintable(r.report));
    // In a Qt scroll area the viewport receives the mouse, and visualItemRect gives its answer in
    // the viewport's coordinates. The click selects 甲 first, and AutoExpand opens it after that,
    // which fixes the order of the two lines.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QCOMPARE(script.output(), QStringLiteral("选中 甲\n展开 甲\n"));
}

// The tree view's handlers may refuse a move of the selection, a collapse and an edit, change the
// text typed, order the nodes, and hear of every node deleted.
void tst_ComCtrlsArea::treeViewAsksBeforeItChanges()
{
    auto *tree = new TTreeView(m_form);
    tree->resize(200, 200);
    tree->show();
    LiveScript script;
    // OnCompare orders by length and not by text: 丁 has one character, 锁定 two and 甲乙丙 three, so
    // the children end up in the reverse of the order they were added in. 甲乙丙 was expanded before
    // the sort and must still be so at its new index 2, which is the final TRUE.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var R: TTreeNode;\n"
        "procedure Changing(Sender: TObject; Node: TTreeNode; var AllowChange: Boolean);\n"
        "begin AllowChange := Node.Text <> '锁定'; WriteLn('换 ', Node.Text, ' ', AllowChange); end;\n"
        "procedure Collapsing(Sender: TObject; Node: TTreeNode; var AllowCollapse: Boolean);\n"
        "begin AllowCollapse := Node.Text <> '根'; WriteLn('收 ', Node.Text, ' ', Node.Expanded); end;\n"
        "procedure Editing(Sender: TObject; Node: TTreeNode; var AllowEdit: Boolean);\n"
        "begin AllowEdit := Node.Level > 0; end;\n"
        "procedure Edited(Sender: TObject; Node: TTreeNode; var S: string);\n"
        "begin S := S + '！'; end;\n"
        "procedure Compare(Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var Compare: Integer);\n"
        "begin Compare := Length(Node1.Text) - Length(Node2.Text); end;\n"
        "procedure Deletion(Sender: TObject; Node: TTreeNode); begin WriteLn('删 ', Node.Text); end;\n"
        "begin\n"
        "  R := T.Items.Add(nil, '根');\n"
        "  T.Items.AddChild(T.Items.AddChild(R, '甲乙丙'), '子'); T.Items.AddChild(R, '锁定'); T.Items.AddChild(R, '丁');\n"
        "  T.OnChanging := @Changing; T.OnCollapsing := @Collapsing; T.OnEditing := @Editing;\n"
        "  T.OnEdited := @Edited; T.OnCompare := @Compare; T.OnDeletion := @Deletion;\n"
        "  R.Expanded := True; R.Item[0].Expanded := True; T.AlphaSort;\n"
        "  WriteLn(R.Item[0].Text, R.Item[1].Text, R.Item[2].Text, ' ', R.Item[2].Expanded);\n"
        "end."), {{"T", "TTreeView", tree}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("丁锁定甲乙丙 TRUE\n"));
    QTreeWidgetItem *root = tree->topLevelItem(0);
    const auto click = [tree](QTreeWidgetItem *item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    click(root->child(0));
    QCOMPARE(tree->currentItem(), root->child(0));
    click(root->child(1));
    QCOMPARE(tree->currentItem(), root->child(0)); // refused
    // Qt keeps the current item and the selection apart, so a refused move has to leave both of
    // them as they were.
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{root->child(0)});
    // From 丁 the key leads to 锁定, the next row, so it meets the same refusal as the click and
    // writes the third line.
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem(), root->child(0)); // the keys ask too
    QCOMPARE(script.output(), QStringLiteral("换 丁 TRUE\n换 锁定 FALSE\n换 锁定 FALSE\n"));

    // The handler is asked before anything closes, so Node.Expanded is still TRUE in both lines,
    // also for 甲乙丙, which may then collapse.
    tree->collapseItem(root);
    QVERIFY(root->isExpanded());
    tree->collapseItem(root->child(2));
    QVERIFY(!root->child(2)->isExpanded());
    QVERIFY(script.output().endsWith(QStringLiteral("收 根 TRUE\n收 甲乙丙 TRUE\n")));

    // The C++ side reaches the script's nodes through the same TTreeNodes, with nodeOf leading
    // from a widget item to its node. EditText gives false when OnEditing refuses, as it does at
    // level 0, and no line editor may be left behind.
    TTreeNodes *nodes = TTreeNodes::of(tree);
    QVERIFY(!nodes->nodeOf(root)->EditText()); // the root refuses
    QVERIFY(!tree->findChild<QLineEdit *>());
    tree->setCurrentItem(root->child(0));
    QVERIFY(nodes->nodeOf(root->child(0))->EditText());
    auto *line = tree->findChild<QLineEdit *>();
    QVERIFY(line);
    // OnEdited gets the typed text as a var parameter and adds ！ to it, so typing 戊 stores 戊！.
    line->setText(QStringLiteral("戊"));
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(root->child(0)->text(0), QStringLiteral("戊！")); // the editor commits when it closes

    nodes->Clear();
    QCOMPARE(tree->topLevelItemCount(), 0);
    // section drops everything up to the last collapse line. Children are reported before their
    // parent, so 子 comes before 甲乙丙 and the root comes last. The match is exact: neither the edit
    // nor the clearing asked OnChanging again.
    QCOMPARE(script.output().section(QStringLiteral("收 甲乙丙 TRUE\n"), 1),
             QStringLiteral("删 戊！\n删 锁定\n删 子\n删 甲乙丙\n删 根\n"));
}

// A tree view with image lists draws each node's image (chosen by the script as it is drawn) and
// its state image, and the selected image while the node is selected.
void tst_ComCtrlsArea::treeViewShowsTheImagesOfItsNodes()
{
    auto *tree = new TTreeView(m_form);
    tree->resize(200, 120);
    tree->show();
    auto *images = new TImageList(m_form);
    auto *states = new TImageList(m_form);
    // Both lists get the same three squares: index 0 is red, 1 blue and 2 green, so a pixel's
    // colour tells which index was used.
    for (const QColor &c : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
        QImage square(16, 16, QImage::Format_ARGB32);
        square.fill(c);
        images->Add(square);
        states->Add(square);
    }
    LiveScript script;
    // The script sets no ImageIndex itself; the handler sets it to Node.Index, which makes the
    // first node red and the second blue. The first node turns green while selected, by its
    // SelectedIndex of 2.
    const ScriptOutcome r = script.run(QStringLiteral(
        "var R: TTreeNode;\n"
        "procedure GetImage(Sender: TObject; Node: TTreeNode); begin Node.ImageIndex := Node.Index; end;\n"
        "begin\n"
        "  R := T.Items.Add(nil, '甲'); T.Items.Add(nil, '乙').StateIndex := 2;\n"
        "  R.SelectedIndex := 2;\n"
        "  T.Images := IL; T.StateImages := SL; T.OnGetImageIndex := @GetImage;\n"
        "  WriteLn(T.Images = IL, T.StateImages = SL);\n"
        "end."), {{"T", "TTreeView", tree}, {"IL", "TCustomImageList", images}, {"SL", "TCustomImageList", states}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\n"));
    QTreeWidgetItem *first = tree->topLevelItem(0);
    QTreeWidgetItem *second = tree->topLevelItem(1);
    // The point (8, 8) is the middle of a 16 by 16 square, well away from its edges.
    QCOMPARE(tree->nodePicture(first, false).pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(tree->nodePicture(first, true).pixelColor(8, 8), QColor(Qt::green));
    const QImage both = tree->nodePicture(second, false);
    // Two pictures of 16 side by side make 32, so x = 24 is the middle of the right one, the
    // node's own image.
    QCOMPARE(both.width(), 32);
    QCOMPARE(both.pixelColor(8, 8), QColor(Qt::green)); // the state image stands left
    QCOMPARE(both.pixelColor(24, 8), QColor(Qt::blue));
    // What is drawn: the first row holds red.
    const QImage shot = tree->viewport()->grab(tree->visualItemRect(first)).toImage();
    // Where the image starts depends on the tree's indent, so the middle row of the picture is
    // searched for red and not read at a fixed x.
    bool red = false;
    for (int x = 0; x < shot.width() && !red; ++x)
        red = shot.pixelColor(x, shot.height() / 2) == QColor(Qt::red);
    QVERIFY(red);
    // The list is deleted while the tree still has it as its Images, so the tree has to notice
    // that it is gone.
    delete images;
    // Only the state list is left: nothing for the first node, the state image for the second.
    QVERIFY(tree->nodePicture(first, false).isNull());
    QCOMPARE(tree->nodePicture(second, false).size(), QSize(16, 16));
}

// Without a border the frame goes, BorderWidth keeps space around the nodes, and with a change
// delay quick moves of the selection make one OnChange for the last node.
void tst_ComCtrlsArea::treeViewBorderAndChangeDelay()
{
    auto *tree = new TTreeView(m_form);
    tree->resize(200, 120);
    tree->show();
    LiveScript script;
    // OnChange is set after the nodes have been added, so they cannot start the change delay
    // before the moves below.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject; Node: TTreeNode); begin WriteLn('选中 ', Node.Text); end;\n"
        "begin\n"
        "  T.Items.Add(nil, '甲'); T.Items.Add(nil, '乙'); T.Items.Add(nil, '丙');\n"
        "  T.BorderStyle := bsNone; T.BorderWidth := 6; T.ChangeDelay := 40; T.OnChange := @Changed;\n"
        "  WriteLn(T.BorderStyle = bsNone, ' ', T.BorderWidth, ' ', T.ChangeDelay);\n"
        "end."), {{"T", "TTreeView", tree}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 6 40\n"));
    QCOMPARE(tree->frameShape(), QFrame::NoFrame);
    // With the frame gone, BorderWidth alone moves the viewport, to (6, 6). The value is polled
    // because Qt may lay the widget out later than the script runs.
    QTRY_COMPARE(tree->viewport()->geometry().topLeft(), QPoint(6, 6));
    // Both moves fall within the delay of 40 milliseconds. The output is therefore still empty
    // right after them, and when the delay is over the handler hears of 丙 alone and not of 甲 in
    // between.
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->setCurrentItem(tree->topLevelItem(2));
    QVERIFY(script.output().isEmpty());
    QTRY_COMPARE(script.output(), QStringLiteral("选中 丙\n"));
}

void tst_ComCtrlsArea::scriptFillsAListView()
{
    // The columns have to be there before the script runs, as it gives them captions and a width
    // by index. Three are needed for the caption and two sub-items.
    auto *view = new TListView(m_form);
    view->setColumnCount(3);
    view->SetViewStyle(TListView::vsReport);
    view->show();
    // Inserting 新 at 0 moves the others down by one, so 员工2 is now Item[2] and has to bring its
    // sub-items and its check mark along. The second FindCaption accepts part of a caption and
    // gives 员工1. Deleting 新 moves the selected 员工3 from index 3 to 2, and it stays selected.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var I: TListItem; K: Integer; Items: TListItems;\n"
        "begin\n"
        "  Items := TListItems.Create(L);\n"
        "  L.Column[0].Caption := '姓名'; L.Column[1].Caption := '部门'; L.Column[1].Width := 80;\n"
        "  L.Checkboxes := True; L.RowSelect := True;\n"
        "  for K := 1 to 3 do begin\n"
        "    I := Items.Add; I.Caption := '员工' + IntToStr(K); I.SubItems.Add('部' + IntToStr(K)); I.SubItems.Add(IntToStr(K * 10));\n"
        "  end;\n"
        "  Items.Item[1].Checked := True; Items.Insert(0).Caption := '新';\n"
        "  WriteLn(Items.Count, ' ', Items.Item[2].SubItems.Text = '部2'#13#10'20'#13#10, ' ', Items.Item[2].Checked);\n"
        "  L.Selected := Items.Item[3]; WriteLn(L.Selected.Caption, ' ', L.SelCount, ' ', L.Selected.Index);\n"
        "  WriteLn(L.FindCaption(0, '员工2', False, True, False).Index, ' ', L.FindCaption(0, '员', True, False, True).Caption);\n"
        "  Items.Delete(0); WriteLn(Items.Count, ' ', Items.IndexOf(L.Selected), ' ', L.Column[1].Width);\n"
        "end."), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("4 TRUE TRUE\n员工3 1 3\n2 员工1\n3 2 80\n"));
    QCOMPARE(view->headerItem()->text(0), QStringLiteral("姓名"));
    QCOMPARE(view->topLevelItemCount(), 3);
    // In the widget a list item is a top-level row with the caption in column 0, so the first
    // sub-item stands in column 1 and the second in column 2.
    QCOMPARE(view->topLevelItem(1)->text(1), QStringLiteral("部2"));
    QCOMPARE(view->topLevelItem(1)->text(2), QStringLiteral("20"));
    QCOMPARE(view->topLevelItem(1)->checkState(0), Qt::Checked);
    QVERIFY(view->topLevelItem(2)->isSelected());
}

// The flags share one accessor by index (Cut 0, DropTarget 1, Focused 2, Selected 3) and the image
// slots one writer (ImageIndex 0, OverlayIndex 1, StateIndex 2).
void tst_ComCtrlsArea::listItemFlagsAndImageSlots()
{
    auto *view = new TListView(m_form);
    view->setColumnCount(1);
    // Each flag is set on one item and also read on the other or through the view, so a mix-up of
    // two indexes would show. Setting OverlayIndex to 3 leaves ImageIndex and StateIndex at -1,
    // and SubItemImages[2] can be set although the item has no sub-items. GetNextItem with nil
    // searches from the start and finds the focused b.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var A, B: TListItem; Items: TListItems;\n"
        "begin\n"
        "  Items := TListItems.Create(L); A := Items.Add; B := Items.Add; A.Caption := 'a'; B.Caption := 'b';\n"
        "  B.Focused := True; WriteLn(A.Focused, B.Focused, L.ItemFocused.Caption);\n"
        "  A.Cut := True; A.DropTarget := True; WriteLn(A.Cut, B.Cut, L.DropTarget.Caption);\n"
        "  A.OverlayIndex := 3; WriteLn(A.ImageIndex, ' ', A.OverlayIndex, ' ', A.StateIndex);\n"
        "  A.SubItemImages[2] := 7; WriteLn(A.SubItemImages[2], ' ', A.SubItemImages[0]);\n"
        "  WriteLn(L.GetNextItem(nil, sdAll, [isFocused]).Caption);\n"
        "  B.Delete; WriteLn(Items.Count);\n"
        "end."), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("FALSETRUEb\nTRUEFALSEa\n-1 3 -1\n7 -1\nb\n1\n"));
}

void tst_ComCtrlsArea::pageControlTakesSheets()
{
    // The sheets are made as children of the form, and they become pages when the script sets
    // their PageControl, in the order of those assignments.
    QList<TTabSheet *> sheets;
    for (const QString &caption : {QStringLiteral("基本"), QStringLiteral("明细"), QStringLiteral("备注")}) {
        auto *sheet = new TTabSheet(m_form);
        sheet->setObjectName(QStringLiteral("Sheet%1").arg(sheets.size() + 1));
        sheet->SetCaption(caption);
        sheets << sheet;
    }
    // Hiding S2 gives it the TabIndex -1 and moves S3 to 1, while S3 keeps PageIndex 2, since that
    // counts hidden sheets too. With its last argument True FindNextPage skips the hidden sheet
    // and finds Sheet3; with False it finds Sheet2. After S3 moves to the front, going backwards
    // from S1 leads to Sheet3.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var P: TPageControl;\n"
        "begin\n"
        "  P := TPageControl.Create(Form); P.Parent := Form;\n"
        "  S1.PageControl := P; S2.PageControl := P; S3.PageControl := P;\n"
        "  P.ActivePageIndex := 1; WriteLn(P.PageCount, ' ', P.ActivePage.Name, ' ', P.Pages[2].Name, ' ', S2.PageControl = P);\n"
        "  S2.TabVisible := False; WriteLn(S2.TabIndex, ' ', S3.TabIndex, ' ', S3.PageIndex);\n"
        "  WriteLn(P.FindNextPage(S1, True, True).Name, ' ', P.FindNextPage(S1, True, False).Name);\n"
        "  S3.PageIndex := 0; P.ActivePage := S1; P.SelectNextPage(False); WriteLn(P.ActivePage.Name);\n"
        "end."),
        {{"Form", "TForm", m_form}, {"S1", "TTabSheet", sheets[0]}, {"S2", "TTabSheet", sheets[1]}, {"S3", "TTabSheet", sheets[2]}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 Sheet2 Sheet3 TRUE\n-1 1 2\nSheet3 Sheet2\nSheet3\n"));
    auto *pages = m_form->findChild<TPageControl *>();
    QVERIFY(pages);
    // The widget holds just the visible sheets, so the count is 2 against the PageCount of 3, and
    // the tabs follow the new order with 备注 first.
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("备注"));
    QCOMPARE(pages->tabText(1), QStringLiteral("基本"));
}

void tst_ComCtrlsArea::tabControlAndStatusBarAndProgressBar()
{
    auto *tabs = new TTabControl(m_form);
    tabs->SetTabs({QStringLiteral("一"), QStringLiteral("二")});
    auto *bar = new TStatusBar(m_form);
    bar->setGeometry(0, 270, 400, 24);
    bar->show();
    auto *progress = new TProgressBar(m_form);
    // Position is kept within Min and Max: three steps of 20 go to 20, 40 and then 50 rather than
    // 60, and StepBy(-5) gives 45. Without that limit the result would be 55.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var P: TStatusPanel;\n"
        "begin\n"
        "  Tabs.Tabs.Add('三'); WriteLn(Tabs.Tabs.Count, ' ', Tabs.TabIndex, ' ', Tabs.TabPosition = tpTop);\n"
        "  P := Bar.Panels.Add; P.Text := '就绪'; P.Width := 120; Bar.Panels.Add.Text := '第2栏';\n"
        "  WriteLn(Bar.Panels.Items[1].Text, ' ', Bar.Panels.Items[0].Width);\n"
        "  Bar.SimplePanel := False;\n"
        "  Prog.Min := 0; Prog.Max := 50; Prog.Step := 20; Prog.StepIt; Prog.StepIt; Prog.StepIt; Prog.StepBy(-5);\n"
        "  WriteLn(Prog.Position);\n"
        "end."),
        {{"Tabs", "TTabControl", tabs}, {"Bar", "TStatusBar", bar}, {"Prog", "TProgressBar", progress}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("3 0 TRUE\n第2栏 120\n45\n"));
    QCOMPARE(tabs->tabBar()->tabText(2), QStringLiteral("三"));
    // The first panel is 120 wide, so the second one has to begin exactly that far from the left
    // edge of the bar's contents.
    QCOMPARE(bar->panelRects().at(1).left(), bar->contentsRect().left() + 120);
    QCOMPARE(progress->value(), 45);
}

void tst_ComCtrlsArea::dateTimePickerTime()
{
    auto *picker = new TDateTimePicker(m_form);
    // The date is set beforehand so that the check after the script can tell whether setting the
    // time left it alone.
    picker->setDate(QDate(2026, 12, 13));
    LiveScript script;
    // A time is a fraction of a day, so 0.5 is 12:00. OnChange is set after Time, so that
    // assignment is not reported.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Changed(Sender: TObject); begin WriteLn('changed'); end;\n"
        "begin\n"
        "  D.Kind := dtkTime; D.Time := 0.5; D.OnChange := @Changed; D.ShowCheckBox := True; D.Checked := False;\n"
        "  WriteLn(D.Time = 0.5, D.Checked, D.DroppedDown);\n"
        "end."), {{"D", "TDateTimePicker", picker}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUEFALSEFALSE\n"));
    QCOMPARE(picker->time(), QTime(12, 0));
    QCOMPARE(picker->date(), QDate(2026, 12, 13));
    // A change made from C++ has to reach the script's handler as well, and once only.
    picker->setTime(QTime(13, 0));
    QCOMPARE(script.output(), QStringLiteral("changed\n"));
}

// The calendar dropping down and closing again run the picker's OnDropDown and OnCloseUp.
void tst_ComCtrlsArea::dateTimePickerDropsItsCalendarDown()
{
    auto *picker = new TDateTimePicker(m_form);
    picker->show();
    LiveScript script;
    // The handler writes DroppedDown itself, which shows that the picker already counts as dropped
    // down while OnDropDown runs.
    const ScriptOutcome r = script.run(QStringLiteral(
        "procedure Down(Sender: TObject); begin WriteLn('落下 ', TDateTimePicker(Sender).DroppedDown); end;\n"
        "procedure Up(Sender: TObject); begin WriteLn('收起'); end;\n"
        "begin D.OnDropDown := @Down; D.OnCloseUp := @Up; end."), {{"D", "TDateTimePicker", picker}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 4, picker->height() / 2)); // the arrow
    QTRY_VERIFY(picker->DroppedDown());
    QCOMPARE(script.output(), QStringLiteral("落下 TRUE\n"));
    // The key goes to the calendar and not to the picker, for the open calendar is what Escape
    // closes. The state is polled because a popup may open and close through the event loop.
    QTest::keyClick(picker->calendarWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!picker->DroppedDown());
    QCOMPARE(script.output(), QStringLiteral("落下 TRUE\n收起\n"));
}

void tst_ComCtrlsArea::richEditFormatsTheSelection()
{
    auto *edit = new TRichEdit(m_form);
    // 重要 starts at index 4, after three characters and a space. The search for 第二 is limited to a
    // length of 3, which does not reach the second line, so it gives -1. The last selection of 6
    // characters takes in four plain and two bold ones, so bold is not consistent across it.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  R.Lines.Add('第一行 重要'); R.Lines.Add('第二行');\n"
        "  R.SelStart := R.FindText('重要', 0, 100, []); R.SelLength := 2;\n"
        "  R.SelAttributes.Style := [fsBold]; R.SelAttributes.Color := clRed; R.SelAttributes.Size := 14;\n"
        "  WriteLn(R.FindText('重要', 0, 100, []), ' ', R.FindText('第二', 0, 3, []), ' ', R.SelAttributes.Size,\n"
        "    ' ', fsBold in R.SelAttributes.Style, ' ', R.SelAttributes.Color = clRed);\n"
        "  R.Paragraph.LeftIndent := 20; WriteLn(R.Paragraph.LeftIndent, ' ', R.Lines.Count);\n"
        "  R.SelStart := 0; R.SelLength := 6; WriteLn(caBold in R.SelAttributes.ConsistentAttributes);\n"
        "end."), "R", "TRichEdit", edit);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("4 -1 14 TRUE TRUE\n20 2\nFALSE\n"));
    QTextCursor cur(edit->document());
    // charFormat describes the character before the cursor, so position 5 tells about 重 at index
    // 4, and position 2 about a character outside the formatted selection.
    cur.setPosition(5);
    QVERIFY(cur.charFormat().font().bold());
    QCOMPARE(cur.charFormat().foreground().color(), QColor(Qt::red));
    cur.setPosition(2);
    QVERIFY(!cur.charFormat().font().bold());
}

// The second column is a part of the compiler's message, which names the member, so a script
// refused for some other reason does not pass.
void tst_ComCtrlsArea::membersWithoutCounterpart_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("report");
    QTest::newRow("list view ViewOrigin") << "WriteLn(L.ViewOrigin)" << "Unknown identifier 'ViewOrigin'";
    QTest::newRow("tab control TabIndex is read only") << "Tabs.TabIndex := 1" << "Property 'TabIndex' is read only";
}

// Members the area does not offer, and assignments to read-only properties, do not compile.
void tst_ComCtrlsArea::membersWithoutCounterpart()
{
    QFETCH(QString, statement);
    QFETCH(QString, report);
    auto *view = new TListView(m_form);
    auto *tabs = new TTabControl(m_form);
    // Both controls are bound for either row, so the compiler knows L and Tabs and can object to
    // nothing but the member used.
    const ScriptOutcome r = runWithObjects(QStringLiteral("var N: TTreeNode; begin %1; end.").arg(statement),
                                           {{"L", "TListView", view}, {"Tabs", "TTabControl", tabs}});
    QVERIFY(!r.ran);
    // ran is false after an error at run time too; this check makes sure that the script was
    // already refused by the compiler.
    QVERIFY(!r.compiled);
    QVERIFY2(r.report.contains(report), qPrintable(r.report));
}

// With Qt Widgets in the build QTEST_MAIN creates a QApplication, which has to exist before init
// makes the first form.
QTEST_MAIN(tst_ComCtrlsArea)
#include "tst_ComCtrlsArea.moc"
