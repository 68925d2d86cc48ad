#pragma once

#include "platform/widgets/vcl/TGraphic.h"
#include "platform/vcl/DefinedProperties.h"
#include "platform/text/HeldShare.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

class TCanvas;

// A picture in memory with a canvas that draws on it; a form's image and a canvas's source. It
// reads every format Qt reads and writes the Windows bitmap format. Its pixels and mask count
// against what scripts may hold together (HeldBytes), taken before they are made.
class TBitmap : public TGraphic, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    // The picture's format travels with its pixels ("Data"); only a fixed transparent colour is
    // stored besides, by writeDefinedProperties: in tmAuto it follows the pixels.
    Q_PROPERTY(bool Monochrome READ Monochrome WRITE SetMonochrome STORED false)
    Q_PROPERTY(TPixelFormat PixelFormat READ PixelFormat WRITE SetPixelFormat STORED false)
    Q_PROPERTY(int TransparentColor READ TransparentColor WRITE SetTransparentColor STORED false)
    Q_PROPERTY(TTransparentMode TransparentMode READ TransparentMode WRITE SetTransparentMode STORED false)
    Q_PROPERTY(TBitmapHandleType HandleType READ HandleType WRITE SetHandleType STORED false)
    Q_PROPERTY(bool IgnorePalette READ IgnorePalette WRITE SetIgnorePalette STORED false)

public:
    enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
    Q_ENUM(TPixelFormat)
    enum TTransparentMode { tmAuto, tmFixed };
    Q_ENUM(TTransparentMode)
    enum TBitmapHandleType { bmDIB, bmDDB };
    Q_ENUM(TBitmapHandleType)

    Q_INVOKABLE explicit TBitmap(QObject *parent = nullptr);
    explicit TBitmap(const QImage &image, QObject *parent = nullptr);
    ~TBitmap() override;

    int Width() const override { return m_width; }
    void SetWidth(int value) override { resize(value, m_height); }
    int Height() const override { return m_height; }
    void SetHeight(int value) override { resize(m_width, value); }
    bool Empty() const override { return m_width == 0 || m_height == 0; }
    TCanvas *Canvas();

    // A monochrome bitmap keeps black and white only; the pixel format follows (pf1bit).
    bool Monochrome() const { return m_pixelFormat == pf1bit; }
    void SetMonochrome(bool Value);
    // The colour depth the pixels are reduced to; pfDevice and pfCustom keep them as they are.
    TPixelFormat PixelFormat() const { return m_pixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // tmAuto: the colour of the bottom left pixel (clDefault $20000000 while empty); setting a colour
    // switches to tmFixed.
    int TransparentColor() const;
    void SetTransparentColor(int Value);
    TTransparentMode TransparentMode() const { return m_transparentMode; }
    void SetTransparentMode(TTransparentMode Value) { m_transparentMode = Value; }
    // Whether the picture counts as device-independent (bmDIB, as a new one) or device-dependent,
    // and whether drawing it should leave the palette alone. Pixels here are the same either way
    // and every picture is true colour, so both are settings kept for whoever reads them back; the
    // kind travels with the picture when it is assigned.
    TBitmapHandleType HandleType() const { return m_handleType; }
    void SetHandleType(TBitmapHandleType Value) { m_handleType = Value; }
    bool IgnorePalette() const { return m_ignorePalette; }
    void SetIgnorePalette(bool Value) { m_ignorePalette = Value; }

    // Builds the mask: the pixels of that colour are the transparent ones.
    void Mask(int TransparentColor);
    const QImage &mask() const { return m_mask; }
    // The bitmap's handle and its mask's: the picture kept under a number (GraphicHandles.h).
    // Setting one takes the picture that number holds (0 empties); a number that holds none raises
    // EInvalidGraphic. Releasing hands the picture out under a number of its own and empties the
    // bitmap (or drops the mask).
    quint32 Handle();
    void SetHandle(quint32 Value);
    quint32 MaskHandle();
    void SetMaskHandle(quint32 Value);
    quint32 ReleaseHandle();
    quint32 ReleaseMaskHandle();
    // Nothing is held for drawing besides the pixels, so there is nothing to free.
    void Dormant() {}
    void FreeImage() {}

    void LoadFromStream(QIODevice &Stream) override;
    void SaveToStream(QIODevice &Stream) const override;
    void Assign(const QObject *Source) override;
    QImage toImage() const override { return m_image; }

    // A bitmap held by a control (a button's Glyph, a page's Bitmap) keeps its pixels in the layout
    // as "Data" (see Data()). An empty bitmap stores nothing. A fixed transparent colour is stored
    // before it ("TransparentColor").
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;
    // The picture as streams carry it: a 4-byte little-endian size, then the picture file (a
    // Windows bitmap when we write it; any format Qt reads is read). Empty for an empty bitmap.
    QByteArray Data() const { return dataOf(m_image); }
    // Data that holds no readable picture, or whose size runs past its end, empties the bitmap
    // rather than failing the stream.
    void SetData(const QByteArray &value) { setImage(imageOfData(value)); }
    static QByteArray dataOf(const QImage &image);
    static QImage imageOfData(const QByteArray &data);

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

private:
    void resize(int width, int height);
    void applyPixelFormat();
    // The share held follows pixels of width by height and a mask of maskBytes, before they are made.
    void holdPixels(qint64 width, qint64 height, qint64 maskBytes);

    qiv::text::HeldShare m_held{"图像"};
    QImage m_image; // null while either side is 0
    QImage m_mask;
    int m_width = 0;
    int m_height = 0;
    int m_transparentColor = 0;
    TPixelFormat m_pixelFormat = pfDevice;
    TTransparentMode m_transparentMode = tmAuto;
    TBitmapHandleType m_handleType = bmDIB;
    bool m_ignorePalette = false;
    QPointer<TCanvas> m_canvas;
    quint32 m_handle = 0;
    quint32 m_maskHandle = 0;
};
