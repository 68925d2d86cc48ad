/*
 * Checks the rules for the tree of domains, groups, duties and persons stored in User_aq: where a
 * new node goes, who sees which nodes, who may create, rename or delete, and what a delete takes
 * with it. The tests that need rows build their own UsersFixture and fill it with
 * addOrganisation(), then call the user functions, which reach the same rows through
 * userConnection(). The acting user is global state behind appUser(), so it has to be set before
 * the call that depends on it. Results are mostly read back from the table, so that a refusal is
 * also shown to have stored nothing.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/UserAdministration.h"
#include "users/UserTables.h"
#include "users/UserTree.h"

#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"
#include "platform/text/Exception.h"
#include "platform/ui/DialogMessageService.h"

#include <QtCore/QSet>

#include <QtTest/QTest>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// Domain 总部 (1) > group 北区 (2) > duty 经理 (3) > person li (4); wang (5) in 北区; sub-group
// 一组 (6) with sun (7); group 南区 (8) with zhao (9); qian (10) directly under the domain; a second
// domain 分部 (11) with group 西区 (12) and zhou (13); a root group 独立组 (14).
void addOrganisation(UsersFixture &f)
{
    // As type, 0 is a domain, 1 a group, 2 a duty and 3 a person; parent -1 marks a root. The gids
    // run from 1 to 14 without a gap, and tests below count on that: the next node created gets
    // 15, and an untouched table has 14 rows.
    f.addUser({.gid = 1, .name = QStringLiteral("总部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2});
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 3});
    f.addUser({.gid = 5, .name = QStringLiteral("wang"), .type = 3, .parent = 2});
    f.addUser({.gid = 6, .name = QStringLiteral("一组"), .type = 1, .parent = 2});
    f.addUser({.gid = 7, .name = QStringLiteral("sun"), .type = 3, .parent = 6});
    f.addUser({.gid = 8, .name = QStringLiteral("南区"), .type = 1, .parent = 1});
    f.addUser({.gid = 9, .name = QStringLiteral("zhao"), .type = 3, .parent = 8});
    f.addUser({.gid = 10, .name = QStringLiteral("qian"), .type = 3, .parent = 1});
    f.addUser({.gid = 11, .name = QStringLiteral("分部"), .type = 0, .parent = -1});
    f.addUser({.gid = 12, .name = QStringLiteral("西区"), .type = 1, .parent = 11});
    f.addUser({.gid = 13, .name = QStringLiteral("zhou"), .type = 3, .parent = 12});
    // Stored as a group but without a parent. The administrator's tree shows it as a domain, other
    // viewers do not get it among their roots, and the question about full rights still lists it
    // as a group.
    f.addUser({.gid = 14, .name = QStringLiteral("独立组"), .type = 1, .parent = -1});
}

// Keeps the order of the nodes, so comparing the result also fixes the order in which the tree
// delivers them.
QList<int> gids(const QList<TGroupInfo> &nodes)
{
    QList<int> out;
    for (const TGroupInfo &n : nodes)
        out << n.GID;
    return out;
}

// Asks the table itself, in ascending order, so a test sees what is really left and not what a
// delete claims to have removed.
QList<int> remainingGids(UsersFixture &f)
{
    QList<int> out;
    const auto c = qiv::users::userConnection();
    qiv::data::SqlRows rows = c->select(QStringLiteral("SELECT GID FROM User_aq ORDER BY GID"));
    while (rows.next())
        out << rows.value(0).toInt();
    (void)f;
    return out;
}

} // namespace

// Qt Test runs the slots one after another in the order declared here, feeding a slot from its
// _data partner where there is one. A slot that needs rows makes its own fixture, so it does not
// build on rows an earlier slot stored or deleted.
class tst_UserAdministration : public QObject
{
    Q_OBJECT
private slots:
    void newNodeParentFollowsKindAndSelection_data();
    void newNodeParentFollowsKindAndSelection();
    void administratorSeesEveryNodeAndRootsAsDomains();
    void nonAdministratorSeesOnlyOwnGroup();
    void personOutsideEveryGroupSeesNoOtherPersons();
    void deletingADomainRemovesItsWholeSubtreeAndNothingElse();
    void deletingTakesDeletedUsersOutOfFlowSteps();
    void subtreeSizeCountsWhatADeleteRemoves_data();
    void subtreeSizeCountsWhatADeleteRemoves();
    void namesAreChangedOnlyByWhomAndToWhatIsAllowed_data();
    void namesAreChangedOnlyByWhomAndToWhatIsAllowed();
    void onlyTheAdministratorCreatesAndDeletes();
    void createdNodeGetsTheNextGidAndDefaultName();
    void nodeBelowANodeDeletedMeanwhileIsRefused();
    void newPersonsTakeNamesNoOtherPersonLooksLike();
    void fullRightsQuestionListsAtMostEighteenGroups();
};

void tst_UserAdministration::newNodeParentFollowsKindAndSelection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("selectedType"); // -1: nothing selected
    QTest::addColumn<int>("parent");       // -2: the button does nothing
    // The selected node is GID 20 under parent 10.
    const int under = 20, beside = 10, nothing = -2;
    struct Row
    {
        const char *name;
        NewNodeKind kind;
        int type;
        int parent;
    };
    // A node goes inside a selected node that may hold it, or beside one of its own kind. A duty
    // with a group selected gets parent 20, with a duty selected 10, and with a person selected
    // none. A domain ignores the selection and always becomes a root. With a group selected, a new
    // group becomes its sibling, not its sub-group.
    const Row rows[] = {
        {"domain without selection", NewNodeKind::Domain, -1, -1},
        {"domain beside a person", NewNodeKind::Domain, 3, -1},
        {"group without selection", NewNodeKind::Group, -1, nothing},
        {"group under a domain", NewNodeKind::Group, 0, under},
        {"group beside a group", NewNodeKind::Group, 1, beside},
        {"group not under a duty", NewNodeKind::Group, 2, nothing},
        {"group not under a person", NewNodeKind::Group, 3, nothing},
        {"duty not under a domain", NewNodeKind::Duty, 0, nothing},
        {"duty under a group", NewNodeKind::Duty, 1, under},
        {"duty beside a duty", NewNodeKind::Duty, 2, beside},
        {"duty not under a person", NewNodeKind::Duty, 3, nothing},
        {"person not under a domain", NewNodeKind::Person, 0, nothing},
        {"person under a group", NewNodeKind::Person, 1, under},
        {"person under a duty", NewNodeKind::Person, 2, under},
        {"person beside a person", NewNodeKind::Person, 3, beside},
    };
    for (const Row &r : rows)
        QTest::newRow(r.name) << int(r.kind) << r.type << r.parent;
}

void tst_UserAdministration::newNodeParentFollowsKindAndSelection()
{
    QFETCH(int, kind);
    QFETCH(int, selectedType);
    QFETCH(int, parent);
    // Stays empty for the rows with -1, which is how newNodeParent() is told that nothing is
    // selected.
    std::optional<SelectedUserNode> selected;
    if (selectedType >= 0)
        selected = SelectedUserNode{20, selectedType, 10};
    const std::optional<int> got = newNodeParent(NewNodeKind(kind), selected);
    QCOMPARE(got.value_or(-2), parent);
    // The button must be enabled exactly when there is a parent to use. For a duty with a person
    // selected the parent is -2, so the button has to be off. Rows without a selection are left
    // out, since newNodeEnabled() needs a type.
    if (selectedType >= 0 && NewNodeKind(kind) != NewNodeKind::Domain)
        QCOMPARE(newNodeEnabled(NewNodeKind(kind), selectedType), parent != -2);
}

void tst_UserAdministration::administratorSeesEveryNodeAndRootsAsDomains()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    const QList<TGroupInfo> roots = userTreeRoots(UserTreeViewer::current());
    QCOMPARE(gids(roots), (QList<int>{1, 11, 14}));
    // A root group is shown as a domain.
    QCOMPARE(roots.at(2).GType, 0);
    // Direct children only: wang (5), one level further down in group 2, is not among them.
    QCOMPARE(gids(userTreeChildren(1, UserTreeViewer::current())), (QList<int>{2, 8, 10}));
}

void tst_UserAdministration::nonAdministratorSeesOnlyOwnGroup()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = false;
    appUser().CurrentUserID = 4; // li, under the duty of 北区
    // The viewer is built from appUser(), so both fields above must be set first.
    const UserTreeViewer viewer = UserTreeViewer::current();
    // Found by climbing from person 4 over duty 3 to group 2.
    QCOMPARE(viewer.group, 2);
    // The domains, not the root group of another.
    QCOMPARE(gids(userTreeRoots(viewer)), (QList<int>{1, 11}));
    // Below them only 北区: not 南区, not the person directly under the domain.
    QCOMPARE(gids(userTreeChildren(1, viewer)), (QList<int>{2}));
    // The other domain is visible as a root, but its group 12 is not the viewer's and so nothing
    // shows below it.
    QVERIFY(userTreeChildren(11, viewer).isEmpty());
    // Below 北区 its duty and persons; its sub-group is a group of its own.
    QCOMPARE(gids(userTreeChildren(2, viewer)), (QList<int>{3, 5}));
    QCOMPARE(gids(userTreeChildren(3, viewer)), (QList<int>{4}));
}

void tst_UserAdministration::personOutsideEveryGroupSeesNoOtherPersons()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = false;
    appUser().CurrentUserID = 10; // qian, directly under the domain
    // The parent of 10 is a domain, so the viewer has no group. Then the domain shows no children
    // at all, not even the viewer's own node.
    QVERIFY(userTreeChildren(1, UserTreeViewer::current()).isEmpty());
}

void tst_UserAdministration::deletingADomainRemovesItsWholeSubtreeAndNothingElse()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    // Nothing of the tree was ever expanded: the rows come from the table.
    const QList<int> deleted = deleteUserSubtree(1);
    // The deleted root has to come first. The order of the nodes below it is left open, which is
    // why the next check compares sets.
    QCOMPARE(deleted.first(), 1);
    QCOMPARE(QSet<int>(deleted.cbegin(), deleted.cend()), (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(remainingGids(f), (QList<int>{11, 12, 13, 14}));
}

void tst_UserAdministration::deletingTakesDeletedUsersOutOfFlowSteps()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    // Stores one step of the flow. Both user columns hold lists of gids with a semicolon after
    // each one, the last included.
    const auto step = [&](const char *control, const QString &users, const QString &addit) {
        f.exec(QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID, LinkUser, LinkAdditUser) VALUES (?, ?, 1, ?, ?)"),
               {QStringLiteral("报销"), QString::fromLatin1(control), users, addit});
    };
    step("LinkControl1", QStringLiteral("4;13;"), QStringLiteral("7;"));
    step("LinkControl2", QStringLiteral("13;"), QString());
    // Removes gids 2 to 7. Of “4;13;” only “13;” may remain, and “7;” becomes empty; 13 belongs to
    // the other domain, so the second step must come out unchanged.
    deleteUserSubtree(2);
    QCOMPARE(f.scalar(QStringLiteral("SELECT LinkUser FROM Flow_Link WHERE ControlName = 'LinkControl1'")).toString(),
             QStringLiteral("13;"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT LinkAdditUser FROM Flow_Link WHERE ControlName = 'LinkControl1'")).toString(),
             QString());
    QCOMPARE(f.scalar(QStringLiteral("SELECT LinkUser FROM Flow_Link WHERE ControlName = 'LinkControl2'")).toString(),
             QStringLiteral("13;"));
}

void tst_UserAdministration::subtreeSizeCountsWhatADeleteRemoves_data()
{
    QTest::addColumn<int>("gid");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("persons");
    // Gids 1 to 10 are ten nodes, the root included, and 4, 5, 7, 9 and 10 are the five persons
    // among them.
    QTest::newRow("domain") << 1 << 10 << 5;
    // Gids 2 to 7 make six nodes, with the persons 4, 5 and 7.
    QTest::newRow("group with a duty and a sub-group") << 2 << 6 << 3;
    QTest::newRow("person") << 4 << 1 << 1;
    QTest::newRow("root group without children") << 14 << 1 << 0;
    QTest::newRow("no such node") << 99 << 0 << 0;
}

void tst_UserAdministration::subtreeSizeCountsWhatADeleteRemoves()
{
    QFETCH(int, gid);
    QFETCH(int, nodes);
    QFETCH(int, persons);
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    // Has to be asked before the delete below, which takes away the rows it counts.
    const UserSubtreeSize size = userSubtreeSize(gid);
    QCOMPARE(size.nodes, nodes);
    QCOMPARE(size.persons, persons);
    // The delete reports the gid it was given even when no row has it: for 99 the size is 0 nodes,
    // yet the returned list has one entry.
    QCOMPARE(int(deleteUserSubtree(gid).size()), qMax(nodes, 1));
}

void tst_UserAdministration::namesAreChangedOnlyByWhomAndToWhatIsAllowed_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("gid");
    QTest::addColumn<QString>("name");
    // Only a part of the expected message, searched for with contains(), so a row may leave out
    // the rest of the sentence.
    QTest::addColumn<QString>("refusal"); // empty: stored
    const QString notYours = QStringLiteral("你不具有修改名称的权利");
    QTest::newRow("administrator renames a colleague") << true << 5 << QStringLiteral("wang2") << QString();
    QTest::newRow("administrator renames a group") << true << 2 << QStringLiteral("北一区") << QString();
    QTest::newRow("a person renames himself") << false << 4 << QStringLiteral("li2") << QString();
    QTest::newRow("a person renames a colleague") << false << 5 << QStringLiteral("wang2") << notYours;
    QTest::newRow("a person renames his group") << false << 2 << QStringLiteral("北一区") << notYours;
    QTest::newRow("a person renames the domain") << false << 1 << QStringLiteral("x") << notYours;
    QTest::newRow("empty, administrator") << true << 5 << QString() << QStringLiteral("名称不能为空");
    // A name made only of blanks counts as empty, also for a person who may change the name.
    QTest::newRow("blanks, himself") << false << 4 << QStringLiteral("  ") << QStringLiteral("名称不能为空");
    // Letter case does not make a name different: “ZHAO” collides with zhao (9).
    QTest::newRow("another person's name") << true << 5 << QStringLiteral("ZHAO") << QStringLiteral("“ZHAO”已经存在");
    // Blanks at the ends are dropped before the comparison, and the message shows the name without
    // them.
    QTest::newRow("another person's name with blanks") << false << 4 << QStringLiteral(" wang ")
                                                       << QStringLiteral("“wang”已经存在");
    // When the two names are written differently but look alike, the message also names the one
    // already there.
    QTest::newRow("another person's name in full-width letters") << false << 4 << QStringLiteral("ｗａｎｇ")
                                                                 << QStringLiteral("“ｗａｎｇ”已经存在：它看起来和“wang”一样");
    QTest::newRow("another person's name in other letter case and width") << true << 5 << QStringLiteral("Ｚhao")
                                                                          << QStringLiteral("“Ｚhao”已经存在");
    // Characters that show nothing make a name that looks like another's.
    QTest::newRow("zero-width space") << false << 4 << QStringLiteral("wang\u200B") << QStringLiteral("看不见的字符（U+200B）");
    // Without the mark this would be “wang2”, which the first row accepts, so the refusal comes
    // from the character alone and not from a collision.
    QTest::newRow("right-to-left mark") << true << 5 << QStringLiteral("\u200Fwang2") << QStringLiteral("看不见的字符（U+200F）");
    QTest::newRow("Arabic letter mark") << true << 5 << QStringLiteral("wa\u061Cng2") << QStringLiteral("看不见的字符（U+061C）");
    QTest::newRow("byte order mark") << false << 4 << QStringLiteral("li\uFEFF") << QStringLiteral("看不见的字符（U+FEFF）");
    QTest::newRow("variation selector") << false << 4 << QStringLiteral("li\uFE0F") << QStringLiteral("看不见的字符（U+FE0F）");
    // Takes two 16-bit units in a QString. The message must give the whole code point, U+E0100,
    // and not one of its halves.
    QTest::newRow("variation selector beyond 16 bits") << true << 5 << QStringLiteral("wang\U000E0100")
                                                       << QStringLiteral("看不见的字符（U+E0100）");
    QTest::newRow("combining grapheme joiner") << true << 5 << QStringLiteral("wa\u034Fng2") << QStringLiteral("看不见的字符（U+034F）");
    QTest::newRow("Hangul filler") << false << 4 << QStringLiteral("li\u3164") << QStringLiteral("看不见的字符（U+3164）");
    QTest::newRow("braille blank") << true << 5 << QStringLiteral("\u2800wang2") << QStringLiteral("看不见的字符（U+2800）");
    QTest::newRow("object replacement character") << true << 5 << QStringLiteral("wang2\uFFFC") << QStringLiteral("看不见的字符（U+FFFC）");
    // Control characters: an escape starts a terminal's commands, a line break splits the name.
    QTest::newRow("start of heading") << false << 4 << QStringLiteral("li\u0001") << QStringLiteral("控制字符或换行（U+0001）");
    QTest::newRow("escape") << true << 5 << QStringLiteral("\u001B[31mwang2") << QStringLiteral("控制字符或换行（U+001B）");
    // The escape takes exactly four hex digits, so this is U+2028 followed by the digit 2.
    QTest::newRow("line separator") << true << 5 << QStringLiteral("wang\u20282") << QStringLiteral("控制字符或换行（U+2028）");
    // The check on characters covers groups as well, although their names need not be unique.
    QTest::newRow("direction override in a group's name") << true << 2 << QStringLiteral("北\u202E一区")
                                                          << QStringLiteral("看不见的字符（U+202E）");
    // Letters of another script drawn like the Latin ones.
    QTest::newRow("another person's name with a Cyrillic a") << false << 4 << QStringLiteral("w\u0430ng")
                                                             << QStringLiteral("已经存在：它看起来和“wang”一样");
    // The Greek capital alpha and the letter case are evened out together: the name is compared as
    // “zhao”.
    QTest::newRow("another person's name with a Greek alpha, capitals") << true << 5 << QStringLiteral("ZH\u0391O")
                                                                          << QStringLiteral("已经存在：它看起来和“zhao”一样");
    // Names have to differ only among persons. A person may be called like a group, and in the
    // next row a group like a person.
    QTest::newRow("a group's name for a person") << true << 5 << QStringLiteral("南区") << QString();
    QTest::newRow("a person's name for a group") << true << 2 << QStringLiteral("li") << QString();
}

void tst_UserAdministration::namesAreChangedOnlyByWhomAndToWhatIsAllowed()
{
    QFETCH(bool, admin);
    QFETCH(int, gid);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = admin;
    // The acting person is li in each row; in the administrator's rows IsAdmin alone lifts the
    // limits.
    appUser().CurrentUserID = 4;
    // Kept to show later that a refused change left the old name. The gid of each row must exist,
    // because the result is dereferenced unchecked.
    const QString before = readUserRow(gid)->name;
    QString said;
    try {
        writeUserRow(gid, {name, QStringLiteral("说明"), QString()});
    } catch (const Exception &e) {
        said = e.Message;
    }
    if (refusal.isEmpty()) {
        QCOMPARE(said, QString());
        QCOMPARE(readUserRow(gid)->name, name);
    } else {
        // The whole message is printed on failure, since it may be a refusal for another reason
        // than the expected one.
        QVERIFY2(said.contains(refusal), qPrintable(said));
        QCOMPARE(readUserRow(gid)->name, before);
        // A refusal must hold back the entire write. The description sent along with the bad name
        // is valid, yet it may not be stored either.
        QCOMPARE(readUserRow(gid)->description, QString());
    }
    // The description of a colleague, name unchanged, is still written by anyone.
    writeUserRow(5, {QStringLiteral("wang"), QStringLiteral("司机"), QString()});
    // Where the administrator has just renamed 5, the write above also gives the name “wang” back.
    // In the other rows that name is still the stored one, so it does not count as a rename.
    QCOMPARE(readUserRow(5)->description, QStringLiteral("司机"));
}

void tst_UserAdministration::onlyTheAdministratorCreatesAndDeletes()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = false;
    appUser().CurrentUserID = 4;
    // Group 2 is li's own group, and even there a person may not create a node.
    QVERIFY_THROWS_EXCEPTION(Exception, createUserNode(NewNodeKind::Person, 2));
    QVERIFY_THROWS_EXCEPTION(Exception, deleteUserSubtree(5));
    // All 14 rows are still there: neither refused call changed the table before it threw.
    QCOMPARE(remainingGids(f).size(), 14);
}

void tst_UserAdministration::createdNodeGetsTheNextGidAndDefaultName()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    const int gid = createUserNode(NewNodeKind::Duty, 8);
    // One more than the largest gid, 14.
    QCOMPARE(gid, 15);
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 15")).toString(), QStringLiteral("新建职务节点"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT GType FROM User_aq WHERE GID = 15")).toInt(), 2);
    QCOMPARE(f.scalar(QStringLiteral("SELECT ParentGID FROM User_aq WHERE GID = 15")).toInt(), 8);
}

// The node under which a new one was asked for was deleted meanwhile (by another program): the new
// one is refused in words, and no row is left below the node gone.
void tst_UserAdministration::nodeBelowANodeDeletedMeanwhileIsRefused()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    // Takes away group 8 together with zhao (9), standing in for the other program.
    deleteUserSubtree(8);
    // Caught by hand because the wording matters as well as the type. QFAIL ends the test if no
    // exception comes.
    try {
        createUserNode(NewNodeKind::Person, 8, QStringLiteral("Start123"));
        QFAIL("a node was made below one that is gone");
    } catch (const EUserNodeGone &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("要放入的节点已被其他程序删除")), qPrintable(e.Message));
    }
    // The delete removed zhao, the only child of 8, so any row counted here would be the refused
    // person.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq WHERE ParentGID = 8")).toInt(), 0);
    // A root needs no node above it.
    QVERIFY(createUserNode(NewNodeKind::Domain, -1) > 0);
}

// Persons log in by name from one list: each new person's name looks like no other person's, a
// colleague's name written in full-width digits included; the other kinds keep their one name.
void tst_UserAdministration::newPersonsTakeNamesNoOtherPersonLooksLike()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    // The name ends in a full-width 2. That makes the ordinary name ending in 2 unavailable,
    // although no row holds it in that spelling.
    f.addUser({.gid = 15, .name = QStringLiteral("新建个人节点\uFF12"), .type = 3, .parent = 8});
    const auto nameOf = [&](int gid) { return readUserRow(gid)->name; };
    const int first = createUserNode(NewNodeKind::Person, 2, QStringLiteral("Start123"));
    const int second = createUserNode(NewNodeKind::Person, 2, QStringLiteral("Start123"));
    // Created in another group than the first two, and still given a new number: the names are
    // compared across the whole table, not just among siblings.
    const int third = createUserNode(NewNodeKind::Person, 8, QStringLiteral("Start123"));
    QCOMPARE(nameOf(first), QStringLiteral("新建个人节点"));
    // The plain name is taken by the first person and 2 looks like the name of gid 15, so the
    // count goes on to 3.
    QCOMPARE(nameOf(second), QStringLiteral("新建个人节点3"));
    QCOMPARE(nameOf(third), QStringLiteral("新建个人节点4"));
    QCOMPARE(nameOf(createUserNode(NewNodeKind::Duty, 2)), QStringLiteral("新建职务节点"));
    QCOMPARE(nameOf(createUserNode(NewNodeKind::Duty, 2)), QStringLiteral("新建职务节点"));
}

void tst_UserAdministration::fullRightsQuestionListsAtMostEighteenGroups()
{
    UsersFixture f;
    addOrganisation(f);
    // The rows of type 1 in order of gid (2, 6, 8, 12, 14), with the sub-group and the root group
    // among them.
    QCOMPARE(groupsWithoutNodeRights(),
             (QStringList{QStringLiteral("北区"), QStringLiteral("一组"), QStringLiteral("南区"), QStringLiteral("西区"),
                          QStringLiteral("独立组")}));
    QStringList many;
    // Two names more than the question lists, so that the cut after the eighteenth shows.
    for (int i = 1; i <= 20; ++i)
        many << QStringLiteral("组%1").arg(i);
    const QString text = fullRightsQuestion(many);
    QVERIFY(text.startsWith(QStringLiteral("提示：\r\n下列用户具有最高权限！\r\n----------------------\r\n组1\r\n")));
    QVERIFY(text.contains(QStringLiteral("组18\r\n...\r\n----------------------\r\n继续设置上述用户的权限吗？\r\n")));
    // The question names the buttons of the box it is asked in.
    QVERIFY(text.endsWith(QStringLiteral("设置请点击“%1”，否则请点击“%2”")
                              .arg(qiv::ui::DialogMessageService::buttonText(qiv::ui::IDOK),
                                   qiv::ui::DialogMessageService::buttonText(qiv::ui::IDCANCEL))));
    QVERIFY(!text.contains(QStringLiteral("组19")));
    // Exactly eighteen names still fit, so the dots that stand for left-out groups must not
    // appear.
    QVERIFY(!fullRightsQuestion(many.mid(0, 18)).contains(QStringLiteral("...")));
}

QTEST_MAIN(tst_UserAdministration)
#include "tst_UserAdministration.moc"
