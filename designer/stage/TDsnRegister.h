#pragma once

#include "designer/stage/DsnStageController.h"
#include "designer/palette/TCustomCmpPlt.h"
#include "designer/inspector/TCustomInspector.h"
#include "designer/stage/TDsnStage.h"
#include "designer/stage/UndoFolder.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class TDsnCtrl;
class TDsnMenuItem;
class TDsnOverlay;
class TMultiHandler;
class TMultiProps;
class TMultiShape;
class TReceiveTargets;
class TTargetList;

// The designer controller of one stage: switches design mode, covers every designed control
// with an agent, keeps the selection with its handles and property set, places palette
// prototypes, moves, nudges and deletes controls, and keeps the clipboard and the undo steps.
// Mouse points arrive in the covered control's coordinates. Controls with different parents are
// never moved, copied or cut together. Undo steps are layout files in a temporary folder of the
// controller's own, removed with the controller (also when its form is freed in design mode).
class TDsnRegister : public QObject, public qiv::designer::DsnStageController
{
    Q_OBJECT

public:
    // Chooses an undo step: the captions and the step to preselect in, the chosen step out, or
    // nothing when the user cancelled. The default shows the step picker.
    using UndoPicker = std::function<std::optional<int>(QWidget *parent, const QStringList &captions, int preselected)>;

    explicit TDsnRegister(QObject *parent = nullptr);
    ~TDsnRegister() override;

    TDsnStage *DsnStage() const { return m_stage; }
    // Copies the stage's outline and grid settings and links the stage to this controller.
    void SetDsnStage(TDsnStage *Value);
    TCustomCmpPlt *DsnPanel() const { return m_palette; }
    void SetDsnPanel(TCustomCmpPlt *Value);
    TCustomInspector *DsnInspector() const { return m_inspector; }
    void SetDsnInspector(TCustomInspector *Value);
    // The palette's selection tool (a TArrowButton); handed to the palette when design mode starts.
    QWidget *ArrowButton() const { return m_arrow; }
    void SetArrowButton(QWidget *Value) { m_arrow = Value; }
    // The design popup menu: exists while design mode is on and the stage has a cover menu or
    // offers properties. It holds the cover menu's items, then the property items of the last
    // right click.
    QMenu *designMenu() const { return m_designMenu; }

    // The control pressed last in any agent, the one the arrow keys nudge.
    static QWidget *lastPressed();
    static void setLastPressed(QWidget *control);

    // DsnStageController
    bool designing() const override { return m_designing; }
    void setDesigning(bool on) override { SetDesigning(on); }
    void clearSelection() override { ClearSelection(); }
    void cutToClipboard() override { Cut(); }
    void copyToClipboard() override { CopyToClipboard(); }
    void pasteFromClipboard() override { PasteFromClipboard(); }
    void deleteSelection() override { DeleteSelection(); }
    void showUndoSteps() override { Undo(); }
    bool canCopy() const override { return CanCopy(); }
    bool canPaste() const override { return CanPaste(); }
    int targetsCount() const override;
    QWidget *target(int index) const override;
    void updateSelection() override;

    virtual void SetDesigning(bool Value);
    void CoverControl(QWidget *Control);
    void CoverStage();
    void UncoverAll();
    void SelectOnly(QWidget *Control);
    void ClearSelection();
    TTargetList *selection() const { return m_selection.get(); }
    QList<QWidget *> selectedControls() const;
    // The agent of a covered control, nullptr when it is not covered.
    TDsnCtrl *agentOf(const QWidget *control) const;

    // Entries of the agents.
    virtual void MouseDown(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P);
    virtual void MouseMove(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons);
    virtual void MouseUp(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift);
    virtual void DblClick(QWidget *Hit);
    virtual void RightClick(QWidget *Covered, QWidget *Hit, QPoint P);
    // The arrow keys with Ctrl move and with Shift size the control pressed last, kept inside its
    // parent; the agent that got the key tells which control is not meant.
    void KeyUp(QWidget *Covered, int Key, Qt::KeyboardModifiers Shift);

    // Frees the selected controls, innermost first, after asking the stage's delete query, and
    // records the undo step "<names> 删除".
    void DeleteSelection();
    void DeleteTargets() { DeleteSelection(); }

    bool CanCopy() const;
    bool CanPaste() const;
    QWidget *PasteParent() const;
    void Cut();
    void CopyToClipboard();
    void PasteFromClipboard();

    // Writes the stage's layout as the next step file and adds the caption; a failure to write
    // raises and adds nothing.
    void SaveUndoStep(const QString &Caption);
    // Lets the user pick a step and loads it back; no step is recorded or dropped.
    void Undo();
    // Deletes the step files and the captions.
    void ClearUndo();
    QStringList undoCaptions() const { return m_undoCaptions; }
    QString undoStepPath(int step) const;
    void setUndoPicker(UndoPicker picker) { m_undoPicker = std::move(picker); }
    // The step restored last by any controller, preselected in the picker.
    static int lastRestoredStep();

