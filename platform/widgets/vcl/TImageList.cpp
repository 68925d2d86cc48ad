/*
 * Keeps a list of pictures brought to one size as they are added, and draws, packs, stores and
 * shares them. Added pictures pass through one scaling helper, and the change is then told to
 * OnChange and after it to the registered links. A new width or height applies to pictures taken
 * in later; those already held keep their pixels. List and links point at each other, so each
 * destructor undoes the tie. The numbers given out for the strips and for the list are withdrawn
 * when the list goes.
 */
#include "platform/widgets/vcl/TImageList.h"

#include "platform/widgets/vcl/GraphicHandles.h"
#include "platform/widgets/vcl/ImageListData.h"
#include "platform/widgets/vcl/EInvalidOperation.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"
#include "platform/text/BuildSize.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>

namespace {
// The image with the pixels of that colour made transparent.
QImage withTransparent(const QImage &image, const QColor &color)
{
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    // The compare uses the 24 colour bits and leaves alpha out: pure red gives the key 0xFF0000
    // and matches a red pixel of whatever alpha.
    const QRgb key = color.rgb() & 0xFFFFFF;
    for (int y = 0; y < masked.height(); ++y)
        for (int x = 0; x < masked.width(); ++x)
            if ((masked.pixel(x, y) & 0xFFFFFF) == key)
                masked.setPixel(x, y, qRgba(0, 0, 0, 0));
    return masked;
}
// The lists by the handle each gave out.
QHash<quint32, TImageList *> &listHandles()
{
    // The table holds plain pointers, so it relies on the list's destructor to take its entry out.
    static QHash<quint32, TImageList *> lists;
    return lists;
}
} // namespace

TImageList::TImageList(QObject *AOwner) : QObject(AOwner) {}

// Every image the list takes is scaled to its size: the size is asked before any is made.
void TImageList::SetWidth(int value)
{
    qiv::text::checkImageSize(value, m_height);
    m_width = value;
}

void TImageList::SetHeight(int value)
{
    qiv::text::checkImageSize(m_width, value);
    m_height = value;
}

TImageList::~TImageList()
{
    qiv::controls::graphicHandles::drop(m_imageHandle);
    qiv::controls::graphicHandles::drop(m_maskHandle);
    // A list that gave out no number has 0 here, and nothing is stored under 0.
    listHandles().remove(m_listHandle);
    // A link registered with another list since then names that one as its Sender, and it must
    // keep it.
    for (const QPointer<TChangeLink> &link : std::as_const(m_links))
        if (link && link->Sender() == this)
            link->SetSender(nullptr);
}

