#include "platform/ui/QueuedInput.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

namespace qiv::ui {

namespace {

// Set on the main thread only.
bool queued = false;
bool dropping = false;

bool isPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: return true;
    default: return false;
    }
}

class PressDropper : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override { return isPress(event->type()); }
};

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication *>(app) && QThread::currentThread() == app->thread();
}

} // namespace

void QueuedInput::queueUnseen()
{
    if (queued || !onMainThread())
        return;
    queued = true;
    // The first turn of any event loop takes events again; what queued goes where it was meant.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { queued = false; });
}

bool QueuedInput::unseen()
{
    return queued;
}

void QueuedInput::dropUnseen()
{
    if (!queued || dropping || !onMainThread())
        return;
    queued = false;
    // A box that one of the events delivered here shows drops nothing more: this pass does.
    const QScopedValueRollback<bool> once(dropping, true);
    PressDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    // The wait held the program, not the display: what the user did up to now is with the window
    // system's queue, and one pass over the pending events delivers it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
}

class QueuedInput::SeenGuard::Filter : public QObject
{
public:
    explicit Filter(QWidget *box) : m_box(box) {}
    bool seen() const { return m_paintedAt.isValid() && m_paintedAt.elapsed() >= kSeenMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_box && !m_paintedAt.isValid())
            m_paintedAt.start();
        return isPress(event->type()) && !seen();
    }

private:
    QPointer<QWidget> m_box;
    QElapsedTimer m_paintedAt;
};

QueuedInput::SeenGuard::SeenGuard(QWidget *box) : m_filter(std::make_unique<Filter>(box))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(m_filter.get());
}

QueuedInput::SeenGuard::~SeenGuard()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(m_filter.get());
}

bool QueuedInput::SeenGuard::seen() const
{
    return m_filter->seen();
}

} // namespace qiv::ui
