/*
 * Holds a picture as 32-bit pixels with an optional one-bit mask, and moves it to and from image
 * streams, numeric handles and the binary data of a saved layout. Whole pictures arrive through
 * setImage, which bounds the size, drops the mask and reduces the colours to the pixel format;
 * resize and Assign set the fields themselves. New pixels and masks are counted through holdPixels
 * before they are stored, so a failure there leaves the old ones in place.
 */
#include "platform/widgets/vcl/TBitmap.h"

#include "platform/widgets/vcl/GraphicHandles.h"

#include "platform/widgets/vcl/TCanvas.h"
#include "platform/widgets/vcl/VclColor.h"
#include "platform/text/BuildSize.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <cstring>

namespace {
// A bound on size, so that a mistyped width cannot ask for gigabytes.
constexpr int kMaxSide = 16384;
// What TransparentColor answers when there is no pixel to take a colour from.
constexpr int kClDefault = 0x20000000;
} // namespace

TBitmap::TBitmap(QObject *parent) : TGraphic(parent) {}

TBitmap::TBitmap(const QImage &image, QObject *parent) : TGraphic(parent) { setImage(image); }

TBitmap::~TBitmap()
{
    qiv::controls::graphicHandles::drop(m_handle);
    qiv::controls::graphicHandles::drop(m_maskHandle);
}

namespace {
// A mask keeps a bit a pixel, in lines of whole 32-bit words.
qint64 maskBytes(qint64 width, qint64 height) { return (width + 31) / 32 * 4 * height; }

// A handle other than 0 that has no image throws here, before the caller has changed anything in
// the bitmap.
QImage pictureOfHandle(quint32 handle)
{
    const QImage image = qiv::controls::graphicHandles::image(handle);
    if (handle && image.isNull())
        throw EInvalidGraphic(QStringLiteral("无效的位图句柄 %1").arg(handle));
    return image;
}
} // namespace

quint32 TBitmap::Handle() { return m_image.isNull() ? 0 : qiv::controls::graphicHandles::keep(m_handle, m_image); }

void TBitmap::SetHandle(quint32 Value)
{
    // Writing back the handle just read must change nothing; going on to setImage would drop the
    // mask.
    if (Value != 0 && Value == m_handle)
        return;
    setImage(pictureOfHandle(Value));
}

quint32 TBitmap::MaskHandle() { return m_mask.isNull() ? 0 : qiv::controls::graphicHandles::keep(m_maskHandle, m_mask); }

void TBitmap::SetMaskHandle(quint32 Value)
{
    const QImage mask = pictureOfHandle(Value);
    // Counted from the mask's own size, which may differ from the picture's.
    holdPixels(m_width, m_height, mask.isNull() ? 0 : maskBytes(mask.width(), mask.height()));
    m_mask = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_Mono);
    Changed();
}

quint32 TBitmap::ReleaseHandle() { return qiv::controls::graphicHandles::releaseImageOf(*this); }

quint32 TBitmap::ReleaseMaskHandle()
{
    if (m_mask.isNull())
        return 0;
    // Handed over before the field is cleared; after that the mask's bytes no longer count for
    // this bitmap.
    const quint32 handle = qiv::controls::graphicHandles::give(m_mask);
    m_mask = QImage();
    holdPixels(m_width, m_height, 0);
    return handle;
}

TCanvas *TBitmap::Canvas()
{
    if (!m_canvas)
        m_canvas = new TCanvas(this);
    return m_canvas;
}

void TBitmap::setImage(const QImage &image)
{
    // Too large a picture is cropped to its top left part, not scaled: 20000 by 100 becomes 16384
    // by 100.
    const QImage sized = image.width() > kMaxSide || image.height() > kMaxSide
                             ? image.copy(0, 0, std::min(image.width(), kMaxSide), std::min(image.height(), kMaxSide))
                             : image;
    holdPixels(sized.width(), sized.height(), 0);
    m_image = sized.isNull() ? QImage() : sized.convertToFormat(QImage::Format_RGB32);
    m_width = m_image.width();
    m_height = m_image.height();
    m_mask = QImage();
    // The pixel format stays as it was set and the new picture is fitted to it, so a pf1bit bitmap
    // reduces whatever it is given to two colours.
    applyPixelFormat();
    Changed();
}

