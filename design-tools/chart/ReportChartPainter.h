#pragma once

#include "platform/report/ReportChartHost.h"

#include <QtGui/QPicture>

namespace qiv::designtools {

// A report's chart object drawn by the chart windows' own chart: one series of the request's
// class over every record of its dataset, all points on one page, recorded as a picture so the
// PDF keeps its lines and texts. What installReportWindows gives the report engine.
QPicture paintReportChart(const qiv::report::ChartRequest &request);

} // namespace qiv::designtools
