#pragma once

#include "shell/NodeFormDesigner.h"

namespace qiv::shell {

// The run-time form designer as the node forms use it: design mode over the form's stage with
// the form's controller, inspector or palette, the first undo step and the form's cell.
class NodeFormDesignMode : public NodeFormDesigner
{
public:
    bool startDesign(TNodeForm &form, TDsnStage &stage) override;
    void endDesign(TNodeForm &form, TDsnStage &stage) override;
    void toggleInspector(TNodeForm &form) override;
};

// Lets the layout streams keep the events a node form routes: a control's bound event is written
// as the name of the form's routing handler and bound again when the layout is read.
void installFormEventBindings();

} // namespace qiv::shell
