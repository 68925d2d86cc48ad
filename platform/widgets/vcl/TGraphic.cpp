/*
 * Holds the change, file and error handling that pictures share, and two kinds of picture: icons
 * decoded to an image and metafiles kept as raw bytes. Loading and saving files run through memory
 * buffers into the subclass's LoadFromStream and SaveToStream. Loading and assigning end in
 * Changed as the setters do, so they also set Modified and notify watchers. Handles go through
 * graphicHandles, which keeps a picture under a number; an icon or metafile drops its own in its
 * destructor.
 */
#include "platform/widgets/vcl/TGraphic.h"

#include "platform/widgets/vcl/GraphicHandles.h"
#include "platform/text/RegularFile.h"
#include "platform/vcl/FileOpenErrors.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

void TGraphic::SetModified(bool Value)
{
    // True counts as a change and notifies; false only clears the flag, with no notice.
    if (Value)
        Changed();
    else
        m_modified = false;
}

void TGraphic::SetTransparent(bool Value)
{
    if (Value == m_transparent)
        return;
    m_transparent = Value;
    Changed();
}

void TGraphic::Changed()
{
    // Set before anyone is told, so a handler sees Modified as true; the Qt signal comes before
    // OnChange.
    m_modified = true;
    emit changed();
    if (OnChange)
        OnChange(this);
}

// Source must not be null, as its class name goes into the message; the Assign methods deal with
// null before they come here.
void TGraphic::cannotAssign(const QObject *Source) const
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(QString::fromLatin1(Source->metaObject()->className()),
                                 QString::fromLatin1(metaObject()->className())));
}

