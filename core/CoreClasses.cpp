#include "core/CoreClasses.h"

#include "core/TCustomAdvTreeView.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

namespace qiv::core {

void registerCoreClasses(qiv::vcl::ClassRegistry &registry)
{
    registry.RegisterClass<TAdvTreeView, QWidget>();
}

} // namespace qiv::core
