/*
 * The model holds the flow and the page draws it: after a step is added, edited or removed, and
 * after a load or a save, the boxes and lines are thrown away and built again from the model's
 * steps. In the other direction a dragged box reports its place through boxMoved, and typing in
 * the name fields goes to the model at once. m_filling is raised while the page itself fills
 * fields or places boxes, so that those changes are not taken for the user's. Saving and deleting
 * go through DesignStore, which settles a clash with another program's change through the
 * callbacks given to it.
 */
#include "users/DialogButtons.h"
#include "users/FlowPage.h"

#include "users/UserImages.h"

#include "users/FlowStepBox.h"
#include "users/NodeRightsModel.h"
#include "users/TfrmSetLink.h"

#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsLineItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QVBoxLayout>

namespace qiv::users {

namespace {

// Each tree item carries its node's number and path, which dropNode hands to a new step and
// rebuildBoxes uses to find a missing hint.
enum { NodeIdRole = Qt::UserRole + 1, PathRole };

// The drawing area: it takes drops from the page's node tree only.
class FlowArea : public QGraphicsView
{
public:
    FlowArea(QGraphicsScene *scene, FlowPage *page, QWidget *parent)
        : QGraphicsView(scene, parent)
        , m_page(page)
    {
        setAcceptDrops(true);
        // Keeps the scene's point (0, 0) in the corner when the view is larger than the scene; Qt
        // would centre it otherwise.
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    // Once lockForViewer has switched the tree's dragging off, drops are refused here as well.
    bool fromTree(QDropEvent *event) const { return event->source() == m_page->WorkTree && m_page->WorkTree->dragEnabled(); }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (fromTree(event))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // Moves must be accepted too: the view's own handler would leave the answer to the items
        // in the scene, and none of them takes drops.
        if (fromTree(event))
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!fromTree(event))
            return;
        event->acceptProposedAction();
        // The mime data is not read: the tree's current item stands for the node that was dragged.
        ui::guarded(m_page, [&] { m_page->dropNode(m_page->WorkTree->currentItem()); });
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A press on empty ground leaves no step current. A press on a box is left to the box,
        // which selects itself, and one on a line changes nothing.
        if (!itemAt(event->position().toPoint()))
            m_page->selectStep(QString());
        // The base class passes the press on to the scene; without it no box would be selected or
        // dragged.
        QGraphicsView::mousePressEvent(event);
    }

private:
    FlowPage *m_page;
};

} // namespace

