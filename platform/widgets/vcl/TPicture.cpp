#include "platform/widgets/vcl/TPicture.h"

#include "platform/widgets/vcl/TBitmap.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>

TPicture::TPicture(QObject *parent) : QObject(parent) {}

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
    take(new G);
    return static_cast<G *>(m_graphic.data());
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
    if (ext == QLatin1String("ico"))
        graphic = new TIcon;
    else if (ext == QLatin1String("emf") || ext == QLatin1String("wmf"))
        graphic = new TMetafile;
    else if (QImageReader::supportedImageFormats().contains(ext.toLatin1()) || ext == QLatin1String("jpeg"))
        graphic = new TBitmap;
    else
        throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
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
