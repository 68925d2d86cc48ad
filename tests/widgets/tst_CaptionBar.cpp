/*
 * Tests a caption bar that a dialog draws for itself in place of the window manager's frame. Each
 * test builds a dialog, gets a bar on it through install or the input box hook, and compares
 * geometry, flags, pixels or signals with what the framed dialog would have given. Mouse events
 * for dragging and resizing are built by hand, so that the screen position can disagree with the
 * position the toolkit knows. Waits and retrying comparisons are used where the window system
 * answers later.
 */
#include "platform/widgets/vcl/CaptionBar.h"

#include "platform/ui/DialogMessageService.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using qiv::controls::CaptionBar;

class tst_CaptionBar : public QObject
{
    Q_OBJECT
private slots:
    void windowKeepsItsClientAreaAndAsksForNoFrame_data();
    void windowKeepsItsClientAreaAndAsksForNoFrame();
    void draggingTheBarMovesTheWindow_data();
    void draggingTheBarMovesTheWindow();
    void gripResizesTheWindowWithinItsLimits();
    void barShowsTheTitleAsItChanges();
    void closeButtonAndSystemMenuCloseTheWindow_data();
    void closeButtonAndSystemMenuCloseTheWindow();
    void untitledInputBoxDrawsAnEmptyCaption();
    void closeGlyphStandsOutFromTheBar();
};

// The two flags are independent, giving four cases: children placed by hand or by a layout, in a
// window of fixed or free size.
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
    // The stay-on-top hint has to survive the change of flags, while the close button hint asked
    // for here has to go.
    QDialog dialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                | Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle(QStringLiteral("选择Undo"));
    auto *button = new QPushButton(QStringLiteral("确定"), &dialog);
    if (laidOut) {
        auto *layout = new QVBoxLayout(&dialog);
        // Four different margins, so that a mixed-up side would show. The button must still start
        // at (5, 6) inside the client area.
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

    // Read from the native window handle, so the check covers what the window was really created
    // with.
    const Qt::WindowFlags flags = dialog.windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window type shares the flag word with the hints; the mask picks it out to show that
    // going frameless left it a dialog.
    QCOMPARE(int(flags & Qt::WindowType_Mask), int(Qt::Dialog));
    for (Qt::WindowType icon : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(icon));

    // The client area keeps the 344 x 275 the dialog had before install. The room for the bar is
    // added to the window, and frameExtra must report exactly that difference.
    const QRect client = CaptionBar::clientRect(&dialog);
    QCOMPARE(client.size(), QSize(344, 275));
    QCOMPARE(dialog.size() - client.size(), CaptionBar::frameExtra(&dialog));
    QVERIFY(bar->geometry().bottom() < client.top());
    QVERIFY(bar->height() > bar->fontMetrics().height());
    if (laidOut) {
        QCOMPARE(button->geometry().topLeft() - client.topLeft(), QPoint(5, 6));
    } else {
        // Placed children move along with the client area. If the client area began at (1, 25),
        // the button would sit at (249, 89) and translate back to (248, 64).
        QCOMPARE(button->geometry().translated(-client.topLeft()), QRect(248, 64, 75, 25));
    }
    // Works both ways: a fixed dialog must stay fixed at its larger size, and a sizeable one must
    // not become fixed.
    QCOMPARE(dialog.minimumSize() == dialog.maximumSize(), fixed);
    // A window that may be resized keeps a way to resize it without the frame.
    auto *grip = dialog.findChild<QSizeGrip *>();
    QCOMPARE(grip != nullptr, !fixed);
    if (grip)
        QVERIFY(dialog.rect().contains(grip->geometry()) && grip->isVisible());
}

void tst_CaptionBar::draggingTheBarMovesTheWindow_data()
{
    // Where the window really is, against where the toolkit last saw it: a dialog opened under the
    // pointer can be placed by the window manager before the toolkit hears of it.
    QTest::addColumn<QPoint>("unseenShift");
    // A default QPoint is (0, 0), so the first case has no shift and the toolkit's position is
    // right.
    QTest::newRow("window where it was seen") << QPoint();
    QTest::newRow("window placed elsewhere unseen") << QPoint(337, 249);
}

