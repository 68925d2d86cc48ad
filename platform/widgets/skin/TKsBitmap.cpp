/*
 * Holds a 32-bit image that skins are drawn from and into, a list that owns such bitmaps, and
 * links that name a rectangle of one. Painting goes through paint, which ignores a null image, so
 * drawing on a bitmap without a size does nothing. Colours are 0xAARRGGBB values, except the
 * font's colour, which is a TColor. Assign and the two loading methods report through Changed;
 * drawing and resizing do not, so code that needs the notice after them must call Changed itself.
 */
#include "platform/widgets/skin/TKsBitmap.h"

#include "platform/widgets/vcl/TFont.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Exception.h"
#include "platform/text/HeldPart.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/FileOpenErrors.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QColor>
#include <QtGui/QFontMetrics>
#include <QtGui/QImageReader>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

namespace {

// fromRgba keeps the alpha byte; constructing a QColor from the number directly would make it
// opaque.
QColor kColor(quint32 c) { return QColor::fromRgba(c); }

QFont fontOf(const TFont *font)
{
    QFont f(font->Name());
    // Qt rejects point sizes of zero or less, so such a font size becomes 1.
    f.setPointSize(std::max(1, font->Size()));
    f.setBold(font->Style() & TFont::fsBold);
    f.setItalic(font->Style() & TFont::fsItalic);
    f.setUnderline(font->Style() & TFont::fsUnderline);
    f.setStrikeOut(font->Style() & TFont::fsStrikeOut);
    return f;
}

// A TColor (0x00BBGGRR) as an opaque colour.
QColor fromTColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The factor is a percentage: a delta of 40 asks for 140, a brightness 1.4 times as high.
QColor shifted(quint32 c, int delta) { return kColor(c).lighter(100 + delta); }

} // namespace

// ---- TKsBitmap

TKsBitmap::TKsBitmap(QObject *parent) : QObject(parent), m_font(new TFont(static_cast<QObject *>(this))) {}

// The painter exists only during this call, so it has let go of the image before other methods
// touch the pixels directly.
void TKsBitmap::paint(const std::function<void(QPainter &)> &draw)
{
    if (m_image.isNull())
        return;
    QPainter p(&m_image);
    draw(p);
}

quint32 TKsBitmap::Pixels(int X, int Y) const { return m_image.valid(X, Y) ? m_image.pixel(X, Y) : 0; }

void TKsBitmap::SetPixels(int X, int Y, quint32 Color)
{
    if (m_image.valid(X, Y))
        m_image.setPixel(X, Y, Color);
}

// Copies the pixels, name, font, Blend and Tag but not the OnChanged handler; this bitmap's own
// handler is the one called.
void TKsBitmap::Assign(const TKsBitmap *Source)
{
    if (!Source || Source == this)
        return;
    m_image = Source->m_image.copy();
    m_name = Source->m_name;
    m_font->Assign(Source->m_font);
    Blend = Source->Blend;
    Tag = Source->Tag;
    Changed();
}

// The same size keeps the pixels. Another size starts again with a transparent image and does not
// carry the old content over, and a width or height below 1 leaves no image at all.
void TKsBitmap::SetSize(int AWidth, int AHeight)
{
    if (AWidth < 1 || AHeight < 1) {
        m_image = QImage();
        return;
    }
    if (AWidth == Width() && AHeight == Height())
        return;
    // Checked before the image is allocated.
    qiv::text::checkImageSize(AWidth, AHeight);
    m_image = QImage(AWidth, AHeight, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    m_image.fill(Qt::transparent);
}

void TKsBitmap::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

void TKsBitmap::Clear(quint32 Color)
{
    if (!m_image.isNull())
        m_image.fill(kColor(Color));
}

// Compares only the lower 24 bits, so alpha plays no part: for the colour 0x00FF00FF, a pixel
// 0xFFFF00FF matches as well. A match becomes 0, fully transparent.
void TKsBitmap::PerformTransparent(quint32 Color)
{
    for (int y = 0; y < m_image.height(); ++y) {
        // The cast needs four bytes per pixel, which holds because SetSize and the loading methods
        // produce ARGB32.
        auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (Color & 0xFFFFFF))
                line[x] = 0;
    }
}

