/*
 * Drives the items editor form, which serves both tree nodes and list items. Scripted clicks and
 * typing are handed to onModal first, then EditTreeViewItems or EditListViewItems opens the form
 * and runs them. OK gives back the edited items and Cancel gives nullopt, so the tests compare the
 * returned value with the sample data. The drop test needs no modal run and calls the tree widget
 * directly.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/editors/Typing_helper.h"

#include "designer/editors/TListViewEditorFrm.h"
#include "designer/editors/TTreeViewEditFrm.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using qiv::designer::ListItemData;
using qiv::designer::TreeNodeData;
using qiv::test::onModal;

namespace {

// Gives 北京 with one child 海淀, followed by 上海 without children. The child is appended before 北京
// goes into the returned list, since the list holds a copy and a later append wouldn't reach it.
QList<TreeNodeData> sampleTree()
{
    TreeNodeData beijing{QStringLiteral("北京"), 1, 2, -1, {}};
    TreeNodeData haidian{QStringLiteral("海淀"), 3, 3, 0, {}};
    beijing.Children.append(haidian);
    TreeNodeData shanghai{QStringLiteral("上海"), 4, 4, -1, {}};
    return {beijing, shanghai};
}

// The two items differ in how many sub items they hold, two against one, so a mix-up between rows
// would show in a comparison.
QList<ListItemData> sampleItems()
{
    return {{QStringLiteral("张三"), 0, -1, {QStringLiteral("男"), QStringLiteral("30")}},
            {QStringLiteral("李四"), 1, 2, {QStringLiteral("女")}}};
}

} // namespace

class tst_TTreeViewEditFrm : public QObject
{
    Q_OBJECT
private slots:
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void newItemsAndSubItemsGoWhereTheSelectionIs();
    void listOkKeepsSubItemsAndTakesNumbers();
    void dropMovesInFrontOfTheTargetAtItsLevel();
    void badNumberIsReportedAndKept();
};

void tst_TTreeViewEditFrm::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("tree view") << false;
    QTest::newRow("list view") << true;
}

void tst_TTreeViewEditFrm::cancelChangesNothing()
{
    QFETCH(bool, list);
    // Adds an item, renames it and removes the first top-level item before cancelling, so there
    // are real changes to throw away. The same steps run for both kinds of items.
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        qiv::test::imeType(form->Edit1, QStringLiteral("新的"));
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    if (list)
        QCOMPARE(EditListViewItems(sampleItems()), std::nullopt);
    else
        QCOMPARE(EditTreeViewItems(sampleTree()), std::nullopt);
}

void tst_TTreeViewEditFrm::newItemsAndSubItemsGoWhereTheSelectionIs()
{
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("TreeView Items Editor"));
        QTreeWidgetItem *haidian = form->TreeView1->topLevelItem(0)->child(0);
        form->TreeView1->setCurrentItem(haidian);
        QCOMPARE(form->Edit1->text(), QStringLiteral("海淀"));
        // The numbers of 海淀 are 3, 3 and 0, so this field shows the second one.
        QCOMPARE(form->Edit4->text(), QStringLiteral("3"));
        // A new item at the end of the selected node's level, then a child of it.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        // The text goes to the new item without selecting it first, so the click must have made it
        // current. The next click relies on this too: 望京 becomes a child of 朝阳 because 朝阳 is
        // current.
        qiv::test::imeType(form->Edit1, QStringLiteral("朝阳"));
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        qiv::test::imeType(form->Edit1, QStringLiteral("望京"));
        // The whole of 上海 goes.
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(1));
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    });
    const auto result = EditTreeViewItems(sampleTree());
    QVERIFY(result);
    // Only 北京 is left at the top. It now holds 海淀 and 朝阳, and 望京 sits under 朝阳.
    QCOMPARE(result->size(), 1);
    const TreeNodeData &beijing = result->at(0);
    QCOMPARE(beijing.Children.size(), 2);
    QCOMPARE(beijing.Children.at(1).Text, QStringLiteral("朝阳"));
    // A new node starts with image index -1, not with the number of the node that was selected.
    QCOMPARE(beijing.Children.at(1).ImageIndex, -1);
    QCOMPARE(beijing.Children.at(1).Children.value(0).Text, QStringLiteral("望京"));
    // 海淀 was selected but not edited, so showing a node in the fields must leave its data as it
    // was.
    QCOMPARE(beijing.Children.at(0), sampleTree().at(0).Children.at(0));
}

void tst_TTreeViewEditFrm::listOkKeepsSubItemsAndTakesNumbers()
{
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("ListView Items Editor"));
        QVERIFY(!form->Button3->isVisible());
        QVERIFY(!form->Edit4->isVisible());
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(1));
        form->Edit2->setFocus();
        // Selecting everything makes the typed 7 replace the 1 already in the field; otherwise the
        // digits would be joined.
        form->Edit2->selectAll();
        QTest::keyClicks(form->Edit2, QStringLiteral("7"));
        // "&New Item" in a list appends at the end, whatever is selected.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        qiv::test::imeType(form->Edit1, QStringLiteral("王五"));
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    });
    const auto result = EditListViewItems(sampleItems());
    QVERIFY(result);
    QList<ListItemData> expected = sampleItems();
    // Only the image index differs from the sample, so 李四 must still have the sub item 女 after the
    // edit.
    expected[1].ImageIndex = 7;
    expected.append({QStringLiteral("王五"), -1, -1, {}});
    QCOMPARE(*result, expected);
}

void tst_TTreeViewEditFrm::dropMovesInFrontOfTheTargetAtItsLevel()
{
    TTreeViewEditFrm form;
    form.setNodes(sampleTree());
    qiv::designer::ItemsTree *tree = form.TreeView1;
    QTreeWidgetItem *beijing = tree->topLevelItem(0);
    QTreeWidgetItem *haidian = beijing->child(0);
    QTreeWidgetItem *shanghai = tree->topLevelItem(1);
    // Onto itself or into its own children: no move.
    QVERIFY(!tree->moveBefore(beijing, beijing));
    QVERIFY(!tree->moveBefore(beijing, haidian));
    QVERIFY(!tree->moveBefore(beijing, nullptr));
    // 上海 goes in front of 海淀, one level down, with what it holds.
    new QTreeWidgetItem(shanghai, {QStringLiteral("浦东")});
    QVERIFY(tree->moveBefore(shanghai, haidian));
    // The move takes 上海 out of the top level, leaving 北京 alone there. The pointers fetched earlier
    // are compared below, so the move has to keep the same item objects and not build copies.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(beijing->child(0), shanghai);
    QCOMPARE(beijing->child(1), haidian);
    QCOMPARE(shanghai->child(0)->text(0), QStringLiteral("浦东"));
}

void tst_TTreeViewEditFrm::badNumberIsReportedAndKept()
{
    qiv::ui::ScriptedAnswers answers;
    // The answer has to be in place before the form runs, because the error message appears while
    // the scripted steps are still going on.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0));
        form->Edit3->setFocus();
        form->Edit3->selectAll();
        qiv::test::imeType(form->Edit3, QStringLiteral("二"));
        // Leaving the field is what makes the form read the number. 二 can't be read as one, so the
        // error is reported and the field goes back to -1, the third number of 北京.
        form->Edit1->setFocus();
        QCOMPARE(form->Edit3->text(), QStringLiteral("-1"));
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    });
    const auto result = EditTreeViewItems(sampleTree());
    QVERIFY(result);
    QCOMPARE(*result, sampleTree());
    // One entry means the error was reported once, on leaving the field, and that clicking OK
    // afterwards raised no second message.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
}

QTEST_MAIN(tst_TTreeViewEditFrm)
#include "tst_TTreeViewEditFrm.moc"