FlowPage::FlowPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FlowPage"));
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("FlowToolBar"));
    bar->setToolTip(QStringLiteral("工具条"));
    SpdBtnInsertFlow = makeToolButton(QStringLiteral("增加新流程"), "SpdBtnInsertFlow", bar);
    SpdBtnDelFlow = makeToolButton(QStringLiteral("删除流程"), "SpdBtnDelFlow", bar);
    spdBtnDelLink = makeToolButton(QStringLiteral("移除当前选择的环节"), "spdBtnDelLink", bar);
    spdBtnEditLink = makeToolButton(QStringLiteral("修改环节名称"), "spdBtnEditLink", bar);
    SpdBtnSaveFlow = makeToolButton(QStringLiteral("保存对流程的修改"), "SpdBtnSaveFlow", bar);
    CombFlowName = new QComboBox(bar);
    CombFlowName->setObjectName(QStringLiteral("CombFlowName"));
    CombFlowName->setMinimumContentsLength(12);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : {SpdBtnInsertFlow, SpdBtnDelFlow, spdBtnDelLink, spdBtnEditLink, SpdBtnSaveFlow})
        barLayout->addWidget(b);
    barLayout->addSpacing(fontMetrics().horizontalAdvance(QStringLiteral("国")));
    barLayout->addWidget(new QLabel(QStringLiteral("选择流程："), bar));
    barLayout->addWidget(CombFlowName);
    barLayout->addStretch();

    WorkTree = new QTreeWidget(this);
    WorkTree->setObjectName(QStringLiteral("WorkTree"));
    WorkTree->setHeaderHidden(true);
    WorkTree->setIconSize(QSize(WorkTree->fontMetrics().height(), WorkTree->fontMetrics().height()));
    WorkTree->setDragEnabled(true);
    WorkTree->setDragDropMode(QAbstractItemView::DragOnly);

    auto *flowPanel = new QWidget(this);
    flowPanel->setObjectName(QStringLiteral("FlowPanel"));
    m_scene = new QGraphicsScene(this);
    // A fixed rectangle keeps the scene from growing with its items, so the scroll bars' minimum
    // stays at the boxes' origin.
    m_scene->setSceneRect(0, 0, 1600, 1200);
    FlowView = new FlowArea(m_scene, this, flowPanel);
    FlowView->setObjectName(QStringLiteral("ImageFlow"));
    auto *panelLayout = new QVBoxLayout(flowPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(FlowView);

    // This panel is in no layout: it floats over the drawing area, above it because it is created
    // later, and placeChildPanel sets its place. Its background is filled since boxes can lie
    // beneath it.
    FlowChildPanel = new QFrame(flowPanel);
    FlowChildPanel->setObjectName(QStringLiteral("FlowChildPanel"));
    FlowChildPanel->setFrameShape(QFrame::StyledPanel);
    FlowChildPanel->setAutoFillBackground(true);
    EdtFlowName = new QLineEdit(FlowChildPanel);
    EdtFlowName->setObjectName(QStringLiteral("EdtFlowName"));
    EdtFlowName->setMaxLength(100);
    EdtFlowDescript = new QLineEdit(FlowChildPanel);
    EdtFlowDescript->setObjectName(QStringLiteral("EdtFlowDescript"));
    EdtFlowDescript->setMaxLength(255);
    for (QLineEdit *e : {EdtFlowName, EdtFlowDescript}) {
        e->setFrame(false);
        e->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("国")) * 14);
    }
    auto *form = new QFormLayout(FlowChildPanel);
    form->addRow(QStringLiteral("流程名称："), EdtFlowName);
    form->addRow(QStringLiteral("描述："), EdtFlowDescript);
    FlowChildPanel->adjustSize();
    FlowChildPanel->installEventFilter(this);
    flowPanel->installEventFilter(this);
    // The viewport is watched besides flowPanel because it also changes size when a scroll bar
    // appears or goes, with flowPanel staying as it is.
    FlowView->viewport()->installEventFilter(this);

    auto *split = new QSplitter(this);
    split->addWidget(WorkTree);
    split->addWidget(flowPanel);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    // Wraps a click handler so that it runs inside ui::guarded. The inner lambda copies f, since
    // it is called long after this constructor has returned.
    const auto guardedSlot = [this](void (FlowPage::*f)()) { return [this, f] { ui::guarded(this, [&] { (this->*f)(); }); }; };
    connect(SpdBtnInsertFlow, &QToolButton::clicked, this, guardedSlot(&FlowPage::SpdBtnInsertFlowClick));
    connect(SpdBtnDelFlow, &QToolButton::clicked, this, guardedSlot(&FlowPage::SpdBtnDelFlowClick));
    connect(SpdBtnSaveFlow, &QToolButton::clicked, this, guardedSlot(&FlowPage::SpdBtnSaveFlowClick));
    connect(spdBtnEditLink, &QToolButton::clicked, this, guardedSlot(&FlowPage::spdBtnEditLinkClick));
    connect(spdBtnDelLink, &QToolButton::clicked, this, guardedSlot(&FlowPage::spdBtnDelLinkClick));
    // activated comes only from the user's choice, so setCurrentIndex calls in this class never
    // load a flow by themselves.
    connect(CombFlowName, &QComboBox::activated, this, [this](int index) { ui::guarded(this, [&] { CombFlowNameChange(index); }); });
    // textChanged is also sent for setText, so m_filling has to tell the page's own filling from
    // typing.
    connect(EdtFlowName, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling) {
            m_model.setFlowName(text);
            updateButtons();
        }
    });
    connect(EdtFlowDescript, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling) {
            m_model.setFlowDescript(text);
            updateButtons();
        }
    });
    updateButtons();
}

