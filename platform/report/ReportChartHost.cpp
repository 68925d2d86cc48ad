/*
 * Keeps one process-wide chart painter, built empty on first use and shared by everyone who asks.
 */
#include "platform/report/ReportChartHost.h"

namespace qiv::report {

namespace {

ChartPainter &instance()
{
    static ChartPainter painter;
    return painter;
}

} // namespace

void setChartPainter(ChartPainter painter)
{
    instance() = std::move(painter);
}

const ChartPainter &chartPainter()
{
    return instance();
}

} // namespace qiv::report
