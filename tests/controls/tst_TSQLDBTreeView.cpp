/*
 * Exercises the node tree against a real nodes table: loading, selecting, counting, searching,
 * editing, copying, deleting and dragging. Each test gets a fresh fixture with seven known nodes,
 * and a local Bench binds a tree to that table and gives it a separate query for results. The
 * tests act through the tree's own calls, menu actions or mouse events, then compare both the
 * items shown and the rows read back through the fixture. Wherever the tree asks the user
 * something, the answer has to be queued in a ScriptedAnswers object before the action that asks.
 */
#include "tests/controls/NodeTreeFixture_helper.h"

#include "controls/TCustomSQLDBTreeView.h"

#include "platform/vcl/CompressStream.h"
#include "core/CoreClasses.h"
#include "core/GlobalState.h"
#include "core/NodeRepository.h"
#include "core/TQueryCell.h"
#include "core/TTableCell.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TParameters.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include "controls/ControlClasses.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <memory>

using qiv::test::NodeTreeFixture;
using qiv::ui::ScriptedAnswers;

namespace {

// A query cell's stored stream (plain, as the tree writes it) for a query with one parameter.
QByteArray queryCellBlob(const QString &sql, const QVariant &param = QVariant())
{
    TQueryCell cell;
    cell.SetMANUALSQL(true);
    cell.SetSQLText({sql});
    // The SQL must already be set and must hold a parameter, because the value goes to the first
    // one without a check. With the default, invalid QVariant this step is skipped and the cell is
    // stored with its query only.
    if (param.isValid())
        qobject_cast<TADOQuery *>(cell.DATASET())->Parameters()->Items(0)->SetValue(param);
    return qiv::vcl::decompressBytes(qiv::core::NodeRepository::cellBlob(cell));
}

// A table cell left at its defaults, put through the same store-and-unpack route as the query
// cell.
QByteArray tableCellBlob()
{
    TTableCell cell;
    return qiv::vcl::decompressBytes(qiv::core::NodeRepository::cellBlob(cell));
}

// The tree over nodes with a result query beside it; the whole bound to one fixture.
struct Bench
{
    // Binding comes last because it already loads the nodes and selects the first one, so the
    // result query has to be open to use by then. After construction a test can look at the tree
    // at once, with node 1 active.
    explicit Bench(NodeTreeFixture &f)
    {
        table = f.openTable(QStringLiteral("nodes"), &owner);
        result = new TADOQuery(&owner);
        result->SetConnectionString(f.connectionString());
        tree = std::make_unique<TSQLDBTreeView>();
        tree->SetAdoQuery(result);
        NodeTreeFixture::bindSqlTree(*tree, NodeTreeFixture::sourceFor(table));
    }
    // Members are destroyed in reverse order, so the tree, declared last, goes before the owner
    // and the query the owner holds. Keep tree below owner, or the tree would outlive the objects
    // it is bound to.
    QObject owner;
    TADOTable *table = nullptr;
    TADOQuery *result = nullptr;
    std::unique_ptr<TSQLDBTreeView> tree;
};

// Takes the direct children only, in the order shown. The text is what the item displays, so a
// query node that has been run comes with its count.
QStringList captions(QTreeWidgetItem *parent)
{
    QStringList list;
    for (int i = 0; i < parent->childCount(); ++i)
        list << parent->child(i)->text(0);
    return list;
}

} // namespace

