/*
 * Keeps one program-wide set of callbacks, empty on first use; setting it replaces the whole set.
 */
#include "scripting/api/SheetReportHost.h"

namespace qiv::scripting {

namespace {

SheetReportHost &installed()
{
    static SheetReportHost host;
    return host;
}

} // namespace

const SheetReportHost &sheetReportHost()
{
    return installed();
}

void setSheetReportHost(SheetReportHost host)
{
    installed() = std::move(host);
}

} // namespace qiv::scripting
