/*
 * Tests the base of drop-down edits through ProbeEdit, a small subclass with a plain popup window
 * that counts calls. The base decides when to open or close, from button clicks, keys, focus
 * changes and presses elsewhere, and calls the virtual DropDown() and CloseUp(), where the
 * subclass places, shows and hides its window. popupPosition() is tested apart with plain numbers.
 * init() gives each test a shown form with the edit focused and a second edit to move the focus
 * to.
 */
#include "platform/widgets/std/TCustomAdvButtonEdit.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using qiv::controls::popupPosition;

namespace {

// A drop-down edit whose popup is a plain frameless window, counting what the base asks of it.
class ProbeEdit : public TCustomAdvButtonEdit
{
public:
    explicit ProbeEdit(QWidget *parent = nullptr)
        : TCustomAdvButtonEdit(parent)
    {
        // The popup must not take the focus when shown or clicked, because the edit closes it on
        // losing the focus.
        m_list = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_list->setAttribute(Qt::WA_ShowWithoutActivating);
        m_list->resize(120, 80);
        setPopup(m_list);
    }
    bool CanDropDown() override { return canDropDown; }
    void DropDown() override
    {
        ++dropDowns;
        // The base runs first, and the popup is placed before it is shown, so that it does not
        // appear at its old position.
        TCustomAdvButtonEdit::DropDown();
        int x = 0, y = 0;
        CalcPopupPosition(x, y, m_list->width(), m_list->height(), true);
        m_list->move(x, y);
        m_list->show();
    }
    void CloseUp(bool Accept) override
    {
        TCustomAdvButtonEdit::CloseUp(Accept);
        m_list->hide();
    }

    // Answer for CanDropDown(); false makes the button inactive, so that clicks on it go to the
    // edit.
    bool canDropDown = true;
    int dropDowns = 0;
    int readOnlyClicks = 0;

protected:
    // Counts the clicks the base passes on when the edit is read-only and its button inactive.
    void ReadOnlyClick(QMouseEvent *) override { ++readOnlyClicks; }

private:
    QWidget *m_list;
};

} // namespace

class tst_TCustomAdvButtonEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void popupPositionKeepsPopupOnScreen_data();
    void popupPositionKeepsPopupOnScreen();
    void calcPopupPositionUsesControlOnScreen();
    void enterInsertsNothing();
    void escapeUndoesLastTypingOnlyOnce();
    void buttonClickTogglesPopup();
    void doubleClickOnButtonOpensOnceAndSelectsNothing();
    void buttonDraggedOffIsNotAClick();
    void inactiveButtonClickGoesToEdit_data();
    void inactiveButtonClickGoesToEdit();
    void keysOpenAndClose();
    void focusLossClosesPopup();
    void pressOnOtherControlClosesPopup();
    void dropDownListStyleIsReadOnly();
    void eventsReportDropDownAndCloseUp();

private:
    QWidget *m_form = nullptr;
    ProbeEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

void tst_TCustomAdvButtonEdit::init()
{
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_edit = new ProbeEdit(m_form);
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_form->resize(200, 80);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // Qt gives the keyboard focus only to a widget in the active window, so the form is activated
    // before setFocus().
    m_form->activateWindow();
    m_edit->setFocus();
}

void tst_TCustomAdvButtonEdit::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void tst_TCustomAdvButtonEdit::popupPositionKeepsPopupOnScreen_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<bool>("leftAligned");
    QTest::addColumn<bool>("ctl3D");
    QTest::addColumn<QPoint>("expected");
    // The control is 100 x 20; the screen 800 x 600.
    QTest::newRow("left-aligned below") << QPoint(50, 100) << QSize(200, 150) << true << true << QPoint(50, 119);
    // Below means y + height - 1, here 100 + 20 - 1 = 119. The right edges meet at 300 + 100 =
    // 400, so x = 400 - 200 = 200.
    QTest::newRow("right-aligned below") << QPoint(300, 100) << QSize(200, 150) << false << true << QPoint(200, 119);
    // Below, the popup would run from 519 to 669, past 600. Above, it starts at 500 - 150 = 350,
    // less 2 more when ctl3D is set.
    QTest::newRow("no room below: above, 3-D") << QPoint(50, 500) << QSize(200, 150) << true << true
                                                << QPoint(50, 348);
    QTest::newRow("no room below: above, flat") << QPoint(50, 500) << QSize(200, 150) << true << false
                                                 << QPoint(50, 350);
    // 431 + 19 = 450, and 450 + 150 = 600 just reaches the screen's bottom, which still counts as
    // room.
    QTest::newRow("exactly fits below") << QPoint(50, 431) << QSize(200, 150) << true << true << QPoint(50, 450);
    // 700 + 200 would end at 900, past 800, so the popup ends with the control at 800 and starts
    // at 600.
    QTest::newRow("left-aligned past right edge: right edges meet")
        << QPoint(700, 100) << QSize(200, 150) << true << true << QPoint(600, 119);
    // Right alignment would give 20 + 100 - 200 = -80, left of the screen, so x falls back to the
    // control's 20.
    QTest::newRow("right-aligned left of screen: starts at control")
        << QPoint(20, 100) << QSize(200, 150) << false << true << QPoint(20, 119);
}

