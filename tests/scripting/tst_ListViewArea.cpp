/*
 * Runs short scripts against list views, tree views and tab controls and checks the outcome both
 * in the text the script writes and on the Qt widget itself. QtTest calls init before and cleanup
 * after each run of a test function, once per data row, so widgets and picture lists are made anew
 * on the form in m_form and nothing on them carries over. Slots ending in _data supply the rows
 * that the slot of the same name fetches. The scripts rely on the wiring and class registration
 * done once in initTestCase, and the widgets they work on are handed in by name from the C++ side.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/std/ItemHitTests.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TListItems.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/widgets/std/TWorkAreas.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>

using namespace qiv::controls;

// The list views' pictures, hit tests, owner data, icon places and work areas, and the hit tests
// of tree views and tab controls, as scripts use them; each checked on the Qt widget.
class tst_ListViewArea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listViewShowsTheImagesOfItsStyle();
    void freedImageListLeavesNil();
    void listViewHitTests_data();
    void listViewHitTests();
    void treeViewHitTests_data();
    void treeViewHitTests();
    void tabControlHitTests_data();
    void tabControlHitTests();
    void ownerDataFillsRowsOnDemand();
    void findDataAndSearchString();
    void extremeArgumentsEndInResults_data();
    void extremeArgumentsEndInResults();
    void columnsDragAndNewColumns();
    void hotTrackSelectsAfterHoverTime();
    void borderFlatBarsAndReadingOrder();
    void iconPlacesAndArrange_data();
    void iconPlacesAndArrange();
    void workAreasHoldTheirItems();

private:
    // A picture's index is the position of its colour in the list, so a test can tell which index
    // was drawn from the colour it finds.
    TImageList *squares(const QList<QColor> &colors, int size);
    TListView *reportView();
    // Set between init and cleanup and null otherwise; the helpers create their objects on it, so
    // they can't be called from initTestCase or a _data slot.
    TForm *m_form = nullptr;
};

// Runs once, ahead of the first row. Both steps change state shared by the whole process, which is
// why they are not repeated in init.
void tst_ListViewArea::initTestCase()
{
    installScriptWiring();
    registerControlClasses(qiv::vcl::ClassRegistry::global());
}

// The form is shown before a test adds to it, so a child becomes visible only through its own show
// call. At 500 by 400 it has room for the largest widget placed here, 400 by 300.
void tst_ListViewArea::init()
{
    m_form = new TForm;
    m_form->setObjectName(QStringLiteral("Form1"));
    m_form->resize(500, 400);
    m_form->show();
}

// QtTest runs this after a failed check too, which ends a test early, so the tests need no
// clean-up of their own. Deleting the form deletes its child widgets with it.
void tst_ListViewArea::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

// Builds a list of single-coloured square pictures. The size is set before the first Add, so the
// list already has the size of the squares it receives.
TImageList *tst_ListViewArea::squares(const QList<QColor> &colors, int size)
{
    auto *list = new TImageList(m_form);
    list->SetWidth(size);
    list->SetHeight(size);
    for (const QColor &c : colors) {
        // A new QImage holds undefined pixels until it is filled. The fill sets each pixel to one
        // opaque colour, which the tests can then compare exactly.
        QImage square(size, size, QImage::Format_ARGB32);
        square.fill(c);
        list->Add(square);
    }
    return list;
}

// A report-style view of three items with small pictures, state pictures and check boxes.
TListView *tst_ListViewArea::reportView()
{
    // The client size rows check that the view has grown past 300 by 200, so changing this size
    // means changing those rows too.
    auto *view = new TListView(m_form);
    view->setGeometry(10, 10, 300, 200);
    view->setColumnCount(2);
    view->SetViewStyle(TListView::vsReport);
    view->SetSmallImages(squares({Qt::red, Qt::blue}, 16));
    view->SetStateImages(squares({Qt::green}, 16));
    // Tests depend on these rows: typing one 乙 must land on the second caption, and 丙 must stay at
    // index 2 for the searches.
    TListItems *items = TListItems::of(view);
    for (const QString &caption : {QStringLiteral("甲"), QStringLiteral("乙乙乙"), QStringLiteral("丙")}) {
        TListItem *item = items->Add();
        item->SetCaption(caption);
        item->SetImage(0, 1);
    }
    // The first argument picks the kind of picture: 0 for the item's own, 2 for its state picture.
    // The second item alone gets a state picture, so the hit tests take their state place from
    // that row.
    items->Item(1)->SetImage(2, 0);
    view->show();
    return view;
}

// The icon style shows the large images, the others the small ones, the state image left of
// either; what is drawn is the picture.
void tst_ListViewArea::listViewShowsTheImagesOfItsStyle()
{
    // No style is set here, so the first half of the test runs in the style a new view starts
    // with, where the large pictures show.
    auto *view = new TListView(m_form);
    view->resize(300, 200);
    view->show();
    TImageList *large = squares({Qt::red, Qt::blue}, 32);
    TImageList *small = squares({Qt::yellow, Qt::cyan}, 16);
    TImageList *states = squares({Qt::green}, 16);
    // Each entry after the script text gives the name the script uses, the class it sees and the
    // object behind that name.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "var I: TListItem; Items: TListItems;\n"
        "begin\n"
        "  Items := TListItems.Create(L);\n"
        "  L.LargeImages := LI; L.SmallImages := SI; L.StateImages := ST;\n"
        "  I := Items.Add; I.Caption := '甲'; I.ImageIndex := 1;\n"
        "  I := Items.Add; I.Caption := '乙'; I.ImageIndex := 0; I.StateIndex := 0;\n"
        "  WriteLn(L.LargeImages = LI, L.SmallImages = SI, L.StateImages = ST);\n"
        "end."), {{"L", "TListView", view}, {"LI", "TCustomImageList", large}, {"SI", "TCustomImageList", small},
                  {"ST", "TCustomImageList", states}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUETRUE\n"));
    QTreeWidgetItem *first = view->topLevelItem(0);
    QTreeWidgetItem *second = view->topLevelItem(1);
    // The first item has ImageIndex 1 and no state picture, so its picture is the plain 32 pixel
    // square in the second large colour, blue.
    QCOMPARE(view->itemPicture(first).size(), QSize(32, 32));
    QCOMPARE(view->itemPicture(first).pixelColor(16, 16), QColor(Qt::blue));
    const QImage both = view->itemPicture(second);
    // The state picture and the large one stand side by side: 16 + 32 = 48 pixels. Point (8, 8) is
    // inside the green state square, and x = 30 is 14 pixels into the red square that starts at
    // 16.
    QCOMPARE(both.width(), 48);
    QCOMPARE(both.pixelColor(8, 8), QColor(Qt::green));
    QCOMPARE(both.pixelColor(30, 16), QColor(Qt::red));
    // What is drawn: the first item's cell holds its large picture.
    QImage shot = view->viewport()->grab(view->visualItemRect(first)).toImage();
    QVERIFY(shot.width() > 0);
    // The style decides where in the cell the picture goes, so the search accepts pure blue at any
    // place and stops at the first hit.
    bool blue = false;
    for (int y = 0; y < shot.height() && !blue; ++y)
        for (int x = 0; x < shot.width() && !blue; ++x)
            blue = shot.pixelColor(x, y) == QColor(Qt::blue);
    QVERIFY(blue);
    // The report style takes the small pictures; a changed image shows at once.
    view->SetViewStyle(TListView::vsReport);
    // Index 1 is cyan in the small list and blue in the large one, so this colour proves that the
    // list changed and not the item's index.
    QCOMPARE(view->itemPicture(first).pixelColor(8, 8), QColor(Qt::cyan));
    QImage magenta(16, 16, QImage::Format_ARGB32);
    magenta.fill(Qt::magenta);
    // Replaces the entry the first item shows without touching the item or the view. The new
    // colour can then only come from the view reading the list again.
    small->Replace(1, magenta);
    QCOMPARE(view->itemPicture(first).pixelColor(8, 8), QColor(Qt::magenta));
    shot = view->viewport()->grab(view->visualItemRect(first)).toImage();
    // In the report style one scan along the middle of the row is enough, as the picture crosses
    // that line.
    bool shown = false;
    for (int x = 0; x < shot.width() && !shown; ++x)
        shown = shot.pixelColor(x, shot.height() / 2) == QColor(Qt::magenta);
    QVERIFY(shown);
}

// A list freed while the view shows it leaves the property nil and the view drawing on.
void tst_ListViewArea::freedImageListLeavesNil()
{
    auto *view = new TListView(m_form);
    view->show();
    // The same list serves as large and as state pictures, so a single Free has to clear both
    // properties.
    TImageList *large = squares({Qt::red}, 32);
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  L.LargeImages := LI; L.StateImages := LI; TListItems.Create(L).Add.Caption := '甲';\n"
        "  LI.Free;\n"
        "  WriteLn(L.LargeImages = nil, L.StateImages = nil);\n"
        "end."), {{"L", "TListView", view}, {"LI", "TCustomImageList", large}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUETRUE\n"));
    // With both lists gone there is nothing to compose a picture from, so the result is a null
    // image. The grab after it forces a full paint, which would reach into the freed list if the
    // view still held a pointer to it.
    QVERIFY(view->itemPicture(view->topLevelItem(0)).isNull());
    QVERIFY(!view->viewport()->grab().isNull());
}

namespace {
// Makes a script that writes whether the call gives the named value, then the number it gave. For
// example, the call L.GetHitTestInfoAt(20, -4) with htAbove writes TRUE and a number. Tests look
// at the leading TRUE; the number serves the failure message. The call appears twice, so it must
// give the same answer both times.
QString hitScript(const QString &call, const QString &value)
{
    return QStringLiteral("begin WriteLn(%1 = %2, ' ', Ord(%1)); end.").arg(call, value);
}

// Turns a set of flags into the positions of its bits, so that a failed comparison shows which
// flags differ: 6 is binary 110 and gives "1 2 " and a line feed. Bits 0 to 11 are listed; a flag
// beyond them would not show up in a comparison.
QString bitsText(std::uint32_t bits)
{
    QString text;
    for (int i = 0; i < 12; ++i)
        if (bits & (1u << i))
            text += QString::number(i) + QLatin1Char(' ');
    return text + QLatin1Char('\n');
}

QPoint centre(const QRect &r) { return r.center(); }
} // namespace

// The expected column is the whole set of flags the C++ function returns, while value is the one
// result the script's call gives. Where several flags are set the script gets a single one of
// them: htOnIcon for item and icon, htBelow for a point both right of and below the control.
void tst_ListViewArea::listViewHitTests_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<QString>("value");
    QTest::newRow("icon") << "icon" << uint(htOnItem | htOnIcon) << "htOnIcon";
    QTest::newRow("label") << "label" << uint(htOnItem | htOnLabel) << "htOnLabel";
    QTest::newRow("state icon") << "state" << uint(htOnItem | htOnStateIcon) << "htOnStateIcon";
    // A check box is reported with the same flags as a state picture; no flag of its own is
    // expected.
    QTest::newRow("check box") << "check" << uint(htOnItem | htOnStateIcon) << "htOnStateIcon";
    QTest::newRow("right of a short caption") << "beside" << uint(htNowhere) << "htNowhere";
    QTest::newRow("below the items") << "empty" << uint(htNowhere) << "htNowhere";
    QTest::newRow("above") << "above" << uint(htAbove) << "htAbove";
    QTest::newRow("left") << "left" << uint(htToLeft) << "htToLeft";
    QTest::newRow("right and below") << "corner" << uint(htToRight | htBelow) << "htBelow";
}

// The set comes from where the view draws each part of the item.
void tst_ListViewArea::listViewHitTests()
{
    QFETCH(QString, place);
    QFETCH(uint, expected);
    QFETCH(QString, value);
    TListView *view = reportView();
    // Check boxes are switched on before the parts are read, because they take up room at the left
    // of a row and move what follows.
    view->SetCheckboxes(true);
    const TListView::ItemParts first = view->itemParts(view->topLevelItem(0));
    const TListView::ItemParts second = view->itemParts(view->topLevelItem(1));
    // These checks guard the points chosen below. If a part were empty or two parts overlapped, a
    // centre could fall on the wrong part and the row would fail for a misleading reason.
    QVERIFY(!first.icon.isEmpty() && !first.label.isEmpty() && !second.state.isEmpty() && !first.check.isEmpty());
    QVERIFY(first.check.right() < first.icon.left() && second.state.right() < second.icon.left());
    QVERIFY(first.icon.right() < first.label.left());
    // Stays null for the places outside the control, and that is how the code below tells them
    // from places inside the viewport.
    QPoint at;
    if (place == QLatin1String("icon"))
        at = centre(first.icon);
    else if (place == QLatin1String("label"))
        at = centre(first.label);
    else if (place == QLatin1String("state"))
        at = centre(second.state);
    else if (place == QLatin1String("check"))
        at = centre(first.check);
    else if (place == QLatin1String("beside"))
        at = QPoint(first.label.right() + 20, first.label.center().y());
    else if (place == QLatin1String("empty"))
        at = QPoint(20, view->viewport()->height() - 5);
    // Parts are measured in the viewport, but the hit test takes coordinates of the whole view, so
    // the frame and the header above the rows have to be added. Points outside the control are
    // written in the view's own coordinates and must not be mapped.
    if (!at.isNull())
        at = view->viewport()->mapTo(view, at);
    else if (place == QLatin1String("above"))
        at = QPoint(20, -4);
    else if (place == QLatin1String("left"))
        at = QPoint(-4, 40);
    else
        at = QPoint(view->width() + 3, view->height() + 3);
    // The C++ function is asked first and the script then gets the same point, so a failure shows
    // whether the flags or the value handed to the script went wrong.
    QCOMPARE(bitsText(qiv::controls::listViewHitTests(view, at)), bitsText(expected));
    const ScriptOutcome r = runWithObject(
        hitScript(QStringLiteral("L.GetHitTestInfoAt(%1, %2)").arg(at.x()).arg(at.y()), value), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.startsWith(QLatin1String("TRUE")), qPrintable(r.output));
}

// Columns as in the list view rows. The place "below" has no branch of its own in the test: its
// point stays null and ends in the last else.
void tst_ListViewArea::treeViewHitTests_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<uint>("expected");
    QTest::addColumn<QString>("value");
    QTest::newRow("button") << "button" << uint(htOnButton) << "htOnButton";
    QTest::newRow("indent") << "indent" << uint(htOnIndent) << "htOnIndent";
    QTest::newRow("icon") << "icon" << uint(htOnItem | htOnIcon) << "htOnIcon";
    QTest::newRow("state icon") << "state" << uint(htOnItem | htOnStateIcon) << "htOnStateIcon";
    QTest::newRow("label") << "label" << uint(htOnItem | htOnLabel) << "htOnLabel";
    QTest::newRow("right of the label") << "right" << uint(htOnRight) << "htOnRight";
    QTest::newRow("below the nodes") << "empty" << uint(htNowhere) << "htNowhere";
    QTest::newRow("below the control") << "below" << uint(htBelow) << "htBelow";
}

void tst_ListViewArea::treeViewHitTests()
{
    QFETCH(QString, place);
    QFETCH(uint, expected);
    QFETCH(QString, value);
    auto *tree = new TTreeView(m_form);
    tree->setGeometry(10, 10, 300, 200);
    tree->SetImages(squares({Qt::red}, 16));
    tree->SetStateImages(squares({Qt::green}, 16));
    // The child stands one level down and has a child itself. It therefore has both an expand
    // button and, further left, an indent belonging to its parent's level.
    TTreeNodes *nodes = TTreeNodes::of(tree);
    TTreeNode *root = nodes->Add(nullptr, QStringLiteral("根"));
    TTreeNode *child = nodes->AddChild(root, QStringLiteral("子"));
    child->SetImageIndex(0);
    child->SetStateIndex(0);
    nodes->AddChild(child, QStringLiteral("孙"));
    root->SetImageIndex(0);
    tree->expandAll();
    tree->show();
    // The places are measured from painted pixels, so the window has to be on screen with its
    // layout settled first.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    QTreeWidgetItem *childItem = child->item();
    const QRect cell = tree->visualItemRect(childItem);
    // The child's picture is state image then image: 32 pixels, as the style places it.
    QPoint at;
    const int y = cell.center().y();
    const int pictureLeft = tree->visualRect(tree->indexFromItem(childItem)).left();
    // Grabs a strip one pixel high through the middle of the child's row, starting at x = 0, so
    // that a position in the strip is also an x in the viewport.
    const QImage row = tree->viewport()->grab(QRect(0, y, tree->viewport()->width(), 1)).toImage();
    // Walks right from the row's left edge to the first green pixel, which is the left edge of the
    // state picture. This finds the place the style really used, whatever margin it adds.
    int pictureStart = pictureLeft;
    while (pictureStart < cell.right() && row.pixelColor(pictureStart, 0) != QColor(Qt::green))
        ++pictureStart;
    // Without green in the row the walk ends at the cell's right edge, and the points derived from
    // it would mean nothing.
    QVERIFY(pictureStart < cell.right());
    // The column just left of the row holds its button. With an indentation of 20, the button is
    // hit 10 pixels left of the row and the parent's indent 23 pixels left. From the start of the
    // picture, 8 is the middle of the 16 pixel state square, 24 the middle of the image after it,
    // and 40 is 8 pixels past both, on the label.
    if (place == QLatin1String("button"))
        at = QPoint(pictureLeft - tree->indentation() / 2, y);
    else if (place == QLatin1String("indent"))
        at = QPoint(pictureLeft - tree->indentation() - 3, y);
    else if (place == QLatin1String("state"))
        at = QPoint(pictureStart + 8, y);
    else if (place == QLatin1String("icon"))
        at = QPoint(pictureStart + 24, y);
    else if (place == QLatin1String("label"))
        at = QPoint(pictureStart + 32 + 8, y);
    else if (place == QLatin1String("right"))
        at = QPoint(cell.right() - 5, y);
    else if (place == QLatin1String("empty"))
        at = QPoint(20, tree->viewport()->height() - 5);
    // A null point means the place below the control, which is given directly in the tree's own
    // coordinates.
    if (!at.isNull())
        at = tree->viewport()->mapTo(tree, at);
    else
        at = QPoint(20, tree->height() + 10);
    QCOMPARE(bitsText(qiv::controls::treeViewHitTests(tree, at)), bitsText(expected));
    const ScriptOutcome r = runWithObject(
        hitScript(QStringLiteral("T.GetHitTestInfoAt(%1, %2)").arg(at.x()).arg(at.y()), value), "T", "TTreeView", tree);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.startsWith(QLatin1String("TRUE")), qPrintable(r.output));
}

// There is no column of flags here: tab controls are checked through the script's call alone.
void tst_ListViewArea::tabControlHitTests_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("value");
    QTest::newRow("caption") << "label" << "htOnLabel";
    QTest::newRow("tab beside its caption") << "edge" << "htOnItem";
    QTest::newRow("below the tabs") << "empty" << "htNowhere";
    QTest::newRow("left of the control") << "left" << "htToLeft";
}

void tst_ListViewArea::tabControlHitTests()
{
    QFETCH(QString, place);
    QFETCH(QString, value);
    auto *tabs = new TTabControl(m_form);
    tabs->setGeometry(10, 10, 400, 120);
    tabs->SetTabs({QStringLiteral("第一页"), QStringLiteral("第二页")});
    tabs->show();
    QTabBar *bar = tabs->tabBar();
    // The second tab is used, so its left edge is away from the control's own edge and a hit there
    // must be due to the tab.
    const QRect tab = bar->tabRect(1);
    QPoint at;
    if (place == QLatin1String("label"))
        at = bar->mapTo(tabs, tab.center());
    else if (place == QLatin1String("edge"))
        at = bar->mapTo(tabs, QPoint(tab.left() + 2, tab.center().y()));
    else if (place == QLatin1String("empty"))
        at = QPoint(tab.center().x(), bar->geometry().bottom() + 20);
    else
        at = QPoint(-2, 5);
    // Shows that the chosen point really is inside the control. The place below the tabs, for
    // instance, lies 20 pixels under the bar and needs the control to be tall enough.
    QVERIFY(tabs->rect().contains(at) || place == QLatin1String("left"));
    const ScriptOutcome r = runWithObject(
        hitScript(QStringLiteral("T.GetHitTestInfoAt(%1, %2)").arg(at.x()).arg(at.y()), value), "T", "TTabControl", tabs);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.startsWith(QLatin1String("TRUE")), qPrintable(r.output));
}

// With owner data the count alone makes the rows; OnData fills a row when it is drawn or handed
// to a script, OnDataHint tells the range about to be drawn first.
void tst_ListViewArea::ownerDataFillsRowsOnDemand()
{
    auto *view = new TListView(m_form);
    view->resize(300, 200);
    view->setColumnCount(2);
    view->SetViewStyle(TListView::vsReport);
    view->show();
    // Records each row the view asks for, in order and with repeats, so that the checks can count
    // how often a row was filled.
    QList<int> filled;
    QList<QPair<int, int>> hints;
    // Both texts follow from the row's index: row 500 becomes 行500 with 1000 in the second column,
    // which is what the script reads back.
    view->OnData = [&](QObject *, QTreeWidgetItem *row) {
        const int index = view->indexOfTopLevelItem(row);
        filled << index;
        row->setText(0, QStringLiteral("行%1").arg(index));
        row->setText(1, QString::number(index * 2));
    };
    view->OnDataHint = [&](QObject *, int first, int last) { hints << qMakePair(first, last); };
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var Items: TListItems;\n"
        "begin\n"
        "  Items := TListItems.Create(L); L.OwnerData := True; Items.Count := 1000;\n"
        "  WriteLn(L.OwnerData, ' ', Items.Count, ' ', Items.Item[500].Caption, ' ', Items.Item[500].SubItems.Text);\n"
        "  WriteLn(L.FindCaption(0, '行7', False, True, False).Index);\n"
        "end."), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    // SubItems.Text ends its line with a carriage return and line feed of its own, and WriteLn
    // adds one more line feed, hence the empty line before the 7.
    QCOMPARE(r.output, QStringLiteral("TRUE 1000 行500 1000\r\n\n7\n"));
    QCOMPARE(view->topLevelItemCount(), 1000);
    QCOMPARE(filled.count(500), 1); // filled once, however often it is read
    view->viewport()->grab();
    QVERIFY(!hints.isEmpty());
    QCOMPARE(hints.first().first, 0);
    // The view is 200 pixels high, so the first hint must cover the few rows that fit and not all
    // 1000.
    QVERIFY(hints.first().second > 0 && hints.first().second < 100);
    QVERIFY(filled.contains(1));
    // Row 900 was neither drawn nor read, and the caption search stopped at row 7, so nothing had
    // reason to fill it.
    QVERIFY(!filled.contains(900));
    QCOMPARE(view->topLevelItem(1)->text(0), QStringLiteral("行1"));
    // Rows marked again are filled anew when they are next needed.
    view->refillRows(0, 2);
    // Marking the rows fills nothing by itself; the next paint does, which brings row 1 to its
    // second fill.
    view->viewport()->grab();
    QCOMPARE(filled.count(1), 2);
    // Typing asks OnDataFind for the row, with what was typed so far.
    QStringList asked;
    // The answer goes back through index, with -1 for no match. The first key therefore finds
    // nothing, and the second one, arriving as 行4, leads to row 4.
    view->OnDataFind = [&](QObject *, const QString &text, int, bool, int &index) {
        asked << text;
        index = text == QStringLiteral("行4") ? 4 : -1;
    };
    // This interval holds for the whole application and limits the pause between keys of one
    // search. A minute keeps a slow run from splitting the two keys into separate searches.
    QApplication::setKeyboardInputInterval(60000);
    view->setFocus();
    // The character has no key code of its own, so the event carries it as text with an unknown
    // key.
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QStringLiteral("行"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_4, QStringLiteral("4"), Qt::NoModifier);
    QCOMPARE(asked, QStringList({QStringLiteral("行"), QStringLiteral("行4")}));
    QCOMPARE(view->currentItem(), view->topLevelItem(4));
    QCOMPARE(view->searchString(), QStringLiteral("行4"));
}

// FindData finds an item by the pointer kept with it; GetSearchString is what was typed so far.
void tst_ListViewArea::findDataAndSearchString()
{
    TListView *view = reportView();
    auto *marker = new TImageList(m_form);
    // The pointer is kept with the item as a 64-bit number. The script later passes the same
    // object as M, and the search has to match the two.
    TListItems::of(view)->Item(2)->SetData(qint64(reinterpret_cast<quintptr>(marker)));
    // Typing goes on as one search for a minute, however long the script takes to start.
    QApplication::setKeyboardInputInterval(60000);
    view->setFocus();
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QStringLiteral("乙"), Qt::NoModifier);
    // The item sits in the last row. From row 0 with the start included it is found; from row 2
    // with the start left out and no wrapping no rows remain, so the result is nil; with wrapping
    // the search goes round through rows 0 and 1 and reaches row 2 again.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  WriteLn(L.FindData(0, M, True, False).Caption, ' ', L.FindData(2, M, False, False) = nil, ' ', L.FindData(2, M, False, True).Index);\n"
        "  WriteLn(L.GetSearchString, ' ', L.ItemFocused.Caption);\n"
        "end."), {{"L", "TListView", view}, {"M", "TCustomImageList", marker}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("丙 TRUE 2\n乙 乙乙乙\n"));
}

// Each row gives the statements for the script's body and the text they must write. MaxInt is
// 2147483647, and the smallest number is written as -MaxInt - 1.
void tst_ListViewArea::extremeArgumentsEndInResults_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("output");
    QTest::newRow("FindData past the end, wrapping") << "WriteLn(L.FindData(MaxInt, M, True, True).Index);" << "2";
    QTest::newRow("FindData past the end") << "WriteLn(L.FindData(MaxInt, M, False, False) = nil);" << "TRUE";
    QTest::newRow("FindCaption past the end, wrapping") << "WriteLn(L.FindCaption(MaxInt, '丙', False, False, True).Index);"
                                                        << "2";
    // A start before the first row acts as a start at row 0, so the search still reaches 丙 at
    // index 2.
    QTest::newRow("FindCaption before the start") << "WriteLn(L.FindCaption(-MaxInt - 1, '丙', False, True, False).Index);"
                                                  << "2";
    QTest::newRow("Scroll by the most either way") << "L.Scroll(MaxInt, MaxInt); L.Scroll(-MaxInt - 1, -MaxInt - 1); WriteLn('滚动');"
                                                   << "滚动";
    // The first width is refused with an error that the script catches and writes out. The next
    // two sizes are below the limit of 32767 named in that message and must be applied.
    QTest::newRow("client size, largest")
        << "try L.ClientWidth := MaxInt; except WriteLn(ExceptionParam); end;"
           " L.ClientWidth := 32000; L.ClientHeight := 32000; WriteLn(L.Width > 300, ' ', L.Height > 200);"
        << "客户区宽度为 2147483647 像素，超过控件尺寸的上限 32767 像素\nTRUE TRUE";
    // This row works on a bitmap of its own and leaves the list view alone; the drawing only has
    // to end normally.
    QTest::newRow("a chord across a picture's canvas, from the extremes")
        << "with TBitmap.Create do try Width := 20; Height := 20;"
           " Canvas.Chord(-MaxInt - 1, -MaxInt - 1, MaxInt, MaxInt, 0, 0, MaxInt, MaxInt); WriteLn('画了'); finally Free; end;"
        << "画了";
    // A negative client size counts as none: the list keeps its frame.
    QTest::newRow("client size, smallest") << "L.ClientWidth := -MaxInt - 1; L.ClientHeight := -MaxInt - 1; WriteLn(L.Width, ' ', L.Height);"
                                           << "2 2";
}

// The largest and smallest numbers a script can pass end as a search from the list's ends, a
// scroll to its ends or the largest or smallest size: no sum of them with a position overflows.
void tst_ListViewArea::extremeArgumentsEndInResults()
{
    QFETCH(QString, body);
    QFETCH(QString, output);
    // Same arrangement as for the plain searches: the marker is kept with the third item, which is
    // why the wrapping search must answer 2.
    TListView *view = reportView();
    auto *marker = new TImageList(m_form);
    TListItems::of(view)->Item(2)->SetData(qint64(reinterpret_cast<quintptr>(marker)));
    const ScriptOutcome r = runWithObjects(QStringLiteral("begin\n  %1\nend.").arg(body),
                                           {{"L", "TListView", view}, {"M", "TCustomImageList", marker}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, output + QLatin1Char('\n'));
}

// With FullDrag the headers are dragged into a new order with the mouse, and OnColumnDragged
// runs; a new column made on the view's column collection (handed to the script) joins the view.
void tst_ListViewArea::columnsDragAndNewColumns()
{
    TListView *view = reportView();
    view->headerItem()->setText(0, QStringLiteral("名称"));
    view->headerItem()->setText(1, QStringLiteral("说明"));
    // The script object outlives its run on purpose of the test: the handler set by the script is
    // called later, during the mouse drag, and needs its script still there.
    LiveScript script;
    const ScriptOutcome r = script.run(QStringLiteral(
        "var C: TListColumn;\n"
        "procedure Dragged(Sender: TObject); begin WriteLn('拖动了'); end;\n"
        "begin\n"
        "  L.FullDrag := True; L.OnColumnDragged := @Dragged;\n"
        "  C := TListColumn.Create(Cols); C.Caption := '备注'; C.Width := 70;\n"
        "  WriteLn(L.FullDrag, ' ', L.Column[2].Caption, ' ', L.Column[2].Width);\n"
        "end."), {{"L", "TListView", view}, {"Cols", "TCollection", TListColumns::of(view)}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("TRUE 备注 70\n"));
    // The view had two columns, so the one made on the collection becomes index 2, for the script
    // as well as for the Qt header.
    QCOMPARE(view->columnCount(), 3);
    QCOMPARE(view->headerItem()->text(2), QStringLiteral("备注"));
    QHeaderView *header = view->header();
    QVERIFY(header->sectionsMovable());
    // Drag the first header past the second.
    const QPoint from(header->sectionViewportPosition(0) + 10, header->height() / 2);
    const QPoint to(header->sectionViewportPosition(1) + header->sectionSize(1) - 5, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // The move is sent in steps of 10 pixels with the left button given as held. A header takes a
    // move without a held button as mere hovering and would not start to drag.
    for (int x = from.x(); x <= to.x(); x += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, from.y()), header->viewport()->mapToGlobal(QPointF(x, from.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
    }
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    // The first column keeps its logical index 0 and now stands second on screen. The output then
    // holds the handler's line exactly once, so the event ran once for the whole drag.
    QCOMPARE(header->visualIndex(0), 1);
    QCOMPARE(script.output(), QStringLiteral("拖动了\n"));
}

// With HotTrack the item under the mouse is selected after HoverTime; the hand pointer shows
// with htHandPoint.
void tst_ListViewArea::hotTrackSelectsAfterHoverTime()
{
    TListView *view = reportView();
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "begin\n"
        "  L.HotTrack := True; L.HoverTime := 30; L.HotTrackStyles := [htHandPoint, htUnderlineHot];\n"
        "  WriteLn(L.HoverTime, ' ', htHandPoint in L.HotTrackStyles, ' ', htUnderlineCold in L.HotTrackStyles);\n"
        "end."), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("30 TRUE FALSE\n"));
    // As a number the set has one bit for each member: bit 0 for htHandPoint and bit 2 for
    // htUnderlineHot give 1 + 4 = 5.
    QCOMPARE(view->HotTrackStyles(), 5);
    QTreeWidgetItem *second = view->topLevelItem(1);
    QTest::mouseMove(view->viewport(), view->visualItemRect(second).center());
    // The item turns hot with the mouse move, but it becomes current only when the hover time has
    // passed. The retrying comparisons keep the event loop running so that the timer can fire.
    QTRY_COMPARE(view->hotItem(), second);
    QCOMPARE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTRY_COMPARE(view->currentItem(), second);
}

// BorderWidth keeps space around the items, flat scroll bars lose their arrows, and a view
// takes its reading order from its parent while ParentBiDiMode is on.
void tst_ListViewArea::borderFlatBarsAndReadingOrder()
{
    TListView *view = reportView();
    auto *tree = new TTreeView(m_form);
    // Setting BiDiMode takes a view off its parent's reading order, so ParentBiDiMode reads FALSE
    // for both without being set. Switching it back on for the tree restores the form's order,
    // which is still left to right at that point.
    const ScriptOutcome r = runWithObjects(QStringLiteral(
        "begin\n"
        "  L.BorderWidth := 7; L.FlatScrollBars := True; L.AllocBy := 64;\n"
        "  L.BiDiMode := bdRightToLeft; T.BiDiMode := bdRightToLeft;\n"
        "  WriteLn(L.BorderWidth, ' ', L.FlatScrollBars, ' ', L.AllocBy, ' ', L.ParentBiDiMode, ' ', T.ParentBiDiMode);\n"
        "  T.ParentBiDiMode := True;\n"
        "  WriteLn(T.ParentBiDiMode, ' ', T.BiDiMode = bdLeftToRight);\n"
        "end."), {{"L", "TListView", view}, {"T", "TTreeView", tree}});
    QVERIFY2(r.ran, qPrintable(r.report));
    QCOMPARE(r.output, QStringLiteral("7 TRUE 64 FALSE FALSE\nTRUE TRUE\n"));
    QCOMPARE(view->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(tree->layoutDirection(), Qt::LeftToRight);
    // Changing the form after the script has ended shows that the tree goes on following it and
    // did not just copy the order once.
    m_form->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(tree->layoutDirection(), Qt::RightToLeft); // follows its parent now
    // The viewport starts below the header, so its top is the frame, the header's height and the
    // border together. With a frame of 1 that is x = 8 and y = 8 plus the header. The layout may
    // settle later, hence the retry.
    const int top = view->header()->sizeHint().height();
    QTRY_COMPARE(view->viewport()->geometry().topLeft(), QPoint(view->frameWidth() + 7, view->frameWidth() + top + 7));
    QVERIFY(view->verticalScrollBar()->styleSheet().contains(QLatin1String("add-line")));
}

// The second column tells how the items line up: side by side along the top, or one below the
// other down the left edge.
void tst_ListViewArea::iconPlacesAndArrange_data()
{
    QTest::addColumn<QString>("arrangement");
    QTest::addColumn<bool>("inRow");
    QTest::newRow("arAlignTop") << "arAlignTop" << true;
    QTest::newRow("arAlignLeft") << "arAlignLeft" << false;
}

// Icon items stand at their own places, reach GetItemAt there, and Arrange lines them up again.
void tst_ListViewArea::iconPlacesAndArrange()
{
    QFETCH(QString, arrangement);
    QFETCH(bool, inRow);
    auto *view = new TListView(m_form);
    view->resize(400, 300);
    view->SetLargeImages(squares({Qt::red}, 32));
    view->show();
    // The third item is moved to 250,180 and looked up 10 pixels further in on both axes. Arrange
    // must then put the first item at 0,0 again and take the third back into line.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var K: Integer; I: TListItem; Items: TListItems;\n"
        "begin\n"
        "  Items := TListItems.Create(L);\n"
        "  for K := 0 to 3 do begin I := Items.Add; I.Caption := '图标' + IntToStr(K); I.ImageIndex := 0; end;\n"
        "  WriteLn(Items.Item[0].Top = Items.Item[1].Top, ' ', Items.Item[1].Left > Items.Item[0].Left);\n"
        "  I := Items.Item[2]; I.Left := 250; I.Top := 180;\n"
        "  WriteLn(L.GetItemAt(260, 190) = I, ' ', Items.Item[2].Left, ',', Items.Item[2].Top);\n"
        "  L.Arrange(%1);\n"
        "  WriteLn(Items.Item[0].Left, ',', Items.Item[0].Top);\n"
        "end.").arg(arrangement), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    QVERIFY2(r.output.startsWith(QStringLiteral("TRUE TRUE\nTRUE 250,180\n0,0\n")), qPrintable(r.output));
    QTreeWidgetItem *first = view->topLevelItem(0);
    QTreeWidgetItem *third = view->topLevelItem(2);
    // The cell size is taken from the view, since it may depend on the font. The third item is two
    // cells from the start, to the right or downwards.
    const QSize cell = view->cellSize();
    if (inRow)
        QCOMPARE(view->itemPosition(third), QPoint(2 * cell.width(), 0));
    else
        QCOMPARE(view->itemPosition(third), QPoint(0, 2 * cell.height()));
    // The view draws each item where it stands and clicks reach it there.
    QCOMPARE(view->visualItemRect(third).topLeft(), view->itemPosition(third));
    // Clicks the middle of the moved-back item, which shows that mouse input uses the same places
    // as drawing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(third).center());
    QCOMPARE(view->currentItem(), third);
    QCOMPARE(view->itemAt(view->visualItemRect(first).center()), first);
}

// Work areas are rectangles with names; an item belongs to the one it stands in, new items go to
// the first, and Arrange keeps each item in its own area.
void tst_ListViewArea::workAreasHoldTheirItems()
{
    auto *view = new TListView(m_form);
    view->resize(400, 300);
    view->SetViewStyle(TListView::vsSmallIcon);
    // The areas are 180 wide and 20 apart: x from 0 to 180 and from 200 to 380. An item put at x =
    // 250 is therefore plainly in the second one.
    TWorkAreas *areas = view->WorkAreas();
    TWorkArea *left = areas->Add();
    left->SetRect(QRect(0, 0, 180, 280));
    left->SetDisplayName(QStringLiteral("待办"));
    TWorkArea *right = areas->Add();
    right->SetRect(QRect(200, 0, 180, 280));
    right->SetDisplayName(QStringLiteral("已办"));
    view->show();
    // The three items start in area 0. Moving the second to 250,120 puts it in area 1, and Arrange
    // sets it at that area's corner, 200,0. Deleting area 0 moves the remaining area up to index
    // 0, so the item's WorkArea changes from 1 to 0 although the item stays where it is.
    const ScriptOutcome r = runWithObject(QStringLiteral(
        "var K: Integer; I: TListItem; Items: TListItems;\n"
        "begin\n"
        "  Items := TListItems.Create(L);\n"
        "  for K := 0 to 2 do Items.Add.Caption := '事项' + IntToStr(K);\n"
        "  L.ShowWorkAreas := True;\n"
        "  WriteLn(L.WorkAreas.Count, ' ', Items.Item[0].WorkArea, ' ', Items.Item[2].WorkArea);\n"
        "  I := Items.Item[1]; I.Left := 250; I.Top := 120;\n"
        "  WriteLn(I.WorkArea);\n"
        "  L.Arrange(arDefault);\n"
        "  WriteLn(I.WorkArea, ' ', I.Left, ',', I.Top, ' ', Items.Item[2].Left, ',', Items.Item[2].Top);\n"
        "  L.WorkAreas.Delete(0);\n"
        "  WriteLn(L.WorkAreas.Count, ' ', I.WorkArea);\n"
        "end."), "L", "TListView", view);
    QVERIFY2(r.ran, qPrintable(r.report));
    const QSize cell = view->cellSize();
    // At least one cell has to fit across an area for the expected places below to hold.
    QVERIFY(cell.width() <= 180);
    // With the second item gone to the other area, the third takes the second place in the first
    // one. If cells are 80 wide, 180 / 80 is 2 and it stands beside the first item; at 100 wide
    // the division gives 1 and it goes below.
    const QPoint second = 180 / cell.width() > 1 ? QPoint(cell.width(), 0) : QPoint(0, cell.height());
    QCOMPARE(r.output, QStringLiteral("2 0 0\n1\n1 200,0 %1,%2\n1 0\n").arg(second.x()).arg(second.y()));
    QCOMPARE(areas->Count(), 1);
    QCOMPARE(areas->Items(0)->DisplayName(), QStringLiteral("已办"));
    QVERIFY(view->ShowWorkAreas());
    // The remaining area's name is drawn in its corner.
    const QImage shot = view->viewport()->grab(QRect(200, 0, 180, 40)).toImage();
    // Takes the same strip again with the areas switched off. The item at 200,0 is in both
    // pictures, so a difference comes from what the view draws for the area. This changes the view
    // and so has to follow the first grab and the check of ShowWorkAreas.
    const QImage empty = [&] {
        view->SetShowWorkAreas(false);
        return view->viewport()->grab(QRect(200, 0, 180, 40)).toImage();
    }();
    QVERIFY(shot != empty);
}

// Supplies main with the application object the widgets need and runs the private slots. The moc
// file is included because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(tst_ListViewArea)
#include "tst_ListViewArea.moc"
