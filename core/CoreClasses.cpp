/*
 * Enters this library's tree view and cell classes in the registry passed in; a further streamable
 * class needs its own line here.
 */
#include "core/CoreClasses.h"

#include "core/TChartCell.h"
#include "core/TCustomAdvTreeView.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"
#include "core/TUserDefinedCell.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

namespace qiv::core {

void registerCoreClasses(qiv::vcl::ClassRegistry &registry)
{
    // Only the tree view gives QWidget as a second template argument.
    registry.RegisterClass<TAdvTreeView, QWidget>();
    registry.RegisterClass<TQueryCell>();
    registry.RegisterClass<TQueryTableCell>();
    registry.RegisterClass<TReportCell>();
    registry.RegisterClass<TChartCell>();
    registry.RegisterClass<TTableCell>();
    registry.RegisterClass<TUserDefinedCell>();
}

} // namespace qiv::core
