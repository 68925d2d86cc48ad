/*
 * Drives a TResizer with simulated mouse and key events on a shown form and compares the resulting
 * widget geometry with exact pixel values. Qt Test runs init before each test function and data
 * row and cleanup after it, so moves made in one case do not reach the next. A drag goes either to
 * the mover lying over a control or to one of the eight handles around it. The resizer turns the
 * distance into grid steps, lets callbacks alter the proposed bounds and then places the control.
 * The expected numbers rest on the geometry set in init and on a grid step of 4.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/NavFixture_helper.h"

#include "platform/widgets/std/TResizer.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

class tst_TResizer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dragMovesByWholeGridSteps_data();
    void dragMovesByWholeGridSteps();
    void keepInParentStopsAtTheEdge_data();
    void keepInParentStopsAtTheEdge();
    void handlesSurroundTheControl();
    void handleSizesOnTheGrid_data();
    void handleSizesOnTheGrid();
    void controlStaysUntilReleaseUnlessHotTrack_data();
    void controlStaysUntilReleaseUnlessHotTrack();
    void eventsMayAdjustTheProposedBounds();
    void arrowKeysMoveOrSizeOnlyWithModifiers_data();
    void arrowKeysMoveOrSizeOnlyWithModifiers();
    void controlOutsideTheGroupIsRefused();
    void droppingTheGroupLeavesControlsInPlace();
    void inactiveResizerShowsNoHandles();
    void controlFreedElsewhereIsForgotten();
    void streamsPublishedProperties();

private:
    // Presses on w at `at`, moves by delta and releases there.
    static void drag(QWidget *w, QPoint at, QPoint delta);

    // Owns the widget tree. The group, label and edit below are raw pointers into it and are valid
    // only until cleanup resets the form.
    std::unique_ptr<QWidget> m_form;
    QWidget *m_group = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    TResizer *m_resizer = nullptr;
};

// Puts the label and the edit inside the group before SetResizeGroup is called; the tests then ask
// moverOf for either one with no further set-up. The group covers the whole 400 x 300 form, so
// these are the edges that the keepInParent rows run into.
void tst_TResizer::init()
{
    m_form = std::make_unique<QWidget>();
    m_form->resize(400, 300);
    m_group = new QWidget(m_form.get());
    m_group->setGeometry(0, 0, 400, 300);
    m_label = new QLabel(QStringLiteral("姓名"), m_group);
    m_label->setGeometry(40, 40, 80, 20);
    m_edit = new QLineEdit(m_group);
    m_edit->setGeometry(40, 100, 120, 24);
    m_resizer = new TResizer(m_form.get());
    m_resizer->SetResizeGroup(m_group);
    m_form->show();
    // The visibility and focus checks need a window that is really on screen. If this wait fails,
    // Qt Test skips the test function for that run.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_TResizer::cleanup()
{
    m_form.reset();
}

// Sends two moves, so the widget sees a position on the way before the final one. Points are in
// w's own coordinates.
void tst_TResizer::drag(QWidget *w, QPoint at, QPoint delta)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseMove(w, at + delta / 2);
    QTest::mouseMove(w, at + delta);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at + delta);
}

// Each axis is cut toward zero to a multiple of 4 on its own: 7 gives 4, -7 gives -4 and not -8, 3
// gives 0, and 9 right with 8 down gives 8 and 8.
void tst_TResizer::dragMovesByWholeGridSteps_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("7 right") << QPoint(7, 0) << QPoint(4, 0);
    QTest::newRow("7 left") << QPoint(-7, 0) << QPoint(-4, 0);
    QTest::newRow("3 right") << QPoint(3, 0) << QPoint(0, 0);
    QTest::newRow("8 down, 9 right") << QPoint(9, 8) << QPoint(8, 8);
    QTest::newRow("11 up") << QPoint(0, -11) << QPoint(0, -8);
}

void tst_TResizer::dragMovesByWholeGridSteps()
{
    QFETCH(QPoint, delta);
    QFETCH(QPoint, moved);
    int movedEvents = 0;
    m_resizer->OnMoved = [&](QObject *) { ++movedEvents; };
    const QRect before = m_label->geometry();
    drag(m_resizer->moverOf(m_label), QPoint(10, 10), delta);
    QCOMPARE(m_label->geometry(), before.translated(moved));
    // The press on the mover is enough to select the label; no SetResizeControl call comes first.
    QCOMPARE(m_resizer->ResizeControl(), m_label);
    // One report comes per finished drag, also in the "3 right" row, where the rounded distance is
    // zero and the label stays where it was.
    QCOMPARE(movedEvents, 1);
    QVERIFY(m_resizer->sizer(0)->isVisible());
}

// The 80 x 20 label starts at 40, 40. Kept inside, it can go no further than x 0 on the left, 400
// - 80 = 320 on the right and 300 - 20 = 280 at the bottom. Without the limit, 40 - 60 leaves it
// at -20.
void tst_TResizer::keepInParentStopsAtTheEdge_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("past left, kept") << true << QPoint(-60, 0) << QPoint(0, 40);
    QTest::newRow("past left, free") << false << QPoint(-60, 0) << QPoint(-20, 40);
    QTest::newRow("past right, kept") << true << QPoint(400, 0) << QPoint(320, 40);
    QTest::newRow("past bottom, kept") << true << QPoint(0, 400) << QPoint(40, 280);
}

void tst_TResizer::keepInParentStopsAtTheEdge()
{
    QFETCH(bool, keep);
    QFETCH(QPoint, delta);
    QFETCH(QPoint, topLeft);
    m_resizer->SetKeepInParent(keep);
    drag(m_resizer->moverOf(m_label), QPoint(10, 10), delta);
    QCOMPARE(m_label->pos(), topLeft);
    // Stopping at an edge must only shift the control, not squeeze it.
    QCOMPARE(m_label->size(), QSize(80, 20));
}

void tst_TResizer::handlesSurroundTheControl()
{
    m_resizer->SetResizeControl(m_edit);
    const QRect b = m_edit->geometry(); // 40, 100, 120 x 24
    // Handles are 6 x 6 and centred on the corners and edge middles, hence the offset of 3: 40 - 3
    // = 37, 40 + 60 - 3 = 97 and 40 + 120 - 3 = 157. They are numbered row by row: 0 to 2 along
    // the top, 3 left, 4 right, 5 to 7 along the bottom. The sizing tests depend on this order.
    const QPoint expected[8] = {{37, 97},  {97, 97},  {157, 97},  {37, 109},
                                {157, 109}, {37, 121}, {97, 121}, {157, 121}};
    for (int i = 0; i < 8; ++i) {
        QVERIFY(m_resizer->sizer(i)->isVisible());
        QCOMPARE(m_resizer->sizer(i)->geometry(), QRect(expected[i], QSize(6, 6)));
        // Handles share the control's parent, which is why their geometry can be compared with the
        // edit's directly.
        QCOMPARE(m_resizer->sizer(i)->parentWidget(), m_group);
    }
    QCOMPARE(m_resizer->moverOf(m_edit)->geometry(), b);
    QCOMPARE(m_resizer->sizer(0)->cursor().shape(), Qt::SizeFDiagCursor);
    QCOMPARE(m_resizer->sizer(1)->cursor().shape(), Qt::SizeVerCursor);
    QCOMPARE(m_resizer->sizer(4)->cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(m_resizer->sizer(5)->cursor().shape(), Qt::SizeBDiagCursor);
}

void tst_TResizer::handleSizesOnTheGrid_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("bounds");
    // The edit starts at 40, 100, 120 x 24.
    QTest::newRow("bottom right grows") << true << 7 << QPoint(9, 6) << QRect(40, 100, 128, 28);
    // The corner handle moves two edges while the opposite ones stay: 5 is cut to 4, so left and
    // top go up by 4 and width and height go down by 4.
    QTest::newRow("top left shrinks") << true << 0 << QPoint(5, 5) << QRect(44, 104, 116, 20);
    QTest::newRow("top only") << true << 1 << QPoint(30, -7) << QRect(40, 96, 120, 28);
    QTest::newRow("right only, back") << true << 4 << QPoint(-7, 30) << QRect(40, 100, 116, 24);
    // The left edge goes to 40 + 160 = 200, past the right edge at 160. Unrestricted, the two swap
    // roles and the edit spans 160 to 200. In the next row, with keeping on, the left edge still
    // reaches 200 but the width becomes 4 instead.
    QTest::newRow("left past right, free") << false << 3 << QPoint(160, 0) << QRect(160, 100, 40, 24);
    QTest::newRow("left past right, kept") << true << 3 << QPoint(160, 0) << QRect(200, 100, 4, 24);
    QTest::newRow("bottom past parent, kept") << true << 6 << QPoint(0, 400) << QRect(40, 100, 120, 200);
}

void tst_TResizer::handleSizesOnTheGrid()
{
    QFETCH(bool, keep);
    QFETCH(int, handle);
    QFETCH(QPoint, delta);
    QFETCH(QRect, bounds);
    m_resizer->SetKeepInParent(keep);
    m_resizer->SetResizeControl(m_edit);
    int sized = 0;
    m_resizer->OnSized = [&](QObject *) { ++sized; };
    drag(m_resizer->sizer(handle), QPoint(3, 3), delta);
    QCOMPARE(m_edit->geometry(), bounds);
    QCOMPARE(sized, 1);
    QVERIFY(!m_resizer->outlineVisible());
    // The handles must follow the new bounds; the last one is again centred on the bottom right
    // corner.
    QCOMPARE(m_resizer->sizer(7)->pos(), QPoint(bounds.x() + bounds.width() - 3, bounds.y() + bounds.height() - 3));
}

void tst_TResizer::controlStaysUntilReleaseUnlessHotTrack_data()
{
    QTest::addColumn<bool>("hotTrack");
    QTest::newRow("outline") << false;
    QTest::newRow("hot track") << true;
}

void tst_TResizer::controlStaysUntilReleaseUnlessHotTrack()
{
    QFETCH(bool, hotTrack);
    m_resizer->SetHotTrack(hotTrack);
    TMover *mover = m_resizer->moverOf(m_label);
    QTest::mousePress(mover, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(mover, QPoint(30, 10));
    // The pointer has gone 20 pixels, five whole grid steps, so a control that follows at once is
    // at 60. Otherwise it stays at 40 and the outline stands in for it until release.
    QCOMPARE(m_label->x(), hotTrack ? 60 : 40);
    QCOMPARE(m_resizer->outlineVisible(), !hotTrack);
    QTest::mouseRelease(mover, Qt::LeftButton, {}, QPoint(30, 10));
    QCOMPARE(m_label->x(), 60);
    QVERIFY(!m_resizer->outlineVisible());
}

void tst_TResizer::eventsMayAdjustTheProposedBounds()
{
    m_resizer->OnMoving = [](TResizer *, int &left, int &top) {
        left = 100;
        top += 1;
    };
    drag(m_resizer->moverOf(m_label), QPoint(10, 10), QPoint(8, 8));
    // The drag proposes 48, 48. The callback's 100 and 49 are used as given, so its result is not
    // rounded to the grid again.
    QCOMPARE(m_label->geometry(), QRect(100, 49, 80, 20));

    // The right handle proposes 80 + 40 = 120, which the callback limits to 90. OnMoving is still
    // set here, yet top stays 49, so sizing does not go through it.
    m_resizer->OnSizing = [](TResizer *, int &, int &, int &width, int &) { width = qMin(width, 90); };
    drag(m_resizer->sizer(4), QPoint(3, 3), QPoint(40, 0));
    QCOMPARE(m_label->geometry(), QRect(100, 49, 90, 20));
}

void tst_TResizer::arrowKeysMoveOrSizeOnlyWithModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("plain right") << int(Qt::NoModifier) << int(Qt::Key_Right) << QRect(40, 40, 80, 20);
    QTest::newRow("ctrl right") << int(Qt::ControlModifier) << int(Qt::Key_Right) << QRect(44, 40, 80, 20);
    QTest::newRow("ctrl up") << int(Qt::ControlModifier) << int(Qt::Key_Up) << QRect(40, 36, 80, 20);
    QTest::newRow("shift down") << int(Qt::ShiftModifier) << int(Qt::Key_Down) << QRect(40, 40, 80, 24);
    // Ctrl moves by one grid step and Shift sizes by one. Held together they do both, so Left
    // takes 4 from x and 4 from the width.
    QTest::newRow("both left") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Left)
                               << QRect(36, 40, 76, 20);
}

void tst_TResizer::arrowKeysMoveOrSizeOnlyWithModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(QRect, bounds);
    int events = 0;
    m_resizer->OnMoved = [&](QObject *) { ++events; };
    m_resizer->OnSized = [&](QObject *) { ++events; };
    m_resizer->SetResizeControl(m_label);
    TMover *mover = m_resizer->moverOf(m_label);
    // Selecting a control has to give its mover the keyboard focus. Focus can arrive late, so the
    // check retries.
    QTRY_VERIFY(mover->hasFocus());
    QTest::keyClick(mover, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_label->geometry(), bounds);
    // Key steps change the bounds without calling OnMoved or OnSized, unlike a finished drag.
    QCOMPARE(events, 0);
}

void tst_TResizer::controlOutsideTheGroupIsRefused()
{
    auto *outside = new QLabel(m_form.get());
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, m_resizer->SetResizeControl(outside));
    // The macro above checks only the exception type, so the call is repeated to read the message.
    try {
        m_resizer->SetResizeControl(outside);
    } catch (const EAssertionFailed &e) {
        QCOMPARE(e.Message, QStringLiteral("ResizeControl is not in ResizeGroup!"));
    }
    QCOMPARE(m_resizer->ResizeControl(), nullptr);

    // With no group set there is nothing to check membership against, so the same label is
    // accepted and gets a mover.
    TResizer loose;
    loose.SetResizeControl(outside);
    QCOMPARE(loose.ResizeControl(), outside);
    QVERIFY(loose.moverOf(outside));
    QCOMPARE(loose.moverOf(outside)->geometry(), outside->geometry());
}

void tst_TResizer::droppingTheGroupLeavesControlsInPlace()
{
    drag(m_resizer->moverOf(m_label), QPoint(10, 10), QPoint(20, 20));
    const QRect placed = m_label->geometry();
    m_resizer->SetResizeGroup(nullptr);
    m_resizer->HideHandles();
    QCOMPARE(m_label->geometry(), placed);
    // The mover goes with the group, both from the lookup and from the group's children, while the
    // label keeps the place it was dragged to.
    QVERIFY(!m_resizer->moverOf(m_label));
    QVERIFY(!m_resizer->sizer(0)->isVisible());
    QCOMPARE(m_group->findChildren<TMover *>().size(), 0);
}

void tst_TResizer::inactiveResizerShowsNoHandles()
{
    m_resizer->SetResizeControl(m_label);
    QVERIFY(m_resizer->sizer(3)->isVisible());
    m_resizer->SetActive(false);
    QVERIFY(!m_resizer->sizer(3)->isVisible());
    // The mover still exists while inactive, but must ignore a key that would otherwise move the
    // label by 4.
    QTest::keyClick(m_resizer->moverOf(m_label), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m_label->pos(), QPoint(40, 40));
    m_resizer->SetActive(true);
    // The handles return with no new SetResizeControl call, so the selection outlives the inactive
    // spell.
    QVERIFY(m_resizer->sizer(3)->isVisible());
}

void tst_TResizer::controlFreedElsewhereIsForgotten()
{
    m_resizer->SetResizeControl(m_edit);
    delete m_edit;
    // Deleting the edit also takes it out of its parent, so the form will not delete it again. The
    // resizer has to notice the deletion by itself, since nothing tells it.
    m_edit = nullptr;
    QCOMPARE(m_resizer->ResizeControl(), nullptr);
    QVERIFY(!m_resizer->sizer(0)->isVisible());
}

void tst_TResizer::streamsPublishedProperties()
{
    TResizer resizer;
    resizer.setObjectName(QStringLiteral("Resizer1"));
    // The two grid values differ from each other and from the step of 4, so a swapped or unread
    // property would show. Active is not set here and must come back true.
    resizer.SetGridX(8);
    resizer.SetGridY(2);
    resizer.SetHotTrack(true);
    resizer.SetKeepInParent(false);
    const auto copy = qiv::test::streamCopy(&resizer);
    auto *read = qobject_cast<TResizer *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->GridX(), 8);
    QCOMPARE(read->GridY(), 2);
    QVERIFY(read->HotTrack());
    QVERIFY(!read->KeepInParent());
    QVERIFY(read->Active());
}

QTEST_MAIN(tst_TResizer)
#include "tst_TResizer.moc"
