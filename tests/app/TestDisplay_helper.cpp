/*
 * Prepares the X display for window placement tests and makes Qt believe in a wrong window
 * position. useTestDisplay must run before the application object exists, as Qt reads both
 * variables when it is made. A test then passes the rectangle from showThenClaimCorner to notOver
 * as the owner, since Qt's own position is wrong by then.
 */
#include "tests/app/TestDisplay_helper.h"

#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <xcb/xcb.h>

#include <cstdio>

namespace qiv::test {

bool useTestDisplay()
{
    const QByteArray display = qgetenv("QIV_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "没有测试用的 X 显示（QIV_TEST_DISPLAY 未设置；scripts/test.sh 会启动 Xvfb）：无法测试。\n");
        return false;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

QRect showThenClaimCorner(QWidget *window, const QPoint &at)
{
    window->move(at);
    window->show();
    if (!QTest::qWaitForWindowExposed(window) || window->windowHandle()->position() != at)
        return {};
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return {};
    // Zero-initialised, so x and y claim 0,0, while the size sent is the real one.
    xcb_configure_notify_event_t notice{};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = xcb_window_t(window->winId());
    notice.window = notice.event;
    notice.width = uint16_t(window->width());
    notice.height = uint16_t(window->height());
    xcb_send_event(x11->connection(), false, notice.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notice));
    // xcb buffers requests; without the flush the notice might not leave during the wait.
    xcb_flush(x11->connection());
    if (!QTest::qWaitFor([window] { return window->windowHandle()->position() == QPoint(0, 0); }))
        return {};
    // Built from the requested place, because Qt now reports 0,0.
    return QRect(at, window->size());
}

QString notOver(const QRect &opened, const QRect &owner)
{
    if (owner.contains(opened.center()))
        return {};
    return QStringLiteral("opened at %1,%2 while the window it belongs to stands at %3,%4")
        .arg(opened.x())
        .arg(opened.y())
        .arg(owner.x())
        .arg(owner.y());
}

} // namespace qiv::test
