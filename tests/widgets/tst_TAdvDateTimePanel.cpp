/*
 * Checks a date and time picker panel by working it as a user does: clicks go to the steppers,
 * buttons and calendar it hands out by name, and the labels, size and callbacks are read back.
 * init() builds and shows a new panel for each test and cleanup() deletes it, so tests share no
 * values. Tests of stepping and confirming set a start with SetDateTime(), click, then compare.
 */
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TAdvDateTimePanel.h"
#include "platform/widgets/std/TUpDown.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

// QtTest runs the private slots as tests, with init() and cleanup() around each; a slot ending in
// _data fills the rows for the test of the same name.
class tst_TAdvDateTimePanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsFromLayoutResource();
    void layoutNamesDoNotReachTheForm();
    void buttonCaptionsUseTheirFormats();
    void timeSteppersCarry_data();
    void timeSteppersCarry();
    void yearAndMonthSteppersMoveCalendar();
    void setDateTimeShowsTwoDigits();
    void textFitsItsComponent_data();
    void textFitsItsComponent();
    void okGivesDateAndTime();
    void doubleClickThenOkGivesDateAlone();
    void dateOnlyHidesTimeRowAndShrinks();
    void todayAndNowButtonsReport();

private:
    // Gives null for a component that is not a QLabel; callers use the result unchecked, so pass
    // label names only.
    QLabel *label(const char *name) const { return qobject_cast<QLabel *>(m_panel->component(name)); }
    void clickUpDown(const char *name, TUpDown::TUDBtnType button);
    TAdvDateTimePanel *m_panel = nullptr;
};

void tst_TAdvDateTimePanel::init()
{
    m_panel = new TAdvDateTimePanel;
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
}

void tst_TAdvDateTimePanel::cleanup()
{
    delete m_panel;
}

// Clicks the centre of the rectangle the stepper itself reports for the wanted half, so no pixel
// positions are fixed here. A failing QVERIFY leaves only this helper: the calling test is marked
// as failed but runs on.
void tst_TAdvDateTimePanel::clickUpDown(const char *name, TUpDown::TUDBtnType button)
{
    auto *upDown = qobject_cast<TUpDown *>(m_panel->component(name));
    QVERIFY(upDown);
    QTest::mouseClick(upDown, Qt::LeftButton, {}, upDown->buttonRect(button).center());
}

void tst_TAdvDateTimePanel::buildsFromLayoutResource()
{
    QCOMPARE(m_panel->size(), QSize(295, 158));
    for (const char *name : {"YearLabel", "MonthLabel", "HourLabel", "MinuteLabel", "SecondLabel", "Calendar",
                             "YearUpDown", "MonthUpDown", "HourUpDown", "MinuteUpdown", "SecondUpDown",
                             "DateButton", "NowButton", "OKButton", "CalendarShape", "BottomLabel"})
        QVERIFY2(m_panel->component(name), name);
    QCOMPARE(m_panel->Calendar()->StartOfWeek(), 1);
    QCOMPARE(m_panel->dateFormat(), QStringLiteral("\"今天 \"yyyy\"年\"m\"月\"d\"日\""));
    QCOMPARE(m_panel->timeFormat(), QStringLiteral("\"现在 \"hh:nn:ss"));
    // The calendar fills the space between the two bars, its frame one pixel around it.
    QCOMPARE(m_panel->Calendar()->y(), 23 + m_panel->frameWidth());
    QCOMPARE(m_panel->component("CalendarShape")->height(), m_panel->Calendar()->height() + 2);
    // Only the distance between the two is compared, 3 pixels, so a shift that moves both alike
    // does not matter.
    QCOMPARE(m_panel->component("NowButton")->y() - m_panel->component("BottomLabel")->y(), 137 - 134);
    QVERIFY(!qobject_cast<QToolButton *>(m_panel->component("OKButton"))->icon().isNull());
}

void tst_TAdvDateTimePanel::layoutNamesDoNotReachTheForm()
{
    // children() gives direct children only. They carry no objectName, so parts have to be found
    // through component() and not with findChild().
    for (const QObject *child : m_panel->children())
        QVERIFY(child->objectName().isEmpty());
}

