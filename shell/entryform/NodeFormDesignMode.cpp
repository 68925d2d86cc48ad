/*
 * Passes design mode on to the designer library's functions; starting and ending both ask the form
 * for the cell of the given stage, so they work on matching data.
 */
#include "shell/entryform/NodeFormDesignMode.h"

#include "shell/entryform/TNodeForm.h"

#include "designer/stage/FormDesignMode.h"

namespace qiv::shell {

bool NodeFormDesignMode::startDesign(TNodeForm &form, TDsnStage &stage)
{
    return qiv::designer::startFormDesign(&form, &stage, form.stageCell(&stage));
}

void NodeFormDesignMode::endDesign(TNodeForm &form, TDsnStage &stage)
{
    qiv::designer::endFormDesign(&form, form.stageCell(&stage));
}

void NodeFormDesignMode::toggleInspector(TNodeForm &form)
{
    qiv::designer::toggleFormDesignTools(&form);
}

} // namespace qiv::shell
