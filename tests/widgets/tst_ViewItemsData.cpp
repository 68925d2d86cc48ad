/*
 * Checks the byte form of list items and tree nodes in both directions. listItemsData and
 * treeNodesData turn a view into bytes, and setListItemsData and setTreeNodesData fill a view from
 * them. Two handwritten blocks pin the exact layout, sample views with richer content must give
 * the same bytes after a round trip, and altered copies of the blocks must be refused with
 * EReadError. The tests share no state; each builds its own views.
 */
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/widgets/std/ViewItemsData.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtTest/QTest>

using qiv::controls::listItemsData;
using qiv::controls::setListItemsData;
using qiv::controls::setTreeNodesData;
using qiv::controls::treeNodesData;

namespace {

// One item "A" (image 0, no state or overlay image) with the sub-item "B" whose image is 5.
QByteArray oneListItem()
{
    // The block is 36 bytes long (8 + 24 + 4), which is the 24 hex in its first field. Other tests
    // cut and patch it by offset, so a change here moves their offsets as well.
    return QByteArray::fromHex("24000000 01000000"
                               "00000000 FFFFFFFF FFFFFFFF 01000000 00000000 0141 0142"
                               "05000000");
}

// The node "A" (image 1, selected image 2) holding the node "B".
QByteArray twoTreeNodes()
{
    // Takes 4 bytes for the count and 30 for each record, so the second record starts at offset
    // 34. The damaged rows below rely on these positions.
    return QByteArray::fromHex("01000000"
                               "1A000000 01000000 02000000 FFFFFFFF FFFFFFFF 00000000 01000000 0141"
                               "1A000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF 00000000 00000000 0142");
}

// Fills different image slots in the two items and leaves the rest unset, so a reader that mixes
// up slots or items is noticed.
void fillList(TListView &view)
{
    TListItems *items = TListItems::of(&view);
    TListItem *zhang = items->Add();
    zhang->SetCaption(QStringLiteral("张三"));
    zhang->SetImage(0, 3);
    zhang->SetImage(2, 1);
    zhang->SetSubItems({QStringLiteral("男"), QStringLiteral("30")});
    // The image comes first and the sub-item second, unlike SetImage, where the slot comes first.
    // This gives "30" image 4 and leaves the sub-item before it at -1.
    zhang->SetSubItemImage(4, 1);
    TListItem *li = items->Add();
    li->SetCaption(QStringLiteral("李四"));
    li->SetImage(1, 2);
    // An empty sub-item at the end is a sub-item too.
    li->SetSubItems({QStringLiteral("女"), QString()});
}

// Goes three levels deep and then adds another top-level node, so a reader must find its way back
// from the innermost child to the root.
void fillTree(TTreeView &tree)
{
    TTreeNodes *nodes = TTreeNodes::of(&tree);
    TTreeNode *beijing = nodes->AddChild(nullptr, QStringLiteral("北京"));
    beijing->SetImageIndex(1);
    beijing->SetSelectedIndex(2);
    TTreeNode *haidian = nodes->AddChild(beijing, QStringLiteral("海淀"));
    // Zero is a real index here, different from the -1 of an unset one; the round trip must keep
    // the two apart.
    haidian->SetStateIndex(0);
    haidian->SetOverlayIndex(4);
    nodes->AddChild(haidian, QStringLiteral("中关村"));
    nodes->AddChild(nullptr, QStringLiteral("上海"));
}

// Lists the nodes parent first, each as "parent:text", so one comparison covers both order and
// nesting. A top-level node has nothing before the colon, as in ":北京".
QStringList treeTexts(const QTreeWidget &tree)
{
    QStringList texts;
    // The iterator takes only a non-const tree; the loop merely reads texts.
    QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree));
    for (; *it; ++it)
        texts << QStringLiteral("%1:%2").arg((*it)->parent() ? (*it)->parent()->text(0) : QString(), (*it)->text(0));
    return texts;
}

} // namespace

class tst_ViewItemsData : public QObject
{
    Q_OBJECT
private slots:
    void listItemsAreWrittenInTheFormResourceForm();
    void treeNodesAreWrittenInTheFormResourceForm();
    void listItemsReadBackWithEverything();
    void treeNodesReadBackWithEverything();
    void listWithoutSubItemImagesReads();
    void longTextsAreCutOnACharacterBoundary();
    void damagedDataRaisesAndChangesNothing_data();
    void damagedDataRaisesAndChangesNothing();
};

