#include "platform/widgets/std/TUpDown.h"

#include <QtTest/QTest>

class tst_TUpDown : public QObject
{
    Q_OBJECT

private slots:
    void positionStaysWithinTheRange_data();
    void positionStaysWithinTheRange();
};

void tst_TUpDown::positionStaysWithinTheRange_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("shown");
    QTest::newRow("inside") << 0 << 100 << 42 << 42;
    QTest::newRow("below") << 10 << 20 << 3 << 10;
    QTest::newRow("above") << 10 << 20 << 30 << 20;
    // A stream may write Min above Max; nothing may fail on it.
    QTest::newRow("min above max") << 26 << 19 << 19 << 26;
}

void tst_TUpDown::positionStaysWithinTheRange()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, position);
    QFETCH(int, shown);
    TUpDown upDown;
    // In the order a component stream sets them.
    upDown.setProperty("Min", min);
    upDown.setProperty("Max", max);
    upDown.setProperty("Position", position);
    QCOMPARE(upDown.Position(), shown);
}

QTEST_MAIN(tst_TUpDown)
#include "tst_TUpDown.moc"