// A new area is white, as a new bitmap's is.
void TBitmap::resize(int width, int height)
{
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (width == m_width && height == m_height)
        return;
    qiv::text::checkImageSize(width, height);
    // Resizing leaves the mask as it is, so its old size is counted again.
    holdPixels(width, height, m_mask.isNull() ? 0 : maskBytes(m_mask.width(), m_mask.height()));
    // Kept apart from the image, because a QImage with a zero side is null and reports 0 for both:
    // after a resize to 100 by 0 the width is still 100.
    m_width = width;
    m_height = height;
    QImage grown(width, height, QImage::Format_RGB32);
    grown.fill(Qt::white);
    // A bitmap with no width or height has no lines to copy into (nor from).
    const size_t kept = size_t(std::min(width, m_image.width())) * 4;
    const int rows = grown.isNull() || m_image.isNull() ? 0 : std::min(height, m_image.height());
    // Line by line, since the two images differ in line length. Going from 10 by 10 to 20 by 5
    // copies 40 bytes in each of 5 rows.
    for (int y = 0; kept > 0 && y < rows; ++y)
        std::memcpy(grown.scanLine(y), m_image.constScanLine(y), kept);
    m_image = grown;
    Changed();
}

void TBitmap::holdPixels(qint64 width, qint64 height, qint64 maskBytes)
{
    // The argument is the whole total, not a difference, so callers pass the mask's bytes again
    // even when only the pixels change. A 100 by 50 picture without a mask counts 20000.
    m_held.resize(width * height * 4 + maskBytes);
}

void TBitmap::SetMonochrome(bool Value)
{
    if (Value == Monochrome())
        return;
    // Turning monochrome off does not bring the colours back; the pixels were already reduced.
    SetPixelFormat(Value ? pf1bit : pfDevice);
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    if (Value == m_pixelFormat)
        return;
    m_pixelFormat = Value;
    applyPixelFormat();
    Changed();
}

// The pixels stay 32-bit for the canvas; only the colours a depth can hold are kept.
void TBitmap::applyPixelFormat()
{
    if (m_image.isNull())
        return;
    QImage::Format reduced = QImage::Format_Invalid;
    switch (m_pixelFormat) {
    case pf1bit: reduced = QImage::Format_Mono; break;
    case pf4bit:
    case pf8bit: reduced = QImage::Format_Indexed8; break;
    case pf15bit: reduced = QImage::Format_RGB555; break;
    case pf16bit: reduced = QImage::Format_RGB16; break;
    case pf24bit: reduced = QImage::Format_RGB888; break;
    case pfDevice:
    case pf32bit:
    case pfCustom: return;
    }
    // There and back: the first conversion loses what the depth cannot hold, the second restores
    // the layout that resize copies at four bytes a pixel. Choosing a deeper format later does not
    // recover the lost colours.
    m_image = m_image.convertToFormat(reduced, Qt::ThresholdDither).convertToFormat(QImage::Format_RGB32);
}

int TBitmap::TransparentColor() const
{
    if (m_transparentMode == tmFixed)
        return m_transparentColor;
    if (m_image.isNull())
        return kClDefault;
    // The bottom left pixel, read anew on each call, so the answer follows the picture until a
    // colour is set.
    return qiv::controls::tColorFromColor(QColor(m_image.pixel(0, m_height - 1)));
}

void TBitmap::SetTransparentColor(int Value)
{
    m_transparentColor = Value;
    // Setting a colour also fixes the mode, otherwise TransparentColor would go on reading the
    // pixel.
    m_transparentMode = tmFixed;
}

