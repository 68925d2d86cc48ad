/*
 * Runs design mode for a stage: it covers the controls with agents, turns their mouse and key
 * input into creating, selecting, moving, deleting and pasting, and keeps undo steps as layout
 * files. SetDesigning sets up and takes down the agents, popup menu, palette and inspector
 * together. A press takes the create path when the palette has a selected prototype and the move
 * path otherwise; both carry m_start, m_container and m_shape from press to release. Changes to
 * m_selection reach the handles and the inspector through its receivers. Since controls may be
 * destroyed at any moment, componentRemoved takes them out of the agents and the selection.
 */
#include "designer/stage/TDsnRegister.h"

#include "designer/stage/DesignedControls.h"
#include "designer/palette/TCustomCmpPlt.h"
#include "designer/inspector/TCustomInspector.h"
#include "designer/inspector/TContextProps.h"
#include "designer/inspector/MultiPropRules.h"
#include "designer/stage/TDsnCtrl.h"
#include "designer/stage/TDsnMenuItem.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TMultiHandler.h"
#include "designer/inspector/TMultiProps.h"
#include "designer/stage/TMultiShape.h"
#include "designer/stage/TTargetList.h"
#include "designer/stage/TgetundoForm.h"

#include "platform/widgets/vcl/VclColor.h"
#include "core/GlobalState.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QtEndian>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// A block in this format is a four-byte little-endian length followed by that many bytes of
// written layout.
const QString clipboardFormat = QStringLiteral("Dsn_ClipboardFormat");

// One pointer serves all controllers in the process, which is why KeyUp checks that the control
// stands on its own stage.
QPointer<QWidget> &lastPressedControl()
{
    static QPointer<QWidget> control;
    return control;
}

// This too is shared by all controllers. It starts at 0, so the first undo preselects step 0 when
// that step is offered.
int &lastRestored()
{
    static int step = 0;
    return step;
}

// The bytes of an undo step file, when the file is there and reads back as a layout of the stage.
std::optional<QByteArray> readableUndoStep(const TDsnStage &stage, const QString &path)
{
    std::optional<QByteArray> read = qiv::text::readRegularFile(path);
    if (!read)
        return std::nullopt;
    QByteArray bytes = std::move(*read);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A layout that fails the check is an ordinary answer here, not an error: the caller just does
    // without the step.
    try {
        stage.CheckLayout(buffer);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return bytes;
}

// Climbs the QObject parents to the root that CloneComponent hands to the writer. An object
// without a parent is its own root; null must not be passed.
QObject *topOf(QObject *object)
{
    while (object->parent())
        object = object->parent();
    return object;
}

// Controls made by a read under a container already on screen stay hidden until shown; one the
// layout itself hid stays hidden.
void showIfNotHidden(QWidget *control)
{
    // The attribute is set by an explicit show or hide, so a hidden control without it was merely
    // not shown yet.
    if (control->isHidden() && !control->testAttribute(Qt::WA_WState_ExplicitShowHide))
        control->show();
}

} // namespace

TDsnRegister::TDsnRegister(QObject *parent) : QObject(parent) {}

TDsnRegister::~TDsnRegister()
{
    // The controls outlive their controller here: they get their input, cursor and focus back.
    UncoverAll();
    freeSelection();
    m_shape.reset();
    delete m_overlay;
    freeDesignMenu();
    // Only links that still lead here are cut, because the stage or the inspector may have been
    // given another controller meanwhile.
    if (m_stage && m_stage->controller() == this)
        m_stage->setController(nullptr);
    if (m_inspector && m_inspector->controller() == this)
        m_inspector->setController(nullptr);
    // The step files go with the temporary folder.
}

void TDsnRegister::SetDsnStage(TDsnStage *Value)
{
    // m_stageObject keeps the bare address, which componentRemoved compares while the stage is
    // being destroyed.
    m_stage = Value;
    m_stageObject = Value;
    if (!Value)
        return;
    // Grid and outline settings are copied at this moment; shapes and handles made later use the
    // copies, not the band.
    const TRubberband *band = Value->Rubberband();
    m_gridX = band->MoveWidth();
    m_gridY = band->MoveHeight();
    m_outlineColor = band->Color();
    m_penWidth = band->PenWidth();
    Value->setController(this);
}

void TDsnRegister::SetDsnPanel(TCustomCmpPlt *Value)
{
    m_palette = Value;
}

void TDsnRegister::SetDsnInspector(TCustomInspector *Value)
{
    m_inspector = Value;
    if (Value)
        Value->setController(this);
}

TDsnOverlay *TDsnRegister::overlay() const
{
    return m_overlay;
}

QWidget *TDsnRegister::lastPressed()
{
    return lastPressedControl();
}

void TDsnRegister::setLastPressed(QWidget *control)
{
    lastPressedControl() = control;
}

int TDsnRegister::lastRestoredStep()
{
    return lastRestored();
}

QWidget *TDsnRegister::form() const
{
    if (m_stage)
        return m_stage->form();
    // Without a stage the controller's parent serves as the form, or nullptr when that parent is
    // no widget.
    return qobject_cast<QWidget *>(parent());
}

int TDsnRegister::targetsCount() const
{
    // -1 says that no selection list has been made yet, 0 that the list is empty.
    return m_selection ? m_selection->Count() : -1;
}

QWidget *TDsnRegister::target(int index) const
{
    return m_selection ? m_selection->Items(index) : nullptr;
}

void TDsnRegister::updateSelection()
{
    updateReceivers();
    if (m_overlay)
        m_overlay->refresh();
}

QList<QWidget *> TDsnRegister::selectedControls() const
{
    return m_selection ? m_selection->targets() : QList<QWidget *>();
}

