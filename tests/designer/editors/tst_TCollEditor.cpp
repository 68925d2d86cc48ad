/*
 * Drives the collection editor as a user would, by buttons, clicks, keys and drops, and checks
 * both its list and the collection behind it. Most tests start from a grid with the four columns
 * 甲乙丙丁, which is rebuilt for every test; the last one works on the panels of a status bar. The
 * hooks given to the editor append each object they receive to one list, so a test can tell what
 * an inspector would show by looking at the last entry. Drags are played as hand-made events
 * carrying the data that the list's own model produces.
 */
#include "controls/grid/TColumn.h"
#include "controls/grid/TQivDBGrid.h"
#include "designer/editors/TCollEditor.h"
#include "platform/widgets/std/TComCtrls.h"

#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qiv::designer::CollectionInspector;
using qiv::designer::EditedCollection;

namespace {

// A collection that describes its items in three columns.
class ThreeColumns : public EditedCollection
{
public:
    // The owner must be declared before the items: members are initialised in this order, and the
    // items take it as their parent. It also deletes them.
    QObject owner;
    QList<QObject *> items{new QObject(&owner), new QObject(&owner)};
    // The interface asks for a changeable object from a const method, so the const of the member
    // is cast away.
    QObject *object() const override { return const_cast<QObject *>(&owner); }
    int count() const override { return int(items.size()); }
    // An index out of range gives null, because value() falls back to a default instead of
    // failing.
    QObject *item(int index) const override { return items.value(index); }
    QString displayName(int index) const override { return QString::number(index); }
    int columnCount() const override { return 3; }
    QString columnCaption(int c) const override { return QStringList{QStringLiteral("名称"), QStringLiteral("宽度"), QStringLiteral("颜色")}.value(c); }
    // The column comes first and the item second: column 2 of item 1 reads "2/1".
    QString columnText(int c, int i) const override { return QStringLiteral("%1/%2").arg(c).arg(i); }
    // The changing calls do nothing, as this collection is only there to be displayed.
    void add() override {}
    void remove(int) override {}
    void clear() override {}
    void move(int, int) override {}
};

} // namespace

class tst_TCollEditor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so no test sees the columns another one changed.
    void init();
    void cleanup();
    void openTwiceFindsTheFirstEvenInAnotherCase();
    void addAndDeleteGoStraightIntoTheCollection();
    void moveUpKeepsTheBlockTogetherAndSelected();
    void draggedRowsMoveToTheRowTheyAreDroppedOn_data();
    void draggedRowsMoveToTheRowTheyAreDroppedOn();
    void clickShowsTheItemAndClosingShowsTheComponent();
    void theInspectorShowsTheRowTheListSelects();
    void typingDoesNothingAndColumnsShowHeaders();
    void statusBarPanelsChangeOnTheBarAtOnce();

private:
    QStringList fieldNames() const;
    TCollEditor *open(const QString &name = QStringLiteral("TDBGridColumns"));

    QWidget *m_inspector = nullptr;
    TQivDBGrid *m_grid = nullptr;
    // Both hooks append here, items and components alike, in the order of the calls. The pointers
    // are only compared, so an entry may outlive the object it points to.
    QList<QObject *> m_shown;
};

void tst_TCollEditor::init()
{
    m_inspector = new QWidget;
    m_grid = new TQivDBGrid;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // A new grid holds one empty column of its own: the four columns take its place.
    for (const char *name : {"甲", "乙", "丙", "丁"})
        m_grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    // Added columns go to the end, so the surplus one is taken from the front: five columns become
    // four, with 甲 at 0 and 丁 at 3.
    while (m_grid->Columns()->Count() > 4)
        m_grid->Columns()->Delete(0);
    // The test object lives through all the tests, so pointers noted by the previous one have to
    // go.
    m_shown.clear();
}

void tst_TCollEditor::cleanup()
{
    // Neither object was given a parent, so they are deleted by hand; init makes new ones for the
    // next test.
    delete m_inspector;
    delete m_grid;
}

// The names are read from the grid and not from the editor's list, so a comparison proves that the
// collection itself has changed. A column without a field gives an empty text.
QStringList tst_TCollEditor::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_grid->Columns()->Count(); ++i)
        names << m_grid->Columns()->Items(i)->FieldName();
    return names;
}

// Asking again with a name that is already open returns the existing editor, so a test may call
// this more than once. The hooks keep a pointer to the test object, which outlives the editors.
TCollEditor *tst_TCollEditor::open(const QString &name)
{
    CollectionInspector hooks;
    hooks.showItem = [this](QObject *item) { m_shown << item; };
    hooks.showComponent = [this](QObject *component) { m_shown << component; };
    return EditCollection(m_inspector, m_grid, qiv::designer::gridColumnsCollection(m_grid->Columns()), name, hooks);
}

