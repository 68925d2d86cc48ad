/*
 * Checks the two models behind the rights pages, NodeRightsModel for the node tree and
 * MenuRightsModel for the menu bar, without any widgets of the pages themselves. A node test fills
 * the fixture's table, calls load() and only then click() or show(); a menu test builds the model
 * from a QMenuBar and uses toggle() and show(). Both models give the edited rights back through
 * blob(), which is decoded and compared. The node states are 0 for hidden, 1 for full and 2 for
 * browse-only. load() also depends on the login state in the global appUser(), which therefore has
 * to be set before it.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/MenuRightsModel.h"
#include "users/NodeRightsModel.h"
#include "users/RightsBlob.h"

#include "core/GlobalState.h"

#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// Folder 10 holds leaf 11 and folder 12, which holds leaf 13; leaf 14 and folder 15 (with leaf
// 16 and leaf 17) at the top.
void addNodes(UsersFixture &f)
{
    // The arguments are id, parent (0 at the top), kind (0 for a folder, 1 or 2 for a leaf) and
    // position among the siblings, so 12 is the second child of folder 10.
    f.addNode(10, 0, 0, 0);
    f.addNode(11, 10, 1, 0);
    f.addNode(12, 10, 0, 1);
    f.addNode(13, 12, 2, 0);
    f.addNode(14, 0, 1, 1);
    f.addNode(15, 0, 0, 2);
    f.addNode(16, 15, 1, 0);
    f.addNode(17, 15, 1, 1);
}

// The id has to be one the model holds, because at() accepts no index outside the list.
int stateOf(const NodeRightsModel &m, int id)
{
    return m.items().at(m.indexOf(id)).state;
}

// One digit for each node in tree order: with all eight nodes, 11001121 means 12 and 13 hidden, 16
// browse-only and the rest full.
QString states(const NodeRightsModel &m)
{
    QString s;
    for (const NodeRightsModel::Item &item : m.items())
        s += QString::number(item.state);
    return s;
}

// 文件 (mnuFile: 打开 mnuOpen, separator, 保存 mnuSave), 工具 (mnuTools).
struct Menus
{
    QMenuBar bar;
    // The rights know an item by its object name and not by its caption. For a submenu the name is
    // set on the QMenu itself. In the model the rows become 0 mnuFile, 1 mnuOpen, 2 mnuSave, 3
    // mnuTools.
    Menus()
    {
        QMenu *file = bar.addMenu(QStringLiteral("文件"));
        file->setObjectName(QStringLiteral("mnuFile"));
        file->addAction(QStringLiteral("打开"))->setObjectName(QStringLiteral("mnuOpen"));
        file->addSeparator();
        file->addAction(QStringLiteral("保存"))->setObjectName(QStringLiteral("mnuSave"));
        bar.addAction(QStringLiteral("工具"))->setObjectName(QStringLiteral("mnuTools"));
    }
};

} // namespace

class tst_RightsModels : public QObject
{
    Q_OBJECT
private slots:
    void treeCopyHasEveryNodeInTreeOrder();
    void clicksCycleStates_data();
    void clicksCycleStates();
    void aFolderTakesItsSubtreeWithIt();
    void nodeBelowAHiddenOrBrowseOnlyNodeCannotChange();
    void capKeepsCappedNodesBrowseOnly();
    void builtBlobListsOnlyTopmostHiddenNodes();
    void shownBlobHidesTheSubtreeOfEveryListedNode();
    void treeHoldsOnlyWhatThePersonUsingItSees();
    void entriesOfNodesThePersonCannotSeeAreKept();
    void menuCopyLeavesOutSeparatorsAndNeverTouchesTheBar();
    void denyingAnItemDeniesEverythingBelowIt();
    void allowingAnItemKeepsTheGroupsDenialsBelowIt();
    void menuClicksDependOnWhoEditsWhat_data();
    void menuClicksDependOnWhoEditsWhat();
    void shownMenuBlobAppliesSubItems();
};

void tst_RightsModels::treeCopyHasEveryNodeInTreeOrder()
{
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    QList<int> ids;
    for (const NodeRightsModel::Item &item : m.items())
        ids << item.id;
    // A folder's whole subtree comes before its next sibling: 13 below 12 precedes 14.
    QCOMPARE(ids, (QList<int>{10, 11, 12, 13, 14, 15, 16, 17}));
    // A path ends with a backslash after the node's own name too.
    QCOMPARE(m.path(m.indexOf(13)), QStringLiteral("节点10\\节点12\\节点13\\"));
    // Before any blob is shown every node has full rights.
    QCOMPARE(states(m), QStringLiteral("11111111"));
}

void tst_RightsModels::clicksCycleStates_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QList<int>>("cycle");
    // The cycle lists the states after each click, starting from full. A folder leaves out
    // browse-only, which only a leaf can have.
    QTest::newRow("leaf: full, browse-only, hidden, full") << 14 << QList<int>{2, 0, 1};
    QTest::newRow("folder: full, hidden, full") << 15 << QList<int>{0, 1};
}

void tst_RightsModels::clicksCycleStates()
{
    QFETCH(int, node);
    QFETCH(QList<int>, cycle);
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    for (int expected : cycle) {
        // The empty second argument is the cap, here one that limits nothing.
        QVERIFY(m.click(m.indexOf(node), {}));
        QCOMPARE(stateOf(m, node), expected);
    }
}

void tst_RightsModels::aFolderTakesItsSubtreeWithIt()
{
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    // Leaf 16 is made different from 17 first, to show that the folder does not remember it:
    // opened again, both leaves are full and 16 is not back at browse-only.
    m.click(m.indexOf(16), {}); // browse-only
    m.click(m.indexOf(15), {}); // the folder hidden: both leaves with it
    QCOMPARE(stateOf(m, 16), 0);
    QCOMPARE(stateOf(m, 17), 0);
    m.click(m.indexOf(15), {});
    QCOMPARE(stateOf(m, 16), 1);
    QCOMPARE(stateOf(m, 17), 1);
}

void tst_RightsModels::nodeBelowAHiddenOrBrowseOnlyNodeCannotChange()
{
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    m.click(m.indexOf(10), {});
    // Node 13 is two levels below the hidden folder 10, so the whole line of parents counts and
    // not just folder 12. The refused click returns false and changes nothing.
    QVERIFY(!m.click(m.indexOf(13), {}));
    QCOMPARE(stateOf(m, 13), 0);
}

void tst_RightsModels::capKeepsCappedNodesBrowseOnly()
{
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    // The group has 16 browse-only: its member's 16 goes from hidden to browse-only, not full.
    const QStringList cap{QStringLiteral("16")};
    // Going down is not affected by the cap: the two clicks take 16 from full to browse-only and
    // to hidden. It only shows on the way up, where the third click stops at 2 instead of 1.
    m.click(m.indexOf(16), cap);
    m.click(m.indexOf(16), cap);
    QCOMPARE(stateOf(m, 16), 0);
    m.click(m.indexOf(16), cap);
    QCOMPARE(stateOf(m, 16), 2);
    // Opening the hidden folder again leaves the capped leaf browse-only and the other full.
    m.click(m.indexOf(15), cap);
    QCOMPARE(stateOf(m, 15), 0);
    m.click(m.indexOf(15), cap);
    // The folder itself opens fully; the cap is applied to each leaf below it by its own id.
    QCOMPARE(stateOf(m, 15), 1);
    QCOMPARE(stateOf(m, 16), 2);
    QCOMPARE(stateOf(m, 17), 1);
}

void tst_RightsModels::builtBlobListsOnlyTopmostHiddenNodes()
{
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    m.click(m.indexOf(10), {}); // hides 11, 12, 13 with it
    m.click(m.indexOf(14), {}); // browse-only
    // Leaf 17 takes two clicks to become hidden. Its folder 15 stays full, so 17 must be listed
    // itself, whereas 11, 12 and 13 are covered by folder 10.
    m.click(m.indexOf(17), {});
    m.click(m.indexOf(17), {}); // hidden
    QCOMPARE(readNodeRights(m.blob()),
             (NodeRights{{QStringLiteral("10"), QStringLiteral("17")}, {QStringLiteral("14")}}));
    // Back to full everywhere: two empty lists, not no blob.
    NodeRightsModel fresh;
    fresh.load();
    QCOMPARE(readNodeRights(fresh.blob()), NodeRights{});
}

void tst_RightsModels::shownBlobHidesTheSubtreeOfEveryListedNode()
{
    UsersFixture f;
    addNodes(f);
    NodeRightsModel m;
    m.load();
    // Leaves a state behind that show() has to clear: 14 is full again in the result because the
    // blob does not name it.
    m.click(m.indexOf(14), {});
    // Only folder 12 is listed, and 13 is hidden with it. No node has id 99, and that entry is
    // passed over.
    m.show(writeNodeRights({{QStringLiteral("12"), QStringLiteral("99")}, {QStringLiteral("16")}}));
    QCOMPARE(states(m), QStringLiteral("11001121"));
    // No blob means no restriction, so all nodes go back to full.
    m.show(std::nullopt);
    QCOMPARE(states(m), QStringLiteral("11111111"));
}

// A person whose own rights hide folder 12 (and 13 below it) and leaf 17.
void logInAsPersonWithHiddenNodes()
{
    // HiddenNodes names 13 as well as its folder 12, which is the expanded form a login leaves in
    // appUser().
    appUser().IsAdmin = false;
    appUser().HiddenNodes = QStringList{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("17")};
}

void tst_RightsModels::treeHoldsOnlyWhatThePersonUsingItSees()
{
    UsersFixture f;
    addNodes(f);
    // Has to come before load(), which is where the hidden nodes are left out.
    logInAsPersonWithHiddenNodes();
    NodeRightsModel m;
    m.load();
    QList<int> ids;
    for (const NodeRightsModel::Item &item : m.items())
        ids << item.id;
    QCOMPARE(ids, (QList<int>{10, 11, 14, 15, 16}));
    // children holds rows of items() and not node ids; the hidden folder 12 must not leave a row
    // behind in it.
    QCOMPARE(m.items().at(m.indexOf(10)).children, QList<int>{m.indexOf(11)});
    // The administrator sees every node whatever lists are left.
    appUser().IsAdmin = true;
    // HiddenNodes is still set here; IsAdmin alone decides, and loading again replaces the shorter
    // list with all eight nodes.
    m.load();
    QCOMPARE(m.items().size(), 8);
}

void tst_RightsModels::entriesOfNodesThePersonCannotSeeAreKept()
{
    UsersFixture f;
    addNodes(f);
    logInAsPersonWithHiddenNodes();
    NodeRightsModel m;
    m.load();
    // A colleague's stored rights name nodes the editing person cannot see, and a deleted node.
    m.show(writeNodeRights({{QStringLiteral("12"), QStringLiteral("99"), QStringLiteral("14")},
                            {QStringLiteral("17"), QStringLiteral("16")}}));
    // The rows are 10, 11, 14, 15 and 16, so the 0 is node 14 and the 2 is node 16.
    QCOMPARE(states(m), QStringLiteral("11012"));
    m.click(m.indexOf(14), {}); // hidden -> full
    // 12 and 17 exist but are out of the editing person's sight, so their entries are carried over
    // unchanged. 99 names no node and is dropped, and 14 is gone because it was just opened. A
    // visible node's entry comes before a carried one: 16, then 17.
    QCOMPARE(readNodeRights(m.blob()),
             (NodeRights{{QStringLiteral("12")}, {QStringLiteral("16"), QStringLiteral("17")}}));
}

void tst_RightsModels::menuCopyLeavesOutSeparatorsAndNeverTouchesTheBar()
{
    Menus menus;
    MenuRightsModel m;
    m.build(&menus.bar);
    QStringList names;
    for (const MenuRightsModel::Item &item : m.items())
        names << item.name;
    QCOMPARE(names, (QStringList{QStringLiteral("mnuFile"), QStringLiteral("mnuOpen"), QStringLiteral("mnuSave"),
                                 QStringLiteral("mnuTools")}));
    // The arguments are the row, whether the administrator edits, the type of the node whose
    // rights are edited and the names its group denies. The change stays in the model and the
    // bar's own actions remain enabled.
    QVERIFY(m.toggle(0, true, 1, {}));
    for (QAction *a : menus.bar.actions())
        QVERIFY(a->isEnabled());
}

void tst_RightsModels::denyingAnItemDeniesEverythingBelowIt()
{
    Menus menus;
    MenuRightsModel m;
    m.build(&menus.bar);
    m.show(std::nullopt);
    QVERIFY(m.toggle(0, true, 1, {}));
    // Unlike the node blob, the menu blob names every denied item and not just the topmost one.
    QCOMPARE(readMenuRights(m.blob()),
             (QStringList{QStringLiteral("mnuFile"), QStringLiteral("mnuOpen"), QStringLiteral("mnuSave")}));
    // A sub-item below a denied item cannot be allowed on its own.
    QVERIFY(!m.toggle(1, true, 1, {}));
    // Allowing the menu again also allows the items below it.
    QVERIFY(m.toggle(0, true, 1, {}));
    QCOMPARE(readMenuRights(m.blob()), QStringList{});
}

void tst_RightsModels::allowingAnItemKeepsTheGroupsDenialsBelowIt()
{
    Menus menus;
    MenuRightsModel m;
    m.build(&menus.bar);
    m.show(std::nullopt);
    const QStringList cap{QStringLiteral("mnuSave")};
    // The first toggle denies mnuFile with both its items, the second allows them again except
    // mnuSave, which the group denies.
    QVERIFY(m.toggle(0, false, 3, cap));
    QVERIFY(m.toggle(0, false, 3, cap));
    QCOMPARE(readMenuRights(m.blob()), cap);
    // The administrator is not held by a cap.
    QVERIFY(m.toggle(0, true, 1, cap));
    QVERIFY(m.toggle(0, true, 1, cap));
    QCOMPARE(readMenuRights(m.blob()), QStringList{});
}

void tst_RightsModels::menuClicksDependOnWhoEditsWhat_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("changes");
    // The administrator changes the rights of a group and of no other kind; anyone else changes
    // those of a duty or a person but not a group's.
    QTest::newRow("administrator, domain") << true << 0 << false;
    QTest::newRow("administrator, group") << true << 1 << true;
    QTest::newRow("administrator, duty") << true << 2 << false;
    QTest::newRow("administrator, person") << true << 3 << false;
    QTest::newRow("person, group") << false << 1 << false;
    QTest::newRow("person, duty") << false << 2 << true;
    QTest::newRow("person, person") << false << 3 << true;
}

void tst_RightsModels::menuClicksDependOnWhoEditsWhat()
{
    QFETCH(bool, admin);
    QFETCH(int, type);
    QFETCH(bool, changes);
    Menus menus;
    MenuRightsModel m;
    m.build(&menus.bar);
    // Row 3 is mnuTools, a plain item at the top with no parent that could refuse the click.
    QCOMPARE(m.toggle(3, admin, type, {}), changes);
    QCOMPARE(!m.items().at(3).enabled, changes);
    // A capped item stays as the group has it, for anyone but the administrator.
    if (!admin)
        QVERIFY(!m.toggle(3, admin, type, {QStringLiteral("mnuTools")}));
}

void tst_RightsModels::shownMenuBlobAppliesSubItems()
{
    Menus menus;
    MenuRightsModel m;
    m.build(&menus.bar);
    m.show(writeMenuRights({QStringLiteral("mnuSave"), QStringLiteral("MNUTOOLS")}));
    // A denial goes down and not up: mnuFile stays allowed although one of its items is denied.
    QVERIFY(m.items().at(0).enabled);
    QVERIFY(!m.items().at(2).enabled);
    // Names count in their letter case, as the login applies them.
    QVERIFY(m.items().at(3).enabled);
    // MNUTOOLS matches no item and does not get into the blob built from the model.
    QCOMPARE(readMenuRights(m.blob()), QStringList{QStringLiteral("mnuSave")});
}

QTEST_MAIN(tst_RightsModels)
#include "tst_RightsModels.moc"
