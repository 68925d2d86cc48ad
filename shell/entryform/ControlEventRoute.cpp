/*
 * Turns what happens to a control's widget into calls of the handlers stored for its events.
 * setHandler stores a handler by the event's upper-case name and, where needed, links what fires
 * it: a signal, a grid callback or an event filter. Each firing looks the handler up anew and
 * calls it through run, so replacing or clearing a handler needs no new link. The connected flags,
 * m_viewport and m_keyMoves keep repeated calls from linking the same source twice.
 */
#include "shell/entryform/ControlEventRoute.h"

#include "controls/grid/TDBGrid.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMetaMethod>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

namespace {

// The keys of m_handlers, in upper case because event names are folded with toUpper before they
// are compared or stored.
const QString kOnChange = QStringLiteral("ONCHANGE");
const QString kOnClick = QStringLiteral("ONCLICK");
const QString kOnKeyDown = QStringLiteral("ONKEYDOWN");
const QString kOnKeyPress = QStringLiteral("ONKEYPRESS");
const QString kOnMouseMove = QStringLiteral("ONMOUSEMOVE");
const QString kOnCellClick = QStringLiteral("ONCELLCLICK");
const QString kOnDblClick = QStringLiteral("ONDBLCLICK");
const QString kOnColEnter = QStringLiteral("ONCOLENTER");
const QString kOnDrawColumnCell = QStringLiteral("ONDRAWCOLUMNCELL");

// The signals by which the controls tell that their value changed, most specific first.
const char *const kChangeSignals[] = {
    "textChanged(QString)", "currentIndexChanged(int)", "toggled(bool)", "valueChanged(int)",
    "dateTimeChanged(QDateTime)", "currentChanged(int)", "textChanged()",
};

Qt::KeyboardModifiers shiftOf(Qt::KeyboardModifiers m)
{
    return m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// The filter is in place from the start, so the key events need no link of their own in
// setHandler.
ControlEventRoute::ControlEventRoute(QWidget *control) : QObject(control), m_control(control)
{
    setObjectName(QString());
    control->installEventFilter(this);
}

ControlEventRoute::Signature ControlEventRoute::signatureOf(const QString &event)
{
    const QString e = event.toUpper();
    if (e == kOnChange || e == kOnClick)
        return Notify;
    if (e == kOnKeyDown)
        return Key;
    if (e == kOnKeyPress)
        return KeyPress;
    if (e == kOnMouseMove)
        return MouseMove;
    if (e == kOnCellClick)
        return CellClick;
    if (e == kOnDblClick)
        return DblClick;
    if (e == kOnColEnter)
        return ColEnter;
    if (e == kOnDrawColumnCell)
        return DrawColumnCell;
    return NoSignature;
}

ControlEventRoute *ControlEventRoute::find(const QWidget *control)
{
    return control ? control->findChild<ControlEventRoute *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Needs a control that is not null, unlike find. The new route becomes the control's child, where
// the next find meets it; that keeps it to one route per control.
ControlEventRoute *ControlEventRoute::of(QWidget *control)
{
    if (ControlEventRoute *route = find(control))
        return route;
    return new ControlEventRoute(control);
}

// Links the first signal of kChangeSignals that the control has and stops there, so that one
// change does not run the handler twice. A QComboBox, for example, has no textChanged(QString) and
// is linked by currentIndexChanged(int).
bool ControlEventRoute::connectChange()
{
    if (m_changeConnected)
        return true;
    const QMetaObject *meta = m_control->metaObject();
    // The slot is looked up by its text: renaming changed() without this string would still
    // compile but link nothing.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("changed()"));
    for (const char *signature : kChangeSignals) {
        const int index = meta->indexOfSignal(signature);
        if (index < 0)
            continue;
        connect(m_control, meta->method(index), this, slot);
        m_changeConnected = true;
        return true;
    }
    return false;
}

void ControlEventRoute::connectClick()
{
    if (m_clickConnected)
        return;
    // Set ahead of the cases that return below; the last part takes it back, since eventFilter
    // counts mouse releases as clicks while the flag is false.
    m_clickConnected = true;
    // Controls whose click is the user's choice report it themselves: a button pressed, an item
    // picked from a combo box's list (by mouse or keys; opening the list is no click), a radio
    // group's button chosen, a self-drawn check box toggled.
    if (auto *button = qobject_cast<QAbstractButton *>(m_control)) {
        connect(button, &QAbstractButton::clicked, this, &ControlEventRoute::clicked);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(m_control)) {
        connect(combo, &QComboBox::activated, this, &ControlEventRoute::clicked);
        return;
    }
    if (auto *group = m_control->findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly)) {
        connect(group, &QButtonGroup::idClicked, this, &ControlEventRoute::clicked);
        return;
    }
    const QMetaObject *meta = m_control->metaObject();
    if (const int index = meta->indexOfSignal("clicked()"); index >= 0) {
        connect(m_control, meta->method(index), this, metaObject()->method(metaObject()->indexOfSlot("clicked()")));
        return;
    }
    // Any other control is clicked by a left button released over it; a list or grid gets the
    // mouse through its viewport, and a list's current item moved by a key is a click too.
    m_clickConnected = false;
    // The flag stays false here, so this part can run again; the tests of m_viewport and
    // m_keyMoves keep the links single. A view without a selection model may get its key link on a
    // later call.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_control); area && !m_viewport) {
        m_viewport = area->viewport();
        m_viewport->installEventFilter(this);
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(m_control); view && view->selectionModel() && !m_keyMoves) {
        m_keyMoves = true;
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            // The current item also moves by mouse or by code; m_keyDown is true just while
            // eventFilter delivers a key.
            if (m_keyDown)
                clicked();
        });
    }
}

