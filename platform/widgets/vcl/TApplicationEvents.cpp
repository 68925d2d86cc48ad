/*
 * Keeps the live application-events components in one ordered list and runs a function over them
 * in that order. A component joins at the front when it is constructed, moves back to the front on
 * Activate and leaves on destruction; dispatch stops once a component's cancel flag is set. Apart
 * from that list, each component filters the application object's events and turns Qt's
 * ShortcutOverride into an OnShortCut call that carries a Windows virtual key.
 */
#include "platform/widgets/vcl/TApplicationEvents.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>

namespace {

QList<QPointer<TCustomApplicationEvents>> &line()
{
    static QList<QPointer<TCustomApplicationEvents>> components;
    return components;
}

// The virtual key of a Qt key: letters and digits are their characters, F1..F12 0x70..0x7B.
int virtualKey(const QKeyEvent *e)
{
    const int key = e->key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // F5 is four past F1, so it gives 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Space: return 0x20;
    default: return 0;
    }
}

} // namespace

TCustomApplicationEvents::TCustomApplicationEvents(QObject *AOwner) : QObject(AOwner)
{
    line().prepend(this);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TCustomApplicationEvents::~TCustomApplicationEvents() { line().removeAll(this); }

void TCustomApplicationEvents::Activate()
{
    // Removed before it is put back, so a component is in the list once and hears an event once.
    line().removeAll(this);
    line().prepend(this);
}

void TCustomApplicationEvents::CancelDispatch() { m_cancelled = true; }

QList<TCustomApplicationEvents *> TCustomApplicationEvents::all()
{
    QList<TCustomApplicationEvents *> live;
    for (const QPointer<TCustomApplicationEvents> &c : std::as_const(line()))
        if (c)
            live << c.data();
    return live;
}

void TCustomApplicationEvents::dispatch(const std::function<void(TCustomApplicationEvents *)> &f)
{
    // Through weak references taken before the first handler: one may free a component further on.
    const QList<QPointer<TCustomApplicationEvents>> components = line();
    for (const QPointer<TCustomApplicationEvents> &c : components) {
        if (!c)
            continue;
        // Clears a CancelDispatch called outside any handler, which would otherwise stop this
        // event.
        c->m_cancelled = false;
        f(c.data());
        // Checked again because the handler may have freed its own component.
        if (c && c->m_cancelled) {
            c->m_cancelled = false;
            return;
        }
    }
}

bool TCustomApplicationEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !OnShortCut || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Locals, since OnShortCut takes both by reference; what the handler writes into them is not
    // read back.
    int charCode = virtualKey(key);
    if (!charCode || key->isAutoRepeat())
        return false;
    int keyData = (key->modifiers() & Qt::AltModifier) ? (1 << 29) : 0;
    bool handled = false;
    try {
        OnShortCut(charCode, keyData, handled);
    } catch (const std::exception &) {
        return false; // a handler that fails keeps nothing from the control
    }
    if (handled)
        event->accept();
    return handled;
}
