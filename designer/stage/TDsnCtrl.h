#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>

class TDsnRegister;

// The agent of one covered control in design mode: it filters the events of the control and of
// its inner widgets (a combo box's edit part, a grid's viewport), swallows the mouse and keys that
// would make the control act, and turns them into the controller's designer actions, with points
// in the control's own coordinates. A click on an inner widget therefore selects the control.
// Freed, it gives the control its events and cursor back.
class TDsnCtrl : public QObject
{
    Q_OBJECT

public:
    TDsnCtrl(TDsnRegister *controller, QWidget *control);
    ~TDsnCtrl() override;

    QWidget *control() const { return m_control; }
    // An inner widget whose input belongs to this control.
    void attachChild(QWidget *widget);
    // Stops filtering at once; the object itself may still be on the call stack.
    void release();
    // Set when the control is being destroyed: nothing of it is touched any more.
    bool Dead = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint toControl(QObject *watched, QPointF local) const;
    void pressed(QObject *watched, QEvent *event);
    void attach(QWidget *widget);
    bool cameFromUncovered(QObject *watched, QPoint local) const;

    QPointer<TDsnRegister> m_controller;
    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
    QList<Qt::FocusPolicy> m_focusPolicies; // of the watched widgets, given back on release
    QPointer<QWidget> m_hit; // the control the current mouse operation acts on
    bool m_hadCursor = false;
    QCursor m_oldCursor;
    bool m_released = false;
};
