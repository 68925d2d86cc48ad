/*
 * Checks the conversion between QDateTime and a double that counts days from 1899-12-30, with the
 * time of day as the fraction. One data table drives both directions, so each of its rows must
 * convert exactly both ways. Rounding and invalid input do not round-trip and have tests of their
 * own.
 */
#include "platform/vcl/TDateTime.h"

#include <QtTest/QTest>

#include <limits>

using qiv::vcl::fromTDateTime;
using qiv::vcl::toTDateTime;

class tst_TDateTime : public QObject
{
    Q_OBJECT
private slots:
    void convertsBothWays_data();
    void convertsBothWays();
    void roundsToTheMillisecondAcrossMidnight();
    void invalidValuesStayInvalid();
};

void tst_TDateTime::convertsBothWays_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("value");
    QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("1900-01-01") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
    QTest::newRow("2000-01-01 noon") << QDateTime(QDate(2000, 1, 1), QTime(12, 0)) << 36526.5;
    QTest::newRow("evening of day zero") << QDateTime(QDate(1899, 12, 30), QTime(18, 0)) << 0.75;
    // The fraction adds to the day even below zero: -1.25 is day -1, 1899-12-29, plus a quarter of
    // a day.
    QTest::newRow("before day zero the time counts forward") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("midnight before day zero") << QDateTime(QDate(1899, 12, 28), QTime(0, 0)) << -2.0;
}

void tst_TDateTime::convertsBothWays()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, value);
    QCOMPARE(toTDateTime(dateTime), value);
    QCOMPARE(fromTDateTime(value), dateTime);
}

void tst_TDateTime::roundsToTheMillisecondAcrossMidnight()
{
    QCOMPARE(fromTDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    // Day -1 with a fraction just short of 24 hours: rounding up carries forward to day zero, not
    // back to day -2.
    QCOMPARE(fromTDateTime(-1.9999999999), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    QCOMPARE(fromTDateTime(2.0 + 1.0 / 86400000), QDateTime(QDate(1900, 1, 1), QTime(0, 0, 0, 1)));
}

void tst_TDateTime::invalidValuesStayInvalid()
{
    QCOMPARE(toTDateTime(QDateTime()), 0.0);
    QVERIFY(!fromTDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    QVERIFY(!fromTDateTime(std::numeric_limits<double>::infinity()).isValid());
    QVERIFY(!fromTDateTime(1e300).isValid());
}

QTEST_GUILESS_MAIN(tst_TDateTime)
#include "tst_TDateTime.moc"
