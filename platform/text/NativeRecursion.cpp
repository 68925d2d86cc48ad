/*
 * Keeps one nesting depth per thread, shared by the guards alive on it.
 */
#include "platform/text/NativeRecursion.h"

#include "platform/text/Exception.h"

namespace qiv::text {

namespace {
thread_local int t_depth = 0;
}

bool NativeRecursion::enter()
{
    // A refusal leaves the count alone: the constructor then throws, so no destructor runs to call
    // leave().
    if (t_depth >= kMaxDepth)
        return false;
    ++t_depth;
    return true;
}

void NativeRecursion::leave() { --t_depth; }

void NativeRecursion::refuse(const QString &what)
{
    throw Exception(QStringLiteral("%1嵌套调用超过 %2 层").arg(what).arg(kMaxDepth));
}

} // namespace qiv::text
