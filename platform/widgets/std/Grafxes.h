#pragma once

#include <QtCore/QRect>

class QImage;
class QPainter;

// The gradient and tiling routines of the gradient page control.
namespace qiv::controls {

enum GradientStyle { gsHorizontal = 0, gsVertical = 1 };

// Fills rect with 256 strips (horizontal: side by side; vertical: one above the other) running
// from the start colour to the end colour (TColor values); each channel of strip i is
// start + i * (end - start) div 255, kept to its low 8 bits.
void GradientFill(QPainter &canvas, const QRect &rect, int startColor, int style, int endColor);
// Tiles the bitmap over rect from its top-left corner, the last tiles cut at its edges.
void TileBitmap(QPainter &canvas, const QRect &rect, const QImage &bitmap);

} // namespace qiv::controls