void tst_ViewItemsData::listItemsAreWrittenInTheFormResourceForm()
{
    TListView view;
    TListItem *item = TListItems::of(&view)->Add();
    item->SetCaption(QStringLiteral("A"));
    item->SetImage(0, 0);
    item->SetSubItems({QStringLiteral("B")});
    item->SetSubItemImage(5, 0);
    QCOMPARE(listItemsData(&view).toHex(' '), oneListItem().toHex(' '));
}

void tst_ViewItemsData::treeNodesAreWrittenInTheFormResourceForm()
{
    TTreeView tree;
    TTreeNode *a = TTreeNodes::of(&tree)->AddChild(nullptr, QStringLiteral("A"));
    a->SetImageIndex(1);
    a->SetSelectedIndex(2);
    TTreeNodes::of(&tree)->AddChild(a, QStringLiteral("B"));
    QCOMPARE(treeNodesData(&tree).toHex(' '), twoTreeNodes().toHex(' '));
}

void tst_ViewItemsData::listItemsReadBackWithEverything()
{
    TListView view;
    fillList(view);
    const QByteArray data = listItemsData(&view);
    TListView back;
    // An item that is there beforehand: reading must replace the content, so the count afterwards
    // is 2 and not 3.
    TListItems::of(&back)->Add()->SetCaption(QStringLiteral("旧的"));
    setListItemsData(&back, data);
    TListItems *items = TListItems::of(&back);
    QCOMPARE(items->Count(), 2);
    QCOMPARE(items->Item(0)->Caption(), QStringLiteral("张三"));
    QCOMPARE(items->Item(0)->Image(0), 3);
    QCOMPARE(items->Item(0)->Image(1), -1);
    QCOMPARE(items->Item(0)->Image(2), 1);
    QCOMPARE(items->Item(0)->SubItems(), (QStringList{QStringLiteral("男"), QStringLiteral("30")}));
    QCOMPARE(items->Item(0)->SubItemImage(0), -1);
    QCOMPARE(items->Item(0)->SubItemImage(1), 4);
    QCOMPARE(items->Item(1)->Image(1), 2);
    QCOMPARE(items->Item(1)->SubItems(), (QStringList{QStringLiteral("女"), QString()}));
    // Writing the copy again must give identical bytes, which also covers values not compared one
    // by one above.
    QCOMPARE(listItemsData(&back), data);
}

void tst_ViewItemsData::treeNodesReadBackWithEverything()
{
    TTreeView tree;
    fillTree(tree);
    const QByteArray data = treeNodesData(&tree);
    TTreeView back;
    TTreeNodes::of(&back)->AddChild(nullptr, QStringLiteral("旧的"));
    setTreeNodesData(&back, data);
    QCOMPARE(treeTexts(back), (QStringList{QStringLiteral(":北京"), QStringLiteral("北京:海淀"),
                                           QStringLiteral("海淀:中关村"), QStringLiteral(":上海")}));
    // Item counts through the whole tree in display order, not just the top level: 北京 is 0 and its
    // child 海淀 is 1.
    TTreeNode *haidian = TTreeNodes::of(&back)->Item(1);
    QCOMPARE(haidian->StateIndex(), 0);
    QCOMPARE(haidian->OverlayIndex(), 4);
    QCOMPARE(haidian->ImageIndex(), -1);
    QCOMPARE(TTreeNodes::of(&back)->Item(0)->SelectedIndex(), 2);
    QCOMPARE(treeNodesData(&back), data);
}

void tst_ViewItemsData::listWithoutSubItemImagesReads()
{
    // Older writers stop after the texts; the size field says so.
    QByteArray data = oneListItem();
    data.chop(4);
    // The size field has to follow the cut, from 36 to 32; otherwise the data would be refused as
    // shorter than it claims. Its other bytes are zero, so changing the first is enough.
    data[0] = char(data.size());
    TListView view;
    setListItemsData(&view, data);
    QCOMPARE(TListItems::of(&view)->Item(0)->SubItems(), QStringList{QStringLiteral("B")});
    QCOMPARE(TListItems::of(&view)->Item(0)->SubItemImage(0), -1);
}

