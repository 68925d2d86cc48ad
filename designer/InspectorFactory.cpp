/*
 * Keeps one process-wide inspector factory in a function-local static, which the setter replaces
 * and the getter returns by reference.
 */
#include "designer/InspectorFactory.h"

namespace qiv::designer {

namespace {

InspectorFactory &installed()
{
    static InspectorFactory factory;
    return factory;
}

} // namespace

const InspectorFactory &inspectorFactory()
{
    return installed();
}

void setInspectorFactory(InspectorFactory factory)
{
    installed() = std::move(factory);
}

} // namespace qiv::designer