void tst_CaptionBar::draggingTheBarMovesTheWindow()
{
    QFETCH(QPoint, unseenShift);
    QDialog dialog;
    dialog.setFixedSize(300, 200);
    CaptionBar *bar = CaptionBar::install(&dialog);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Taken from the shown window and not assumed to be (100, 100), since a window manager may
    // place it elsewhere.
    const QPoint seen = dialog.pos();
    const QPoint grab(20, bar->height() / 2);
    // The pointer's screen position is the true one; the point pressed in the bar is where it is.
    const QPoint pressAt = bar->mapToGlobal(grab) + unseenShift;
    // Local and screen positions advance by the same travel, but the screen position also carries
    // the unseen shift. A bar that worked from the toolkit's idea of the window position would end
    // up off by that shift.
    const auto send = [&](QEvent::Type type, QPoint travel, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(grab + travel), QPointF(pressAt + travel), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(), Qt::LeftButton, Qt::LeftButton);
    // A move event has no button of its own; the held left button is in the buttons argument. From
    // a seen position of (100, 100), the shifted case must end at (477, 379).
    send(QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    // The point pressed stays under the pointer: the window goes where it truly was, moved by the
    // pointer's travel.
    QTRY_COMPARE(dialog.pos(), seen + unseenShift + QPoint(40, 30));
}

void tst_CaptionBar::gripResizesTheWindowWithinItsLimits()
{
    QDialog dialog;
    dialog.resize(300, 200);
    // The width may run from 250 to 420 and the height from 150 to 600, so the drags below can hit
    // a maximum one way and a minimum the other.
    dialog.setMinimumSize(250, 150);
    dialog.setMaximumSize(420, 600);
    CaptionBar::install(&dialog);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *grip = dialog.findChild<QSizeGrip *>();
    QVERIFY(grip);
    const QPoint seen = dialog.pos();
    // Measured after install, so the room added for the bar is already included and the expected
    // sizes build on it.
    const QSize start = dialog.size();
    const QPoint grab = grip->rect().center();
    // The shift puts the press far from where the toolkit sees the grip, so only the travel from
    // the press can give the right size. The point is worked out once and used by both drags,
    // although the grip has moved by the second.
    const QPoint pressAt = grip->mapToGlobal(grab) + QPoint(337, 249);
    // One whole drag: press, a single move, release. Each call starts again from the window's
    // current size.
    const auto drag = [&](QPoint travel) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(grab), QPointF(pressAt), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grip, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + travel), QPointF(pressAt + travel), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grab + travel), QPointF(pressAt + travel), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grip, &release);
    };
    // The size follows the pointer's travel; the window stays where it is.
    drag(QPoint(60, 45));
    // The resize may arrive later, hence the retry. A start of 300 x 230 would become 360 x 275.
    QTRY_COMPARE(dialog.size(), start + QSize(60, 45));
    QCOMPARE(dialog.pos(), seen);
    // Never past the window's limits, however far the pointer goes.
    drag(QPoint(500, -500));
    // From 360 x 275, this travel asks for 860 x -225. Each side is limited separately, giving 420
    // x 150.
    QTRY_COMPARE(dialog.size(), QSize(420, 150));
    QCOMPARE(dialog.pos(), seen);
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
    // Lets pending updates run before the second picture is taken, so it shows the bar without its
    // title.
    QApplication::processEvents();
    const QImage empty = bar->grab().toImage();
    QVERIFY(first != empty);
    // A pixel near the corner, clear of the title, serves as the reference. Every seventh pixel of
    // the middle row, where the title's letters would be, must then match it.
    const QRgb fill = empty.pixel(2, 2);
    for (int x = 0; x < empty.width(); x += 7)
        QCOMPARE(empty.pixel(x, empty.height() / 2), fill);
}

void tst_CaptionBar::closeButtonAndSystemMenuCloseTheWindow_data()
{
    // Each row names one way to close the dialog, and the test branches on that text.
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "button";
    QTest::newRow("menu of the icon") << "icon";
    QTest::newRow("menu of a right click") << "right";
}