void FlowPage::loadNodeTree()
{
    NodeRightsModel nodes;
    nodes.load();
    WorkTree->clear();
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 0; i < nodes.items().size(); ++i) {
        const NodeRightsModel::Item &n = nodes.items().at(i);
        auto *item = new QTreeWidgetItem(QStringList{n.text});
        item->setData(0, NodeIdRole, n.id);
        item->setData(0, PathRole, nodes.path(int(i)));
        // A copy of the rights tree, every node with the rights tree's image 1.
        item->setIcon(0, rightsStateIcon(1));
        // n.parent is an index into the same list, -1 for a top node. Parents must come before
        // their children, as items holds just the nodes built so far: a node with parent 1 is hung
        // under items.at(1).
        if (n.parent == -1)
            WorkTree->addTopLevelItem(item);
        else
            items.at(n.parent)->addChild(item);
        // Appended for top nodes and children alike, so that positions here match those in
        // nodes.items().
        items << item;
    }
}

void FlowPage::setSkinEngine(TSeSkinEngine *skinEngine)
{
    m_skinEngine = skinEngine;
}

void FlowPage::lockForViewer()
{
    // The boxes present are locked below; those built later read m_viewer in rebuildBoxes.
    m_viewer = true;
    WorkTree->setDragEnabled(false);
    for (QToolButton *b : {SpdBtnInsertFlow, SpdBtnDelFlow, spdBtnDelLink, spdBtnEditLink, SpdBtnSaveFlow})
        b->hide();
    EdtFlowName->setReadOnly(true);
    EdtFlowDescript->setReadOnly(true);
    for (FlowStepBox *b : std::as_const(m_boxes)) {
        b->setMenuEnabled(false);
        b->setFlag(QGraphicsItem::ItemIsMovable, false);
    }
}

void FlowPage::enter()
{
    m_model.restartCascade();
    // This empties the name field, so it has to run before the suggested name is put in.
    ClearFlow();
    LoadFlowNames();
    scrollToOrigin();
    const QScopedValueRollback filling(m_filling, true);
    // No flow is loaded, so the suggested name marks nothing.
    EdtFlowName->setText(QStringLiteral("新建流程"));
    // The field's own handler is muted by m_filling, so the model is told the name directly.
    m_model.setFlowName(EdtFlowName->text());
}

void FlowPage::LoadFlowNames()
{
    CombFlowName->clear();
    CombFlowName->addItems(FlowModel::flowNames());
    // Filling an empty combo box selects its first entry. With -1 no flow appears chosen that is
    // not loaded, and LoadFlow finds an empty text and does nothing.
    CombFlowName->setCurrentIndex(-1);
}

void FlowPage::ClearFlow()
{
    // The model goes first, since rebuildBoxes draws what it holds.
    m_model.clear();
    m_current.clear();
    rebuildBoxes();
    // Without this, emptying the fields would reach the model as edits of the name and
    // description.
    const QScopedValueRollback filling(m_filling, true);
    EdtFlowName->clear();
    EdtFlowDescript->clear();
    updateButtons();
}

void FlowPage::LoadFlow()
{
    if (CombFlowName->currentText().trimmed().isEmpty())
        return;
    // Clearing comes before loading, so a load that raises a database error leaves an empty page
    // and not the previous flow under a new choice.
    ClearFlow();
    m_model.load(CombFlowName->currentText());
    {
        const QScopedValueRollback filling(m_filling, true);
        EdtFlowName->setText(m_model.flowName());
        EdtFlowDescript->setText(m_model.flowDescript());
    }
    rebuildBoxes();
    scrollToOrigin();
    // The last step stays the current one, as pressing every box in turn leaves it.
    if (!m_model.steps().isEmpty())
        selectStep(m_model.steps().last().controlName);
    // Needed for a flow without steps, where selectStep has not refreshed the buttons.
    updateButtons();
}