TDsnCtrl *TDsnRegister::agentOf(const QWidget *control) const
{
    for (TDsnCtrl *agent : m_agents) {
        if (agent->control() == control)
            return agent;
    }
    return nullptr;
}

// ---- design mode

void TDsnRegister::SetDesigning(bool Value)
{
    if (m_designing == Value)
        return;
    // The flag changes before the signal goes out, so slots connected to it already see the new
    // mode.
    m_designing = Value;
    emit designingChanged(Value);
    if (Value) {
        if (m_stage) {
            m_stage->setController(this);
            if (!m_overlay)
                m_overlay = new TDsnOverlay(m_stage);
            CoverStage();
            BuildDesignMenu();
        }
        if (m_palette) {
            // The arrow is registered before SetActive, which enables the palette's arrow and
            // presses it.
            if (auto *arrow = qobject_cast<TArrowButton *>(m_arrow.data())) {
                m_palette->SetArrowButton(arrow);
                arrow->SetPalette(qobject_cast<TDsnPanel *>(m_palette.data()));
            }
            m_palette->SetActive(true);
        }
        if (m_inspector) {
            m_inspector->SetActive(true);
            if (m_stage)
                m_inspector->setStageHandle(m_stage);
        }
        return;
    }
    UncoverAll();
    if (m_stage)
        m_stage->DesigningChanged(false);
    freeDesignMenu();
    if (m_palette) {
        m_palette->SetActive(false);
        // Deactivating a palette may leave its prototype selected, and the next press would then
        // create a control instead of selecting one.
        m_palette->SelectPrototype(nullptr);
    }
    if (m_inspector)
        m_inspector->SetActive(false);
    freeSelection();
    // The shape was created on the overlay, so it is freed first.
    m_shape.reset();
    delete m_overlay;
}

void TDsnRegister::freeSelection()
{
    // The handler and the property receiver belong to this controller and go with the list.
    // Receivers from AddReceiver are not freed; they stay in m_extraReceivers and join the next
    // list.
    delete m_handler;
    m_handler = nullptr;
    delete m_props;
    m_props = nullptr;
    m_selection.reset();
}

void TDsnRegister::CoverStage()
{
    if (m_stage)
        CoverControl(m_stage);
}

void TDsnRegister::CoverControl(QWidget *Control)
{
    if (!Control || !m_stage || agentOf(Control))
        return;
    // Without a callback the control is accepted. caNoAccept leaves out the control and everything
    // inside it, while an answer that is neither of the two tested here gives the control no agent
    // but still walks its children.
    TCoverAccept answer = caAllAccept;
    if (m_stage->OnCoverQuery)
        m_stage->OnCoverQuery(m_stage, Control, answer);
    if (answer == caNoAccept)
        return;
    TDsnCtrl *agent = nullptr;
    if (answer == caAllAccept) {
        agent = CreateCtrlAgent(Control);
        m_agents << agent;
        // Uncovering does not disconnect here, so a control covered again in a later design
        // session may still be connected. The unique connection keeps componentRemoved from
        // running twice for it.
        connect(Control, &QObject::destroyed, this, &TDsnRegister::componentRemoved, Qt::UniqueConnection);
    }
    // Inner parts of the control (and of controls left uncovered) belong to the nearest covered
    // control around them: a click on them selects that control.
    TDsnCtrl *enclosing = agent;
    for (QWidget *w = Control; !enclosing && w; w = w->parentWidget())
        enclosing = agentOf(w);
    coverChildren(Control, enclosing);
}

void TDsnRegister::coverChildren(QWidget *parent, TDsnCtrl *enclosing)
{
    const QList<QWidget *> children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (qiv::designer::isDesignAid(child) || child->isWindow())
            continue;
        if (qiv::designer::isDesignedControl(child, m_stage->classRegistry())) {
            // CoverControl walks the inside of this child itself, hence the continue: walking it
            // here as well would attach its parts to the wrong agent.
            CoverControl(child);
            continue;
        }
        // An inner part may itself hold designed controls (the pages of a page control sit in
        // its page stack): they are covered on their own.
        if (enclosing)
            enclosing->attachChild(child);
        coverChildren(child, enclosing);
    }
}

void TDsnRegister::UncoverAll()
{
    // The list is emptied before the agents are released, so agentOf finds none of them while that
    // goes on.
    const QList<TDsnCtrl *> agents = m_agents;
    m_agents.clear();
    for (TDsnCtrl *agent : agents) {
        agent->release();
        // An agent may be on the call stack (its filter started this); it goes later.
        agent->deleteLater();
    }
}

TDsnCtrl *TDsnRegister::CreateCtrlAgent(QWidget *Control)
{
    return new TDsnCtrl(this, Control);
}

// ---- selection

std::unique_ptr<TTargetList> TDsnRegister::CreateTargetList()
{
    auto list = std::make_unique<TTargetList>();
    // Receivers of an earlier list are freed first, so at most one handler and one property
    // receiver exist. Both are made anew below from the present stage and inspector.
    delete m_handler;
    m_handler = nullptr;
    delete m_props;
    m_props = nullptr;
    if (m_stage) {
        m_handler = CreateHandler();
        m_handler->setOutline(qiv::controls::colorFromTColor(m_outlineColor), m_penWidth);
        m_handler->setGrid(m_gridX, m_gridY);
        list->AddReceiver(m_handler);
    }
    if (m_inspector) {
        m_props = new TMultiProps;
        list->AddReceiver(m_props);
        m_props->SetInspector(m_inspector);
        QStringList names;
        QStringList captions;
        // The inspector's property names and captions are asked for once per list, so they hold
        // until the next list is made.
        m_inspector->GetPropNames(names, captions);
        m_props->SetAllowed(names);
        m_props->SetCaptions(captions);
        m_props->SetOutProps(m_inspector->OutProps());
    }
    for (TReceiveTargets *receiver : std::as_const(m_extraReceivers))
        list->AddReceiver(receiver);
    return list;
}

