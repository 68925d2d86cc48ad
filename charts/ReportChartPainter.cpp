#include "charts/ReportChartPainter.h"

#include "charts/ChartDefinition.h"
#include "charts/TDBChart.h"

#include <QtGui/QPalette>

#include <algorithm>
#include <cmath>

namespace qiv::designtools {

QImage paintReportChart(const qiv::report::ChartRequest &request)
{
    using qiv::report::ChartType;
    const QString className = request.type == ChartType::Pie ? kPieSeries : request.type == ChartType::Line ? kLineSeries : kBarSeries;
    TDBChart chart;
    // Paper is white and every point is printed: no shading, no paging.
    QPalette white = chart.palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    chart.setPalette(white);
    chart.setFrameStyle(QFrame::NoFrame);
    chart.SetView3D(false);
    chart.setGradientVisible(false);
    chart.SetMaxPointsPerPage(0);
    chart.setTitleText(request.title);
    chart.addSeries(QStringLiteral("s1"), className, request.dataSet, request.labelField, request.valueField, request.valueField);
    const QSize size(std::max(1, int(std::lround(request.size.width()))), std::max(1, int(std::lround(request.size.height()))));
    chart.resize(size);
    const double scale = std::clamp(request.scale, 1.0, 8.0);
    QImage image(QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    // A hidden widget gets its pending resize before it renders, so the chart lays out at this size.
    // (The chart's own render() builds its series; the widget's draws it.)
    static_cast<QWidget &>(chart).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace qiv::designtools
