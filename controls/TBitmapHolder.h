#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>

class QPainter;
class TBitmap;
class TBitmapHolder;

// A registration with a holder: OnChange hears of every change of the holder's bitmap. A link
// leaves its holder when it is destroyed; a holder that goes first leaves it with no Sender.
class TLinkChange
{
public:
    TLinkChange() = default;
    ~TLinkChange();
    TLinkChange(const TLinkChange &) = delete;
    TLinkChange &operator=(const TLinkChange &) = delete;

    TBitmapHolder *Sender() const { return m_sender; }
    void Change();

    std::function<void(TBitmapHolder *Sender)> OnChange;

private:
    friend class TBitmapHolder;
    QPointer<TBitmapHolder> m_sender;
};

// One background bitmap that several page controls and pages share.
class TBitmapHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap WRITE SetBitmap)

public:
    Q_INVOKABLE explicit TBitmapHolder(QObject *AOwner = nullptr);
    ~TBitmapHolder() override;

    TBitmap *Bitmap() const { return m_bitmap; }
    // Copies the picture and tells every link.
    void SetBitmap(TBitmap *value);
    void setImage(const QImage &image);
    const QImage &image() const;
    // Tells every link that the bitmap changed.
    void Changed();

    void RegisterChanges(TLinkChange *Value);
    void UnRegisterChanges(TLinkChange *Value);
    bool IsEmpty() const;
    // Copies from (Xsrc, Ysrc) to Dest's top-left; Dest's right and bottom are the width and height.
    void DrawOn(QPainter &Canevas, const QRect &Dest, int Xsrc, int Ysrc) const;
    void TiledOn(QPainter &Canevas, const QRect &Dest) const;
    // Stretches all but the last column and row onto Dest's top-left, Dest's right wide and bottom high.
    void StretchOn(QPainter &Canevas, const QRect &Dest) const;

private:
    TBitmap *m_bitmap;
    QList<TLinkChange *> m_links;
};