void TGraphic::LoadFromFile(const QString &Filename)
{
    // A plain file only: a FIFO would stop the program for good, a device fill its memory.
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(Filename, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        throw EFOpenError(QStringLiteral("无法打开文件“%1”：%2").arg(Filename, reason));
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TGraphic::SaveToFile(const QString &Filename) const
{
    // The whole picture is encoded in memory first, so a failure in SaveToStream is raised before
    // the file is touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    qiv::vcl::saveFileOrRaise(Filename, buffer.data());
}

// TIcon

void TIcon::SetWidth(int Value)
{
    // Giving the size it already has is accepted; only a different one raises.
    if (Value != Width())
        throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of an icon"));
}

void TIcon::SetHeight(int Value)
{
    if (Value != Height())
        throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of an icon"));
}

void TIcon::LoadFromStream(QIODevice &Stream)
{
    // Kept for the second attempt, since the first reader may have moved the position.
    const qint64 start = Stream.pos();
    QImageReader reader(&Stream);
    QImage loaded = reader.read();
    // Icon files carry no signature Qt knows: without a file name to go by, say what it is.
    if (loaded.isNull() && !Stream.isSequential() && Stream.seek(start)) {
        QImageReader icon(&Stream, "ico");
        loaded = icon.read();
    }
    if (loaded.isNull())
        throw EInvalidGraphic(QStringLiteral("Icon image is not valid"));
    // m_image is replaced only after a successful read, so a failed load leaves the old icon.
    m_image = loaded.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

void TIcon::SaveToStream(QIODevice &Stream) const
{
    if (m_image.isNull())
        return;
    QImageWriter writer(&Stream, "ico");
    if (!writer.write(m_image))
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TIcon::setImage(const QImage &image)
{
    m_image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

TIcon::~TIcon() { qiv::controls::graphicHandles::drop(m_handle); }

quint32 TIcon::Handle() { return m_image.isNull() ? 0 : qiv::controls::graphicHandles::keep(m_handle, m_image); }

void TIcon::SetHandle(quint32 Value)
{
    // Its own handle changes nothing. 0 has to go on, because m_handle is also 0 at the start and
    // setting 0 empties the icon.
    if (Value != 0 && Value == m_handle)
        return;
    const QImage image = qiv::controls::graphicHandles::image(Value);
    if (Value && image.isNull())
        throw EInvalidGraphic(QStringLiteral("无效的图标句柄 %1").arg(Value));
    setImage(image);
}

quint32 TIcon::ReleaseHandle() { return qiv::controls::graphicHandles::releaseImageOf(*this); }

void TIcon::Assign(const QObject *Source)
{
    if (!Source) {
        m_image = QImage();
        Changed();
        return;
    }
    const auto *icon = qobject_cast<const TIcon *>(Source);
    if (!icon)
        cannotAssign(Source);
    if (icon == this)
        return;
    m_image = icon->m_image;
    Changed();
}

// TMetafile

void TMetafile::SetWidth(int Value)
{
    m_width = std::max(0, Value);
    Changed();
}

void TMetafile::SetHeight(int Value)
{
    m_height = std::max(0, Value);
    Changed();
}

void TMetafile::SetMMWidth(int Value)
{
    m_mmWidth = std::max(0, Value);
    Changed();
}

void TMetafile::SetMMHeight(int Value)
{
    m_mmHeight = std::max(0, Value);
    Changed();
}

void TMetafile::SetInch(int Value)
{
    m_inch = std::clamp(Value, 0, 0xFFFF);
    Changed();
}

void TMetafile::SetEnhanced(bool Value)
{
    m_enhanced = Value;
    Changed();
}

TMetafile::~TMetafile() { qiv::controls::graphicHandles::drop(m_handle); }

quint32 TMetafile::Handle() { return m_data.isEmpty() ? 0 : qiv::controls::graphicHandles::keep(m_handle, m_data); }

void TMetafile::SetHandle(quint32 Value)
{
    if (Value == 0) {
        Clear();
        return;
    }
    if (Value == m_handle)
        return;
    QByteArray bytes = qiv::controls::graphicHandles::bytes(Value);
    if (bytes.isEmpty())
        throw EInvalidGraphic(QStringLiteral("无效的图元文件句柄 %1").arg(Value));
    // The bytes go through LoadFromStream so that the header values are read from them as well.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

quint32 TMetafile::ReleaseHandle()
{
    if (m_data.isEmpty())
        return 0;
    // Handed out before Clear, which empties m_data.
    const quint32 handle = qiv::controls::graphicHandles::give(m_data);
    Clear();
    return handle;
}

void TMetafile::Clear()
{
    m_data.clear();
    m_createdBy.clear();
    m_description.clear();
    m_width = m_height = m_mmWidth = m_mmHeight = m_inch = 0;
    Changed();
}

void TMetafile::LoadFromStream(QIODevice &Stream)
{
    const QByteArray bytes = Stream.readAll();
    // Checked before any field is written, so empty input leaves the picture as it was.
    if (bytes.isEmpty())
        throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
    m_data = bytes;
    m_createdBy.clear();
    m_description.clear();
    m_enhanced = false;
    readEnhancedHeader();
    Changed();
}

// The enhanced header (EMR_HEADER): record type 1, the frame in hundredths of a millimetre at
// byte 24, the " EMF" signature at 40, the description (UTF-16, "creator\0title\0\0") whose length
// and offset are at 60 and 64, the reference device in pixels at 72 and in millimetres at 80.
void TMetafile::readEnhancedHeader()
{
    const auto at = [this](int offset) { return qFromLittleEndian<qint32>(m_data.constData() + offset); };
    // The size test comes first: 88 bytes cover the last field read, four bytes at 84, so the
    // other at calls need no checks of their own.
    if (m_data.size() < 88 || at(0) != 1 || at(40) != 0x464D4520)
        return;
    m_enhanced = true;
    const int frameW = at(32) - at(24);
    const int frameH = at(36) - at(28);
    m_mmWidth = std::max(0, frameW);
    m_mmHeight = std::max(0, frameH);
    const int devW = at(72), devH = at(76), devMmW = at(80), devMmH = at(84);
    if (devMmW > 0 && devMmH > 0) {
        // From hundredths of a millimetre to pixels: a frame 21000 wide on a device of 1920 pixels
        // and 480 mm gives 21000 * 1920 / 48000 = 840. The first product is taken in 64 bits
        // because it can exceed int.
        m_width = std::max(0, int(qint64(frameW) * devW / (devMmW * 100)));
        m_height = std::max(0, int(qint64(frameH) * devH / (devMmH * 100)));
    }
    const qint64 chars = at(60), offset = at(64);
    // chars counts UTF-16 units, hence two bytes each; text that would start inside the first 88
    // bytes or run past the data is skipped, and both strings stay empty.
    if (chars > 0 && offset >= 88 && offset + chars * 2 <= m_data.size()) {
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_data.constData() + offset), chars);
        const QStringList parts = text.split(QChar(0));
        m_createdBy = parts.value(0);
        m_description = parts.value(1);
    }
}

void TMetafile::SaveToStream(QIODevice &Stream) const
{
    if (m_data.isEmpty())
        return;
    // A short write counts as a failure, as does the -1 of an error.
    if (Stream.write(m_data) != m_data.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TMetafile::Assign(const QObject *Source)
{
    if (!Source) {
        Clear();
        return;
    }
    const auto *meta = qobject_cast<const TMetafile *>(Source);
    if (!meta)
        cannotAssign(Source);
    if (meta == this)
        return;
    // The header values are copied rather than read from the bytes again, so sizes set by hand on
    // the source carry over.
    m_data = meta->m_data;
    m_createdBy = meta->m_createdBy;
    m_description = meta->m_description;
    m_width = meta->m_width;
    m_height = meta->m_height;
    m_mmWidth = meta->m_mmWidth;
    m_mmHeight = meta->m_mmHeight;
    m_inch = meta->m_inch;
    m_enhanced = meta->m_enhanced;
    Changed();
}
