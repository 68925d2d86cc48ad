#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

class TDataSet;

namespace qiv::report {

// What a chart object asks of the chart windows above this library: the chart of a dataset's
// records drawn by the code the chart windows draw with, as an image of the given size (design
// units) times the scale, so that paper gets more dots than the screen. An image serves the preview,
// the PDF file and the printer alike, whatever their resolution. Filled once at start-up; without
// it a chart object prints as a framed placeholder.
struct ChartRequest
{
    ChartType type = ChartType::Bar;
    QString title;
    TDataSet *dataSet = nullptr;
    QString labelField;
    QString valueField;
    QSizeF size;
    double scale = 3;
};
using ChartPainter = std::function<QImage(const ChartRequest &)>;

void setChartPainter(ChartPainter painter);
const ChartPainter &chartPainter();

} // namespace qiv::report
