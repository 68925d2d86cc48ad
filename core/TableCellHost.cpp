/*
 * Keeps one process-wide set of dialog callbacks, created on first use.
 */
#include "core/TableCellHost.h"

namespace qiv::core {

TableCellHost &tableCellHost()
{
    static TableCellHost host;
    return host;
}

void setTableCellHost(TableCellHost host)
{
    tableCellHost() = std::move(host);
}

} // namespace qiv::core
