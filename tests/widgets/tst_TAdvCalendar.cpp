/*
 * Drives a month calendar through its setters, the mouse and the keyboard, and compares the date
 * it holds with the cells it shows. Each test and data row gets a fresh calendar, with two
 * counters fed by its change and click handlers. A test first sets a known date and, where it
 * counts changes, zeroes that counter afterwards so the setup is left out. Many dates lie in
 * February 2004, a leap month that starts on a Sunday, and the fixed cell positions hold for weeks
 * that start on Monday.
 */
#include "platform/widgets/std/TAdvCalendar.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QLocale>
#include <QtTest/QTest>

#include <stdexcept>

class tst_TAdvCalendar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstDayFallsInItsWeekdayColumn_data();
    void firstDayFallsInItsWeekdayColumn();
    void titleRowNamesWeekdaysFromStartOfWeek();
    void leapYears_data();
    void leapYears();
    void monthStepKeepsDayWhereItExists_data();
    void monthStepKeepsDayWhereItExists();
    void yearStepFromLeapDay_data();
    void yearStepFromLeapDay();
    void datePartSettersIgnoreImpossibleValues_data();
    void datePartSettersIgnoreImpossibleValues();
    void monthChangeKeepsDateValid();
    void clickOnDayChoosesIt();
    void failedChangeHandlerLeavesLaterChangesShown();
    void clickOnTitleOrEmptyCellChangesNothing();
    void readOnlyCalendarIgnoresClicks();
    void doubleClickSetsDateOnlyMark();
    void arrowKeysMoveTheDay();

private:
    void clickCell(int col, int row);
    TAdvCalendar *m_calendar = nullptr;
    // Raised by the OnChange handler that init installs; a test that puts in its own OnChange
    // stops this count.
    int m_changes = 0;
    int m_clicks = 0;
};

// Qt Test runs this before every test function and every data row, so no date or handler carries
// over from one row to the next.
void tst_TAdvCalendar::init()
{
    m_calendar = new TAdvCalendar;
    m_calendar->resize(293, 111);
    // Monday becomes column 0. The cells clicked by number in later tests depend on this.
    m_calendar->SetStartOfWeek(1);
    m_calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_calendar));
    // Zeroed before the handlers go in, so nothing from building and showing the calendar is
    // counted.
    m_changes = m_clicks = 0;
    m_calendar->OnChange = [this](QObject *) { ++m_changes; };
    m_calendar->OnClick = [this](QObject *) { ++m_clicks; };
}

void tst_TAdvCalendar::cleanup()
{
    delete m_calendar;
}

// Turns a grid position into a real mouse click at the centre of that cell. Columns run from 0 to
// 6; row 0 holds the weekday names and the weeks start at row 1.
void tst_TAdvCalendar::clickCell(int col, int row)
{
    QTest::mouseClick(m_calendar, Qt::LeftButton, {}, m_calendar->cellRect(col, row).center());
}

// Each row gives the cell where day 1 must stand and the cell that must be current for the date,
// as (column, row).
void tst_TAdvCalendar::firstDayFallsInItsWeekdayColumn_data()
{
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QPoint>("firstCell");
    QTest::addColumn<QPoint>("dateCell");
    // 2004-02-01 is a Sunday, 2004-03-01 a Monday.
    QTest::newRow("monday first, month starts sunday") << 1 << QDate(2004, 2, 1) << QPoint(6, 1) << QPoint(6, 1);
    // The 1st alone fills row 1, the 2nd to the 8th fill row 2, and so the 29th ends up in row 5,
    // the last Sunday of the month.
    QTest::newRow("monday first, leap day") << 1 << QDate(2004, 2, 29) << QPoint(6, 1) << QPoint(6, 5);
    QTest::newRow("monday first, month starts monday") << 1 << QDate(2004, 3, 15) << QPoint(0, 1)
                                                        << QPoint(0, 3);
    // With Sunday in column 0 the 1st opens row 1 and the 8th opens row 2, which puts Tuesday the
    // 10th at column 2, row 2.
    QTest::newRow("sunday first, month starts sunday") << 0 << QDate(2004, 2, 10) << QPoint(0, 1)
                                                        << QPoint(2, 2);
}

void tst_TAdvCalendar::firstDayFallsInItsWeekdayColumn()
{
    QFETCH(int, startOfWeek);
    QFETCH(QDate, date);
    QFETCH(QPoint, firstCell);
    QFETCH(QPoint, dateCell);
    m_calendar->SetStartOfWeek(startOfWeek);
    m_calendar->SetCalendarDate(date);
    QCOMPARE(m_calendar->cellText(firstCell.x(), firstCell.y()), QStringLiteral("1"));
    // The cell before day 1 must be blank, not filled with the end of the previous month. When day
    // 1 is in column 0 there is no such cell to look at.
    if (firstCell.x() > 0)
        QCOMPARE(m_calendar->cellText(firstCell.x() - 1, 1), QString());
    QCOMPARE(m_calendar->currentCell(), dateCell);
    QCOMPARE(m_calendar->cellText(dateCell.x(), dateCell.y()), QString::number(date.day()));
}

