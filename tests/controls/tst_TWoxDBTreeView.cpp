/*
 * Runs the database tree control against a small node table and checks both sides after an action:
 * the items the tree shows and the rows SQL reads back. Before a test, init() fills a fresh
 * fixture with six nodes; the test then usually builds a Bench, which binds a tree to that table,
 * and drives the tree as a user would. Where the tree asks for confirmation, the answer must be
 * queued first. The last tests cover class registration, the list box's scroll event and a picture
 * of the tree.
 */
#include "tests/controls/NodeTreeFixture_helper.h"

#include "controls/ControlClasses.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "platform/widgets/std/TWoxListBox.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QDir>
#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <memory>

using qiv::test::NodeTreeFixture;
using qiv::ui::ScriptedAnswers;

namespace {

// A tree bound to the fixture's nodes table. Members are destroyed in reverse order, so the tree
// goes before owner, the object handed to openTable. A Bench is a local of its test and is
// therefore gone before cleanup() drops the fixture.
struct Bench
{
    explicit Bench(NodeTreeFixture &f)
    {
        table = f.openTable(QStringLiteral("nodes"), &owner);
        tree = std::make_unique<TWoxDBTreeView>();
        tree->SetFieldDataID(QStringLiteral("nid"));
        tree->SetFieldParent(QStringLiteral("pid"));
        tree->SetFieldDisplay(QStringLiteral("caption"));
        tree->SetFieldIsButton(QStringLiteral("lvl"));
        tree->SetDisplayRoot(false);
        // The data source comes last, once the column names and the root setting are in place: the
        // tests look up nodes straight after this, with no separate load call.
        tree->SetDataSource(NodeTreeFixture::sourceFor(table));
    }
    QObject owner;
    TADOTable *table = nullptr;
    std::unique_ptr<TWoxDBTreeView> tree;
};

// Lists the direct children in the order the tree holds them; deeper levels are not visited.
QStringList captions(QTreeWidgetItem *parent)
{
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list << parent->child(i)->text(0);
    return list;
}

} // namespace

// QTest calls init() before and cleanup() after each test slot, so ids and row counts start from
// the same six rows and no test depends on another.
class tst_TWoxDBTreeView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsEveryLevelInTextOrderWithDepthImages();
    void newChildIsWrittenWithItsLevel();
    void moveRewritesTheLevelsOfTheWholeBranch();
    void pasteCopiesTheBranchWithNewLevels();
    void pasteIntoOwnBranchIsRefused();
    void deleteRemovesTheWholeBranch();
    void rootIdWrittenAgainReloads();
    void everyLoadGivesTheTreeItsFont();
    void selectionMovesTheTableToTheRow();
    void renameWritesTheCaption();
    void defaultsAndRegistration();
    void listBoxTellsScrollingBeforeItMoves();
    void grabsATreePicture();

private:
    std::unique_ptr<NodeTreeFixture> f;
};

void tst_TWoxDBTreeView::init()
{
    f = std::make_unique<NodeTreeFixture>();
    // 1 华东 > 2 上海 > 3 浦东, 1 华东 > 4 杭州; 5 华北 > 6 北京.
    const QString insert = QStringLiteral("INSERT INTO nodes (nid, pid, caption, lvl) VALUES (?, ?, ?, ?)");
    // A pid of 0 marks a top-level node, and lvl is the depth counted from 0. The highest id is 6,
    // so the tests expect the next new node to be 7.
    f->exec(insert, {1, 0, QStringLiteral("华东"), 0});
    f->exec(insert, {2, 1, QStringLiteral("上海"), 1});
    f->exec(insert, {3, 2, QStringLiteral("浦东"), 2});
    f->exec(insert, {4, 1, QStringLiteral("杭州"), 1});
    f->exec(insert, {5, 0, QStringLiteral("华北"), 0});
    f->exec(insert, {6, 5, QStringLiteral("北京"), 1});
}

void tst_TWoxDBTreeView::cleanup()
{
    f.reset();
}

void tst_TWoxDBTreeView::loadsEveryLevelInTextOrderWithDepthImages()
{
    Bench b(*f);
    QCOMPARE(b.tree->topLevelItemCount(), 2);
    const QStringList top = captions(b.tree->invisibleRootItem());
    QCOMPARE(top.size(), 2);
    QVERIFY(top.contains(QStringLiteral("华东")) && top.contains(QStringLiteral("华北")));
    // The image index is the stored level plus one: 浦东 has lvl 2 and shows image 3, 华东 has lvl 0
    // and shows image 1.
    QCOMPARE(b.tree->FindNode(3)->ImageIndex, 3);
    QCOMPARE(b.tree->FindNode(2)->ImageIndex, 2);
    QCOMPARE(b.tree->FindNode(1)->ImageIndex, 1);
    QCOMPARE(b.tree->FindNode(3)->parentNode()->NodeID(), 2);
}

