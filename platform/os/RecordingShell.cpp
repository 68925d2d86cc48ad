/*
 * Logs requests in call order and launches none of them.
 */
#include "platform/os/RecordingShell.h"

namespace qiv::os {

bool RecordingShell::execute(const ShellRequest &request)
{
    requests << request;
    return result;
}

} // namespace qiv::os
