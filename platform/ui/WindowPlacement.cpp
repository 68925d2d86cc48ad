#include "platform/ui/WindowPlacement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace qiv::ui {

namespace {

constexpr char kPlaced[] = "qivPlacedOnScreen";

bool isPlacedWindow(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return true;
    default: // menus, tool tips, splash screens and the like place themselves
        return false;
    }
}

// followWindowSystemPlace for a native window that is shown. Only a top-level window: Qt keeps the
// place of a window inside another relative to that one.
void followNativeWindowPlace(QWindow *handle)
{
    // Other platforms (offscreen among them) may answer for X too, without a connection to it.
    if (!qApp || !handle || !handle->isVisible() || !handle->isTopLevel()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(handle->winId());
    const auto freed = [](void *reply) { std::free(reply); };
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(freed)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), freed);
    if (!geometry)
        return;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(freed)> origin(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr),
        freed);
    if (!origin)
        return;
    // The server counts device pixels, Qt's places device-independent ones.
    const qreal ratio = handle->devicePixelRatio() > 0 ? handle->devicePixelRatio() : 1.0;
    const QPoint real(int(std::lround(origin->dst_x / ratio)), int(std::lround(origin->dst_y / ratio)));
    // Asked to stand where it stands, the window stays; Qt takes the place as its own at once,
    // and the window system's answer later says the same.
    if (real != handle->position())
        handle->setPosition(real);
}

class WindowPlacementFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A click may open a list, a menu or a dialog placed from where Qt has the window: that
        // must be the real place by then (the native window gets the press before its widgets).
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() && event->spontaneous())
            followNativeWindowPlace(static_cast<QWindow *>(watched));
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // A dialog centres itself over its owner as it shows (after this filter): Qt's idea of
            // where the owner stands must be the real one by then.
            const auto *dialog = qobject_cast<const QDialog *>(widget);
            if (dialog && dialog->isWindow() && dialog->parentWidget() && !event->spontaneous()
                && !dialog->testAttribute(Qt::WA_Moved))
                followWindowSystemPlace(dialog->parentWidget()->window());
            if (isPlacedWindow(widget) && !widget->property(kPlaced).toBool()) {
                widget->setProperty(kPlaced, true);
                placeOnScreen(widget);
            }
        }
        return false;
    }
};

} // namespace

void placeOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    // A maximised window gets the same normal geometry: it is what shows where the desktop
    // cannot maximise, and what the window returns to.
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Before the window is mapped its frame is not known; the margins are then taken as none.
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const int extraWidth = qMax(0, frame.width() - client.width());
    const int extraHeight = qMax(0, frame.height() - client.height());
    const QSize fits(available.width() - extraWidth, available.height() - extraHeight);
    if (client.width() > fits.width() || client.height() > fits.height()) {
        const QSize smaller = client.size().boundedTo(fits).expandedTo(window->minimumSize().boundedTo(fits));
        window->setMinimumSize(window->minimumSize().boundedTo(fits));
        window->resize(smaller);
    }
    QRect r = window->frameGeometry();
    r.setSize(window->size() + QSize(extraWidth, extraHeight));
    if (!qobject_cast<QDialog *>(window) && !window->testAttribute(Qt::WA_Moved))
        r.moveCenter(available.center());
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    if (r.topLeft() != window->frameGeometry().topLeft()) {
        const bool moved = window->testAttribute(Qt::WA_Moved);
        window->move(r.topLeft());
        // For a dialog placing is not a position the program chose: it still centres itself next
        // time. Another window keeps the place, also when its native window is made anew (as a
        // web view has it made when it shows): without a window manager it would open at 0,0.
        if (qobject_cast<QDialog *>(window))
            window->setAttribute(Qt::WA_Moved, moved);
    }
}

void followWindowSystemPlace(QWidget *window)
{
    if (window && window->window()->isVisible())
        followNativeWindowPlace(window->window()->windowHandle());
}

void installWindowPlacement()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString name = QStringLiteral("qivWindowPlacement");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new WindowPlacementFilter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace qiv::ui
