#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>

Q_MOC_INCLUDE("platform/widgets/vcl/TFont.h")

class QPainter;
class TFont;
class TKsBitmapLink;

// The skin pack's bitmaps: 32-bit pictures with an alpha channel that skins and skinned controls
// are cut from. Colours (TKColor) are 0xAARRGGBB numbers. Skins themselves are never drawn here,
// but a bitmap is a real picture: scripts can size it, paint on it, read its pixels, load it from
// and save it to picture files.
class TKsBitmap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(TFont *Font READ Font)

public:
    Q_INVOKABLE explicit TKsBitmap(QObject *parent = nullptr);

    const QImage &image() const { return m_image; }
    // Takes a picture drawn elsewhere (in the bitmap's format).
    void setImage(const QImage &image) { m_image = image.convertToFormat(QImage::Format_ARGB32); }
    int Width() const { return m_image.width(); }
    void SetWidth(int value) { SetSize(value, Height()); }
    int Height() const { return m_image.height(); }
    void SetHeight(int value) { SetSize(Width(), value); }
    QString Name() const { return m_name; }
    void SetName(const QString &value) { m_name = value; }
    TFont *Font() const { return m_font; }
    // The picture's handle and device context as the numbers that stand for them.
    qint64 Handle() const { return qint64(m_image.cacheKey()); }
    qint64 DC() const { return qint64(quintptr(this)); }

    // A point outside the picture reads as 0 and takes no colour.
    quint32 Pixels(int X, int Y) const;
    void SetPixels(int X, int Y, quint32 Color);

    Q_INVOKABLE void Assign(const TKsBitmap *Source);
    // The picture becomes transparent black of that size (none for a size below 1).
    void SetSize(int AWidth, int AHeight);
    bool Empty() const { return m_image.isNull(); }
    // Runs OnChanged.
    void Changed();
    void Clear(quint32 Color);
    // Every pixel of that colour becomes transparent.
    void PerformTransparent(quint32 Color);
    void FillRect(const QRect &R, quint32 Color);
    void FillRoundRect(const QRect &R, int Radius, quint32 Color);
    // Every other pixel in a checker pattern.
    void FillHalftoneRect(const QRect &R, quint32 Color, quint32 HalfColor);
    void FillGradientRect(const QRect &R, quint32 BeginColor, quint32 EndColor, bool Vertical);
    void FillEllipse(const QRect &R, quint32 Color);
    // Top and left in RaisedColor, bottom and right in SunkenColor.
    void DrawEdge(const QRect &R, quint32 RaisedColor, quint32 SunkenColor);
    // A frame Width wide, lighter above and darker below, the other way round when Down.
    void DrawBevel(const QRect &R, quint32 Color, int Width, bool Down);
    void DrawRect(const QRect &R, quint32 Color);
    void DrawFocusRect(const QRect &R, quint32 Color);
    void DrawRoundRect(const QRect &R, int Radius, quint32 Color);
    // The line from the rectangle's top-left corner to its bottom-right one.
    void DrawLine(const QRect &R, quint32 Color);
    void DrawEllipse(const QRect &R, quint32 Color);
    void MoveTo(int X, int Y) { m_pen = QPoint(X, Y); }
    void LineTo(int X, int Y, quint32 Color);
    // The text in the font's colour at (X, Y); returns the height of its line.
    int DrawText(const QString &AText, int X, int Y);
    // The text turned a quarter: reading downwards (FromTop) or upwards, inside Bounds.
    void DrawVerticalText(const QString &AText, const QRect &Bounds, bool FromTop);
    int TextHeight(const QString &AText) const;
    // Bitmap's SrcRect into DstRect: repeated, stretched, or with its margins kept as they are
    // and the middle repeated or stretched.
    void DrawTile(const TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect);
    void DrawStretch(const TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect);
    void DrawMargin(const TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect, int MarginLeft, int MarginTop,
                    int MarginRight, int MarginBottom, bool Stretch);
    // Bitmap's SrcRect at (X, Y), blended with what lies beneath.
    void MergeDraw(const TKsBitmap *Bitmap, int X, int Y, const QRect &SrcRect);
    // This bitmap's SrcRect into Bitmap's DstRect.
    void Draw(TKsBitmap *Bitmap, const QRect &DstRect, const QRect &SrcRect) const;
    void ChangeHue(int DeltaHue);
    void ChangeBrightness(int DeltaBrightness);
    // Every pixel of the rectangle takes that alpha.
    void SetAlpha(int Alpha, const QRect &Rect);
    // A link to the rectangle ("Left,Top,Right,Bottom") of this bitmap, which the caller owns.
    TKsBitmapLink *GetBitmapLink(const QString &Rect);

    // Picture files of any format Qt reads; a file that cannot be read raises EFOpenError, one
    // that cannot be written EFCreateError. Saving takes the format from the file's extension
    // (BMP without one).
    void LoadFromFile(const QString &FileName);
    void SaveToFile(const QString &FileName) const;
    bool loadData(const QByteArray &data);
    QByteArray saveData(const char *format = "BMP") const;

    std::function<void(QObject *Sender)> OnChanged;
    bool Blend = false;
    int Tag = 0;