void tst_ViewItemsData::longTextsAreCutOnACharacterBoundary()
{
    const QString longText = QString(200, QChar(0x4E2D)); // 中, two bytes each
    TTreeView tree;
    // The leading x takes one byte, so 127 characters of two bytes fill the limit exactly: 1 + 254
    // = 255.
    TTreeNodes::of(&tree)->AddChild(nullptr, QStringLiteral("x") + longText);
    TTreeView back;
    setTreeNodesData(&back, treeNodesData(&tree));
    // 255 bytes would split a character: the last whole one ends the text.
    const QString text = back.topLevelItem(0)->text(0);
    QCOMPARE(qiv::text::toAnsi(text).size(), 255);
    QCOMPARE(text, QStringLiteral("x") + longText.left(127));

    // Without the x the limit falls inside a character: 127 of them make 254 bytes, and byte 255
    // would be half of the next. The text must stop at 254.
    TListView view;
    TListItems::of(&view)->Add()->SetCaption(longText);
    TListView listBack;
    setListItemsData(&listBack, listItemsData(&view));
    QCOMPARE(TListItems::of(&listBack)->Item(0)->Caption(), longText.left(127));
}

// Each row except the empty ones changes one spot of a valid block by splicing bytes at a fixed
// offset, so the rest still reads well and the named defect is what has to be caught.
void tst_ViewItemsData::damagedDataRaisesAndChangesNothing_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<QByteArray>("data");
    const QByteArray item = oneListItem();
    const QByteArray nodes = twoTreeNodes();
    QTest::newRow("list: empty") << true << QByteArray();
    QTest::newRow("list: size beyond the data") << true << QByteArray::fromHex("FF000000") + item.mid(4);
    QTest::newRow("list: size below the header") << true << QByteArray::fromHex("04000000") + item.mid(4);
    QTest::newRow("list: more items than fit") << true << item.left(4) + QByteArray::fromHex("FFFFFF7F") + item.mid(8);
    QTest::newRow("list: negative count") << true << item.left(4) + QByteArray::fromHex("FFFFFFFF") + item.mid(8);
    QTest::newRow("list: negative sub-item count")
        << true << item.left(20) + QByteArray::fromHex("FFFFFFFF") + item.mid(24);
    QTest::newRow("list: caption beyond the end") << true << item.left(28) + QByteArray::fromHex("7F") + item.mid(29);
    // The size says 34 (22 hex) and 34 bytes are present, so the size check alone cannot refuse
    // this: only 2 of the 4 image bytes are left.
    QTest::newRow("list: images cut short") << true << QByteArray::fromHex("22") + item.mid(1, 33);
    QTest::newRow("tree: empty") << false << QByteArray();
    QTest::newRow("tree: more nodes than fit") << false << QByteArray::fromHex("FFFFFF7F") + nodes.mid(4);
    QTest::newRow("tree: record too small") << false << nodes.left(4) + QByteArray::fromHex("05000000") + nodes.mid(8);
    QTest::newRow("tree: record too large") << false << nodes.left(4) + QByteArray::fromHex("FF010000") + nodes.mid(8);
    QTest::newRow("tree: text longer than its record")
        << false << nodes.left(32) + QByteArray::fromHex("09") + nodes.mid(33);
    // Ends exactly after the first record, which announces one child that never comes.
    QTest::newRow("tree: children missing") << false << nodes.left(34);
    QTest::newRow("tree: child count beyond the data")
        << false << nodes.left(28) + QByteArray::fromHex("FFFFFF7F") + nodes.mid(32);
}

// The view is filled first, so a reader that clears it before finding the damage would be caught
// by comparing the bytes from before and after.
void tst_ViewItemsData::damagedDataRaisesAndChangesNothing()
{
    QFETCH(bool, list);
    QFETCH(QByteArray, data);
    if (list) {
        TListView view;
        fillList(view);
        const QByteArray before = listItemsData(&view);
        QVERIFY_THROWS_EXCEPTION(EReadError, setListItemsData(&view, data));
        QCOMPARE(listItemsData(&view), before);
    } else {
        TTreeView tree;
        fillTree(tree);
        const QByteArray before = treeNodesData(&tree);
        QVERIFY_THROWS_EXCEPTION(EReadError, setTreeNodesData(&tree, data));
        QCOMPARE(treeNodesData(&tree), before);
    }
}

QTEST_MAIN(tst_ViewItemsData)
#include "tst_ViewItemsData.moc"
