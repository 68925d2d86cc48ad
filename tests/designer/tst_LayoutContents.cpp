/*
 * Tests here put controls on a design stage, directly or through the inspector's editors, save the
 * stage to bytes, load those bytes into a second stage and check what comes back. DesignedForm
 * supplies the stage with its save and load, and resolves classes through a registry that is
 * filled once before the first test. Many tests then save the second stage too and compare the
 * bytes, which also catches a property no assertion names. The inspector's editors and choosers
 * are shared by the whole process, so tests that replace them rely on the reset that follows each
 * test. One test corrupts a stored item count, and another compares against a stream written by
 * hand.
 */
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/palette/PalettePrototypes.h"
#include "designer/stage/TDsnStage.h"
#include "designer/editors/TItemEditDlg.h"
#include "designer/editors/TTreeViewEditFrm.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/DesignedForm_helper.h"
#include "tests/designer/editors/Typing_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TListItems.h"
#include "controls/grid/TQivColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>

using qiv::test::DesignedForm;
using qiv::test::onModal;

namespace {

// Flattens the tree into one string per node, parents before their children, with two spaces for
// each ancestor. A top-level 北京 with a child 海淀 gives "北京" and "  海淀", so one list comparison
// checks texts, order and nesting together.
QStringList nodeTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString text = (*it)->text(0);
        // Starts at the parent, so a top-level node gets no indent and a grandchild gets four
        // spaces.
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            text.prepend(QStringLiteral("  "));
        texts << text;
    }
    return texts;
}

// Turns each item into "caption[image 0,image 2]|sub-items", with the sub-items joined by bars.
// The bar after the bracket is there even without sub-items, and an image that was not set reads
// -1, so a bare item 李四 becomes "李四[-1,-1]|".
QStringList listTexts(TListView *view)
{
    QStringList texts;
    TListItems *items = TListItems::of(view);
    for (int i = 0; i < items->Count(); ++i) {
        TListItem *item = items->Item(i);
        texts << QStringLiteral("%1[%2,%3]|%4")
                     .arg(item->Caption())
                     .arg(item->Image(0))
                     .arg(item->Image(2))
                     .arg(item->SubItems().join(QLatin1Char('|')));
    }
    return texts;
}

// Compares two layouts where they first differ, so that a failure shows the property at fault.
void compareLayouts(const QByteArray &actual, const QByteArray &expected)
{
    // Counts the bytes both layouts share from the start. The loop also stops at the end of the
    // shorter one, so a layout that is a mere prefix of the other counts as differing there.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    // The window begins 24 bytes before the first difference, so the property's name is likely to
    // be in the failure output. A difference at byte 100 shows bytes 76 to 139, and one at byte 10
    // shows the window from 0. A QCOMPARE that fails here leaves only this helper: the test is
    // marked failed, but its caller runs on.
    const qsizetype from = qMax<qsizetype>(0, at - 24);
    QCOMPARE(actual.mid(from, 64), expected.mid(from, 64));
    QCOMPARE(actual.size(), expected.size());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. initTestCase, cleanup and the
// slot ending in _data are not tests themselves but are called around the others.
class tst_LayoutContents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void itemsOfEveryListControlAreStoredAndReopen();
    void listViewEditorItemsAreStoredAndReopen();
    void treeViewEditorNodesAreStoredAndReopen();
    void itemsButtonOfAListBoxIsStoredAndReopens();
    void damagedItemsAreSkippedAndTheRestLoads();
    void glyphChosenThroughTheButtonIsStoredAndReopens();
    void gridColumnsAndFootersAreStoredAndReopen();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row added here, so the two names have to stay in step.
    void labelAlignmentIsStoredAndReopens_data();
    void labelAlignmentIsStoredAndReopens();
    void goldenRightAlignedCaptionLabel();
    void everyPrototypeReadsBackAsWritten();

private:
    // Shared by the forms of all tests. It is handed to each DesignedForm and so has to outlive
    // them, which holds because the forms are locals of the test functions.
    qiv::vcl::ClassRegistry m_registry;
};

// Runs once before the first test. Loading creates controls from the class names in the stream, so
// the classes have to be registered before any layout is read.
void tst_LayoutContents::initTestCase()
{
    qiv::controls::registerControlClasses(m_registry);
}

