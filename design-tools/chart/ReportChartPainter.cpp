#include "design-tools/chart/ReportChartPainter.h"

#include "design-tools/chart/ChartDefinition.h"
#include "design-tools/chart/TDBChart.h"

#include <QtGui/QPainter>

#include <cmath>

namespace qiv::designtools {

QPicture paintReportChart(const qiv::report::ChartRequest &request)
{
    using qiv::report::ChartType;
    const QString className = request.type == ChartType::Pie ? kPieSeries : request.type == ChartType::Line ? kLineSeries : kBarSeries;
    TDBChart chart;
    // Paper is white and every point is printed: no shading, no paging.
    chart.SetView3D(false);
    chart.setGradientVisible(false);
    chart.SetMaxPointsPerPage(0);
    chart.setTitleText(request.title);
    chart.addSeries(QStringLiteral("s1"), className, request.dataSet, request.labelField, request.valueField, request.valueField);
    const QSize size(std::max(1, int(std::lround(request.size.width()))), std::max(1, int(std::lround(request.size.height()))));
    chart.resize(size);
    QPicture picture;
    QPainter painter(&picture);
    // A hidden widget gets its pending resize before it renders, so the chart lays out at this size.
    // (The chart's own render() builds its series; the widget's draws it.)
    static_cast<QWidget &>(chart).render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return picture;
}

} // namespace qiv::designtools