// QLocale numbers the days from 1 for Monday to 7 for Sunday, while SetStartOfWeek takes 0 for
// Sunday. Comparing with QLocale keeps the test independent of the language it runs in.
void tst_TAdvCalendar::titleRowNamesWeekdaysFromStartOfWeek()
{
    QCOMPARE(m_calendar->cellText(0, 0), QLocale().dayName(1, QLocale::ShortFormat)); // Monday
    QCOMPARE(m_calendar->cellText(6, 0), QLocale().dayName(7, QLocale::ShortFormat)); // Sunday
    m_calendar->SetStartOfWeek(0);
    QCOMPARE(m_calendar->cellText(0, 0), QLocale().dayName(7, QLocale::ShortFormat));
}

// 1900 and 2000 cover the century rule: a year divisible by 100 is a leap year only if 400 divides
// it too.
void tst_TAdvCalendar::leapYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("februaryDays");
    QTest::newRow("2004") << 2004 << 29;
    QTest::newRow("2003") << 2003 << 28;
    QTest::newRow("1900") << 1900 << 28;
    QTest::newRow("2000") << 2000 << 29;
}

void tst_TAdvCalendar::leapYears()
{
    QFETCH(int, year);
    QFETCH(int, februaryDays);
    QCOMPARE(m_calendar->DaysPerMonth(year, 2), februaryDays);
    QCOMPARE(m_calendar->IsLeapYear(year), februaryDays == 29);
}

// Where the target month is too short, the day drops to its last day instead of running over into
// the month after: 31 January 2004 plus one month is 29 February, not 2 March.
void tst_TAdvCalendar::monthStepKeepsDayWhereItExists_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("to");
    QTest::newRow("31 jan + 1 in leap year") << QDate(2004, 1, 31) << 1 << QDate(2004, 2, 29);
    QTest::newRow("31 jan + 1 in common year") << QDate(2003, 1, 31) << 1 << QDate(2003, 2, 28);
    QTest::newRow("31 mar - 1") << QDate(2004, 3, 31) << -1 << QDate(2004, 2, 29);
    QTest::newRow("december + 1 crosses the year") << QDate(2004, 12, 15) << 1 << QDate(2005, 1, 15);
    QTest::newRow("january - 1 crosses the year") << QDate(2005, 1, 15) << -1 << QDate(2004, 12, 15);
}

void tst_TAdvCalendar::monthStepKeepsDayWhereItExists()
{
    QFETCH(QDate, from);
    QFETCH(int, step);
    QFETCH(QDate, to);
    m_calendar->SetCalendarDate(from);
    m_changes = 0;
    // The sign of step chooses the direction; one call is made whatever its size, so the rows use
    // 1 and -1.
    step > 0 ? m_calendar->NextMonth() : m_calendar->PrevMonth();
    QCOMPARE(m_calendar->CalendarDate(), to);
    // Crossing a year or shortening the day changes several date parts at once, yet the handler
    // must hear of it a single time.
    QCOMPARE(m_changes, 1);
}

// 29 February has no counterpart in a common year, so a year step in either direction lands on the
// 28th.
void tst_TAdvCalendar::yearStepFromLeapDay_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("to");
    QTest::newRow("29 feb 2004 + 1") << QDate(2004, 2, 29) << 1 << QDate(2005, 2, 28);
    QTest::newRow("29 feb 2004 - 1") << QDate(2004, 2, 29) << -1 << QDate(2003, 2, 28);
    // Guards against stepping by a number of days: 365 days after 1 March 2003 is 29 February
    // 2004, not 1 March.
    QTest::newRow("1 mar 2003 + 1") << QDate(2003, 3, 1) << 1 << QDate(2004, 3, 1);
}

void tst_TAdvCalendar::yearStepFromLeapDay()
{
    QFETCH(QDate, from);
    QFETCH(int, step);
    QFETCH(QDate, to);
    m_calendar->SetCalendarDate(from);
    step > 0 ? m_calendar->NextYear() : m_calendar->PrevYear();
    QCOMPARE(m_calendar->CalendarDate(), to);
}

// The part column is 1 for the year, 2 for the month and 3 for the day. Rows that expect start are
// values the setter must ignore.
void tst_TAdvCalendar::datePartSettersIgnoreImpossibleValues_data()
{
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("value");
    QTest::addColumn<QDate>("expected");
    const QDate start(2004, 2, 10);
    QTest::newRow("day 0") << 3 << 0 << start;
    QTest::newRow("day past the month") << 3 << 30 << start;
    QTest::newRow("month 13") << 2 << 13 << start;
    QTest::newRow("year 0") << 1 << 0 << start;
    QTest::newRow("same day") << 3 << 10 << start;
    // Accepted because 2004 is a leap year; 30 in the row above is the first day number past the
    // end of this month.
    QTest::newRow("day 29") << 3 << 29 << QDate(2004, 2, 29);
    QTest::newRow("month 12") << 2 << 12 << QDate(2004, 12, 10);
    QTest::newRow("year 1999") << 1 << 1999 << QDate(1999, 2, 10);
}