// Runs after each test and each data row, also when a check failed. Both tables are returned by
// reference and assigned in place, so without this reset a scripted chooser would still answer in
// the next test.
void tst_LayoutContents::cleanup()
{
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    qiv::designer::inspectorChoosers() = qiv::designer::standardChoosers();
}

// Mixes controls with structured items (list view, tree view) and controls with plain string
// lists, so one layout shows that neither form of storage disturbs what follows it.
void tst_LayoutContents::itemsOfEveryListControlAreStoredAndReopen()
{
    DesignedForm designed(m_registry);
    auto *list = designed.add<TListView>(QStringLiteral("ListView1"));
    TListItem *zhang = TListItems::of(list)->Add();
    zhang->SetCaption(QStringLiteral("张三"));
    // Sets image slot 0 only. Slot 2 keeps its -1, which is why the expected text further down
    // reads "[2,-1]".
    zhang->SetImage(0, 2);
    zhang->SetSubItems({QStringLiteral("男"), QStringLiteral("销售部")});
    TListItems::of(list)->Add()->SetCaption(QStringLiteral("李四"));
    auto *tree = designed.add<TTreeView>(QStringLiteral("TreeView1"));
    // A null parent makes a top-level node. The returned node is then the parent of 海淀.
    TTreeNode *beijing = TTreeNodes::of(tree)->AddChild(nullptr, QStringLiteral("北京"));
    beijing->SetImageIndex(1);
    TTreeNodes::of(tree)->AddChild(beijing, QStringLiteral("海淀"));
    designed.add<TListBox>(QStringLiteral("ListBox1"))->setItems({QStringLiteral("甲"), QStringLiteral("乙")});
    designed.add<TComboBox>(QStringLiteral("ComboBox1"))->setItems({QStringLiteral("是"), QStringLiteral("否")});
    designed.add<TRadioGroup>(QStringLiteral("RadioGroup1"))->SetItems({QStringLiteral("男"), QStringLiteral("女")});
    designed.add<TTreeView>(QStringLiteral("TreeView2")); // no nodes: nothing stored for them
    const QByteArray layout = designed.save();
    // Six controls but two blocks: ListView1 and TreeView1. The list box, combo box and radio
    // group keep their strings under another name, and the empty TreeView2 adds none.
    QCOMPARE(layout.count("Items.Data"), 2);

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    QCOMPARE(listTexts(reopened.find<TListView>(QStringLiteral("ListView1"))),
             (QStringList{QStringLiteral("张三[2,-1]|男|销售部"), QStringLiteral("李四[-1,-1]|")}));
    auto *treeBack = reopened.find<TTreeView>(QStringLiteral("TreeView1"));
    QCOMPARE(nodeTexts(treeBack), (QStringList{QStringLiteral("北京"), QStringLiteral("  海淀")}));
    QCOMPARE(TTreeNodes::of(treeBack)->Item(0)->ImageIndex(), 1);
    QCOMPARE(reopened.find<TListBox>(QStringLiteral("ListBox1"))->items(),
             (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(reopened.find<TComboBox>(QStringLiteral("ComboBox1"))->items(),
             (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    QCOMPARE(reopened.find<TRadioGroup>(QStringLiteral("RadioGroup1"))->Items(),
             (QStringList{QStringLiteral("男"), QStringLiteral("女")}));
    QCOMPARE(reopened.find<TTreeView>(QStringLiteral("TreeView2"))->topLevelItemCount(), 0);
    // Reopened and stored again, the layout is the same bytes.
    compareLayouts(reopened.save(), layout);
}

// Covers the path from the item editor's dialog through the list view into the layout, then the
// same dialog cancelled.
void tst_LayoutContents::listViewEditorItemsAreStoredAndReopen()
{
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    DesignedForm designed(m_registry);
    auto *list = designed.add<TListView>(QStringLiteral("ListView1"));
    TListItem *zhang = TListItems::of(list)->Add();
    zhang->SetCaption(QStringLiteral("张三"));
    zhang->SetSubItems({QStringLiteral("男")});
    // The handler has to be in place before editListViewItems is called, because that call does
    // not return until the dialog is closed. Button1 adds an item after the existing one, Edit1
    // sets its caption, Edit2 its image, and Button4 accepts.
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        qiv::test::imeType(form->Edit1, QStringLiteral("王五"));
        form->Edit2->setFocus();
        // Selecting the old text first makes the typed 7 replace it rather than join it. The
        // result is read back as image 7 below.
        form->Edit2->selectAll();
        QTest::keyClicks(form->Edit2, QStringLiteral("7"));
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    });
    QVERIFY(qiv::designer::inspectorEditors().editListViewItems(nullptr, list));
    const QByteArray layout = designed.save();

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    QCOMPARE(listTexts(reopened.find<TListView>(QStringLiteral("ListView1"))),
             (QStringList{QStringLiteral("张三[-1,-1]|男"), QStringLiteral("王五[7,-1]|")}));
    compareLayouts(reopened.save(), layout);

    // Cancel leaves the items, and so the layout, as they were.
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        // Adds an item and then leaves through Button5. The editor call returns false, and the
        // bytes compared afterwards show that the added item did not reach the list view.
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QTest::mouseClick(form->Button5, Qt::LeftButton);
    });
    QVERIFY(!qiv::designer::inspectorEditors().editListViewItems(nullptr, list));
    compareLayouts(designed.save(), layout);
}

