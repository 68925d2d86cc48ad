/*
 * Ends the program through qFatal, with the empty hook's name in the message.
 */
#include "core/RequiredHook.h"

#include <QtCore/QtGlobal>

namespace qiv::core {

void hookMissing(const char *hookName)
{
    qFatal("The start-up left the hook %s empty: install it before the first window is made.", hookName);
}

} // namespace qiv::core
