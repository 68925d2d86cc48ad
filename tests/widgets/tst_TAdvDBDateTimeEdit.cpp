/*
 * Tests a date and time edit bound to a table field, with a calendar panel that drops down from
 * it. Each test starts on the first of three event records with the focus in the edit. Typing or
 * picking a date puts the table into edit and changes the text; the field receives it when the
 * focus leaves, and Post stores it. Moving the focus to the second line edit is therefore how the
 * tests trigger the write. Text that cannot be read as a date is reported through the message
 * service, whose answers are scripted.
 */
#include "tests/controls/ControlRegistry_helper.h"
#include "tests/widgets/EditFixture_helper.h"

#include "platform/widgets/vcl/ControlBeep.h"
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/std/TPopDateTimePanel.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

class tst_TAdvDBDateTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsFieldDisplayText();
    void pickingDateWritesField();
    void readOnlyLinkWritesNothing_data();
    void readOnlyLinkWritesNothing();
    void typingStartsEditingAndLeavingWrites();
    void escapeRestoresFieldValue();
    void dateOnlyWritesMidnight();
    void fieldlessEditCannotDropDown();
    void unreadableTextKeepsFocusAndReports();
    void unreadableTextIsToldOnceInChinese();
    void pageKeysMoveThroughRecords_data();
    void pageKeysMoveThroughRecords();
    void pageKeysWithoutSourceDoNothing();
    void underLineLook();
    void streamsDataFieldAndLook();

private:
    // Needs the panel to be open on the wanted month; chooses a day by its cell and confirms it
    // with the panel's OK button.
    void pick(int col, int row);
    // Has to outlive m_form, to which the opened table is tied.
    std::unique_ptr<qiv::test::EditFixture> m_db;
    // Parent of both edits, which are deleted with it. The raw pointers below are valid from init
    // to cleanup.
    QWidget *m_form = nullptr;
    TTable *m_table = nullptr;
    TNewAdvDBDateTimeEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
};

// Builds the database, the table and the form anew for each test and data row, so that an edit
// left unposted by one cannot affect the next.
void tst_TAdvDBDateTimeEdit::init()
{
    m_db = std::make_unique<qiv::test::EditFixture>();
    m_db->createEvents();
    m_form = new QWidget;
    auto *layout = new QVBoxLayout(m_form);
    m_table = m_db->openTable(QStringLiteral("events"), m_form);
    m_edit = new TNewAdvDBDateTimeEdit(m_form);
    m_edit->SetDataSource(qiv::test::EditFixture::sourceOf(m_table));
    m_edit->SetDataField(QStringLiteral("happened"));
    m_other = new QLineEdit(m_form);
    layout->addWidget(m_edit);
    layout->addWidget(m_other);
    m_form->resize(240, 80);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    // The tests rely on this focus: without it the edit is read-only while the table is browsing,
    // and leaving it would mean nothing.
    m_edit->setFocus();
}

// The form goes first, taking the edit and its link with it, and then the database. The other way
// round, they would still be there when their database had gone.
void tst_TAdvDBDateTimeEdit::cleanup()
{
    delete m_form;
    m_db.reset();
}

void tst_TAdvDBDateTimeEdit::pick(int col, int row)
{
    TAdvCalendar *calendar = m_edit->panel()->Calendar();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->cellRect(col, row).center());
    QTest::mouseClick(qobject_cast<QToolButton *>(m_edit->panel()->component(QStringLiteral("OKButton"))),
                      Qt::LeftButton);
}

// The records hold a leap day, an ordinary date and no date at all; the last must show as empty
// text, not as some default date.
void tst_TAdvDBDateTimeEdit::showsFieldDisplayText()
{
    QCOMPARE(m_edit->text(), QStringLiteral("2004-02-29 10:20:30"));
    QVERIFY(!m_edit->isReadOnly()); // browsing, but focused with a field it may change
    m_other->setFocus();
    QVERIFY(m_edit->isReadOnly()); // browsing
    m_table->Next();
    QCOMPARE(m_edit->text(), QStringLiteral("2003-05-07 14:05:09"));
    m_table->Next();
    QCOMPARE(m_edit->text(), QString());
}

void tst_TAdvDBDateTimeEdit::pickingDateWritesField()
{
    QTest::keyClick(m_edit, Qt::Key_F4);
    QVERIFY(m_edit->panel()->isVisible());
    // The panel opens on the field's month, February 2004, with Monday in column 0.
    pick(0, 4); // monday 16 february 2004
    QCOMPARE(m_table->State(), dsEdit);
    // The panel changed the date alone; the time 10:20:30 comes from the record.
    QCOMPARE(m_edit->text(), QStringLiteral("2004-02-16 10:20:30"));
    // The table is already in edit, but the new text is still pending in the link until the focus
    // leaves.
    QVERIFY(m_edit->dataLink()->IsModified());
    m_other->setFocus(); // leaving writes the text into the field
    QCOMPARE(m_table->FieldByName(QStringLiteral("happened"))->AsDateTime(),
             QDateTime(QDate(2004, 2, 16), QTime(10, 20, 30)));
    m_table->Post();
    // The first 19 characters are the date, one space and the time to the second (10 + 1 + 8), so
    // anything stored after the seconds does not affect the comparison.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT happened FROM events WHERE id = 1")).toString().left(19),
             QStringLiteral("2004-02-16 10:20:30"));
}