void tst_TCustomAdvButtonEdit::popupPositionKeepsPopupOnScreen()
{
    QFETCH(QPoint, origin);
    QFETCH(QSize, popup);
    QFETCH(bool, leftAligned);
    QFETCH(bool, ctl3D);
    QFETCH(QPoint, expected);
    QCOMPARE(popupPosition(origin, QSize(100, 20), popup, QSize(800, 600), leftAligned, ctl3D), expected);
}

void tst_TCustomAdvButtonEdit::calcPopupPositionUsesControlOnScreen()
{
    int x = 0, y = 0;
    m_edit->CalcPopupPosition(x, y, 50, 40, true);
    const QPoint origin = m_edit->mapToGlobal(QPoint(0, 0));
    // The popup overlaps the control's last pixel row, hence the - 1.
    QCOMPARE(QPoint(x, y), QPoint(origin.x(), origin.y() + m_edit->height() - 1));
    m_edit->CalcPopupPosition(x, y, 50, 40, false);
    QCOMPARE(x, origin.x() + m_edit->width() - 50);
}

void tst_TCustomAdvButtonEdit::enterInsertsNothing()
{
    QTest::keyClicks(m_edit, QStringLiteral("ab"));
    QTest::keyClick(m_edit, Qt::Key_Return);
    QTest::keyClick(m_edit, Qt::Key_Enter);
    QCOMPARE(m_edit->text(), QStringLiteral("ab"));
}

void tst_TCustomAdvButtonEdit::escapeUndoesLastTypingOnlyOnce()
{
    m_edit->setText(QStringLiteral("x"));
    m_edit->end(false);
    QTest::keyClicks(m_edit, QStringLiteral("abc"));
    QCOMPARE(m_edit->text(), QStringLiteral("xabc"));
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(m_edit->text(), QStringLiteral("x"));
    // The first Escape took back abc in one go; a second has nothing left to undo and must keep x,
    // which setText() put there.
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(m_edit->text(), QStringLiteral("x"));
    QVERIFY(m_form->isVisible());
}

void tst_TCustomAdvButtonEdit::buttonClickTogglesPopup()
{
    const QPoint button = m_edit->buttonRect().center();
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, button);
    QVERIFY(m_edit->popupVisible());
    QVERIFY(!m_edit->Pressed());
    QVERIFY(!m_edit->Tracking());
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, button);
    QVERIFY(!m_edit->popupVisible());
    // One opening for two clicks: the second closes the popup and does not open it again.
    QCOMPARE(m_edit->dropDowns, 1);
}

void tst_TCustomAdvButtonEdit::doubleClickOnButtonOpensOnceAndSelectsNothing()
{
    m_edit->setText(QStringLiteral("hello"));
    m_edit->deselect();
    // The order a real double click arrives in: press, release, press, double click, release.
    const QPoint button = m_edit->buttonRect().center();
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, button);
    QTest::mousePress(m_edit, Qt::LeftButton, {}, button);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(button), m_edit->mapToGlobal(QPointF(button)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_edit, &dbl);
    QTest::mouseRelease(m_edit, Qt::LeftButton, {}, button);
    // The second press, double click and release leave the popup open, where a separate second
    // click would have closed it. A double click in the text would select the word, so hello must
    // stay unselected.
    QCOMPARE(m_edit->dropDowns, 1);
    QVERIFY(m_edit->popupVisible());
    QVERIFY(!m_edit->hasSelectedText());
}

