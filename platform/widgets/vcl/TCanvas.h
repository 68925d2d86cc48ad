#pragma once

#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TGraphicsObject.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <functional>

class QColor;
class QFont;
class QImage;
class QPainter;
class QWidget;
class TBitmap;

// A drawing surface with its pen, brush and font. A bitmap's canvas draws on the bitmap at any
// time; a control's canvas draws only while the control paints (its OnPaint), on the control's
// painter, and raises EInvalidOperation "Canvas does not allow drawing" otherwise, as a canvas
// without a device does. Rectangles exclude their right and bottom edge, as in the VCL.
class TCanvas : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int CopyMode READ CopyMode WRITE SetCopyMode)
    Q_PROPERTY(TPen *Pen READ Pen)
    Q_PROPERTY(TBrush *Brush READ Brush)
    Q_PROPERTY(TFont *Font READ Font)

public:
    Q_INVOKABLE explicit TCanvas(QObject *parent = nullptr);
    explicit TCanvas(TBitmap *bitmap);

    // The canvas of a control, made on first use and gone with the control.
    static TCanvas *of(QWidget *control);
    // Lets a control's canvas draw on the control for the life of the scope (its paint event).
    class PaintScope
    {
    public:
        PaintScope(TCanvas *canvas, QPainter *painter);
        ~PaintScope();
        PaintScope(const PaintScope &) = delete;
        PaintScope &operator=(const PaintScope &) = delete;

    private:
        QPointer<TCanvas> m_canvas;
        QPainter *m_previous;
    };

    TPen *Pen() const { return m_pen; }
    TBrush *Brush() const { return m_brush; }
    TFont *Font() const { return m_font; }
    int CopyMode() const { return m_copyMode; }
    void SetCopyMode(int value) { m_copyMode = value; }
    int TextFlags() const { return m_textFlags; }
    void SetTextFlags(int value) { m_textFlags = value; }
    int LockCount() const { return m_lockCount; }
    QPoint PenPos() const { return m_penPos; }

    // A colour outside the surface, or on a control's canvas, reads as -1 (no colour).
    int Pixels(int X, int Y) const;
    void SetPixels(int X, int Y, int Color);

    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Draw(int X, int Y, const TBitmap *Graphic);
    void StretchDraw(const QRect &Rect, const TBitmap *Graphic);
    void BrushCopy(const QRect &Dest, const TBitmap *Bitmap, const QRect &Source, int Color);
    void CopyRect(const QRect &Dest, const TCanvas *Canvas, const QRect &Source);
    void Ellipse(const QRect &Rect);
    void Rectangle(const QRect &Rect);
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void FillRect(const QRect &Rect);
    void FrameRect(const QRect &Rect);
    void DrawFocusRect(const QRect &Rect);
    // fsSurface (1) fills the area of Color, fsBorder (0) the area up to Color; bitmaps only.
    void FloodFill(int X, int Y, int Color, int FillStyle);
    void MoveTo(int X, int Y) { m_penPos = QPoint(X, Y); }
    void LineTo(int X, int Y);
    void TextOut(int X, int Y, const QString &Text);
    void TextRect(const QRect &Rect, int X, int Y, const QString &Text);
    int TextWidth(const QString &Text) const;
    int TextHeight(const QString &Text) const;
    void Refresh() {}
    void Lock() { ++m_lockCount; }
    bool TryLock();
    void Unlock() { m_lockCount = std::max(0, m_lockCount - 1); }

    // A drawing of the program's own (a control's default look of a cell) as one operation of the
    // canvas: on its surface, with its pen, brush and font set on the painter; raises as every
    // drawing does when the canvas has nothing to draw on.
    void drawWith(const std::function<void(QPainter &)> &draw);
    // The font and brush a control sets before it hands its canvas to a drawing event (the look
    // of the cell about to be drawn), so that the event draws on from there.
    void setLook(const QFont &font, const QColor &fontColor, const QColor &brushColor);

    // A number that names this canvas as a device context (PaintTo draws on the canvas it names).
    qint64 Handle();
    static TCanvas *fromHandle(qint64 handle);
    // Draws the control with its children at (X, Y).
    void PaintWidget(QWidget *control, int X, int Y);

    // The surface's pixels as they stand (a bitmap's image, or nothing for a control).
    const QImage *image() const;

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender)> OnChanging;

private:
    template <class PaintFn>
    void paint(PaintFn &&draw);
    QFont qfont() const;
    void arcLike(int kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);

    QPointer<TBitmap> m_bitmap;
    QPainter *m_painter = nullptr; // a control's painter while it paints
    bool m_onControl = false;
    TPen *m_pen;
    TBrush *m_brush;
    TFont *m_font;
    QPoint m_penPos;
    int m_copyMode = 0xCC0020; // cmSrcCopy
    int m_textFlags = 0;
    int m_lockCount = 0;
    qint64 m_handle = 0;
};