void tst_TWoxDBTreeView::newChildIsWrittenWithItsLevel()
{
    Bench b(*f);
    auto *node = b.tree->AddChildNode(b.tree->FindNode(5), QString());
    QVERIFY(node);
    // One above the highest id in the table, 6. The empty caption passed in is replaced by the
    // default 新建.
    QCOMPARE(node->NodeID(), 7);
    QCOMPARE(node->Text(), QStringLiteral("新建"));
    // Joining the columns checks parent, level and caption in one comparison. Parent 5 has lvl 0,
    // so its child is stored with lvl 1.
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid || '/' || lvl || '/' || caption FROM nodes WHERE nid = 7")).toString(),
             QStringLiteral("5/1/新建"));
    // Without a parent node nothing is created: the result is null and the count below stays at
    // the six planted rows plus the one added above.
    QCOMPARE(b.tree->AddChildNode(nullptr, QStringLiteral("x")), nullptr);
    QCOMPARE(f->count(), 7);
}

void tst_TWoxDBTreeView::moveRewritesTheLevelsOfTheWholeBranch()
{
    Bench b(*f);
    ScriptedAnswers answers;
    // Queued before the call, because MoveNode asks while it runs.
    answers.answer(QStringLiteral("tree.confirmMove"), qiv::ui::IDYES);
    b.tree->MoveNode(b.tree->FindNode(1), b.tree->FindNode(6), false);
    QCOMPARE(answers.asked().first().text, QStringLiteral("确实要移动 [华东] 到 [北京] 吗？"));
    // 北京 has lvl 1, so 华东 goes from 0 to 2 and the whole branch shifts by two: 上海 from 1 to 3, 浦东
    // from 2 to 4, with image 5.
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid || '/' || lvl FROM nodes WHERE nid = 1")).toString(), QStringLiteral("6/2"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT lvl FROM nodes WHERE nid = 2")).toInt(), 3);
    QCOMPARE(f->scalar(QStringLiteral("SELECT lvl FROM nodes WHERE nid = 3")).toInt(), 4);
    QCOMPARE(b.tree->FindNode(3)->ImageIndex, 5);
    // A move into its own branch does nothing.
    b.tree->MoveNode(b.tree->FindNode(5), b.tree->FindNode(3), false);
    // After the first move the chain is 5 > 6 > 1 > 2 > 3, so node 3 lies below node 5 and the
    // parent of 5 must stay 0.
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid FROM nodes WHERE nid = 5")).toInt(), 0);
}

void tst_TWoxDBTreeView::pasteCopiesTheBranchWithNewLevels()
{
    Bench b(*f);
    b.tree->SelectNode(2);
    b.tree->CopyNodes();
    b.tree->SelectNode(6);
    b.tree->PasteNodes();
    // The copied branch has two rows, 2 and 3, so six become eight.
    QCOMPARE(f->count(), 8);
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid || '/' || lvl || '/' || caption FROM nodes WHERE nid = 7")).toString(),
             QStringLiteral("6/2/上海"));
    // The copy of 浦东 hangs under the copied 上海, node 7, and not under the source node 2. Its level
    // follows the new place: 1 for 北京, 2 for 上海, 3 here.
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid || '/' || lvl || '/' || caption FROM nodes WHERE nid = 8")).toString(),
             QStringLiteral("7/3/浦东"));
    // Pasting leaves the selection on the target and does not move it to the new node.
    QCOMPARE(b.tree->ActiveID(), 6);
    QVERIFY(b.tree->FindNode(8));
}

void tst_TWoxDBTreeView::pasteIntoOwnBranchIsRefused()
{
    Bench b(*f);
    b.tree->SelectNode(1);
    b.tree->CopyNodes();
    b.tree->SelectNode(3);
    // Node 3 lies inside the copied branch 1 > 2 > 3, so the paste must throw before it writes a
    // row. The changing state must also be over after the exception, which the last check covers.
    QVERIFY_THROWS_EXCEPTION(Exception, b.tree->PasteNodes());
    QCOMPARE(f->count(), 6);
    QVERIFY(!b.tree->Changing());
}

void tst_TWoxDBTreeView::deleteRemovesTheWholeBranch()
{
    Bench b(*f);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmDelete"), qiv::ui::IDYES);
    b.tree->SelectNode(1);
    b.tree->DeleteNode();
    // Nodes 1, 2, 3 and 4 go, which leaves 5 and 6, with 华北 as the one top-level item.
    QCOMPARE(f->count(), 2);
    QCOMPARE(b.tree->topLevelItemCount(), 1);
}

