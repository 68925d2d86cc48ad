/*
 * Scrolls a window by moving its child controls and keeps two scroll bars in step with how far
 * those controls reach. An event filter on the host and its children feeds geometry changes into a
 * table of reaches; the farthest reach sets the ranges, and the ranges decide which bars show and
 * how far they go. A bar's new value comes back through scrollTo, which shifts the controls and
 * keeps the offset that turns their positions back into content coordinates. One updating flag,
 * shared by these steps, keeps the changes they make themselves from being counted as new ones.
 */
#include "platform/widgets/vcl/ControlScroller.h"

#include "platform/widgets/vcl/ControlAlign.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace qiv::controls {

ControlScroller::ControlScroller(QWidget *host, bool autoScroll)
    : QObject(host), m_host(host), m_autoScroll(autoScroll)
{
    // The lookup in of() goes by this name among the host's direct children, so the two strings
    // must stay the same.
    setObjectName(QStringLiteral("qivControlScroller"));
    m_updating = true; // the bars arrive as children of the host
    m_hbar = new QScrollBar(Qt::Horizontal, host);
    m_vbar = new QScrollBar(Qt::Vertical, host);
    m_hbar->hide();
    m_vbar->hide();
    m_horz = new TControlScrollBar(m_hbar, TControlScrollBar::sbHorizontal, this);
    m_vert = new TControlScrollBar(m_vbar, TControlScrollBar::sbVertical, this);
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Horizontal, v); });
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) { scrollTo(Qt::Vertical, v); });
    connect(m_horz, &TControlScrollBar::changed, this, &ControlScroller::updateRanges);
    connect(m_vert, &TControlScrollBar::changed, this, &ControlScroller::updateRanges);
    for (QObject *child : host->children())
        if (isControl(child))
            child->installEventFilter(this);
    host->installEventFilter(this);
    m_updating = false;
    updateRanges();
}

ControlScroller *ControlScroller::of(const QWidget *host)
{
    return host ? host->findChild<ControlScroller *>(QStringLiteral("qivControlScroller"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void ControlScroller::setAutoScroll(bool value)
{
    m_autoScroll = value;
    updateRanges();
}

// Calls nest with disableAutoRange: the ranges are worked out afresh when the last one is undone,
// which picks up what recount skipped meanwhile. A surplus call does nothing.
void ControlScroller::enableAutoRange()
{
    if (m_autoRangeOff > 0 && --m_autoRangeOff == 0)
        updateRanges();
}

// A class name beginning with Q marks a widget as Qt's own, so a control class named that way
// would neither scroll nor count towards the ranges.
bool ControlScroller::isControl(const QObject *object) const
{
    if (!object->isWidgetType() || object == m_hbar || object == m_vbar)
        return false;
    const auto *w = static_cast<const QWidget *>(object);
    return !w->isWindow() && w->metaObject()->className()[0] != 'Q';
}

QList<QWidget *> ControlScroller::controls() const
{
    QList<QWidget *> list;
    for (QObject *child : m_host->children())
        if (isControl(child))
            list << static_cast<QWidget *>(child);
    return list;
}

bool ControlScroller::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        // ChildAdded can come while the child is still being constructed and reports a base class,
        // so the filter goes on any widget here; ChildPolished comes later, when its real class
        // can be told.
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            if (QObject *child = static_cast<QChildEvent *>(event)->child(); child != m_hbar && child != m_vbar
                                                                               && child->isWidgetType()) {
                child->removeEventFilter(this);
                child->installEventFilter(this);
                controlChanged(child);
            }
            // A control added later lies above the bars: they come back on top.
            if (barsThere()) {
                m_hbar->raise();
                m_vbar->raise();
            }
            break;
        // The child may be half destroyed by now, so its pointer serves purely as a key into the
        // table and is not followed.
        case QEvent::ChildRemoved: recount(static_cast<QChildEvent *>(event)->child(), QPoint(), true); break;
        case QEvent::Resize:
        case QEvent::LayoutRequest: updateRanges(); break;
        default: break;
        }
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show
                || event->type() == QEvent::Hide)
               && watched->parent() == m_host) {
        controlChanged(watched);
    }
    return QObject::eventFilter(watched, event);
}

