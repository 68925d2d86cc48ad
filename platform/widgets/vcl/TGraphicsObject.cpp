/*
 * Keeps the drawing settings of a pen and a brush and turns them into a QPen or QBrush on request.
 * The setters store their value, clamped where it has a range, and raise OnChange through changed,
 * as Assign does; qpen and qbrush build their result from the current fields at each call.
 */
#include "platform/widgets/vcl/TGraphicsObject.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/VclColor.h"

void TGraphicsObject::changed()
{
    if (OnChange)
        OnChange(this);
}

void TPen::SetColor(int value)
{
    m_color = value;
    changed();
}

void TPen::SetMode(int value)
{
    m_mode = std::clamp(value, int(pmBlack), int(pmNotXor));
    changed();
}

void TPen::SetStyle(int value)
{
    // qpen uses this as an index into kStyles, so it must stay within the enum's range.
    m_style = std::clamp(value, int(psSolid), int(psInsideFrame));
    changed();
}

void TPen::SetWidth(int value)
{
    m_width = std::max(1, value);
    changed();
}

void TPen::Assign(const TPen *Source)
{
    if (!Source)
        return;
    m_color = Source->m_color;
    m_mode = Source->m_mode;
    m_style = Source->m_style;
    m_width = Source->m_width;
    changed();
}

QPen TPen::qpen() const
{
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    QColor color = qiv::controls::colorFromTColor(m_color);
    // Black and white modes override the colour; apart from pmNop, which draws nothing, other
    // modes keep m_color.
    if (m_mode == pmBlack)
        color = Qt::black;
    else if (m_mode == pmWhite)
        color = Qt::white;
    QPen pen(color, m_width, kStyles[m_style], Qt::FlatCap, Qt::MiterJoin);
    if (m_mode == pmNop)
        pen.setStyle(Qt::NoPen);
    return pen;
}

void TBrush::SetColor(int value)
{
    m_color = value;
    changed();
}

void TBrush::SetStyle(int value)
{
    m_style = std::clamp(value, int(bsSolid), int(bsDiagCross));
    changed();
}

TBitmap *TBrush::Bitmap() const { return m_bitmap.data(); }

void TBrush::SetBitmap(TBitmap *value)
{
    m_bitmap = value;
    changed();
}

void TBrush::Assign(const TBrush *Source)
{
    if (!Source)
        return;
    m_color = Source->m_color;
    m_style = Source->m_style;
    // Both brushes then refer to the same bitmap; its pixels are not copied.
    m_bitmap = Source->m_bitmap;
    changed();
}

QBrush TBrush::qbrush() const
{
    static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                             Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // A bitmap with an image wins over colour and style; an empty one falls back to them.
    if (m_bitmap && !m_bitmap->image().isNull())
        return QBrush(m_bitmap->image());
    return QBrush(qiv::controls::colorFromTColor(m_color), kStyles[m_style]);
}
