#pragma once

#include "platform/report/ReportChartHost.h"

#include <QtGui/QImage>

namespace qiv::designtools {

// A report's chart object drawn by the chart windows' own chart: one series of the request's
// class over every record of its dataset, all points on one page, on white, as an image of the
// request's size times its scale. What installReportWindows gives the report engine.
QImage paintReportChart(const qiv::report::ChartRequest &request);

} // namespace qiv::designtools
