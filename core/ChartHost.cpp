/*
 * Keeps one process-wide set of chart callbacks, empty until setChartHost replaces it whole.
 */
#include "core/ChartHost.h"

namespace qiv::core {

ChartHost &chartHost()
{
    static ChartHost host;
    return host;
}

void setChartHost(ChartHost host)
{
    chartHost() = std::move(host);
}

} // namespace qiv::core