TMultiHandler *TDsnRegister::CreateHandler()
{
    return new TMultiHandler(this);
}

void TDsnRegister::ensureSelection()
{
    // The list is made on first need. Methods that add targets call this first, while the others
    // accept that there is no list.
    if (!m_selection)
        m_selection = CreateTargetList();
}

void TDsnRegister::updateReceivers()
{
    if (m_selection)
        m_selection->UpdateTargets();
}

void TDsnRegister::ClearSelection()
{
    if (m_selection)
        m_selection->ClearTargets();
}

void TDsnRegister::SelectOnly(QWidget *Control)
{
    ensureSelection();
    m_selection->ClearTargets();
    m_selection->AddTarget(Control);
    updateReceivers();
}

void TDsnRegister::AddReceiver(TReceiveTargets *Receiver)
{
    // The receiver joins the lists that CreateTargetList makes from now on; adding it twice has no
    // effect.
    if (Receiver && !m_extraReceivers.contains(Receiver))
        m_extraReceivers << Receiver;
}

void TDsnRegister::RemoveReceiver(TReceiveTargets *Receiver)
{
    m_extraReceivers.removeAll(Receiver);
    // The list and the receiver are both told, so neither keeps a reference to the other.
    if (m_selection && Receiver)
        m_selection->RemoveReceiver(Receiver);
    if (Receiver && m_selection)
        Receiver->RemoveReceiver(m_selection.get());
}

bool TDsnRegister::SameParent() const
{
    // No list and an empty list both count as one parent, so callers that need targets check for
    // them separately. Moving and copying rely on this test because positions are relative to the
    // parent.
    if (!m_selection)
        return true;
    const QList<QWidget *> targets = m_selection->targets();
    if (targets.isEmpty())
        return true;
    const QWidget *parent = targets.first()->parentWidget();
    return std::all_of(targets.begin(), targets.end(), [parent](const QWidget *c) { return c->parentWidget() == parent; });
}

void TDsnRegister::applyClickSelection(QWidget *hit)
{
    // A control that is already selected among its siblings leaves the selection as it is, so a
    // press on one of them can drag the whole group. In other cases the hit control becomes the
    // only target. The list must exist, so ensureSelection comes before this.
    if (m_selection->Count() == 0) {
        m_selection->AddTarget(hit);
    } else if (m_selection->IndexOf(hit) < 0 || !SameParent()) {
        m_selection->ClearTargets();
        m_selection->AddTarget(hit);
    }
}

TSelectAccept TDsnRegister::askSelect(QWidget *control) const
{
    // Without a callback both actions are allowed. The answer is a set of flags: BeginCreate tests
    // saCreate, while BeginMove and SelectForPopup test saMove.
    TSelectAccept answer = TSelectAccept(saCreate) | saMove;
    if (m_stage && m_stage->OnSelectQuery)
        m_stage->OnSelectQuery(m_stage, control, answer);
    return answer;
}

void TDsnRegister::componentRemoved(QObject *component)
{
    // Called from the component's destructor: it is compared, never used.
    if (component && component == m_stageObject) {
        // The stage goes with everything on it: nothing is reselected or given handles again.
        for (TDsnCtrl *agent : std::as_const(m_agents))
            agent->Dead = true;
        // UncoverAll empties m_agents, so the marks above have to be set before it.
        UncoverAll();
        freeSelection();
        m_shape.reset();
        m_stage = nullptr;
        m_stageObject = nullptr;
        // The exchange makes the signal go out only when design mode was really on.
        if (std::exchange(m_designing, false))
            emit designingChanged(false);
        return;
    }
    // Selected controls inside the one going away go with it: the selection is dropped first.
    if (m_selection) {
        const QList<QWidget *> targets = m_selection->targets();
        for (const QWidget *target : targets) {
            bool inside = false;
            // The walk starts at the parent, so a target that is itself going away is not caught
            // here. The loop further down takes out that one target and leaves its siblings
            // selected.
            for (const QWidget *w = target->parentWidget(); w && !inside; w = w->parentWidget())
                inside = static_cast<const QObject *>(w) == component;
            if (inside) {
                m_selection->ClearTargets();
                break;
            }
        }
    }
    // The loop runs backwards because entries are removed on the way.
    for (int i = int(m_agents.size()) - 1; i >= 0; --i) {
        TDsnCtrl *agent = m_agents.at(i);
        // An agent whose control pointer is already null is cleared away along with the one being
        // removed.
        if (agent->control() != component && agent->control())
            continue;
        ControlRemoved(nullptr);
        agent->Dead = true;
        agent->release();
        m_agents.removeAt(i);
        agent->deleteLater();
    }
    if (m_selection) {
        for (int i = 0; i < m_selection->Count(); ++i) {
            if (static_cast<QObject *>(m_selection->Items(i)) != component)
                continue;
            // The index is still valid here, so the list hears of the destruction before the entry
            // is deleted.
            m_selection->TargetDestroyed(i);
            TargetRemoved(nullptr);
            m_selection->DeleteTarget(i);
            if (!SameParent())
                m_selection->ClearTargets();
            updateReceivers();
            break;
        }
    }
    if (static_cast<QObject *>(lastPressedControl().data()) == component)
        lastPressedControl() = nullptr;
}

// ---- mouse

