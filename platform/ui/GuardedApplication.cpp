#include "platform/ui/GuardedApplication.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/HeldPaintStyle.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace qiv::ui {

namespace {

// A postponed paint asks again after this long: the loop that postponed it may run a while.
constexpr int kRepaintLaterMs = 50;

QWindow *windowOf(QObject *receiver)
{
    if (receiver->isWindowType())
        return static_cast<QWindow *>(receiver);
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window()->windowHandle();
    return nullptr;
}

// The widget a window of the window system stands for.
QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// The paints on the stack, of any window: a widget with a native window of its own (its handle
// asked for) is exposed as a window apart while its top-level window's backing store paints it.
int &paintsUnderWay()
{
    static int painting = 0;
    return painting;
}

// The activation changes on the stack (see activating).
int &activationsUnderWay()
{
    static int activating = 0;
    return activating;
}

// What Qt sends while the active window changes: the window losing and the one taking the focus,
// and every control in them.
bool activationEvent(const QObject *receiver, QEvent::Type type)
{
    switch (type) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange: return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut: return receiver->isWindowType();
    default: return false;
    }
}

// Qt tells the windows of an activation change from a list it made before the first handler ran
// (both windows, and their native windows after): every window is held until the telling is over,
// whatever the handlers free, once for the outermost event (each control of a window is told too).
class ActivationHold
{
public:
    ActivationHold(const QObject *receiver, QEvent::Type type) : m_on(activationEvent(receiver, type))
    {
        if (!m_on)
            return;
        if (activationsUnderWay()++ == 0)
            for (QWidget *w : QApplication::topLevelWidgets())
                m_windows.push_back(std::make_unique<text::ObjectHold>(w));
    }
    ~ActivationHold()
    {
        if (!m_on)
            return;
        // Holds end in the reverse order of their start.
        while (!m_windows.empty())
            m_windows.pop_back();
        --activationsUnderWay();
    }
    ActivationHold(const ActivationHold &) = delete;
    ActivationHold &operator=(const ActivationHold &) = delete;

private:
    bool m_on;
    std::vector<std::unique_ptr<text::ObjectHold>> m_windows;
};

void paintLater(QObject *receiver)
{
    QTimer::singleShot(kRepaintLaterMs, receiver, [receiver] {
        if (receiver->isWidgetType())
            static_cast<QWidget *>(receiver)->update();
        else
            static_cast<QWindow *>(receiver)->requestUpdate();
    });
}

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setStyle(new HeldPaintStyle);
}

bool GuardedApplication::painting() { return paintsUnderWay() > 0; }

bool GuardedApplication::activating() { return activationsUnderWay() > 0; }

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt goes on with the receiver and the windows around it once a handler has run (the window
    // that lost the focus is told it is no longer active): what a handler frees goes from the
    // event loop, never inside a delivery.
    const text::ObjectHold delivering(receiver);
    // The widget losing the focus is told while Qt is giving it to another (the next one on Tab),
    // which Qt goes on with afterwards.
    const QEvent::Type type = event->type();
    const text::ObjectHold takingFocus(type == QEvent::FocusOut ? QApplication::focusWidget() : nullptr);
    const ActivationHold activation(receiver, type);
    bool handled = false;
    // One paint at a time. A handler that runs inside a paint (a grid's cell drawing) and starts
    // an event loop (a message box, a dialog, ProcessMessages) would have Qt paint the window
    // again inside that paint, which Qt's backing store does not survive: such a paint waits
    // until the one under way is over.
    if (type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::Expose) {
        QWindow *window = windowOf(receiver);
        // A widget's own paint is part of the paint under way; a paint asked of a window (the
        // window system's) starts another.
        const bool partOfPaint = type == QEvent::Paint && receiver->isWidgetType();
        if (window && !partOfPaint && paintsUnderWay() > 0) {
            paintLater(receiver);
            return true;
        }
        if (window) {
            ++paintsUnderWay();
            guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
            --paintsUnderWay();
            return handled;
        }
    }
    // A window resized meanwhile (a modal form shown from inside the paint) would be painted by
    // Qt at once, inside the paint under way: its widget paints later instead.
    if (type == QEvent::Resize && receiver->isWindowType() && paintsUnderWay() > 0) {
        if (QWidget *widget = widgetOf(static_cast<QWindow *>(receiver)); widget && widget->updatesEnabled()) {
            const QPointer<QWidget> held(widget);
            widget->setUpdatesEnabled(false);
            guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
            if (held)
                held->setUpdatesEnabled(true);
            return handled;
        }
    }
    guarded(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace qiv::ui
