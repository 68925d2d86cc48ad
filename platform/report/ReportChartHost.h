#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QPicture>

#include <functional>

class TDataSet;

namespace qiv::report {

// What a chart object asks of the chart windows above this library: the chart of a dataset's
// records drawn into a picture of the given size (design units), by the code the chart windows
// draw with. Filled once at start-up; without it a chart object prints as a framed placeholder.
struct ChartRequest
{
    ChartType type = ChartType::Bar;
    QString title;
    TDataSet *dataSet = nullptr;
    QString labelField;
    QString valueField;
    QSizeF size;
};
using ChartPainter = std::function<QPicture(const ChartRequest &)>;

void setChartPainter(ChartPainter painter);
const ChartPainter &chartPainter();

} // namespace qiv::report
