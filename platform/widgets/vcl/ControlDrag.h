#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>

class QWidget;

namespace qiv::controls {

// One step of a drag as the controls taking part see it, sent to them as an event so that whoever
// handles their events (the scripts) answers: the drag starts on the source, moves over a target
// (entering, moving, leaving; the target accepts or refuses), is dropped on the target that
// accepted and ends on the source. Positions are in the receiving control's coordinates.
class ControlDragEvent : public QEvent
{
public:
    enum Phase { Start, Over, Drop, End };
    // TDragState
    enum State { dsDragEnter, dsDragLeave, dsDragMove };

    ControlDragEvent(Phase phase, QObject *other, QPoint pos, State state = dsDragMove);
    static QEvent::Type eventType();

    Phase phase;
    // The source for Over and Drop (the control, or the drag object its OnStartDrag made), the
    // target for End (none when the drag was refused or cancelled), the drag object for Start.
    QObject *other;
    QPoint pos;
    State state;
    bool accept = false;
};

// The mouse drag of a control whose DragMode is dmAutomatic: pressing the left button and moving
// it beyond the platform's drag distance starts a drag; every move asks the control under the
// mouse whether it accepts; releasing drops on the control that accepted, else nothing happens;
// Esc cancels. One per dragging control, made when it turns automatic.
class ControlDrag : public QObject
{
    Q_OBJECT

public:
    static ControlDrag *of(QWidget *control);
    static bool isDragging(const QWidget *control);

    // Ends the drag under way: dropped on the target if it accepted and drop is set, else cancelled.
    void end(bool drop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlDrag(QWidget *control);
    void start();
    void moveTo(QPoint global);
    QWidget *targetAt(QPoint global) const;

    QWidget *m_control;
    QPointer<QWidget> m_viewport;
    QPoint m_pressedAt; // global; null when the button is not down
    bool m_dragging = false;
    QPointer<QObject> m_source; // what targets are told is dragged
    QPointer<QWidget> m_target;
    bool m_accepted = false;
    QPoint m_lastGlobal;
};

} // namespace qiv::controls