void TKsBitmap::FillRect(const QRect &R, quint32 Color)
{
    paint([&](QPainter &p) {
        // Replaces the pixels, alpha included, instead of blending. With the default mode a fully
        // transparent colour would change nothing; here it erases.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(R, kColor(Color));
    });
}

void TKsBitmap::FillRoundRect(const QRect &R, int Radius, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kColor(Color));
        p.drawRoundedRect(R, Radius, Radius);
    });
}

void TKsBitmap::FillHalftoneRect(const QRect &R, quint32 Color, quint32 HalfColor)
{
    // setPixel needs coordinates inside the image, so the rectangle is clipped first. The pattern
    // depends on x + y of the bitmap, not of R, so neighbouring rectangles join without a seam.
    const QRect r = R.intersected(m_image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            m_image.setPixel(x, y, (x + y) % 2 ? HalfColor : Color);
}

void TKsBitmap::FillGradientRect(const QRect &R, quint32 BeginColor, quint32 EndColor, bool Vertical)
{
    paint([&](QPainter &p) {
        QLinearGradient g(R.topLeft(), Vertical ? R.bottomLeft() : R.topRight());
        g.setColorAt(0, kColor(BeginColor));
        g.setColorAt(1, kColor(EndColor));
        p.fillRect(R, g);
    });
}

void TKsBitmap::FillEllipse(const QRect &R, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kColor(Color));
        p.drawEllipse(R);
    });
}

void TKsBitmap::DrawEdge(const QRect &R, quint32 RaisedColor, quint32 SunkenColor)
{
    paint([&](QPainter &p) {
        p.setPen(kColor(RaisedColor));
        p.drawLine(R.topLeft(), R.topRight());
        p.drawLine(R.topLeft(), R.bottomLeft());
        // Drawn second, so the sunken colour wins the bottom left and top right corners, where the
        // lines meet.
        p.setPen(kColor(SunkenColor));
        p.drawLine(R.bottomLeft(), R.bottomRight());
        p.drawLine(R.topRight(), R.bottomRight());
    });
}

// Draws one ring per pixel of Width, each one pixel further in: a 10 by 10 rectangle with Width 3
// gets rings of 10, 8 and 6. It stops early when the remaining rectangle is one pixel wide or
// high. Down swaps light and dark.
void TKsBitmap::DrawBevel(const QRect &R, quint32 Color, int Width, bool Down)
{
    const quint32 light = shifted(Color, 40).rgba();
    const quint32 dark = kColor(Color).darker(140).rgba();
    QRect r = R;
    for (int i = 0; i < Width && r.width() > 1 && r.height() > 1; ++i) {
        DrawEdge(r, Down ? dark : light, Down ? light : dark);
        r.adjust(1, 1, -1, -1);
    }
}

void TKsBitmap::DrawRect(const QRect &R, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setPen(kColor(Color));
        // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
        // height, so both are reduced to keep the outline inside R.
        p.drawRect(R.adjusted(0, 0, -1, -1));
    });
}

void TKsBitmap::DrawFocusRect(const QRect &R, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setPen(QPen(kColor(Color), 1, Qt::DotLine));
        p.drawRect(R.adjusted(0, 0, -1, -1));
    });
}

void TKsBitmap::DrawRoundRect(const QRect &R, int Radius, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kColor(Color));
        p.drawRoundedRect(R.adjusted(0, 0, -1, -1), Radius, Radius);
    });
}

void TKsBitmap::DrawLine(const QRect &R, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setPen(kColor(Color));
        // R serves as a start point and an offset. QRect::right() would be one less than left +
        // width, so the end is computed: a rectangle at 0,0 of size 10 by 5 ends at 10,5.
        p.drawLine(R.topLeft(), QPoint(R.left() + R.width(), R.top() + R.height()));
    });
}

void TKsBitmap::DrawEllipse(const QRect &R, quint32 Color)
{
    paint([&](QPainter &p) {
        p.setPen(kColor(Color));
        p.drawEllipse(R.adjusted(0, 0, -1, -1));
    });
}

