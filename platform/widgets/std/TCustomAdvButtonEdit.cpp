/*
 * Draws a drop-down button inside a line edit and turns mouse, keyboard and focus events into
 * requests to open or close an attached popup. The requests go out through the OnDropDown and
 * OnCloseup handlers; the code here neither shows nor hides the popup itself. A press on the
 * button starts tracking, moves update the pressed state, and the release toggles. While the popup
 * is shown, an application-wide event filter also watches for presses elsewhere. A popup may serve
 * several edits, so openedHere decides which of them reacts.
 */
#include "platform/widgets/std/TCustomAdvButtonEdit.h"

#include "platform/ui/Guarded.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

namespace qiv::controls {

// Prefers below the control, overlapping its last pixel row, and flips above when the popup would
// pass the screen bottom. With the origin at y 700, height 21, popup height 100 and screen height
// 768, y starts at 720; 820 exceeds 768, so it becomes 600, or 598 with ctl3D. Horizontally, the
// preferred edge is swapped for the opposite one on overflow, and the result is not checked again.
QPoint popupPosition(QPoint clientOrigin, QSize controlSize, QSize popupSize, QSize screenSize, bool leftAligned,
                     bool ctl3D)
{
    int y = clientOrigin.y() + controlSize.height() - 1;
    if (y + popupSize.height() > screenSize.height())
        y = clientOrigin.y() - popupSize.height() - (ctl3D ? 2 : 0);
    int x;
    if (leftAligned) {
        x = clientOrigin.x();
        if (x + popupSize.width() > screenSize.width())
            x = clientOrigin.x() + controlSize.width() - popupSize.width();
    } else {
        x = clientOrigin.x() + controlSize.width() - popupSize.width();
        if (x < 0)
            x = clientOrigin.x();
    }
    return {x, y};
}

} // namespace qiv::controls

namespace {
// One pixel more than the 16 by which buttonRect starts in from the right edge.
constexpr int buttonReserve = 17; // the text keeps clear of the button and its margin
}

TCustomAdvButtonEdit::TCustomAdvButtonEdit(QWidget *AOwner)
    : QLineEdit(AOwner)
{
    // Without tracking, moves arrive only while a button is held, and updateCursor would not run
    // on plain hovering.
    setMouseTracking(true);
    setEditRect();
}

TCustomAdvButtonEdit::~TCustomAdvButtonEdit()
{
    // qApp is null once the application object is gone.
    if (qApp)
        qApp->removeEventFilter(this);
    if (m_popup)
        m_popup->removeEventFilter(this);
}

// The edit filters one popup at a time, so the old one is released first. Null detaches, after
// which ToggleDropDown does nothing.
void TCustomAdvButtonEdit::setPopup(QWidget *popup)
{
    if (m_popup)
        m_popup->removeEventFilter(this);
    m_popup = popup;
    if (popup)
        popup->installEventFilter(this);
}

// Only observes: every path returns false, so the watched object still gets its event.
bool TCustomAdvButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popup) {
        // While the popup is open, a press on any other control closes it (the focus may not
        // move: the control may not take it).
        if (event->type() == QEvent::Show)
            qApp->installEventFilter(this);
        else if (event->type() == QEvent::Hide)
            qApp->removeEventFilter(this);
        else if (event->type() == QEvent::WindowActivate && openedHere())
            QTimer::singleShot(0, this, [this] {
                if (popupVisible())
                    window()->activateWindow();
            });
        return false;
    }
    // The application filter also sees events for objects that are not widgets, so the type test
    // must come before the cast.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && popupVisible()) {
        auto *w = static_cast<QWidget *>(watched);
        // A press on the edit itself counts as ours; otherwise the popup would be closed here and
        // the button's release would open it again.
        const bool ours = w == this || isAncestorOf(w) || w == m_popup || m_popup->isAncestorOf(w);
        if (!ours && !openedHere())
            return false; // a shared popup another edit opened is that edit's to close
        if (!ours)
            qiv::ui::guarded(this, [this] { CloseUp(false); });
    }
    return false;
}

void TCustomAdvButtonEdit::SetReadOnly(bool value)
{
    setReadOnly(value);
    update();
}

void TCustomAdvButtonEdit::SetCtl3D(bool value)
{
    m_ctl3D = value;
    update();
}

void TCustomAdvButtonEdit::SetStyle(TAdvButtonEditStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    // Read-only follows the style, so a style change overwrites what an earlier SetReadOnly call
    // set.
    SetReadOnly(value == besDropDownList);
    if (value == besDropDownList)
        setCursor(Qt::ArrowCursor);
    else
        unsetCursor();
}

void TCustomAdvButtonEdit::SetAlignment(TAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    // Indexed by the enum's value, so the order must match TAlignment: 0 gives left, 1 right, 2
    // centre.
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    setAlignment(horizontal[value] | Qt::AlignVCenter);
    update();
}

QRect TCustomAdvButtonEdit::buttonRect() const
{
    // (Right - 16, 0) to (Right - 2, Bottom - 4), right and bottom exclusive
    return QRect(width() - 16, 0, 14, height() - 4);
}

// Only notifies the handler. Accept is false in all the calls made from this file's event
// handling.
void TCustomAdvButtonEdit::CloseUp(bool Accept)
{
    if (OnCloseup)
        OnCloseup(this, Accept);
}

void TCustomAdvButtonEdit::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomAdvButtonEdit::ToggleDropDown()
{
    if (!m_popup)
        return;
    if (m_popup->isVisible())
        CloseUp(false);
    else
        DropDown();
}

