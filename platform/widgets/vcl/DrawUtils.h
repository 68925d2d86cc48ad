#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>

class QImage;
class QPainter;
class QPixmap;

// Drawing helpers for owner-drawn controls and grids. The flags are the platform text-drawing
// call's format flags (qiv::controls::DT_*), so callers keep the values they were written with.

namespace qiv::controls {

// The text-drawing format flags that are understood; the others are ignored.
enum DrawTextFlag : int {
    DT_LEFT = 0x0000,
    DT_TOP = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
};

// The Qt alignment and text flags of text-drawing format flags (their low 16 bits).
int qtTextFlags(int drawTextFlags);

} // namespace qiv::controls

// Draws the bitmap inside rect, leaving out its transparent part, and moves rect's left (or top)
// edge past it unless it was centred that way (DT_CENTER, DT_VCENTER), so text can follow.
// Transparent is the alpha channel when the bitmap has one, otherwise every pixel of the colour
// of its lower-left pixel (the check-box bitmaps are drawn on such a background colour).
void DrawTransparentBitmap(QPainter &canvas, const QImage &bitmap, QRect &rect, int flags);
void DrawTransparentBitmap(QPainter &canvas, const QPixmap &bitmap, QRect &rect, int flags);

// Draws text without a background, engraved: once in the palette's light colour shifted by
// (1, 1), then in its dark colour in place. The palette is the painted widget's, else the
// application's. DT_CALCRECT draws nothing, as it only measures.
void DrawEngravedText(QPainter &canvas, const QRect &rect, const QString &text, int flags);