void TKsBitmap::LineTo(int X, int Y, quint32 Color)
{
    const QPoint from = m_pen;
    paint([&](QPainter &p) {
        p.setPen(kColor(Color));
        p.drawLine(from, QPoint(X, Y));
    });
    // The end point starts the next line, so repeated calls draw a connected path. The position
    // moves even when there is no image.
    m_pen = QPoint(X, Y);
}

int TKsBitmap::DrawText(const QString &AText, int X, int Y)
{
    const QFont f = fontOf(m_font);
    paint([&](QPainter &p) {
        p.setFont(f);
        p.setPen(fromTColor(m_font->Color()));
        // Y is the top of the text, but drawText expects the baseline, hence the added ascent. The
        // returned line height can be added to Y for the next line.
        p.drawText(QPoint(X, Y + QFontMetrics(f).ascent()), AText);
    });
    return QFontMetrics(f).height();
}

void TKsBitmap::DrawVerticalText(const QString &AText, const QRect &Bounds, bool FromTop)
{
    const QFont f = fontOf(m_font);
    paint([&](QPainter &p) {
        p.setFont(f);
        p.setPen(fromTColor(m_font->Color()));
        // From the top, the origin moves to the top right corner and turns clockwise, so the text
        // runs down; otherwise it starts at the bottom left and runs up. The + 1 is needed because
        // right() and bottom() name the last pixel inside.
        if (FromTop) {
            p.translate(Bounds.right() + 1, Bounds.top());
            p.rotate(90);
        } else {
            p.translate(Bounds.left(), Bounds.bottom() + 1);
            p.rotate(-90);
        }
        // After the quarter turn, the text's width lies along the height of Bounds, so the two are
        // exchanged.
        p.drawText(QRect(0, 0, Bounds.height(), Bounds.width()), Qt::AlignCenter, AText);
    });
}

int TKsBitmap::TextHeight(const QString &AText) const
{
    // Empty text is measured as "Ag", so that it still yields the height of a line.
    return QFontMetrics(fontOf(m_font)).boundingRect(AText.isEmpty() ? QStringLiteral("Ag") : AText).height();
}

void TKsBitmap::DrawTile(const TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect)
{
    if (!Bitmap || SrcRect.isEmpty())
        return;
    // The part is copied out first, so a bitmap can be tiled onto itself, which DrawStretch
    // refuses.
    const QImage part = Bitmap->m_image.copy(SrcRect);
    paint([&](QPainter &p) { p.drawTiledPixmap(DstRect, QPixmap::fromImage(part)); });
}

void TKsBitmap::DrawStretch(const TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect)
{
    if (!Bitmap || Bitmap == this)
        return;
    paint([&](QPainter &p) { p.drawImage(DstRect, Bitmap->m_image, SrcRect); });
}

