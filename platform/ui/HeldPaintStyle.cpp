#include "platform/ui/HeldPaintStyle.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

namespace qiv::ui {

namespace {

// Beyond what shows, so that an element's cut edges and its shadows stay out of sight.
constexpr int kMargin = 64;

// What the painter can show, in the element's coordinates: the part of the device being painted
// (the whole device when no part is named), mapped back through the painter's transforms, within
// the painter's clip.
QRect shownRect(const QPainter *painter)
{
    QRect shown;
    if (const QPaintEngine *engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty())
        shown = engine->systemClip().boundingRect();
    else if (const QPaintDevice *device = painter->device())
        shown = QRect(0, 0, device->width(), device->height());
    bool invertible = false;
    const QTransform back = painter->deviceTransform().inverted(&invertible);
    if (!invertible)
        return {};
    shown = back.mapRect(shown);
    if (painter->hasClipping())
        shown &= painter->clipBoundingRect().toAlignedRect();
    return shown;
}

// Runs draw with the option's rectangle cut to what shows when the element is too large to paint
// whole; the option is the caller's and gets its rectangle back.
template <class Draw>
void drawHeld(const QStyleOption *option, const QPainter *painter, Draw draw)
{
    const QRect whole = option->rect;
    if (qint64(whole.width()) * whole.height() <= HeldPaintStyle::kMaxPaintedPixels) {
        draw();
        return;
    }
    const QRect cut = shownRect(painter).adjusted(-kMargin, -kMargin, kMargin, kMargin) & whole;
    if (cut.isEmpty())
        return;
    auto *held = const_cast<QStyleOption *>(option);
    struct Restore {
        QStyleOption *option;
        QRect rect;
        ~Restore() { option->rect = rect; }
    } restore{held, whole};
    held->rect = cut;
    draw();
}

} // namespace

HeldPaintStyle::HeldPaintStyle() = default;

void HeldPaintStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    drawHeld(option, painter, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
}

// A tool button, a scroll bar or a group box lays its parts out in its rectangle and paints its
// faces as primitives, which are held; a combo box and a spin box are painted whole.
void HeldPaintStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    const auto draw = [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); };
    if (control == CC_ComboBox || control == CC_SpinBox)
        drawHeld(option, painter, draw);
    else
        draw();
}

} // namespace qiv::ui