private:
    void paint(const std::function<void(QPainter &)> &draw);

    QImage m_image;
    TFont *m_font;
    QString m_name;
    QPoint m_pen;
};

// Bitmaps by place and by name, as a skin holds them; the list owns what it holds.
class TKsBitmapList : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TKsBitmapList(QObject *parent = nullptr);

    int count() const { return int(m_bitmaps.size()); }
    // Raises EListError for an index outside the list.
    TKsBitmap *Bitmaps(int Index) const;
    // The bitmap of that name (case does not matter), or nil.
    TKsBitmap *BitmapByName(const QString &Name) const;
    void add(TKsBitmap *bitmap);
    // Takes the bitmap at Index out of the list; the caller owns it. EListError outside the list.
    TKsBitmap *take(int Index);
    void move(int CurIndex, int NewIndex);
    // Puts Dest where Source stands; true when Source was in the list.
    bool replace(TKsBitmap *Source, TKsBitmap *Dest);
    void Clear();
    // A link to the rectangle ("Left,Top,Right,Bottom") of the bitmap of that name, which the
    // caller owns; its bitmap is nil when the list has no bitmap of that name.
    TKsBitmapLink *GetBitmapLink(const QString &Name, const QString &Rect) const;

private:
    void adopt(TKsBitmap *bitmap);

    QList<QPointer<TKsBitmap>> m_bitmaps;
};

// A rectangle of a bitmap, by which skins name the parts they are cut from.
class TKsBitmapLink : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Right READ Right WRITE SetRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)

public:
    Q_INVOKABLE explicit TKsBitmapLink(QObject *parent = nullptr);

    TKsBitmap *Bitmap() const { return m_bitmap.data(); }
    void SetBitmap(TKsBitmap *value) { m_bitmap = value; }
    QString Name() const { return m_name; }
    void SetName(const QString &value) { m_name = value; }
    // The sides as the VCL gives them: Right and Bottom lie just outside the rectangle.
    QRect Rect() const { return m_rect; }
    void SetRect(const QRect &value) { m_rect = value; }
    int Left() const { return m_rect.left(); }
    void SetLeft(int value) { m_rect.setLeft(value); }
    int Top() const { return m_rect.top(); }
    void SetTop(int value) { m_rect.setTop(value); }
    int Right() const { return m_rect.left() + m_rect.width(); }
    void SetRight(int value) { m_rect.setWidth(value - m_rect.left()); }
    int Bottom() const { return m_rect.top() + m_rect.height(); }
    void SetBottom(int value) { m_rect.setHeight(value - m_rect.top()); }
    // A bitmap and a rectangle that is not empty.
    bool Assigned() const { return m_bitmap && !m_rect.isEmpty(); }
    void Assign(const TKsBitmapLink *Source);
    // The linked part of the bitmap into Bitmap at (X, Y).
    void Draw(TKsBitmap *Bitmap, int X, int Y) const;

    // "Left,Top,Right,Bottom" as a rectangle; an empty one for a text that is not four numbers.
    static QRect parseRect(const QString &text);

private:
    QPointer<TKsBitmap> m_bitmap;
    QString m_name;
    QRect m_rect;
};
