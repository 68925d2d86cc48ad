#include "platform/widgets/vcl/CaptionBar.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QVBoxLayout>

using qiv::controls::CaptionBar;

class tst_CaptionBar : public QObject
{
    Q_OBJECT
private slots:
    void windowKeepsItsClientAreaAndAsksForNoFrame_data();
    void windowKeepsItsClientAreaAndAsksForNoFrame();
    void draggingTheBarMovesTheWindow();
    void barShowsTheTitleAsItChanges();
};

void tst_CaptionBar::windowKeepsItsClientAreaAndAsksForNoFrame_data()
{
    QTest::addColumn<bool>("laidOut");
    QTest::addColumn<bool>("fixed");
    QTest::newRow("placed controls, fixed size") << false << true;
    QTest::newRow("placed controls, sizeable") << false << false;
    QTest::newRow("layout, fixed size") << true << true;
    QTest::newRow("layout, sizeable") << true << false;
}

void tst_CaptionBar::windowKeepsItsClientAreaAndAsksForNoFrame()
{
    QFETCH(bool, laidOut);
    QFETCH(bool, fixed);
    QDialog dialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                | Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle(QStringLiteral("选择Undo"));
    auto *button = new QPushButton(QStringLiteral("确定"), &dialog);
    if (laidOut) {
        auto *layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(5, 6, 7, 8);
        layout->addWidget(button);
        layout->addStretch();
    } else {
        button->setGeometry(248, 64, 75, 25);
    }
    if (fixed)
        dialog.setFixedSize(344, 275);
    else
        dialog.resize(344, 275);

    CaptionBar *bar = CaptionBar::install(&dialog);
    QVERIFY(bar);
    QCOMPARE(CaptionBar::install(&dialog), bar); // once only
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const Qt::WindowFlags flags = dialog.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(int(flags & Qt::WindowType_Mask), int(Qt::Dialog));
    for (Qt::WindowType icon : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(icon));

    const QRect client = CaptionBar::clientRect(&dialog);
    QCOMPARE(client.size(), QSize(344, 275));
    QCOMPARE(dialog.size() - client.size(), CaptionBar::frameExtra(&dialog));
    QVERIFY(bar->geometry().bottom() < client.top());
    QVERIFY(bar->height() > bar->fontMetrics().height());
    if (laidOut) {
        QCOMPARE(button->geometry().topLeft() - client.topLeft(), QPoint(5, 6));
    } else {
        QCOMPARE(button->geometry().translated(-client.topLeft()), QRect(248, 64, 75, 25));
    }
    QCOMPARE(dialog.minimumSize() == dialog.maximumSize(), fixed);
    // A window that may be resized keeps a way to resize it without the frame.
    auto *grip = dialog.findChild<QSizeGrip *>();
    QCOMPARE(grip != nullptr, !fixed);
    if (grip)
        QVERIFY(dialog.rect().contains(grip->geometry()) && grip->isVisible());
}

void tst_CaptionBar::draggingTheBarMovesTheWindow()
{
    QDialog dialog;
    dialog.setFixedSize(300, 200);
    CaptionBar *bar = CaptionBar::install(&dialog);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.pos();
    const QPoint grab(20, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, 30)), bar->mapToGlobal(QPointF(grab + QPoint(40, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(40, 30));
    QTRY_COMPARE(dialog.pos(), start + QPoint(40, 30));
}

void tst_CaptionBar::barShowsTheTitleAsItChanges()
{
    QDialog dialog;
    dialog.resize(300, 120);
    dialog.setWindowTitle(QStringLiteral("数据库定位"));
    CaptionBar *bar = CaptionBar::install(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The bar's picture changes with the title; an empty title leaves only the bar's colour.
    const QImage first = bar->grab().toImage();
    dialog.setWindowTitle(QString());
    QApplication::processEvents();
    const QImage empty = bar->grab().toImage();
    QVERIFY(first != empty);
    const QRgb fill = empty.pixel(2, 2);
    for (int x = 0; x < empty.width(); x += 7)
        QCOMPARE(empty.pixel(x, empty.height() / 2), fill);
}

QTEST_MAIN(tst_CaptionBar)
#include "tst_CaptionBar.moc"
