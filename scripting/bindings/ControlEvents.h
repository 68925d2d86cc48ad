#pragma once

#include "platform/pascal/ScriptMethod.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QWidget;

namespace qiv::pascal {
struct NativeCall;
}
namespace qiv::controls {
class ControlDragEvent;
}

namespace qiv::scripting {

// The script procedures assigned to a control's event properties (Edit1.OnChange := MyChange),
// kept beside the control and run when the control's widget does what the event names: a click,
// a change of its text or position, focus in and out, keys, mouse buttons and moves, the mouse entering and leaving, resizing,
// showing and hiding, activation, closing, painting and dragging (docking is not built). One per control, made on
// first use; a handler that fails stops nothing but itself (the widget's event goes on).
class ControlEvents : public QObject
{
    Q_OBJECT

public:
    static ControlEvents *of(QWidget *control);

    pascal::ScriptMethod handler(const QByteArray &event) const { return m_handlers.value(event); }
    void setHandler(const QByteArray &event, const pascal::ScriptMethod &method);

    // Runs OnChange as a change of the control does (a script calling the control's Change).
    void runChange() { fire("ONCHANGE"); }

    // The event names (upper case) a control fires, so that only those are bound.
    static bool fires(const QByteArray &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlEvents(QWidget *control);
    // Runs the handler with Sender first; var parameters come back in args.
    bool fire(const QByteArray &event, QVariantList args = {});
    void fireDrag(controls::ControlDragEvent *e);

    QWidget *m_control;
    QPointer<QWidget> m_viewport;
    QHash<QByteArray, pascal::ScriptMethod> m_handlers;
    QVariantList m_lastArgs; // the arguments as the last handler left them
    // What a combo box last showed when its OnChange ran: Qt tells one choice by two signals.
    int m_comboIndex = -1;
    QString m_comboText;
};

// Event property helpers over ControlEvents, for a table row: the event's name is the datum.
void readControlEvent(pascal::NativeCall &c);
void writeControlEvent(pascal::NativeCall &c);

} // namespace qiv::scripting

// A row binding an event property of a control to its ControlEvents.
#define QIV_CONTROL_EVENT(name)                                                                      \
    {::qiv::scripting::BindKind::EventProperty, name, {::qiv::scripting::readControlEvent, name},    \
     {::qiv::scripting::writeControlEvent, name}}
#define QIV_CLICK_EVENTS QIV_CONTROL_EVENT("ONCLICK"), QIV_CONTROL_EVENT("ONDBLCLICK")
#define QIV_MOUSE_EVENTS QIV_CONTROL_EVENT("ONMOUSEDOWN"), QIV_CONTROL_EVENT("ONMOUSEMOVE"), QIV_CONTROL_EVENT("ONMOUSEUP")
#define QIV_KEY_EVENTS QIV_CONTROL_EVENT("ONKEYDOWN"), QIV_CONTROL_EVENT("ONKEYPRESS"), QIV_CONTROL_EVENT("ONKEYUP")
#define QIV_FOCUS_EVENTS QIV_CONTROL_EVENT("ONENTER"), QIV_CONTROL_EVENT("ONEXIT")
// Nothing docks here, so OnEndDock is kept and never raised.
#define QIV_DRAG_EVENTS                                                                              \
    QIV_CONTROL_EVENT("ONSTARTDRAG"), QIV_CONTROL_EVENT("ONDRAGOVER"), QIV_CONTROL_EVENT("ONDRAGDROP"),   \
        QIV_CONTROL_EVENT("ONENDDRAG"), QIV_KEPT_EVENT("ONENDDOCK")