// Each slot builds its own Bench from f and shares nothing with the others except the process-wide
// settings and class registry.
class tst_TSQLDBTreeView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest runs init and cleanup around each test function, and around each data row too, so
    // changes one test makes to the rows do not reach the next.
    void init();
    void cleanup();

    void loadsQueryBranchesInKindThenTextOrder();
    // The _data suffix makes this the row supplier for the slot of the same name; QtTest does not
    // run it as a test itself.
    void rootRowIsTheSingleTopNodeWithDisplayRoot_data();
    void rootRowIsTheSingleTopNodeWithDisplayRoot();
    void emptyTableSelectsNothing();
    void missingColumnLeavesTheOldNodes();
    void reopenedTableKeepsSelectionAndExpansion();
    void deletingQueryNodeDeletesItsWholeBranch();
    void deletingOtherNodeDeletesOnlyItsRow();
    void cancelledDeleteChangesNothing();
    void pasteIntoOwnBranchIsRefused();
    void pasteCopiesBranchUnderNewIds();
    void newNodeGetsNextIdAndDefaultCaption();
    void renameKeepsBlanksAndDropsOnlyTheCount();
    void readOnlyCommandTogglesAndWritesEachTime();
    void selectingQueryNodeRunsItAndShowsCount();
    void lastQueryBelongsToEachTree();
    void selectingTableNodeRunsNothing();
    void selectionLocatesByTheBoundKeyColumn();
    void searchNeedsWildcardOnceCountShown();
    void searchNotFoundWithoutWrapRemovesSelection();
    void dragMovesNodeAndWritesItsParent();
    void identifiersAreQuotedAndTextsBound();
    void treeIsRegisteredUnderItsClassName();
    void grabsATreePicture();

private:
    // Made in init and dropped in cleanup. A Bench is local to its test function, so it is gone
    // before the database under it is.
    std::unique_ptr<NodeTreeFixture> f;
};

void tst_TSQLDBTreeView::initTestCase()
{
    // Goes into the global registry, once and before any tree exists.
    // treeIsRegisteredUnderItsClassName fills a local registry instead and does not depend on this
    // call.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
}

void tst_TSQLDBTreeView::init()
{
    // These settings belong to the whole process, so they are set again before every test rather
    // than relied on from the one before.
    appDatabases().UseADO = true;
    appUser().IsAdmin = true;
    appDatabases().SysDatabaseName = QStringLiteral("aq");
    f = std::make_unique<NodeTreeFixture>();
    // 1 根 (query) holds 3 甲录入 (table, with a child that is never loaded) and 2 乙查询 (query),
    // which holds 4 丙 (query, holding 5 丁) and 7 计数 (query with a parameter).
    const QString insert = QStringLiteral("INSERT INTO nodes (nid, pid, caption, kind, blob, upd) VALUES (?, ?, ?, ?, ?, ?)");
    f->exec(insert, {1, 0, QStringLiteral("根"), 2, QVariant(), QStringLiteral("1")});
    f->exec(insert, {2, 1, QStringLiteral("乙查询"), 2, QVariant(), QStringLiteral("1")});
    // The ids of siblings 2 and 3 run against the expected display order, so loading in plain id
    // order would be noticed. This is also the one row whose upd is 0, which gives the Update()
    // check something to tell apart.
    f->exec(insert, {3, 1, QStringLiteral("甲录入"), 1, tableCellBlob(), QStringLiteral("0")});
    f->exec(insert, {4, 2, QStringLiteral("丙"), 2, QVariant(), QStringLiteral("1")});
    f->exec(insert, {5, 4, QStringLiteral("丁"), 1, QVariant(), QStringLiteral("1")});
    f->exec(insert, {6, 3, QStringLiteral("戊"), 2, QVariant(), QStringLiteral("1")});
    // Node 7 is the one query node with a stored cell. The other query nodes have a NULL blob, so
    // they have nothing to run and show no count.
    f->exec(insert, {7, 2, QStringLiteral("计数"), 2,
                     queryCellBlob(QStringLiteral("select * from items where grp = :g"), QStringLiteral("A")),
                     QStringLiteral("1")});
    // Two rows are in group A and one in B. A count of 2 on node 7 therefore shows that the value
    // A was applied; all rows together would give 3.
    f->exec(QStringLiteral("CREATE TABLE items (id INTEGER, grp VARCHAR(5))"));
    f->exec(QStringLiteral("INSERT INTO items VALUES (1, 'A'), (2, 'A'), (3, 'B')"));
}

void tst_TSQLDBTreeView::cleanup()
{
    f.reset();
}

