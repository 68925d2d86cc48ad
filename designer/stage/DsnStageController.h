#pragma once

class QWidget;

namespace qiv::designer {

// What a design stage asks of the designer controller linked to it. The stage forwards its
// editing commands here and does nothing while no controller is linked.
class DsnStageController
{
public:
    virtual ~DsnStageController() = default;

    virtual bool designing() const = 0;
    virtual void setDesigning(bool on) = 0;
    // Drops the selection and its grab handles (they are child windows of the selected controls'
    // parents, which a saved layout must not hold).
    virtual void clearSelection() = 0;
    virtual void cutToClipboard() = 0;
    virtual void copyToClipboard() = 0;
    virtual void pasteFromClipboard() = 0;
    virtual void deleteSelection() = 0;
    virtual void showUndoSteps() = 0;
    virtual bool canCopy() const = 0;
    virtual bool canPaste() const = 0;
    // -1 while there is no selection list.
    virtual int targetsCount() const = 0;
    virtual QWidget *target(int index) const = 0;
    virtual void updateSelection() = 0;
};

} // namespace qiv::designer