void tst_TAdvCalendar::datePartSettersIgnoreImpossibleValues()
{
    QFETCH(int, part);
    QFETCH(int, value);
    QFETCH(QDate, expected);
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    m_changes = 0;
    if (part == 1)
        m_calendar->SetYear(value);
    else if (part == 2)
        m_calendar->SetMonth(value);
    else
        m_calendar->SetDay(value);
    QCOMPARE(m_calendar->CalendarDate(), expected);
    // An ignored value, and also setting the day that is already there, must not call the handler.
    QCOMPARE(m_changes, expected == QDate(2004, 2, 10) ? 0 : 1);
    // SetCalendarDate leaves UseCurrentDate on; it goes off when a part setter really changes the
    // date. The row that sets the same day therefore still expects it on.
    QCOMPARE(m_calendar->UseCurrentDate(), expected == QDate(2004, 2, 10));
}

// The month and year setters accept a possible value even when the current day does not fit, and
// shorten the day: 31 January becomes 30 April, and 29 February 2004 becomes 28 February 2005.
void tst_TAdvCalendar::monthChangeKeepsDateValid()
{
    m_calendar->SetCalendarDate(QDate(2004, 1, 31));
    m_calendar->SetMonth(4);
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 4, 30));
    m_calendar->SetCalendarDate(QDate(2004, 2, 29));
    m_calendar->SetYear(2005);
    QCOMPARE(m_calendar->CalendarDate(), QDate(2005, 2, 28));
}

void tst_TAdvCalendar::clickOnDayChoosesIt()
{
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    m_changes = 0;
    clickCell(0, 4); // monday 16 february
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 16));
    QCOMPARE(m_changes, 1);
    QCOMPARE(m_clicks, 1);
}

// A click marks the change as its own while it stores the day (the cell is already current);
// a change handler that fails must not leave that mark on, or later dates would not be shown.
void tst_TAdvCalendar::failedChangeHandlerLeavesLaterChangesShown()
{
    // Supplies the OK for the box that reports the handler's exception, so the test does not wait
    // for a user.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    m_calendar->OnChange = [](QObject *) { throw std::runtime_error("handler failed"); };
    clickCell(0, 4); // monday 16 february
    QCOMPARE(answers.askedContexts(), QStringList{"exception"});
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 16));
    // The throwing handler has to go before SetDay, which reports its change through the same
    // OnChange.
    m_calendar->OnChange = nullptr;
    m_calendar->SetDay(3);
    // Reads the text of the current cell rather than the date: with the mark left on, the date
    // would be the 3rd while the current cell stayed on the 16th.
    QCOMPARE(m_calendar->cellText(m_calendar->currentCell().x(), m_calendar->currentCell().y()), QStringLiteral("3"));
}

void tst_TAdvCalendar::clickOnTitleOrEmptyCellChangesNothing()
{
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    clickCell(2, 0);
    clickCell(0, 1); // before the first of february
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 10));
    QCOMPARE(m_clicks, 1); // the title row click is not a click at all
}

void tst_TAdvCalendar::readOnlyCalendarIgnoresClicks()
{
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    m_calendar->SetReadOnly(true);
    // This is Monday the 9th, an ordinary day cell, so it is the read-only setting that stops the
    // click.
    clickCell(0, 3);
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 10));
    m_calendar->SetCalendarDate(QDate(2004, 2, 20)); // the program may still move it
    QCOMPARE(m_calendar->cellText(m_calendar->currentCell().x(), m_calendar->currentCell().y()),
             QStringLiteral("20"));
}

void tst_TAdvCalendar::doubleClickSetsDateOnlyMark()
{
    int doubles = 0;
    m_calendar->OnDblClick = [&](QObject *) { ++doubles; };
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    // Column 1 of row 4 is Tuesday the 17th, the day after the Monday that the single click tests
    // use.
    QTest::mouseDClick(m_calendar, Qt::LeftButton, {}, m_calendar->cellRect(1, 4).center());
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 17));
    QVERIFY(m_calendar->DateOnly());
    QCOMPARE(doubles, 1);
    // The handler refers to the local counter, so it is taken off before that counter goes out of
    // scope.
    m_calendar->OnDblClick = nullptr;
}

// Right moves by a day, and Down by one grid row, which is a week: from the 11th to the 18th.
void tst_TAdvCalendar::arrowKeysMoveTheDay()
{
    m_calendar->SetCalendarDate(QDate(2004, 2, 10));
    QTest::keyClick(m_calendar, Qt::Key_Right);
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 11));
    QTest::keyClick(m_calendar, Qt::Key_Down);
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 18));
    m_calendar->SetCalendarDate(QDate(2004, 2, 1));
    QTest::keyClick(m_calendar, Qt::Key_Up); // no day above the first: stays
    QCOMPARE(m_calendar->CalendarDate(), QDate(2004, 2, 1));
}

QTEST_MAIN(tst_TAdvCalendar)
#include "tst_TAdvCalendar.moc"