void tst_CaptionBar::closeButtonAndSystemMenuCloseTheWindow()
{
    QFETCH(QString, how);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("路径输入对话框"));
    dialog.setFixedSize(304, 186);
    CaptionBar *bar = CaptionBar::install(&dialog, CaptionBar::CloseAndSystemMenu);
    // Counts the signal, so the test can tell one rejection from none or from two.
    int rejected = 0;
    connect(&dialog, &QDialog::rejected, &dialog, [&] { ++rejected; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Both sit on the bar, at its ends, and the title between them; the size stays fixed.
    QToolButton *close = dialog.findChild<QToolButton *>(QStringLiteral("closeButton"));
    QToolButton *icon = dialog.findChild<QToolButton *>(QStringLiteral("systemMenuButton"));
    QVERIFY(close && close->isVisible() && icon && icon->isVisible());
    QCOMPARE(close->parentWidget(), bar);
    QVERIFY(bar->rect().contains(close->geometry()));
    QVERIFY(bar->rect().contains(icon->geometry()));
    // The icon belongs to the left half and the close button to the right, which leaves the middle
    // free for the right click below.
    QVERIFY(icon->x() < bar->width() / 2 && close->x() > bar->width() / 2);
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    if (how == QLatin1String("button")) {
        QTest::mouseClick(close, Qt::LeftButton);
    } else {
        // The menu offers closing: the first item, chosen with the keys.
        QStringList offered;
        // Queued before the menu is opened, because the menu handles events in a loop of its own
        // and the result is checked straight after the click. The timer fires inside that loop,
        // reads the items and picks one.
        QTimer::singleShot(0, &dialog, [&offered] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // With no menu open, the list stays empty and the size check below fails.
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                offered << action->text();
            // No item is current when the menu opens, so Down selects the first and Return
            // triggers it.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        if (how == QLatin1String("icon"))
            QTest::mousePress(icon, Qt::LeftButton);
        else
            QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
        QCOMPARE(offered.size(), 1);
        // Compares just the beginning, so text after the word, such as an accelerator, does not
        // matter.
        QVERIFY(offered.value(0).startsWith(QStringLiteral("关闭")));
    }
    QTRY_VERIFY(!dialog.isVisible());
    // Whichever way was used, closing has to go through the dialog's rejection, and exactly once.
    QCOMPARE(rejected, 1);
}

void tst_CaptionBar::untitledInputBoxDrawsAnEmptyCaption()
{
    CaptionBar::drawUntitledInputBoxes();
    // The hook outlives this test, as it is set on the service and not on a dialog. The guard
    // clears it even when a failed check returns early.
    const auto reset = qScopeGuard([] { qiv::ui::DialogMessageService::setUntitledDialogHook({}); });
    qiv::ui::Question question;
    question.kind = qiv::ui::Question::Input;
    question.context = QStringLiteral("test.name");
    question.text = QStringLiteral("请输入控件名称");
    // No caption: the window manager would title it with the program's name, so it draws its own.
    std::unique_ptr<QInputDialog> untitled(qiv::ui::DialogMessageService::createInputDialog(nullptr, question));
    CaptionBar *bar = CaptionBar::of(untitled.get());
    QVERIFY(bar);
    QVERIFY(untitled->windowTitle().isEmpty());
    QVERIFY(untitled->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(untitled->findChild<QToolButton *>(QStringLiteral("closeButton")));
    untitled->show();
    QVERIFY(QTest::qWaitForWindowExposed(untitled.get()));
    const QRect client = CaptionBar::clientRect(untitled.get());
    // Direct children only, which leaves out widgets inside the bar. Visible labels and line edits
    // must lie wholly in the client area, so the bar covers none of them.
    for (QWidget *part : untitled->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if ((qobject_cast<QLabel *>(part) || qobject_cast<QLineEdit *>(part)) && part->isVisible())
            QVERIFY2(client.contains(part->geometry()), part->metaObject()->className());
    }
    // A caption of its own is the window manager's to draw.
    question.caption = QStringLiteral("过滤");
    std::unique_ptr<QInputDialog> titled(qiv::ui::DialogMessageService::createInputDialog(nullptr, question));
    QVERIFY(!CaptionBar::of(titled.get()));
    QCOMPARE(titled->windowTitle(), QStringLiteral("过滤"));
}

QTEST_MAIN(tst_CaptionBar)
void tst_CaptionBar::closeGlyphStandsOutFromTheBar()
{
    QDialog dialog;
    dialog.setFixedSize(304, 186);
    CaptionBar *bar = CaptionBar::install(&dialog, CaptionBar::CloseAndSystemMenu);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *close = dialog.findChild<QToolButton *>(QStringLiteral("closeButton"));
    QVERIFY(close);
    // The glyph's strokes are drawn as the title is, in the bar's text colour: far lighter than
    // the bar (a dark glyph is lost on it).
    const QImage shot = bar->grab(close->geometry()).toImage();
    const int barLightness = bar->palette().color(QPalette::Active, QPalette::Highlight).lightness();
    // Checks the palette first, since strokes in the text colour can pass the pixel test only if
    // that colour is light enough. With a bar lightness of 60, text and stroke pixels must both be
    // above 140.
    QVERIFY(bar->palette().color(QPalette::Active, QPalette::HighlightedText).lightness() > barLightness + 80);
    int strokes = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).lightness() > barLightness + 80)
                ++strokes;
    // The limit grows with the button: a picture 20 pixels wide needs at least 10 light pixels. A
    // failure prints the number found.
    QVERIFY2(strokes >= shot.width() / 2, qPrintable(QString::number(strokes)));
}

#include "tst_CaptionBar.moc"
