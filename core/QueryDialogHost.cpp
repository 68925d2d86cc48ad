/*
 * Keeps one QueryDialogHost for the process; setting it replaces both functions at once.
 */
#include "core/QueryDialogHost.h"

namespace qiv::core {

QueryDialogHost &queryDialogHost()
{
    static QueryDialogHost host;
    return host;
}

void setQueryDialogHost(QueryDialogHost host)
{
    queryDialogHost() = std::move(host);
}

} // namespace qiv::core