void tst_TCustomAdvButtonEdit::buttonDraggedOffIsNotAClick()
{
    const QPoint button = m_edit->buttonRect().center();
    QTest::mousePress(m_edit, Qt::LeftButton, {}, button);
    QVERIFY(m_edit->Tracking());
    QVERIFY(m_edit->Pressed());
    // A drag, as Qt reports it: no button caused the move, but the left one is held down. (5, 5)
    // lies off the button.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), m_edit->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_edit, &move);
    QVERIFY(!m_edit->Pressed());
    QTest::mouseRelease(m_edit, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!m_edit->popupVisible());
    QVERIFY(!m_edit->Tracking());
}

void tst_TCustomAdvButtonEdit::inactiveButtonClickGoesToEdit_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable") << false;
    QTest::newRow("read-only") << true;
}

void tst_TCustomAdvButtonEdit::inactiveButtonClickGoesToEdit()
{
    QFETCH(bool, readOnly);
    m_edit->canDropDown = false;
    m_edit->SetReadOnly(readOnly);
    m_edit->setText(QStringLiteral("abc"));
    // With the cursor at 0, a click handled by the edit is seen by its move to 3, the end of abc.
    m_edit->setCursorPosition(0);
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, m_edit->buttonRect().center());
    QVERIFY(!m_edit->popupVisible());
    QVERIFY(!m_edit->Tracking());
    QCOMPARE(m_edit->dropDowns, 0);
    QCOMPARE(m_edit->readOnlyClicks, readOnly ? 1 : 0);
    if (!readOnly)
        QCOMPARE(m_edit->cursorPosition(), 3); // the click reached the edit's text handling
    QVERIFY(!m_edit->Pressed());
}

void tst_TCustomAdvButtonEdit::keysOpenAndClose()
{
    QTest::keyClick(m_edit, Qt::Key_F4);
    QVERIFY(m_edit->popupVisible());
    QTest::keyClick(m_edit, Qt::Key_F4);
    QVERIFY(!m_edit->popupVisible());
    QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(m_edit->popupVisible());
    QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
    // One opening by F4 and one by Alt+Down; Alt+Down on an open popup adds none.
    QCOMPARE(m_edit->dropDowns, 2);
    QTest::keyClick(m_edit, Qt::Key_Up, Qt::AltModifier);
    QVERIFY(!m_edit->popupVisible());
}

void tst_TCustomAdvButtonEdit::focusLossClosesPopup()
{
    QTest::keyClick(m_edit, Qt::Key_F4);
    QVERIFY(m_edit->popupVisible());
    m_other->setFocus();
    QVERIFY(!m_edit->popupVisible());
}

void tst_TCustomAdvButtonEdit::pressOnOtherControlClosesPopup()
{
    // Pressing this widget leaves the focus in the edit, so the popup has to close because of the
    // press itself, not through a loss of focus. It is outside the layout and needs its geometry
    // set by hand.
    auto *label = new QWidget(m_form); // takes no focus
    label->setGeometry(0, 60, 50, 20);
    label->show();
    QTest::keyClick(m_edit, Qt::Key_F4);
    QTest::mouseClick(m_edit->Popup(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(m_edit->popupVisible()); // a press inside the popup is the popup's
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(m_edit->hasFocus());
    QVERIFY(!m_edit->popupVisible());
}

void tst_TCustomAdvButtonEdit::dropDownListStyleIsReadOnly()
{
    m_edit->SetStyle(TCustomAdvButtonEdit::besDropDownList);
    QVERIFY(m_edit->ReadOnly());
    QTest::keyClicks(m_edit, QStringLiteral("zz"));
    QCOMPARE(m_edit->text(), QString());
    m_edit->SetStyle(TCustomAdvButtonEdit::besDropDown);
    QVERIFY(!m_edit->ReadOnly());
}

void tst_TCustomAdvButtonEdit::eventsReportDropDownAndCloseUp()
{
    QStringList seen;
    m_edit->OnDropDown = [&](QObject *sender) { seen << (sender == m_edit ? "drop" : "?"); };
    m_edit->OnCloseup = [&](QObject *, bool accept) { seen << (accept ? "close+" : "close-"); };
    QTest::keyClick(m_edit, Qt::Key_F4);
    QTest::keyClick(m_edit, Qt::Key_F4);
    // The handlers write to seen, which goes before the edit does.
    m_edit->OnDropDown = nullptr;
    m_edit->OnCloseup = nullptr;
    // Closing by F4 counts as a cancel, so OnCloseup gets accept false.
    QCOMPARE(seen, (QStringList{"drop", "close-"}));
}

QTEST_MAIN(tst_TCustomAdvButtonEdit)
#include "tst_TCustomAdvButtonEdit.moc"
