#pragma once

#include "design-tools/ChartModule.h"

// The library's entry (qiv::designtools::ChartModuleEntry), found by name when the program loads
// it: the chart windows for the chart host and the chart of reports for their engine.
extern "C" Q_DECL_EXPORT const qiv::designtools::ChartModule *qivChartModule();
