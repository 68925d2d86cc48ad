#pragma once

#include "platform/vcl/DefinedProperties.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <array>
#include <functional>

class QPainter;
class TChangeLink;

// A list of equally sized images drawn by index (the grids' cell and title images, the menus'
// pictures). Every change tells OnChange and the registered change links.
class TImageList : public QObject, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    Q_INVOKABLE explicit TImageList(QObject *AOwner = nullptr);
    ~TImageList() override;

    int Width() const { return m_width; }
    void SetWidth(int value);
    int Height() const { return m_height; }
    void SetHeight(int value);
    int Count() const { return int(m_images.size()); }
    // Adds the image scaled to the list's size; returns its index.
    int Add(const QImage &image);
    // The same with a mask: where the mask is white the image is transparent.
    int Add(const QImage &image, const QImage &mask);
    // The same with the pixels of maskColor made transparent.
    int AddMasked(const QImage &image, const QColor &maskColor);
    void AddImages(const TImageList *Value);
    // Raises EListError ("Image index out of range") for an index outside the list.
    void Insert(int Index, const QImage &image);
    void Replace(int Index, const QImage &image);
    void Delete(int Index);
    void Move(int CurIndex, int NewIndex);
    void Clear();
    // The images and the image size of Source.
    void Assign(const TImageList *Source);
    QImage image(int index) const { return m_images.value(index); }
    // Draws image index with its top-left corner at (X, Y); nothing for an index out of range.
    void Draw(QPainter &canvas, int X, int Y, int Index) const;
    // Makes the image an overlay (0..3) drawn over others by DrawOverlay; false for a bad index.
    bool Overlay(int ImageIndex, int OverlayIndex);
    void DrawOverlay(QPainter &canvas, int X, int Y, int ImageIndex, int OverlayIndex) const;
    // The image an overlay stands for (-1 when none).
    int overlayImage(int OverlayIndex) const { return OverlayIndex >= 0 && OverlayIndex <= 3 ? m_overlays[size_t(OverlayIndex)] : -1; }
    // Loads a picture file cut into images of the list's width; false when it cannot be read.
    bool FileLoad(const QString &FileName, const QColor &maskColor);
    // All images side by side, as the list holds them, and their mask (white where an image is
    // transparent, black elsewhere). Each is handed out under a handle that stays good until the
    // list asks for the next one of its kind or goes; imageOfHandle gives the picture back.
    QImage imageStrip() const;
    QImage maskStrip() const;
    quint32 ImageBitmap();
    quint32 MaskBitmap();
    static QImage imageOfHandle(quint32 handle);
    // The number that names the list while it lives; setting one makes the list take the images
    // and size of the list it names (0 empties it). A number no list gave raises EInvalidOperation.
    quint32 Handle();
    void SetHandle(quint32 value);

    // Kept as the platform keeps them; drawing here always blends with what lies beneath.
    int AllocBy = 4;
    int BkColor = 0x1FFFFFFF;    // clNone
    int BlendColor = 0x1FFFFFFF; // clNone
    int DrawingStyle = 2;        // dsNormal
    int ImageType = 0;           // itImage
    bool Masked = true;
    bool ShareImages = false;

    // The images are stored as "Bitmap" when there are any (ImageListData.h).
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;

    void RegisterChanges(TChangeLink *Value);
    void UnRegisterChanges(TChangeLink *Value);
    std::function<void(QObject *Sender)> OnChange;

private:
    QImage fitted(const QImage &image) const;
    void checkIndex(int index) const;
    void change();

    QList<QImage> m_images;
    QList<QPointer<TChangeLink>> m_links;
    std::array<int, 4> m_overlays{-1, -1, -1, -1};
    quint32 m_imageHandle = 0;
    quint32 m_maskHandle = 0;
    quint32 m_listHandle = 0;
    int m_width = 16;
    int m_height = 16;
};

// Tells its owner when an image list changes: Change runs OnChange with the list as Sender.
class TChangeLink : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TChangeLink(QObject *parent = nullptr) : QObject(parent) {}
    ~TChangeLink() override;

    TImageList *Sender() const { return m_sender.data(); }
    void SetSender(TImageList *value) { m_sender = value; }
    void Change();

    std::function<void(QObject *Sender)> OnChange;

private:
    QPointer<TImageList> m_sender;
};