// Two separate settings that must each block a write: the edit's own link, and a data source that
// does not start an edit by itself.
void tst_TAdvDBDateTimeEdit::readOnlyLinkWritesNothing_data()
{
    QTest::addColumn<bool>("linkReadOnly");
    QTest::addColumn<bool>("autoEdit");
    QTest::newRow("read-only link") << true << true;
    QTest::newRow("source without auto edit") << false << false;
}

// Tries typing, a pick in the panel and leaving the edit, and expects the text, the table state
// and the field all untouched.
void tst_TAdvDBDateTimeEdit::readOnlyLinkWritesNothing()
{
    QFETCH(bool, linkReadOnly);
    QFETCH(bool, autoEdit);
    m_edit->setLinkReadOnly(linkReadOnly);
    qiv::test::EditFixture::sourceOf(m_table)->SetAutoEdit(autoEdit);
    QTest::keyClicks(m_edit, QStringLiteral("9"));
    QTest::keyClick(m_edit, Qt::Key_F4);
    pick(0, 4);
    QCOMPARE(m_edit->text(), QStringLiteral("2004-02-29 10:20:30"));
    m_other->setFocus();
    QCOMPARE(m_table->State(), dsBrowse);
    QCOMPARE(m_table->FieldByName(QStringLiteral("happened"))->AsDateTime(),
             QDateTime(QDate(2004, 2, 29), QTime(10, 20, 30)));
}

void tst_TAdvDBDateTimeEdit::typingStartsEditingAndLeavingWrites()
{
    // Selecting everything makes the typed text replace the old date instead of being inserted
    // into it.
    m_edit->selectAll();
    QTest::keyClicks(m_edit, QStringLiteral("2001-01-02 03:04:05"));
    // The table enters edit while the text is being typed, before the focus leaves.
    QCOMPARE(m_table->State(), dsEdit);
    m_other->setFocus();
    QCOMPARE(m_table->FieldByName(QStringLiteral("happened"))->AsDateTime(),
             QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5)));
}

// Escape drops the typed text and selects the restored one, so the user can type over it at once.
// Leaving afterwards must keep the record's original date and time.
void tst_TAdvDBDateTimeEdit::escapeRestoresFieldValue()
{
    m_edit->selectAll();
    QTest::keyClicks(m_edit, QStringLiteral("1999"));
    QCOMPARE(m_edit->text(), QStringLiteral("1999"));
    QTest::keyClick(m_edit, Qt::Key_Escape);
    QCOMPARE(m_edit->text(), QStringLiteral("2004-02-29 10:20:30"));
    QCOMPARE(m_edit->selectedText(), m_edit->text());
    m_other->setFocus();
    QCOMPARE(m_table->FieldByName(QStringLiteral("happened"))->AsDateTime(),
             QDateTime(QDate(2004, 2, 29), QTime(10, 20, 30)));
}

// With DateOnly on, a single click on a day is the whole choice, so pick with its OK button is not
// used. The time of the record is not kept: 10:20:30 becomes midnight.
void tst_TAdvDBDateTimeEdit::dateOnlyWritesMidnight()
{
    m_edit->SetDateOnly(true);
    QTest::keyClick(m_edit, Qt::Key_F4);
    TAdvCalendar *calendar = m_edit->panel()->Calendar();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->cellRect(1, 4).center()); // one click chooses
    QCOMPARE(m_edit->text(), QStringLiteral("2004-02-17"));
    m_other->setFocus();
    QCOMPARE(m_table->FieldByName(QStringLiteral("happened"))->AsDateTime(), QDateTime(QDate(2004, 2, 17), QTime(0, 0)));
}

void tst_TAdvDBDateTimeEdit::fieldlessEditCannotDropDown()
{
    // An empty field name unbinds the edit though its source stays linked; the text must clear as
    // well.
    m_edit->SetDataField(QString());
    QVERIFY(!m_edit->CanDropDown());
    QCOMPARE(m_edit->text(), QString());
    QTest::keyClick(m_edit, Qt::Key_F4);
    QVERIFY(!m_edit->panel()->isVisible());
    // The drop-down button is a second way to open the panel and has to be refused just like F4.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, m_edit->buttonRect().center());
    QVERIFY(!m_edit->panel()->isVisible());
}

void tst_TAdvDBDateTimeEdit::unreadableTextKeepsFocusAndReports()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    m_edit->selectAll();
    QTest::keyClicks(m_edit, QStringLiteral("yesterday"));
    m_other->setFocus();
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    // The focus comes back to the edit with the bad text selected, and the table stays in edit, so
    // the user can correct it or press Escape.
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->selectedText(), QStringLiteral("yesterday"));
    QCOMPARE(m_table->State(), dsEdit);
    QTest::keyClick(m_edit, Qt::Key_Escape); // the field's value again: leaving is quiet now
    m_other->setFocus();
    // Still the single entry from before: the second leaving asked nothing.
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
}

