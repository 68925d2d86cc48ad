/*
 * Keeps a button's picture in three forms that follow each other. The glyph's image is the master;
 * a bitmap mirrors it for callers that want to draw, and the button's icon is derived from it.
 * Every change ends in the glyph's changed signal, which makes the button rebuild its icon through
 * showGlyph. Data turns the image into bytes for a stream and SetData reads them back. The rest of
 * the button handles its layout and the chevron, whose press is taken before QToolButton sees it.
 */
#include "shell/mainwin/TSeSkinSpeedButton.h"

#include "platform/widgets/vcl/TMenus.h"
#include "platform/text/HeldPart.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QtEndian>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionToolButton>

TSpeedButtonGlyph::TSpeedButtonGlyph(QObject *parent) : QObject(parent), m_bitmap(std::make_unique<TBitmap>())
{
    qiv::text::markHeldPart(m_bitmap.get());
    connect(m_bitmap.get(), &TGraphic::changed, this, [this] {
        // Without this return, setImage would get its own picture back from the bitmap with the
        // transparency lost, and changed would be emitted twice.
        if (m_showingOnBitmap)
            return;
        m_image = m_bitmap->image();
        emit changed();
    });
}

// A picture with transparent pixels is stored as a 32-bit bitmap with an alpha mask (a version 4
// header), which keeps its transparency exactly; any other is stored as the bitmap class stores it.
static QByteArray glyphDataWithAlpha(const QImage &image)
{
    // ARGB32 is not premultiplied, so colours under half-transparent pixels are stored as they
    // are, and each QRgb already has the layout that the masks below declare.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const quint32 width = quint32(argb.width());
    const quint32 height = quint32(argb.height());
    constexpr quint32 fileHeader = 14;
    constexpr quint32 infoHeader = 108;
    // Rows of 4-byte pixels need no padding. A 16 x 16 picture takes 1024 bytes, so its file is 14
    // + 108 + 1024 = 1146 bytes.
    const quint32 pixels = width * height * 4;
    QByteArray file;
    file.reserve(int(fileHeader + infoHeader + pixels));
    const auto u16 = [&file](quint16 v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto u32 = [&file](quint32 v) {
        for (int shift = 0; shift < 32; shift += 8)
            file.append(char((v >> shift) & 0xFF));
    };
    file.append("BM", 2);
    u32(fileHeader + infoHeader + pixels);
    u32(0);
    u32(fileHeader + infoHeader);
    u32(infoHeader);
    u32(width);
    u32(height); // bottom-up rows
    u16(1);
    u16(32);
    u32(3); // bit fields
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // The masks come in the order red, green, blue, alpha. A pixel 0x80FF0000, half-transparent
    // red, is written low byte first as 00 00 FF 80.
    u32(0x00FF0000);
    u32(0x0000FF00);
    u32(0x000000FF);
    u32(0xFF000000);
    u32(0x73524742); // sRGB
    // Colour end points and gamma fill the header up to its 108 bytes; they carry no meaning when
    // the colour space is sRGB.
    file.append(QByteArray(36 + 12, '\0'));
    for (int y = argb.height() - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (quint32 x = 0; x < width; ++x)
            u32(line[x]);
    }
    QByteArray data;
    data.resize(4);
    // The size in front counts the file alone, not its own four bytes: 1146 for the 16 x 16
    // picture, in 1150 bytes of data.
    qToLittleEndian<qint32>(qint32(file.size()), data.data());
    return data + file;
}

QByteArray TSpeedButtonGlyph::Data() const
{
    // The image's format decides, not its pixels: a fully opaque picture in a format with alpha
    // also takes the 32-bit path.
    if (m_image.hasAlphaChannel())
        return glyphDataWithAlpha(m_image);
    return TBitmap::dataOf(m_image);
}

void TSpeedButtonGlyph::SetData(const QByteArray &data)
{
    setImage(TBitmap::imageOfData(data));
}

void TSpeedButtonGlyph::setImage(const QImage &image)
{
    m_image = image;
    {
        // The flag is restored even if the bitmap throws, and before changed is emitted, so a
        // listener that then draws on the bitmap has its change taken over.
        const QScopedValueRollback showing(m_showingOnBitmap, true);
        m_bitmap->setImage(image);
    }
    emit changed();
}

void TSpeedButtonGlyph::Assign(const QObject *Source)
{
    if (const auto *glyph = qobject_cast<const TSpeedButtonGlyph *>(Source))
        setImage(glyph->image());
    else if (const auto *graphic = qobject_cast<const TGraphic *>(Source))
        setImage(graphic->toImage());
    else if (!Source)
        setImage(QImage());
    else
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a TSpeedButtonGlyph")
                                .arg(QString::fromLatin1(Source->metaObject()->className())));
}

