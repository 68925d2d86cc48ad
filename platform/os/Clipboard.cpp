/*
 * Chooses on each call who serves the clipboard: an installed replacement, else one
 * SystemClipboard built on first need.
 */
#include "platform/os/Clipboard.h"

#include "platform/os/ServiceReplacement.h"
#include "platform/os/SystemClipboard.h"

namespace qiv::os {

Clipboard &clipboard()
{
    if (Clipboard *replacement = ServiceReplacement<Clipboard>::current())
        return *replacement;
    static SystemClipboard system;
    return system;
}

} // namespace qiv::os
