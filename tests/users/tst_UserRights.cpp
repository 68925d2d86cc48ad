/*
 * Checks how stored rights become the restrictions of a logged-in person. Rights lie as blobs on
 * the rows of the user tree; a lookup climbs from the person towards the root and takes the
 * nearest blob, and loadLoginRights then adds what the group denies. ApplyUserRights turns that
 * result into state in appUser() and into disabled menu items, widening hidden folders to their
 * subtrees through hiddenSubtrees. The tests follow that path from single blobs to the finished
 * window, with a fresh UsersFixture for each run.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/RightsBlob.h"
#include "users/UserRights.h"

#include "core/GlobalState.h"

#include <QtTest/QTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// The first list holds hidden nodes and the second browse-only ones: the group hides 10 and lets
// 14 be browsed, while the duty hides 14.
const QByteArray kGroupData = writeNodeRights({{QStringLiteral("10")}, {QStringLiteral("14")}});
const QByteArray kDutyData = writeNodeRights({{QStringLiteral("14")}, {}});
const QByteArray kGroupMenu = writeMenuRights({QStringLiteral("mnuTools")});

// Domain 1 > group 2 (with rights) > duty 3 > person 4; person 5 directly under the domain.
void addChain(UsersFixture &f, std::optional<QByteArray> dutyData = std::nullopt,
              std::optional<QByteArray> personData = std::nullopt)
{
    f.addUser({.gid = 1, .name = QStringLiteral("销售部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1, .groupData = kGroupData,
               .groupMenu = kGroupMenu});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2, .groupData = dutyData});
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 3, .groupData = personData});
    // The chain of person 5 is 5, 1 and passes no row with rights, which makes it the case without
    // restrictions.
    f.addUser({.gid = 5, .name = QStringLiteral("zhao"), .type = 3, .parent = 1});
}

// Folder 10 holds data entry 11 and folder 12, which holds query 13; data entry 14 and folder 15
// at the top.
void addNodes(UsersFixture &f)
{
    // The arguments are the node, its parent (0 at the top), its kind (0 folder, 1 data entry, 2
    // query) and its position among its siblings.
    f.addNode(10, 0, 0, 0);
    f.addNode(11, 10, 1, 0);
    f.addNode(12, 10, 0, 1);
    f.addNode(13, 12, 2, 0);
    f.addNode(14, 0, 1, 1);
    f.addNode(15, 0, 0, 2);
}

} // namespace

class tst_UserRights : public QObject
{
    Q_OBJECT
private slots:
    void rightsComeFromTheNearestRowThatHasThem_data();
    void rightsComeFromTheNearestRowThatHasThem();
    void noRightsOnTheChainMeansNoRestriction();
    void aGroupsDenialsHoldBelowItAtLogin_data();
    void aGroupsDenialsHoldBelowItAtLogin();
    void aLoopingChainEnds();
    void hiddenFolderHidesItsWholeSubtree();
    void damagedBlobFailsClosed_data();
    void damagedBlobFailsClosed();
    void applyFillsStateAndSwitchesOffNamedItems();
    void applyWithoutNodeRightsHidesNothing();
};

void tst_UserRights::rightsComeFromTheNearestRowThatHasThem_data()
{
    QTest::addColumn<bool>("dutyHasRights");
    QTest::addColumn<bool>("personHasRights");
    QTest::addColumn<QByteArray>("effective");
    QTest::newRow("person and duty without: the group's") << false << false << kGroupData;
    QTest::newRow("duty with: the duty's") << true << false << kDutyData;
    const QByteArray own = writeNodeRights({{QStringLiteral("15")}, {}});
    // The duty has rights here too, so this row also proves that the search stops at the person
    // and does not go on to the duty.
    QTest::newRow("person with: their own") << true << true << own;
}

void tst_UserRights::rightsComeFromTheNearestRowThatHasThem()
{
    QFETCH(bool, dutyHasRights);
    QFETCH(bool, personHasRights);
    QFETCH(QByteArray, effective);
    UsersFixture f;
    // The person's blob is built a second time from the same lists as the expected one. The
    // comparison of bytes below therefore relies on writeNodeRights giving equal output for equal
    // input.
    addChain(f, dutyHasRights ? std::optional(kDutyData) : std::nullopt,
             personHasRights ? std::optional(writeNodeRights({{QStringLiteral("15")}, {}})) : std::nullopt);
    QCOMPARE(loadInheritedRightsBlob(4, RightsKind::GroupData), std::optional(effective));
    // The menu rights walk separately: only the group has them.
    QCOMPARE(loadInheritedRightsBlob(4, RightsKind::GroupMenu), std::optional(kGroupMenu));
    const LoginRights rights = loadLoginRights(4);
    // The expected value is itself made with united(), so this checks which blobs are combined,
    // not how. With rights on both person and duty, the result is 15 from the person plus 10 and
    // 14 from the group; the duty's hiding of 14 plays no part. The next login test spells the
    // lists out.
    QVERIFY(rights.nodes);
    // What the group denies holds as well.
    QCOMPARE(*rights.nodes, united(readNodeRights(effective), readNodeRights(kGroupData)));
    QCOMPARE(rights.deniedMenus, QStringList{QStringLiteral("mnuTools")});
}

void tst_UserRights::noRightsOnTheChainMeansNoRestriction()
{
    UsersFixture f;
    addChain(f);
    QVERIFY(!loadInheritedRightsBlob(5, RightsKind::GroupData));
    // No row has the number 99. An unknown person gives the same empty result as a chain without
    // rights, not an error.
    QVERIFY(!loadInheritedRightsBlob(99, RightsKind::GroupData));
    const LoginRights rights = loadLoginRights(5);
    // The optional stays empty instead of holding empty lists, so "no rights stored" remains
    // distinct from "rights that deny nothing".
    QVERIFY(!rights.nodes);
    QVERIFY(rights.deniedMenus.isEmpty());
}

void tst_UserRights::aGroupsDenialsHoldBelowItAtLogin_data()
{
    // A null byte array is a null blob.
    QTest::addColumn<QByteArray>("dutyMenu");
    QTest::addColumn<QByteArray>("personMenu");
    QTest::addColumn<QByteArray>("personData");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("hidden");
    const QStringList file{QStringLiteral("mnuFile")};
    const QStringList tools{QStringLiteral("mnuTools")};
    const QString folder = QStringLiteral("10");
    QTest::newRow("own menu rights that deny nothing") << QByteArray() << writeMenuRights({}) << QByteArray() << tools
                                                       << QStringList{folder};
    // The order of the expected list matters: the nearest row's own denials come first, then the
    // group's, giving mnuFile, mnuTools. Hidden nodes follow the same order, 15 before 10.
    QTest::newRow("own menu rights that deny something else")
        << QByteArray() << writeMenuRights(file) << QByteArray() << (file + tools) << QStringList{folder};
    QTest::newRow("the duty's menu rights") << writeMenuRights(file) << QByteArray() << QByteArray() << (file + tools)
                                            << QStringList{folder};
    QTest::newRow("own node rights that hide nothing")
        << QByteArray() << QByteArray() << writeNodeRights({}) << tools << QStringList{folder};
    QTest::newRow("own node rights that hide another folder")
        << QByteArray() << QByteArray() << writeNodeRights({{QStringLiteral("15")}, {}}) << tools
        << QStringList{QStringLiteral("15"), folder};
}

void tst_UserRights::aGroupsDenialsHoldBelowItAtLogin()
{
    QFETCH(QByteArray, dutyMenu);
    QFETCH(QByteArray, personMenu);
    QFETCH(QByteArray, personData);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, hidden);
    // The test is isNull, not isEmpty, because a blob that denies nothing must still be stored; a
    // null array alone means that the row has no rights.
    const auto blob = [](const QByteArray &b) { return b.isNull() ? std::nullopt : std::optional(b); };
    UsersFixture f;
    f.addUser({.gid = 1, .name = QStringLiteral("销售部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1, .groupData = kGroupData,
               .groupMenu = kGroupMenu});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2, .groupMenu = blob(dutyMenu)});
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 3, .groupData = blob(personData),
               .groupMenu = blob(personMenu)});
    const LoginRights rights = loadLoginRights(4);
    QCOMPARE(rights.deniedMenus, menus);
    QVERIFY(rights.nodes);
    QCOMPARE(rights.nodes->hidden, hidden);
    // Browse-only 14 comes from the group in each row of the table, even where the person's own
    // node rights list nothing to browse.
    QCOMPARE(rights.nodes->browseOnly, QStringList{QStringLiteral("14")});
}

void tst_UserRights::aLoopingChainEnds()
{
    UsersFixture f;
    // The two rows are each other's parent, so the climb goes 31, 30, 31 and never meets a root.
    // It has to notice the repeat and end without rights.
    f.addUser({.gid = 30, .name = QStringLiteral("a"), .type = 2, .parent = 31});
    f.addUser({.gid = 31, .name = QStringLiteral("b"), .type = 3, .parent = 30});
    QVERIFY(!loadInheritedRightsBlob(31, RightsKind::GroupData));
}

void tst_UserRights::hiddenFolderHidesItsWholeSubtree()
{
    UsersFixture f;
    addNodes(f);
    // Both the data-entry child and the sub-folder with its query go with the folder.
    QCOMPARE(hiddenSubtrees({QStringLiteral("10")}),
             (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    // The given nodes come first, in their order and without the repeated 12. Their children
    // follow level by level: 13 from 12, then 11 from 10. Folder 12 is also a child of 10 but is
    // already listed, so it is not added again.
    QCOMPARE(hiddenSubtrees({QStringLiteral("12"), QStringLiteral("10"), QStringLiteral("12")}),
             (QStringList{QStringLiteral("12"), QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("11")}));
    // A node that is not in the table is still hidden.
    QCOMPARE(hiddenSubtrees({QStringLiteral("99")}), QStringList{QStringLiteral("99")});
    QCOMPARE(hiddenSubtrees({}), QStringList{});
}

void tst_UserRights::damagedBlobFailsClosed_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<QString>("says");
    QTest::newRow("node rights") << false << QStringLiteral("节点权限");
    QTest::newRow("menu rights") << true << QStringLiteral("菜单权限");
}

void tst_UserRights::damagedBlobFailsClosed()
{
    QFETCH(bool, menu);
    QFETCH(QString, says);
    UsersFixture f;
    // The literal is in two parts because a hex escape takes in as many hex digits as follow;
    // joined, "\x0210" would be a single escape. The length is given so that exactly these four
    // bytes are stored.
    const QByteArray damaged("\x06\x02" "10", 4);
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .groupData = menu ? std::nullopt : std::optional(damaged),
               .groupMenu = menu ? std::optional(damaged) : std::nullopt});
    // Caught by hand and not with the macro, since the message is examined too: it must name the
    // kind of rights that could not be read. QFAIL leaves the function if nothing was thrown.
    try {
        loadLoginRights(4);
        QFAIL("a damaged blob was read");
    } catch (const ERightsError &e) {
        QVERIFY2(e.Message.contains(says), qPrintable(e.Message));
        QVERIFY(e.Message.contains(QStringLiteral("已损坏")));
    }
}

void tst_UserRights::applyFillsStateAndSwitchesOffNamedItems()
{
    UsersFixture f;
    addNodes(f);
    QMainWindow window;
    QMenuBar *bar = window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("文件"));
    // The name sits on the QMenu, not on its action in the bar. Switching it off must therefore
    // lead from the menu to menuAction(), which is what is checked below.
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *open = file->addAction(QStringLiteral("打开"));
    open->setObjectName(QStringLiteral("mnuOpen"));
    QAction *save = file->addAction(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("mnuSave"));
    QAction *tools = bar->addAction(QStringLiteral("工具"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    QAction *help = bar->addAction(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("mnuHelp"));

    LoginRights rights;
    rights.nodes = NodeRights{{QStringLiteral("10")}, {QStringLiteral("14")}};
    // A sub-item is switched off as stored; a name in another letter case switches nothing off.
    rights.deniedMenus = {QStringLiteral("mnuFile"), QStringLiteral("mnuOpen"), QStringLiteral("MNUHELP"),
                          QStringLiteral("mnuTools"), QStringLiteral("mnuGone")};
    // No item is called mnuGone; a stored name without an item must be passed over without
    // disturbing the rest.
    ApplyUserRights(&window, rights);

    QVERIFY(appUser().HiddenNodes);
    // The stored rights name folder 10 alone. The state holds the widened list, so a later lookup
    // of 13 needs no walk up the tree.
    QCOMPARE(*appUser().HiddenNodes,
             (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    QCOMPARE(appUser().BrowseOnlyNodes, QStringList{QStringLiteral("14")});
    QVERIFY(!file->menuAction()->isEnabled());
    QVERIFY(!open->isEnabled());
    // Switching off a menu and one of its items leaves the neighbours' own state alone.
    QVERIFY(save->isEnabled());
    QVERIFY(!tools->isEnabled());
    QVERIFY(help->isEnabled());
}

void tst_UserRights::applyWithoutNodeRightsHidesNothing()
{
    UsersFixture f;
    // Set beforehand so that an overwrite would show. Without node rights the browse-only list is
    // not touched, while the hidden list is replaced by a present but empty one.
    appUser().BrowseOnlyNodes = {QStringLiteral("7")};
    // The window may be null here, as there are no menu names to look up.
    ApplyUserRights(nullptr, LoginRights{});
    QVERIFY(appUser().HiddenNodes);
    QVERIFY(appUser().HiddenNodes->isEmpty());
    // Left as it was.
    QCOMPARE(appUser().BrowseOnlyNodes, QStringList{QStringLiteral("7")});
}

QTEST_MAIN(tst_UserRights)
#include "tst_UserRights.moc"