void tst_TAdvDateTimePanel::buttonCaptionsUseTheirFormats()
{
    const QString today = qobject_cast<QToolButton *>(m_panel->component("DateButton"))->text();
    const QDate d = QDate::currentDate();
    QCOMPARE(today, QStringLiteral("今天 %1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()));
    QVERIFY(qobject_cast<QToolButton *>(m_panel->component("NowButton"))->text().startsWith(QStringLiteral("现在 ")));
}

// The column shown holds the hour, minute and second labels in that order. SetDateTime() writes
// two digits and a step writes plain digits, so the expected text also tells which labels a step
// wrote: 05 was left alone, 6 was written anew.
void tst_TAdvDateTimePanel::timeSteppersCarry_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QByteArray>("upDown");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("second up from 59 steps the minute") << QTime(10, 20, 59) << QByteArray("SecondUpDown") << true
                                                          << QStringList{"10", "21", "0"};
    // Two carries in one click: second 59, minute 59 and hour 23 each go to 0, written as a single
    // digit.
    QTest::newRow("23:59:59 plus a second") << QTime(23, 59, 59) << QByteArray("SecondUpDown") << true
                                              << QStringList{"0", "0", "0"};
    // The borrow runs through two zeros: second 0 becomes 59, minute 0 becomes 59 and hour 10
    // becomes 9, not 09.
    QTest::newRow("second down from 0 steps the minute down") << QTime(10, 0, 0) << QByteArray("SecondUpDown")
                                                                << false << QStringList{"9", "59", "59"};
    QTest::newRow("hour down from 0 wraps") << QTime(0, 5, 5) << QByteArray("HourUpDown") << false
                                              << QStringList{"23", "05", "05"};
    QTest::newRow("minute up plain digits") << QTime(8, 5, 5) << QByteArray("MinuteUpdown") << true
                                              << QStringList{"08", "6", "05"};
}

void tst_TAdvDateTimePanel::timeSteppersCarry()
{
    QFETCH(QTime, start);
    QFETCH(QByteArray, upDown);
    QFETCH(bool, up);
    QFETCH(QStringList, shown);
    m_panel->SetDateTime(QDateTime(QDate(2004, 2, 29), start));
    clickUpDown(upDown.constData(), up ? TUpDown::btNext : TUpDown::btPrev);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    QCOMPARE((QStringList{label("HourLabel")->text(), label("MinuteLabel")->text(), label("SecondLabel")->text()}),
             shown);
}

void tst_TAdvDateTimePanel::yearAndMonthSteppersMoveCalendar()
{
    // 31 January is used because the next month is shorter: the day is cut to 29 February 2004,
    // and one year on to 28 February, as 2005 is no leap year.
    m_panel->SetDateTime(QDateTime(QDate(2004, 1, 31), QTime(0, 0)));
    clickUpDown("MonthUpDown", TUpDown::btNext);
    QCOMPARE(m_panel->Calendar()->CalendarDate(), QDate(2004, 2, 29));
    QCOMPARE(label("MonthLabel")->text(), QStringLiteral("2"));
    clickUpDown("YearUpDown", TUpDown::btNext);
    QCOMPARE(m_panel->Calendar()->CalendarDate(), QDate(2005, 2, 28));
    QCOMPARE(label("YearLabel")->text(), QStringLiteral("2005"));
    clickUpDown("YearUpDown", TUpDown::btPrev);
    QCOMPARE(label("YearLabel")->text(), QStringLiteral("2004"));
}

void tst_TAdvDateTimePanel::setDateTimeShowsTwoDigits()
{
    m_panel->SetDateTime(QDateTime(QDate(2003, 5, 7), QTime(4, 5, 9)));
    QCOMPARE(label("HourLabel")->text(), QStringLiteral("04"));
    QCOMPARE(label("MinuteLabel")->text(), QStringLiteral("05"));
    QCOMPARE(label("SecondLabel")->text(), QStringLiteral("09"));
    QCOMPARE(m_panel->GetTime(), QTime(4, 5, 9));
}

void tst_TAdvDateTimePanel::textFitsItsComponent_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"YearLabel", "MonthLabel", "HourLabel", "MinuteLabel", "SecondLabel", "Label2", "Label3",
                             "DateButton", "NowButton", "OKButton"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The layout's pixel sizes were measured in a font that is not here: in the program's font a
// four-digit year in them shows as "202".
void tst_TAdvDateTimePanel::textFitsItsComponent()
{
    QFETCH(QString, name);
    QWidget *w = m_panel->component(name);
    QVERIFY(w);
    // Month, hour, minute and second all have two digits, so their labels hold the longer texts
    // when measured.
    m_panel->SetDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 58, 48)));
    clickUpDown("YearUpDown", TUpDown::btNext);  // labels are written again as values change
    clickUpDown("SecondUpDown", TUpDown::btNext);
    const QFontMetrics metrics(w->font());
    if (auto *l = qobject_cast<QLabel *>(w)) {
        QVERIFY2(w->width() >= metrics.horizontalAdvance(l->text()), qPrintable(l->text()));
        QVERIFY(w->height() >= metrics.height());
    } else {
        auto *button = qobject_cast<QToolButton *>(w);
        // A button with an icon needs the icon's width plus 4 pixels beside its text: a 16 pixel
        // icon asks for 20 more.
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        QVERIFY2(w->width() >= glyph + metrics.horizontalAdvance(button->text()), qPrintable(button->text()));
        QVERIFY(w->height() >= metrics.height());
    }
    QCOMPARE(label("YearLabel")->text(), QStringLiteral("2025"));
}

