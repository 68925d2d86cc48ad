/*
 * Paints a two-colour gradient as solid strips, and fills an area with repeated copies of an
 * image. Both work in the painter's own coordinates and handle an empty rectangle by drawing
 * nothing.
 */
#include "platform/widgets/std/Grafxes.h"

#include "platform/widgets/vcl/VclColor.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace qiv::controls {

void GradientFill(QPainter &canvas, const QRect &rect, int startColor, int style, int endColor)
{
    const QColor from = colorFromTColor(startColor);
    const QColor to = colorFromTColor(endColor);
    const qint64 w = rect.width();
    const qint64 h = rect.height();
    // From 200 to 100, step 128 gives 200 - 12800 / 255 = 150; step 255 lands exactly on the end
    // value.
    const auto channel = [](int start, int end, qint64 i) { return int((start + i * (end - start) / 255) & 0xFF); };
    for (qint64 i = 0; i < 256; ++i) {
        const QColor colour(channel(from.red(), to.red(), i), channel(from.green(), to.green(), i),
                            channel(from.blue(), to.blue(), i));
        QRect strip;
        if (style == gsVertical) {
            // Each strip ends where the next begins, so rounding leaves no gaps. At height 100,
            // strips 0 and 1 are empty and strip 2 covers row 0.
            const qint64 top = rect.top() + i * h / 256;
            const qint64 bottom = rect.top() + (i + 1) * h / 256;
            strip = QRect(rect.left(), int(top), rect.width(), int(bottom - top));
        } else {
            const qint64 left = rect.left() + i * w / 256;
            const qint64 right = rect.left() + (i + 1) * w / 256;
            strip = QRect(int(left), rect.top(), int(right - left), rect.height());
        }
        if (!strip.isEmpty())
            canvas.fillRect(strip, colour);
    }
}

void TileBitmap(QPainter &canvas, const QRect &rect, const QImage &bitmap)
{
    // A null image has zero size, and the loops below would never advance.
    if (bitmap.isNull() || rect.isEmpty())
        return;
    canvas.save();
    canvas.setClipRect(rect, Qt::IntersectClip);
    const int w = bitmap.width();
    const int h = bitmap.height();
    for (int y = rect.top(); y <= rect.bottom(); y += h) {
        for (int x = rect.left(); x <= rect.right(); x += w) {
            // QRect::right() is the last column inside, hence the + 1: 30-wide tiles over 100
            // columns end with one 10 wide.
            const int cw = qMin(w, rect.right() + 1 - x);
            const int ch = qMin(h, rect.bottom() + 1 - y);
            canvas.drawImage(QPoint(x, y), bitmap, QRect(0, 0, cw, ch));
        }
    }
    canvas.restore();
}

} // namespace qiv::controls