// An event may reach a control whose construction has not finished: until it has, it is no
// control and reaches nothing.
QPoint ControlScroller::reachOf(const QObject *control) const
{
    if (control->parent() != m_host || !isControl(control))
        return QPoint();
    const auto *w = static_cast<const QWidget *>(control);
    // Aligned controls are fitted to the part of the window the bars leave: they never reach
    // beyond it.
    if (w->isHidden() || alignOf(w) != alNone)
        return QPoint();
    // Adding the offset makes the reach independent of scrolling: a control 100 wide at 300,
    // scrolled by 50, sits at 250 and still reaches 250 + 100 + 50 = 400.
    return QPoint(w->x() + w->width() + m_offset.x(), w->y() + w->height() + m_offset.y());
}

void ControlScroller::controlChanged(QObject *control)
{
    recount(control, reachOf(control), false);
}

// The two axes of the farthest point may come from different controls. With reaches of 400 and
// 250, growing the second to 280 needs one comparison, but shrinking the first to 300 needs a pass
// over the table, since another control may now be the farthest.
void ControlScroller::recount(const QObject *control, QPoint now, bool gone)
{
    if (m_updating || !m_autoScroll || m_autoRangeOff > 0)
        return;
    const auto it = m_reach.constFind(control);
    // Copied out before the table changes, because removing or inserting invalidates the iterator.
    const QPoint was = it == m_reach.cend() ? QPoint() : *it;
    if (gone)
        m_reach.remove(control);
    else if (it != m_reach.cend() && was == now)
        return;
    else
        m_reach.insert(control, now);
    const QPoint farthest = m_farthest;
    if ((was.x() == m_farthest.x() && now.x() < was.x()) || (was.y() == m_farthest.y() && now.y() < was.y())) {
        m_farthest = QPoint();
        for (const QPoint &r : std::as_const(m_reach))
            m_farthest = QPoint(std::max(m_farthest.x(), r.x()), std::max(m_farthest.y(), r.y()));
    } else {
        m_farthest = QPoint(std::max(m_farthest.x(), now.x()), std::max(m_farthest.y(), now.y()));
    }
    if (m_farthest != farthest)
        showRanges();
}

// The ranges from the controls' extent (in content coordinates), then which bars show and how far
// each can scroll.
void ControlScroller::updateRanges()
{
    if (m_updating)
        return;
    // Without automatic ranging the ranges held by the two scroll bar objects stand, and just the
    // bars are laid out again.
    if (m_autoScroll && m_autoRangeOff == 0) {
        m_reach.clear();
        m_farthest = QPoint();
        for (QObject *child : m_host->children())
            if (isControl(child)) {
                const QPoint r = reachOf(child);
                m_reach.insert(child, r);
                m_farthest = QPoint(std::max(m_farthest.x(), r.x()), std::max(m_farthest.y(), r.y()));
            }
    }
    showRanges();
}

bool ControlScroller::barsThere() const { return m_hbar && m_vbar; }

