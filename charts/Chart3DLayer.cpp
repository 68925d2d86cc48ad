#include "charts/Chart3DLayer.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

QColor drawnColour(const QObject *object, const QColor &fallback)
{
    const QColor colour = object->property("qivDrawn").value<QColor>();
    return colour.isValid() ? colour : fallback;
}

void fillFace(QPainter *painter, const QPolygonF &face, const QColor &colour)
{
    painter->setPen(QPen(colour.darker(130), 1));
    painter->setBrush(colour);
    painter->drawPolygon(face);
}

// A bar's front face, as Qt Charts lays out a set's bar in its category.
QRectF barRect(QChart *chart, QBarSeries *series, int set, int category, double value)
{
    const double sets = double(series->count());
    const double width = series->barWidth();
    const double left = category - width / 2 + set / sets * width;
    const double right = category - width / 2 + (set + 1) / sets * width;
    const QPointF top = chart->mapToPosition(QPointF(left, value), series);
    const QPointF base = chart->mapToPosition(QPointF(right, 0), series);
    return QRectF(top, base).normalized();
}

} // namespace

Chart3DLayer::Chart3DLayer(QChart *chart) : QGraphicsObject(chart), m_chart(chart)
{
    // Over the grid and under the axes' labels and the series, so the fronts cover the depth.
    setZValue(2.5);
    setAcceptedMouseButtons(Qt::NoButton);
    // The fronts move with the plot area; what the depth drew beside their old places must go.
    connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
    connect(chart, &QGraphicsWidget::geometryChanged, this, [this] {
        prepareGeometryChange();
        update();
    });
}

void Chart3DLayer::setView(const View &view)
{
    m_view = view;
    update();
}

QPointF Chart3DLayer::depthOffset() const
{
    if (!m_view.on)
        return {};
    const QSizeF size = m_chart->size();
    const double depth = std::min(size.width(), size.height()) * m_view.depth / 250.0;
    // At 360 the depth goes up to the right; each degree less turns it a degree to the left.
    const double angle = radians(45.0 + (360 - std::clamp(m_view.rotation, 270, 360)));
    return {depth * std::cos(angle), -depth * std::sin(angle)};
}

QRectF Chart3DLayer::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_chart->size());
}

void Chart3DLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_view.on)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    paintLines(painter);
    paintBars(painter);
    paintPie(painter);
}

void Chart3DLayer::paintBars(QPainter *painter) const
{
    const QPointF offset = depthOffset();
    for (QAbstractSeries *s : m_chart->series()) {
        auto *bars = qobject_cast<QBarSeries *>(s);
        if (!bars || !bars->isVisible())
            continue;
        struct Bar
        {
            QRectF front;
            QColor colour;
        };
        std::vector<Bar> all;
        const QList<QBarSet *> sets = bars->barSets();
        for (int j = 0; j < int(sets.size()); ++j) {
            const QColor colour = drawnColour(sets.at(j), sets.at(j)->color());
            for (int k = 0; k < sets.at(j)->count(); ++k) {
                // Zoomed or scrolled, the fronts are cut at the plot area, and so is their depth.
                const QRectF front = barRect(m_chart, bars, j, k, sets.at(j)->at(k)) & m_chart->plotArea();
                if (!front.isEmpty())
                    all.push_back({front, colour});
            }
        }
        // The nearer side is drawn last: the bars on the side the depth leans from.
        std::sort(all.begin(), all.end(), [&](const Bar &a, const Bar &b) {
            return offset.x() >= 0 ? a.front.left() < b.front.left() : a.front.left() > b.front.left();
        });
        for (const Bar &bar : all) {
            const QRectF &r = bar.front;
            const QPointF sideEdge = offset.x() >= 0 ? r.topRight() : r.topLeft();
            const QPointF sideBase = offset.x() >= 0 ? r.bottomRight() : r.bottomLeft();
            fillFace(painter, QPolygonF({sideEdge, sideBase, sideBase + offset, sideEdge + offset}), bar.colour.darker(150));
            fillFace(painter, QPolygonF({r.topLeft(), r.topRight(), r.topRight() + offset, r.topLeft() + offset}),
                     bar.colour.lighter(125));
        }
    }
}

void Chart3DLayer::paintLines(QPainter *painter) const
{
    const QPointF offset = depthOffset();
    for (QAbstractSeries *s : m_chart->series()) {
        auto *line = qobject_cast<QLineSeries *>(s);
        if (!line || !line->isVisible())
            continue;
        const QColor colour = drawnColour(line, line->color()).lighter(130);
        const QRectF area = m_chart->plotArea();
        painter->save();
        painter->setClipRect(area | area.translated(depthOffset()));
        const QList<QPointF> points = line->points();
        for (int k = 0; k + 1 < int(points.size()); ++k) {
            const QPointF a = m_chart->mapToPosition(points.at(k), line);
            const QPointF b = m_chart->mapToPosition(points.at(k + 1), line);
            fillFace(painter, QPolygonF({a, b, b + offset, a + offset}), colour);
        }
        painter->restore();
    }
}

void Chart3DLayer::paintPie(QPainter *painter) const
{
    QPieSeries *pie = nullptr;
    for (QAbstractSeries *s : m_chart->series())
        if ((pie = qobject_cast<QPieSeries *>(s)))
            break;
    if (!pie || !pie->isVisible() || pie->count() == 0)
        return;
    const QRectF area = m_chart->plotArea();
    const double radius = std::min(area.width(), area.height()) * pie->pieSize() / 2;
    const QPointF centre(area.left() + area.width() * pie->horizontalPosition(),
                         area.top() + area.height() * pie->verticalPosition());
    // Seen from above at 270 (a circle), from the side at 360 (a thin ellipse, all rim).
    const double tilt = radians(std::clamp(m_view.elevation, 270, 360) - 270);
    const double squash = 0.2 + 0.8 * std::cos(tilt);
    const double rim = radius * m_view.depth / 50.0 * std::sin(tilt);
    const QRectF top(centre.x() - radius, centre.y() - radius * squash - rim / 2, 2 * radius, 2 * radius * squash);
    const QRectF bottom = top.translated(0, rim);
    const QPointF topCentre = top.center();

    for (QPieSlice *slice : pie->slices()) {
        const QColor colour = drawnColour(slice, slice->color());
        // Painter angles run anticlockwise from three o'clock; a slice's clockwise from twelve.
        const double end = 90.0 - slice->startAngle();
        const double start = end - slice->angleSpan();
        // Only the near half of the rim shows: painter angles 180 to 360, once round and again.
        for (double lap : {-360.0, 0.0, 360.0}) {
            const double a1 = std::max(start, 180.0 + lap);
            const double a2 = std::min(end, 360.0 + lap);
            if (a2 <= a1)
                continue;
            QPainterPath wall;
            wall.arcMoveTo(top, a1);
            wall.arcTo(top, a1, a2 - a1);
            wall.arcTo(bottom, a2, a1 - a2);
            wall.closeSubpath();
            painter->setPen(QPen(colour.darker(180), 1));
            painter->setBrush(colour.darker(150));
            painter->drawPath(wall);
        }
    }
    for (QPieSlice *slice : pie->slices()) {
        const QColor colour = drawnColour(slice, slice->color());
        QPainterPath face;
        face.moveTo(topCentre);
        face.arcTo(top, 90.0 - slice->startAngle(), -slice->angleSpan());
        face.closeSubpath();
        painter->setPen(QPen(colour.darker(130), 1));
        painter->setBrush(colour);
        painter->drawPath(face);
    }
}
