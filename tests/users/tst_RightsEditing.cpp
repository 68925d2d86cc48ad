/*
 * Checks how the rights of a user tree node are read and stored in the User_aq table. Each test
 * builds a fixture with the same seven-node tree, alters single rows by SQL where a case needs it,
 * calls shownRightsBlob, ownRightsBlob or storeRights, and reads the rows back to see what was
 * merged, reset to null or left alone. Merged blobs are often compared byte for byte, so the order
 * of the names in them is checked too. The last test passes storeRights a DesignVersion holding
 * what was read earlier, which turns a change made in between into an exception.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/RightsBlob.h"
#include "users/RightsEditing.h"

#include "core/DesignVersion.h"
#include "platform/data/EDatabaseError.h"

#include <QtTest/QTest>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// With browse left out the second list is empty, so nodes({"20"}) hides node 20 and leaves nothing
// browse-only.
QByteArray nodes(const QStringList &hidden, const QStringList &browse = {})
{
    return writeNodeRights({hidden, browse});
}

// Domain 1 > group 2 > duty 3 > person 4; group 2 > person 5; group 2 > sub-group 6 > person 7.
void addTree(UsersFixture &f)
{
    // Each blob hides a number of its own (1, 20, 60, 70), so an expected value tells which row a
    // denial came from. Nodes 3, 4 and 5 get no blob and have to take over their group's.
    f.addUser({.gid = 1, .name = QStringLiteral("总部"), .type = 0, .parent = -1, .groupData = nodes({QStringLiteral("1")})});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1, .groupData = nodes({QStringLiteral("20")})});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2});
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 3});
    f.addUser({.gid = 5, .name = QStringLiteral("wang"), .type = 3, .parent = 2});
    f.addUser({.gid = 6, .name = QStringLiteral("一组"), .type = 1, .parent = 2, .groupData = nodes({QStringLiteral("60")})});
    f.addUser({.gid = 7, .name = QStringLiteral("sun"), .type = 3, .parent = 6, .groupData = nodes({QStringLiteral("70")})});
}

// The column name is put into the SQL text because a placeholder can stand only for a value; the
// GID is bound.
bool isNull(UsersFixture &f, int gid, const char *column = "GroupData")
{
    return f.scalar(QStringLiteral("SELECT %1 FROM User_aq WHERE GID = ?").arg(QLatin1String(column)), {gid}).isNull();
}

} // namespace

// Qt Test runs each private slot as a test of its own; the slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class tst_RightsEditing : public QObject
{
    Q_OBJECT
private slots:
    void shownRightsFollowTheNodeKind();
    void groupRightsResetWhatInheritsThem();
    void dutyRightsResetItsPersons();
    void personRightsAreMergedWithTheParents();
    void storedRightsBelowAGroupKeepItsDenials_data();
    void storedRightsBelowAGroupKeepItsDenials();
    void rightsAnotherProgramStoredSinceReadAreNotOverwritten();
};

void tst_RightsEditing::shownRightsFollowTheNodeKind()
{
    UsersFixture f;
    addTree(f);
    // The domain's row does hold a blob hiding 1, yet nothing is loaded for it, and that 1 turns
    // up in none of the results below either: a domain's rights do not come down to its groups.
    QVERIFY(!shownRightsBlob(1, RightsKind::GroupData).loaded);
    QCOMPARE(shownRightsBlob(2, RightsKind::GroupData).blob, std::optional(nodes({QStringLiteral("20")})));
    // The duty and the persons without own rights show the group's.
    QCOMPARE(shownRightsBlob(3, RightsKind::GroupData).blob, std::optional(nodes({QStringLiteral("20")})));
    QCOMPARE(shownRightsBlob(4, RightsKind::GroupData).blob, std::optional(nodes({QStringLiteral("20")})));
    QCOMPARE(shownRightsBlob(5, RightsKind::GroupData).blob, std::optional(nodes({QStringLiteral("20")})));
    // Rights of their own are shown with what their group denies, as the login applies them.
    QCOMPARE(shownRightsBlob(7, RightsKind::GroupData).blob, std::optional(nodes({QStringLiteral("70"), QStringLiteral("60")})));
    // A duty with rights is shown for its person; an empty blob counts as none.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 3"), {nodes({QStringLiteral("30")})});
    // QByteArray("") is empty but not null, unlike the QByteArray() used for removed rights
    // further down.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 4"), {QByteArray("")});
    // The duty's 30 comes first and the group's 20 is added behind it; the person's empty blob
    // adds nothing.
    QCOMPARE(shownRightsBlob(4, RightsKind::GroupData).blob, std::optional(nodes({QStringLiteral("30"), QStringLiteral("20")})));
    QVERIFY(shownRightsBlob(4, RightsKind::GroupData).loaded);
    // No row of this tree has menu rights, so the result has no blob at all, which differs from a
    // blob with an empty list.
    QVERIFY(!shownRightsBlob(4, RightsKind::GroupMenu).blob);
}

void tst_RightsEditing::groupRightsResetWhatInheritsThem()
{
    UsersFixture f;
    addTree(f);
    // These three start without rights, so they need some first; otherwise the null check after
    // the store would hold without any reset. Sub-group 6 already has its own from addTree.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID IN (3, 4, 5)"), {nodes({QStringLiteral("9")})});
    storeRights(2, RightsKind::GroupData, nodes({QStringLiteral("21")}));
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 2")).toByteArray(), nodes({QStringLiteral("21")}));
    // The duty, its person and the group's own person are reset; the sub-group is too, as a
    // direct child, but not the person below it.
    for (int gid : {3, 4, 5, 6})
        QVERIFY2(isNull(f, gid), qPrintable(QString::number(gid)));
    QVERIFY(!isNull(f, 7));
    // The reset only goes down the tree: the domain above the group keeps its blob.
    QVERIFY(!isNull(f, 1));
    // Menu rights of a group reset nothing.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupMenu = ? WHERE GID = 5"), {writeMenuRights({QStringLiteral("m")})});
    // Person 5 is a direct child whose node rights would be reset by a store of GroupData; the
    // kind of rights decides.
    storeRights(2, RightsKind::GroupMenu, writeMenuRights({QStringLiteral("mnuTools")}));
    QVERIFY(!isNull(f, 5, "GroupMenu"));
}

void tst_RightsEditing::dutyRightsResetItsPersons()
{
    UsersFixture f;
    addTree(f);
    // Node 8 hangs below duty 3 just as person 4 does and has the same menu rights, so only its
    // type, 2 instead of 3, can explain a different outcome.
    f.addUser({.gid = 8, .name = QStringLiteral("副职"), .type = 2, .parent = 3, .groupMenu = writeMenuRights({QStringLiteral("x")})});
    f.exec(QStringLiteral("UPDATE User_aq SET GroupMenu = ? WHERE GID = 4"), {writeMenuRights({QStringLiteral("x")})});
    storeRights(3, RightsKind::GroupMenu, writeMenuRights({QStringLiteral("mnuTools")}));
    QVERIFY(isNull(f, 4, "GroupMenu"));
    QVERIFY(!isNull(f, 8, "GroupMenu")); // not a person
    // std::nullopt stands for no rights of its own and leaves the column null, so the duty goes on
    // showing its group's rights.
    storeRights(3, RightsKind::GroupData, std::nullopt);
    QVERIFY(isNull(f, 3));
}

void tst_RightsEditing::personRightsAreMergedWithTheParents()
{
    UsersFixture f;
    addTree(f);
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 2"),
           {nodes({QStringLiteral("20"), QStringLiteral("21")}, {QStringLiteral("22")})});
    // The person's lists are joined behind the parent's, each name once: hidden 20, 21 with 21, 50
    // gives 20, 21, 50, and browse-only 22 with 51 gives 22, 51.
    storeRights(5, RightsKind::GroupData, nodes({QStringLiteral("21"), QStringLiteral("50")}, {QStringLiteral("51")}));
    // The parentheses around NodeRights keep the macro from taking the commas inside the braces
    // for argument separators.
    QCOMPARE(readNodeRights(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 5")).toByteArray()),
             (NodeRights{{QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("50")},
                         {QStringLiteral("22"), QStringLiteral("51")}}));
    // A damaged parent blob writes nothing.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 2"), {QByteArray("\x05", 1)});
    QVERIFY_THROWS_EXCEPTION(EReadError, storeRights(5, RightsKind::GroupData, nodes({QStringLiteral("99")})));
    // Still the three names of the first store, 20, 21 and 50: the parent's blob is read before
    // anything is written, so the exception leaves the person's row as it was.
    QCOMPARE(readNodeRights(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 5")).toByteArray()).hidden.size(), 3);
}

void tst_RightsEditing::storedRightsBelowAGroupKeepItsDenials_data()
{
    QTest::addColumn<int>("gid");
    QTest::addColumn<bool>("menu");
    // saved is what the page hands over, stored is what the row must hold afterwards.
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("stored"); // null: stored as null
    const QString a = QStringLiteral("mnuA"), b = QStringLiteral("mnuB");
    // For menu rights the node's own names stand first and the group's missing ones follow, so
    // saving mnuB below a group that denies mnuA gives mnuB, mnuA.
    QTest::newRow("duty's menu rights") << 3 << true << writeMenuRights({b}) << writeMenuRights({b, a});
    QTest::newRow("person's menu rights") << 5 << true << writeMenuRights({b}) << writeMenuRights({b, a});
    QTest::newRow("person's menu rights that deny the same") << 5 << true << writeMenuRights({a}) << writeMenuRights({a});
    // A blob with an empty list is still a set of rights and takes in the group's denial; only
    // removed rights, as in the next row, end as null without a merge.
    QTest::newRow("person's menu rights that deny nothing") << 5 << true << writeMenuRights({}) << writeMenuRights({a});
    QTest::newRow("person's menu rights removed") << 5 << true << QByteArray() << QByteArray();
    // The mnuA stored before is replaced and not merged, because it is the group's own former
    // entry and not a denial from above.
    QTest::newRow("the group's own menu rights") << 2 << true << writeMenuRights({b}) << writeMenuRights({b});
    // li's duty hides 30: the duty first, then li's own, then what only the group has.
    QTest::newRow("node rights of a person under a duty")
        << 4 << false << nodes({QStringLiteral("40")}) << nodes({QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("20")});
}

void tst_RightsEditing::storedRightsBelowAGroupKeepItsDenials()
{
    QFETCH(int, gid);
    QFETCH(bool, menu);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, stored);
    UsersFixture f;
    addTree(f);
    // Both changes are made for every row, so a menu row also runs with a duty that has node
    // rights, which must not mix into the menu blob.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupMenu = ? WHERE GID = 2"), {writeMenuRights({QStringLiteral("mnuA")})});
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 3"), {nodes({QStringLiteral("30")})});
    // The null QByteArray of the removed row is passed as it stands, not as std::nullopt, and must
    // still leave the column null.
    storeRights(gid, menu ? RightsKind::GroupMenu : RightsKind::GroupData, saved);
    const QVariant value =
        f.scalar(QStringLiteral("SELECT %1 FROM User_aq WHERE GID = ?").arg(menu ? "GroupMenu" : "GroupData"), {gid});
    // QByteArray's comparison treats null and empty as equal, so QCOMPARE alone could not tell a
    // null column from an empty blob.
    if (stored.isNull())
        QVERIFY(value.isNull());
    else
        QCOMPARE(value.toByteArray(), stored);
}

void tst_RightsEditing::rightsAnotherProgramStoredSinceReadAreNotOverwritten()
{
    UsersFixture f;
    addTree(f);
    // The rights page reads the group's own rights.
    qiv::core::DesignVersion read;
    // The version keeps the bytes that were read; a group without rights would count as having
    // been read empty.
    read.setRead(ownRightsBlob(2, RightsKind::GroupData).value_or(QByteArray()));
    // Another program stores the group's rights since.
    const QByteArray theirs = nodes({QStringLiteral("21")});
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 2"), {theirs});
    try {
        storeRights(2, RightsKind::GroupData, nodes({QStringLiteral("22")}), &read);
        QFAIL("stored over the other program's rights");
    } catch (const qiv::core::EDesignChanged &e) {
        // The exception carries what is in the database now, so a caller can show it without
        // reading again.
        QCOMPARE(e.stored, theirs);
    }
    // Nothing written: neither the group's rights nor what inherits them.
    QCOMPARE(ownRightsBlob(2, RightsKind::GroupData), std::optional(theirs));
    // A store that went through would have set sub-group 6 to null, so its blob shows that the
    // check comes before the reset as well.
    QVERIFY(!isNull(f, 6));
    // Over what is stored now, on purpose: written, and the sub-group takes the group's again.
    read.setRead(theirs);
    storeRights(2, RightsKind::GroupData, nodes({QStringLiteral("22")}), &read);
    QCOMPARE(ownRightsBlob(2, RightsKind::GroupData), std::optional(nodes({QStringLiteral("22")})));
    QVERIFY(isNull(f, 6));
    // A person without rights of his own, read so, then deleted by the other program.
    qiv::core::DesignVersion none;
    QVERIFY(!ownRightsBlob(5, RightsKind::GroupMenu));
    storeRights(5, RightsKind::GroupMenu, writeMenuRights({QStringLiteral("mnuTools")}), &none);
    // The store before does not bring the version up to date: none still says there were no rights
    // while mnuTools is stored now, so the second store is refused.
    QVERIFY_THROWS_EXCEPTION(qiv::core::EDesignChanged,
                             storeRights(5, RightsKind::GroupMenu, writeMenuRights({QStringLiteral("mnuHelp")}), &none));
    f.exec(QStringLiteral("DELETE FROM User_aq WHERE GID = 5"));
    none.setRead(writeMenuRights({QStringLiteral("mnuTools")}));
    // The version names the bytes stored last, but the row is gone; that ends in a database error
    // and does not pass as a store that touched no row.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, storeRights(5, RightsKind::GroupMenu, writeMenuRights({QStringLiteral("mnuHelp")}), &none));
}

QTEST_MAIN(tst_RightsEditing)
#include "tst_RightsEditing.moc"
