/*
 * Shows the rows of a bound table as a tree and writes renames, moves, copies and deletions back
 * to it. A load runs from LoadNodesFrame through loadChildren to nodeFromRow and notes the rows it
 * shows in m_shown, which renames and deletions later compare with the table. m_changing is the
 * shared busy mark: while it is set, notifications from the data link and further loads return at
 * once, so the tree is not rebuilt in the middle of its own work. Searches, dragging and label
 * editing work on the items and hand the result to the saving methods.
 */
#include "controls/BoundNodeTree.h"

#include "platform/widgets/std/EditorItem.h"
#include "platform/widgets/std/ImageListViews.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/widgets/std/ViewItemsData.h"

#include "core/BranchVersion.h"
#include "core/DesignStore.h"
#include "core/DesignVersion.h"
#include "core/NodeWriteScope.h"
#include "core/TextUtils.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QSet>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStyleHints>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace qiv::controls {

namespace {

// Rows nested deeper than this are not loaded: a table is read, not trusted, and the loader
// descends by recursion.
constexpr int kMaxDepth = 200;

// Gives null for a null item and for an item that is not a BoundNode, so callers test the result
// once.
BoundNode *asNode(QTreeWidgetItem *item)
{
    return dynamic_cast<BoundNode *>(item);
}

// Sets the busy mark for a scope and puts back what was there before, also when a step raises:
// a nested operation (reading a cell inside a load) must not clear its caller's mark.
class BusyScope
{
public:
    // With two scopes nested, the outer one remembers false and the inner one true; the inner puts
    // true back, and the mark falls when the outer ends.
    explicit BusyScope(BoundNodeTree &tree) : m_tree(tree), m_was(tree.Changing()) { tree.SetChanging(true); }
    ~BusyScope() { m_tree.SetChanging(m_was); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    BoundNodeTree &m_tree;
    bool m_was;
};

} // namespace

// --- BoundNode ---------------------------------------------------------------------------------

BoundNode::BoundNode(const QString &caption) : QTreeWidgetItem(QStringList{caption}, QTreeWidgetItem::UserType)
{
    // Qt items are not editable by default, and the label editor opens on editable ones alone.
    setFlags(flags() | Qt::ItemIsEditable);
}

BoundNode *BoundNode::parentNode() const
{
    return asNode(QTreeWidgetItem::parent());
}

// A top node has depth 0, its children 1.
int BoundNode::depth() const
{
    int d = 0;
    for (const QTreeWidgetItem *p = QTreeWidgetItem::parent(); p; p = p->parent())
        ++d;
    return d;
}

// A node does not count as below itself, which is why MoveNode tests for equality separately.
bool BoundNode::isBelow(const BoundNode *ancestor) const
{
    for (const QTreeWidgetItem *p = QTreeWidgetItem::parent(); p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

// Walks the tree in display order, collapsed branches included: first child, else the next sibling
// of the node or of its nearest ancestor that has one. With A holding A1 and A2, and B after A,
// the order is A, A1, A2, B, null.
BoundNode *BoundNode::next() const
{
    if (childCount() > 0)
        return asNode(child(0));
    for (const QTreeWidgetItem *node = this; node; node = node->parent()) {
        QTreeWidgetItem *sibling = nullptr;
        // Past the last sibling, child() and topLevelItem() return null for the index out of
        // range, and the loop climbs one level.
        if (QTreeWidgetItem *p = node->parent())
            sibling = p->child(p->indexOfChild(const_cast<QTreeWidgetItem *>(node)) + 1);
        else if (QTreeWidget *tree = node->treeWidget())
            sibling = tree->topLevelItem(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(node)) + 1);
        if (sibling)
            return asNode(sibling);
    }
    return nullptr;
}

// Takes over the row id alone; caption and pictures stay, and a source of another kind changes
// nothing.
void BoundNode::Assign(QObject *Source)
{
    if (auto *other = qobject_cast<BoundNode *>(Source))
        m_nodeId = other->m_nodeId;
}

QVariant BoundNode::data(int column, int role) const
{
    if (column == 0 && role == ImageIndexRole)
        return ImageIndex;
    if (column == 0 && role == SelectedIndexRole)
        return SelectedIndex;
    if (role == Qt::DecorationRole && column == 0) {
        if (auto *tree = qobject_cast<BoundNodeTree *>(treeWidget())) {
            // A negative SelectedIndex means there is no separate picture for the selected state,
            // and ImageIndex serves both.
            const int index = isSelected() && SelectedIndex >= 0 ? SelectedIndex : ImageIndex;
            // Once either image list is set, Images is no longer consulted, even if the lists
            // yield no picture for this node.
            if (tree->ImageList() || tree->StateImageList()) {
                const QImage picture = tree->ImageList() ? tree->ImageList()->image(index) : QImage();
                const QImage state =
                    tree->StateImageList() ? tree->StateImageList()->image(itemNumber(this, StateIndexRole)) : QImage();
                const QImage both = sideBySide(state, picture);
                return both.isNull() ? QVariant() : QVariant(QIcon(QPixmap::fromImage(both)));
            }
            if (index >= 0 && index < tree->Images.size())
                return tree->Images.at(index);
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void BoundNode::setData(int column, int role, const QVariant &value)
{
    if (column == 0 && role == ImageIndexRole)
        ImageIndex = value.toInt();
    else if (column == 0 && role == SelectedIndexRole)
        SelectedIndex = value.toInt();
    // data() answers these two roles from the fields, but the base call is still needed: it tells
    // the view that the item changed.
    QTreeWidgetItem::setData(column, role, value);
}

// --- BoundNodeTree -----------------------------------------------------------------------------

void BoundNodeTree::TViewDataLink::ActiveChanged()
{
    // Notifications set off by the tree's own load or write end here; without this the load would
    // start again inside itself.
    if (m_tree->m_changing)
        return;
    if (Active()) {
        m_tree->reloadTree();
    } else {
        // The id must be saved before clear() takes the nodes away, so that the load after the
        // table opens again can select the same node.
        m_tree->rememberSelection();
        m_tree->clear();
    }
}

void BoundNodeTree::TViewDataLink::UpdateData()
{
    if (m_tree->m_changing)
        return;
    // The post that asked for the edits is under way: the load must not post again.
    QScopedValueRollback inUpdate(m_tree->m_inUpdateData, true);
    m_tree->reloadTree();
}

BoundNodeTree::BoundNodeTree(QWidget *parent) : QTreeWidget(parent), m_link(std::make_unique<TViewDataLink>(this))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setAttribute(Qt::WA_Hover, m_hotTrack);
    SetHideSelection(m_hideSelection);
    m_commandMenu = new QMenu(this);
    // The default handler passes the change to nodeChanged; assigning another function to OnChange
    // replaces that call. The node is null when the selection is cleared.
    OnChange = [](BoundNodeTree *tree, BoundNode *node) { tree->nodeChanged(node); };
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (OnChange)
            qiv::ui::guarded(this, [&] { OnChange(this, asNode(current)); });
    });
    // Nodes added through the tree's node list are nodes of this tree's kind.
    TTreeNodes::of(this)->setItemFactory([this] { return createNode(); });
}

void BoundNodeTree::SetImageList(TImageList *value)
{
    m_imageList = value;
    watchImages(m_imageListLink, value);
}

void BoundNodeTree::SetStateImageList(TImageList *value)
{
    m_stateImageList = value;
    watchImages(m_stateImageListLink, value);
}

// The pictures take the size of the lists', side by side.
void BoundNodeTree::watchImages(QPointer<TChangeLink> &link, TImageList *list)
{
    qiv::controls::watchImageList(link, this, list, [this] { viewport()->update(); });
    viewport()->update();
    // Widths add up and the greater height wins: pictures of 16 by 16 beside state pictures of 13
    // by 20 need 29 by 20. Without lists the invalid size returns the view to its style's default.
    const int width = (m_imageList ? m_imageList->Width() : 0) + (m_stateImageList ? m_stateImageList->Width() : 0);
    const int height = qMax(m_imageList ? m_imageList->Height() : 0, m_stateImageList ? m_stateImageList->Height() : 0);
    setIconSize(width > 0 ? QSize(width, height) : QSize());
}

BoundNodeTree::~BoundNodeTree()
{
    // Neither the selection handler nor the link may reach the parts of the tree already gone.
    OnChange = nullptr;
    m_changing = true;
    m_link->SetDataSource(nullptr);
}

TDataSource *BoundNodeTree::DataSource() const
{
    return m_link->DataSource();
}

void BoundNodeTree::SetDataSource(TDataSource *Value)
{
    m_link->SetDataSource(Value);
    reloadTree();
}

// Each column name reloads the tree at once. While the names are being set one after another,
// fieldsValid() stops the load until all four name usable fields of the open table, and the tree
// keeps what it shows until then.
void BoundNodeTree::setColumn(QString &column, const QString &value)
{
    column = value;
    reloadTree();
}

void BoundNodeTree::SetFieldDataID(const QString &Value)
{
    setColumn(m_fieldDataId, Value);
}

void BoundNodeTree::SetFieldParent(const QString &Value)
{
    setColumn(m_fieldParent, Value);
}

void BoundNodeTree::SetFieldDisplay(const QString &Value)
{
    setColumn(m_fieldDisplay, Value);
}

void BoundNodeTree::SetFieldIsButton(const QString &Value)
{
    setColumn(m_fieldIsButton, Value);
}

void BoundNodeTree::SetHotTrack(bool Value)
{
    m_hotTrack = Value;
    setAttribute(Qt::WA_Hover, Value);
}

void BoundNodeTree::SetRootID(int Value)
{
    if (Value == m_rootId && !m_reloadOnSameRoot)
        return;
    // Stored ahead of the load, which may return early on a busy tree or a closed table; the next
    // reload then starts from the new root.
    m_rootId = Value;
    QScopedValueRollback reload(m_propertyReload, true);
    LoadNodesFrame(Value, false);
}

// Without a selection the result is -1, the same value LoadNodesFrame reads as no remembered node.
int BoundNodeTree::ActiveID() const
{
    BoundNode *node = selectedNode();
    return node ? node->NodeID() : -1;
}

void BoundNodeTree::SetChanging(bool Value)
{
    // The cursor changes with the mark, so setting the same value twice must not touch it.
    if (Value == m_changing)
        return;
    m_changing = Value;
    if (Value)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

TDataSet *BoundNodeTree::boundDataSet() const
{
    return m_link->DataSet();
}

// Made afresh on each call from the current table and column names, so a change of either reaches
// the next operation. Raises when no table is bound.
core::NodeRepository BoundNodeTree::repository() const
{
    TDataSet *table = boundDataSet();
    if (!table)
        throw EDatabaseError(QStringLiteral("节点树没有绑定数据表。"));
    return core::NodeRepository::ofBoundTable(*table, nodeColumns());
}

// With no table or a closed one there is nothing to check and the answer is true, so callers must
// test for an open table themselves. An empty name, an unknown field or a blob field makes it
// false.
bool BoundNodeTree::fieldsValid() const
{
    TDataSet *table = boundDataSet();
    if (!table || !table->Active())
        return true;
    for (const QString &name : {m_fieldDataId, m_fieldParent, m_fieldDisplay, m_fieldIsButton}) {
        const TField *field = name.isEmpty() ? nullptr : table->FindField(name);
        if (!field || field->IsBlob())
            return false;
    }
    return true;
}

// With nothing selected the earlier values stay. This matters when a table closes and opens again:
// the load calls this on a tree already emptied and would otherwise lose the id saved at closing.
void BoundNodeTree::rememberSelection()
{
    if (BoundNode *node = selectedNode()) {
        m_savedActiveId = node->NodeID();
        m_savedExpanded = node->isExpanded();
    }
}

void BoundNodeTree::storeRename(const core::NodeRow &row)
{
    // The copy differs from the row in its caption alone, so the stored caption is compared with
    // the one the tree last showed.
    core::NodeRow read = row;
    // A row the tree does not know is written over its caption as stored (a null one is not compared).
    read.display = m_shown.display(row.id).value_or(QString());
    core::NodeRepository repo = repository();
    try {
        writeScope([&] {
            repo.saveRow(row, read);
            noteStored(row);
        });
    } catch (const core::EDesignChanged &) {
        // The catch stands outside writeScope because reloadTree() does nothing while the busy
        // mark is set. The error goes on to the caller after the tree shows the stored caption
        // again.
        reloadTree();
        throw;
    } catch (const ENodeError &) {
        reloadTree();
        throw;
    }
}

bool BoundNodeTree::storeAsRead(const core::NodeRow &row, const core::NodeRow &read, const std::function<void()> &after)
{
    core::NodeRepository repo = repository();
    // Both are copies because keepMine rewrites them, and the write below reads them again when it
    // is tried once more.
    core::NodeRow mine = row;
    core::NodeRow asRead = read;
    core::DesignStore::Settle settle;
    // 覆盖: this store's change over the row as stored now; a column it does not change is
    // written as it stands now, that is, not at all.
    settle.keepMine = [&](const QByteArray &) {
        const std::optional<core::NodeRow> now = repo.row(row.id);
        // A row gone meanwhile is said by the next write.
        if (!now)
            return;
        // Compares before it overwrites, since readValue is needed to tell what this store
        // changed. Caption read as A, changed to B and now C: B stays to be written and C becomes
        // the value read. Parent 5 in both and now 7: both become 7, so no change is left to
        // write.
        const auto rebase = [](auto &mineValue, auto &readValue, const auto &nowValue) {
            if (mineValue == readValue)
                mineValue = nowValue;
            readValue = nowValue;
        };
        rebase(mine.parentId, asRead.parentId, now->parentId);
        rebase(mine.display, asRead.display, now->display);
        rebase(mine.type, asRead.type, now->type);
        rebase(mine.info, asRead.info, now->info);
    };
    // Nothing to do here, as the reload at the end shows the other program's row.
    settle.takeTheirs = [] {};
    const QString what = QStringLiteral("节点“%1”").arg(read.display.isNull() ? row.display : read.display);
    const core::DesignStore::Outcome outcome = core::DesignStore::settleChanged(this, what, settle, [&] {
        writeScope([&] {
            repo.saveRow(mine, asRead);
            noteStored(mine);
            // Runs inside the same write scope, after the row is stored.
            if (after)
                after();
        });
    });
    if (outcome == core::DesignStore::Outcome::Stored)
        return true;
    // Reached for each outcome but Stored, so false tells the caller that the tree has been
    // reloaded and its node pointers are gone.
    reloadTree();
    return false;
}

void BoundNodeTree::reloadTree()
{
    if (m_changing)
        return;
    QScopedValueRollback reload(m_propertyReload, true);
    LoadNodesFrame(m_rootId, false);
}

// Rebuilds the whole tree below ARootID. A busy tree, a missing or closed table or unusable
// columns leave the present nodes standing. All BoundNode pointers held from before a completed
// load are invalid afterwards.
void BoundNodeTree::LoadNodesFrame(int ARootID, bool LoadData)
{
    TDataSet *table = boundDataSet();
    if (m_changing || !table || !table->Active() || !fieldsValid())
        return;
    BusyScope busy(*this);
    // Has to come before clear(), which drops the current item.
    rememberSelection();
    m_rootId = ARootID;
    core::NodeRepository repo = repository();
    {
        const TBookmark bookmark = table->GetBookmark();
        data::ControlsGuard quiet(*table);
        // A local destructor turns painting on again even if reading a row raises; otherwise the
        // tree would stay frozen on the screen.
        struct Updates
        {
            QWidget *w;
            ~Updates() { w->setUpdatesEnabled(true); }
        } updates{this};
        setUpdatesEnabled(false);
        clear();
        // The record of what is shown goes together with the nodes, or later writes would be
        // compared with rows of the previous load.
        m_shown.clear();
        // If the root row is not wanted or not found, its children become the top nodes.
        const std::optional<core::NodeRow> root = m_displayRoot ? repo.row(ARootID) : std::nullopt;
        if (root) {
            m_shown.note(root->id, root->parentId, root->display, root->type);
            BoundNode *top = nodeFromRow(*root, nullptr);
            loadChildren(top, root->id, LoadData, 1);
        } else {
            loadChildren(nullptr, ARootID, LoadData, 0);
        }
        // The cursor returns to its row while the guard still holds, as the guard ends with this
        // block.
        if (!bookmark.isEmpty() && table->BookmarkValid(bookmark))
            table->GotoBookmark(bookmark);
    }
    // If the remembered node no longer exists, nothing is selected in its place. The first top
    // node is chosen when no id was ever remembered.
    if (m_savedActiveId != -1) {
        BoundNode *node = SelectNode(m_savedActiveId);
        if (node && m_savedExpanded)
            node->setExpanded(true);
    } else if (topLevelItemCount() > 0) {
        BoundNode *first = asNode(topLevelItem(0));
        setSelectedNode(first);
        if (first && first->childCount() > 0)
            first->setExpanded(true);
    }
}

// The depth passed in equals the depth() of the nodes this call makes: 0 at the top, 1 below a
// shown root. Nodes at depth 200 are therefore the last to be loaded.
void BoundNodeTree::loadChildren(BoundNode *parent, int parentId, bool loadData, int depth)
{
    if (depth > kMaxDepth)
        return;
    core::NodeRepository repo = repository();
    // Noted ahead of the rows, so a parent without children is recorded as read too.
    m_shown.noteChildrenRead(parentId);
    for (const core::NodeRow &row : repo.children(parentId, childOrder())) {
        // A row that names itself or an ancestor as parent would be loaded without end.
        bool loop = row.id == parentId;
        // Take rows 1, 2 and 3 in a ring, each the parent of the next and 3 the parent of 1. With
        // 1 shown at the top, the children of 3 include 1 again; it is found among the ancestors
        // and skipped.
        for (BoundNode *p = parent; p && !loop; p = p->parentNode())
            loop = p->NodeID() == row.id;
        if (loop)
            continue;
        m_shown.note(row.id, row.parentId, row.display, row.type);
        BoundNode *node = nodeFromRow(row, parent);
        if (loadData)
            loadNodeData(node);
        // Children of a node that is not descended into are absent from the tree though their rows
        // exist, which DeleteNode has to reckon with.
        if (descendsInto(node))
            loadChildren(node, row.id, loadData, depth + 1);
    }
}

// The node gets its caption and id before it enters the tree, so the view first meets it complete.
// From then on the tree owns it.
BoundNode *BoundNodeTree::nodeFromRow(const core::NodeRow &row, BoundNode *parent)
{
    BoundNode *node = createNode();
    node->SetText(row.display);
    node->SetNodeID(row.id);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

// Goes through the nodes one by one, collapsed ones included, and returns the first with this id.
BoundNode *BoundNodeTree::FindNode(int ANodeID) const
{
    for (QTreeWidgetItemIterator it(const_cast<BoundNodeTree *>(this)); *it; ++it)
        if (BoundNode *node = asNode(*it); node && node->NodeID() == ANodeID)
            return node;
    return nullptr;
}

// An unknown id returns null and leaves the selection as it was.
BoundNode *BoundNodeTree::SelectNode(int ANodeID)
{
    BoundNode *node = FindNode(ANodeID);
    if (node) {
        scrollToItem(node);
        setSelectedNode(node);
    }
    return node;
}

BoundNode *BoundNodeTree::GetNextNode(BoundNode *ANode) const
{
    return ANode ? ANode->next() : nullptr;
}

BoundNode *BoundNodeTree::selectedNode() const
{
    return asNode(currentItem());
}

// Opens the ancestors so that the node can be seen, then makes it current, which sets off
// OnChange. Null clears the selection.
void BoundNodeTree::setSelectedNode(BoundNode *node)
{
    if (node) {
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(node);
    } else {
        setCurrentItem(nullptr);
    }
}

// Tests AFromNode itself first and goes on to the end of the tree without wrapping; callers that
// want to skip the present node pass its successor.
BoundNode *BoundNodeTree::SearchNodeFrom(BoundNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param)
{
    if (!Func)
        return nullptr;
    for (BoundNode *node = AFromNode; node; node = node->next())
        if (Func(node, Param))
            return node;
    return nullptr;
}

BoundNode *BoundNodeTree::SearchNode(BoundNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param,
                                     bool FromFirst)
{
    // Kept for FindNextNode, which repeats the search with the same function and parameter.
    m_compareFunc = Func;
    m_compareParam = Param;
    BoundNode *first = asNode(topLevelItem(0));
    BoundNode *found = SearchNodeFrom(AFromNode, Func, Param);
    // A null start, as after the last node, differs from the first node and so leads to the
    // question. A search that began at the first node has covered the whole tree, and an empty
    // tree has null for both, so neither asks.
    if (!found && FromFirst && AFromNode != first
        && confirmed(QStringLiteral("tree.searchFromStart"), QStringLiteral("已经搜索到结尾，是否从开始查找？")))
        found = SearchNodeFrom(first, Func, Param);
    // A search without a result clears the selection, unlike SearchNodeFull.
    setSelectedNode(found);
    return found;
}

BoundNode *BoundNodeTree::SearchNodeFull(BoundNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param)
{
    m_compareFunc = Func;
    m_compareParam = Param;
    BoundNode *first = asNode(topLevelItem(0));
    BoundNode *found = SearchNodeFrom(AFromNode, Func, Param);
    // Wraps to the top without asking, and leaves the selection alone if nothing matches.
    if (!found && AFromNode != first)
        found = SearchNodeFrom(first, Func, Param);
    if (found)
        setSelectedNode(found);
    return found;
}

void BoundNodeTree::FindNode1(BoundNode *ANode)
{
    const auto matches = [](BoundNode *node, const QVariant &pattern) {
        return WildcardMatch(node->Text(), pattern.toString());
    };
    // With nothing to start after, the search starts at the top.
    BoundNode *from = ANode ? GetNextNode(ANode) : asNode(topLevelItem(0));
    // The text travels as the parameter and is stored with the function, so continuing the search
    // uses this pattern even if m_searchText has changed since.
    if (!SearchNode(from, matches, m_searchText, true))
        notify(QStringLiteral("tree.notFound"), QStringLiteral("\"%1\" 没有找到").arg(m_searchText), true);
}

void BoundNodeTree::FindNextNode(bool AFromFirst)
{
    if (!m_compareFunc)
        return;
    // Copies, because SearchNode takes references and assigns to the very members they would refer
    // to.
    const TCompareNodeFunc func = m_compareFunc;
    const QVariant param = m_compareParam;
    SearchNode(GetNextNode(selectedNode()), func, param, AFromFirst);
}

bool BoundNodeTree::AskFindString()
{
    qiv::ui::Question q;
    q.kind = qiv::ui::Question::Input;
    q.context = QStringLiteral("tree.find");
    q.caption = QStringLiteral("查找");
    q.text = QStringLiteral("要查找");
    q.value = m_searchText;
    q.okCaption = QStringLiteral("开始查找");
    q.cancelCaption = QStringLiteral("取消查找");
    const std::optional<QString> text = qiv::ui::messages().input(this, q);
    if (!text)
        return false;
    // Cancelling keeps the previous text. An empty answer is stored but returns false, so no
    // search starts with it.
    m_searchText = *text;
    return !m_searchText.isEmpty();
}

int BoundNodeTree::GetNewNodeID()
{
    return repository().nextFreeId();
}

void BoundNodeTree::writeScope(const std::function<void()> &f)
{
    // The scope changes the mark through SetChanging, so the cursor follows it. finish() is
    // reached when f returns normally; if f raises, it is skipped.
    core::NodeWriteScope scope(boundDataSet(), m_changing, [this](bool busy) { SetChanging(busy); });
    f();
    scope.finish();
}

// Maps the node's id to the parent the tree shows it under. With hidden root 1, top node 5 gives 5
// to 1 and node 8 below it gives 8 to 5; a shown root gives an empty map.
QHash<int, int> BoundNodeTree::shownParent(const BoundNode *node) const
{
    if (const BoundNode *parent = node->parentNode())
        return {{node->NodeID(), parent->NodeID()}};
    // A top node is the root row itself (shown with DisplayRoot; its parent is not shown) or a row
    // below the root.
    if (m_displayRoot && node->NodeID() == m_rootId)
        return {};
    return {{node->NodeID(), m_rootId}};
}

void BoundNodeTree::DeleteNode()
{
    BoundNode *node = selectedNode();
    if (!node)
        return;
    const int nodeId = node->NodeID();
    const QString name = node->Text();
    // Every row below goes with a branch, also those the tree does not show, so that none is
    // left behind without a parent; a node of another kind goes alone.
    const QList<int> branches = deletesBranch(node) ? QList<int>{nodeId} : QList<int>();
    // The id stands in exactly one of the two lists, so their sum below holds just this node.
    const QList<int> rows = branches.isEmpty() ? QList<int>{nodeId} : QList<int>();
    core::NodeRepository repo = repository();
    // What the delete goes over is the branch as the tree read it, with the place the tree shows
    // the node in: a row another program added, changed, moved or took away in the branch since
    // the tree's read (or while the question is up), or a move of the node, is asked about, never
    // deleted unseen.
    core::DesignVersion read;
    const core::BranchVersion now = repo.deletionVersion(branches, rows, shownParent(node));
    // Built before the question, so what the user confirms is the branch as the tree showed it.
    read.setRead(m_shown.asShown(branches + rows, now, repo.allRows()).bytes());
    if (m_confirmOptions.testFlag(TCustomAdvTreeView::coDelete1)) {
        const QString text = node->childCount() > 0
                                 ? QStringLiteral("节点 [%1] 下面有子节点，全部删除吗？").arg(node->Text())
                                 : QStringLiteral("真的删除所选吗？");
        if (!confirmed(QStringLiteral("tree.confirmDelete"), text))
            return;
    }
    core::DesignStore::Outcome outcome = core::DesignStore::Outcome::NotStored;
    bool overRead = false;
    core::DesignStore::Settle settle;
    // 覆盖: the rows as they are now go, what the other program put in the branch with them.
    settle.keepMine = [&](const QByteArray &stored) {
        // The delete below holds read by reference, so its next attempt compares with the rows as
        // they are stored now.
        read.setRead(stored);
        overRead = true;
    };
    settle.takeTheirs = [] {};
    settle.act = core::DesignStore::Act::Delete;
    try {
        // The rows go first: a delete that fails leaves the tree as it was.
        writeScope([&] {
            outcome = core::DesignStore::settleChanged(this, QStringLiteral("节点“%1”").arg(name), settle,
                                                       [&] { repo.deleteAsRead(branches, rows, read); });
        });
    } catch (const ENodeError &) {
        // Another program deleted the node itself: the tree shows the table as it is again.
        reloadTree();
        throw;
    }
    // 重新载入: the tree shows the branch as the other program left it.
    if (outcome == core::DesignStore::Outcome::TheirsTaken)
        reloadTree();
    if (outcome != core::DesignStore::Outcome::Stored)
        return;
    // Forgets the ids of all rows in the version that was deleted, including those below the node
    // and those the tree did not show.
    m_shown.forget(core::BranchVersion::fromBytes(read.read()).ids());
    // The node may have gone from the tree while the box was up.
    if ((node = FindNode(nodeId))) {
        // The parent is selected first, or the view would pick a new current node of its own as
        // this one goes.
        if (BoundNode *parent = node->parentNode())
            setSelectedNode(parent);
        // Deleting a tree item takes it out of the tree and deletes its children with it.
        delete node;
    }
    // A row deleted over the read may have been one the tree shows elsewhere (moved in since).
    if (overRead)
        reloadTree();
}

void BoundNodeTree::CopyNodes()
{
    // Keeps the id alone, so the branch is read from the table at the time of pasting. With
    // nothing selected an earlier copy stays available.
    if (BoundNode *node = selectedNode())
        m_copyList = QStringList{QString::number(node->NodeID())};
}

void BoundNodeTree::PasteNodes()
{
    BoundNode *target = selectedNode();
    if (!target || !acceptsPaste(target) || m_copyList.isEmpty() || m_copyList.contains(QString::number(target->NodeID())))
        return;
    const int oldId = m_copyList.first().toInt();
    {
        BusyScope busy(*this);
        // The repository refuses a target inside the copied branch, which would copy its own
        // new rows again without end.
        repository().copySubtree(target->NodeID(), oldId, pasteLevel(target));
    }
    if (TDataSet *table = boundDataSet()) {
        // Done after the busy scope has ended: closing saves the selection and empties the tree,
        // opening loads it with the new rows. Inside the scope both notifications would be
        // ignored.
        table->Close();
        table->Open();
    }
}

// Shows the move first and stores it afterwards through saveAfterMove. A target inside the moved
// branch is refused, since the branch would then hang below itself.
void BoundNodeTree::MoveNode(BoundNode *node, BoundNode *target, bool before)
{
    if (!node || !target || node == target || target->isBelow(node))
        return;
    if (m_confirmOptions.testFlag(TCustomAdvTreeView::coMove1)
        && !confirmed(QStringLiteral("tree.confirmMove"),
                      QStringLiteral("确实要移动 [%1] 到 [%2] 吗？").arg(node->Text(), target->Text())))
        return;
    // Taking an item out of the tree loses its expanded state.
    const bool wasExpanded = node->isExpanded();
    QTreeWidgetItem *from = node->parent();
    if (from)
        from->takeChild(from->indexOfChild(node));
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
    // The target's index is looked up after the node has been taken out. With A, B, C and A moved
    // before C, C is by then at 1, and inserting there gives B, A, C.
    if (before) {
        if (QTreeWidgetItem *p = target->parent())
            p->insertChild(p->indexOfChild(target), node);
        else
            insertTopLevelItem(indexOfTopLevelItem(target), node);
    } else {
        target->addChild(node);
    }
    node->setExpanded(wasExpanded);
    setSelectedNode(node);
    try {
        saveAfterMove(node);
    } catch (...) {
        // The row was not written: the tree shows the table as it is again.
        LoadNodesFrame(m_rootId, false);
        throw;
    }
}

// Writes a pending edit or insertion, except during UpdateData, where a post is already running.
void BoundNodeTree::postPending()
{
    TDataSet *table = boundDataSet();
    if (table && !m_inUpdateData && (table->State() == dsEdit || table->State() == dsInsert))
        table->Post();
}

void BoundNodeTree::locateRow(BoundNode *node)
{
    TDataSet *table = boundDataSet();
    if (table && table->Active())
        table->Locate(m_fieldDataId, node->NodeID(), TLocateOptions{loCaseInsensitive});
}

// Only an explicit yes counts; any other answer is a no.
bool BoundNodeTree::confirmed(const QString &context, const QString &text)
{
    return qiv::ui::messageBox(this, context, text, QGuiApplication::applicationDisplayName(), qiv::ui::Buttons::YesNo,
                               qiv::ui::Icon::Question)
           == qiv::ui::IDYES;
}

void BoundNodeTree::notify(const QString &context, const QString &text, bool information)
{
    qiv::ui::messageBox(this, context, text, QGuiApplication::applicationDisplayName(), qiv::ui::Buttons::Ok,
                        information ? qiv::ui::Icon::Information : qiv::ui::Icon::None);
}

QAction *BoundNodeTree::addCommand(const QString &caption, std::function<void()> command)
{
    QAction *action = m_commandMenu->addAction(caption);
    // The guard keeps an exception from a command out of Qt's event loop, which must not be
    // crossed by one.
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        qiv::ui::guarded(this, [&] { command(); });
    });
    return action;
}

void BoundNodeTree::addCommonCommands(std::function<void()> add, std::function<void()> addChild,
                                      std::function<void()> insert)
{
    addCommand(QStringLiteral("新建节点"), std::move(add));
    addCommand(QStringLiteral("新建子节点"), std::move(addChild));
    addCommand(QStringLiteral("插入节点"), std::move(insert));
    addCommand(QStringLiteral("重命名"), [this] { startLabelEdit(selectedNode()); });
    addCommand(QStringLiteral("删除"), [this] { DeleteNode(); });
    addCommand(QStringLiteral("拷贝"), [this] { CopyNodes(); });
    addCommand(QStringLiteral("粘贴"), [this] { PasteNodes(); });
    addCommand(QStringLiteral("查找"), [this] {
        if (AskFindString())
            FindNode1(selectedNode());
    });
    addCommand(QStringLiteral("继续查找"), [this] {
        // Repeats the last search if there was one, else searches for the text already entered,
        // and asks for a text as the last resort.
        if (m_compareFunc)
            FindNextNode(true);
        else if (!m_searchText.isEmpty() || AskFindString())
            FindNode1(selectedNode());
    });
}

// Puts a new node in the tree without giving it an id or writing a row; that is left to the
// caller. Sibling appends at the end of the anchor's level, or at the top level without an anchor,
// while Child and Before return null without one.
BoundNode *BoundNodeTree::placeNew(BoundNode *anchor, Placement placement, const QString &caption)
{
    if (placement != Placement::Sibling && !anchor)
        return nullptr;
    BoundNode *node = createNode();
    node->SetText(caption);
    switch (placement) {
    case Placement::Sibling:
        if (anchor && anchor->parent())
            anchor->parent()->addChild(node);
        else
            addTopLevelItem(node);
        break;
    case Placement::Child:
        anchor->addChild(node);
        break;
    case Placement::Before:
        if (QTreeWidgetItem *p = anchor->parent())
            p->insertChild(p->indexOfChild(anchor), node);
        else
            insertTopLevelItem(indexOfTopLevelItem(anchor), node);
        break;
    }
    return node;
}

void BoundNodeTree::startLabelEdit(BoundNode *node)
{
    if (node) {
        scrollToItem(node);
        editItem(node, 0);
    }
}

BoundNode *BoundNodeTree::nodeAt(const QPoint &pos) const
{
    QTreeWidgetItem *item = itemAt(pos);
    // Only a press on the label counts, not one on the indentation to its left.
    if (!item || !visualItemRect(item).contains(pos))
        return nullptr;
    return asNode(item);
}

void BoundNodeTree::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // The right button is not passed to the base class, so it changes the selection here or not at
    // all: it selects the node under it when a popup menu is set.
    if (e->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        e->accept();
        if (m_popupMenu && topLevelItemCount() > 0)
            if (BoundNode *node = nodeAt(pos))
                setSelectedNode(node);
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // Remembers a possible drag; mouseMoveEvent decides whether it becomes one.
        m_pressPos = pos;
        m_dragNode = nodeAt(pos);
    }
    QTreeWidget::mousePressEvent(e);
}

void BoundNodeTree::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_dragging) {
        viewport()->setCursor(acceptsDrag(nodeAt(pos), e->modifiers()) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return;
    }
    if ((e->buttons() & Qt::LeftButton) && m_dragNode && m_enDrag && m_dragMode == 1) {
        // Counts the horizontal and vertical way together and must exceed the platform's distance:
        // with 10, a move of 6 and 4 is still a click, 6 and 5 starts the drag.
        if ((pos - m_pressPos).manhattanLength() > QGuiApplication::styleHints()->startDragDistance())
            m_dragging = true;
        // Moves before that distance are held back as well, so the base class does not begin a
        // selection or drag of its own.
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void BoundNodeTree::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && m_dragging) {
        // The drag state is cleared before dropOn, which may open a question box or raise, so that
        // mouse moves arriving meanwhile are not taken for the drag.
        m_dragging = false;
        viewport()->unsetCursor();
        BoundNode *target = nodeAt(e->position().toPoint());
        const Qt::KeyboardModifiers modifiers = e->modifiers();
        m_dragNode = nullptr;
        e->accept();
        qiv::ui::guarded(this, [&] { dropOn(target, modifiers); });
        return;
    }
    m_dragNode = nullptr;
    QTreeWidget::mouseReleaseEvent(e);
}

