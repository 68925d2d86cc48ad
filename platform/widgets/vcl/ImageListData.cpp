/*
 * Writes an image list to its binary stream form and reads it back. Writing copies the images into
 * one colour strip and one mask strip, then appends both as bitmap files after a fixed header.
 * Reading checks the header and the bitmaps, cuts the strips back into single images and touches
 * the list only after the last check has passed. Both directions rely on the same field offsets,
 * so a change to one needs the same change to the other.
 */
#include "platform/widgets/vcl/ImageListData.h"

#include "platform/widgets/vcl/TImageList.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Exception.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <array>

namespace qiv::controls {

namespace {

constexpr quint16 kMagic = 0x4C49; // "IL"
constexpr quint16 kVersion = 0x0101;
constexpr qsizetype kHeaderSize = 28;
constexpr quint16 kMaskFlag = 0x0001;
constexpr quint16 kColor24 = 0x0018;
constexpr int kPerRow = 4;
constexpr quint32 kNoColor = 0xFFFFFFFF; // the system's "no colour"
constexpr int kClNone = 0x1FFFFFFF;
// Image lists hold small pictures; larger sides are taken for damage.
constexpr int kMaxSide = 256;
constexpr qsizetype kBitmapFileHeader = 14;
constexpr qsizetype kBitmapInfoHeader = 40;

[[noreturn]] void damaged()
{
    throw EReadError(QStringLiteral("Invalid image list data"));
}

template <typename T>
void put(QByteArray &out, T value)
{
    char bytes[sizeof value];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof value);
}

// Does not check bounds: the caller must have made sure that the value lies wholly inside data.
template <typename T>
T take(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<T>(data.data() + at);
}

QByteArray bitmapFile(const QImage &image)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image))
        throw EWriteError(QStringLiteral("Stream write error"));
    return file.data();
}

// The bitmap file that starts at `at`, its length taken from its own header.
QImage readBitmapFile(QByteArrayView data, qsizetype &at)
{
    // The minimum length is tested first, as the signature and the size field below are read
    // without further checks.
    if (data.size() - at < kBitmapFileHeader + kBitmapInfoHeader || data.at(at) != 'B' || data.at(at + 1) != 'M')
        damaged();
    const quint32 size = take<quint32>(data, at + 2);
    if (size < quint32(kBitmapFileHeader + kBitmapInfoHeader) || size > quint64(data.size() - at))
        damaged();
    QByteArray bytes = data.sliced(at, qsizetype(size)).toByteArray();
    // Moves the caller's position past this file, so that the next call finds the mask right
    // behind the pixels.
    at += qsizetype(size);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file, "bmp");
    const QImage image = reader.read();
    if (image.isNull())
        damaged();
    return image;
}

} // namespace

QByteArray imageListData(const TImageList &list)
{
    const int count = list.Count();
    const int cx = list.Width();
    const int cy = list.Height();
    // Rounded up, so 5 images take (5 + 3) / 4 = 2 rows.
    const int rows = (count + kPerRow - 1) / kPerRow;
    qiv::text::checkImageSize(qint64(cx) * kPerRow, qint64(cy) * rows);
    QImage pixels(cx * kPerRow, cy * rows, QImage::Format_RGB32);
    pixels.fill(Qt::black);
    QImage mask(pixels.size(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF)});
    // Index 1 is white, so each pixel starts out transparent; cells with no image and the rest of
    // a cell whose image is too small stay that way.
    mask.fill(1);
    for (int i = 0; i < count; ++i) {
        const QImage image = list.image(i).convertToFormat(QImage::Format_ARGB32);
        // With images 16 x 16, image 6 lands in column 2 of row 1, at (32, 16).
        const int left = (i % kPerRow) * cx;
        const int top = (i / kPerRow) * cy;
        for (int y = 0; y < qMin(cy, image.height()); ++y) {
            for (int x = 0; x < qMin(cx, image.width()); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Only fully transparent pixels are holes; what shows keeps its colour.
                if (qAlpha(pixel) == 0)
                    continue;
                pixels.setPixel(left + x, top + y, qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
                mask.setPixel(left + x, top + y, 0);
            }
        }
    }
    // Seven 16-bit fields take bytes 0 to 13, the colour starts at 14, the flags at 18 and the
    // four overlays at 20, which ends the header at kHeaderSize, 28. The count is written twice,
    // the second time as the capacity.
    QByteArray out;
    put<quint16>(out, kMagic);
    put<quint16>(out, kVersion);
    put<quint16>(out, quint16(count));
    put<quint16>(out, quint16(count));
    put<quint16>(out, quint16(list.AllocBy));
    put<quint16>(out, quint16(cx));
    put<quint16>(out, quint16(cy));
    put<quint32>(out, list.BkColor == kClNone ? kNoColor : quint32(list.BkColor));
    put<quint16>(out, quint16(kMaskFlag | kColor24));
    for (int o = 0; o < 4; ++o)
        put<qint16>(out, qint16(list.overlayImage(o)));
    out.append(bitmapFile(pixels));
    out.append(bitmapFile(mask));
    return out;
}

void setImageListData(TImageList &list, QByteArrayView data)
{
    if (data.size() < kHeaderSize || take<quint16>(data, 0) != kMagic)
        damaged();
    const int count = take<quint16>(data, 4);
    const int grow = take<quint16>(data, 8);
    const int cx = take<quint16>(data, 10);
    const int cy = take<quint16>(data, 12);
    const quint32 background = take<quint32>(data, 14);
    const quint16 flags = take<quint16>(data, 18);
    std::array<int, 4> overlays{};
    // Read as signed, so that 0xFFFF comes back as -1, an overlay that is not set and is skipped
    // at the end.
    for (int o = 0; o < 4; ++o)
        overlays[size_t(o)] = take<qint16>(data, 20 + 2 * o);
    if (cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide)
        damaged();
    qsizetype at = kHeaderSize;
    const QImage pixels = readBitmapFile(data, at);
    const QImage mask = flags & kMaskFlag ? readBitmapFile(data, at) : QImage();
    // The images per row come from the strip's real width, so strips not laid out four to a row
    // are read too. A strip 64 x 32 with images 16 x 16 has 4 per row and room for 8; a larger
    // count is damage.
    const int perRow = pixels.width() / cx;
    if (perRow < 1 || count > perRow * (pixels.height() / cy) || (!mask.isNull() && mask.size() != pixels.size()))
        damaged();
    // The images are gathered here first, because damaged() may still be raised up to this point
    // and the list must then be unchanged.
    QList<QImage> images;
    for (int i = 0; i < count; ++i) {
        const QRect cell((i % perRow) * cx, (i / perRow) * cy, cx, cy);
        QImage image = pixels.copy(cell).convertToFormat(QImage::Format_ARGB32);
        if (!mask.isNull()) {
            const QImage holes = mask.copy(cell).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < cy; ++y)
                for (int x = 0; x < cx; ++x)
                    if (qGray(holes.pixel(x, y)) > 127)
                        image.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
        images << image;
    }
    list.Clear();
    list.SetWidth(cx);
    list.SetHeight(cy);
    list.AllocBy = grow;
    list.BkColor = background == kNoColor ? kClNone : int(background);
    for (const QImage &image : images)
        list.Add(image);
    // Overlays refer to images by index, so they are set after the images have been added.
    for (int o = 0; o < 4; ++o) {
        if (overlays[size_t(o)] >= 0)
            list.Overlay(overlays[size_t(o)], o);
    }
}

} // namespace qiv::controls
