/*
 * Checks date edits that open a popup panel with a calendar and a time, and that take the chosen
 * value back as text. Opening parses the edit's text into the panel, and confirming with the OK
 * button, Return or, in date-only mode, a single click writes the text and hides the panel. Two
 * edits are built for each test because they share one panel, which has to remember who opened it
 * and to last until the second edit is gone. Nearly every step goes through the edit's own key
 * handling, as it keeps the focus while the panel is open.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TPopDateTimePanel.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

class tst_TAdvDateTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dropDownOpensPanelUnderEditWithItsValue();
    void confirmWritesDateAndTime();
    void midnightLeavesTimeOut();
    void dateOnlySingleClickChoosesDay();
    void enterConfirmsAndArrowsMoveDayWhileOpen();
    void enterWhileClosedConfirmsNothing();
    void twoEditsShareOnePanelAndChoiceGoesToOpener();
    void unreadableTextFailsDropDown();
    void narrowEditDoesNotOpen();
    void lastEditGoneFreesPanel();
    void streamsPublishedProperties();

private:
    QToolButton *okButton() const
    {
        // Reaches the button through m_first, so it needs that edit alive. As the panel is shared,
        // it serves for m_second as well.
        return qobject_cast<QToolButton *>(m_first->panel()->component(QStringLiteral("OKButton")));
    }
    QWidget *m_form = nullptr;
    TAdvDateTimeEdit *m_first = nullptr;
    TAdvDateTimeEdit *m_second = nullptr;
};

void tst_TAdvDateTimeEdit::init()
{
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_first = new TAdvDateTimeEdit(m_form);
    m_second = new TAdvDateTimeEdit(m_form);
    layout->addWidget(m_first);
    layout->addWidget(m_second);
    m_form->resize(200, 80);
    m_form->move(40, 40);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_first->setFocus();
}

void tst_TAdvDateTimeEdit::cleanup()
{
    delete m_form;
}

void tst_TAdvDateTimeEdit::dropDownOpensPanelUnderEditWithItsValue()
{
    m_first->setText(QStringLiteral("2004-02-29 10:20:30"));
    QTest::keyClick(m_first, Qt::Key_F4);
    TPopDateTimePanel *panel = m_first->panel();
    QVERIFY(panel->isVisible());
    // The panel starts on the edit's bottom pixel row: for an edit 24 high that is 23 pixels below
    // its top. Both sides are in screen coordinates.
    QCOMPARE(panel->pos(), m_first->mapToGlobal(QPoint(0, m_first->height() - 1)));
    QCOMPARE(panel->Calendar()->CalendarDate(), QDate(2004, 2, 29));
    QCOMPARE(panel->GetTime(), QTime(10, 20, 30));
    QVERIFY(m_first->hasFocus());
}

void tst_TAdvDateTimeEdit::confirmWritesDateAndTime()
{
    m_first->setText(QStringLiteral("2004-02-29 10:20:30"));
    // Cleared so that the flag checked at the end can only come from the confirmation.
    m_first->setModified(false);
    QStringList closes;
    m_first->OnCloseup = [&](QObject *, bool accept) { closes << (accept ? "accept" : "cancel"); };
    QTest::keyClick(m_first, Qt::Key_F4);
    TAdvCalendar *calendar = m_first->panel()->Calendar();
    // The first argument of cellRect is the column and the second the row. Column 0 is Monday, so
    // (0, 4) is Monday 16 February 2004, and (1, 4), used in dateOnlySingleClickChoosesDay, is the
    // 17th.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->cellRect(0, 4).center()); // 16 february
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(m_first->text(), QStringLiteral("2004-02-16 10:20:30"));
    QVERIFY(m_first->isModified());
    QVERIFY(!m_first->panel()->isVisible());
    QCOMPARE(closes, QStringList{"accept"});
    // The handler captures the local closes, while the edit lives on until cleanup.
    m_first->OnCloseup = nullptr;
}

// A time of 00:00 is treated as no time, so the text ends after the date.
void tst_TAdvDateTimeEdit::midnightLeavesTimeOut()
{
    m_first->SetDateTimeText(QDateTime(QDate(2003, 5, 7), QTime(0, 0)));
    QCOMPARE(m_first->text(), QStringLiteral("2003-05-07"));
}

// Without a time to set there is nothing left to confirm: the OK button is hidden, the panel
// shrinks to 136 pixels, and one click on a day both writes the text and closes.
void tst_TAdvDateTimeEdit::dateOnlySingleClickChoosesDay()
{
    m_first->SetDateOnly(true);
    m_first->setText(QStringLiteral("2004-02-10"));
    QTest::keyClick(m_first, Qt::Key_F4);
    TPopDateTimePanel *panel = m_first->panel();
    QVERIFY(panel->DateOnly());
    QVERIFY(!okButton()->isVisible());
    QCOMPARE(panel->height(), 158 - 22);
    QTest::mouseClick(panel->Calendar(), Qt::LeftButton, {}, panel->Calendar()->cellRect(1, 4).center());
    QCOMPARE(m_first->text(), QStringLiteral("2004-02-17"));
    QVERIFY(!panel->isVisible());
}

// Right moves the calendar from the 10th to the 11th and Down adds a week, giving the 18th. The
// edit's text changes only on Return, and the time of 08:00:00 is carried over.
void tst_TAdvDateTimeEdit::enterConfirmsAndArrowsMoveDayWhileOpen()
{
    m_first->setText(QStringLiteral("2004-02-10 08:00:00"));
    QTest::keyClick(m_first, Qt::Key_F4);
    QTest::keyClick(m_first, Qt::Key_Right);
    QTest::keyClick(m_first, Qt::Key_Down);
    QCOMPARE(m_first->text(), QStringLiteral("2004-02-10 08:00:00")); // the keys went to the calendar
    QTest::keyClick(m_first, Qt::Key_Return);
    QCOMPARE(m_first->text(), QStringLiteral("2004-02-18 08:00:00"));
    QVERIFY(!m_first->panel()->isVisible());
}

// The shared panel still holds the second edit's date after it is closed. Return in the first edit
// must not act on that, so neither the x nor the second edit's text may change.
void tst_TAdvDateTimeEdit::enterWhileClosedConfirmsNothing()
{
    m_second->setText(QStringLiteral("2004-02-10"));
    m_second->setFocus();
    QTest::keyClick(m_second, Qt::Key_F4);
    QTest::keyClick(m_second, Qt::Key_Escape); // not a close: the undo of the edit
    m_first->setFocus();                        // closes the second's panel
    QVERIFY(!m_first->panel()->isVisible());
    m_first->setText(QStringLiteral("x"));
    QTest::keyClick(m_first, Qt::Key_Return);
    QCOMPARE(m_first->text(), QStringLiteral("x"));
    QCOMPARE(m_second->text(), QStringLiteral("2004-02-10"));
}

void tst_TAdvDateTimeEdit::twoEditsShareOnePanelAndChoiceGoesToOpener()
{
    QCOMPARE(m_first->panel(), m_second->panel());
    m_first->setText(QStringLiteral("2004-02-10"));
    m_second->setText(QStringLiteral("2003-05-07 14:05:09"));
    m_second->setFocus();
    QTest::keyClick(m_second, Qt::Key_F4);
    QCOMPARE(m_second->panel()->Calendar()->CalendarDate(), QDate(2003, 5, 7));
    // The button was looked up through m_first, but the choice has to go to m_second, which opened
    // the panel.
    QTest::mouseClick(okButton(), Qt::LeftButton);
    QCOMPARE(m_second->text(), QStringLiteral("2003-05-07 14:05:09"));
    QCOMPARE(m_first->text(), QStringLiteral("2004-02-10"));
}

void tst_TAdvDateTimeEdit::unreadableTextFailsDropDown()
{
    qiv::ui::ScriptedAnswers answers;
    // The answer is set up before the key press, because the failed conversion is reported while
    // F4 is being handled.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    m_first->setText(QStringLiteral("not a date"));
    QTest::keyClick(m_first, Qt::Key_F4);
    QVERIFY(!m_first->panel()->isVisible());
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("not a date")));
}

void tst_TAdvDateTimeEdit::narrowEditDoesNotOpen()
{
    int drops = 0;
    m_first->OnDropDown = [&](QObject *) { ++drops; };
    m_first->setFixedWidth(20);
    QTest::keyClick(m_first, Qt::Key_F4);
    QVERIFY(!m_first->panel()->isVisible());
    // The refusal comes before the event, so a handler is not told of a drop-down that never
    // happens.
    QCOMPARE(drops, 0);
    m_first->OnDropDown = nullptr;
}

void tst_TAdvDateTimeEdit::lastEditGoneFreesPanel()
{
    // QPointer turns null when the panel is destroyed, so it can be tested after both edits are
    // gone.
    QPointer<TPopDateTimePanel> panel = m_first->panel();
    QTest::keyClick(m_first, Qt::Key_F4);
    delete m_first;
    // The form drops a deleted child from its list, so cleanup does not delete it again; clearing
    // the member avoids a dangling pointer.
    m_first = nullptr;
    QVERIFY(panel);
    QVERIFY(!panel->isVisible());
    QVERIFY(!panel->OKButtonClick); // nothing points at the dead edit
    delete m_second;
    m_second = nullptr;
    // No event loop runs between the delete and this check, so the last edit has to destroy the
    // panel at once and not through deleteLater.
    QVERIFY(!panel);
}

void tst_TAdvDateTimeEdit::streamsPublishedProperties()
{
    TAdvDateTimeEdit edit;
    edit.setObjectName(QStringLiteral("Edit1"));
    edit.SetDateOnly(true);
    edit.SetEditMask(QStringLiteral("!9999-99-99;1;_"));
    edit.SetLeft(12);
    edit.SetWidth(150);
    edit.SetReadOnly(true);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&edit);
    auto *read = qobject_cast<TAdvDateTimeEdit *>(copy.get());
    QVERIFY(read);
    QVERIFY(read->DateOnly());
    QCOMPARE(read->EditMask(), QStringLiteral("!9999-99-99;1;_"));
    // The Qt mask is derived from EditMask. Each 9 becomes 0, which in Qt is an optional digit,
    // the leading ! and the middle part are left out, and the last part stays as the blank
    // character.
    QCOMPARE(read->inputMask(), QStringLiteral("0000-00-00;_"));
    QCOMPARE(read->Left(), 12);
    QCOMPARE(read->Width(), 150);
    QVERIFY(read->ReadOnly());
}

QTEST_MAIN(tst_TAdvDateTimeEdit)
#include "tst_TAdvDateTimeEdit.moc"