void tst_TAdvDateTimePanel::okGivesDateAndTime()
{
    QDateTime got;
    m_panel->OKButtonClick = [&](QObject *, const QDateTime &v) { got = v; };
    m_panel->SetDateTime(QDateTime(QDate(2003, 5, 7), QTime(14, 5, 9)));
    QTest::mouseClick(qobject_cast<QToolButton *>(m_panel->component("OKButton")), Qt::LeftButton);
    QCOMPARE(got, QDateTime(QDate(2003, 5, 7), QTime(14, 5, 9)));
    // The panel lives until cleanup(), longer than got, so the handler that refers to got is
    // removed here.
    m_panel->OKButtonClick = nullptr;
}

void tst_TAdvDateTimePanel::doubleClickThenOkGivesDateAlone()
{
    QDateTime got;
    m_panel->OKButtonClick = [&](QObject *, const QDateTime &v) { got = v; };
    m_panel->SetDateTime(QDateTime(QDate(2004, 2, 10), QTime(14, 5, 9)));
    TAdvCalendar *calendar = m_panel->Calendar();
    // 17 February 2004 is a Tuesday, so it stands in column 1 when weeks start on Monday. 1
    // February was a Sunday and ends the first week, which makes 16 to 22 February the fourth
    // week, row 4. The start on the 10th means the double click has to move the date.
    QTest::mouseDClick(calendar, Qt::LeftButton, {}, calendar->cellRect(1, 4).center());
    auto *ok = qobject_cast<QToolButton *>(m_panel->component("OKButton"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The double click marks the choice as a date alone, so OK reports midnight although 14:05:09
    // was set.
    QCOMPARE(got, QDateTime(QDate(2004, 2, 17), QTime(0, 0)));
    QTest::mouseClick(ok, Qt::LeftButton); // the mark was for one confirmation only
    QCOMPARE(got, QDateTime(QDate(2004, 2, 17), QTime(14, 5, 9)));
    m_panel->OKButtonClick = nullptr;
}

void tst_TAdvDateTimePanel::dateOnlyHidesTimeRowAndShrinks()
{
    const int height = m_panel->height();
    const int bar = m_panel->component("BottomLabel")->height();
    m_panel->SetDateOnly(true);
    QCOMPARE(m_panel->height(), height - bar);
    for (const char *name : {"HourLabel", "MinuteLabel", "SecondLabel", "HourUpDown", "MinuteUpdown",
                             "SecondUpDown", "NowButton", "OKButton", "BottomLabel"})
        QVERIFY2(!m_panel->component(name)->isVisible(), name);
    // Setting the same value again must not take the bar's height off a second time.
    m_panel->SetDateOnly(true);
    QCOMPARE(m_panel->height(), height - bar);
    m_panel->SetDateOnly(false);
    QCOMPARE(m_panel->height(), height);
    QVERIFY(m_panel->component("OKButton")->isVisible());
}

void tst_TAdvDateTimePanel::todayAndNowButtonsReport()
{
    QDateTime today, now;
    m_panel->TodayButtonClick = [&](QObject *, const QDateTime &v) { today = v; };
    m_panel->NowButtonClick = [&](QObject *, const QDateTime &v) { now = v; };
    QTest::mouseClick(qobject_cast<QToolButton *>(m_panel->component("DateButton")), Qt::LeftButton);
    QTest::mouseClick(qobject_cast<QToolButton *>(m_panel->component("NowButton")), Qt::LeftButton);
    QCOMPARE(today.time(), QTime(0, 0));
    // Yesterday is accepted too, for a click just before midnight and a comparison just after.
    QVERIFY(today.date() == QDate::currentDate() || today.date() == QDate::currentDate().addDays(-1));
    QVERIFY(now.isValid());
    m_panel->TodayButtonClick = nullptr;
    m_panel->NowButtonClick = nullptr;
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below; without
// it the meta-object code is not compiled and linking fails.
QTEST_MAIN(tst_TAdvDateTimePanel)
#include "tst_TAdvDateTimePanel.moc"
