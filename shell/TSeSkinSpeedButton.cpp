#include "shell/TSeSkinSpeedButton.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

TSpeedButtonGlyph::TSpeedButtonGlyph(QObject *parent) : QObject(parent) {}

QByteArray TSpeedButtonGlyph::Data() const
{
    if (m_image.isNull())
        return {};
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    m_image.save(&buffer, "BMP");
    QByteArray data(4, '\0');
    qToLittleEndian<qint32>(qint32(file.size()), data.data());
    return data + file;
}

void TSpeedButtonGlyph::SetData(const QByteArray &data)
{
    QImage image;
    if (data.size() > 4) {
        const qint32 size = qFromLittleEndian<qint32>(data.constData());
        // The stored size must lie inside the data; a damaged one leaves the glyph empty.
        if (size > 0 && size <= data.size() - 4)
            image = QImage::fromData(data.mid(4, size));
    }
    setImage(image);
}

void TSpeedButtonGlyph::setImage(const QImage &image)
{
    m_image = image;
    emit changed();
}

bool TSpeedButtonGlyph::LoadFromFile(const QString &fileName)
{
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
    setLayoutDirection(value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TSeSkinSpeedButton::showGlyph()
{
    const QImage image = m_glyph->image();
    setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    if (!image.isNull())
        setIconSize(image.size().boundedTo(QSize(32, 32)));
}
