/*
 * Forwards a node form's design-mode calls to the designer library with the form and, for start
 * and end, its cell; only starting needs the stage.
 */
#include "shell/NodeFormDesignMode.h"

#include "shell/TNodeForm.h"

#include "designer/FormDesignMode.h"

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