    // Controls snap to whole grid steps: x and y truncated to multiples of the steps (toward zero).
    QPoint SnapToGrid(QPoint P) const;
    bool SameParent() const;
    // Ascending by the number of parents up to the stage; the order among equals is kept.
    void SortByDepth(QList<QWidget *> &List) const;
    void MakeUniqueName(QObject *Component);
    // The form: the root of the layout and the owner of the controls.
    QWidget *form() const;

    // Makes the design menu and moves the stage's cover menu items into it (design mode on).
    virtual void BuildDesignMenu();
    // Fires the stage's OnMenuClick with the selection, the item's property and its value (which
    // the handler may change), then sets that value on every selected control. Nothing without a
    // handler; a value that does not fit raises.
    virtual void DesignMenuItemClick(TDsnMenuItem *Item);

    // A handle finished a resize: the values and the inspector follow.
    virtual void BoundsChanged();
    // The selected controls' bounds were changed outside the mouse (a value typed in the
    // inspector): the handles and marks follow; what the inspector shows stays.
    void selectionBoundsChanged();
    virtual void Moved();
    // Attached to every selection list made later; the receiver must outlive the controller or
    // be removed first.
    void AddReceiver(TReceiveTargets *Receiver);
    void RemoveReceiver(TReceiveTargets *Receiver);

    // The handle set changed (a control joined or left it).
    void HandlerChangedNotice() { HandlerChanged(); }

    int gridX() const { return m_gridX; }
    int gridY() const { return m_gridY; }
    TDsnOverlay *overlay() const;

signals:
    // Told to every listener when design mode changes.
    void designingChanged(bool on);

protected:
    virtual void ControlRemoved(QWidget *) {}
    virtual void TargetRemoved(QWidget *) {}
    virtual void HandlerChanged() {}
    virtual TMultiHandler *CreateHandler();
    virtual std::unique_ptr<TMultiShape> CreateShape();
    void RecreateShape();
    virtual TDsnCtrl *CreateCtrlAgent(QWidget *Control);
    virtual std::unique_ptr<TTargetList> CreateTargetList();
    virtual void BeginCreate(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P);
    virtual void DragCreate(QWidget *Covered, QPoint P);
    virtual void EndCreate(QWidget *Covered, QPoint P);
    virtual void BeginMove(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P);
    virtual void DragMove(QPoint P, Qt::KeyboardModifiers Shift);
    virtual void EndMove(QPoint P, Qt::KeyboardModifiers Shift);
    // The selection rule of a right click.
    virtual void SelectForPopup(QWidget *Covered, QWidget *Hit);

    TSelectAccept askSelect(QWidget *control) const;
    void ensureSelection();
    // The common rule of a click and a right click on a control.
    void applyClickSelection(QWidget *hit);
    void updateReceivers();
    QPointF toStage(const QWidget *from, QPoint p) const;
    QWidget *container() const { return m_container; }
    void setContainer(QWidget *c) { m_container = c; }
    QPoint startPoint() const { return m_start; }
    void setStartPoint(QPoint p) { m_start = p; }
    TMultiShape *moveShape() const { return m_shape.get(); }
    std::unique_ptr<TMultiShape> &shapeSlot() { return m_shape; }
    TMultiHandler *handler() const { return m_handler; }
    int outlineColor() const { return m_outlineColor; }

private:
    QObject *CloneComponent(QObject *Prototype, QWidget *Parent);
    QByteArray layoutOf(const QList<QWidget *> &controls) const;
    void PastedControl(QWidget *Control);
    void coverChildren(QWidget *parent, TDsnCtrl *enclosing);
    void readerSetName(QObject *component, QString &name);
    void componentRemoved(QObject *component);
    void freeSelection();
    void freeDesignMenu();
    qiv::designer::UndoFolder *undoDir();

    QPointer<TDsnStage> m_stage;
    // The stage as a plain object, for telling it apart while it is destroyed (no cast then).
    const QObject *m_stageObject = nullptr;
    QPointer<TCustomCmpPlt> m_palette;
    QPointer<TCustomInspector> m_inspector;
    QPointer<QWidget> m_arrow;
    QPointer<QMenu> m_designMenu;
    // The cover menu's items, which go back to it when design mode ends.
    QList<QPointer<QAction>> m_coverItems;
    bool m_designing = false;
    std::unique_ptr<TTargetList> m_selection;
    TMultiHandler *m_handler = nullptr; // owned; a receiver of the selection
    TMultiProps *m_props = nullptr;     // owned; a receiver of the selection
    QList<TReceiveTargets *> m_extraReceivers;
    QList<TDsnCtrl *> m_agents;
    QPointer<TDsnOverlay> m_overlay;
    std::unique_ptr<TMultiShape> m_shape;
    QPointer<QWidget> m_container;
    QPoint m_start;
    QPointer<QWidget> m_created;
    int m_gridX = 8;
    int m_gridY = 8;
    int m_outlineColor = 0x808080;
    int m_penWidth = 2;
    QStringList m_undoCaptions;
    std::unique_ptr<qiv::designer::UndoFolder> m_undoDir;
    UndoPicker m_undoPicker;
};