void tst_TSQLDBTreeView::loadsQueryBranchesInKindThenTextOrder()
{
    Bench b(*f);
    TSQLDBTreeView &tree = *b.tree;
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("根"));
    // Kind first: the table node comes before the query node whose text sorts first.
    QCOMPARE(captions(root), (QStringList{QStringLiteral("甲录入"), QStringLiteral("乙查询")}));
    QCOMPARE(root->child(0)->childCount(), 0); // below a table node nothing is loaded
    // Both are query nodes, so here the text alone decides the order.
    QCOMPARE(captions(root->child(1)), (QStringList{QStringLiteral("丙"), QStringLiteral("计数")}));
    QCOMPARE(captions(root->child(1)->child(0)), QStringList{QStringLiteral("丁")});
    auto *node = tree.FindNode(3);
    QVERIFY(node);
    QCOMPARE(node->NodeType(), quint8(ntTable));
    QCOMPARE(node->Update(), 0);
    QCOMPARE(node->Info(), QStringLiteral("甲录入"));
    // Loading leaves the cell unset even though row 3 has a blob. Selecting the node fills it, as
    // selectingTableNodeRunsNothing checks.
    QCOMPARE(node->Cell(), nullptr);
    // The first node is selected and opened.
    QCOMPARE(tree.ActiveID(), 1);
    QVERIFY(root->isExpanded());
}

void tst_TSQLDBTreeView::rootRowIsTheSingleTopNodeWithDisplayRoot_data()
{
    QTest::addColumn<bool>("displayRoot");
    QTest::addColumn<QStringList>("top");
    // Both rows use node 2 as the root. With the root shown, 乙查询 stands alone at the top; without
    // it, its children 丙 and 计数 move up to the top level.
    QTest::newRow("root shown") << true << QStringList{QStringLiteral("乙查询")};
    QTest::newRow("root's children at the top") << false << QStringList{QStringLiteral("丙"), QStringLiteral("计数")};
}

void tst_TSQLDBTreeView::rootRowIsTheSingleTopNodeWithDisplayRoot()
{
    QFETCH(bool, displayRoot);
    QFETCH(QStringList, top);
    Bench b(*f);
    // The Bench has already loaded the full tree from node 1, so the expected captions appear only
    // if these setters make it load again.
    b.tree->SetDisplayRoot(displayRoot);
    b.tree->SetRootID(2);
    QCOMPARE(captions(b.tree->invisibleRootItem()), top);
    QCOMPARE(b.tree->RootID(), 2);
}

void tst_TSQLDBTreeView::emptyTableSelectsNothing()
{
    // Done before the Bench is built, so the tree is bound to an open table without rows. With
    // nothing selected ActiveID() is -1, not 0, which the rows use as the parent id of the top
    // node.
    f->exec(QStringLiteral("DELETE FROM nodes"));
    Bench b(*f);
    QCOMPARE(b.tree->topLevelItemCount(), 0);
    QCOMPARE(b.tree->Selected(), nullptr);
    QCOMPARE(b.tree->ActiveID(), -1);
}

void tst_TSQLDBTreeView::missingColumnLeavesTheOldNodes()
{
    Bench b(*f);
    QTreeWidgetItem *before = b.tree->topLevelItem(0);
    b.tree->SetFieldType(QStringLiteral("nope"));
    // Comparing the pointer, not the text, shows that the item itself survived: a reload giving
    // the same caption would fail here.
    QCOMPARE(b.tree->topLevelItem(0), before);
    // A BLOB where a plain column belongs fails the check the same way.
    b.tree->SetFieldType(QStringLiteral("kind"));
    // The type column was put back first, so the display column is the only wrong one in this
    // step.
    b.tree->SetFieldDisplay(QStringLiteral("blob"));
    QCOMPARE(b.tree->topLevelItemCount(), 1);
    QCOMPARE(b.tree->topLevelItem(0)->text(0), QStringLiteral("根"));
}

