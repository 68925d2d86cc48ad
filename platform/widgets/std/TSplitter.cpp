/*
 * Turns mouse drags on a bar into new sizes for the sibling controls on either side of it. The
 * handlers measure the drag from the press point and pass a distance to moveBy(), which finds the
 * neighbours afresh, limits the size, asks OnCanResize and then lays out both controls and the
 * bar. The bar's own shape decides the axis throughout, so the same code serves both directions.
 */
#include "platform/widgets/std/TSplitter.h"

#include "platform/ui/Guarded.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

TSplitter::TSplitter(QWidget *parent) : QWidget(parent)
{
    resize(3, 100);
    setCursor(Qt::SplitHCursor);
}

void TSplitter::SetBeveled(bool value)
{
    m_beveled = value;
    update();
}

void TSplitter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The axis follows from the shape, so the cursor is chosen again after each resize.
    setCursor(vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

// The sibling control that touches the bar on that side and overlaps it along the bar.
QWidget *TSplitter::neighbour(bool before) const
{
    if (!parentWidget())
        return nullptr;
    const QRect bar = geometry();
    for (QWidget *w : parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Skips hidden siblings and those whose class name starts with Q, as Qt's own widgets do.
        if (w == this || w->isHidden() || w->metaObject()->className()[0] == 'Q')
            continue;
        const QRect r = w->geometry();
        if (vertical()) {
            // QRect::right() is the last pixel inside, hence the + 1: a control at 0 with width
            // 100 has right() 99 and touches a bar at 100.
            const bool touches = before ? r.right() + 1 == bar.left() : r.left() == bar.right() + 1;
            if (touches && r.top() <= bar.bottom() && r.bottom() >= bar.top())
                return w;
        } else {
            const bool touches = before ? r.bottom() + 1 == bar.top() : r.top() == bar.bottom() + 1;
            if (touches && r.left() <= bar.right() && r.right() >= bar.left())
                return w;
        }
    }
    return nullptr;
}

bool TSplitter::moveBy(int delta)
{
    QWidget *before = neighbour(true);
    QWidget *after = neighbour(false);
    if (!before || delta == 0)
        return false;
    const int oldSize = vertical() ? before->width() : before->height();
    const int afterSize = after ? (vertical() ? after->width() : after->height()) : 0;
    int newSize = oldSize + delta;
    // Growth stops where the control after the bar would fall below the minimum. With sizes 100
    // and 80 and a minimum of 30, the most is 150, so a delta of 70 gives 150. If that control is
    // already below the minimum, the max() with oldSize forbids growth without forcing a shrink.
    const int most = after ? oldSize + afterSize - m_minSize : oldSize + delta;
    newSize = std::min(newSize, std::max(most, oldSize));
    if (newSize < m_minSize)
        newSize = m_autoSnap ? 0 : m_minSize;
    bool accept = true;
    if (OnCanResize)
        OnCanResize(this, newSize, accept);
    // The handler may have changed newSize, so negative values are cut off here.
    newSize = std::max(0, newSize);
    if (!accept || newSize == oldSize)
        return false;
    const int d = newSize - oldSize;
    if (vertical()) {
        before->resize(newSize, before->height());
        move(x() + d, y());
        // Shifting by d and narrowing by d keeps the far edge in place.
        if (after)
            after->setGeometry(after->x() + d, after->y(), std::max(0, after->width() - d), after->height());
    } else {
        before->resize(before->width(), newSize);
        move(x(), y() + d);
        if (after)
            after->setGeometry(after->x(), after->y() + d, after->width(), std::max(0, after->height() - d));
    }
    if (OnMoved)
        OnMoved(this);
    return true;
}

void TSplitter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_beveled)
        return;
    p.setPen(palette().light().color());
    p.drawLine(vertical() ? QLine(0, 0, 0, height() - 1) : QLine(0, 0, width() - 1, 0));
    p.setPen(palette().dark().color());
    p.drawLine(vertical() ? QLine(width() - 1, 0, width() - 1, height() - 1) : QLine(0, height() - 1, width() - 1, height() - 1));
}

int TSplitter::dragDelta(const QPoint &global) const
{
    const QPoint d = global - m_pressAt;
    return vertical() ? d.x() : d.y();
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_pressAt = event->globalPosition().toPoint();
    m_applied = 0;
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || m_resizeStyle != rsUpdate)
        return QWidget::mouseMoveEvent(event);
    // The bar itself moves under the mouse, so the delta is measured from where it was pressed.
    const int want = dragDelta(event->globalPosition().toPoint()) - m_applied;
    const int before = vertical() ? x() : y();
    qiv::ui::guarded(this, [&] {
        // Counts the distance the bar really moved, not the one wanted. If 50 was wanted and
        // limits allowed 20, the other 30 is still wanted at the next mouse move.
        if (moveBy(want))
            m_applied += (vertical() ? x() : y()) - before;
    });
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    // The other styles have moved nothing so far, so the whole distance is applied at once.
    if (m_resizeStyle != rsUpdate)
        qiv::ui::guarded(this, [&] { moveBy(dragDelta(event->globalPosition().toPoint())); });
}