void FlowPage::rebuildBoxes()
{
    // Placing a box in the scene makes it call boxMoved; with m_filling set that returns at once,
    // and no lines are drawn while half the boxes are missing.
    const QScopedValueRollback filling(m_filling, true);
    // Deleting a graphics item also takes it out of its scene. The containers are cleared right
    // after, so no pointer to a deleted item stays behind.
    qDeleteAll(m_lines);
    m_lines.clear();
    qDeleteAll(m_boxes);
    m_boxes.clear();
    for (const FlowModel::Step &s : m_model.steps()) {
        // A step marked for deletion can still be in the model's list, but it gets no box and so
        // no lines either.
        if (s.link.IsDeleted)
            continue;
        QString hint = s.nodePath;
        // A step without a stored path takes that of the first tree node with its number; the hint
        // stays empty when the tree has none.
        if (hint.isEmpty())
            for (QTreeWidgetItemIterator it(WorkTree); *it; ++it)
                if ((*it)->data(0, NodeIdRole).toInt() == s.link.LinkCellID) {
                    hint = (*it)->data(0, PathRole).toString();
                    break;
                }
        auto *box = new FlowStepBox(this, s.controlName, s.caption, hint);
        box->setMenuEnabled(!m_viewer && appUser().IsAdmin);
        box->setFlag(QGraphicsItem::ItemIsMovable, !m_viewer);
        m_scene->addItem(box);
        box->setTopLeft(s.pos);
        // box() lower-cases the name it looks for, so the key must be lower-cased here too.
        m_boxes.insert(s.controlName.toLower(), box);
    }
    // The current step keeps its mark if it still has a box, otherwise none is current. The
    // buttons are not refreshed here; callers do that through selectStep or updateButtons.
    if (FlowStepBox *b = box(m_current))
        b->setSelected(true);
    else
        m_current.clear();
    // Comes last because the ends of the lines are read from the boxes' final places.
    redrawLines();
}

void FlowPage::scrollToOrigin()
{
    // The area is larger than the view: start where the boxes' coordinates start.
    FlowView->horizontalScrollBar()->setValue(FlowView->horizontalScrollBar()->minimum());
    FlowView->verticalScrollBar()->setValue(FlowView->verticalScrollBar()->minimum());
}

void FlowPage::redrawLines()
{
    qDeleteAll(m_lines);
    m_lines.clear();
    for (const auto &link : m_model.links()) {
        FlowStepBox *from = box(link.first);
        FlowStepBox *to = box(link.second);
        // links() names steps, not boxes; a link with no box at one end is left out.
        if (!from || !to)
            continue;
        auto *line = m_scene->addLine(QLineF(from->outlet(), to->inlet()), QPen(Qt::darkBlue, 1.5));
        // Boxes keep the default height 0, so the lines run behind them and a press where both lie
        // reaches the box.
        line->setZValue(-1);
        m_lines << line;
    }
}

void FlowPage::boxMoved(const QString &controlName, const QPoint &pos, bool)
{
    // A place set by rebuildBoxes came from the model and need not go back to it.
    if (m_filling)
        return;
    m_model.moveStep(controlName, pos);
    redrawLines();
}

void FlowPage::selectStep(const QString &controlName)
{
    // A name without a box, the empty one included, ends as no current step, so m_current does not
    // name a step that is not drawn.
    m_current = box(controlName) ? controlName : QString();
    for (FlowStepBox *b : std::as_const(m_boxes))
        b->setSelected(b->controlName().compare(m_current, Qt::CaseInsensitive) == 0);
    updateButtons();
}

void FlowPage::updateButtons()
{
    spdBtnDelLink->setEnabled(!m_current.isEmpty());
    spdBtnEditLink->setEnabled(!m_current.isEmpty());
    // Saving follows the model's own mark of changes, whatever step is current.
    SpdBtnSaveFlow->setEnabled(m_model.changed());
}

void FlowPage::dropNode(QTreeWidgetItem *item)
{
    if (!item || m_viewer)
        return;
    m_current.clear();
    const QString name = m_model.addStep(item->data(0, NodeIdRole).toInt(), item->data(0, PathRole).toString());
    rebuildBoxes();
    // Selecting has to wait for rebuildBoxes: before it the new step has no box, and selectStep
    // would fall back to none.
    selectStep(name);
}