void tst_TSQLDBTreeView::reopenedTableKeepsSelectionAndExpansion()
{
    Bench b(*f);
    // Node 4 is neither the node selected by default nor one opened by default, so finding it
    // selected and expanded later cannot come from a plain first load.
    b.tree->SelectNode(4)->setExpanded(true);
    b.table->Close();
    // Closing the table removes the items, so selection and expansion have to be remembered
    // outside them and applied to the new items by id.
    QCOMPARE(b.tree->topLevelItemCount(), 0);
    b.table->Open();
    QCOMPARE(b.tree->ActiveID(), 4);
    QVERIFY(b.tree->Selected()->isExpanded());
}

void tst_TSQLDBTreeView::deletingQueryNodeDeletesItsWholeBranch()
{
    Bench b(*f);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmDelete"), qiv::ui::IDYES);
    b.tree->SelectNode(2);
    b.tree->DeleteNode();
    // A query node gets the question that names it and warns of the nodes below;
    // deletingOtherNodeDeletesOnlyItsRow gets the plain one.
    QCOMPARE(answers.asked().first().text, QStringLiteral("节点 [乙查询] 下面有子节点，全部删除吗？"));
    QCOMPARE(f->count(QStringLiteral("nid IN (2, 4, 5, 7)")), 0);
    // Of seven rows the branch of node 2 takes four (2, 4, 5 and 7), leaving 1, 3 and 6. The
    // selection ends on node 1, the parent of the deleted node.
    QCOMPARE(f->count(), 3);
    QCOMPARE(b.tree->FindNode(4), nullptr);
    QCOMPARE(b.tree->ActiveID(), 1);
    QVERIFY(b.table->Active());
    // Changing() must be false again after the work is done; the refused paste checks the same
    // after an exception.
    QVERIFY(!b.tree->Changing());
}

void tst_TSQLDBTreeView::deletingOtherNodeDeletesOnlyItsRow()
{
    Bench b(*f);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmDelete"), qiv::ui::IDYES);
    b.tree->SelectNode(3);
    b.tree->DeleteNode();
    QCOMPARE(answers.asked().first().text, QStringLiteral("真的删除所选吗？"));
    QCOMPARE(f->count(QStringLiteral("nid = 3")), 0);
    // Row 6 has node 3 as its parent, but nothing below a table node is loaded, and its row stays
    // when node 3 is deleted.
    QCOMPARE(f->count(QStringLiteral("nid = 6")), 1);
}

void tst_TSQLDBTreeView::cancelledDeleteChangesNothing()
{
    Bench b(*f);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmDelete"), qiv::ui::IDNO);
    b.tree->SelectNode(2);
    b.tree->DeleteNode();
    QCOMPARE(f->count(), 7);
    QVERIFY(b.tree->FindNode(2));
}

void tst_TSQLDBTreeView::pasteIntoOwnBranchIsRefused()
{
    Bench b(*f);
    b.tree->SelectNode(2);
    // The copied node is remembered apart from the selection: the selection then moves on and
    // serves as the paste target.
    b.tree->CopyNodes();
    // Onto itself: nothing, silently.
    b.tree->PasteNodes();
    QCOMPARE(f->count(), 7);
    // Into its own query child: refused with a message, nothing written.
    b.tree->SelectNode(4);
    // Node 4 lies inside the copied branch of node 2. The refusal comes as an exception, so
    // reaching the line after PasteNodes() is itself a failure.
    try {
        b.tree->PasteNodes();
        QFAIL("a paste into the copied node's branch went ahead");
    } catch (const Exception &e) {
        QCOMPARE(e.Message, QStringLiteral("不能把节点粘贴到它自己或它的下级节点中。"));
    }
    QCOMPARE(f->count(), 7);
    QVERIFY(!b.tree->Changing());
}

