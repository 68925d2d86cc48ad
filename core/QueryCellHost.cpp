/*
 * Holds the process's one QueryCellHost, made empty on first use and replaced whole by the setter.
 */
#include "core/QueryCellHost.h"

namespace qiv::core {

QueryCellHost &queryCellHost()
{
    static QueryCellHost host;
    return host;
}

void setQueryCellHost(QueryCellHost host)
{
    queryCellHost() = std::move(host);
}

} // namespace qiv::core
