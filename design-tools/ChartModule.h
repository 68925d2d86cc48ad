#pragma once

#include "core/ChartHost.h"
#include "platform/report/ReportChartHost.h"

#include <QtCore/QString>

namespace qiv::designtools {

// What the chart library (charts/: the chart windows and the reports' chart, on Qt Charts with Qt
// OpenGL under it) gives the hosts below it. The program does not link that library: it is loaded
// when the first chart is opened or drawn, so a start that shows no chart maps none of Qt Charts.
struct ChartModule
{
    qiv::core::ChartHost host;
    qiv::report::ChartPainter painter;
};

// The file name of the chart library, which the build puts beside the program.
inline constexpr char ChartModuleName[] = "libqiv_charts.so";
// The function of the library that returns what it gives (extern "C", no arguments).
inline constexpr char ChartModuleEntry[] = "qivChartModule";
using ChartModuleFunction = const ChartModule *(*)();

// Fills the chart host and the report engine's chart painter with calls that load the library at
// path on their first use and then go to it. A library that cannot be loaded raises Exception with a
// Chinese message that names its file and the reason.
void installChartModule(const QString &path);
// Whether the library has been loaded into this process.
bool chartModuleLoaded();

} // namespace qiv::designtools