void FlowPage::spdBtnEditLinkClick()
{
    if (m_current.isEmpty()) {
        ui::messageBox(this, QStringLiteral("users.flow.noStep"), QStringLiteral("请选择一个要编辑的环节。"),
                       window()->windowTitle(), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    const FlowModel::Step *step = m_model.step(m_current);
    if (!step)
        return;
    // A copy, because step points into the model's list, which applyEdit works on, while the name
    // is still needed after that.
    const QString name = step->controlName;
    QStringList choices = m_model.choices();
    // The dialog works on this copy, so the model stays untouched when it is cancelled.
    TLinkObject link = m_model.linkForEditing(name);
    if (SetLinkDialog(this, link, name, m_skinEngine, choices, box(name) ? box(name)->toolTip() : QString())) {
        m_model.applyEdit(name, link);
        // The caption may be new, and neighbouring steps may have gained a link back, so boxes and
        // lines are all drawn again.
        rebuildBoxes();
        selectStep(name);
    }
}

void FlowPage::spdBtnDelLinkClick()
{
    FlowStepBox *b = box(m_current);
    if (!b)
        return;
    if (ui::messageBox(this, QStringLiteral("users.flow.removeStep"), QStringLiteral("要删除环节[%1]吗？").arg(b->caption()),
                       window()->windowTitle(), ui::Buttons::OkCancel, ui::Icon::Question)
        != ui::IDOK)
        return;
    // removeStep receives m_current by reference, so it may be emptied only afterwards.
    m_model.removeStep(m_current);
    m_current.clear();
    rebuildBoxes();
    updateButtons();
}

void FlowPage::SpdBtnSaveFlowClick()
{
    storeFlow();
}

bool FlowPage::storeFlow()
{
    using core::DesignStore;
    // Worked out before saving, while loadedName still tells the old name. With "A" loaded, "A "
    // is trimmed and counts as the same flow, while "B" is a rename and the name list has to be
    // read again.
    const bool isNew = m_model.loadedName().isEmpty() || m_model.loadedName() != m_model.flowName().trimmed();
    DesignStore::Settle settle;
    settle.keepMine = [this](const QByteArray &stored) { m_model.storeOver(stored); };
    settle.takeTheirs = [this] { reloadFlow(); };
    const DesignStore::Outcome outcome = DesignStore::settleChanged(this, m_model.what(), settle, [&] { m_model.save(); });
    // With the other program's version taken the page has reloaded it and nothing is left to save,
    // so callers may go on as after a save.
    if (outcome != DesignStore::Outcome::Stored)
        return outcome == DesignStore::Outcome::TheirsTaken;
    {
        const QScopedValueRollback filling(m_filling, true);
        EdtFlowName->setText(m_model.flowName());
        EdtFlowDescript->setText(m_model.flowDescript());
        if (isNew) {
            LoadFlowNames();
            CombFlowName->setCurrentIndex(CombFlowName->findText(m_model.flowName()));
        }
    }
    rebuildBoxes();
    updateButtons();
    return true;
}

void FlowPage::reloadFlow()
{
    // Read first, because LoadFlow clears the model and the loaded name with it.
    const QString name = m_model.loadedName();
    LoadFlowNames();
    CombFlowName->setCurrentIndex(CombFlowName->findText(name));
    LoadFlow();
}

int FlowPage::askToSave()
{
    const int answer = ui::messageBox(this, QStringLiteral("users.flow.save"), QStringLiteral("当前流程已被修改，要保存吗？"),
                                      window()->windowTitle(), ui::Buttons::YesNoCancel, ui::Icon::Question);
    // 取消 after another program's change: the page stays with the flow to look at again.
    if (answer == ui::IDYES && !storeFlow())
        return ui::IDCANCEL;
    return answer;
}

void FlowPage::SpdBtnInsertFlowClick()
{
    // An unchanged flow is cleared without a question.
    if (m_model.changed() && askToSave() == ui::IDCANCEL)
        return;
    ClearFlow();
}

void FlowPage::SpdBtnDelFlowClick()
{
    // The flow that goes is the one stored: a name typed over it is not saved yet.
    const QString name = m_model.loadedName().isEmpty() ? EdtFlowName->text() : m_model.loadedName();
    if (ui::messageBox(this, QStringLiteral("users.flow.delete"), QStringLiteral("要删除流程【") + name + QStringLiteral("】吗？"),
                       window()->windowTitle(), ui::Buttons::OkCancel, ui::Icon::Question)
        != ui::IDOK)
        return;
    // Only the flow as it was read goes: another program's save since is asked about.
    using core::DesignStore;
    DesignStore::Settle settle;
    settle.keepMine = [this](const QByteArray &stored) { m_model.storeOver(stored); };
    settle.takeTheirs = [this] { reloadFlow(); };
    settle.act = DesignStore::Act::Delete;
    try {
        // Any other outcome ends here, so the page is not cleared: it shows the flow as it was or
        // as just reloaded.
        if (DesignStore::settleChanged(this, m_model.what(), settle, [&] { m_model.deleteLoaded(); }) != DesignStore::Outcome::Stored)
            return;
    } catch (const EFlowGone &e) {
        // The flow is already gone, which is what was asked for, so after this message the page is
        // cleared and the names are read again as after a delete.
        ui::messageBox(this, QStringLiteral("users.flow.gone"), e.Message, window()->windowTitle(), ui::Buttons::Ok,
                       ui::Icon::Warning);
    }
    ClearFlow();
    LoadFlowNames();
}

void FlowPage::CombFlowNameChange(int)
{
    if (m_model.changed() && !m_viewer) {
        // Kept as text, because a save in askToSave may refill the list and move the entries: with
        // A and C listed and C chosen at index 1, saving a new flow B puts C at index 2.
        const QString chosen = CombFlowName->currentText();
        const int answer = askToSave();
        if (answer == ui::IDCANCEL) {
            // The box already shows the new choice, so it is set back to the flow still on the
            // page, or to nothing for a flow never saved.
            CombFlowName->setCurrentIndex(CombFlowName->findText(m_model.loadedName()));
            return;
        }
        CombFlowName->setCurrentIndex(CombFlowName->findText(chosen));
    }
    LoadFlow();
}

bool FlowPage::settle()
{
    if (!m_model.changed() || !appUser().IsAdmin || m_viewer)
        return true;
    // "是" with a flow that cannot be saved (no name, a name another flow has) says why and
    // stays: leaving would drop the flow the user just chose to keep.
    int answer = ui::IDCANCEL;
    // answer starts as IDCANCEL and is set only when askToSave returns, so a save that raises
    // counts as staying.
    return ui::guarded(this, [&] { answer = askToSave(); }) && answer != ui::IDCANCEL;
}

void FlowPage::placeChildPanel()
{
    // Measured from the drawing area's visible part, so the panel never covers its scroll bars.
    QWidget *panel = FlowChildPanel->parentWidget();
    const QRect area(FlowView->viewport()->mapTo(panel, QPoint(0, 0)), FlowView->viewport()->size());
    FlowChildPanel->adjustSize();
    // QRect::right() is the last column inside, hence the + 1. With an 800 by 600 viewport at (0,
    // 0) and a panel of 200 by 60, the panel goes to (593, 533), 7 pixels from both edges. A panel
    // the user has moved returns here at the next resize.
    FlowChildPanel->move(area.right() + 1 - FlowChildPanel->width() - 7, area.bottom() + 1 - FlowChildPanel->height() - 7);
}

bool FlowPage::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == FlowChildPanel->parentWidget() || watched == FlowView->viewport()) && event->type() == QEvent::Resize) {
        placeChildPanel();
    } else if (watched == FlowChildPanel) {
        // The panel can be moved out of the way of the boxes with the mouse.
        if (event->type() == QEvent::MouseButtonPress) {
            // The grabbed point in the panel's own coordinates, which the moves below are measured
            // from.
            m_panelGrab = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            // Grabbed at (10, 5) with the mouse now at (30, 25), a panel at (100, 100) goes to
            // (120, 120), which puts the grabbed point under the mouse again.
            FlowChildPanel->move(FlowChildPanel->mapToParent(static_cast<QMouseEvent *>(event)->position().toPoint() - m_panelGrab));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qiv::users
