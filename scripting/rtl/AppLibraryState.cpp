/*
 * Holds one process-wide state, created on first use; resetting deletes the query cell before
 * clearing the pointer to it.
 */
#include "scripting/rtl/AppLibraryState.h"

#include "core/TQueryCell.h"

namespace qiv::scripting {

AppLibraryState &appLibraryState()
{
    static AppLibraryState state;
    return state;
}

void resetAppLibraryState()
{
    AppLibraryState &state = appLibraryState();
    delete state.queryCell.data();
    state = AppLibraryState();
}

} // namespace qiv::scripting
