#pragma once

#include "shell/entryform/NodeFormDesigner.h"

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

} // namespace qiv::shell