void TDsnRegister::MouseDown(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers Shift, QPoint P)
{
    // Press, move and release all make this same test. EndCreate clears the prototype only after
    // placing the control, so one gesture stays on one path.
    if (m_palette && m_palette->SelectedPrototype())
        BeginCreate(Covered, Hit, Shift, P);
    else
        BeginMove(Covered, Hit, Shift, P);
}

void TDsnRegister::MouseMove(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift, Qt::MouseButtons Buttons)
{
    // DragCreate needs no button check, as it does nothing until BeginCreate has made a shape. On
    // the move path, a move without the left button drops an outline left from a drag whose
    // release did not arrive.
    if (m_palette && m_palette->SelectedPrototype())
        DragCreate(Covered, P);
    else if (Buttons & Qt::LeftButton)
        DragMove(P, Shift);
    else
        m_shape.reset();
}

void TDsnRegister::MouseUp(QWidget *Covered, QPoint P, Qt::KeyboardModifiers Shift)
{
    if (m_palette && m_palette->SelectedPrototype())
        EndCreate(Covered, P);
    else
        EndMove(P, Shift);
}

void TDsnRegister::DblClick(QWidget *Hit)
{
    if (m_stage && m_stage->OnCoverDblClick)
        m_stage->OnCoverDblClick(m_stage, Hit);
}

void TDsnRegister::RightClick(QWidget *Covered, QWidget *Hit, QPoint P)
{
    // Selecting comes first so that the menu shows the properties of the control under the
    // pointer, not those of the previous selection.
    SelectForPopup(Covered, Hit);
    if (!m_designMenu || !m_selection || !m_stage)
        return;
    TContextProps context;
    QList<QObject *> targets;
    for (QWidget *control : m_selection->targets())
        targets << control;
    context.Setup(m_stage->SelfProps(), m_stage->OutProps(), targets);
    // The property items of the last popup go; the cover menu's items stay.
    const QList<QAction *> items = m_designMenu->actions();
    // Cover items stand first in the menu, so everything after them belongs to the last popup,
    // separator included. With 3 cover items and 8 actions, indexes 3 to 7 are removed and freed.
    for (int i = int(m_coverItems.size()); i < items.size(); ++i) {
        m_designMenu->removeAction(items.at(i));
        delete items.at(i);
    }
    if (!m_coverItems.isEmpty() && !context.CommonNames.isEmpty())
        m_designMenu->addSeparator();
    for (int i = 0; i < context.CommonNames.size(); ++i) {
        auto *item = new TDsnMenuItem(context.Caption(i), m_designMenu);
        item->PropName = context.CommonNames.at(i);
        item->Value = context.CommonValues.value(i);
        // The item is held by a guarded pointer because the next popup frees it.
        connect(item, &QAction::triggered, this, [this, item = QPointer<TDsnMenuItem>(item)] {
            if (item)
                qiv::ui::guarded(m_stage, [&] { DesignMenuItemClick(item); });
        });
        m_designMenu->addAction(item);
    }
    if (m_stage->OnPopup)
        m_stage->OnPopup(m_designMenu);
    // OnPopup runs outside code that may end design mode or empty the menu, so both are checked
    // again after it.
    if (m_designMenu && !m_designMenu->isEmpty())
        m_designMenu->popup(Covered->mapToGlobal(P));
}

void TDsnRegister::BuildDesignMenu()
{
    if (!m_stage)
        return;
    QMenu *cover = m_stage->CoverMenu();
    // With neither a cover menu nor property names there is nothing to offer. No menu is made, and
    // a right click then only selects.
    if (!cover && m_stage->SelfProps().isEmpty())
        return;
    // An earlier design menu has to give its items back first, or they would not be among the
    // cover menu's actions below.
    freeDesignMenu();
    m_designMenu = new QMenu(form());
    qiv::designer::markDesignAid(m_designMenu);
    if (!cover)
        return;
    // The items keep their own handlers while they stand in the design menu.
    const QList<QAction *> items = cover->actions();
    // The actions are moved, not copied. m_coverItems records them in order so that freeDesignMenu
    // can return them and RightClick can tell them from property items.
    for (QAction *item : items) {
        cover->removeAction(item);
        m_designMenu->addAction(item);
        m_coverItems << item;
    }
}

void TDsnRegister::freeDesignMenu()
{
    QMenu *cover = m_stage ? m_stage->CoverMenu() : nullptr;
    for (const QPointer<QAction> &item : std::as_const(m_coverItems)) {
        if (!item)
            continue;
        if (m_designMenu)
            m_designMenu->removeAction(item);
        if (cover)
            cover->addAction(item);
    }
    m_coverItems.clear();
    if (m_designMenu) {
        m_designMenu->hide();
        // The menu is freed later, so a handler started from one of its items can finish first.
        m_designMenu->deleteLater();
        m_designMenu = nullptr;
    }
}

void TDsnRegister::DesignMenuItemClick(TDsnMenuItem *Item)
{
    if (!Item || !m_stage || !m_stage->OnMenuClick || !m_selection)
        return;
    QList<QObject *> targets;
    for (QWidget *control : m_selection->targets())
        targets << control;
    // The callback works on a local copy, so the value stored in the item stays as the popup read
    // it.
    QString value = Item->Value;
    m_stage->OnMenuClick(m_stage, targets, Item->PropName, value);
    SetPropOnSelection(targets, Item->PropName, value);
    updateReceivers();
}

void TDsnRegister::SelectForPopup(QWidget *Covered, QWidget *Hit)
{
    if (!(askSelect(Hit) & saMove))
        return;
    m_container = Hit == Covered ? Covered->parentWidget() : Covered;
    ensureSelection();
    applyClickSelection(Hit);
    updateReceivers();
}

