/*
 * Holds one owned graphic and swaps it as a whole. Loading a file, copying a graphic and decoding
 * layout bytes all build the new graphic first and then pass it to take, which frees the old one
 * and reports the change. The graphic's own OnChange is routed to the picture's, so edits made
 * inside the graphic are reported too. data and setData are the two halves of the layout format,
 * and the reader and writer hooks wrap them.
 */
#include "platform/widgets/vcl/TPicture.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

TPicture::TPicture(QObject *parent) : QObject(parent) {}

// Takes ownership of graphic; null empties the picture. Passing the graphic already held, or null
// to an empty picture, returns early and fires no OnChange.
void TPicture::take(TGraphic *graphic)
{
    if (m_graphic == graphic)
        return;
    delete m_graphic;
    m_graphic = graphic;
    if (graphic) {
        graphic->setParent(this);
        graphic->OnChange = [this](QObject *) { changed(); };
    }
    // Comes last so that a handler finds the new graphic owned and in place, and may itself
    // replace it.
    changed();
}

void TPicture::changed()
{
    if (OnChange)
        OnChange(this);
}

template <class G>
G *TPicture::ensure()
{
    if (auto *g = qobject_cast<G *>(m_graphic.data()))
        return g;
    // The picture's OnChange runs as the new graphic comes in, and may put another in its place.
    take(new G);
    if (auto *g = qobject_cast<G *>(m_graphic.data()))
        return g;
    throw EInvalidGraphic(QStringLiteral("图片在它的 OnChange 中换成了另一种图形，没有所要的 %1")
                              .arg(QString::fromLatin1(G::staticMetaObject.className())));
}

TBitmap *TPicture::Bitmap() { return ensure<TBitmap>(); }
void TPicture::SetBitmap(const TBitmap *Value) { SetGraphic(Value); }
TIcon *TPicture::Icon() { return ensure<TIcon>(); }
TMetafile *TPicture::Metafile() { return ensure<TMetafile>(); }

void TPicture::SetGraphic(const TGraphic *Value)
{
    if (Value == m_graphic)
        return;
    if (!Value) {
        take(nullptr);
        return;
    }
    // The meta-object gives the copy Value's run-time class; newInstance returns null for a class
    // without an invokable constructor.
    auto *copy = qobject_cast<TGraphic *>(Value->metaObject()->newInstance());
    if (!copy)
        throw EInvalidGraphic(QStringLiteral("Invalid graphic format"));
    copy->Assign(Value);
    take(copy);
}

void TPicture::LoadFromFile(const QString &Filename)
{
    const QString ext = QFileInfo(Filename).suffix().toLower();
    TGraphic *graphic = nullptr;
    // Icons and metafiles are tested before Qt's list, so they keep their own class even where an
    // image plugin reads the format too.
    if (ext == QLatin1String("ico"))
        graphic = new TIcon;
    else if (ext == QLatin1String("emf") || ext == QLatin1String("wmf"))
        graphic = new TMetafile;
    else if (QImageReader::supportedImageFormats().contains(ext.toLatin1()) || ext == QLatin1String("jpeg"))
        graphic = new TBitmap;
    else
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
    // Loading finishes before take is called, so a failed load leaves the old graphic in place.
    try {
        graphic->LoadFromFile(Filename);
    } catch (...) {
        delete graphic;
        throw;
    }
    take(graphic);
}

void TPicture::SaveToFile(const QString &Filename) const
{
    if (m_graphic)
        m_graphic->SaveToFile(Filename);
}

void TPicture::Assign(const QObject *Source)
{
    if (const auto *picture = qobject_cast<const TPicture *>(Source))
        SetGraphic(picture->Graphic());
    else if (const auto *graphic = qobject_cast<const TGraphic *>(Source))
        SetGraphic(graphic);
    else if (!Source)
        SetGraphic(nullptr);
    else
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a TPicture")
                                .arg(QString::fromLatin1(Source->metaObject()->className())));
}

QByteArray TPicture::data() const
{
    if (!m_graphic || m_graphic->Empty())
        return {};
    // The file goes into a buffer of its own: a format such as the icon's counts its offsets from
    // the start of the device it is written to.
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps a photo a fraction of the size of the bitmap format, and reads back the same.
    if (const auto *bitmap = qobject_cast<const TBitmap *>(m_graphic.data()))
        bitmap->image().save(&buffer, "PNG");
    else
        m_graphic->SaveToStream(buffer);
    const QByteArray kind = m_graphic->metaObject()->className();
    // For an icon this is the byte 5, then "TIcon", then the file from offset 6 on.
    return char(kind.size()) + kind + file;
}

void TPicture::setData(const QByteArray &bytes)
{
    TGraphic *graphic = nullptr;
    QByteArray file = bytes;
    // The quint8 cast keeps a first byte of 128 or more from turning into a negative length.
    const int length = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    const QByteArray kind = bytes.mid(1, length);
    if (kind == "TBitmap")
        graphic = new TBitmap;
    else if (kind == "TIcon")
        graphic = new TIcon;
    else if (kind == "TMetafile")
        graphic = new TMetafile;
    if (graphic) {
        file = bytes.mid(1 + length);
    } else if (!bytes.isEmpty()) {
        // No kind matched, so all the bytes are tried as a picture file. A BMP file starts with
        // "B", which is 66; the 66 bytes after it name no kind, and the file is loaded from its
        // first byte.
        graphic = new TBitmap;
    }
    if (graphic) {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        try {
            graphic->LoadFromStream(buffer);
        } catch (const std::exception &) {
            delete graphic;
            // take then receives null and drops the previous graphic, unlike a failed
            // LoadFromFile.
            graphic = nullptr;
        }
    }
    take(graphic);
}

void TPicture::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    const QByteArray bytes = data();
    if (bytes.isEmpty())
        return;
    writer.WriteStr(prefix + QLatin1String("Data"));
    writer.WriteBinary(bytes);
}

bool TPicture::readDefinedProperty(TReader &reader, QStringView name)
{
    // The empty name is the picture written in the property's own place, as earlier layouts did.
    if (!name.isEmpty() && name.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
        return false;
    // The name is tested first, so a refused name leaves the reader where it was.
    setData(reader.ReadBinary());
    return true;
}