// Covers the tree counterpart: a child node added in the dialog has to reach the tree, while a
// value already on the existing node survives the editing.
void tst_LayoutContents::treeViewEditorNodesAreStoredAndReopen()
{
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    DesignedForm designed(m_registry);
    auto *tree = designed.add<TTreeView>(QStringLiteral("TreeView1"));
    // The overlay index is set before the editor runs and is not touched in it. An editor that
    // rebuilt the nodes from its own fields would lose this 3.
    TTreeNodes::of(tree)->AddChild(nullptr, QStringLiteral("北京"))->SetOverlayIndex(3);
    onModal<TTreeViewEditFrm>([](TTreeViewEditFrm *form) {
        // Button3 adds a child under the current node, so 北京 has to be made current first. Edit4
        // holds the image for the selected state, read back below as SelectedIndex 5.
        form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0));
        QTest::mouseClick(form->Button3, Qt::LeftButton);
        qiv::test::imeType(form->Edit1, QStringLiteral("海淀"));
        form->Edit4->setFocus();
        form->Edit4->selectAll();
        QTest::keyClicks(form->Edit4, QStringLiteral("5"));
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    });
    QVERIFY(qiv::designer::inspectorEditors().editTreeViewItems(nullptr, tree));
    const QByteArray layout = designed.save();

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    auto *back = reopened.find<TTreeView>(QStringLiteral("TreeView1"));
    QCOMPARE(nodeTexts(back), (QStringList{QStringLiteral("北京"), QStringLiteral("  海淀")}));
    // What the editor does not show is kept through it.
    QCOMPARE(TTreeNodes::of(back)->Item(0)->OverlayIndex(), 3);
    // Items are indexed across the whole tree, parents before children, so index 1 is the child 海淀
    // and not a second top-level node.
    QCOMPARE(TTreeNodes::of(back)->Item(1)->SelectedIndex(), 5);
    compareLayouts(reopened.save(), layout);
}

