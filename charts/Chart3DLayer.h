#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QGraphicsObject>

class QChart;

// The depth of a chart drawn in 3D: behind the flat faces that Qt Charts draws, the top and side
// of every bar and the band behind every line go back by the depth, turned by the rotation; a pie
// is drawn tilted by the elevation as a disc with its rim showing (the pie series itself only
// lends its labels and legend). The colours are the series' own, read from the "qivDrawn"
// property the chart gives each bar set, line and slice.
class Chart3DLayer : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit Chart3DLayer(QChart *chart);

    struct View
    {
        bool on = true;
        int depth = 15;      // percent
        int rotation = 360;  // 270 to 360: 360 looks from the right, 270 from the left
        int elevation = 315; // 270 to 360: 270 looks at a pie from above, 360 from its side
    };
    void setView(const View &view);
    const View &view() const { return m_view; }
    // How far, in pixels, the back of a bar or line lies from its front.
    QPointF depthOffset() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void paintBars(QPainter *painter) const;
    void paintLines(QPainter *painter) const;
    void paintPie(QPainter *painter) const;

    QChart *m_chart;
    View m_view;
};