// The handler is stored last, so a false return leaves the former one standing. OnKeyDown and
// OnKeyPress pass the last test and need no link.
bool ControlEventRoute::setHandler(const QString &event, const Handler &handler)
{
    const QString e = event.toUpper();
    if (e == kOnChange) {
        if (!connectChange())
            return false;
    } else if (e == kOnClick) {
        connectClick();
    } else if (e == kOnCellClick) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        // The callback copies the handler when it fires, so a handler may be replaced even while
        // it runs. Here the Sender is the column; the double click and column entry pass the
        // control.
        grid->OnCellClick = [this](TColumn *column) {
            const Handler h = m_handlers.value(kOnCellClick);
            if (h.notify)
                run([&] { h.notify(column); });
        };
    } else if (e == kOnDblClick) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnDblClick = [this](QObject *) {
            const Handler h = m_handlers.value(kOnDblClick);
            if (h.notify)
                run([&] { h.notify(m_control); });
        };
    } else if (e == kOnColEnter) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnColEnter = [this](QObject *) {
            const Handler h = m_handlers.value(kOnColEnter);
            if (h.notify)
                run([&] { h.notify(m_control); });
        };
    } else if (e == kOnDrawColumnCell) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnDrawColumnCell = [this](QObject *, QPainter &canvas, const QRect &rect, int, TColumn *column, int state) {
            const Handler h = m_handlers.value(kOnDrawColumnCell);
            if (h.draw)
                run([&] { h.draw(m_control, canvas, rect, column, state); });
        };
    } else if (e == kOnMouseMove) {
        // Without tracking, Qt sends move events only while a mouse button is held down.
        m_control->setMouseTracking(true);
    } else if (signatureOf(e) == NoSignature) {
        return false;
    }
    m_handlers.insert(e, handler);
    return true;
}

QString ControlEventRoute::handlerName(const QString &event) const
{
    return m_handlers.value(event.toUpper()).name;
}

void ControlEventRoute::changed()
{
    const Handler h = m_handlers.value(kOnChange);
    if (h.notify)
        run([&] { h.notify(m_control); });
}

void ControlEventRoute::clicked()
{
    const Handler h = m_handlers.value(kOnClick);
    if (h.notify)
        run([&] { h.notify(m_control); });
}

// OnKeyDown runs first, on a copy of the key code; setting it to 0 takes the key and skips
// OnKeyPress. Another code written there does not alter the event. OnKeyPress takes a key by
// setting its character to null.
bool ControlEventRoute::deliverKey(QKeyEvent *event)
{
    bool taken = false;
    const Handler down = m_handlers.value(kOnKeyDown);
    if (down.key) {
        int key = event->key();
        run([&] { down.key(m_control, key, shiftOf(event->modifiers())); });
        taken = key == 0;
    }
    const Handler press = m_handlers.value(kOnKeyPress);
    if (!taken && press.keyPress) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Return and the keypad's Enter both arrive as a carriage return. A key without text, such
        // as an arrow, gives a null character and does not reach OnKeyPress.
        QChar ch = enter ? QChar(u'\r') : (event->text().isEmpty() ? QChar() : event->text().at(0));
        if (!ch.isNull()) {
            run([&] { press.keyPress(m_control, ch); });
            taken = ch.isNull();
        }
    }
    return taken;
}

bool ControlEventRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && m_viewport && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A button pressed inside but released outside the viewport makes no click.
        if (mouse->button() == Qt::LeftButton && m_viewport->rect().contains(mouse->position().toPoint()))
            clicked();
        return false;
    }
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (deliverKey(static_cast<QKeyEvent *>(event)))
            return true;
        if (!m_keyMoves)
            return false;
        // The list moves its current item as it takes the key, which is delivered here and now.
        const QScopedValueRollback<bool> keyDown(m_keyDown, true);
        // With the filter still installed, sendEvent would come back here and run the key handlers
        // again without end. Returning true afterwards keeps Qt from giving the control the same
        // key twice.
        m_control->removeEventFilter(this);
        QCoreApplication::sendEvent(m_control, event);
        m_control->installEventFilter(this);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Buttons report their clicks themselves; a scrolling control's clicks come by its viewport.
        if (!m_clickConnected && !m_viewport && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && m_control->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            clicked();
        return false;
    case QEvent::MouseMove: {
        const Handler h = m_handlers.value(kOnMouseMove);
        if (h.mouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint p = mouse->position().toPoint();
            run([&] { h.mouseMove(m_control, shiftOf(mouse->modifiers()), p.x(), p.y()); });
        }
        return false;
    }
    default:
        return false;
    }
}
