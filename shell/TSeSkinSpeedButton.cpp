/*
 * Keeps a button's picture in a glyph object of its own, whose changed signal makes the button
 * renew its icon. Bytes and files both end in setImage, so each successful load reaches the button
 * by the same path.
 */
#include "shell/TSeSkinSpeedButton.h"

#include "controls/TBitmap.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

TSpeedButtonGlyph::TSpeedButtonGlyph(QObject *parent) : QObject(parent) {}

QByteArray TSpeedButtonGlyph::Data() const
{
    return TBitmap::dataOf(m_image);
}

void TSpeedButtonGlyph::SetData(const QByteArray &data)
{
    setImage(TBitmap::imageOfData(data));
}

void TSpeedButtonGlyph::setImage(const QImage &image)
{
    m_image = image;
    emit changed();
}

bool TSpeedButtonGlyph::LoadFromFile(const QString &fileName)
{
    // Loaded into a temporary, so an unreadable file leaves the present picture alone and sends no
    // signal.
    QImage image;
    if (!image.load(fileName))
        return false;
    setImage(image);
    return true;
}

TSeSkinSpeedButton::TSeSkinSpeedButton(QWidget *parent) : QToolButton(parent)
{
    m_glyph = new TSpeedButtonGlyph(this);
    connect(m_glyph, &TSpeedButtonGlyph::changed, this, &TSeSkinSpeedButton::showGlyph);
    setFocusPolicy(Qt::NoFocus);
    SetLayout(blGlyphLeft);
}

void TSeSkinSpeedButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    const bool beside = value == blGlyphLeft || value == blGlyphRight;
    setToolButtonStyle(beside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    // Qt puts the icon on the leading side, so reversing the direction moves it to the right of
    // the text.
    setLayoutDirection(value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TSeSkinSpeedButton::showGlyph()
{
    const QImage image = m_glyph->image();
    setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    // Each side is limited separately: a 48 by 16 picture gets an icon size of 32 by 16, and a 16
    // by 16 one keeps its size.
    if (!image.isNull())
        setIconSize(image.size().boundedTo(QSize(32, 32)));
}
