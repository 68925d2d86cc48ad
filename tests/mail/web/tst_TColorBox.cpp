/*
 * Checks the colour palette widget: the colour behind an index, the limits of the active index,
 * and the way a mouse position turns into a choice. Cells are numbered row by row, eight to a row,
 * from 0 to 55; -1 stands for the Auto row and -2 for a place that belongs to no cell. The mouse
 * tests work out their points from the box's current size, so they follow the layout and not fixed
 * coordinates.
 */
#include "mail/web/AppComm.h"
#include "mail/web/TColorBox.h"

#include <QtTest/QTest>

class tst_TColorBox : public QObject
{
    Q_OBJECT
private slots:
    void paletteHoldsTheFiftySixColours_data();
    void paletteHoldsTheFiftySixColours();
    void activeIndexKeepsToItsRange_data();
    void activeIndexKeepsToItsRange();
    void clickingACellChoosesIt();
    void clickingTheAutoRowChoosesNone();
    void clickingAGapLeavesTheChoice();
    void ownPaletteServesWhenNotGlobal();
    void showAutoGrowsAndShrinksTheBox();
};

void tst_TColorBox::paletteHoldsTheFiftySixColours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("first") << 0 << 0 << 0 << 0;
    QTest::newRow("row 0 end") << 7 << 48 << 48 << 48;
    QTest::newRow("row 1 orange") << 9 << 255 << 96 << 0;
    // Index 19 is row 2, column 3: 2 * 8 + 3.
    QTest::newRow("row 2") << 19 << 48 << 151 << 96;
    QTest::newRow("row 3 end") << 31 << 191 << 191 << 191;
    QTest::newRow("row 4 white") << 39 << 255 << 255 << 255;
    QTest::newRow("below the separator") << 40 << 146 << 151 << 255;
    QTest::newRow("row 5") << 46 << 0 << 100 << 200;
    QTest::newRow("last") << 55 << 0 << 0 << 255;
}

void tst_TColorBox::paletteHoldsTheFiftySixColours()
{
    QFETCH(int, index);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    TColorBox box;
    // A colour is one number with red in the lowest byte. Orange (255, 96, 0) gives 255 + 96 * 256
    // = 24831.
    QCOMPARE(box.colorOf(index), red + green * 256 + blue * 65536);
    QCOMPARE(box.colorOf(-1), clNoneColor);
    QCOMPARE(box.colorOf(56), clNoneColor);
}

void tst_TColorBox::activeIndexKeepsToItsRange_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("changes");
    QTest::newRow("a cell") << 12 << 12 << 1;
    QTest::newRow("the last cell") << 55 << 55 << 1;
    // One past the last cell falls back to Auto and counts as a change, while -2 in the next row
    // leaves the starting choice of 5 alone.
    QTest::newRow("past the end is Auto") << 56 << -1 << 1;
    QTest::newRow("below Auto is ignored") << -2 << 5 << 0;
    QTest::newRow("the same again is no change") << 5 << 5 << 0;
}

void tst_TColorBox::activeIndexKeepsToItsRange()
{
    QFETCH(int, set);
    QFETCH(int, active);
    QFETCH(int, changes);
    TColorBox box;
    // Set before OnChange is attached, so this first choice is not counted.
    box.SetActiveIndex(5);
    int fired = 0;
    box.OnChange = [&](QObject *) { ++fired; };
    box.SetActiveIndex(set);
    QCOMPARE(box.ActiveIndex(), active);
    QCOMPARE(fired, changes);
}

void tst_TColorBox::clickingACellChoosesIt()
{
    TColorBox box;
    box.resize(160, 200);
    box.show();
    int clicks = 0;
    box.OnClick = [&](QObject *) { ++clicks; };
    // The centre of cell 10 (row 1, column 2), found from the box's own geometry.
    const int cellWidth = box.width() / 8;
    // Seven rows share what is left after the Auto row and the 7 pixel separator band; five of
    // them lie above the band and two below.
    const int cellHeight = (box.height() - box.autoRowHeight() - 7) / 7;
    // With a width of 160 a cell is 20 wide, so the centre of column 2 is at x = 2 * 20 + 10 = 50.
    const QPoint centre(2 * cellWidth + cellWidth / 2, box.autoRowHeight() + cellHeight + cellHeight / 2);
    QCOMPARE(box.hitTest(centre), 10);
    QTest::mouseClick(&box, Qt::LeftButton, {}, centre);
    QCOMPARE(box.ActiveIndex(), 10);
    QCOMPARE(box.selectedColor(), box.colorOf(10));
    QCOMPARE(clicks, 1);
    // A cell below the separator lies 7 pixels lower.
    const QPoint row5(cellWidth / 2, box.autoRowHeight() + 5 * cellHeight + 7 + cellHeight / 2);
    QTest::mouseClick(&box, Qt::LeftButton, {}, row5);
    // Row 5, column 0 is cell 5 * 8 = 40. Leaving out the separator would aim the click 7 pixels
    // too high.
    QCOMPARE(box.ActiveIndex(), 40);
}

void tst_TColorBox::clickingTheAutoRowChoosesNone()
{
    TColorBox box;
    box.show();
    box.SetActiveIndex(3);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() / 2, box.autoRowHeight() / 2));
    QCOMPARE(box.ActiveIndex(), -1);
    QCOMPARE(box.selectedColor(), clNoneColor);
}

void tst_TColorBox::clickingAGapLeavesTheChoice()
{
    TColorBox box;
    box.resize(160, 200);
    box.show();
    box.SetActiveIndex(20);
    const int cellHeight = (box.height() - box.autoRowHeight() - 7) / 7;
    // Between row 4 and row 5 lies the separator band, which belongs to no cell.
    const QPoint gap(10, box.autoRowHeight() + 5 * cellHeight + 3);
    // The point is 3 pixels into the 7 pixel band. The answer -2 differs from the Auto row's -1,
    // so a click here does not clear the choice.
    QCOMPARE(box.hitTest(gap), -2);
    QTest::mouseClick(&box, Qt::LeftButton, {}, gap);
    QCOMPARE(box.ActiveIndex(), 20);
}

void tst_TColorBox::ownPaletteServesWhenNotGlobal()
{
    TColorBox box;
    box.SetGlobal(false);
    // The box's own palette starts out with the same colour as the global one at this index.
    QCOMPARE(box.colorOf(16), TColorBox::globalPalette()[16]);
    box.SetGlobal(true);
    QCOMPARE(box.colorOf(16), 0x0000FF);
}

void tst_TColorBox::showAutoGrowsAndShrinksTheBox()
{
    TColorBox box;
    const int height = box.height();
    box.SetShowAuto(false);
    QCOMPARE(box.height(), height - box.autoRowHeight());
    // The same point is tested twice: without the Auto row it falls into the first cell, with it
    // into the Auto row.
    QCOMPARE(box.hitTest(QPoint(5, 2)), 0);
    box.SetShowAuto(true);
    QCOMPARE(box.height(), height);
    QCOMPARE(box.hitTest(QPoint(5, 2)), -1);
}

QTEST_MAIN(tst_TColorBox)
#include "tst_TColorBox.moc"