void tst_TCollEditor::openTwiceFindsTheFirstEvenInAnotherCase()
{
    TCollEditor *first = open();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("DBGrid1.TDBGridColumns"));
    // A row shows its index, a dash and the item's name, counted from 0.
    QCOMPARE(first->ListView1->topLevelItem(1)->text(0), QStringLiteral("1 - 乙"));
    QCOMPARE(open(QStringLiteral("tdbgridcolumns")), first);
    QCOMPARE(TCollEditor::openEditors().size(), 1);
    // The component and the collection are the same as before; the different name alone makes this
    // a second editor.
    TCollEditor *other = open(QStringLiteral("Other"));
    QVERIFY(other != first);
    QCOMPARE(TCollEditor::openEditors().size(), 2);
}

void tst_TCollEditor::addAndDeleteGoStraightIntoTheCollection()
{
    TCollEditor *editor = open();
    editor->AddCmd->trigger();
    QCOMPARE(m_grid->Columns()->Count(), 5);
    // The new column is appended as row 4 and becomes the only selected row.
    QCOMPARE(editor->selectedRows(), QList<int>{4});
    editor->selectRows({1, 2});
    editor->DeleteCmd->trigger();
    // Rows 1 and 2 were 乙 and 丙, so 甲, 丁 and the column just added remain; that one has no field
    // name yet.
    QCOMPARE(fieldNames(), QStringList({QStringLiteral("甲"), QStringLiteral("丁"), QString()}));
    // The row at the noted place is selected again, and the inspector shows its item.
    QCOMPARE(editor->selectedRows(), QList<int>{1});
    QCOMPARE(m_shown.constLast(), m_grid->Columns()->Items(1));
    // Every row selected: the collection is cleared in one step.
    editor->SelectAllCmd->trigger();
    editor->DeleteCmd->trigger();
    QCOMPARE(m_grid->Columns()->Count(), 0);
    QCOMPARE(editor->ListView1->topLevelItemCount(), 0);
    // With no item left, the inspector is sent back to the component that holds the collection.
    QCOMPARE(m_shown.constLast(), m_grid);
    QVERIFY(!editor->DeleteCmd->isEnabled());
}

