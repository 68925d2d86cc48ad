/*
 * Builds one static table on the first call and returns its address, so the caller must not delete
 * it.
 */
#include "charts/ChartModuleEntry.h"

#include "charts/ReportChartPainter.h"
#include "charts/TfmChartDlg.h"

const qiv::designtools::ChartModule *qivChartModule()
{
    static const qiv::designtools::ChartModule module{qiv::designtools::chartDialogs(),
                                                      &qiv::designtools::paintReportChart};
    return &module;
}