void tst_TSQLDBTreeView::pasteCopiesBranchUnderNewIds()
{
    Bench b(*f);
    b.tree->SelectNode(4);
    b.tree->CopyNodes();
    b.tree->SelectNode(7);
    b.tree->PasteNodes();
    // 4 丙 and 5 丁 again, under 7, as 8 and 9; kinds, flags and captions kept.
    QCOMPARE(f->count(), 9);
    // Joining the columns lets one scalar check them all; a NULL in any of them would make the
    // whole text NULL and fail the comparison.
    QCOMPARE(f->scalar(QStringLiteral("SELECT caption || '/' || kind || '/' || upd FROM nodes WHERE nid = 8 AND pid = 7")).toString(),
             QStringLiteral("丙/2/1"));
    // The copy of 5 must hang under the copy of 4, which is 8. If parent ids were copied as they
    // stand, this would still read 4.
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid FROM nodes WHERE nid = 9")).toInt(), 8);
    // The tree was reloaded with the selection kept.
    QCOMPARE(b.tree->ActiveID(), 7);
    QVERIFY(b.tree->FindNode(9));
    // Pasting into a table node does nothing.
    b.tree->SelectNode(3);
    b.tree->PasteNodes();
    QCOMPARE(f->count(), 9);
}

void tst_TSQLDBTreeView::newNodeGetsNextIdAndDefaultCaption()
{
    Bench b(*f);
    b.tree->show();
    // With no current item the new node goes to the top level: its row gets pid 0 and it stands at
    // index 1, after 根.
    b.tree->setCurrentItem(nullptr);
    // Commands are taken by position, the first here and the last in the read-only test, so a
    // command added at either end of the menu breaks these tests. The caption check guards against
    // picking the wrong one.
    QAction *add = b.tree->CommandMenu()->actions().at(0);
    QCOMPARE(add->text(), QStringLiteral("新建节点"));
    add->trigger();
    TSQLDBNode *node = b.tree->Selected();
    QVERIFY(node);
    // The highest id in use is 7, so the next one is 8.
    QCOMPARE(node->NodeID(), 8);
    QCOMPARE(node->Text(), QStringLiteral("新建查询"));
    QCOMPARE(node->Info(), QString());
    QCOMPARE(b.tree->indexOfTopLevelItem(node), 1);
    QVERIFY(b.tree->findChild<QLineEdit *>()); // the caption is being edited
    QCOMPARE(f->scalar(QStringLiteral("SELECT caption || '/' || kind || '/' || upd || '/' || pid FROM nodes WHERE nid = 8")).toString(),
             QStringLiteral("新建查询/2/1/0"));
    // The new query node carries a query cell, stored with the row.
    QVERIFY(qobject_cast<TQueryCell *>(node->Cell()));
    QVERIFY(!f->scalar(QStringLiteral("SELECT blob FROM nodes WHERE nid = 8")).toByteArray().isEmpty());
}

void tst_TSQLDBTreeView::renameKeepsBlanksAndDropsOnlyTheCount()
{
    Bench b(*f);
    TSQLDBNode *node = b.tree->SelectNode(7);
    // Selecting node 7 ran its query and added two blanks and the count to the text. Saving has to
    // take that off again, or the row would be stored as 计数  (2条).
    QCOMPARE(node->Text(), QStringLiteral("计数  (2条)"));
    b.tree->SaveNodeRow(node, false);
    QCOMPARE(f->scalar(QStringLiteral("SELECT caption FROM nodes WHERE nid = 7")).toString(), QStringLiteral("计数"));
    // This text has a blank inside and ends in brackets, but the brackets hold no count, so it
    // must reach the row whole.
    node->SetText(QStringLiteral("月 报表 (新)"));
    b.tree->SaveNodeRow(node, false);
    QCOMPARE(f->scalar(QStringLiteral("SELECT caption FROM nodes WHERE nid = 7")).toString(), QStringLiteral("月 报表 (新)"));
    QCOMPARE(node->Text(), QStringLiteral("月 报表 (新)"));
}

