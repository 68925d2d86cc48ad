/*
 * Draws a check box from stored bitmaps and runs its own press, drag and release logic. The mouse
 * handlers share two flags: m_tracking holds from a left press until the release or until the
 * control is hidden, and m_pressed says whether the pointer is inside during that time and picks
 * the bitmap. Mouse, Space and the caption's accelerator end in Click, which toggles and then
 * reports, while SetState changes the box without reporting. The caption drives both the size,
 * through adjustToContent, and the accelerator, through updateShortcut.
 */
#include "platform/widgets/std/TAdvCheckBox.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/db/NavImages.h"
#include "platform/widgets/vcl/DrawUtils.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>

using namespace qiv::controls;

TCustomAdvCheckBox::TCustomAdvCheckBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent fills the whole area it is asked for, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The size has to be set first: with an empty caption adjustToContent changes only the width
    // and keeps this height of 32.
    resize(97, 32);
    adjustToContent();
}

QSize TCustomAdvCheckBox::boxSize()
{
    return qiv::controls::navImage(QStringLiteral("CHKBOX_CHECKED")).size();
}

void TCustomAdvCheckBox::SetState(TCheckBoxState value)
{
    // A grayed box cannot be drawn from the bitmaps, so it is kept as unchecked.
    if (value == cbGrayed)
        value = cbUnchecked;
    if (value == m_state)
        return;
    m_state = value;
    update();
}

void TCustomAdvCheckBox::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        adjustToContent();
}

void TCustomAdvCheckBox::SetTextYOffset(int value)
{
    m_textYOffset = value;
    update();
}

void TCustomAdvCheckBox::SetCaption(const QString &value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    updateShortcut();
    adjustToContent();
    update();
}

void TCustomAdvCheckBox::Toggle()
{
    SetState(m_state == cbUnchecked ? cbChecked : cbUnchecked);
}

void TCustomAdvCheckBox::Click()
{
    // Toggled first, so that the handlers read the new state.
    Toggle();
    if (OnClick)
        OnClick(this);
    emit clicked();
}

QString TCustomAdvCheckBox::boxBitmapName() const
{
    if (m_state == cbChecked) {
        if (!isEnabled())
            return QStringLiteral("CHKBOX_CHECKEDDISABLED");
        return m_pressed ? QStringLiteral("CHKBOX_CHECKEDDOWN") : QStringLiteral("CHKBOX_CHECKED");
    }
    return m_pressed ? QStringLiteral("CHKBOX_UNCHECKEDDOWN") : QStringLiteral("CHKBOX_UNCHECKED");
}

void TCustomAdvCheckBox::adjustToContent()
{
    if (!m_autoSize)
        return;
    const QSize box = boxSize();
    if (m_caption.isEmpty()) {
        resize(qiv::text::heldControlExtent(box.width() + 2), height());
        return;
    }
    // The mnemonic flag leaves the ampersand out of the width. A text of 60 by 15 beside a box 13
    // wide asks for 75 by 18.
    const QSize text = QFontMetrics(font()).size(Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption);
    resize(qiv::controls::heldControlSize(QSize(text.width() + box.width() + 2, text.height() + 3)));
}

// Only the part to be painted is buffered: a box twenty thousand pixels square would have taken
// more than a gigabyte for the few pixels its window shows.
void TCustomAdvCheckBox::paintEvent(QPaintEvent *event)
{
    const QRect area = event->rect() & rect();
    if (area.isEmpty())
        return;
    // A new pixmap has undefined content; paintBox has to fill the background before anything else
    // is drawn.
    QPixmap buffer(area.size());
    {
        QPainter painter(&buffer);
        // Lets paintBox go on using widget coordinates: for an area starting at (40, 5), that
        // point lands on (0, 0) of the buffer.
        painter.translate(-area.topLeft());
        // A painter on a pixmap does not take over the widget's font.
        painter.setFont(font());
        paintBox(painter);
        paintOver(painter);
    }
    QPainter(this).drawPixmap(area.topLeft(), buffer);
}

void TCustomAdvCheckBox::paintBox(QPainter &painter)
{
    QRect rect = this->rect();
    painter.fillRect(rect, palette().color(backgroundRole()));
    DrawTransparentBitmap(painter, qiv::controls::navImage(boxBitmapName()), rect, DT_LEFT | DT_VCENTER);
    // Without a caption there is no focus frame either.
    if (m_caption.isEmpty())
        return;
    // Only the top edge moves, so the vertically centred caption shifts by about half the offset:
    // 4 lowers it by 2 pixels.
    rect.setTop(rect.top() + m_textYOffset);
    const int flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect, qtTextFlags(flags) | Qt::TextShowMnemonic, m_caption);
    } else {
        DrawEngravedText(painter, rect, m_caption, flags);
    }
    if (hasFocus()) {
        rect.setLeft(rect.left() - 2);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TCustomAdvCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Qt keeps the pointer grabbed by the pressed widget until the release, as a capture would.
    m_tracking = true;
    m_pressed = true;
    update();
}

void TCustomAdvCheckBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Dragging out lifts the box and dragging back presses it again; the release acts on the last
    // of these states.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_pressed) {
        m_pressed = inside;
        update();
    }
}

void TCustomAdvCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Read before endTracking clears it. Tracking ends ahead of the click, so that the handlers
    // find the control released, even if they hide it.
    const bool wasPressed = m_pressed;
    endTracking();
    if (wasPressed)
        qiv::ui::guarded(this, [this] { Click(); });
}

void TCustomAdvCheckBox::endTracking()
{
    m_tracking = false;
    m_pressed = false;
    update();
}

void TCustomAdvCheckBox::keyPressEvent(QKeyEvent *event)
{
    // Space clicks at the key press, without the pressed look; with Shift, Ctrl or Alt it goes on
    // to the base class.
    if (event->key() == Qt::Key_Space && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        && focusPolicy() != Qt::NoFocus) {
        qiv::ui::guarded(this, [this] { Click(); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TCustomAdvCheckBox::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        adjustToContent();
        update();
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool TCustomAdvCheckBox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        // The accelerator of the caption focuses the control and clicks it.
        if (focusPolicy() != Qt::NoFocus && !hasFocus())
            setFocus(Qt::ShortcutFocusReason);
        qiv::ui::guarded(this, [this] { Click(); });
        return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    case QEvent::Hide:
        // A control hidden while pressed would otherwise stay tracking (a cancel of the mode).
        if (m_tracking)
            endTracking();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TCustomAdvCheckBox::updateShortcut()
{
    // The old key has to go before a new one is grabbed, or it would still click the box. A
    // caption such as "&Find" gives Alt+F; one without a mnemonic leaves the id at 0, meaning
    // none.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}

TAdvCheckBox::TAdvCheckBox(QWidget *parent) : TCustomAdvCheckBox(parent) {}