QPoint TDsnRegister::SnapToGrid(QPoint P) const
{
    return qiv::designer::snapToGrid(P, m_gridX, m_gridY);
}

QPointF TDsnRegister::toStage(const QWidget *from, QPoint p) const
{
    // mapTo expects the stage to be an ancestor of the source widget. Without a stage or a source
    // the point comes back unchanged.
    if (!m_stage || !from)
        return p;
    return from == m_stage ? QPointF(p) : QPointF(from->mapTo(m_stage, p));
}

std::unique_ptr<TMultiShape> TDsnRegister::CreateShape()
{
    auto shape = std::make_unique<TMultiShape>(m_overlay);
    shape->Color = qiv::controls::colorFromTColor(m_outlineColor);
    shape->PenWidth = m_penWidth;
    return shape;
}

void TDsnRegister::RecreateShape()
{
    // The old shape is destroyed before the new one is made, so two of them do not stand on the
    // overlay together.
    m_shape.reset();
    m_shape = CreateShape();
}

void TDsnRegister::BeginCreate(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers, QPoint P)
{
    if (!(askSelect(Hit) & saCreate))
        return;
    // A control that cannot hold others passes the new one on to its parent, and the point is
    // shifted into the parent's coordinates. A press at (5, 5) on a button at (40, 24) becomes
    // (45, 29) before snapping.
    if (qiv::designer::acceptsControls(Covered)) {
        m_container = Covered;
    } else {
        m_container = Covered->parentWidget();
        P += Covered->pos();
    }
    RecreateShape();
    // m_start is in the container's coordinates, where the new control will be placed, while the
    // outline's origin is in stage coordinates.
    m_start = SnapToGrid(P);
    m_shape->Origin = toStage(m_container, m_start).toPoint();
    m_shape->Reset();
    m_shape->MoveTo(m_shape->Origin);
    m_shape->ClipTo(m_container);
    if (m_inspector)
        m_inspector->TreeStale = true;
}

void TDsnRegister::DragCreate(QWidget *Covered, QPoint P)
{
    if (!m_shape)
        return;
    P = SnapToGrid(P);
    if (!qiv::designer::acceptsControls(Covered))
        P += Covered->pos();
    // Both extents are negative while the pointer is left of or above the start; EndCreate turns
    // them into a proper rectangle.
    m_shape->SetWidth(P.x() - m_start.x());
    m_shape->SetHeight(P.y() - m_start.y());
    m_shape->MoveTo(m_shape->Origin);
}

void TDsnRegister::EndCreate(QWidget *Covered, QPoint P)
{
    P = SnapToGrid(P);
    if (!qiv::designer::acceptsControls(Covered))
        P += Covered->pos();
    // There is no shape when the select query refused the press. Nothing is placed then, but the
    // palette below still returns to the arrow.
    if (m_shape && m_container && m_palette) {
        m_shape.reset();
        // A drag may run in any direction: from (40, 40) to (16, 56), dx is -24 and dy is 16,
        // which gives a control at (16, 40) of 24 by 16. A plain click gives 0 and 0, so the
        // control keeps the prototype's size.
        const int dx = P.x() - m_start.x();
        const int dy = P.y() - m_start.y();
        QObject *prototype = m_palette->SelectedPrototype();
        const QString prototypeName = prototype ? prototype->objectName() : QString();
        QObject *made = nullptr;
        try {
            made = CloneComponent(prototype, m_container);
        } catch (const std::exception &) {
            // A prototype that cannot be cloned places nothing; the palette still returns to the arrow.
            made = nullptr;
        }
        if (auto *control = qobject_cast<QWidget *>(made)) {
            MakeUniqueName(control);
            qiv::designer::captionFollowsName(control, prototypeName);
            // A click, or a drag along one line, would make a control nobody can see or grab: an
            // extent not dragged is the prototype's.
            control->setGeometry(dx >= 0 ? m_start.x() : m_start.x() + dx, dy >= 0 ? m_start.y() : m_start.y() + dy,
                                 dx != 0 ? qAbs(dx) : control->width(), dy != 0 ? qAbs(dy) : control->height());
            showIfNotHidden(control);
            ensureSelection();
            if (m_designing)
                CoverControl(control);
            m_selection->ClearTargets();
            m_selection->AddTarget(control);
            updateReceivers();
        }
    }
    if (m_palette) {
        // This runs after each release on the create path, placed or not, so one press of a
        // palette button serves for one placing at most.
        m_palette->PressArrow();
        m_palette->SelectPrototype(nullptr);
    }
    m_created = nullptr;
}

QObject *TDsnRegister::CloneComponent(QObject *Prototype, QWidget *Parent)
{
    if (!Prototype || !Parent || !m_stage)
        return nullptr;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        const QString name = Prototype->objectName();
        // The prototype is written without a name, so the copy does not carry the prototype's name
        // into the form.
        Prototype->setObjectName(QString());
        // The prototype gets its name back also when writing fails.
        struct Rename
        {
            QObject *prototype;
            QString name;
            ~Rename() { prototype->setObjectName(name); }
        } rename{Prototype, name};
        // The block ends the writer's life before reading starts and then puts the prototype's
        // name back, so the reader already sees the form with its proper names.
        TWriter writer(&buffer);
        writer.setRegistry(&m_stage->classRegistry());
        writer.SetRoot(topOf(Prototype));
        writer.WriteSignature();
        writer.WriteComponent(Prototype);
        writer.WriteListEnd();
    }
    TReader reader(&buffer);
    reader.setRegistry(&m_stage->classRegistry());
    // Writing left the buffer at its end, so the reader goes back to the start.
    reader.SetPosition(0);
    reader.OnSetName = [this](TReader &, QObject *component, QString &name) { readerSetName(component, name); };
    QObject *made = nullptr;
    reader.ReadComponents(form(), Parent, [&made](QObject *component) { made = component; });
    m_created = qobject_cast<QWidget *>(made);
    return made;
}

