#pragma once

#include "platform/text/ObjectHold.h"

#include <QtCore/QChar>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QKeyEvent;
class QPainter;
class QRect;
class TColumn;

// The events of one designed control that a node form routes to its scripts: which handler each
// event property names, and when the control's widget fires that event (a change of its value, a
// click, a key, a mouse move, a grid cell click, double click, column entry or cell drawing). One per
// control, a child of it, made on first use; it dies with the control.
class ControlEventRoute : public QObject
{
    Q_OBJECT

public:
    enum Signature { Notify, Key, KeyPress, MouseMove, CellClick, DblClick, ColEnter, DrawColumnCell, NoSignature };

    using NotifyHandler = std::function<void(QObject *Sender)>;
    using KeyHandler = std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)>;
    using KeyPressHandler = std::function<void(QObject *Sender, QChar &Key)>;
    using MouseMoveHandler = std::function<void(QObject *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
    // Draws over what the grid drew for the cell.
    using DrawHandler = std::function<void(QObject *Grid, QPainter &Canvas, const QRect &Rect, TColumn *Column, int State)>;

    struct Handler
    {
        QString name;
        NotifyHandler notify;
        KeyHandler key;
        KeyPressHandler keyPress;
        MouseMoveHandler mouseMove;
        DrawHandler draw;
    };

    // The signature of an event property ("OnChange", any case); NoSignature for one not routed.
    static Signature signatureOf(const QString &event);
    static ControlEventRoute *of(QWidget *control);
    // Nullptr when the control has no routes.
    static ControlEventRoute *find(const QWidget *control);

    // False when the control does not fire the event (nothing is changed then).
    bool setHandler(const QString &event, const Handler &handler);
    // The handler's name stored for the event ("" when none), as a layout writes it.
    QString handlerName(const QString &event) const;
    // Delivers a key press to the control's OnKeyDown and OnKeyPress routes; true when a handler
    // took the key.
    bool deliverKey(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void changed();
    void clicked();

private:
    explicit ControlEventRoute(QWidget *control);
    bool connectChange();
    void connectClick();
    // Every handler runs through here: the control (and this route, a child of it) is held for the
    // call, so that a script freeing the control in its own event has it deleted from the event
    // loop once Qt is done delivering the event, and a control already freed runs no more events.
    template <class Call>
    void run(Call &&call)
    {
        if (qiv::text::ObjectHold::isFreed(m_control))
            return;
        const qiv::text::ObjectHold hold(m_control);
        call();
    }

    QWidget *m_control;
    QHash<QString, Handler> m_handlers; // by the event's upper-case name
    bool m_changeConnected = false;
    bool m_clickConnected = false;
    QPointer<QWidget> m_viewport;
    bool m_keyMoves = false; // a list's current item moved by a key is a click
    bool m_keyDown = false;
};
