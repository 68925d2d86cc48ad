#include "shell/entryform/NodeFormDesignMode.h"

#include "shell/entryform/TNodeForm.h"

#include "designer/stage/FormDesignMode.h"

namespace qiv::shell {

bool NodeFormDesignMode::startDesign(TNodeForm &form, TDsnStage &stage)
{
    return qiv::designer::startFormDesign(&form, &stage, form.CELL());
}

void NodeFormDesignMode::endDesign(TNodeForm &form, TDsnStage &)
{
    qiv::designer::endFormDesign(&form, form.CELL());
}

void NodeFormDesignMode::toggleInspector(TNodeForm &form)
{
    qiv::designer::toggleFormDesignTools(&form);
}

} // namespace qiv::shell
