/*
 * Scrolls a frame's child controls by moving the controls themselves, with two scroll bars that
 * float above them. Changes to the children, the frame's size or the range settings lead to
 * updateRanges, which measures the content, decides which bars show and sets how far each can go.
 * A bar's new value, from the user or from SetPosition, runs scrollTo, which shifts the controls
 * by the difference. m_offset is the scroll already applied, so content coordinates are widget
 * coordinates plus m_offset. m_updating keeps moves made here from starting another measurement.
 */
#include "controls/TScrollBox.h"

#include <QtCore/QEvent>
#include <QtWidgets/QScrollBar>

TControlScrollBar::TControlScrollBar(QScrollBar *bar, TScrollBarKind kind, QObject *parent)
    : QObject(parent), m_bar(bar), m_kind(kind)
{
    bar->setSingleStep(m_increment);
}

// A step below 1 becomes 1, so 0 or -5 still scrolls by one pixel per arrow click.
void TControlScrollBar::SetIncrement(int value)
{
    m_increment = std::max(1, value);
    if (m_bar)
        m_bar->setSingleStep(m_increment);
}

int TControlScrollBar::Position() const { return m_bar ? m_bar->value() : 0; }

void TControlScrollBar::SetPosition(int value)
{
    if (m_bar)
        m_bar->setValue(value);
}

// The range is the full extent of the content, not the bar's maximum; updateRanges, run through
// changed, takes the visible page off it.
void TControlScrollBar::SetRange(int value)
{
    m_range = std::max(0, value);
    emit changed();
}

bool TControlScrollBar::Tracking() const { return m_bar && m_bar->hasTracking(); }

void TControlScrollBar::SetTracking(bool value)
{
    if (m_bar)
        m_bar->setTracking(value);
}

void TControlScrollBar::SetVisible(bool value)
{
    m_visible = value;
    emit changed();
}

// isHidden() asks for the bar's own flag, so this can be true while the box itself is not on the
// screen.
bool TControlScrollBar::IsScrollBarVisible() const { return m_bar && !m_bar->isHidden(); }

void TControlScrollBar::Assign(const TControlScrollBar *Source)
{
    if (!Source)
        return;
    m_buttonSize = Source->m_buttonSize;
    m_color = Source->m_color;
    m_margin = Source->m_margin;
    m_parentColor = Source->m_parentColor;
    m_smooth = Source->m_smooth;
    m_size = Source->m_size;
    m_style = Source->m_style;
    m_thumbSize = Source->m_thumbSize;
    SetIncrement(Source->m_increment);
    // Set without a signal of its own: SetRange below emits changed once, and the owner then sees
    // the new visibility and range together.
    m_visible = Source->m_visible;
    SetRange(Source->m_range);
    // Comes last because a QScrollBar clamps its value to its current range. The kind stays what
    // it was, as it belongs to the bar.
    SetPosition(Source->Position());
}

TScrollBox::TScrollBox(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_horz = new TControlScrollBar(m_hbar, TControlScrollBar::sbHorizontal, this);
    m_vert = new TControlScrollBar(m_vbar, TControlScrollBar::sbVertical, this);
    // Both bars start hidden; updateRanges shows one when the content outgrows the frame.
    m_hbar->hide();
    m_vbar->hide();
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Horizontal, v); });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Vertical, v); });
    connect(m_horz, &TControlScrollBar::changed, this, &TScrollBox::updateRanges);
    connect(m_vert, &TControlScrollBar::changed, this, &TScrollBox::updateRanges);
    resize(185, 41);
}

void TScrollBox::SetAutoScroll(bool value)
{
    m_autoScroll = value;
    updateRanges();
}

// 0 is no frame and any other value a styled panel. The frame's width changes contentsRect(), so
// the pages are worked out again.
void TScrollBox::SetBorderStyle(int value)
{
    setFrameShape(value == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
    updateRanges();
}

// Counts one suspension down and measures only when the last one ends; a call with none pending
// does nothing.
void TScrollBox::EnableAutoRange()
{
    if (m_autoRangeOff > 0 && --m_autoRangeOff == 0)
        updateRanges();
}

// The direct children that scroll. A class name starting with Q marks a plain Qt widget, which
// stays where it is; this is what leaves out the two QScrollBars.
QList<QWidget *> TScrollBox::controls() const
{
    QList<QWidget *> list;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->metaObject()->className()[0] != 'Q')
            list << w;
    return list;
}

bool TScrollBox::event(QEvent *event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        auto *child = static_cast<QChildEvent *>(event)->child();
        // A child made with this box as its parent may not be fully constructed yet and can still
        // report a Qt class name, so controls() would pass over it. The filter catches its later
        // move, resize or show and measures again.
        if (event->type() == QEvent::ChildAdded && child->isWidgetType() && child != m_hbar && child != m_vbar)
            child->installEventFilter(this);
        const bool handled = QFrame::event(event);
        updateRanges();
        return handled;
    }
    return QFrame::event(event);
}