void ControlScroller::showRanges()
{
    if (m_updating || !barsThere())
        return;
    m_updating = true;
    if (m_autoScroll && m_autoRangeOff == 0) {
        m_horz->blockSignals(true);
        m_vert->blockSignals(true);
        m_horz->SetRange(m_farthest.x());
        m_vert->SetRange(m_farthest.y());
        m_horz->blockSignals(false);
        m_vert->blockSignals(false);
    }
    const QRect inside = m_host->contentsRect();
    const int barW = m_vbar->sizeHint().width();
    const int barH = m_hbar->sizeHint().height();
    // Each bar takes room from the other. In a 200 by 100 window with bars 17 thick and ranges 210
    // and 95, the height suffices at first, the width does not, and the 83 left above the
    // horizontal bar then calls for the vertical one too. The width needs no second look: the
    // vertical answer can change only when the horizontal bar already shows.
    bool showV = m_vert->Visible() && m_vert->Range() > inside.height();
    const bool showH = m_horz->Visible() && m_horz->Range() > inside.width() - (showV ? barW : 0);
    showV = m_vert->Visible() && m_vert->Range() > inside.height() - (showH ? barH : 0);
    const int pageW = inside.width() - (showV ? barW : 0);
    const int pageH = inside.height() - (showH ? barH : 0);
    // A shrinking range can pull the bar's value down, which moves the controls back through
    // scrollTo; a bar not needed gets 0 and so returns them to the unscrolled position.
    m_hbar->setRange(0, showH ? std::max(0, m_horz->Range() - pageW) : 0);
    m_hbar->setPageStep(std::max(1, pageW));
    m_vbar->setRange(0, showV ? std::max(0, m_vert->Range() - pageH) : 0);
    m_vbar->setPageStep(std::max(1, pageH));
    // QRect's bottom and right are the last pixels inside, hence the + 1: with bottom 99 and a bar
    // 17 high, it starts at 83.
    m_hbar->setGeometry(inside.left(), inside.bottom() - barH + 1, pageW, barH);
    m_vbar->setGeometry(inside.right() - barW + 1, inside.top(), barW, pageH);
    const QMargins barsWere = barMargins();
    m_hbar->setVisible(showH);
    m_vbar->setVisible(showV);
    m_hbar->raise();
    m_vbar->raise();
    m_updating = false;
    // Aligned controls are fitted again only when the room taken by the bars changed, and after
    // the flag is cleared, so that the resulting moves are not ignored.
    if (barMargins() != barsWere)
        realign(m_host);
}

QMargins ControlScroller::barMargins() const
{
    if (!barsThere())
        return QMargins();
    // Asked relative to the host, so the margins are right even before the host itself is on
    // screen.
    return QMargins(0, 0, m_vbar->isVisibleTo(m_host) ? m_vbar->width() : 0,
                    m_hbar->isVisibleTo(m_host) ? m_hbar->height() : 0);
}

// Moves the controls by what the position changed.
void ControlScroller::scrollTo(Qt::Orientation orientation, int value)
{
    const QPoint was = m_offset;
    if (orientation == Qt::Horizontal)
        m_offset.setX(value);
    else
        m_offset.setY(value);
    const QPoint delta = was - m_offset;
    if (delta.isNull())
        return;
    // Moving from 0 to 30 takes a control at 100 to 70, and its reach stays the same, so the move
    // events need no recount. Hidden controls move too and are in place when shown.
    m_updating = true;
    for (QWidget *w : controls())
        if (alignOf(w) == alNone)
            w->move(w->pos() + delta);
    m_updating = false;
}

void ControlScroller::scrollInView(QWidget *control)
{
    if (!control || control->parentWidget() != m_host || !barsThere())
        return;
    const QRect inside = m_host->contentsRect().adjusted(0, 0, m_vbar->isVisible() ? -m_vbar->width() : 0,
                                                         m_hbar->isVisible() ? -m_hbar->height() : 0);
    const QRect r = control->geometry();
    if (r.left() < inside.left())
        m_hbar->setValue(m_hbar->value() + r.left() - inside.left());
    else if (r.right() > inside.right())
        m_hbar->setValue(m_hbar->value() + std::min(r.right() - inside.right(), r.left() - inside.left()));
    if (r.top() < inside.top())
        m_vbar->setValue(m_vbar->value() + r.top() - inside.top());
    else if (r.bottom() > inside.bottom())
        m_vbar->setValue(m_vbar->value() + std::min(r.bottom() - inside.bottom(), r.top() - inside.top()));
}

} // namespace qiv::controls