void tst_TSQLDBTreeView::readOnlyCommandTogglesAndWritesEachTime()
{
    Bench b(*f);
    ScriptedAnswers answers;
    // Each trigger shows one message, so two answers are queued under the same key, one for each.
    answers.answer(QStringLiteral("tree.readOnly"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("tree.readOnly"), qiv::ui::IDOK);
    b.tree->SelectNode(4);
    QAction *toggle = b.tree->CommandMenu()->actions().last();
    QCOMPARE(toggle->text(), QStringLiteral("设置只读"));
    // Node 4 starts with upd 1. The first trigger writes 0 and reports 只读, the second writes 1 and
    // reports 不只读.
    toggle->trigger();
    QCOMPARE(f->scalar(QStringLiteral("SELECT upd FROM nodes WHERE nid = 4")).toString(), QStringLiteral("0"));
    toggle->trigger();
    QCOMPARE(f->scalar(QStringLiteral("SELECT upd FROM nodes WHERE nid = 4")).toString(), QStringLiteral("1"));
    QCOMPARE(answers.asked().at(0).text, QStringLiteral("只读"));
    QCOMPARE(answers.asked().at(1).text, QStringLiteral("不只读"));
}

void tst_TSQLDBTreeView::selectingQueryNodeRunsItAndShowsCount()
{
    Bench b(*f);
    TSQLDBNode *node = b.tree->SelectNode(7);
    QVERIFY(b.result->Active());
    QCOMPARE(node->Text(), QStringLiteral("计数  (2条)"));
    // Text() carries the count while Info() keeps the bare caption.
    QCOMPARE(node->Info(), QStringLiteral("计数"));
    QCOMPARE(b.tree->LastNodeSQL(), QStringLiteral("select * from items where grp = :g"));
    QCOMPARE(b.tree->LastNodeParams(), QStringList{QStringLiteral("A")});
    // Another row arrives; RefreshNode runs the same query with the same value again.
    f->exec(QStringLiteral("INSERT INTO items VALUES (4, 'A')"));
    // Closed by hand so that the new count can come only from running the query again: items 1, 2
    // and 4 are now in group A, which gives 3.
    b.result->Close();
    b.tree->RefreshNode();
    QCOMPARE(node->Text(), QStringLiteral("计数  (3条)"));
    // Refresh counts every query node on its own query.
    b.tree->Refresh();
    QCOMPARE(node->Text(), QStringLiteral("计数  (3条)"));
    // Node 2 has no stored query, so even a full refresh leaves its text without a count.
    QCOMPARE(b.tree->FindNode(2)->Text(), QStringLiteral("乙查询"));
}

void tst_TSQLDBTreeView::lastQueryBelongsToEachTree()
{
    Bench first(*f);
    // Two trees on the same database, each with its own result query, so a last query kept in
    // common would show up in the second one.
    Bench second(*f);
    first.tree->SelectNode(7);
    QCOMPARE(second.tree->LastNodeSQL(), QString());
    second.tree->RefreshNode(); // nothing to run again
    QVERIFY(!second.result->Active());
    // Only the first tree goes; its table and result query live on in the Bench. The second tree
    // must still run its node, so it may not lean on anything the first one owned.
    first.tree.reset();
    second.tree->SelectNode(7);
    QCOMPARE(second.tree->LastNodeParams(), QStringList{QStringLiteral("A")});
}

void tst_TSQLDBTreeView::selectingTableNodeRunsNothing()
{
    Bench b(*f);
    TSQLDBNode *node = b.tree->SelectNode(3);
    QVERIFY(qobject_cast<TTableCell *>(node->Cell()));
    QVERIFY(!b.result->Active());
    QCOMPARE(node->Text(), QStringLiteral("甲录入"));
    QCOMPARE(b.tree->LastNodeSQL(), QString());
    // In design mode a query node runs nothing either.
    b.tree->SetDesignMode(true);
    // Outside design mode selecting node 7 would add the count, so the bare caption shows that the
    // query was not run.
    QCOMPARE(b.tree->SelectNode(7)->Text(), QStringLiteral("计数"));
}

void tst_TSQLDBTreeView::selectionLocatesByTheBoundKeyColumn()
{
    Bench b(*f);
    b.tree->SelectNode(5);
    QCOMPARE(b.table->FieldByName(QStringLiteral("nid"))->AsInteger(), 5);
    // Going from 5 back to 2 makes the table cursor move to an earlier key, not just onwards.
    b.tree->SelectNode(2);
    QCOMPARE(b.table->FieldByName(QStringLiteral("caption"))->AsString(), QStringLiteral("乙查询"));
}

void tst_TSQLDBTreeView::searchNeedsWildcardOnceCountShown()
{
    Bench b(*f);
    ScriptedAnswers answers;
    // Node 7 is selected once so that its text gains the count, then node 1, so that the search
    // begins above it.
    b.tree->SelectNode(7);
    b.tree->SelectNode(1);
    answers.answerInput(QStringLiteral("tree.find"), QStringLiteral("计数"));
    QVERIFY(b.tree->AskFindString());
    QCOMPARE(answers.asked().last().caption, QStringLiteral("查找"));
    QCOMPARE(answers.asked().last().text, QStringLiteral("要查找"));
    QCOMPARE(answers.asked().last().okCaption, QStringLiteral("开始查找"));
    QCOMPARE(answers.asked().last().cancelCaption, QStringLiteral("取消查找"));
    answers.answer(QStringLiteral("tree.searchFromStart"), qiv::ui::IDYES);
    answers.answer(QStringLiteral("tree.notFound"), qiv::ui::IDOK);
    // The search compares with the whole shown text, so 计数 does not match 计数  (2条). It asks to go
    // on from the start, is told yes, and still reports nothing found.
    b.tree->FindNode1(b.tree->Selected());
    QCOMPARE(answers.asked().last().text, QStringLiteral("\"计数\" 没有找到"));
    answers.answerInput(QStringLiteral("tree.find"), QStringLiteral("计数*"));
    QVERIFY(b.tree->AskFindString());
    // The start node is fetched by id rather than through Selected(), because a failed search can
    // leave nothing selected, as searchNotFoundWithoutWrapRemovesSelection shows.
    b.tree->FindNode1(b.tree->FindNode(1));
    QCOMPARE(b.tree->ActiveID(), 7);
    QCOMPARE(b.tree->SearchText(), QStringLiteral("计数*"));
}

void tst_TSQLDBTreeView::searchNotFoundWithoutWrapRemovesSelection()
{
    Bench b(*f);
    b.tree->SelectNode(4);
    // A match function that refuses every node, so the search has to run to its end whatever the
    // captions are.
    const auto never = [](qiv::controls::BoundNode *, const QVariant &) { return false; };
    QCOMPARE(b.tree->SearchNode(b.tree->FindNode(4), never, QVariant(), false), nullptr);
    QCOMPARE(b.tree->Selected(), nullptr);
    QCOMPARE(b.tree->ActiveID(), -1);
}

void tst_TSQLDBTreeView::dragMovesNodeAndWritesItsParent()
{
    Bench b(*f);
    // Dragging is off by default, as treeIsRegisteredUnderItsClassName checks.
    b.tree->SetEnDrag(true);
    b.tree->resize(300, 300);
    b.tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(b.tree.get()));
    // Node 5 lies two levels below the root's child, and visualItemRect() gives an empty rectangle
    // for an item inside a collapsed branch, so all branches are opened before positions are
    // taken.
    b.tree->expandAll();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("tree.confirmMove"), qiv::ui::IDYES);
    QWidget *port = b.tree->viewport();
    const QPoint from = b.tree->visualItemRect(b.tree->FindNode(5)).center();
    const QPoint to = b.tree->visualItemRect(b.tree->FindNode(7)).center();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(b.tree->ActiveID(), 5);
    // Built by hand so that it states the left button as held during the move; button() itself is
    // NoButton, as for any move event.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), port->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(answers.asked().first().text, QStringLiteral("确实要移动 [丁] 到 [计数] 吗？"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid FROM nodes WHERE nid = 5")).toInt(), 7);
    QCOMPARE(b.tree->FindNode(5)->parentNode(), b.tree->FindNode(7));
    // Without Shift a table node is no target.
    answers.answer(QStringLiteral("tree.confirmMove"), qiv::ui::IDYES);
    // Positions are taken afresh because node 5 has just moved from under 4 to under 7, which
    // shifts rows.
    const QPoint table = b.tree->visualItemRect(b.tree->FindNode(3)).center();
    const QPoint node4 = b.tree->visualItemRect(b.tree->FindNode(4)).center();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, node4);
    QMouseEvent move2(QEvent::MouseMove, QPointF(table), port->mapToGlobal(QPointF(table)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move2);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, table);
    QCOMPARE(f->scalar(QStringLiteral("SELECT pid FROM nodes WHERE nid = 4")).toInt(), 2);
    QCOMPARE(answers.pending(), 1);
}

