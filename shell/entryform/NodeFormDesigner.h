#pragma once

#include <memory>

class TDsnStage;
class TNodeForm;

namespace qiv::shell {

// What a node form asks of the run-time form designer, which comes with its own library: design
// mode over the form's stage and the inspector. The node form itself keeps the rest (the cell
// marked changed, the layout stored at close, the caption of the design button). Without a
// designer installed the node forms say so and stay out of design mode.
class NodeFormDesigner
{
public:
    virtual ~NodeFormDesigner() = default;

    // Covers the stage's controls, records the first undo step "开始设计状态" and shows the
    // inspector with the covered controls, the form's cell and the program folder. False when
    // design mode could not start (the form then stays as it was).
    virtual bool startDesign(TNodeForm &form, TDsnStage &stage) = 0;
    // Clears the undo steps (their errors are swallowed), leaves design mode and closes the
    // inspector, which writes the form's template properties into the cell.
    virtual void endDesign(TNodeForm &form, TDsnStage &stage) = 0;
    // Shows or hides the inspector (its hot key F11).
    virtual void toggleInspector(TNodeForm &form) = 0;
};

NodeFormDesigner *nodeFormDesigner();
// app/ (or a test) installs the designer once; nullptr removes it.
void setNodeFormDesigner(std::unique_ptr<NodeFormDesigner> designer);

} // namespace qiv::shell