void TKsBitmap::DrawMargin(const TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect, int MarginLeft,
                           int MarginTop, int MarginRight, int MarginBottom, bool Stretch)
{
    if (!Bitmap || Bitmap == this || SrcRect.isEmpty())
        return;
    // Nine parts: the corners as they are, the sides and the middle repeated or stretched.
    const int sx[4] = {SrcRect.left(), SrcRect.left() + MarginLeft, SrcRect.left() + SrcRect.width() - MarginRight,
                       SrcRect.left() + SrcRect.width()};
    const int sy[4] = {SrcRect.top(), SrcRect.top() + MarginTop, SrcRect.top() + SrcRect.height() - MarginBottom,
                       SrcRect.top() + SrcRect.height()};
    // With left and right margins of 4, a source 16 wide is cut at 0, 4, 12 and 16, and a target
    // 40 wide at 0, 4, 36 and 40, so the middle 8 columns have to fill 32.
    const int dx[4] = {DstRect.left(), DstRect.left() + MarginLeft, DstRect.left() + DstRect.width() - MarginRight,
                       DstRect.left() + DstRect.width()};
    const int dy[4] = {DstRect.top(), DstRect.top() + MarginTop, DstRect.top() + DstRect.height() - MarginBottom,
                       DstRect.top() + DstRect.height()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The arrays hold edges one past the last pixel, while the corners of a QRect are
            // inclusive, hence the - 1.
            const QRect src(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
            const QRect dst(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
            // A margin of 0 gives an empty part, and a target smaller than its margins gives an
            // inverted middle; both are skipped.
            if (src.isEmpty() || dst.isEmpty())
                continue;
            // Corners have the same size in source and target, so DrawStretch copies them without
            // scaling them.
            if (Stretch || (row != 1 && col != 1))
                DrawStretch(Bitmap, dst, src);
            else
                DrawTile(Bitmap, dst, src);
        }
}

void TKsBitmap::MergeDraw(const TKsBitmap *Bitmap, int X, int Y, const QRect &SrcRect)
{
    if (!Bitmap || Bitmap == this)
        return;
    paint([&](QPainter &p) { p.drawImage(QPoint(X, Y), Bitmap->m_image, SrcRect); });
}

void TKsBitmap::Draw(TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect) const
{
    if (Bitmap && Bitmap != this)
        Bitmap->DrawStretch(this, DstRect, SrcRect);
}

void TKsBitmap::ChangeHue(int DeltaHue)
{
    for (int y = 0; y < m_image.height(); ++y)
        for (int x = 0; x < m_image.width(); ++x) {
            QColor c = QColor::fromRgba(m_image.pixel(x, y));
            if (c.hsvHue() < 0)
                continue; // greys have no hue
            // The added 360 keeps the sum from going negative, as % keeps the sign in C++: hue 10
            // with -30 gives 340, and hue 350 with 20 gives 10.
            c.setHsv((c.hsvHue() + DeltaHue % 360 + 360) % 360, c.hsvSaturation(), c.value(), c.alpha());
            m_image.setPixel(x, y, c.rgba());
        }
}

void TKsBitmap::ChangeBrightness(int DeltaBrightness)
{
    for (int y = 0; y < m_image.height(); ++y)
        for (int x = 0; x < m_image.width(); ++x) {
            const QRgb c = m_image.pixel(x, y);
            // Values stop at the ends instead of wrapping: 250 with 20 gives 255. Alpha is passed
            // through unchanged.
            const auto channel = [&](int v) { return std::clamp(v + DeltaBrightness, 0, 255); };
            m_image.setPixel(x, y, qRgba(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)), qAlpha(c)));
        }
}

void TKsBitmap::SetAlpha(int Alpha, const QRect &Rect)
{
    const QRect r = Rect.intersected(m_image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = m_image.pixel(x, y);
            m_image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), std::clamp(Alpha, 0, 255)));
        }
}

// The link has no parent, so the caller must free it.
TKsBitmapLink *TKsBitmap::GetBitmapLink(const QString &Rect)
{
    auto *link = new TKsBitmapLink;
    link->SetBitmap(this);
    link->SetRect(TKsBitmapLink::parseRect(Rect));
    return link;
}

bool TKsBitmap::loadData(const QByteArray &data)
{
    // Decoded into a local image, so data that fails leaves the present picture and sends no
    // notice.
    QImage image;
    if (!image.loadFromData(data))
        return false;
    m_image = image.convertToFormat(QImage::Format_ARGB32);
    Changed();
    return true;
}

QByteArray TKsBitmap::saveData(const char *format) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_image.save(&buffer, format);
    return bytes;
}

