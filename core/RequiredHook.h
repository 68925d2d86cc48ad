#pragma once

namespace qiv::core {

// Stops the program, naming the hook: a tool of a higher library was called while its hook was
// empty. The program's start-up fills every hook before the first window, so this is a fault of
// the program's assembly (a start-up step left out), never something a user can cause.
[[noreturn]] void hookMissing(const char *hookName);

// The hook a caller is about to use, which the start-up must have filled: a function or a pointer
// of one of the hosts the higher libraries install.
template <typename Hook>
const Hook &required(const Hook &hook, const char *hookName)
{
    if (!hook)
        hookMissing(hookName);
    return hook;
}

template <typename T>
T *required(T *hook, const char *hookName)
{
    if (!hook)
        hookMissing(hookName);
    return hook;
}

} // namespace qiv::core
