#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QBrush>
#include <QtGui/QPen>

#include <functional>

class TBitmap;

// The drawing objects a canvas holds: a change of any of their values runs OnChange (the canvas
// listens to its own pen and brush). Colours are TColor numbers.
class TGraphicsObject : public QObject
{
    Q_OBJECT

public:
    std::function<void(QObject *Sender)> OnChange;

protected:
    explicit TGraphicsObject(QObject *parent) : QObject(parent) {}
    void changed();
};

class TPen : public TGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Mode READ Mode WRITE SetMode)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)

public:
    enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
    enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };

    Q_INVOKABLE explicit TPen(QObject *parent = nullptr) : TGraphicsObject(parent) {}

    int Color() const { return m_color; }
    void SetColor(int value);
    int Mode() const { return m_mode; }
    void SetMode(int value);
    int Style() const { return m_style; }
    void SetStyle(int value);
    int Width() const { return m_width; }
    void SetWidth(int value);
    Q_INVOKABLE void Assign(const TPen *Source);

    QPen qpen() const;

private:
    int m_color = 0; // clBlack
    int m_mode = pmCopy;
    int m_style = psSolid;
    int m_width = 1;
};

class TBrush : public TGraphicsObject
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)

public:
    enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

    Q_INVOKABLE explicit TBrush(QObject *parent = nullptr) : TGraphicsObject(parent) {}

    int Color() const { return m_color; }
    void SetColor(int value);
    int Style() const { return m_style; }
    void SetStyle(int value);
    // A picture the brush fills with, repeated, in place of its colour and style; the brush does
    // not own it (whoever made it frees it), and a freed one fills no more.
    TBitmap *Bitmap() const;
    void SetBitmap(TBitmap *value);
    Q_INVOKABLE void Assign(const TBrush *Source);

    QBrush qbrush() const;

private:
    int m_color = 0xFFFFFF; // clWhite
    int m_style = bsSolid;
    QPointer<TBitmap> m_bitmap;
};
