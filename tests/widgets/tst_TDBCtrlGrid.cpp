/*
 * Checks a grid that shows one panel per record, with a single live edit on the current record's
 * panel and its values repeated on the others. Before each test init() builds a fresh table of
 * four people, the grid with its edit, and a shown form; cleanup() takes them down. The tests move
 * one side, the table or the grid, and check that the other follows: panel index, edit position
 * and current id must agree. The last test works on a second grid, made by class name, and on its
 * streamed copy.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/db/TDBCtrlGrid.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"

#include <QtGui/QFontMetrics>
#include <QtTest/QTest>

using qiv::test::NavFixture;
using Grid = TDBCtrlGrid;

// The control grid over people (ids 1 to 4, names 甲 乙 丙 丁): three panels down, one data-aware
// edit on the first panel.
class tst_TDBCtrlGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsRepeatOnePanelPerRecord();
    void liveControlsFollowTheCurrentRecord();
    void clickingAPanelMovesToItsRecord();
    void keysMoveTheDataSet_data();
    void keysMoveTheDataSet();
    void editModeInsertAndDelete();
    void acrossOrientationAndSizes();
    void registeredAndStreamed();

private:
    // The database the table reads from. It must outlive m_form, under which the table is opened,
    // so cleanup() resets the form first.
    std::unique_ptr<NavFixture> m_db;
    std::unique_ptr<QWidget> m_form;
    TTable *m_table = nullptr;
    Grid *m_grid = nullptr;
    TDBEdit *m_edit = nullptr;
    // Offset of the edit within its panel, not within the grid: on panel n the edit is expected at
    // panelRect(n).topLeft() + m_place.
    const QPoint m_place{6, 4};
};

void tst_TDBCtrlGrid::init()
{
    m_db = std::make_unique<NavFixture>();
    m_db->createPeople();
    m_form = std::make_unique<QWidget>();
    m_table = m_db->openTable(QStringLiteral("people"), m_form.get());
    m_grid = new Grid(m_form.get());
    // Sizes come from the font, so that the edit, 8 characters wide and one line plus 8 pixels
    // high, leaves free space in a panel 20 characters wide and 3 lines high.
    const QFontMetrics fm(m_grid->font());
    m_grid->SetPanelWidth(fm.horizontalAdvance(QStringLiteral("甲")) * 20);
    m_grid->SetPanelHeight(fm.height() * 3);
    // A child of the grid, not of the form: this is what puts it on a panel and has it repeated
    // for the other records.
    m_edit = new TDBEdit(m_grid);
    m_edit->resize(fm.horizontalAdvance(QStringLiteral("甲")) * 8, fm.height() + 8);
    m_edit->move(m_place);
    m_edit->SetDataSource(NavFixture::sourceFor(m_table));
    m_edit->SetDataField(QStringLiteral("name"));
    m_grid->SetDataSource(NavFixture::sourceFor(m_table));
    m_form->resize(m_grid->width() + 20, m_grid->height() + 20);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_TDBCtrlGrid::cleanup()
{
    m_form.reset();
    m_db.reset();
}

void tst_TDBCtrlGrid::controlsRepeatOnePanelPerRecord()
{
    QCOMPARE(m_grid->PanelCount(), 3);
    QCOMPARE(m_grid->height(), m_grid->PanelHeight() * 3);
    QCOMPARE(m_grid->PanelIndex(), 0);
    QCOMPARE(m_grid->panelText(0, m_edit), QStringLiteral("甲"));
    QCOMPARE(m_grid->panelText(1, m_edit), QStringLiteral("乙"));
    QCOMPARE(m_grid->panelText(2, m_edit), QStringLiteral("丙"));
    // Reading another panel leaves the current record's value in the live edit.
    QCOMPARE(m_edit->text(), QStringLiteral("甲"));
    QCOMPARE(m_edit->pos(), m_grid->panelRect(0).topLeft() + m_place);
    // Four records, three panels: scrolling to the last shows 乙 丙 丁.
    m_table->Last();
    // The view slid down by one record: panels 0 to 2 now hold ids 2 to 4, so the current record,
    // id 4, is on panel 2.
    QCOMPARE(m_grid->PanelIndex(), 2);
    QCOMPARE(m_grid->panelText(0, m_edit), QStringLiteral("乙"));
    m_table->Close();
    // With the table closed there is no value to show, and the edit goes back to panel 0.
    QCOMPARE(m_grid->panelText(0, m_edit), QString());
    QCOMPARE(m_edit->pos(), m_grid->panelRect(0).topLeft() + m_place);
}

void tst_TDBCtrlGrid::liveControlsFollowTheCurrentRecord()
{
    m_table->Next();
    QCOMPARE(m_grid->PanelIndex(), 1);
    QCOMPARE(m_edit->pos(), m_grid->panelRect(1).topLeft() + m_place);
    QCOMPARE(m_edit->text(), QStringLiteral("乙"));
    // The other direction: choosing a panel moves the table. Panels 0 to 2 show ids 1 to 3, so
    // index 2 gives id 3.
    m_grid->SetPanelIndex(2);
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    QCOMPARE(m_edit->pos(), m_grid->panelRect(2).topLeft() + m_place);
    // A control moved by its form keeps that place within whatever panel is current.
    m_edit->move(m_grid->panelRect(2).topLeft() + QPoint(9, 7));
    // Going to panel 0 keeps the offset (9, 7) that was taken on panel 2. Panel 0 starts at (0,
    // 0), so there the offset is also the position in the grid.
    m_table->First();
    QCOMPARE(m_edit->pos(), QPoint(9, 7));
}

void tst_TDBCtrlGrid::clickingAPanelMovesToItsRecord()
{
    const QRect third = m_grid->panelRect(2);
    // The bottom right corner is clear of the edit, which sits at the top left, so the click is
    // one on the panel itself.
    QTest::mouseClick(m_grid, Qt::LeftButton, {}, third.bottomRight() - QPoint(4, 4));
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    QCOMPARE(m_grid->PanelIndex(), 2);
    QVERIFY(m_grid->hasFocus());
    // Five panels, four records: a click on the empty panel moves nowhere.
    m_grid->SetRowCount(5);
    m_table->First();
    // The four records fill panels 0 to 3, so panel 4 is empty and id stays 1. The click on panel
    // 3 below shows that filled panels still answer with five rows.
    QTest::mouseClick(m_grid, Qt::LeftButton, {}, m_grid->panelRect(4).bottomRight() - QPoint(4, 4));
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 1);
    QTest::mouseClick(m_grid, Qt::LeftButton, {}, m_grid->panelRect(3).bottomRight() - QPoint(4, 4));
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), 4);
}

void tst_TDBCtrlGrid::keysMoveTheDataSet_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("id");
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 2;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << 2;
    // A step of three panels gives 1 + 3 = 4, which is also the last record.
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 4;
    QTest::newRow("ctrl end") << int(Qt::Key_End) << int(Qt::ControlModifier) << 4;
    // Without Ctrl, End does not move the table, so id 1 stays current.
    QTest::newRow("end alone") << int(Qt::Key_End) << 0 << 1;
    QTest::newRow("up at the first") << int(Qt::Key_Up) << 0 << 1;
}

void tst_TDBCtrlGrid::keysMoveTheDataSet()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, id);
    // The table stands on id 1 for each row, because init() runs again before each of them.
    m_grid->setFocus();
    QTest::keyClick(m_grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_table->FieldByName(QStringLiteral("id"))->AsInteger(), id);
}

void tst_TDBCtrlGrid::editModeInsertAndDelete()
{
    m_grid->DoKey(Grid::gkEditMode);
    QVERIFY(m_grid->EditMode());
    QCOMPARE(int(m_table->State()), int(dsEdit));
    m_table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("戊"));
    // Leaving edit mode posts the record: the new name is read back with a query on the database,
    // not from the table's own buffer.
    m_grid->SetEditMode(false);
    QCOMPARE(int(m_table->State()), int(dsBrowse));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT name FROM people WHERE id = 1")).toString(), QStringLiteral("戊"));
    m_grid->DoKey(Grid::gkAppend);
    QCOMPARE(int(m_table->State()), int(dsInsert));
    // Drops the appended record, so the counts below start from the four people again.
    m_grid->DoKey(Grid::gkCancel);
    QCOMPARE(int(m_table->State()), int(dsBrowse));
    m_grid->SetAllowDelete(false);
    // KeyDown() takes the key by reference and sets it to 0 once the grid has used it. Ctrl+Delete
    // is used up even while deleting is not allowed, but the four records stay.
    int key = 46; // VK_DELETE
    m_grid->KeyDown(key, Qt::ControlModifier);
    QCOMPARE(key, 0);
    QCOMPARE(m_table->RecordCount(), 4);
    m_grid->SetAllowDelete(true);
    m_grid->DoKey(Grid::gkDelete);
    QCOMPARE(m_table->RecordCount(), 3);
    key = 65; // a letter is not the grid's
    m_grid->KeyDown(key, {});
    QCOMPARE(key, 65);
}

void tst_TDBCtrlGrid::acrossOrientationAndSizes()
{
    m_grid->SetColCount(2);
    m_grid->SetRowCount(2);
    QCOMPARE(m_grid->PanelCount(), 4);
    QCOMPARE(m_grid->width(), m_grid->PanelWidth() * 2);
    // goVertical: across the first row, then down; goHorizontal: down the first column first.
    QCOMPARE(m_grid->panelRect(1).topLeft(), QPoint(m_grid->PanelWidth(), 0));
    m_grid->SetOrientation(Grid::goHorizontal);
    QCOMPARE(m_grid->panelRect(1).topLeft(), QPoint(0, m_grid->PanelHeight()));
    // Index 3 is the bottom right panel in both orientations, and it shows the fourth record.
    QCOMPARE(m_grid->panelText(3, m_edit), QStringLiteral("丁"));
    QCOMPARE(m_grid->panelAt(m_grid->panelRect(3).center()), 3);
    // Sized from outside, the panels share the new size.
    m_grid->resize(m_grid->width() + 40, m_grid->height());
    QCOMPARE(m_grid->PanelWidth() * 2, m_grid->width());
    // A count of 0 is raised to 1, so the grid keeps a column to show.
    m_grid->SetColCount(0);
    QCOMPARE(m_grid->ColCount(), 1);
}

void tst_TDBCtrlGrid::registeredAndStreamed()
{
    // Made from the class name alone, so the cast below proves which class that name gives.
    QWidget *made = qiv::test::createControl(QStringLiteral("TDBCtrlGrid"), m_form.get());
    QVERIFY(qobject_cast<Grid *>(made));
    auto *grid = static_cast<Grid *>(made);
    // init() sets no row count and gets three panels, so a 5 in the copy must have come through
    // the stream.
    grid->SetRowCount(5);
    grid->SetPanelBorder(Grid::gbNone);
    grid->SetSelectedColor(0x00FF00);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(grid);
    auto *back = qobject_cast<Grid *>(copy.get());
    QVERIFY(back);
    QCOMPARE(back->RowCount(), 5);
    QCOMPARE(back->PanelBorder(), Grid::gbNone);
    QCOMPARE(back->SelectedColor(), 0x00FF00);
}

QTEST_MAIN(tst_TDBCtrlGrid)
#include "tst_TDBCtrlGrid.moc"
