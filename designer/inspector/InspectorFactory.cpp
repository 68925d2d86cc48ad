/*
 * Keeps the program's one inspector factory, which is empty until setInspectorFactory() fills it,
 * so callers must test it before calling.
 */
#include "designer/inspector/InspectorFactory.h"

namespace qiv::designer {

namespace {

InspectorFactory &installedFactory()
{
    static InspectorFactory factory;
    return factory;
}

} // namespace

const InspectorFactory &inspectorFactory()
{
    return installedFactory();
}

void setInspectorFactory(InspectorFactory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace qiv::designer
