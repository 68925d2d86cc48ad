/*
 * Paints drag outlines and selection marks above the stage's controls. A TMultiShape holds
 * rectangles relative to a movable point; MoveTo registers it with the overlay, which asks for its
 * drawnRects at each paint. Hide, also run by the destructor, takes the shape out again, so the
 * overlay doesn't keep a pointer to a destroyed shape.
 */
#include "designer/stage/TMultiShape.h"

#include "designer/stage/CursorClip.h"
#include "designer/stage/DesignedControls.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

TDsnOverlay::TDsnOverlay(QWidget *stage) : QWidget(stage)
{
    qiv::designer::markDesignAid(this);
    // Lets clicks through to the controls and handles beneath, as the overlay covers the whole
    // stage.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    refresh();
    show();
}

void TDsnOverlay::addShape(TMultiShape *shape)
{
    // MoveTo comes here on every drag step, so a shape already listed is only repainted.
    if (!m_shapes.contains(shape))
        m_shapes << shape;
    refresh();
}

void TDsnOverlay::removeShape(TMultiShape *shape)
{
    m_shapes.removeAll(shape);
    update();
}

void TDsnOverlay::setMarkedControls(const QList<QWidget *> &controls)
{
    m_marked.clear();
    for (QWidget *control : controls)
        m_marked << control;
    refresh();
}

QList<QWidget *> TDsnOverlay::markedControls() const
{
    QList<QWidget *> result;
    // Controls destroyed since they were marked have become null and are skipped.
    for (const QPointer<QWidget> &control : m_marked) {
        if (control)
            result << control.data();
    }
    return result;
}

void TDsnOverlay::refresh()
{
    // Keeps the overlay's origin on the stage's, so stage coordinates can be painted unconverted.
    if (QWidget *stage = parentWidget())
        setGeometry(stage->rect());
    raise();
    update();
}

void TDsnOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (const TMultiShape *shape : std::as_const(m_shapes)) {
        QPen pen(shape->Color, shape->PenWidth, shape->PenStyle);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QRect &rect : shape->drawnRects())
            painter.drawRect(rect);
    }
    const QColor grey(0x80, 0x80, 0x80);
    painter.setPen(grey);
    painter.setBrush(grey);
    for (const QWidget *control : markedControls()) {
        if (!control->isVisible())
            continue;
        const QRect r(control->mapTo(parentWidget(), QPoint(0, 0)), control->size());
        const int s = markSize - 1; // a filled square of markSize pixels including its outline
        painter.drawRect(r.left(), r.top(), s, s);
        // The marks lie inside the control: the right one ends on its last pixel column.
        painter.drawRect(r.left() + r.width() - markSize, r.top(), s, s);
        painter.drawRect(r.left(), r.top() + r.height() - markSize, s, s);
        painter.drawRect(r.left() + r.width() - markSize, r.top() + r.height() - markSize, s, s);
    }
}

TMultiShape::TMultiShape(TDsnOverlay *overlay) : m_overlay(overlay) {}

TMultiShape::~TMultiShape()
{
    Hide();
}

void TMultiShape::AddControl(QWidget *Control)
{
    if (!Control || !m_overlay)
        return;
    const QPoint at = Control->parentWidget() ? Control->parentWidget()->mapTo(m_overlay->parentWidget(), Control->pos())
                                              : Control->pos();
    // With Origin (50, 50), a control at (40, 30) is stored at (-10, -20); MoveTo (56, 50) then
    // draws it at (46, 30).
    m_rects << QRect(at - Origin, Control->size());
}

void TMultiShape::Reset()
{
    // Leaves one empty rectangle, since SetWidth and SetHeight change the first one and do nothing
    // on an empty list.
    m_rects = {QRect(0, 0, 0, 0)};
}

void TMultiShape::SetWidth(int Value)
{
    if (!m_rects.isEmpty())
        m_rects.first().setWidth(Value);
}

void TMultiShape::SetHeight(int Value)
{
    if (!m_rects.isEmpty())
        m_rects.first().setHeight(Value);
}

void TMultiShape::MoveTo(QPoint Point)
{
    m_at = Point;
    m_shown = true;
    if (m_overlay)
        m_overlay->addShape(this);
}

void TMultiShape::ClipTo(const QWidget *Control)
{
    qiv::designer::CursorClip::clipTo(Control, this);
}

void TMultiShape::Hide()
{
    // Released before the shown check, because a press without a move has clipped the pointer but
    // never shown the shape.
    qiv::designer::CursorClip::release(this);
    if (!m_shown)
        return;
    m_shown = false;
    if (m_overlay)
        m_overlay->removeShape(this);
}

QList<QRect> TMultiShape::drawnRects() const
{
    QList<QRect> result;
    if (!m_shown)
        return result;
    for (const QRect &rect : m_rects)
        result << QRect(m_at + rect.topLeft(), rect.size()).normalized();
    return result;
}
