// The one instance of each host that the higher libraries fill at start-up.
#include "core/ChartHost.h"
#include "core/ExpressionHost.h"
#include "core/QueryDialogHost.h"
#include "core/ReportHost.h"
#include "core/ScriptHost.h"
#include "core/SheetHost.h"
#include "core/SqlDesignHost.h"
#include "core/TableCellHost.h"

namespace qiv::core {

namespace {
// Each host type gets its own instantiation, and with it its own static object. A getter and its
// setter meet at the same object only because both name the same Host type here.
template <typename Host>
Host &hostInstance()
{
    // Built at the first call, so code that runs during static initialisation of another source
    // file can already fetch or set a host. The language guards only this construction against
    // concurrent calls; later reads and assignments take no lock.
    static Host host;
    return host;
}
} // namespace

ChartHost &chartHost() { return hostInstance<ChartHost>(); }
// Replaces the whole host, including members the caller left unfilled. The object itself stays in
// place, so a reference taken earlier from chartHost() sees the new contents.
void setChartHost(ChartHost host) { hostInstance<ChartHost>() = std::move(host); }

ExpressionHost &expressionHost() { return hostInstance<ExpressionHost>(); }
void setExpressionHost(ExpressionHost host) { hostInstance<ExpressionHost>() = std::move(host); }

QueryDialogHost &queryDialogHost() { return hostInstance<QueryDialogHost>(); }
void setQueryDialogHost(QueryDialogHost host) { hostInstance<QueryDialogHost>() = std::move(host); }

ReportHost &reportHost() { return hostInstance<ReportHost>(); }
void setReportHost(ReportHost host) { hostInstance<ReportHost>() = std::move(host); }

ScriptHost &scriptHost() { return hostInstance<ScriptHost>(); }
void setScriptHost(ScriptHost host) { hostInstance<ScriptHost>() = std::move(host); }

SheetHost &sheetHost() { return hostInstance<SheetHost>(); }
void setSheetHost(SheetHost host) { hostInstance<SheetHost>() = std::move(host); }

SqlDesignHost &sqlDesignHost() { return hostInstance<SqlDesignHost>(); }
void setSqlDesignHost(SqlDesignHost host) { hostInstance<SqlDesignHost>() = std::move(host); }

TableCellHost &tableCellHost() { return hostInstance<TableCellHost>(); }
void setTableCellHost(TableCellHost host) { hostInstance<TableCellHost>() = std::move(host); }

} // namespace qiv::core
