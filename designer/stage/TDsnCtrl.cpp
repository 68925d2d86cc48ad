#include "designer/stage/TDsnCtrl.h"

#include "platform/vcl/ControlTabProperties.h"

#include "designer/stage/CursorClip.h"
#include "designer/stage/DesignedControls.h"
#include "designer/stage/TDsnRegister.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QTabBar>

TDsnCtrl::TDsnCtrl(TDsnRegister *controller, QWidget *control) : QObject(controller), m_controller(controller), m_control(control)
{
    m_hadCursor = control->testAttribute(Qt::WA_SetCursor);
    m_oldCursor = control->cursor();
    control->setCursor(Qt::ArrowCursor);
    attach(control);
    control->update();
}

TDsnCtrl::~TDsnCtrl()
{
    release();
}

void TDsnCtrl::release()
{
    if (m_released)
        return;
    m_released = true;
    for (int i = 0; i < m_watched.size(); ++i) {
        if (QWidget *widget = m_watched.at(i)) {
            widget->removeEventFilter(this);
            // The control's own policy may have been changed meanwhile (its TabStop set).
            const int policy = widget == m_control ? qiv::vcl::releaseFocusPolicy(widget, m_focusPolicies.at(i))
                                                   : int(m_focusPolicies.at(i));
            if (!Dead || widget != m_control)
                widget->setFocusPolicy(Qt::FocusPolicy(policy));
        }
    }
    m_watched.clear();
    m_focusPolicies.clear();
    if (m_control && !Dead) {
        if (m_hadCursor)
            m_control->setCursor(m_oldCursor);
        else
            m_control->unsetCursor();
        m_control->update();
    }
}

void TDsnCtrl::attach(QWidget *widget)
{
    widget->installEventFilter(this);
    m_watched << widget;
    // A control covered again (its agent made anew) is held already: its own policy is the held one.
    m_focusPolicies << (widget == m_control ? Qt::FocusPolicy(qiv::vcl::holdFocusPolicy(widget, widget->focusPolicy()))
                                            : widget->focusPolicy());
    // A click must not give a designed control the focus (and its caret): keys belong to the stage.
    if (widget != m_controller->DsnStage())
        widget->setFocusPolicy(Qt::NoFocus);
}

void TDsnCtrl::attachChild(QWidget *widget)
{
    attach(widget);
}

QPoint TDsnCtrl::toControl(QObject *watched, QPointF local) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const QPoint p = local.toPoint();
    if (!widget || widget == m_control)
        return p;
    return widget->mapTo(m_control, p);
}

void TDsnCtrl::pressed(QObject *watched, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint p = toControl(watched, mouse->position());
    m_hit = m_control;
    // What the controller runs may free the form, and this agent with it.
    const QPointer<TDsnRegister> controller = m_controller;
    QWidget *control = m_control;
    if (mouse->button() == Qt::LeftButton) {
        TDsnRegister::setLastPressed(control);
        controller->MouseDown(control, control, mouse->modifiers(), p);
    } else if (mouse->button() == Qt::RightButton) {
        controller->RightClick(control, control, p);
    }
    if (controller && controller->DsnStage())
        controller->DsnStage()->setFocus(Qt::MouseFocusReason);
}

bool TDsnCtrl::cameFromUncovered(QObject *watched, QPoint local) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    QWidget *under = widget ? widget->childAt(local) : nullptr;
    if (!under || qiv::designer::isDesignAid(under))
        return false;
    for (const QPointer<QWidget> &mine : m_watched) {
        if (mine == under)
            return false;
    }
    // Under a designed control (or inside one) the click is the designer's all the same.
    for (const QWidget *w = under; w && w != widget; w = w->parentWidget()) {
        if (m_controller->agentOf(w))
            return false;
    }
    return true;
}

bool TDsnCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (m_released || Dead || !m_control || !m_controller)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A click a control left uncovered did not take comes up to its parent: not ours.
        if (cameFromUncovered(watched, static_cast<QMouseEvent *>(event)->position().toPoint()))
            return false;
        break;
    default: break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A tab still switches its page while designed; the press then also selects the control.
        const bool passOn = qobject_cast<QTabBar *>(watched) != nullptr;
        qiv::ui::guarded(m_control, [&] { pressed(watched, event); });
        return !passOn;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_hit) {
            // While a drag keeps the pointer in its container, a point outside it counts as on its edge.
            const QPoint p = qiv::designer::CursorClip::confined(m_control, toControl(watched, mouse->position()));
            qiv::ui::guarded(m_control, [&] { m_controller->MouseMove(m_control, p, mouse->modifiers(), mouse->buttons()); });
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_hit && mouse->button() == Qt::LeftButton) {
            const QPoint p = qiv::designer::CursorClip::confined(m_control, toControl(watched, mouse->position()));
            m_hit = nullptr;
            qiv::ui::guarded(m_control, [&] { m_controller->MouseUp(m_control, p, mouse->modifiers()); });
        } else if (mouse->button() == Qt::RightButton) {
            m_hit = nullptr;
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        QWidget *hit = m_control;
        qiv::ui::guarded(m_control, [&] { m_controller->DblClick(hit); });
        return true;
    }
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: return true;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys nudge on release; pressed they would only move the focus.
        return key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down) {
            QWidget *control = m_control;
            qiv::ui::guarded(control, [&] { m_controller->KeyUp(control, key->key(), key->modifiers()); });
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        // No designed control keeps the focus: keys go to the stage.
        if (m_controller->DsnStage() && watched != m_controller->DsnStage())
            m_controller->DsnStage()->setFocus(Qt::OtherFocusReason);
        return false;
    default: return false;
    }
}
