#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>

Q_MOC_INCLUDE("platform/widgets/vcl/TBitmap.h")

class QPainter;
class TBitmap;
class TBitmapHolder;
class TCanvas;

// A registration with a holder: OnChange hears of every change of the holder's bitmap. A link
// leaves its holder when it is destroyed; a holder that goes first leaves it with no Sender.
class TLinkChange : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TLinkChange(QObject *parent = nullptr) : QObject(parent) {}
    ~TLinkChange() override;

    TBitmapHolder *Sender() const { return m_sender; }
    // Only the field: a link is put on a holder's list by RegisterChanges.
    void SetSender(TBitmapHolder *value) { m_sender = value; }
    void Change();

    std::function<void(TBitmapHolder *Sender)> OnChange;

private:
    friend class TBitmapHolder;
    QPointer<TBitmapHolder> m_sender;
};

// One background bitmap that several page controls and pages share. Every change of the bitmap,
// also one made through the bitmap itself (LoadFromFile, Assign), is told to every link.
class TBitmapHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap)

public:
    Q_INVOKABLE explicit TBitmapHolder(QObject *AOwner = nullptr);
    ~TBitmapHolder() override;

    TBitmap *Bitmap() const { return m_bitmap; }
    // Copies the picture (nil empties it) and tells every link.
    void SetBitmap(const TBitmap *value);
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
    // The same on a script's canvas; Dest is the record (Left, Top, Right, Bottom) as given.
    void DrawOn(const QRect &Dest, TCanvas *Canevas, int Xsrc, int Ysrc) const;
    void TiledOn(const QRect &Dest, TCanvas *Canevas) const;
    void StretchOn(const QRect &Dest, TCanvas *Canevas) const;

private:
    TBitmap *m_bitmap;
    QList<TLinkChange *> m_links;
};