void tst_TSQLDBTreeView::identifiersAreQuotedAndTextsBound()
{
    Bench b(*f);
    TSQLDBNode *node = b.tree->SelectNode(4);
    // A double quote and a statement in the caption are stored as text.
    const QString text = QStringLiteral("他说\"好\"; DROP TABLE nodes");
    node->SetText(text);
    b.tree->SaveNodeRow(node, false);
    QCOMPARE(f->scalar(QStringLiteral("SELECT caption FROM nodes WHERE nid = 4")).toString(), text);
    // A column named like a keyword works once quoted.
    f->exec(QStringLiteral("CREATE TABLE t2 (\"order\" INTEGER, pid INTEGER, caption VARCHAR(20), kind INTEGER, blob BLOB, upd VARCHAR(2))"));
    f->exec(QStringLiteral("INSERT INTO t2 VALUES (1, 0, 'x', 2, NULL, '1'), (2, 1, 'y', 1, NULL, '1')"));
    QObject owner;
    TADOTable *t2 = f->openTable(QStringLiteral("t2"), &owner);
    // Declared after owner, so this tree is destroyed before the owner of its table.
    TSQLDBTreeView other;
    NodeTreeFixture::bindSqlTree(other, NodeTreeFixture::sourceFor(t2), QStringLiteral("order"));
    QCOMPARE(other.topLevelItemCount(), 1);
    QCOMPARE(captions(other.topLevelItem(0)), QStringList{QStringLiteral("y")});
    // The highest value in the order column is 2, so the next id is 3. This query too has to quote
    // the column name to work.
    QCOMPARE(other.GetNewNodeID(), 3);
}

