/*
 * Turns a control's mouse events into drag-and-drop events sent to the widgets concerned. An event
 * filter on the control, and on its viewport if it scrolls, remembers a left press and starts the
 * drag once the pointer has gone far enough. From then on each move looks up the widget under the
 * pointer and sends it an Over event, whose answer sets the cursor and decides whether a release
 * drops there. The source hears Start first and End last, with Drop going to an accepting target
 * in between.
 */
#include "platform/widgets/vcl/ControlDrag.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace qiv::controls {

ControlDragEvent::ControlDragEvent(Phase phase, QObject *other, QPoint pos, State state)
    : QEvent(eventType()), phase(phase), other(other), pos(pos), state(state)
{
}

QEvent::Type ControlDragEvent::eventType()
{
    // Registered once, on first use, so that senders and receivers compare against the same
    // number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

ControlDrag *ControlDrag::of(QWidget *control)
{
    if (auto *existing = control->findChild<ControlDrag *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    // The control owns its drag as a direct child, which is how later calls find it.
    return new ControlDrag(control);
}

bool ControlDrag::isDragging(const QWidget *control)
{
    const auto *drag = control->findChild<ControlDrag *>(QString(), Qt::FindDirectChildrenOnly);
    return drag && drag->m_dragging;
}

ControlDrag::ControlDrag(QWidget *control) : QObject(control), m_control(control)
{
    control->installEventFilter(this);
    // A scrolling control gets its mouse through its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control)) {
        m_viewport = area->viewport();
        m_viewport->installEventFilter(this);
    }
}

void ControlDrag::start()
{
    m_dragging = true;
    // Reports where the button went down, not where the pointer has got to since. The handler may
    // put another object in `other` to stand as the source; otherwise the control itself is.
    ControlDragEvent starting(ControlDragEvent::Start, nullptr, m_control->mapFromGlobal(m_pressedAt));
    QCoreApplication::sendEvent(m_control, &starting);
    m_source = starting.other ? starting.other : m_control;
    m_target = nullptr;
    m_accepted = false;
    QGuiApplication::setOverrideCursor(Qt::ForbiddenCursor);
    // A pressed button must not click when the drag ends over it.
    if (auto *button = qobject_cast<QAbstractButton *>(m_control))
        button->setDown(false);
}

// The control under the mouse: the innermost widget there, or the window a part of which it is
// (viewports, inner editors and other named parts of Qt's own widgets belong to their control).
QWidget *ControlDrag::targetAt(QPoint global) const
{
    QWidget *top = QApplication::topLevelAt(global);
    if (!top)
        top = m_control->window();
    if (!top->rect().contains(top->mapFromGlobal(global)))
        return nullptr;
    QWidget *at = top->childAt(top->mapFromGlobal(global));
    if (!at)
        return top;
    // Unnamed widgets and those named "qt_..." are climbed through, so a pointer over a list's
    // viewport yields the list. The window ends the climb, named or not.
    while (at != top && (at->objectName().isEmpty() || at->objectName().startsWith(QLatin1String("qt_"))))
        at = at->parentWidget();
    return at;
}

void ControlDrag::moveTo(QPoint global)
{
    m_lastGlobal = global;
    QWidget *target = targetAt(global);
    // The old target hears that the drag leaves before the new one hears that it enters.
    if (target != m_target && m_target) {
        ControlDragEvent leaving(ControlDragEvent::Over, m_source, m_target->mapFromGlobal(global),
                                 ControlDragEvent::dsDragLeave);
        QCoreApplication::sendEvent(m_target, &leaving);
    }
    const auto state = target == m_target ? ControlDragEvent::dsDragMove : ControlDragEvent::dsDragEnter;
    m_target = target;
    // Refused until the target accepts this very move, so being over no target also refuses.
    m_accepted = false;
    if (target) {
        ControlDragEvent over(ControlDragEvent::Over, m_source, target->mapFromGlobal(global), state);
        QCoreApplication::sendEvent(target, &over);
        m_accepted = over.accept && m_dragging; // a handler may have ended the drag
    }
    if (m_dragging)
        QGuiApplication::changeOverrideCursor(m_accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void ControlDrag::end(bool drop)
{
    if (!m_dragging)
        return;
    // Cleared before any event goes out, so an end called from a Drop or End handler returns at
    // once.
    m_dragging = false;
    // Without this, moving on with the button still held after Escape would start a new drag.
    m_pressedAt = QPoint();
    QGuiApplication::restoreOverrideCursor();
    // Guarded, since the Drop handler may delete the target; End then reports null, as it does for
    // a refused or cancelled drag.
    QPointer<QWidget> target;
    if (drop && m_accepted)
        target = m_target;
    m_target = nullptr;
    if (target) {
        ControlDragEvent dropped(ControlDragEvent::Drop, m_source, target->mapFromGlobal(m_lastGlobal));
        QCoreApplication::sendEvent(target, &dropped);
    }
    ControlDragEvent ended(ControlDragEvent::End, target.data(), m_control->mapFromGlobal(m_lastGlobal));
    QCoreApplication::sendEvent(m_control, &ended);
    m_source = nullptr;
}

bool ControlDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control && watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && m_control->property("DragMode").toInt() == 1)
            m_pressedAt = e->globalPosition().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint global = e->globalPosition().toPoint();
        // A null press point means no drag is pending. The distance is the sum of both axes: with
        // a start distance of 10, 6 across and 4 down is enough.
        if (!m_dragging && !m_pressedAt.isNull() && (e->buttons() & Qt::LeftButton)
            && (global - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
            start();
        if (m_dragging) {
            moveTo(global);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        m_pressedAt = QPoint();
        if (m_dragging) {
            // Asks the target once more at the release point, so the drop follows its latest
            // answer.
            moveTo(e->globalPosition().toPoint());
            end(true);
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        if (m_dragging && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            end(false);
            return true;
        }
        break;
    default: break;
    }
    return false;
}

} // namespace qiv::controls
