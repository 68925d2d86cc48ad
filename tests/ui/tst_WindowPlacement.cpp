#include "platform/ui/WindowPlacement.h"

#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowStaysOnTheScreen_data();
    void windowStaysOnTheScreen();
    void unplacedWindowOpensCentred();
    void windowThePlacementKeptInsideStays();
    void dialogStaysOverItsOwner();

private:
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

void tst_WindowPlacement::initTestCase()
{
    qiv::ui::installWindowPlacement();
}

// Windows larger than the screen, or placed past its edges, open within its available area.
void tst_WindowPlacement::windowStaysOnTheScreen_data()
{
    QTest::addColumn<QSize>("grow"); // added to the available size
    QTest::addColumn<QPoint>("offset"); // from the available area's bottom right, or none
    QTest::newRow("wider and taller") << QSize(300, 200) << QPoint();
    QTest::newRow("taller only") << QSize(-100, 150) << QPoint();
    QTest::newRow("past the bottom right") << QSize(-300, -200) << QPoint(-50, -40);
    QTest::newRow("above and left of it") << QSize(-300, -200) << QPoint(-2000, -2000);
}

void tst_WindowPlacement::windowStaysOnTheScreen()
{
    QFETCH(QSize, grow);
    QFETCH(QPoint, offset);
    QWidget window;
    window.setMinimumSize(200, 100);
    window.resize(available().size() + grow);
    if (!offset.isNull())
        window.move(available().bottomRight() + offset);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(available().contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
    // No smaller than it must be: the frame and the client fill the screen where they did not fit.
    const QSize frame = window.frameGeometry().size() - window.size();
    QCOMPARE(window.size(), (available().size() + grow).boundedTo(available().size() - frame));
}

void tst_WindowPlacement::unplacedWindowOpensCentred()
{
    QWidget window;
    window.resize(320, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY((window.frameGeometry().center() - available().center()).manhattanLength() <= 2);
}

void tst_WindowPlacement::windowThePlacementKeptInsideStays()
{
    QWidget window;
    window.resize(200, 100);
    const QPoint where = available().topLeft() + QPoint(30, 40);
    window.move(where);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.pos(), where);
}

// A dialog centres itself over its owner; the placement leaves it there.
void tst_WindowPlacement::dialogStaysOverItsOwner()
{
    QWidget owner;
    owner.resize(300, 200);
    owner.move(available().topLeft() + QPoint(10, 10));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QDialog dialog(&owner);
    dialog.resize(100, 60);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);
}

QTEST_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