void TDsnRegister::readerSetName(QObject *component, QString &name)
{
    name = TDsnStage::uniqueName(form(), component, name);
    if (!m_stage)
        return;
    // The component is still being read at this point. Queueing delays the callback until the
    // event loop runs again, and it is skipped if the stage or the component has gone by then.
    QMetaObject::invokeMethod(
        m_stage,
        [stage = m_stage, made = QPointer<QObject>(component)] {
            if (stage && made && stage->OnControlCreate)
                stage->OnControlCreate(stage, made);
        },
        Qt::QueuedConnection);
}

void TDsnRegister::MakeUniqueName(QObject *Component)
{
    // The class name loses its first letter and gets the lowest free number: TEdit gives Edit1, or
    // Edit2 when Edit1 is taken.
    const QString base = QString::fromLatin1(Component->metaObject()->className()).mid(1);
    for (int counter = 1;; ++counter) {
        const QString candidate = base + QString::number(counter);
        if (!qiv::vcl::findOwnedComponent(form(), candidate, Component)) {
            Component->setObjectName(candidate);
            return;
        }
    }
}

void TDsnRegister::BeginMove(QWidget *Covered, QWidget *Hit, Qt::KeyboardModifiers, QPoint P)
{
    if (!(askSelect(Hit) & saMove))
        return;
    // A hit on the covered control itself moves it within its parent; a hit on something inside it
    // moves that within the covered control.
    m_container = Hit == Covered ? Covered->parentWidget() : Covered;
    ensureSelection();
    applyClickSelection(Hit);
    // Targets under different parents get no shape, and without a shape DragMove and EndMove move
    // nothing.
    if (Hit && SameParent()) {
        RecreateShape();
        m_start = SnapToGrid(P);
        m_shape->Origin = toStage(Covered, m_start).toPoint();
        for (QWidget *control : m_selection->targets())
            m_shape->AddControl(control);
        m_shape->ClipTo(m_container);
    }
}

void TDsnRegister::DragMove(QPoint P, Qt::KeyboardModifiers)
{
    if (!m_shape)
        return;
    P = SnapToGrid(P);
    // The position is worked out from the origin each time and not from the last position, so
    // small steps cannot add up to a drift.
    if (SameParent())
        m_shape->MoveTo(m_shape->Origin + (P - m_start));
}

void TDsnRegister::EndMove(QPoint P, Qt::KeyboardModifiers)
{
    P = SnapToGrid(P);
    if (SameParent() && m_shape && m_selection) {
        m_shape.reset();
        // During the drag only the outline moved; the controls follow here by the snapped
        // difference. With a start of (8, 8) and an end of (24, 8), a control at (3, 5) goes to
        // (19, 5) and so keeps its own offset from the grid.
        const QPoint delta = P - m_start;
        if (!delta.isNull()) {
            for (QWidget *control : m_selection->targets()) {
                bool canMove = true;
                // Each control is asked about separately, so one refusal does not hold back the
                // rest of the group.
                if (m_stage && m_stage->OnMoveQuery)
                    m_stage->OnMoveQuery(m_stage, control, canMove);
                if (canMove)
                    control->move(control->pos() + delta);
            }
        }
    }
    // This also drops a shape that the block above left alone, for instance when the targets no
    // longer share a parent.
    m_shape.reset();
    if (P != m_start)
        Moved();
    updateReceivers();
}

void TDsnRegister::BoundsChanged()
{
    if (m_props)
        m_props->UpdateTargets();
}

void TDsnRegister::selectionBoundsChanged()
{
    // This is the counterpart of BoundsChanged: there the inspector's side follows a change of
    // bounds, here the handles and the overlay do.
    if (m_handler)
        m_handler->UpdateTargets();
    if (m_overlay)
        m_overlay->refresh();
}

void TDsnRegister::Moved()
{
    if (m_props)
        m_props->RecomputeValues();
}

// ---- keyboard

void TDsnRegister::KeyUp(QWidget *Covered, int Key, Qt::KeyboardModifiers Shift)
{
    QWidget *control = lastPressedControl();
    // Only a control of this stage, and never the one whose agent got the key.
    if (!control || control == Covered || !m_stage || !m_stage->isAncestorOf(control))
        return;
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool shift = Shift & Qt::ShiftModifier;
    // The step stays null for keys other than the arrows, and the geometry is then left alone.
    QPoint step;
    switch (Key) {
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    default: break;
    }
    if (!step.isNull() && (ctrl || shift) && control->parentWidget()) {
        const int cw = control->parentWidget()->width();
        const int ch = control->parentWidget()->height();
        // Edges as the platform counts them: right and bottom are one past the last pixel.
        int left = control->x();
        int top = control->y();
        int right = left + control->width();
        int bottom = top + control->height();
        // Ctrl moves by one pixel and keeps the size. In a parent 200 wide, a control from 150 to
        // 200 pressed right becomes 151 to 201 and is pushed back to 150 to 200. The right and
        // bottom edges are corrected last, so a control wider than its parent ends flush with the
        // right edge.
        if (ctrl) {
            left += step.x();
            right += step.x();
            top += step.y();
            bottom += step.y();
            if (left < 0) {
                right -= left;
                left = 0;
            }
            if (top < 0) {
                bottom -= top;
                top = 0;
            }
            if (right > cw) {
                left -= right - cw;
                right = cw;
            }
            if (bottom > ch) {
                top -= bottom - ch;
                bottom = ch;
            }
        }
        // Shift moves only the right and bottom edges, keeping at least one pixel and staying
        // inside the parent. The qMax keeps the upper bound from falling below the lower one when
        // the control starts beyond the parent's edge. With Ctrl held too, this works on the moved
        // position.
        if (shift) {
            right = qBound(left + 1, right + step.x(), qMax(left + 1, cw));
            bottom = qBound(top + 1, bottom + step.y(), qMax(top + 1, ch));
        }
        control->setGeometry(left, top, right - left, bottom - top);
    }
    m_stage->UpdateControl();
}