// Goes through the inspector's button action instead of calling an editor directly, so finding the
// right editor for the Items property of a list box is part of the test.
void tst_LayoutContents::itemsButtonOfAListBoxIsStoredAndReopens()
{
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    DesignedForm designed(m_registry);
    auto *box = designed.add<TListBox>(QStringLiteral("ListBox1"));
    onModal<TItemEditDlg>([](TItemEditDlg *dialog) {
        // Each line of the memo becomes one item, so the single line break here gives two items.
        dialog->Memo->setPlainText(QStringLiteral("一月\n二月"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {box};
    call.propName = QStringLiteral("Items");
    // The call holds a pointer to this local string, so the string has to live until run()
    // returns.
    call.value = &value;
    qiv::designer::InspectorButtonActions().run(call);
    QCOMPARE(box->items(), (QStringList{QStringLiteral("一月"), QStringLiteral("二月")}));

    DesignedForm reopened(m_registry);
    reopened.load(designed.save());
    QCOMPARE(reopened.find<TListBox>(QStringLiteral("ListBox1"))->items(),
             (QStringList{QStringLiteral("一月"), QStringLiteral("二月")}));
}

// A stored count that does not fit its block has to cost the list view its items and nothing more.
// The label comes after the list view and shows that reading resumes behind the damaged block.
void tst_LayoutContents::damagedItemsAreSkippedAndTheRestLoads()
{
    DesignedForm designed(m_registry);
    auto *list = designed.add<TListView>(QStringLiteral("ListView1"));
    TListItems::of(list)->Add()->SetCaption(QStringLiteral("张三"));
    designed.add<TLabel>(QStringLiteral("Label1"))->setText(QStringLiteral("后面的"));
    QByteArray layout = designed.save();
    // The item count now claims far more items than the value holds.
    const qsizetype data = layout.indexOf("Items.Data");
    // indexOf gives -1 when the name is missing, and the offsets below would then patch an
    // unrelated byte.
    QVERIFY(data > 0);
    // Steps over the ten characters of the name, one byte for the value's type, four for the
    // block's length and four at the start of the block. The count thus begins 19 bytes after the
    // start of the name.
    const qsizetype count = data + qsizetype(qstrlen("Items.Data")) + 1 + 4 + 4;
    // The fourth byte is the highest of a little-endian integer, so the count of 1 turns into
    // 0x7F000001. The block's length stays intact, which lets the reader find its end.
    layout[count + 3] = char(0x7F);

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    // The list ends up empty: no item is kept, not even 张三, whose own bytes were left as they
    // were.
    QCOMPARE(TListItems::of(reopened.find<TListView>(QStringLiteral("ListView1")))->Count(), 0);
    QCOMPARE(reopened.find<TLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("后面的"));
}

void tst_LayoutContents::glyphChosenThroughTheButtonIsStoredAndReopens()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Width and height differ, so swapping them would show. The single red pixel off centre would
    // move if rows or columns were stored in reverse: to (3, 5) or (8, 2).
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xC0));
    picture.setPixel(3, 2, qRgb(0xFF, 0, 0));
    const QString file = dir.filePath(QStringLiteral("保存.png"));
    // PNG is lossless, which allows the exact colour comparisons after reopening.
    QVERIFY(picture.save(file));
    // Stands in for the user picking a file. The path is captured by copy, and cleanup() puts the
    // standard chooser back.
    qiv::designer::inspectorChoosers().choosePictureFile = [file](QWidget *) { return std::optional<QString>(file); };

    DesignedForm designed(m_registry);
    auto *button = designed.add<TBitBtn>(QStringLiteral("BitBtn1"));
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {button};
    call.propName = QStringLiteral("Glyph");
    call.value = &value;
    qiv::designer::InspectorButtonActions().run(call);
    QCOMPARE(button->Glyph()->Width(), 12);
    const QByteArray layout = designed.save();
    QVERIFY(layout.contains("Glyph.Data"));

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    const TBitmap *glyph = reopened.find<TBitBtn>(QStringLiteral("BitBtn1"))->Glyph();
    QCOMPARE(glyph->Width(), 12);
    QCOMPARE(glyph->Height(), 8);
    QCOMPARE(glyph->image().pixel(3, 2), qRgb(0xFF, 0, 0));
    QCOMPARE(glyph->image().pixel(0, 0), qRgb(0x20, 0x80, 0xC0));
    compareLayouts(reopened.save(), layout);
    // A button without a glyph stores none.
    DesignedForm plain(m_registry);
    plain.add<TBitBtn>(QStringLiteral("BitBtn1"));
    QVERIFY(!plain.save().contains("Glyph.Data"));
}

void tst_LayoutContents::gridColumnsAndFootersAreStoredAndReopen()
{
    // The columns and footers the footer editor or the collection editor leave in a grid.
    DesignedForm designed(m_registry);
    auto *grid = designed.add<TQivDBGrid>(QStringLiteral("DBGrid1"));
    // Emptied first so that the grid holds just the two columns added below. The count of 2 after
    // reopening depends on it.
    grid->Columns()->Clear();
    // The collection hands back its general item type, so the cast is needed to reach the grid's
    // own column members.
    auto *name = qobject_cast<TQivColumn *>(grid->Columns()->Add());
    QVERIFY(name);
    name->SetFieldName(QStringLiteral("名称"));
    name->Title()->SetCaption(QStringLiteral("商品名称"));
    name->SetWidth(120);
    auto *amount = qobject_cast<TQivColumn *>(grid->Columns()->Add());
    amount->SetFieldName(QStringLiteral("金额"));
    // The footer needs both parts to come back: the kind of total and the field it is taken from.
    amount->SetFooterType(DBGrids::cfoSum);
    amount->SetFooterValue({QStringLiteral("金额")});
    const QByteArray layout = designed.save();

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    TDBGridColumns *columns = reopened.find<TQivDBGrid>(QStringLiteral("DBGrid1"))->Columns();
    QCOMPARE(columns->Count(), 2);
    auto *name2 = qobject_cast<TQivColumn *>(columns->Items(0));
    auto *amount2 = qobject_cast<TQivColumn *>(columns->Items(1));
    QVERIFY(name2 && amount2);
    QCOMPARE(name2->FieldName(), QStringLiteral("名称"));
    QCOMPARE(name2->Title()->Caption(), QStringLiteral("商品名称"));
    QCOMPARE(name2->Width(), 120);
    QCOMPARE(amount2->FooterType(), DBGrids::cfoSum);
    QCOMPARE(amount2->FooterValue(), QStringList{QStringLiteral("金额")});
    compareLayouts(reopened.save(), layout);
    // A new grid's placeholder column is not stored.
    DesignedForm plain(m_registry);
    plain.add<TQivDBGrid>(QStringLiteral("DBGrid1"));
    QVERIFY(!plain.save().contains("Columns"));
}


namespace {

// Builds a string as the layout stores names: one length byte, then the characters without a
// terminator. "Label1" becomes 06 4C 61 62 65 6C 31. One byte holds the length, so the text must
// not exceed 255 characters.
QByteArray shortString(const char *latin1)
{
    return QByteArray(1, char(qstrlen(latin1))) + QByteArray(latin1);
}

// The alignment as the label's own property reads it.
int alignmentOf(QObject *label)
{
    return label->property("Alignment").toInt();
}

} // namespace

// Makes nine rows, three alignments for each of three label classes. Left is the default and is
// expected to leave no trace in the layout.
void tst_LayoutContents::labelAlignmentIsStoredAndReopens_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QByteArray>("written"); // the property's bytes in the layout; empty: left out
    // The length byte in front makes the search exact: a longer property name that merely ends in
    // "Alignment" would have a different byte there and not match.
    const QByteArray name = shortString("Alignment");
    for (const char *cls : {"TLabel", "TAdvLabel", "TStaticText"}) {
        QTest::addRow("%s left", cls) << QString::fromLatin1(cls) << int(taLeftJustify) << QByteArray();
        // Expects the enumeration value by name, not by number: 09 "Alignment", the type byte 07,
        // then 0E "taRightJustify".
        QTest::addRow("%s right", cls) << QString::fromLatin1(cls) << int(taRightJustify)
                                       << name + QByteArray(1, 0x07) + shortString("taRightJustify");
        QTest::addRow("%s centre", cls) << QString::fromLatin1(cls) << int(taCenter)
                                        << name + QByteArray(1, 0x07) + shortString("taCenter");
    }
}

