/*
 * Translates the colour and font height numbers the grids store into Qt's types, and font heights
 * back again.
 */
#include "platform/widgets/db/GridTypes.h"

#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace qiv::controls {

QColor toQColor(int color)
{
    // Plain colours hold red in the lowest byte: clNavy, 0x800000, gives red 0, green 0, blue 128.
    if ((color & clSystemColor) != clSystemColor)
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette palette = QGuiApplication::palette();
    switch (color) {
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clGrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    // A system colour without a case of its own is shown as the window background.
    default:
        return palette.color(QPalette::Window);
    }
}

int vclFontHeight(const QFont &font)
{
    // QFontInfo gives the pixel size of the font really used, even where the font was set in
    // points.
    return -QFontInfo(font).pixelSize();
}

void setVclFontHeight(QFont &font, int height)
{
    // The sign is dropped, so -12 and 12 both give 12 pixels; 0 becomes 1, because Qt accepts only
    // sizes above zero.
    font.setPixelSize(qMax(1, qAbs(height)));
}

} // namespace qiv::controls