// ---- delete

void TDsnRegister::SortByDepth(QList<QWidget *> &List) const
{
    // Depth counts the steps up to the stage: a control directly on it has 1, one inside a panel
    // there has 2. The sort is stable, so controls of equal depth keep their selection order.
    const auto depth = [this](const QWidget *control) {
        int steps = 0;
        for (const QWidget *w = control; w && w != m_stage; w = w->parentWidget())
            ++steps;
        return steps;
    };
    std::stable_sort(List.begin(), List.end(),
                     [&depth](const QWidget *a, const QWidget *b) { return depth(a) < depth(b); });
}

void TDsnRegister::DeleteSelection()
{
    if (!m_selection)
        return;
    // The targets are copied before the selection is cleared, so the list no longer refers to the
    // controls when they are deleted.
    QList<QWidget *> work = m_selection->targets();
    m_selection->ClearTargets();
    if (m_stage && m_stage->OnDeleteQuery) {
        // Counting down keeps the remaining indexes valid when a refused control is taken out.
        for (int i = int(work.size()) - 1; i >= 0; --i) {
            bool canDelete = true;
            m_stage->OnDeleteQuery(m_stage, work.at(i), canDelete);
            if (!canDelete)
                work.removeAt(i);
        }
    }
    SortByDepth(work);
    // Guarded pointers are needed because a delete query or a parent's deletion can free a control
    // before its turn comes.
    QList<QPointer<QWidget>> doomed;
    for (QWidget *control : work)
        doomed << control;
    QString names;
    for (auto it = doomed.crbegin(); it != doomed.crend(); ++it) {
        // A control inside another one deleted first is gone already; the innermost go first.
        if (!*it)
            continue;
        names += (*it)->objectName();
        delete it->data();
    }
    // The controls are already gone when saving the step fails, so the error is held back until
    // the receivers have caught up with the empty selection.
    std::exception_ptr failure;
    try {
        SaveUndoStep(names + QStringLiteral(" 删除"));
    } catch (...) {
        failure = std::current_exception();
    }
    {
        // The inspector's Deleting flag is set just for this update and gets its former value back
        // at the end of the block, also when the update throws.
        std::optional<QScopedValueRollback<bool>> deleting;
        if (m_inspector)
            deleting.emplace(m_inspector->Deleting, true);
        updateReceivers();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// ---- clipboard

bool TDsnRegister::CanCopy() const
{
    return m_selection && m_selection->Count() >= 1 && SameParent();
}

QByteArray TDsnRegister::layoutOf(const QList<QWidget *> &controls) const
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TWriter writer(&buffer);
        if (m_stage)
            writer.setRegistry(&m_stage->classRegistry());
        writer.SetRoot(form());
        // Each control gets its own signature, and a single list end after the last one closes the
        // sequence. An empty list of controls gives just that end mark.
        for (QWidget *control : controls) {
            writer.WriteSignature();
            writer.WriteComponent(control);
        }
        writer.WriteListEnd();
    }
    // The writer's block has ended by now, so the bytes are taken only after it is finished with
    // the buffer.
    return buffer.data();
}

void TDsnRegister::CopyToClipboard()
{
    if (!CanCopy())
        return;
    const QByteArray layout = layoutOf(m_selection->targets());
    QByteArray block(4, '\0');
    // The byte order is fixed whatever the machine: a layout of 300 bytes gives a block of 304
    // that starts with 2C 01 00 00.
    qToLittleEndian<qint32>(qint32(layout.size()), block.data());
    block += layout;
    qiv::os::clipboard().setData(clipboardFormat, block);
}

bool TDsnRegister::CanPaste() const
{
    // There has to be a selection list with no more than one target. A single target becomes the
    // parent of the pasted controls, so it must accept them.
    if (!m_selection || m_selection->Count() > 1)
        return false;
    if (m_selection->Count() == 1 && !qiv::designer::acceptsControls(m_selection->Items(0)))
        return false;
    return qiv::os::clipboard().hasFormat(clipboardFormat);
}

QWidget *TDsnRegister::PasteParent() const
{
    return m_stage;
}

void TDsnRegister::Cut()
{
    if (!m_selection || m_selection->Count() < 1 || !SameParent())
        return;
    // Copying has to come first, since the layout is written from the live controls.
    CopyToClipboard();
    DeleteSelection();
}

