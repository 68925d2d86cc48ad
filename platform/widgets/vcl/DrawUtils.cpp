#include "platform/widgets/vcl/DrawUtils.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace qiv::controls {

namespace {

struct FlagMapping
{
    int drawText;
    int qt;
};

constexpr FlagMapping kFlagTable[] = {
    {DT_CENTER, Qt::AlignHCenter},
    {DT_RIGHT, Qt::AlignRight},
    {DT_VCENTER, Qt::AlignVCenter},
    {DT_BOTTOM, Qt::AlignBottom},
    {DT_WORDBREAK, Qt::TextWordWrap},
    {DT_SINGLELINE, Qt::TextSingleLine},
    {DT_EXPANDTABS, Qt::TextExpandTabs},
    {DT_NOCLIP, Qt::TextDontClip},
};

// The bitmap with its transparent part cleared: kept as it is when it carries transparency of its
// own, otherwise keyed out by the colour of its lower-left pixel.
QImage withTransparency(const QImage &bitmap)
{
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    bool ownAlpha = false;
    for (int y = 0; y < image.height() && !ownAlpha && bitmap.hasAlphaChannel(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width && !ownAlpha; ++x)
            ownAlpha = qAlpha(line[x]) < 255;
    }
    if (ownAlpha)
        return image;
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] == key)
                line[x] = 0;
        }
    }
    return image;
}

} // namespace

int qtTextFlags(int drawTextFlags)
{
    int flags = drawTextFlags & 0xFFFF;
    // Vertical placement applies to a single line only; other text starts at the top.
    if (!(flags & DT_SINGLELINE))
        flags &= ~(DT_VCENTER | DT_BOTTOM);
    int qt = 0;
    for (const FlagMapping &m : kFlagTable) {
        if (flags & m.drawText)
            qt |= m.qt;
    }
    if (!(qt & Qt::AlignHorizontal_Mask))
        qt |= Qt::AlignLeft;
    if (!(qt & Qt::AlignVertical_Mask))
        qt |= Qt::AlignTop;
    // An ampersand marks the accelerator character unless the caller says the text has none.
    if (!(flags & DT_NOPREFIX))
        qt |= Qt::TextShowMnemonic;
    return qt;
}

} // namespace qiv::controls

void DrawTransparentBitmap(QPainter &canvas, const QImage &bitmap, QRect &rect, int flags)
{
    using namespace qiv::controls;
    // The right and bottom edges count as exclusive here, as in the rectangles callers pass on.
    int x = rect.left();
    if (flags & DT_CENTER)
        x = (rect.left() + rect.right() + 1 - bitmap.width()) / 2;
    else
        rect.setLeft(rect.left() + bitmap.width() + 2);
    int y = rect.top();
    if (flags & DT_VCENTER)
        y = (rect.top() + rect.bottom() + 1 - bitmap.height()) / 2;
    else
        rect.setTop(rect.top() + bitmap.height() + 2);
    if (!bitmap.isNull())
        canvas.drawImage(x, y, withTransparency(bitmap));
}

void DrawTransparentBitmap(QPainter &canvas, const QPixmap &bitmap, QRect &rect, int flags)
{
    DrawTransparentBitmap(canvas, bitmap.toImage(), rect, flags);
}

void DrawEngravedText(QPainter &canvas, const QRect &rect, const QString &text, int flags)
{
    if (flags & qiv::controls::DT_CALCRECT)
        return;
    const int qtFlags = qiv::controls::qtTextFlags(flags);
    const auto *widget = dynamic_cast<const QWidget *>(canvas.device());
    const QPalette palette = widget ? widget->palette() : QGuiApplication::palette();
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setPen(palette.color(QPalette::Light));
    canvas.drawText(rect.translated(1, 1), qtFlags, text);
    canvas.setPen(palette.color(QPalette::Dark));
    canvas.drawText(rect, qtFlags, text);
    canvas.restore();
}
