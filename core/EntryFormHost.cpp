/*
 * Keeps one program-wide set of form-building functions, empty until setEntryFormHost replaces it.
 */
#include "core/EntryFormHost.h"

namespace qiv::core {

EntryFormHost &entryFormHost()
{
    static EntryFormHost host;
    return host;
}

void setEntryFormHost(EntryFormHost host)
{
    entryFormHost() = std::move(host);
}

} // namespace qiv::core