void TDsnRegister::PasteFromClipboard()
{
    if (!CanPaste())
        return;
    QWidget *target = m_selection->Count() == 1 ? m_selection->Items(0) : PasteParent();
    if (!target)
        return;
    // The target was read from the selection just above; from here on the list is refilled by
    // PastedControl.
    m_selection->ClearTargets();
    const QByteArray block = qiv::os::clipboard().data(clipboardFormat);
    if (block.isEmpty())
        return;
    // The length comes from outside the program: it must fit the block it came in.
    const qint64 length = block.size() >= 4 ? qFromLittleEndian<qint32>(block.constData()) : -1;
    // A block shorter than four bytes was given -1 and fails here as well. A block of 104 bytes
    // may announce at most 100.
    if (length < 0 || length > block.size() - 4)
        throw EReadError(QStringLiteral("剪贴板中的设计数据不完整"));
    QBuffer buffer;
    buffer.setData(block.mid(4, length));
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    reader.setRegistry(&m_stage->classRegistry());
    reader.OnSetName = [this](TReader &, QObject *component, QString &name) { readerSetName(component, name); };
    reader.ReadComponents(form(), target, [this](QObject *component) {
        if (auto *control = qobject_cast<QWidget *>(component))
            PastedControl(control);
    });
    m_stage->controlsRead();
    // The step is saved after the controls are in place, so restoring it brings back the layout
    // with them.
    SaveUndoStep(target->objectName() + QStringLiteral(" 粘贴"));
    if (m_inspector)
        m_inspector->TreeStale = true;
    updateReceivers();
}

void TDsnRegister::PastedControl(QWidget *Control)
{
    showIfNotHidden(Control);
    if (m_designing)
        CoverControl(Control);
    // Only a control lying wholly beyond the right or bottom side is pulled back: in a parent 200
    // wide, one at x 250 with a width of 80 goes to 120. The tests for negative values come second
    // because a control larger than its parent gets a negative position from that move and is then
    // set to 0.
    if (QWidget *parent = Control->parentWidget()) {
        if (Control->x() > parent->width())
            Control->move(parent->width() - Control->width(), Control->y());
        if (Control->x() < 0)
            Control->move(0, Control->y());
        if (Control->y() > parent->height())
            Control->move(Control->x(), parent->height() - Control->height());
        if (Control->y() < 0)
            Control->move(Control->x(), 0);
    }
    ensureSelection();
    // The receivers are not updated here; PasteFromClipboard does that once after the last
    // control.
    m_selection->AddTarget(Control);
}

// ---- undo

qiv::designer::UndoFolder *TDsnRegister::undoDir()
{
    if (!m_undoDir)
        m_undoDir = std::make_unique<qiv::designer::UndoFolder>();
    return m_undoDir.get();
}

QString TDsnRegister::undoStepPath(int step) const
{
    if (!m_undoDir)
        return QString();
    return m_undoDir->filePath(QString::number(step) + QStringLiteral(".stream"));
}

void TDsnRegister::SaveUndoStep(const QString &Caption)
{
    if (!m_stage)
        return;
    // The folder is made on first use, and undoStepPath gives an empty path until it exists.
    undoDir();
    // A step's number is its index in m_undoCaptions: with two steps recorded, the next file is
    // 2.stream. The caption is added last, so a step that fails leaves its number free for the
    // next one.
    const int step = int(m_undoCaptions.size());
    const QString path = undoStepPath(step);
    m_stage->SaveToFile(path);
    // A step is recorded only when its file reads back: a step that cannot be restored is never
    // offered.
    if (!readableUndoStep(*m_stage, path)) {
        QFile::remove(path);
        throw EWriteError(QStringLiteral("撤销步骤“%1”没有记下：%2 写出后读不回来。").arg(Caption, path));
    }
    m_undoCaptions << Caption;
}

void TDsnRegister::Undo()
{
    if (m_undoCaptions.isEmpty() || !m_stage)
        return;
    // Only the steps whose files still read back are offered (one may have been removed or
    // damaged outside the program since it was written).
    QList<int> steps;
    QStringList captions;
    // The checked bytes are kept and restored from memory, so a file that changes while the dialog
    // is open does not matter.
    QList<QByteArray> layouts;
    for (int step = 0; step < m_undoCaptions.size(); ++step) {
        if (std::optional<QByteArray> layout = readableUndoStep(*m_stage, undoStepPath(step))) {
            // The dialog answers with a row, not a step number. When only steps 0 and 2 are
            // readable, row 1 stands for step 2.
            steps << step;
            captions << m_undoCaptions.at(step);
            layouts << *layout;
        }
    }
    if (steps.isEmpty()) {
        qiv::ui::messageBox(m_stage, QStringLiteral("designer.noUndoStep"),
                            QStringLiteral("撤销步骤的文件已不在或已损坏，没有可以恢复的步骤。"), QStringLiteral("选择Undo"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    const UndoPicker pick = m_undoPicker ? m_undoPicker : UndoPicker(&TgetundoForm::ExecuteUndoDlg);
    // The index is -1 when the step restored last is not among those offered.
    const std::optional<int> chosen = pick(m_stage, captions, int(steps.indexOf(lastRestored())));
    if (!chosen || *chosen < 0 || *chosen >= steps.size())
        return;
    // Reading the layout switches design mode off and on again, which closes the inspector's
    // window; it comes back with the restored controls, also when the layout of before stays.
    const auto showInspector = [this] {
        if (m_inspector && m_designing) {
            m_inspector->TreeStale = true;
            m_inspector->ShowWindow();
        }
    };
    try {
        m_stage->ReplaceLayout(layouts.at(*chosen));
    } catch (const std::exception &) {
        showInspector();
        throw EReadError(undoStepPath(steps.at(*chosen)) + QStringLiteral(" can not be read"));
    }
    // The step is remembered only after the layout was replaced, so a failed attempt leaves the
    // earlier mark.
    lastRestored() = steps.at(*chosen);
    showInspector();
}

void TDsnRegister::ClearUndo()
{
    if (m_undoDir) {
        // The loop goes one past the last recorded step to catch a file whose step was not
        // recorded. With two steps it tries 0, 1 and 2; removing a file that does not exist does
        // nothing.
        for (int step = 0; step <= m_undoCaptions.size(); ++step)
            QFile::remove(undoStepPath(step));
    }
    m_undoCaptions.clear();
}