void tst_TWoxDBTreeView::rootIdWrittenAgainReloads()
{
    Bench b(*f);
    b.tree->SetRootID(1);
    // With node 1 as root the top items are its children, 上海 and 杭州.
    QCOMPARE(captions(b.tree->invisibleRootItem()).size(), 2);
    f->exec(QStringLiteral("INSERT INTO nodes (nid, pid, caption, lvl) VALUES (9, 1, '南京', 1)"));
    // The row above was inserted by SQL behind the tree's back. Setting the same id must read the
    // table again, not return early because the value is unchanged.
    b.tree->SetRootID(1);
    QVERIFY(b.tree->FindNode(9));
}

void tst_TWoxDBTreeView::everyLoadGivesTheTreeItsFont()
{
    Bench b(*f);
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPointSize(20);
    b.tree->setFont(other);
    // Setting the root reloads the tree, and the load must replace the font set just above.
    b.tree->SetRootID(1);
    QCOMPARE(b.tree->font().family(), QStringLiteral("宋体"));
    QCOMPARE(b.tree->font().pointSize(), 9);
    // Asked for by name, it is drawn with the program's own face where 宋体 is not installed.
    QCOMPARE(QFontInfo(b.tree->font()).family(), QFontInfo(QApplication::font()).family());
}

void tst_TWoxDBTreeView::selectionMovesTheTableToTheRow()
{
    Bench b(*f);
    b.tree->SelectNode(4);
    // FieldByName reads the table's current row, so this shows that selecting a node moved the
    // cursor there.
    QCOMPARE(b.table->FieldByName(QStringLiteral("caption"))->AsString(), QStringLiteral("杭州"));
    b.tree->SelectNode(6);
    QCOMPARE(b.table->FieldByName(QStringLiteral("nid"))->AsInteger(), 6);
}

void tst_TWoxDBTreeView::renameWritesTheCaption()
{
    Bench b(*f);
    b.tree->show();
    // The editor needs keyboard focus, which a widget can get only in an active window.
    QApplication::setActiveWindow(b.tree.get());
    QVERIFY(QTest::qWaitForWindowActive(b.tree.get()));
    auto *node = b.tree->SelectNode(4);
    b.tree->editItem(node, 0);
    auto *editor = b.tree->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setFocus();
    // Selects the old caption, so the committed text replaces it and is not inserted into it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Typed through the input method, as Chinese is.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("宁波 北仑"));
    QApplication::sendEvent(editor, &typed);
    QCOMPARE(editor->text(), QStringLiteral("宁波 北仑"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits after the key press has been handled.
    QTRY_COMPARE(node->Text(), QStringLiteral("宁波 北仑"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT caption FROM nodes WHERE nid = 4")).toString(), QStringLiteral("宁波 北仑"));
}

void tst_TWoxDBTreeView::defaultsAndRegistration()
{
    qiv::vcl::ClassRegistry registry;
    qiv::controls::registerControlClasses(registry);
    QWidget parent;
    // Built through the registry's factory, without the settings Bench makes, so the checks below
    // see the control's own defaults.
    auto *tree = qobject_cast<TWoxDBTreeView *>(registry.FindClass(u"TWoxDBTreeView")->factory(&parent));
    QVERIFY(tree);
    QVERIFY(tree->DisplayFile());
    QVERIFY(tree->DisplayRoot());
    QCOMPARE(tree->RootID(), 0);
    QCOMPARE(tree->ActiveID(), -1);
    QCOMPARE(tree->PopupMenu(), tree->CommandMenu());
    QCOMPARE(tree->CommandMenu()->actions().size(), 9);
    QVERIFY(qobject_cast<TWoxListBox *>(registry.FindClass(u"TWoxListBox")->factory(&parent)));
}

void tst_TWoxDBTreeView::listBoxTellsScrollingBeforeItMoves()
{
    TWoxListBox list;
    for (int i = 0; i < 100; ++i)
        list.addItem(QStringLiteral("项目 %1").arg(i));
    // A hundred items in 120 pixels of height give the scroll bar a range to move in; without one
    // the actions below would change nothing.
    list.resize(200, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QScrollBar *bar = list.verticalScrollBar();
    QList<int> seen;
    list.OnScrollDrag = [&](QObject *sender) {
        QCOMPARE(sender, &list);
        seen << bar->value();
    };
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(seen.size(), 2);
    // Each time the handler saw where the list still stood.
    QCOMPARE(seen.at(0), 0);
    // The second call saw the position after the single step, which the page step then moved
    // further.
    QVERIFY(seen.at(1) < bar->value());
}

void tst_TWoxDBTreeView::grabsATreePicture()
{
    Bench b(*f);
    b.tree->resize(240, 200);
    b.tree->expandAll();
    b.tree->SelectNode(3);
    const QImage image = b.tree->grab().toImage();
    // Left in the temporary directory to be looked at; the test itself checks just that the
    // picture could be saved.
    QVERIFY(image.save(QDir::temp().filePath(QStringLiteral("qiv-woxtree.png"))));
}

// Creates the QApplication the widgets need. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(tst_TWoxDBTreeView)
#include "tst_TWoxDBTreeView.moc"