void tst_TAdvDBDateTimeEdit::unreadableTextIsToldOnceInChinese()
{
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // One more answer than the test expects to use; the comparison after F4 is what proves that a
    // single box came up.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    m_edit->selectAll();
    QTest::keyClicks(m_edit, QStringLiteral("abc-xyz"));
    // The window losing its activation to a box is no leaving of the field.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    // The event is delivered by hand, so the edit sees the reason for the focus change without a
    // real window switch.
    QApplication::sendEvent(m_edit, &deactivated);
    QCOMPARE(answers.askedContexts(), QStringList());
    // Opening the panel needs a date from the text, so this is where the bad text is reported. The
    // panel then stays closed and the text stays as typed.
    QTest::keyClick(m_edit, Qt::Key_F4);
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    const QString said = answers.asked().first().text;
    QVERIFY2(said.contains(QStringLiteral("“abc-xyz”不是有效的日期时间")), qPrintable(said));
    QVERIFY(!m_edit->panel()->isVisible());
    QCOMPARE(m_table->State(), dsEdit);
    QCOMPARE(m_edit->text(), QStringLiteral("abc-xyz"));
}

// The table has three records, numbered from 1. A plain page key at either end stays where it is
// and beeps, while Ctrl goes straight to the first or last record.
void tst_TAdvDBDateTimeEdit::pageKeysMoveThroughRecords_data()
{
    QTest::addColumn<int>("startRecord");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("endRecord");
    QTest::addColumn<bool>("beeps");
    QTest::newRow("page down") << 1 << int(Qt::Key_PageDown) << false << 2 << false;
    QTest::newRow("page down on last beeps") << 3 << int(Qt::Key_PageDown) << false << 3 << true;
    QTest::newRow("ctrl page down goes last") << 1 << int(Qt::Key_PageDown) << true << 3 << false;
    QTest::newRow("page up on first beeps") << 1 << int(Qt::Key_PageUp) << false << 1 << true;
    QTest::newRow("ctrl page up goes first") << 3 << int(Qt::Key_PageUp) << true << 1 << false;
}

void tst_TAdvDBDateTimeEdit::pageKeysMoveThroughRecords()
{
    QFETCH(int, startRecord);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(int, endRecord);
    QFETCH(bool, beeps);
    m_table->SetRecNo(startRecord);
    // The beep counter runs on across tests, so the difference is compared and not the total.
    const int before = qiv::controls::beepCount();
    QTest::keyClick(m_edit, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(m_table->RecNo(), endRecord);
    QCOMPARE(qiv::controls::beepCount() - before, beeps ? 1 : 0);
}

// With a source, Page Up on the first record would beep; without one the key must do nothing at
// all, not even that.
void tst_TAdvDBDateTimeEdit::pageKeysWithoutSourceDoNothing()
{
    m_edit->SetDataSource(nullptr);
    const int before = qiv::controls::beepCount();
    QTest::keyClick(m_edit, Qt::Key_PageUp);
    QCOMPARE(m_table->RecNo(), 1);
    QCOMPARE(qiv::controls::beepCount(), before);
}

void tst_TAdvDBDateTimeEdit::underLineLook()
{
    QVERIFY(m_edit->UnderLine());
    QVERIFY(!m_edit->hasFrame());
    const QImage underlined = m_edit->grab().toImage();
    const int y = m_edit->height() - 5;
    // Samples one pixel of the line, a third of the way along and 5 pixels above the bottom edge.
    // A change to the line's height or colour has to be followed here.
    QCOMPARE(underlined.pixelColor(m_edit->width() / 3, y), m_edit->palette().color(QPalette::WindowText));
    m_edit->SetUnderLine(false);
    // The underline takes the place of the frame, so turning it off must bring the frame back, on
    // a white background.
    QVERIFY(m_edit->hasFrame());
    QCOMPARE(m_edit->palette().color(QPalette::Base), QColor(Qt::white));
}

// No data source is set, so the field name has to survive streaming even though it is not bound to
// any field.
void tst_TAdvDBDateTimeEdit::streamsDataFieldAndLook()
{
    TNewAdvDBDateTimeEdit edit;
    edit.setObjectName(QStringLiteral("DateEdit"));
    edit.SetDataField(QStringLiteral("happened"));
    edit.SetDateOnly(true);
    edit.SetUnderLine(false);
    edit.SetInColor(0x00FF00);
    const std::unique_ptr<QObject> copy = qiv::test::streamCopy(&edit);
    auto *read = qobject_cast<TNewAdvDBDateTimeEdit *>(copy.get());
    QVERIFY(read);
    QCOMPARE(read->DataField(), QStringLiteral("happened"));
    QVERIFY(read->DateOnly());
    QVERIFY(!read->UnderLine());
    QCOMPARE(read->InColor(), 0x00FF00);
}

QTEST_MAIN(tst_TAdvDBDateTimeEdit)
#include "tst_TAdvDBDateTimeEdit.moc"