void TCustomAdvButtonEdit::CalcPopupPosition(int &X, int &Y, int Width, int Height, bool LeftAligned) const
{
    const QScreen *s = screen();
    const QSize screenSize = s ? s->geometry().size() : QSize(1024, 768);
    const QPoint p = qiv::controls::popupPosition(mapToGlobal(QPoint(0, 0)), size(), QSize(Width, Height), screenSize,
                                                  LeftAligned, m_ctl3D);
    X = p.x();
    Y = p.y();
}

void TCustomAdvButtonEdit::setEditRect()
{
    const QMargins m = textMargins();
    // Only the right margin is managed; the others keep their values, and nothing is set when the
    // reserve is already in place.
    if (m.right() != buttonReserve)
        setTextMargins(m.left(), m.top(), buttonReserve, m.bottom());
}

void TCustomAdvButtonEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    paintButton(painter);
}

void TCustomAdvButtonEdit::paintButton(QPainter &painter)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = buttonRect();
    // initFrom has copied the widget's enabled state; clearing it greys the button alone when
    // dropping down is not possible.
    if (!CanDropDown())
        option.state &= ~QStyle::State_Enabled;
    else if (m_pressed)
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void TCustomAdvButtonEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    setEditRect();
}

void TCustomAdvButtonEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        setEditRect();
}

void TCustomAdvButtonEdit::setPressed(bool value)
{
    if (value == m_pressed)
        return;
    m_pressed = value;
    update(buttonRect());
}

void TCustomAdvButtonEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && CanDropDown() && buttonRect().contains(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        m_tracking = true;
        setPressed(true);
        event->accept();
        return;
    }
    if (isReadOnly() && event->button() == Qt::LeftButton)
        ReadOnlyClick(event);
    else
        QLineEdit::mousePressEvent(event);
}

void TCustomAdvButtonEdit::mouseMoveEvent(QMouseEvent *event)
{
    updateCursor(event->position().toPoint());
    if (m_tracking) {
        // Sliding off the button releases it but keeps tracking, so sliding back presses it again.
        // In an edit 100 wide the button covers x 84 to 97.
        setPressed(buttonRect().contains(event->position().toPoint()));
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TCustomAdvButtonEdit::stopTracking()
{
    setPressed(false);
    m_tracking = false;
}

void TCustomAdvButtonEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // Both flags are saved because stopTracking clears them, and it must run before the handlers
    // that the toggle calls. A release off the button finds m_pressed false and toggles nothing.
    const bool wasPressed = m_pressed;
    const bool wasTracking = m_tracking;
    stopTracking();
    if (wasPressed && event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        qiv::ui::guarded(this, [this] { ToggleDropDown(); });
    }
    // The base class never saw a press that began on the button, so it is not given the release
    // either.
    if (!wasTracking)
        QLineEdit::mouseReleaseEvent(event);
}

void TCustomAdvButtonEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (buttonRect().contains(event->position().toPoint())) {
        // Qt delivers the second press before the double click: forget it, so the release that
        // follows does not toggle the popup a second time.
        stopTracking();
        event->accept();
        return;
    }
    if (isReadOnly()) {
        ReadOnlyClick(event);
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
    selectAll();
}

void TCustomAdvButtonEdit::updateCursor(QPoint pos)
{
    if (buttonRect().contains(pos))
        setCursor(Qt::ArrowCursor);
    else
        setCursor(m_style == besDropDownList ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void TCustomAdvButtonEdit::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_F4:
        // Alt+F4 falls through to the base class instead of toggling.
        if (!alt) {
            qiv::ui::guarded(this, [this] { ToggleDropDown(); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape: {
        // Undo the last typing and forget it, so that a second Escape does not redo it.
        undo();
        // Read after the undo, because setText below resets both the modified flag and the cursor
        // position. setText also clears the undo history, and the blocker keeps this rewrite of
        // the same text from emitting signals.
        const bool modified = isModified();
        const int cursor = cursorPosition();
        {
            const QSignalBlocker blocker(this);
            setText(text());
        }
        setModified(modified);
        setCursorPosition(cursor);
        event->accept();
        return;
    }
    case Qt::Key_Up:
        if (alt) {
            // Alt+Up only closes and Alt+Down only opens; each is consumed even when there is
            // nothing to do.
            if (popupVisible())
                qiv::ui::guarded(this, [this] { CloseUp(false); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
        if (alt) {
            if (!popupVisible())
                qiv::ui::guarded(this, [this] { DropDown(); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an open drop-down is the drop-down's: it never reaches a dialog's default button.
        if (popupVisible()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

// A popup without a recorded opener counts as this edit's own, as does having no popup; only a
// different recorded opener gives false.
bool TCustomAdvButtonEdit::openedHere() const
{
    const QObject *opener = m_popup ? m_popup->property("qivOpenedBy").value<QObject *>() : nullptr;
    return !opener || opener == this;
}

// True when focus left merely because the popup's own window became active, which must not close
// the popup.
bool TCustomAdvButtonEdit::lostFocusToPopup(const QFocusEvent *event) const
{
    return event->reason() == Qt::ActiveWindowFocusReason && popupVisible() && openedHere()
           && QApplication::activeWindow() == m_popup->window();
}

void TCustomAdvButtonEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (lostFocusToPopup(event))
        return;
    stopTracking();
    // Runs on other focus losses even when no popup is visible, so an OnCloseup handler must cope
    // with that.
    qiv::ui::guarded(this, [this] { CloseUp(false); });
}

void TCustomAdvButtonEdit::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    // The repaint rebuilds the button's style option, in which initFrom records whether the
    // pointer is over the widget.
    if (isReadOnly())
        update();
}

void TCustomAdvButtonEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    if (isReadOnly())
        update();
}
