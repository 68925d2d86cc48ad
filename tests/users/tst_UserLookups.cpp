/*
 * Checks the lookups that follow parent links through User_aq, upwards to a group, a duty or the
 * root and downwards to the persons of a group, and the way new rows get their gid. Each test
 * fills its own UsersFixture, and the lookups find those rows through userConnection(). Beside the
 * ordinary tree the tests use missing rows, a missing parent and a ring of parents, where a lookup
 * must end with a plain answer.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/UserLookups.h"
#include "users/UserTables.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"

#include <QtTest/QTest>

using qiv::test::UsersFixture;

namespace {

// Sales (domain) > North (group) > Boss (duty) > Li (person); North > Wang (person); North > Sub
// (group) > Sun (person); Sales > Zhao (person directly under the domain).
void addSales(UsersFixture &f)
{
    // As type, 0 is a domain, 1 a group, 2 a duty and 3 a person. The gids fill 1 to 8, so the
    // next row added gets 9.
    f.addUser({.gid = 1, .name = QStringLiteral("Sales"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("North"), .type = 1, .parent = 1});
    f.addUser({.gid = 3, .name = QStringLiteral("Boss"), .type = 2, .parent = 2});
    f.addUser({.gid = 4, .name = QStringLiteral("Li"), .type = 3, .parent = 3});
    f.addUser({.gid = 5, .name = QStringLiteral("Wang"), .type = 3, .parent = 2});
    f.addUser({.gid = 6, .name = QStringLiteral("Zhao"), .type = 3, .parent = 1});
    f.addUser({.gid = 7, .name = QStringLiteral("Sub"), .type = 1, .parent = 2});
    f.addUser({.gid = 8, .name = QStringLiteral("Sun"), .type = 3, .parent = 7});
}

} // namespace

class tst_UserLookups : public QObject
{
    Q_OBJECT
private slots:
    void groupAboveFindsTheNearestGroup_data();
    void groupAboveFindsTheNearestGroup();
    void dutyParentOnlyForADutyParent();
    void groupPathNamesEveryAncestor();
    void damagedChainsEnd();
    void nextGidFollowsTheLargest();
    void addedRowsTakeTheirGidInTheirTransaction();
    void departmentListsPersonsOfItsDuties();
};

void tst_UserLookups::groupAboveFindsTheNearestGroup_data()
{
    QTest::addColumn<int>("gid");
    QTest::addColumn<int>("group");
    // The climb goes from 4 over duty 3 to group 2.
    QTest::newRow("person under a duty") << 4 << 2;
    QTest::newRow("person under a group") << 5 << 2;
    // The search starts at the node itself, so a group is its own answer.
    QTest::newRow("a group itself") << 2 << 2;
    QTest::newRow("sub-group itself") << 7 << 7;
    QTest::newRow("person directly under the domain") << 6 << -1;
    QTest::newRow("domain") << 1 << -1;
    // A missing row gives the same -1 as a node with no group above it.
    QTest::newRow("no row") << 99 << -1;
}

void tst_UserLookups::groupAboveFindsTheNearestGroup()
{
    QFETCH(int, gid);
    QFETCH(int, group);
    UsersFixture f;
    addSales(f);
    QCOMPARE(GroupAbove(gid), group);
}

void tst_UserLookups::dutyParentOnlyForADutyParent()
{
    UsersFixture f;
    addSales(f);
    QCOMPARE(DutyParent(4), 3);
    QCOMPARE(DutyParent(5), -1);
    // Boss is a duty, but its parent is a group. Unlike GroupAbove(), the node itself does not
    // count.
    QCOMPARE(DutyParent(3), -1);
    QCOMPARE(DutyParent(1), -1);
    QCOMPARE(DutyParent(99), -1);
}

void tst_UserLookups::groupPathNamesEveryAncestor()
{
    UsersFixture f;
    addSales(f);
    // Runs from the root down to the node itself, with a backslash after each name, the last one
    // included.
    QCOMPARE(GroupPath(4), QStringLiteral("Sales\\North\\Boss\\Li\\"));
    QCOMPARE(GroupPath(1), QStringLiteral("Sales\\"));
    QCOMPARE(GroupPath(99), QString());
    // A parent that has no row ends the walk.
    f.addUser({.gid = 20, .name = QStringLiteral("孤儿"), .type = 3, .parent = 77});
    QCOMPARE(GroupPath(20), QStringLiteral("孤儿\\"));
}

void tst_UserLookups::damagedChainsEnd()
{
    UsersFixture f;
    // Two duties, each the parent of the other: a ring without a root, in which an unguarded walk
    // would never end.
    f.addUser({.gid = 30, .name = QStringLiteral("A"), .type = 2, .parent = 31});
    f.addUser({.gid = 31, .name = QStringLiteral("B"), .type = 2, .parent = 30});
    QCOMPARE(GroupAbove(30), -1);
    // From 30 (A) the walk reaches 31 (B), then stops because 30 was already visited. Each name
    // appears once.
    QCOMPARE(GroupPath(30), QStringLiteral("B\\A\\"));
    QCOMPARE(qiv::users::personNamesUnder(30), QStringList{});
}

void tst_UserLookups::nextGidFollowsTheLargest()
{
    UsersFixture f;
    const auto c = qiv::users::userConnection();
    QCOMPARE(NextGID(*c), 1);
    f.addUser({.gid = 41, .name = QStringLiteral("x")});
    f.addUser({.gid = 7, .name = QStringLiteral("y")});
    // The largest gid plus one: 41 gives 42, though 7 was added last and lower numbers are free.
    QCOMPARE(NextGID(*c), 42);
}

void tst_UserLookups::addedRowsTakeTheirGidInTheirTransaction()
{
    UsersFixture f;
    addSales(f);
    const int gid = qiv::users::addUserRow({QStringLiteral("新人"), QStringLiteral("说明"), 3, 2});
    QCOMPARE(gid, 9);
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 9")).toString(), QStringLiteral("新人"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT ParentGID FROM User_aq WHERE GID = 9")).toInt(), 2);
    // Inside a caller's transaction that is rolled back, the row goes with it.
    {
        const auto c = qiv::users::userConnection();
        // Never committed, so the end of the block rolls it back. addUserRow() is not handed this
        // connection, yet its insert has to belong to this transaction.
        qiv::data::TransactionGuard outer(*c);
        // Row 9 was kept, so the number is 10 here, and it is free again after the rollback.
        QCOMPARE(qiv::users::addUserRow({.name = QStringLiteral("临时")}), 10);
    }
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq WHERE GID = 10")).toInt(), 0);
}

void tst_UserLookups::departmentListsPersonsOfItsDuties()
{
    UsersFixture f;
    addSales(f);
    // Li (under the duty Boss) and Wang; Sun of the sub-group is not listed.
    QCOMPARE(qiv::users::personNamesUnder(2), (QStringList{QStringLiteral("Li"), QStringLiteral("Wang")}));
    // Asked for directly, the sub-group does list its own person.
    QCOMPARE(qiv::users::personNamesUnder(7), QStringList{QStringLiteral("Sun")});
}

QTEST_MAIN(tst_UserLookups)
#include "tst_UserLookups.moc"
