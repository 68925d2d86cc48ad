/*
 * Routes requests to the installed replacement, else to one DesktopShell built on first need.
 */
#include "platform/os/Shell.h"

#include "platform/os/DesktopShell.h"
#include "platform/os/ServiceReplacement.h"

namespace qiv::os {

Shell &shell()
{
    if (Shell *replacement = ServiceReplacement<Shell>::current())
        return *replacement;
    static DesktopShell desktop;
    return desktop;
}

bool shellExecute(const QString &verb, const QString &file, const QString &parameters, const QString &directory,
                  ShowCommand show)
{
    // The last member, arguments, stays empty, so DesktopShell splits parameters instead.
    return shell().execute({verb, file, parameters, directory, show, {}});
}

} // namespace qiv::os
