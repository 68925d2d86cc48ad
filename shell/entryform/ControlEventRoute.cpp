#include "shell/entryform/ControlEventRoute.h"

#include "controls/grid/TDBGrid.h"

#include <QtCore/QMetaMethod>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

namespace {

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

ControlEventRoute *ControlEventRoute::of(QWidget *control)
{
    if (ControlEventRoute *route = find(control))
        return route;
    return new ControlEventRoute(control);
}

bool ControlEventRoute::connectChange()
{
    if (m_changeConnected)
        return true;
    const QMetaObject *meta = m_control->metaObject();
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

bool ControlEventRoute::setHandler(const QString &event, const Handler &handler)
{
    const QString e = event.toUpper();
    if (e == kOnChange) {
        if (!connectChange())
            return false;
    } else if (e == kOnClick) {
        if (auto *button = qobject_cast<QAbstractButton *>(m_control); button && !m_clickConnected) {
            connect(button, &QAbstractButton::clicked, this, &ControlEventRoute::clicked);
            m_clickConnected = true;
        }
    } else if (e == kOnCellClick) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnCellClick = [this](TColumn *column) {
            const Handler h = m_handlers.value(kOnCellClick);
            if (h.notify)
                h.notify(column);
        };
    } else if (e == kOnDblClick) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnDblClick = [this](QObject *) {
            const Handler h = m_handlers.value(kOnDblClick);
            if (h.notify)
                h.notify(m_control);
        };
    } else if (e == kOnColEnter) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnColEnter = [this](QObject *) {
            const Handler h = m_handlers.value(kOnColEnter);
            if (h.notify)
                h.notify(m_control);
        };
    } else if (e == kOnDrawColumnCell) {
        auto *grid = qobject_cast<TDBGrid *>(m_control);
        if (!grid)
            return false;
        grid->OnDrawColumnCell = [this](QObject *, QPainter &canvas, const QRect &rect, int, TColumn *column, int state) {
            const Handler h = m_handlers.value(kOnDrawColumnCell);
            if (h.draw)
                h.draw(m_control, canvas, rect, column, state);
        };
    } else if (e == kOnMouseMove) {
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
        h.notify(m_control);
}

void ControlEventRoute::clicked()
{
    const Handler h = m_handlers.value(kOnClick);
    if (h.notify)
        h.notify(m_control);
}

bool ControlEventRoute::deliverKey(QKeyEvent *event)
{
    bool taken = false;
    const Handler down = m_handlers.value(kOnKeyDown);
    if (down.key) {
        int key = event->key();
        down.key(m_control, key, shiftOf(event->modifiers()));
        taken = key == 0;
    }
    const Handler press = m_handlers.value(kOnKeyPress);
    if (!taken && press.keyPress) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        QChar ch = enter ? QChar(u'\r') : (event->text().isEmpty() ? QChar() : event->text().at(0));
        if (!ch.isNull()) {
            press.keyPress(m_control, ch);
            taken = ch.isNull();
        }
    }
    return taken;
}

bool ControlEventRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return deliverKey(static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonRelease:
        // Buttons report their clicks themselves.
        if (!m_clickConnected && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && m_control->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            const Handler h = m_handlers.value(kOnClick);
            if (h.notify)
                h.notify(m_control);
        }
        return false;
    case QEvent::MouseMove: {
        const Handler h = m_handlers.value(kOnMouseMove);
        if (h.mouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint p = mouse->position().toPoint();
            h.mouseMove(m_control, shiftOf(mouse->modifiers()), p.x(), p.y());
        }
        return false;
    }
    default:
        return false;
    }
}
