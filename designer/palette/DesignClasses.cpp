#include "designer/palette/DesignClasses.h"

#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"

#include "controls/ControlClasses.h"
#include "core/TADOCellQuery.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TCellTable.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>

namespace qiv::designer {

void RegisterDesignClasses(qiv::vcl::ClassRegistry &r)
{
    // Controls, in the order stored forms came to need them (their design ranks); the label comes
    // in as the ancestor of the system's label.
    std::vector<const qiv::vcl::ControlClassInfo *> controls;
    for (const qiv::vcl::ControlClassInfo &info : qiv::controls::controlClassTable()) {
        if (info.designRank > 0 && info.metaObject)
            controls.push_back(&info);
    }
    std::ranges::sort(controls, {}, &qiv::vcl::ControlClassInfo::designRank);
    for (const qiv::vcl::ControlClassInfo *info : controls)
        r.RegisterClass(info->metaObject, info->factory);
    // The attached components of a form: image lists, free datasets, data sources, databases.
    r.RegisterClass<TImageList>();
    r.RegisterClass<TTable>();
    r.RegisterClass<TQuery>();
    r.RegisterClass<TDataSource>();
    r.RegisterClass<TADOTable>();
    r.RegisterClass<TADOQuery>();
    r.RegisterClass<TDatabase>();
    r.RegisterClass<TCellTable>();
    r.RegisterClass<TCellQuery>();
    r.RegisterClass<TADOCellTable>();
    r.RegisterClass<TADOCellQuery>();
    // The designer's own: the stage and the palette's buttons.
    r.RegisterClass<TDsnStage, QWidget>();
    r.RegisterClass<TDsnButton, QWidget>();
    r.RegisterClass<TArrowButton, QWidget>();
    r.RegisterClass<TDsnPanel, QWidget>();
}

} // namespace qiv::designer