void TBitmap::Mask(int TransparentColor)
{
    if (m_image.isNull()) {
        m_mask = QImage();
        holdPixels(m_width, m_height, 0);
        return;
    }
    // Lines are whole 32-bit words: a mask 33 pixels wide takes 8 bytes a line, so 80 bytes at 10
    // lines.
    holdPixels(m_width, m_height, maskBytes(m_width, m_height));
    // The match is exact; a shade one step away from the colour does not belong to it.
    m_mask = m_image.createMaskFromColor(qiv::controls::colorFromTColor(TransparentColor).rgb(), Qt::MaskInColor);
}

void TBitmap::LoadFromStream(QIODevice &Stream)
{
    // No format is named, so the reader detects it from the content and takes other kinds than BMP
    // too. The picture is decoded before setImage, so a bad stream leaves the present one
    // unchanged.
    QImageReader reader(&Stream);
    QImage loaded = reader.read();
    if (loaded.isNull())
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    setImage(loaded);
}

void TBitmap::SaveToStream(QIODevice &Stream) const
{
    if (m_image.isNull())
        return; // an empty bitmap writes nothing
    // Only the pixels go out; the mask, the pixel format and the transparent colour are not
    // written.
    QImageWriter writer(&Stream, "bmp");
    if (!writer.write(m_image))
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TBitmap::Assign(const QObject *Source)
{
    if (!Source) {
        setImage(QImage());
        return;
    }
    const auto *bitmap = qobject_cast<const TBitmap *>(Source);
    if (!bitmap)
        cannotAssign(Source);
    if (bitmap == this)
        return;
    // The pixels are shared until either canvas draws, and then copied: counted as copied.
    holdPixels(bitmap->m_image.width(), bitmap->m_image.height(),
               bitmap->m_mask.isNull() ? 0 : maskBytes(bitmap->m_mask.width(), bitmap->m_mask.height()));
    // Copied field by field, not through setImage, which would drop the mask and reduce the
    // colours by this bitmap's former format.
    m_pixelFormat = bitmap->m_pixelFormat;
    m_transparentColor = bitmap->m_transparentColor;
    m_transparentMode = bitmap->m_transparentMode;
    m_handleType = bitmap->m_handleType;
    SetTransparent(bitmap->Transparent());
    // The size too: a bitmap with one side 0 has no pixels but keeps the other side.
    m_image = bitmap->m_image;
    m_width = bitmap->m_width;
    m_height = bitmap->m_height;
    m_mask = bitmap->m_mask;
    Changed();
}

void TBitmap::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    // Written only when fixed; in the other mode the colour comes from the picture itself.
    if (m_transparentMode == tmFixed) {
        writer.WriteStr(prefix + QLatin1String("TransparentColor"));
        writer.WriteInteger(m_transparentColor);
    }
    if (m_image.isNull() || Empty())
        return;
    writer.WriteStr(prefix + QLatin1String("Data"));
    writer.WriteBinary(dataOf(m_image));
}

bool TBitmap::readDefinedProperty(TReader &reader, QStringView name)
{
    if (name.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
        return false;
    // A damaged picture leaves an empty bitmap; the rest of the layout still loads.
    SetData(reader.ReadBinary());
    return true;
}

QByteArray TBitmap::dataOf(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(image);
    // The length of the BMP file comes first, as four little-endian bytes: a file of 150 bytes
    // gives 154, starting with 96 00 00 00 in hex.
    QByteArray data(4, '\0');
    qToLittleEndian<qint32>(qint32(file.size()), data.data());
    return data + file;
}

QImage TBitmap::imageOfData(const QByteArray &data)
{
    if (data.size() <= 4)
        return {};
    const qint32 size = qFromLittleEndian<qint32>(data.constData());
    // A length that runs past the data means a cut-off picture: 200 stated with 150 bytes present
    // gives a null image. Bytes beyond the stated length are ignored.
    if (size <= 0 || size > data.size() - 4)
        return {};
    return QImage::fromData(data.mid(4, size));
}
