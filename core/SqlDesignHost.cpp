/*
 * Owns the process's one SqlDesignHost, empty until the setter fills it.
 */
#include "core/SqlDesignHost.h"

namespace qiv::core {

SqlDesignHost &sqlDesignHost()
{
    static SqlDesignHost host;
    return host;
}

void setSqlDesignHost(SqlDesignHost host)
{
    sqlDesignHost() = std::move(host);
}

} // namespace qiv::core
