/*
 * Gives the process one ReportHost, its functions empty until set together.
 */
#include "core/ReportHost.h"

namespace qiv::core {

ReportHost &reportHost()
{
    static ReportHost host;
    return host;
}

void setReportHost(ReportHost host)
{
    reportHost() = std::move(host);
}

} // namespace qiv::core