void BoundNodeTree::dropOn(BoundNode *target, Qt::KeyboardModifiers modifiers)
{
    if (!m_enDrag || !target || !acceptsDrag(target, modifiers))
        return;
    // With Shift the node goes in front of the target, otherwise it becomes the target's last
    // child.
    MoveNode(selectedNode(), target, modifiers.testFlag(Qt::ShiftModifier));
}

void BoundNodeTree::contextMenuEvent(QContextMenuEvent *e)
{
    if (m_popupMenu) {
        e->accept();
        m_popupMenu->popup(e->globalPos());
        return;
    }
    QTreeWidget::contextMenuEvent(e);
}

void BoundNodeTree::SetShowButtons(bool Value)
{
    m_showButtons = Value;
    viewport()->update();
}

void BoundNodeTree::SetShowLines(bool Value)
{
    m_showLines = Value;
    viewport()->update();
}

void BoundNodeTree::SetHideSelection(bool Value)
{
    m_hideSelection = Value;
    // Without the focus the selection is drawn in the inactive colours: none at all when hidden.
    QPalette p = palette();
    // The normal colours come from the parent, because this widget's own inactive colours may
    // already be overwritten by an earlier hiding.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QPalette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               Value ? p.color(QPalette::Inactive, QPalette::Base) : base.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               Value ? p.color(QPalette::Inactive, QPalette::Text) : base.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void BoundNodeTree::SetSortType(int Value)
{
    m_sortType = Value;
    // For the values 2 and 3 the nodes are kept sorted by caption. Other values switch sorting off
    // but do not bring back the former order.
    const bool byText = Value == 2 || Value == 3;
    setSortingEnabled(byText);
    if (byText)
        sortItems(0, Qt::AscendingOrder);
}

void BoundNodeTree::SetParentColor(bool Value)
{
    m_parentColor = Value;
    if (!Value)
        return;
    setPalette(parentWidget() ? parentWidget()->palette() : QPalette());
    // The parent's palette has just replaced the inactive selection colours, so they are set
    // again.
    SetHideSelection(m_hideSelection);
}

void BoundNodeTree::SetParentFont(bool Value)
{
    m_parentFont = Value;
    if (Value)
        setFont(QFont()); // an empty font resolves to the parent's
}

void BoundNodeTree::SetParentCtl3D(bool Value)
{
    m_parentCtl3D = Value;
    if (Value)
        SetCtl3D(true);
}

void BoundNodeTree::SetParentShowHint(bool Value)
{
    m_parentShowHint = Value;
    if (!Value)
        return;
    // The parent's property is read once, at this call; a parent without it leaves the present
    // setting.
    const QVariant parentShows = parentWidget() ? parentWidget()->property("ShowHint") : QVariant();
    if (parentShows.isValid())
        SetShowHint(parentShows.toBool());
}

bool BoundNodeTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_readOnly)
        return false;
    // Qt also calls edit with NoEditTriggers, to offer a mouse event to the delegate; no editor is
    // requested then, so the handler is not asked.
    if (OnEditing && index.isValid() && trigger != QAbstractItemView::NoEditTriggers) {
        BoundNode *node = asNode(itemFromIndex(index));
        bool allow = true;
        // A handler that raises counts as a refusal.
        if (node && !qiv::ui::guarded(this, [&] { OnEditing(this, node, allow); }))
            allow = false;
        if (!allow)
            return false;
    }
    const bool editing = QTreeWidget::edit(index, trigger, event);
    // Ties the open editor to its index, by which commitData and closeEditor find the node even
    // after the current one has changed.
    if (editing)
        EditorItem::tie(*this, index);
    return editing;
}

