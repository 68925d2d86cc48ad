/*
 * Stores the process's one ScriptHost, empty until the setter replaces it.
 */
#include "core/ScriptHost.h"

namespace qiv::core {

ScriptHost &scriptHost()
{
    static ScriptHost host;
    return host;
}

void setScriptHost(ScriptHost host)
{
    scriptHost() = std::move(host);
}

} // namespace qiv::core