void TKsBitmap::LoadFromFile(const QString &FileName)
{
    // Only a plain file is read: a FIFO or a device named here would hold the program or fill memory.
    const QImage image = QImage::fromData(qiv::vcl::readFileOrRaise(FileName));
    if (image.isNull())
        throw EFOpenError(QStringLiteral("无法打开文件“%1”：不是能识别的图片").arg(FileName));
    m_image = image.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

void TKsBitmap::SaveToFile(const QString &FileName) const
{
    // The suffix chooses the format: "a.png" is written as PNG, and a name without a suffix as
    // BMP. The picture is encoded in memory first, so a format Qt cannot write throws before the
    // file is touched.
    const QByteArray suffix = QFileInfo(FileName).suffix().toUpper().toLatin1();
    const QByteArray bytes = m_image.isNull() ? QByteArray() : saveData(suffix.isEmpty() ? "BMP" : suffix.constData());
    if (bytes.isEmpty())
        throw EFCreateError(QStringLiteral("无法创建文件“%1”：没有图片，或不能存成这种格式").arg(FileName));
    qiv::vcl::saveFileOrRaise(FileName, bytes);
}

// ---- TKsBitmapList

TKsBitmapList::TKsBitmapList(QObject *parent) : QObject(parent)
{
    qiv::text::markItemHolder(this);
}

TKsBitmap *TKsBitmapList::Bitmaps(int Index) const
{
    if (Index < 0 || Index >= m_bitmaps.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_bitmaps.at(Index).data();
}

TKsBitmap *TKsBitmapList::BitmapByName(const QString &Name) const
{
    for (const QPointer<TKsBitmap> &b : m_bitmaps)
        if (b && b->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return b.data();
    return nullptr;
}

void TKsBitmapList::add(TKsBitmap *bitmap)
{
    // A null pointer or a bitmap already in the list is ignored, so no bitmap is connected or
    // listed twice.
    if (!bitmap || m_bitmaps.contains(bitmap))
        return;
    adopt(bitmap);
    m_bitmaps << bitmap;
}

void TKsBitmapList::adopt(TKsBitmap *bitmap)
{
    // Makes the list the owner. When destroyed is emitted, the QPointer to the bitmap is already
    // null, which is why the handler removes null entries.
    bitmap->setParent(this);
    // A bitmap freed elsewhere (a script's Free) leaves the list.
    connect(bitmap, &QObject::destroyed, this, [this] { m_bitmaps.removeIf([](const QPointer<TKsBitmap> &b) { return b.isNull(); }); });
}

// Hands ownership to the caller: the bitmap loses its parent and its connection to the list. A bad
// index throws before anything changes.
TKsBitmap *TKsBitmapList::take(int Index)
{
    TKsBitmap *bitmap = Bitmaps(Index);
    m_bitmaps.removeAt(Index);
    if (bitmap) {
        bitmap->disconnect(this);
        bitmap->setParent(nullptr);
    }
    return bitmap;
}

void TKsBitmapList::move(int CurIndex, int NewIndex)
{
    // Both calls serve only to throw for an index out of range before the move.
    Bitmaps(CurIndex);
    Bitmaps(NewIndex);
    m_bitmaps.move(CurIndex, NewIndex);
}

bool TKsBitmapList::replace(TKsBitmap *Source, TKsBitmap *Dest)
{
    const qsizetype at = m_bitmaps.indexOf(Source);
    if (at < 0 || !Dest)
        return false;
    adopt(Dest);
    // The slot must be overwritten before Source is deleted; otherwise the destroyed handler would
    // remove the entry and the position in at would no longer hold.
    m_bitmaps[at] = Dest;
    delete Source;
    return true;
}

void TKsBitmapList::Clear()
{
    // Deleting a bitmap runs the destroyed handler, which edits m_bitmaps, so the loop walks a
    // copy and the list is emptied first.
    const QList<QPointer<TKsBitmap>> bitmaps = m_bitmaps;
    m_bitmaps.clear();
    for (const QPointer<TKsBitmap> &b : bitmaps)
        delete b.data();
}

// An unknown name still gives a link, with its name set and a null bitmap. The caller frees the
// link.
TKsBitmapLink *TKsBitmapList::GetBitmapLink(const QString &Name, const QString &Rect) const
{
    auto *link = new TKsBitmapLink;
    link->SetName(Name);
    link->SetBitmap(BitmapByName(Name));
    link->SetRect(TKsBitmapLink::parseRect(Rect));
    return link;
}

// ---- TKsBitmapLink

TKsBitmapLink::TKsBitmapLink(QObject *parent) : QObject(parent) {}

void TKsBitmapLink::Assign(const TKsBitmapLink *Source)
{
    if (!Source)
        return;
    m_bitmap = Source->m_bitmap;
    m_name = Source->m_name;
    m_rect = Source->m_rect;
}

void TKsBitmapLink::Draw(TKsBitmap *Bitmap, int X, int Y) const
{
    if (Bitmap && Assigned())
        Bitmap->MergeDraw(m_bitmap.data(), X, Y, m_rect);
}

// Reads "left,top,right,bottom", with spaces allowed around the numbers. Anything but four whole
// numbers gives a null rectangle.
QRect TKsBitmapLink::parseRect(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    // The right and bottom in the text lie one past the area, so "0,0,16,8" becomes a rectangle 16
    // wide and 8 high.
    return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
}