void tst_TSQLDBTreeView::treeIsRegisteredUnderItsClassName()
{
    qiv::vcl::ClassRegistry registry;
    qiv::controls::registerControlClasses(registry);
    const auto *entry = registry.FindClass(u"TSQLDBTreeView");
    QVERIFY(entry);
    // The parent is handed to the factory, and the checks that follow read the defaults of a tree
    // no test has set up.
    QWidget parent;
    QObject *made = entry->factory(&parent);
    auto *tree = qobject_cast<TSQLDBTreeView *>(made);
    QVERIFY(tree);
    QVERIFY(tree->DisplayRoot());
    QVERIFY(!tree->DisplayFile());
    QCOMPARE(tree->ConfirmOptions(), TCustomAdvTreeView::TConfirmOptions(TCustomAdvTreeView::coDelete1) | TCustomAdvTreeView::coMove1);
    QVERIFY(!tree->EnDrag());
    QCOMPARE(tree->CommandMenu()->actions().size(), 11);
}

void tst_TSQLDBTreeView::grabsATreePicture()
{
    Bench b(*f);
    b.tree->resize(240, 200);
    // Selecting node 7 first puts a count into the picture.
    b.tree->SelectNode(7);
    b.tree->expandAll();
    const QImage image = b.tree->grab().toImage();
    // Writes to a fixed name in the temporary directory, so each run replaces the picture of the
    // last and leaves it there to be looked at.
    QVERIFY(image.save(QDir::temp().filePath(QStringLiteral("qiv-sqltree.png"))));
    QVERIFY(!image.isNull());
}

QTEST_MAIN(tst_TSQLDBTreeView)
#include "tst_TSQLDBTreeView.moc"
