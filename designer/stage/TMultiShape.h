#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class TMultiShape;

// Paints the designer's outlines and multi-selection marks over a stage's controls. It is a
// design aid (never in a layout), covers the whole stage, stays on top and lets every mouse
// event through to the controls below, so outlines never need XOR drawing.
class TDsnOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit TDsnOverlay(QWidget *stage);

    void addShape(TMultiShape *shape);
    void removeShape(TMultiShape *shape);
    // Controls that carry grey corner marks (a multi-selection); empty for none.
    void setMarkedControls(const QList<QWidget *> &controls);
    QList<QWidget *> markedControls() const;
    // Follows the stage's size and stays above the controls.
    void refresh();

    static constexpr int markSize = 6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TMultiShape *> m_shapes;
    QList<QPointer<QWidget>> m_marked;
};

// A set of outline rectangles drawn together at a moving point: the controls being moved, the
// control being drawn from the palette, or the selection band. Points and offsets are in the
// overlay's (the stage's) coordinates. The shape shows from its first MoveTo until Hide or its end.
class TMultiShape
{
public:
    explicit TMultiShape(TDsnOverlay *overlay);
    ~TMultiShape();
    TMultiShape(const TMultiShape &) = delete;
    TMultiShape &operator=(const TMultiShape &) = delete;

    // A rectangle of the control's size at the control's place, as an offset from the origin.
    void AddControl(QWidget *Control);
    // One rectangle of 0 x 0 at the origin in place of all others.
    void Reset();
    void SetWidth(int Value);
    void SetHeight(int Value);
    // Every rectangle drawn at the point plus its offset.
    void MoveTo(QPoint Point);
    // Keeps the mouse pointer inside the control's client area until Hide or the shape's end.
    void ClipTo(const QWidget *Control);
    void Hide();

    QPoint Origin;
    QColor Color = QColor(0x80, 0x80, 0x80);
    int PenWidth = 2;
    Qt::PenStyle PenStyle = Qt::SolidLine;

    // The rectangles as drawn now; empty while hidden.
    QList<QRect> drawnRects() const;

private:
    QPointer<TDsnOverlay> m_overlay;
    QList<QRect> m_rects; // offset from the origin, and size
    QPoint m_at;
    bool m_shown = false;
};