void tst_TCollEditor::moveUpKeepsTheBlockTogetherAndSelected()
{
    TCollEditor *editor = open();
    // The tests click the tool button that stands for the action, as a user does, rather than
    // triggering the action.
    QWidget *up = editor->ToolBar1->widgetForAction(editor->MoveUpCmd);
    QWidget *down = editor->ToolBar1->widgetForAction(editor->MoveDownCmd);
    editor->selectRows({0});
    // The first row has nowhere to go: the order must stay as it is and the row must stay
    // selected.
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(fieldNames(), QStringList({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
    QCOMPARE(editor->selectedRows(), QList<int>{0});
    editor->selectRows({2, 3});
    QTest::mouseClick(up, Qt::LeftButton);
    // The block 丙丁 passes its upper neighbour 乙 as a whole, and the selection goes with it from
    // rows 2 and 3 to rows 1 and 2.
    QCOMPARE(fieldNames(), QStringList({QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("乙")}));
    QCOMPARE(editor->selectedRows(), (QList<int>{1, 2}));
    // The block is still selected: a second Move Up takes it on.
    QVERIFY(up->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(fieldNames(), QStringList({QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(editor->selectedRows(), (QList<int>{0, 1}));
    // Move Down undoes the second step: 甲 goes back in front of the block.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(fieldNames(), QStringList({QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("丁"), QStringLiteral("乙")}));
    QCOMPARE(editor->selectedRows(), (QList<int>{1, 2}));
    // The numbers follow the new positions: 甲 was "1 - 甲" before this step and is row 0 again.
    QCOMPARE(editor->ListView1->topLevelItem(0)->text(0), QStringLiteral("0 - 甲"));
}

namespace {

// Drags what the list gives for its selected rows onto a row, as Qt delivers a drag to the list:
// entering, moving over the row, dropping. True when the drop was taken.
bool dropOnRow(QTreeWidget *list, const QMimeData &data, int row)
{
    // The row must exist, as topLevelItem gives null past the end.
    QTreeWidgetItem *target = list->topLevelItem(row);
    // The rectangle is in viewport coordinates, which is why the events go to the viewport and not
    // to the list. It is only meaningful once the window is laid out, so callers wait for exposure
    // first.
    const QPoint at = list->visualItemRect(target).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    // Qt delivers no drop where the last move was refused, so the drag ends here as well.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
}

} // namespace

void tst_TCollEditor::draggedRowsMoveToTheRowTheyAreDroppedOn_data()
{
    QTest::addColumn<QList<int>>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("after");
    // The block takes the target's place. Dragged upwards it lands before the target, so 丙丁 goes
    // in front of 甲; dragged downwards it lands behind it, so in the next row 甲 comes after 丙.
    QTest::newRow("two from below onto the first") << QList<int>{2, 3} << 0 << QStringLiteral("丙丁甲乙");
    QTest::newRow("the first onto the third") << QList<int>{0} << 2 << QStringLiteral("乙丙甲丁");
    QTest::newRow("two from above onto the last") << QList<int>{0, 1} << 3 << QStringLiteral("丙丁甲乙");
    // An unchanged order also tells the test that the drop has to be refused.
    QTest::newRow("onto a dragged row: nothing") << QList<int>{1, 2} << 2 << QStringLiteral("甲乙丙丁");
}

void tst_TCollEditor::draggedRowsMoveToTheRowTheyAreDroppedOn()
{
    QFETCH(QList<int>, dragged);
    QFETCH(int, target);
    QFETCH(QString, after);
    TCollEditor *editor = open();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    editor->selectRows(dragged);
    QModelIndexList indexes;
    for (int row : dragged)
        indexes << editor->ListView1->model()->index(row, 0);
    // No QDrag takes over the data here, so the test owns what the model returns and must keep it
    // until the drop is done.
    std::unique_ptr<QMimeData> data(editor->ListView1->model()->mimeData(indexes));
    QVERIFY(data);
    const bool taken = dropOnRow(editor->ListView1, *data, target);
    // A drop counts as taken exactly when the expected order differs from the starting one.
    QCOMPARE(taken, after != QStringLiteral("甲乙丙丁"));
    QCOMPARE(fieldNames().join(QString()), after);
    // Each name is one character long, so the first character of the expected text is the name in
    // row 0.
    QCOMPARE(editor->ListView1->topLevelItem(0)->text(0), QStringLiteral("0 - ") + after.left(1));
    // A drop leaves nothing selected, unlike Move Up and Move Down, which keep the block selected.
    if (taken)
        QVERIFY(editor->selectedRows().isEmpty());
    // Rows of another list are not taken.
    QMimeData foreign;
    // This data is written by hand and does not come from the list's model, so it must be refused
    // in spite of its format name.
    foreign.setData(QStringLiteral("application/x-qiv-collection-rows"), QByteArray("1"));
    // A row is selected first, so that a drop going by the selection would show up as a move of
    // row 0.
    editor->selectRows({0});
    QVERIFY(!dropOnRow(editor->ListView1, foreign, 3));
    QCOMPARE(fieldNames().join(QString()), after);
}

void tst_TCollEditor::clickShowsTheItemAndClosingShowsTheComponent()
{
    TCollEditor *editor = open();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTreeWidget *list = editor->ListView1;
    const QRect third = list->visualItemRect(list->topLevelItem(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    // The whole list is compared: opening the editor must report nothing, and the click must
    // report its item exactly once.
    QCOMPARE(m_shown, QList<QObject *>{m_grid->Columns()->Items(2)});
    editor->close();
    // Closing hands the inspector back to the component, so it does not stay on an item of a
    // closed editor.
    QCOMPARE(m_shown.constLast(), m_grid);
}

void tst_TCollEditor::theInspectorShowsTheRowTheListSelects()
{
    TCollEditor *editor = open();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QTreeWidget *list = editor->ListView1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    QCOMPARE(m_shown.constLast(), m_grid->Columns()->Items(1));
    // A new column is the one the inspector edits next, not the row clicked before.
    QTest::mouseClick(editor->ToolBar1->widgetForAction(editor->AddCmd), Qt::LeftButton);
    QCOMPARE(m_grid->Columns()->Count(), 5);
    QCOMPARE(m_shown.constLast(), m_grid->Columns()->Items(4));
    // The arrow keys move the inspector with the selection.
    list->setFocus();
    // Up starts from the list's current row, so reaching row 3 shows that adding made row 4
    // current as well as selected.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(editor->selectedRows(), QList<int>{3});
    QCOMPARE(m_shown.constLast(), m_grid->Columns()->Items(3));
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(m_shown.constLast(), m_grid->Columns()->Items(0));
}

void tst_TCollEditor::typingDoesNothingAndColumnsShowHeaders()
{
    TCollEditor *editor = open();
    editor->selectRows({3});
    // An item view normally searches for typed text, and "0" would jump to the row "0 - 甲". The
    // selection staying on row 3 shows that this search is off.
    QTest::keyClicks(editor->ListView1, QStringLiteral("0"));
    QCOMPARE(editor->selectedRows(), QList<int>{3});
    QCOMPARE(m_grid->Columns()->Count(), 4);

    auto three = std::make_unique<ThreeColumns>();
    CollectionInspector none;
    // This call takes the allowed operations and the collection directly, and the collection's
    // ownership moves to the callee. Its name differs from that of the editor opened above.
    TCollEditor *columns = ShowCollectionEditor(m_inspector, m_grid, qiv::designer::coAdd, QStringLiteral("Panels"),
                                                std::move(three), none);
    QVERIFY(!columns->ListView1->isHeaderHidden());
    QCOMPARE(columns->ListView1->columnCount(), 3);
    QCOMPARE(columns->ListView1->headerItem()->text(1), QStringLiteral("宽度"));
    QCOMPARE(columns->ListView1->topLevelItem(1)->text(2), QStringLiteral("2/1"));
    // Only adding is allowed.
    columns->selectRows({0});
    QVERIFY(columns->AddCmd->isEnabled());
    QVERIFY(!columns->DeleteCmd->isEnabled());
    QVERIFY(!columns->MoveUpCmd->isEnabled());
}

namespace {

// A panel without text counts as "_", so it still holds its place: three named panels and a new
// one read 甲乙丙_.
QString panelTexts(const TStatusBar &bar)
{
    QStringList texts;
    for (int i = 0; i < bar.Panels()->Count(); ++i)
        texts << (bar.Panels()->Items(i)->Text().isEmpty() ? QStringLiteral("_") : bar.Panels()->Items(i)->Text());
    return texts.join(QString());
}

// The modifiers let a test extend a selection, as Shift does.
void clickRow(QTreeWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->topLevelItem(row)).center());
}

} // namespace

void tst_TCollEditor::statusBarPanelsChangeOnTheBarAtOnce()
{
    TStatusBar bar;
    bar.setObjectName(QStringLiteral("StatusBar1"));
    // The bar is never shown, so it gets its size by hand.
    bar.resize(300, 24);
    for (const char *text : {"甲", "乙", "丙"})
        bar.Panels()->Add()->SetText(QString::fromUtf8(text));
    CollectionInspector hooks;
    hooks.showItem = [this](QObject *item) { m_shown << item; };
    TCollEditor *editor = EditCollection(m_inspector, &bar, qiv::designer::editedCollectionOf(bar.Panels()),
                                         QStringLiteral("TStatusPanels"), hooks);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QCOMPARE(editor->windowTitle(), QStringLiteral("StatusBar1.TStatusPanels"));
    QTreeWidget *list = editor->ListView1;
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("1 - 乙"));
    // QVERIFY returns without a value when it fails, so the lambda must return nothing. It leaves
    // only the lambda, with the failure already recorded.
    const auto press = [editor](QAction *action) {
        QWidget *button = editor->ToolBar1->widgetForAction(action);
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // A new panel stands on the bar at once, last, and is the one the list selects.
    press(editor->AddCmd);
    QCOMPARE(panelTexts(bar), QStringLiteral("甲乙丙_"));
    QCOMPARE(bar.panelRects().size(), 4);
    // The new panel has no text, so the row shows its class name instead.
    QCOMPARE(list->topLevelItem(3)->text(0), QStringLiteral("3 - TStatusPanel"));
    QCOMPARE(editor->selectedRows(), QList<int>{3});
    // A click shows the panel in the inspector; Move Up puts it before its neighbour on the bar.
    clickRow(list, 2);
    QCOMPARE(m_shown.constLast(), bar.Panels()->Items(2));
    press(editor->MoveUpCmd);
    // 丙 goes from place 2 to place 1 and 乙 takes its old place.
    QCOMPARE(panelTexts(bar), QStringLiteral("甲丙乙_"));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("1 - 丙"));
    // Dragging the first two onto the last row moves them behind it.
    clickRow(list, 0);
    // The plain click sets the start of the range and the Shift click extends it to row 1.
    clickRow(list, 1, Qt::ShiftModifier);
    QCOMPARE(editor->selectedRows(), (QList<int>{0, 1}));
    QModelIndexList indexes{list->model()->index(0, 0), list->model()->index(1, 0)};
    std::unique_ptr<QMimeData> data(list->model()->mimeData(indexes));
    QVERIFY(dropOnRow(list, *data, 3));
    // 甲丙 leaves 甲丙乙_ from the front and lands behind the last panel, which gives 乙_甲丙.
    QCOMPARE(panelTexts(bar), QStringLiteral("乙_甲丙"));
    // Deleting takes the panel off the bar.
    clickRow(list, 1);
    press(editor->DeleteCmd);
    QCOMPARE(panelTexts(bar), QStringLiteral("乙甲丙"));
    QCOMPARE(bar.panelRects().size(), 3);
    QCOMPARE(list->topLevelItemCount(), 3);
}

// The class with Q_OBJECT is declared in this source, so its moc output has to be included here
// too.
QTEST_MAIN(tst_TCollEditor)
#include "tst_TCollEditor.moc"