bool TSpeedButtonGlyph::LoadFromFile(const QString &fileName)
{
    // A button's picture is small: a FIFO or a device chosen by mistake is never read.
    constexpr qint64 kMaxGlyphFile = 16 * 1024 * 1024;
    const std::optional<QByteArray> bytes = qiv::text::readRegularFile(fileName, kMaxGlyphFile);
    QImage image;
    // The format is recognised from the content, not from the file name. The glyph is touched only
    // after decoding has succeeded.
    if (!bytes || !image.loadFromData(*bytes))
        return false;
    setImage(image);
    return true;
}

TSeSkinSpeedButton::TSeSkinSpeedButton(QWidget *parent) : QToolButton(parent)
{
    m_glyph = new TSpeedButtonGlyph(this);
    connect(m_glyph, &TSpeedButtonGlyph::changed, this, &TSeSkinSpeedButton::showGlyph);
    setFocusPolicy(Qt::NoFocus);
    // QToolButton shows only the icon by default; this call sets the style that puts the caption
    // beside it.
    SetLayout(blGlyphLeft);
}

void TSeSkinSpeedButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    const bool beside = value == blGlyphLeft || value == blGlyphRight;
    setToolButtonStyle(beside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    // Qt puts the icon at the leading side, so mirroring the direction moves it to the right of
    // the caption.
    setLayoutDirection(value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

// A picture without an alpha channel (a bitmap file, or a glyph read back from the stored bar,
// which keeps 24-bit pixels) is drawn as a speed button draws it: the colour of its lower-left pixel
// is transparent. A picture with an alpha channel keeps its own transparency.
static QImage speedButtonGlyphImage(const QImage &image)
{
    if (image.isNull() || image.hasAlphaChannel())
        return image;
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    // The colour is taken before the loop clears pixels, and compared without alpha. With
    // 0xFFFF00FF in the lower-left corner, each pixel of colour FF00FF becomes 0, wherever it lies
    // in the picture. Only this converted copy changes; the glyph's image, which Data stores,
    // keeps the colour.
    const QRgb transparent = shown.pixel(0, shown.height() - 1) & RGB_MASK;
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if ((line[x] & RGB_MASK) == transparent)
                line[x] = 0;
    }
    return shown;
}

void TSeSkinSpeedButton::showGlyph()
{
    const QImage image = m_glyph->image();
    setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(speedButtonGlyphImage(image))));
    // A 16 x 16 picture is shown at its own size, a 48 x 48 one at 32 x 32. An empty glyph leaves
    // the last icon size.
    if (!image.isNull())
        setIconSize(image.size().boundedTo(QSize(32, 32)));
}

void TSeSkinSpeedButton::SetShowChevron(bool value)
{
    // The popup mode is the only record of the chevron: ShowChevron reads it back, and the style
    // reserves the chevron's place because of it.
    setPopupMode(value ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    updateGeometry();
    update();
}

QRect TSeSkinSpeedButton::chevronRect() const
{
    if (!ShowChevron())
        return QRect();
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

int TSeSkinSpeedButton::ChevronWidth() const { return chevronRect().width(); }

void TSeSkinSpeedButton::ChevronClick()
{
    // The handler runs before the menu is looked up, so it can still set or fill the menu that is
    // about to open. A menu deleted meanwhile reads as null and nothing pops up.
    if (OnChevronClick)
        qiv::ui::guarded(this, [&] { OnChevronClick(this); });
    if (auto *menu = qobject_cast<TPopupMenu *>(m_chevronMenu.data())) {
        // On a button 100 wide and 24 high, the menu opens at (0, 24) for kcpBottom and at (100,
        // 0) for kcpRight.
        const QPoint at = mapToGlobal(m_menuPosition == kcpBottom ? QPoint(0, height()) : QPoint(width(), 0));
        menu->Popup(at.x(), at.y());
    }
}

void TSeSkinSpeedButton::mousePressEvent(QMouseEvent *event)
{
    // A press on the chevron never reaches QToolButton, so the button neither goes down nor
    // reports a click. Without a chevron the rectangle is empty and contains no point, so each
    // press goes on to the base class.
    if (event->button() == Qt::LeftButton && chevronRect().contains(event->position().toPoint())) {
        event->accept();
        ChevronClick();
        return;
    }
    QToolButton::mousePressEvent(event);
}