QImage TImageList::fitted(const QImage &image) const
{
    // The aspect ratio is given up: a 32x16 picture in a 16x16 list is squeezed to half its width.
    // A null image stays null and still takes up an index.
    return image.size() == QSize(m_width, m_height)
        ? image
        : image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TImageList::checkIndex(int index) const
{
    if (index < 0 || index >= m_images.size())
        throw EListError(QStringLiteral("Image index out of range (%1)").arg(index));
}

void TImageList::change()
{
    if (OnChange)
        OnChange(this);
    // The walk goes over a copy because a handler may register or unregister links while it runs.
    // A link deleted meanwhile reads as null.
    const QList<QPointer<TChangeLink>> links = m_links;
    for (const QPointer<TChangeLink> &link : links)
        if (link)
            link->Change();
}

int TImageList::Add(const QImage &image)
{
    m_images.append(fitted(image));
    change();
    return int(m_images.size()) - 1;
}

int TImageList::Add(const QImage &image, const QImage &mask)
{
    if (mask.isNull())
        return Add(image);
    // Picture and mask are both brought to the list's size first, so the same x and y mean the
    // same spot in both.
    QImage masked = fitted(image).convertToFormat(QImage::Format_ARGB32);
    const QImage m = fitted(mask).convertToFormat(QImage::Format_RGB32);
    // Smooth scaling leaves greys along the mask's edges, so the cut is made at half: grey 128
    // becomes transparent, 127 keeps its colour.
    for (int y = 0; y < masked.height(); ++y)
        for (int x = 0; x < masked.width(); ++x)
            if (qGray(m.pixel(x, y)) > 127)
                masked.setPixel(x, y, qRgba(0, 0, 0, 0));
    return Add(masked);
}

int TImageList::AddMasked(const QImage &image, const QColor &maskColor)
{
    // The colour is taken out before scaling. Smooth scaling would mix it with its neighbours, and
    // the exact compare would then miss those pixels.
    return Add(withTransparent(image, maskColor));
}

void TImageList::AddImages(const TImageList *Value)
{
    if (!Value || Value == this)
        return;
    for (const QImage &image : Value->m_images)
        m_images.append(fitted(image));
    // One notice serves the whole batch.
    change();
}

void TImageList::Insert(int Index, const QImage &image)
{
    // An index equal to the count is allowed and appends, which is why checkIndex is not used
    // here.
    if (Index < 0 || Index > m_images.size())
        throw EListError(QStringLiteral("Image index out of range (%1)").arg(Index));
    m_images.insert(Index, fitted(image));
    change();
}

void TImageList::Replace(int Index, const QImage &image)
{
    checkIndex(Index);
    m_images[Index] = fitted(image);
    change();
}

void TImageList::Delete(int Index)
{
    checkIndex(Index);
    m_images.removeAt(Index);
    change();
}

void TImageList::Move(int CurIndex, int NewIndex)
{
    checkIndex(CurIndex);
    checkIndex(NewIndex);
    m_images.move(CurIndex, NewIndex);
    change();
}

void TImageList::Clear()
{
    m_images.clear();
    change();
}

void TImageList::Assign(const TImageList *Source)
{
    if (!Source || Source == this)
        return;
    // The pictures come together with their size, so they are not scaled again. OnChange, the
    // links and the handles stay this list's own.
    m_width = Source->m_width;
    m_height = Source->m_height;
    m_images = Source->m_images;
    m_overlays = Source->m_overlays;
    change();
}

void TImageList::Draw(QPainter &canvas, int X, int Y, int Index) const
{
    if (Index < 0 || Index >= m_images.size())
        return;
    canvas.drawImage(X, Y, m_images[Index]);
}

bool TImageList::Overlay(int ImageIndex, int OverlayIndex)
{
    if (ImageIndex < 0 || ImageIndex >= m_images.size() || OverlayIndex < 0 || OverlayIndex > 3)
        return false;
    // The slot keeps the index and not the picture, so it shows whatever stands at that index when
    // it is drawn.
    m_overlays[size_t(OverlayIndex)] = ImageIndex;
    return true;
}

void TImageList::DrawOverlay(QPainter &canvas, int X, int Y, int ImageIndex, int OverlayIndex) const
{
    Draw(canvas, X, Y, ImageIndex);
    // A slot not yet set holds -1, which Draw passes over.
    if (OverlayIndex >= 0 && OverlayIndex <= 3)
        Draw(canvas, X, Y, m_overlays[size_t(OverlayIndex)]);
}

bool TImageList::FileLoad(const QString &FileName, const QColor &maskColor)
{
    // Only a plain file: a FIFO is never waited on nor a device read.
    const QImage strip = QImage::fromData(qiv::text::readRegularFile(FileName).value_or(QByteArray()));
    // An unreadable file ends up as a null image here, and the width is tested because the next
    // step divides by it.
    if (strip.isNull() || m_width <= 0)
        return false;
    // With a width of 16, a file 50 pixels wide gives 3 images and its last 2 columns are dropped.
    // One 10 pixels wide still gives 1.
    const int count = std::max(1, strip.width() / m_width);
    for (int i = 0; i < count; ++i) {
        const QImage part = strip.copy(i * m_width, 0, m_width, strip.height());
        // An invalid maskColor means no masking. As in AddMasked, the colour goes before the
        // scaling.
        m_images.append(fitted(maskColor.isValid() ? withTransparent(part, maskColor) : part));
    }
    change();
    return true;
}

void TImageList::RegisterChanges(TChangeLink *Value)
{
    if (!Value)
        return;
    Value->SetSender(this);
    if (!m_links.contains(Value))
        m_links << Value;
}

void TImageList::UnRegisterChanges(TChangeLink *Value)
{
    m_links.removeAll(Value);
    if (Value && Value->Sender() == this)
        Value->SetSender(nullptr);
}

TChangeLink::~TChangeLink()
{
    // This runs before QObject's own destructor clears the pointers to the link, so the list can
    // still find it by its address.
    if (m_sender)
        m_sender->UnRegisterChanges(this);
}

void TChangeLink::Change()
{
    if (OnChange)
        OnChange(m_sender.data());
}

void TImageList::writeDefinedProperties(TWriter &writer, const QString &prefix) const
{
    if (m_images.isEmpty())
        return;
    writer.WriteStr(prefix + QLatin1String("Bitmap"));
    writer.WriteBinary(qiv::controls::imageListData(*this));
}

bool TImageList::readDefinedProperty(TReader &reader, QStringView name)
{
    // False tells the caller that the name is not one handled here, and nothing has been read from
    // the reader then.
    if (name.compare(QLatin1String("Bitmap"), Qt::CaseInsensitive) != 0)
        return false;
    qiv::controls::setImageListData(*this, reader.ReadBinary());
    return true;
}

QImage TImageList::imageStrip() const
{
    if (m_images.isEmpty())
        return QImage();
    // The product is taken in 64 bits and checked before the int product below: 200,000,000 images
    // of width 16 make 3,200,000,000, more than an int holds.
    qiv::text::checkImageSize(qint64(m_width) * m_images.size(), m_height);
    QImage strip(m_width * int(m_images.size()), m_height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the painter blends onto what is there.
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    for (qsizetype i = 0; i < m_images.size(); ++i)
        painter.drawImage(m_width * int(i), 0, m_images.at(i));
    return strip;
}

QImage TImageList::maskStrip() const
{
    const QImage strip = imageStrip();
    if (strip.isNull())
        return QImage();
    QImage mask(strip.size(), QImage::Format_Mono);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    // Just alpha 0 counts as transparent; a pixel of alpha 1 is already black in the mask.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            mask.setPixel(x, y, qAlpha(strip.pixel(x, y)) == 0 ? 1 : 0);
    return mask;
}

quint32 TImageList::ImageBitmap() { return qiv::controls::graphicHandles::renew(m_imageHandle, imageStrip()); }

quint32 TImageList::MaskBitmap() { return qiv::controls::graphicHandles::renew(m_maskHandle, maskStrip()); }

QImage TImageList::imageOfHandle(quint32 handle) { return qiv::controls::graphicHandles::image(handle); }

quint32 TImageList::Handle()
{
    // The number is made at the first request and kept. The first one given is 0x40000001, so 0
    // can mean none yet.
    if (!m_listHandle) {
        static quint32 last = 0x40000000; // apart from the pictures' numbers
        m_listHandle = ++last;
        listHandles().insert(m_listHandle, this);
    }
    return m_listHandle;
}

void TImageList::SetHandle(quint32 value)
{
    if (value == 0) {
        Clear();
        return;
    }
    TImageList *source = listHandles().value(value);
    if (!source)
        throw EInvalidOperation(QStringLiteral("无效的图像列表句柄 %1").arg(value));
    // The images are copied once: the two lists stay separate afterwards, and this one keeps its
    // own number.
    if (source != this)
        Assign(source);
}