BoundNode *BoundNodeTree::editedNode(const QWidget *editor) const
{
    return EditorItem::isTied(editor) ? asNode(itemFromIndex(EditorItem::of(editor))) : selectedNode();
}

void BoundNodeTree::commitData(QWidget *editor)
{
    // The editor's text goes to the node it was opened on, whichever node is current by now.
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (OnEdited && line) {
        QString text = line->text();
        if (BoundNode *node = editedNode(editor))
            qiv::ui::guarded(this, [&] { OnEdited(this, node, text); });
        // OnEdited may alter the text, so it goes back into the editor before the base class
        // commits what stands there.
        line->setText(text);
    }
    QTreeWidget::commitData(editor);
}

void BoundNodeTree::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    if (m_showButtons)
        QTreeWidget::drawBranches(painter, rect, index);
    if (!m_showLines)
        return;
    // Dotted lines from each node to its parent's line, and on past it to the next sibling.
    painter->save();
    QPen pen(palette().color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    const int step = indentation();
    const int midY = rect.center().y();
    QModelIndex level = index;
    // Starts at the column next to the label and moves one step left for each ancestor. A rect
    // from 0 to 59 with a step of 20 gives x as 40, 20 and 0, and vertical lines at 50, 30 and 10.
    int x = rect.right() - step + 1;
    bool first = true;
    while (level.isValid() && x >= rect.left() - step) {
        const int midX = x + step / 2;
        const bool hasNext = level.sibling(level.row() + 1, 0).isValid();
        const bool atTop = !level.parent().isValid();
        if (first) {
            if (!atTop || rootIsDecorated()) {
                painter->drawLine(midX, midY, x + step, midY);
                // The vertical line begins at the middle for the first top node, which has nothing
                // above it, and ends at the middle for a last sibling.
                painter->drawLine(midX, level.row() == 0 && atTop ? midY : rect.top(), midX, hasNext ? rect.bottom() : midY);
            }
        } else if (hasNext && (!atTop || rootIsDecorated())) {
            // An ancestor's line passes through this row only if a further sibling of that
            // ancestor follows below.
            painter->drawLine(midX, rect.top(), midX, rect.bottom());
        }
        first = false;
        level = level.parent();
        x -= step;
    }
    painter->restore();
}

void BoundNodeTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The row written is the edited node's; an editor this view no longer has writes nothing.
    const bool open = !EditorItem::isTied(editor) || indexWidget(EditorItem::of(editor)) == editor;
    // Looked up before the base call, which releases the editor and with it the way back to the
    // node.
    BoundNode *node = open ? editedNode(editor) : nullptr;
    QTreeWidget::closeEditor(editor, hint);
    // Runs after the editor is closed, whatever the hint, so also for a cancelled edit. An
    // accepted text has by then reached the item through commitData.
    if (node)
        qiv::ui::guarded(this, [&] { saveAfterEdit(node); });
}

} // namespace qiv::controls
