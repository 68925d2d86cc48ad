/*
 * Keeps one settings object in a function-local static, built at the first call.
 */
#include "scripting/editor/SearchSettings.h"

namespace qiv::scripting {

SearchSettings &searchSettings()
{
    static SearchSettings settings;
    return settings;
}

} // namespace qiv::scripting