bool TScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    // The filter stays installed on a control that moves to another parent, so its events count
    // only while it is still a child here. The event itself goes on to the control.
    if (watched->parent() == this
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::Hide))
        updateRanges();
    return QFrame::eventFilter(watched, event);
}

void TScrollBox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateRanges();
}

// The ranges from the controls' extent (in content coordinates), then which bars show and how far
// each can scroll.
void TScrollBox::updateRanges()
{
    // Children arrive while the box makes its own scroll bars.
    if (m_updating || !m_horz || !m_vert)
        return;
    m_updating = true;
    // With automatic scrolling off or suspended, the ranges stay as SetRange left them.
    if (m_autoScroll && m_autoRangeOff == 0) {
        int right = 0;
        int bottom = 0;
        for (QWidget *w : controls()) {
            if (w->isHidden())
                continue;
            // A scrolled control's x() is already shifted, so the offset is added back: x 200,
            // width 80 and offset 100 give a right edge of 380. Without it the range would shrink
            // while scrolling.
            right = std::max(right, w->x() + w->width() + m_offset.x());
            bottom = std::max(bottom, w->y() + w->height() + m_offset.y());
        }
        // SetRange emits changed, which asks for this very method; values computed here need no
        // such request.
        m_horz->blockSignals(true);
        m_vert->blockSignals(true);
        m_horz->SetRange(right);
        m_vert->SetRange(bottom);
        m_horz->blockSignals(false);
        m_vert->blockSignals(false);
    }
    const QRect inside = contentsRect();
    const int barW = m_vbar->sizeHint().width();
    const int barH = m_hbar->sizeHint().height();
    // Each bar takes room from the other, so the vertical one is tested twice. With 200 x 100
    // inside, bars 16 thick and ranges 210 x 95, the first test says no (95 > 100), the horizontal
    // bar shows (210 > 200), and the second test says yes (95 > 84).
    bool showV = m_vert->Visible() && m_vert->Range() > inside.height();
    const bool showH = m_horz->Visible() && m_horz->Range() > inside.width() - (showV ? barW : 0);
    showV = m_vert->Visible() && m_vert->Range() > inside.height() - (showH ? barH : 0);
    const int pageW = inside.width() - (showV ? barW : 0);
    const int pageH = inside.height() - (showH ? barH : 0);
    // The last position puts the content's end at the page's end: range 210 and page 184 give 0 to
    // 26. A bar that does not show gets 0 to 0, which pulls its value to 0 and brings the controls
    // back.
    m_hbar->setRange(0, showH ? std::max(0, m_horz->Range() - pageW) : 0);
    m_hbar->setPageStep(std::max(1, pageW));
    m_vbar->setRange(0, showV ? std::max(0, m_vert->Range() - pageH) : 0);
    m_vbar->setPageStep(std::max(1, pageH));
    // QRect::bottom() is the last row inside, hence the + 1: bottom 100 and height 16 give rows 85
    // to 100.
    m_hbar->setGeometry(inside.left(), inside.bottom() - barH + 1, pageW, barH);
    m_vbar->setGeometry(inside.right() - barW + 1, inside.top(), barW, pageH);
    m_hbar->setVisible(showH);
    m_vbar->setVisible(showV);
    // Controls added after the bars would otherwise lie over them.
    m_hbar->raise();
    m_vbar->raise();
    m_updating = false;
}

// Moves the controls by what the position changed.
void TScrollBox::scrollTo(Qt::Orientation orientation, int value)
{
    const QPoint was = m_offset;
    if (orientation == Qt::Horizontal)
        m_offset.setX(value);
    else
        m_offset.setY(value);
    // Old minus new, so raising the offset from 0 to 30 moves the controls by -30, to the left or
    // up.
    const QPoint delta = was - m_offset;
    if (delta.isNull())
        return;
    // Each move comes back through eventFilter; the flag stops a measurement while only some of
    // the controls have moved.
    m_updating = true;
    for (QWidget *w : controls())
        w->move(w->pos() + delta);
    m_updating = false;
}

// Takes direct children only; anything else, or null, is ignored.
void TScrollBox::ScrollInView(QWidget *control)
{
    if (!control || control->parentWidget() != this)
        return;
    const QRect inside = contentsRect().adjusted(0, 0, m_vbar->isVisible() ? -m_vbar->width() : 0,
                                                 m_hbar->isVisible() ? -m_hbar->height() : 0);
    const QRect r = control->geometry();
    // The smaller of the two distances keeps the near edge in sight when the control is larger
    // than the view. In a view of 0 to 99, a control from 60 to 209 overshoots by 110 but moves by
    // 60, so its left edge lands on 0.
    if (r.left() < inside.left())
        m_hbar->setValue(m_hbar->value() + r.left() - inside.left());
    else if (r.right() > inside.right())
        m_hbar->setValue(m_hbar->value() + std::min(r.right() - inside.right(), r.left() - inside.left()));
    if (r.top() < inside.top())
        m_vbar->setValue(m_vbar->value() + r.top() - inside.top());
    else if (r.bottom() > inside.bottom())
        m_vbar->setValue(m_vbar->value() + std::min(r.bottom() - inside.bottom(), r.top() - inside.top()));
}
