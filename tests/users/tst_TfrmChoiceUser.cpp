/*
 * Exercises a chooser with two trees: people and groups move from a source tree to a destination
 * tree, and the names of the people in the destination come back as one comma-separated string.
 * Each test fills a fixture with the same small organisation. It then either calls ChooseUsers,
 * with an onModal callback registered beforehand to drive and close the dialog, or builds the
 * dialog directly and calls loadWholeTree before moving anything. Whole hierarchies are compared
 * as indented text, so one check covers order, nesting and missing nodes.
 */
#include "tests/users/UsersFixture_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "users/TfrmChoiceUser.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

using qiv::test::onModal;
using qiv::test::UsersFixture;

namespace {

// 销售部 (1) > 北区 (2) > 经理 (3) > 李 (4); 北区 > 王 (5); 销售部 > 南区 (6) > 赵 (7);
// 总务 (8) > 孙 (9).
void addOrganisation(UsersFixture &f)
{
    // A parent is named by its gid and must match an entry here; -1 puts the node at the top. Type
    // 3 marks the persons, the only nodes whose names appear in the result string.
    f.addUser({.gid = 1, .name = QStringLiteral("销售部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2});
    f.addUser({.gid = 4, .name = QStringLiteral("李"), .type = 3, .parent = 3});
    f.addUser({.gid = 5, .name = QStringLiteral("王"), .type = 3, .parent = 2});
    f.addUser({.gid = 6, .name = QStringLiteral("南区"), .type = 1, .parent = 1});
    f.addUser({.gid = 7, .name = QStringLiteral("赵"), .type = 3, .parent = 6});
    f.addUser({.gid = 8, .name = QStringLiteral("总务"), .type = 0, .parent = -1});
    f.addUser({.gid = 9, .name = QStringLiteral("孙"), .type = 3, .parent = 8});
}

// The tree as indented text, one node a line.
QString shape(const QTreeWidget *tree)
{
    QStringList lines;
    // The iterator visits a parent before its children, which gives the lines their order. It
    // takes only a non-const tree, hence the cast; nothing is modified.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        int depth = 0;
        // Depth is the number of ancestors: 李 has three, so its line starts with six spaces.
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines.join(QLatin1Char('\n'));
}

// Searches all levels for the exact text and gives null when there is none, which the tests use to
// prove that a node has gone. Names are unique in the organisation, but a group can stand in both
// trees at once.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// Qt Test runs each private slot as a separate test, and each one builds its own fixture, so no
// test depends on another's moves.
class tst_TfrmChoiceUser : public QObject
{
    Q_OBJECT
private slots:
    void preselectedPersonHangsUnderCopiesOfItsAncestors();
    void movingAGroupTakesItsSubtreeAndReturnsItsPersons();
    void movingTheLastPersonRemovesEmptyAncestors();
    void secondPersonJoinsTheCopyMadeForTheFirst();
    void allAndNoneMoveTheWholeTree();
    void includeWithoutSelectionOnlySelects();
    void cancelReturnsThePreselection();
    void okWithoutChoiceReturnsEmpty();
    void isAFixedToolWindowWithACloseButtonOnly();
};

void tst_TfrmChoiceUser::preselectedPersonHangsUnderCopiesOfItsAncestors()
{
    UsersFixture f;
    addOrganisation(f);
    onModal<TfrmChoiceUser>([](TfrmChoiceUser *d) {
        QCOMPARE(shape(d->DstList), QStringLiteral("销售部\n  北区\n    经理\n      李"));
        // 李 was the only person under 经理, so that node must have left the source together with
        // him.
        QVERIFY(!find(d->SrcList, QStringLiteral("经理")));
        QVERIFY(d->ExcludeBtn->isEnabled());
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QCOMPARE(ChooseUsers(nullptr, QStringLiteral("李")), QStringLiteral("李"));
}

void tst_TfrmChoiceUser::movingAGroupTakesItsSubtreeAndReturnsItsPersons()
{
    UsersFixture f;
    addOrganisation(f);
    onModal<TfrmChoiceUser>([](TfrmChoiceUser *d) {
        d->SrcList->setCurrentItem(find(d->SrcList, QStringLiteral("北区")));
        QTest::mouseClick(d->IncludeBtn, Qt::LeftButton);
        // 销售部 was not moved itself: it is copied as the ancestor of 北区 and also stays in the
        // source, where 南区 still needs it.
        QCOMPARE(shape(d->DstList), QStringLiteral("销售部\n  北区\n    经理\n      李\n    王"));
        QCOMPARE(shape(d->SrcList), QStringLiteral("销售部\n  南区\n    赵\n总务\n  孙"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QCOMPARE(ChooseUsers(nullptr, QString()), QStringLiteral("李,王"));
}

void tst_TfrmChoiceUser::movingTheLastPersonRemovesEmptyAncestors()
{
    UsersFixture f;
    addOrganisation(f);
    // Declared after the fixture, so the dialog is destroyed while the fixture is still alive.
    TfrmChoiceUser d;
    d.loadWholeTree(d.SrcList);
    d.moveNode(find(d.SrcList, QStringLiteral("李")));
    // The duty went with its only person; the group keeps 王.
    QCOMPARE(shape(d.SrcList), QStringLiteral("销售部\n  北区\n    王\n  南区\n    赵\n总务\n  孙"));
    // 孙 is the only child of a top-level node, so here the removal has to reach the root level.
    d.moveNode(find(d.SrcList, QStringLiteral("孙")));
    QVERIFY(!find(d.SrcList, QStringLiteral("总务")));
}

void tst_TfrmChoiceUser::secondPersonJoinsTheCopyMadeForTheFirst()
{
    UsersFixture f;
    addOrganisation(f);
    TfrmChoiceUser d;
    d.loadWholeTree(d.SrcList);
    d.preselect(QStringLiteral("王"));
    d.preselect(QStringLiteral("李"));
    // 李 reuses the existing copies of 销售部 and 北区 and adds only 经理. He lands behind 王, the reverse
    // of the source order, and chosenNames follows the destination.
    QCOMPARE(shape(d.DstList), QStringLiteral("销售部\n  北区\n    王\n    经理\n      李"));
    QCOMPARE(d.chosenNames(), QStringLiteral("王,李"));
    // Back again: the person returns under the source's own group.
    d.moveNode(find(d.DstList, QStringLiteral("王")));
    // moveNode receives only the item; the tree holding it decides the direction.
    QCOMPARE(shape(d.DstList), QStringLiteral("销售部\n  北区\n    经理\n      李"));
    QVERIFY(find(d.SrcList, QStringLiteral("王"))->parent()->text(0) == QStringLiteral("北区"));
}

void tst_TfrmChoiceUser::allAndNoneMoveTheWholeTree()
{
    UsersFixture f;
    addOrganisation(f);
    TfrmChoiceUser d;
    d.loadWholeTree(d.SrcList);
    d.show();
    QTest::mouseClick(d.IncAllBtn, Qt::LeftButton);
    QCOMPARE(d.SrcList->topLevelItemCount(), 0);
    QCOMPARE(d.chosenNames(), QStringLiteral("李,王,赵,孙"));
    QVERIFY(!d.IncludeBtn->isEnabled());
    QTest::mouseClick(d.ExAllBtn, Qt::LeftButton);
    QCOMPARE(d.chosenNames(), QString());
    QVERIFY(!d.ExcludeBtn->isEnabled());
    // Both roots, 销售部 and 总务, are back.
    QCOMPARE(d.SrcList->topLevelItemCount(), 2);
}

void tst_TfrmChoiceUser::includeWithoutSelectionOnlySelects()
{
    UsersFixture f;
    addOrganisation(f);
    TfrmChoiceUser d;
    d.loadWholeTree(d.SrcList);
    d.show();
    // Without a current item the click must move nothing and only make the first top-level node
    // current.
    d.SrcList->setCurrentItem(nullptr);
    QTest::mouseClick(d.IncludeBtn, Qt::LeftButton);
    QCOMPARE(d.DstList->topLevelItemCount(), 0);
    QCOMPARE(d.SrcList->currentItem(), d.SrcList->topLevelItem(0));
}

void tst_TfrmChoiceUser::cancelReturnsThePreselection()
{
    UsersFixture f;
    addOrganisation(f);
    onModal<TfrmChoiceUser>([](TfrmChoiceUser *d) { QTest::mouseClick(d->BtnCancel, Qt::LeftButton); });
    // 无此人 is not in the organisation, so a string rebuilt from the tree would lose it; cancelling
    // has to hand back the argument unchanged.
    QCOMPARE(ChooseUsers(nullptr, QStringLiteral("李,无此人")), QStringLiteral("李,无此人"));
}

void tst_TfrmChoiceUser::okWithoutChoiceReturnsEmpty()
{
    UsersFixture f;
    addOrganisation(f);
    onModal<TfrmChoiceUser>([](TfrmChoiceUser *d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
    QCOMPARE(ChooseUsers(nullptr, QString()), QString());
}

void tst_TfrmChoiceUser::isAFixedToolWindowWithACloseButtonOnly()
{
    UsersFixture f;
    addOrganisation(f);
    onModal<TfrmChoiceUser>([](TfrmChoiceUser *d) {
        const Qt::WindowFlags flags = d->windowFlags();
        // Qt::Tool shares bits with other window types, so the type is compared as a whole and not
        // tested as a flag.
        QCOMPARE(d->windowType(), Qt::Tool);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Not resizable: the window manager is told one size, and the trees get their room.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->SrcList->width() >= d->SrcList->minimumWidth());
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
    });
    // The result does not matter here; the call only opens the dialog for the callback.
    ChooseUsers(nullptr, QString());
}

// The .moc include that follows supplies the meta-object code for a Q_OBJECT class defined in a
// .cpp file; without it the test does not link.
QTEST_MAIN(tst_TfrmChoiceUser)
#include "tst_TfrmChoiceUser.moc"