void tst_LayoutContents::labelAlignmentIsStoredAndReopens()
{
    QFETCH(QString, className);
    QFETCH(int, alignment);
    QFETCH(QByteArray, written);
    DesignedForm designed(m_registry);
    // Creates the label from its class name as a child of the stage. The three classes are then
    // handled through Qt's property system, so one test body serves them all. FindClass is
    // dereferenced at once, so the names in the rows have to be registered ones.
    QObject *label = m_registry.FindClass(className)->factory(designed.stage);
    label->setObjectName(QStringLiteral("Label1"));
    label->setProperty("Caption", QStringLiteral("数量："));
    // setProperty returns true only for a property the class declares. For an undeclared name Qt
    // would add a dynamic property and return false, so this check catches a label class without
    // Alignment.
    QVERIFY(label->setProperty("Alignment", alignment));
    // The vertical placing is the label's Layout, not its Alignment.
    auto *qlabel = qobject_cast<QLabel *>(label);
    // Keeps the horizontal bits and replaces the vertical ones. The expected Alignment bytes stay
    // the same, so a writer that mixed the two directions would fail here.
    qlabel->setAlignment((qlabel->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignBottom);
    const QByteArray layout = designed.save();
    if (written.isEmpty())
        QVERIFY(!layout.contains(shortString("Alignment")));
    else
        QVERIFY2(layout.contains(written), layout.toHex(' ').constData());

    DesignedForm reopened(m_registry);
    reopened.load(layout);
    // Looks the label up as a plain QLabel, which fits all three classes. The exact class is then
    // checked by its name.
    QObject *back = reopened.form->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(back);
    QCOMPARE(QString::fromLatin1(back->metaObject()->className()), className);
    QCOMPARE(alignmentOf(back), alignment);
    QCOMPARE(back->property("Caption").toString(), QStringLiteral("数量："));
    QCOMPARE(reopened.save(), layout);
}

// Pins the format itself, which a round trip alone cannot do: a writer and a reader that changed
// together would still agree with each other. Names carry a length byte and values a type byte, so
// Left with the value 8 is 04 "Left" 02 08.
void tst_LayoutContents::goldenRightAlignedCaptionLabel()
{
    // A caption label of a generated form, as the automatic layout leaves it, written by hand from
    // the component-stream format.
    const QByteArray golden = QByteArray("TPF0") + shortString("TAdvLabel") + shortString("Label1")
        + shortString("Left") + QByteArray::fromHex("02 08") + shortString("Top") + QByteArray::fromHex("02 10")
        + shortString("Width") + QByteArray::fromHex("02 60") + shortString("Height") + QByteArray::fromHex("02 14")
        + shortString("Caption") + QByteArray::fromHex("06 06 ca fd c1 bf a3 ba") // "数量：" in GB18030
        + shortString("Alignment") + QByteArray::fromHex("07") + shortString("taRightJustify")
        + shortString("BorderStyle") + QByteArray::fromHex("07") + shortString("bsSingle")
        + QByteArray::fromHex("00 00") + QByteArray::fromHex("00");
    DesignedForm designed(m_registry);
    auto *label = designed.add<TAdvLabel>(QStringLiteral("Label1"));
    // The same numbers as in the bytes above: 8, 16, 96 and 20 are hexadecimal 08, 10, 60 and 14.
    label->setGeometry(8, 16, 96, 20);
    label->setText(QStringLiteral("数量："));
    // Vertical centring leaves no entry in the expected bytes, yet has to be there again after
    // loading.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->SetBorderStyle(TAdvLabel::bsSingle);
    compareLayouts(designed.save(), golden);

    DesignedForm reopened(m_registry);
    // Loads the hand-written bytes rather than the ones just saved, so the reader is tested
    // independently of the writer.
    reopened.load(golden);
    auto *back = reopened.find<TAdvLabel>(QStringLiteral("Label1"));
    QVERIFY(back);
    QCOMPARE(back->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(back->geometry(), QRect(8, 16, 96, 20));
    QCOMPARE(back->BorderStyle(), TAdvLabel::bsSingle);
    compareLayouts(reopened.save(), golden);
}

void tst_LayoutContents::everyPrototypeReadsBackAsWritten()
{
    // Every class the palette places keeps what it writes: read back and written again, the layout
    // of every prototype is the same bytes.
    DesignedForm designed(m_registry);
    QByteArray stream = qiv::designer::palettePrototypeStream(m_registry);
    designed.load(stream);
    // The baseline is the first save, not the palette's own stream. The second save is compared
    // with it, so what is tested is that loading and saving again changes nothing.
    const QByteArray layout = designed.save();
    DesignedForm reopened(m_registry);
    reopened.load(layout);
    compareLayouts(reopened.save(), layout);
}

// Generates main(). The moc output has to be included in this source because the Q_OBJECT class is
// declared here and not in a header.
QTEST_MAIN(tst_LayoutContents)
#include "tst_LayoutContents.moc"
