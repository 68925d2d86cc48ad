#pragma once

#include <QtWidgets/QProxyStyle>

namespace qiv::ui {

// The program's style: the platform's own, except for a control far larger than anything a window
// shows. Qt's styles paint a button's face, a frame, a panel, a combo box or a spin box through a
// picture of the control's whole size (a tool button 20000 pixels square took 1.6 GB), so such an
// element larger than kMaxPaintedPixels is painted as the part of it that the painter can show,
// grown by a margin that keeps its cut edges out of sight: what shows looks the same, and the
// picture is no larger than the window. Texts and the parts laid out inside a control keep the
// control's whole rectangle.
class HeldPaintStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // An element up to 4096 pixels square paints whole, as the platform's style paints it.
    static constexpr qint64 kMaxPaintedPixels = qint64(4096) * 4096;

    HeldPaintStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
};

} // namespace qiv::ui
