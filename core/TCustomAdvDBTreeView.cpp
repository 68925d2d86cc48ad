/*
 * Shows the rows of a node table as a tree and takes the user's changes back to the table through
 * m_binding's repository. LoadNodesFrame builds the tree from one read; a new or moved node is
 * written first and then placed in the tree, while a delete or a paste ends in a fresh load. Reads
 * and writes set Changing() through a NodeWriteScope, and a load does nothing while it is set, so
 * reloads wait until that scope is finished. StoredCaption and m_shown keep what the tree last
 * read; renames and deletes are checked against them, which is how another program's change comes
 * to be asked about. The searches, the drag and the caption editor work on the nodes in memory and
 * reach the table only through SaveNodeRow and MoveNode.
 */
#include "core/TCustomAdvDBTreeView.h"

#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/InputQueryBox.h"
#include "core/NodeCellRun.h"
#include "core/NodeInfoEdit.h"
#include "core/DesignStore.h"
#include "core/DesignVersion.h"
#include "core/NodeKinds.h"
#include "core/NodeTableSource.h"
#include "core/NodeWriteScope.h"
#include "core/TChartCell.h"
#include "core/TQueryCell.h"
#include "core/TCustomDBCell.h"
#include "core/TReportCell.h"
#include "core/TextUtils.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/db/FailedWrite.h"
#include "platform/widgets/std/EditorItem.h"

#include <QtCore/QHash>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QSet>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

using qiv::core::NodeColumns;
using qiv::core::NodeRow;
using qiv::core::NodeWriteScope;

namespace {

// Null for a null item and for an item of another class, so callers test only the result.
TAdvDBNode *asDBNode(QTreeWidgetItem *item)
{
    return dynamic_cast<TAdvDBNode *>(item);
}

QString dbTreeBoxCaption()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

TCustomAdvDBTreeView::TCustomAdvDBTreeView(QWidget *parent) : QTreeWidget(parent), m_binding(this, this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Copy, delete and paste all work on the one current node, which Selected() returns.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setMouseTracking(true);
}

TCustomAdvDBTreeView::~TCustomAdvDBTreeView()
{
    // The nodes and their cells go while the view is whole.
    clear();
}

QIcon TCustomAdvDBTreeView::imageOf(int index) const
{
    // Nodes are given the numbers kind and kind + 9, so a short Images list is met in practice; a
    // number outside it gives an empty icon.
    return index >= 0 && index < Images.size() ? Images.at(index) : QIcon();
}

void TCustomAdvDBTreeView::SetDataSource(TDataSource *Value)
{
    // The binding tells whether the change calls for a reload; a false result leaves the tree as
    // it is.
    if (m_binding.SetDataSource(Value))
        reload();
}

void TCustomAdvDBTreeView::setNodeColumn(QString NodeColumns::*column, const QString &name)
{
    if (m_binding.setColumn(column, name))
        reload();
}

void TCustomAdvDBTreeView::reload()
{
    // Keeps the present root and leaves the cells unread; they are read when a node is run or
    // designed. LoadNodesFrame may still decline, so a caller cannot count on a rebuilt tree.
    LoadNodesFrame(m_rootId, false);
}

void TCustomAdvDBTreeView::tableOpened()
{
    qiv::ui::guarded(this, [&] { reload(); });
}

void TCustomAdvDBTreeView::tableClosed()
{
    // Kept over the closing so that the load at the next opening selects the same node again. With
    // nothing selected the values remembered earlier stay.
    if (TAdvDBNode *node = Selected()) {
        m_rememberedId = node->NodeID();
        m_rememberedExpanded = node->isExpanded();
    }
    // The pressed node is about to be deleted by clear(), so a drag under way must end before it.
    m_dragNode = nullptr;
    m_dragging = false;
    clear();
}

TAdvDBNode *TCustomAdvDBTreeView::Selected() const
{
    return asDBNode(currentItem());
}

int TCustomAdvDBTreeView::ActiveID() const
{
    // -1 is also what m_rememberedId holds when there is no node to return to.
    const TAdvDBNode *node = Selected();
    return node ? node->NodeID() : -1;
}

void TCustomAdvDBTreeView::LoadNodesFrame(int ARootID, bool LoadData)
{
    // A load deletes every node, so it must not start while another method is working on them with
    // Changing() set. The test stands before nodesAboutToReload: a declined load emits neither
    // signal.
    if (Changing() || m_binding.Loading() || !m_binding.tableOpen() || !m_binding.CheckFields())
        return;
    emit nodesAboutToReload();
    // Changing() is known to be false here, by the test above, hence the plain false where the
    // other methods pass Changing().
    NodeWriteScope busy(nullptr, false, [this](bool value) { SetChanging(value); });
    // Overwrites the remembered node only when one is selected. DeleteNode and PasteNodes rely on
    // this: they call clear() first, so that the node they remembered is the one selected after
    // the load.
    if (TAdvDBNode *node = Selected()) {
        m_rememberedId = node->NodeID();
        m_rememberedExpanded = node->isExpanded();
    }
    m_rootId = ARootID;
    m_dragNode = nullptr;
    m_dragging = false;

    // One read of the whole table, without its blobs: the tree is built from the rows in memory.
    const QList<NodeRow> rows = m_binding.repository().allRows();
    // Maps a parent's id to the positions of its rows in rows, in the order they were read, so
    // each folder's children are found without searching the list again.
    QHash<int, QList<qsizetype>> childrenOf;
    std::optional<qsizetype> rootRow;
    m_shown.clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Noted for each row before any is filtered out, so m_shown also knows the rows the tree
        // leaves out; DeleteNode needs them to tell an old row from one added since.
        m_shown.note(rows.at(i).id, rows.at(i).parentId, rows.at(i).display);
        childrenOf[rows.at(i).parentId].append(i);
        if (rows.at(i).id == ARootID && !rootRow)
            rootRow = i;
    }
    // The info text is copied into the nodes only when a FieldIsButton column is named.
    const bool withInfo = !FieldIsButton().isEmpty();
    auto makeNode = [&](const NodeRow &row) {
        auto *node = new TAdvDBNode(row.display);
        node->SetNodeID(row.id);
        node->SetNodeType(row.type);
        // The caption as the table held it. SaveNodeRow hands it over as the expected old value,
        // so it must follow the row and not what the user types.
        node->SetStoredCaption(row.display);
        const int kind = node->NodeType();
        node->SetImageIndex(kind);
        // The picture of a selected node stands nine places after its normal one: kind 2 uses 2
        // and 11.
        node->SetSelectedIndex(kind + 9);
        if (withInfo)
            node->SetInfo(row.info);
        return node;
    };

    // Painting is off until the new top level is in place, so the emptied tree is not drawn in
    // between.
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem *> tops;
    // Each level is built detached and handed over whole, which a tree of thousands of nodes
    // takes far faster than one insertion at a time.
    struct Level
    {
        int id;
        TAdvDBNode *node;
    };
    // Folders whose children are still to be made, worked off from the back. That settles only
    // which folder is filled first: with folders 5 and 8 side by side, 8 is filled before 5, yet 5
    // stays above 8 because their own level was already handed over in row order.
    std::vector<Level> pending;
    QSet<int> placed;
    // m_topParentId is the parent id the top nodes have in the table. If root 7 lies under 3,
    // showing the root makes it 3; otherwise the children of 7 are the top nodes and it is 7. A
    // root without a row takes the second way, even with m_displayRoot set.
    if (m_displayRoot && rootRow) {
        TAdvDBNode *root = makeNode(rows.at(*rootRow));
        tops << root;
        m_topParentId = rows.at(*rootRow).parentId;
        placed.insert(ARootID);
        pending.push_back({ARootID, root});
    } else {
        m_topParentId = ARootID;
        pending.push_back({ARootID, nullptr});
    }
    // The root counts as placed in both cases, so a row that names it as a child further down
    // cannot bring it in again.
    placed.insert(ARootID);
    while (!pending.empty()) {
        const Level level = pending.back();
        pending.pop_back();
        QList<QTreeWidgetItem *> made;
        for (qsizetype i : childrenOf.value(level.id)) {
            const NodeRow &row = rows.at(i);
            // A ring of parents in the table would otherwise be walked for ever.
            if (placed.contains(row.id))
                continue;
            // Only the low byte of the type decides here: 0x102 gives 2 and is left out without
            // m_displayFile, while 0x100 gives 0 and stays.
            if ((row.type & 0xFF) != 0 && !m_displayFile)
                continue;
            // A hidden row is never put on pending, so everything below it stays out of the tree
            // as well.
            if (qiv::core::isHiddenNode(row.id))
                continue;
            placed.insert(row.id);
            TAdvDBNode *node = makeNode(row);
            made << node;
            // Only folders are gone into; rows that lie under another kind of node are not shown.
            if (node->isFolder())
                pending.push_back({row.id, node});
        }
        if (level.node)
            level.node->addChildren(made);
        else
            tops << made;
    }
    addTopLevelItems(tops);
    setUpdatesEnabled(true);

    if (LoadData) {
        // Costs a read for each node, unlike the tree itself, which comes from the single read
        // above.
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            LoadNodeCell(asDBNode(*it));
    }
    // The first top node is chosen and opened only when no node is remembered (-1).
    if (m_rememberedId != -1) {
        if (TAdvDBNode *node = SelectNode(m_rememberedId); node && m_rememberedExpanded)
            node->setExpanded(true);
    } else if (TAdvDBNode *first = asDBNode(topLevelItem(0))) {
        setCurrentItem(first);
        if (first->HasChildren())
            first->setExpanded(true);
    }
    // The scope is finished before the signal goes out, so that a slot does not run inside this
    // load's busy state.
    busy.finish();
    emit nodesReloaded();
}

// Walks the nodes from the top, closed branches included, until the id turns up, so a lookup takes
// time in proportion to the size of the tree. The const_cast is there because the iterator takes a
// non-const tree; nothing is changed.
TAdvDBNode *TCustomAdvDBTreeView::FindNode(int ANodeID) const
{
    for (QTreeWidgetItemIterator it(const_cast<TCustomAdvDBTreeView *>(this)); *it; ++it) {
        TAdvDBNode *node = asDBNode(*it);
        if (node && node->NodeID() == ANodeID)
            return node;
    }
    return nullptr;
}

// Asks the table and not the tree, so the answer can differ from the node shown if another program
// wrote the row since.
std::optional<qiv::core::NodeRow> TCustomAdvDBTreeView::StoredNode(int ANodeID)
{
    return m_binding.repository().row(ANodeID);
}

TAdvDBNode *TCustomAdvDBTreeView::SelectNode(int ANodeID)
{
    TAdvDBNode *node = FindNode(ANodeID);
    // An id that is not in the tree leaves the present selection alone.
    if (node) {
        scrollToItem(node);
        setCurrentItem(node);
    }
    return node;
}

int TCustomAdvDBTreeView::parentIdOf(const TAdvDBNode *node) const
{
    // A top node has no parent in the tree but does have one in the table, which m_topParentId
    // holds; a null node gives that id too.
    const TAdvDBNode *parentNode = node ? node->Parent() : nullptr;
    return parentNode ? parentNode->NodeID() : m_topParentId;
}

// Puts the children of parentNode, or the top nodes for null, into the order a load would give
// them. The rows are read again and ranked by type, the nodes sorted by that rank, and the tree is
// touched only if the order differs. Any editor open on one of these nodes is lost when they are
// taken out, which is why newNode closes it beforehand.
void TCustomAdvDBTreeView::arrange(TAdvDBNode *parentNode)
{
    const int parentId = parentNode ? parentNode->NodeID() : m_topParentId;
    QList<NodeRow> rows = m_binding.repository().children(parentId);
    // Stable, so rows of one type keep the order children() gave them: types 2, 0, 2 become 0, 2,
    // 2 with the two 2s in their old order.
    std::stable_sort(rows.begin(), rows.end(), [](const NodeRow &a, const NodeRow &b) { return a.type < b.type; });
    QHash<int, qsizetype> rank;
    for (qsizetype i = 0; i < rows.size(); ++i)
        rank.insert(rows.at(i).id, i);
    const int count = parentNode ? parentNode->childCount() : topLevelItemCount();
    QList<TAdvDBNode *> nodes;
    for (int i = 0; i < count; ++i)
        nodes << asDBNode(parentNode ? parentNode->child(i) : topLevelItem(i));
    QList<TAdvDBNode *> sorted = nodes;
    // Nodes without a row keep their place after those that have one.
    std::stable_sort(sorted.begin(), sorted.end(), [&](TAdvDBNode *a, TAdvDBNode *b) {
        return rank.value(a->NodeID(), rows.size()) < rank.value(b->NodeID(), rows.size());
    });
    // Sizes first: comparing two empty pointer lists reads through a null pointer.
    if (nodes.isEmpty() || sorted == nodes)
        return;
    // Taking the nodes out of the tree forgets which of them were open and which was current.
    QHash<QTreeWidgetItem *, bool> expanded;
    for (TAdvDBNode *node : nodes) {
        // The iterator would run on from the branch into the rest of the tree; HasAsParent stops
        // it at the first item that is not below node.
        for (QTreeWidgetItemIterator it(node); *it && (*it == node || asDBNode(*it)->HasAsParent(node)); ++it)
            expanded.insert(*it, (*it)->isExpanded());
    }
    QTreeWidgetItem *current = currentItem();
    QList<QTreeWidgetItem *> items;
    if (parentNode) {
        parentNode->takeChildren();
    } else {
        // Taking items out does not delete them; until they are added again below, only the lists
        // here hold them.
        while (topLevelItemCount() > 0)
            takeTopLevelItem(topLevelItemCount() - 1);
    }
    for (TAdvDBNode *node : sorted)
        items << node;
    if (parentNode)
        parentNode->addChildren(items);
    else
        addTopLevelItems(items);
    // An item can be opened only while it belongs to a tree, so this has to follow the adding.
    for (auto it = expanded.cbegin(); it != expanded.cend(); ++it)
        it.key()->setExpanded(it.value());
    if (current)
        setCurrentItem(current);
}

TAdvDBNode *TCustomAdvDBTreeView::AddNode(TAdvDBNode *ANode, int AKind, const QString &ACaption)
{
    // The new node becomes the last sibling of ANode, not its child. A null ANode or a top node
    // means the top level.
    TAdvDBNode *parentNode = ANode ? ANode->Parent() : nullptr;
    const int index = parentNode ? parentNode->childCount() : topLevelItemCount();
    return newNode(parentNode, index, std::nullopt, AKind, ACaption);
}

TAdvDBNode *TCustomAdvDBTreeView::AddChildNode(TAdvDBNode *ANode, int AKind, const QString &ACaption)
{
    // LoadNodesFrame does not go below other kinds of nodes, so a child stored there would be
    // missing after the next load.
    if (!ANode || !ANode->isFolder()) {
        refuse(QStringLiteral("nodeTree.notFolder"), QStringLiteral("所选节点不能添加子节点！"));
        return nullptr;
    }
    return newNode(ANode, ANode->childCount(), std::nullopt, AKind, ACaption);
}

TAdvDBNode *TCustomAdvDBTreeView::InsertNode(TAdvDBNode *ANode, int AKind, const QString &ACaption)
{
    if (!ANode)
        return AddNode(nullptr, AKind, ACaption);
    TAdvDBNode *parentNode = ANode->Parent();
    // The tree position and the id of ANode describe the same place, one for the tree and one for
    // the table.
    const int index = parentNode ? parentNode->indexOfChild(ANode) : indexOfTopLevelItem(ANode);
    return newNode(parentNode, index, ANode->NodeID(), AKind, ACaption);
}

// Stores a row with its first cell, then shows the node and opens its caption for editing. index
// is the place among the shown siblings; beforeId names the sibling the row goes in front of in
// the table, or is empty for the end. Returns null when the row was not stored.
TAdvDBNode *TCustomAdvDBTreeView::newNode(TAdvDBNode *parentNode, int index, std::optional<int> beforeId, int kind,
                                          const QString &caption)
{
    // A name still being typed is the node's before the tree changes: putting the siblings in
    // order takes them out of the tree, and with them any editor open on one of them. A name
    // that could not be stored is told before the next node is made.
    endOpenEdit();
    reportFailedRename();
    NodeRow row;
    row.parentId = parentNode ? parentNode->NodeID() : m_topParentId;
    row.type = kind;
    row.display = caption.isEmpty() ? QStringLiteral("新建") + KindCaption(quint8(kind)) : caption;
    row.index = index;
    std::unique_ptr<TAdvCell> cell;
    // The row goes first: a node the table refused never shows.
    const QString notDone = parentNode ? QStringLiteral("新节点“%1”没有在“%2”中建立").arg(row.display, parentNode->Text())
                                       : QStringLiteral("新节点“%1”没有建立").arg(row.display);
    const bool stored = writeNodeTable({QStringLiteral("nodeTree.newFailed"), QStringLiteral("新建节点"), notDone,
                                        QStringLiteral("节点就会建立"), QStringLiteral("不建立这个节点。")},
                                       [&] {
                                           // This block can run again after a failure, so each try
                                           // takes a new id and makes its own cell; cell.reset
                                           // frees the one from the try before.
                                           qiv::core::NodeRepository repository = m_binding.repository();
                                           row.id = repository.newNodeId();
                                           cell.reset(qiv::core::newCellOfKind(quint8(kind), row.id));
                                           const QByteArray blob = cell ? qiv::core::NodeRepository::cellBlob(*cell) : QByteArray();
                                           repository.insertRow(row, beforeId, blob);
                                           // What was just written becomes the version the cell
                                           // counts as read, so its next save does not take this
                                           // blob for somebody else's.
                                           if (cell)
                                               cell->StoredVersion().setRead(blob);
                                       });
    // One cause of failure is a parent folder that another program has deleted; the tree is then
    // read again so that it no longer offers that folder.
    if (!stored) {
        if (parentNode)
            showTableIfGone(row.parentId);
        return nullptr;
    }
    // Without this note DeleteNode would take the row for one another program had added and ask
    // about it.
    m_shown.note(row.id, row.parentId, row.display);
    TAdvDBNode *made = nullptr;
    // The row is stored by now. If showing it fails, the row stays, made stays null and the next
    // load brings the node in.
    qiv::ui::guarded(this, [&] {
        NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
        auto *node = new TAdvDBNode(row.display);
        node->SetNodeID(row.id);
        node->SetStoredCaption(row.display);
        node->SetNodeType(kind);
        node->SetImageIndex(node->NodeType());
        node->SetSelectedIndex(node->NodeType() + 9);
        // The ownership of the cell passes on here; cell is empty afterwards, also for a kind that
        // has none.
        AttachCell(node, cell.release());
        if (parentNode)
            parentNode->insertChild(index, node);
        else
            insertTopLevelItem(index, node);
        // The folder is shown by type, so the node may not stay at index: a type 0 added at the
        // end after types 0 and 2 moves up to second place.
        arrange(parentNode);
        busy.finish();
        m_binding.announce();
        made = node;
    });
    // The editor is opened last, after arrange, because moving the node in the tree would close
    // it.
    if (made) {
        scrollToItem(made);
        setCurrentItem(made);
        editItem(made, 0);
    }
    return made;
}

void TCustomAdvDBTreeView::AttachCell(TAdvDBNode *ANode, TAdvCell *ACell)
{
    if (ANode)
        ANode->attachCell(ACell);
}

TAdvCell *TCustomAdvDBTreeView::NewCell(TAdvDBNode *ANode, TCellClass AClass)
{
    if (!ANode || !AClass)
        return nullptr;
    TAdvCell *cell = AClass.Create();
    // Only data cells carry the node's id; a cell of another class is attached without one.
    if (auto *data = qobject_cast<TCustomDBCell *>(cell))
        data->SetCELLID(ANode->NodeID());
    AttachCell(ANode, cell);
    return cell;
}

// Brings the node's cell up to what its row holds. The present cell is handed to freshCell along
// with a way to make one of the node's kind, and the node gets a new cell only if freshCell
// returns the one made here.
void TCustomAdvDBTreeView::LoadNodeCell(TAdvDBNode *ANode)
{
    if (!ANode)
        return;
    NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
    std::unique_ptr<TAdvCell> made;
    TAdvCell *cell = m_binding.repository().freshCell(ANode->NodeID(), ANode->Cell(), [&]() -> TAdvCell * {
        made.reset(CellClassOfKind(ANode->NodeType()).Create());
        return made.get();
    });
    // Until this test made owns the new cell. If freshCell returned null or the node's own cell,
    // made deletes it on leaving and the node keeps what it had.
    if (cell && cell == made.get())
        AttachCell(ANode, made.release());
    busy.finish();
}

// Failures are raised to the caller, and the callers that set a new caption first put the old one
// back themselves. If the tree read A, the user typed B and the row holds C by now, the save ends
// in EDesignChanged instead of writing over C.
void TCustomAdvDBTreeView::SaveNodeRow(TAdvDBNode *ANode, bool SaveCell)
{
    if (!ANode)
        return;
    NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
    qiv::core::NodeRepository repository = m_binding.repository();
    NodeRow row;
    row.id = ANode->NodeID();
    row.parentId = parentIdOf(ANode);
    row.display = ANode->Text();
    row.type = ANode->NodeType();
    row.info = ANode->Info();
    // Written where the row stands (another program's move stays), and only while it holds the
    // caption the tree read.
    NodeRow read = row;
    read.display = ANode->StoredCaption();
    repository.saveRow(row, read);
    // Reached only when the row was written; after a failure the old value stays, and another try
    // is checked against the same caption as before.
    ANode->SetStoredCaption(row.display);
    m_shown.noteDisplay(row.id, row.display);
    if (SaveCell)
        SaveNodeCell(ANode);
    busy.finish();
    m_binding.announce();
}

void TCustomAdvDBTreeView::EditNodeInfo(TAdvDBNode *ANode, const std::function<bool(QString &text)> &ask)
{
    if (!ANode)
        return;
    // ask may keep a box open while the tree is reloaded, which deletes the node; hence the test
    // of node before anything is set on it.
    const QPointer<TAdvDBNode> node(ANode);
    qiv::core::NodeRepository repository = m_binding.repository();
    const std::optional<QString> now =
        qiv::core::editNodeInfo(this, repository, ANode->NodeID(), QStringLiteral("节点“%1”的信息").arg(ANode->Text()), ask);
    if (!now || !node)
        return;
    node->SetInfo(*now);
    m_binding.announce();
}

void TCustomAdvDBTreeView::SaveNodeCell(TAdvDBNode *ANode)
{
    // Folders and nodes whose cell was never read have nothing to write, which is not an error.
    if (!ANode || ANode->isFolder() || !ANode->Cell())
        return;
    NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
    m_binding.repository().saveCell(ANode->NodeID(), *ANode->Cell());
    busy.finish();
    m_binding.announce();
}

// Moves ANode in front of ATarget (Before) or to the end of the folder ATarget. The table goes
// first, and the tree follows only once the move is stored. False means that the tree's nodes were
// not moved by this call, whether it was refused, declined or given up.
bool TCustomAdvDBTreeView::MoveNode(TAdvDBNode *ANode, TAdvDBNode *ATarget, bool Before)
{
    if (!ANode || !ATarget || ANode == ATarget)
        return false;
    // Such a move would make a ring of parents that no longer hangs from the root, and the whole
    // branch would drop out of the tree.
    if (ATarget->HasAsParent(ANode)) {
        refuse(QStringLiteral("nodeTree.moveRefused"), QStringLiteral("不能把节点移动到它自己或它的下级节点中。"));
        return false;
    }
    if (!Before && !ATarget->isFolder())
        return false;
    if (m_confirmOptions.testFlag(TCustomAdvTreeView::coMove1)) {
        const QString text = Before ? QStringLiteral("确实要移动 [%1] 到 [%2]之前吗？")
                                    : QStringLiteral("确实要移动 [%1] 到 [%2] 吗？");
        if (!confirm(QStringLiteral("nodeTree.confirmMove"), text.arg(ANode->Text(), ATarget->Text())))
            return false;
    }
    TAdvDBNode *newParent = Before ? ATarget->Parent() : ATarget;
    // newParent is null when ATarget is a top node; the table still needs an id, which parentIdOf
    // supplies from m_topParentId.
    const int newParentId = Before ? parentIdOf(ATarget) : ATarget->NodeID();
    bool moved = false;
    bool reloadTheirs = false;
    std::optional<int> refusedInto;
    qiv::ui::guarded(this, [&] {
        NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
        qiv::core::NodeRepository repository = m_binding.repository();
        // Moved only from where the tree read it: a node another program moved since is asked about.
        int readParent = parentIdOf(ANode);
        qiv::core::DesignStore::Settle settle;
        // The bytes handed in hold the parent id as text, so "12" makes readParent 12. The write
        // below reads readParent by reference, so the next try starts from the place the other
        // program gave the node.
        settle.keepMine = [&](const QByteArray &stored) { readParent = stored.toInt(); };
        // Only noted here: a reload would do nothing while this block holds Changing(), and it
        // would delete ANode in the middle of the move.
        settle.takeTheirs = [&] { reloadTheirs = true; };
        try {
            const auto outcome = qiv::core::DesignStore::settleChanged(this, QStringLiteral("节点“%1”").arg(ANode->Text()), settle, [&] {
                repository.moveRow(ANode->NodeID(), newParentId, Before ? std::optional<int>(ATarget->NodeID()) : std::nullopt,
                                   readParent);
            });
            if (outcome != qiv::core::DesignStore::Outcome::Stored)
                return;
        } catch (const ENodeError &e) {
            // Finished before the box opens, so that Changing() is not held while the user reads
            // it. Only the repository's own refusals come here; other failures go up to guarded.
            busy.finish();
            refuse(QStringLiteral("nodeTree.moveRefused"), e.Message);
            refusedInto = newParentId;
            return;
        }
        // The new place counts as read, so a later delete does not ask about this move.
        m_shown.noteParent(ANode->NodeID(), newParentId);
        // Taking a branch out of the tree forgets which of its nodes were open.
        QHash<QTreeWidgetItem *, bool> expanded;
        for (QTreeWidgetItemIterator it(ANode); *it && (*it == ANode || asDBNode(*it)->HasAsParent(ANode)); ++it)
            expanded.insert(*it, (*it)->isExpanded());
        if (TAdvDBNode *oldParent = ANode->Parent())
            oldParent->takeChild(oldParent->indexOfChild(ANode));
        else
            takeTopLevelItem(indexOfTopLevelItem(ANode));
        if (Before) {
            // Looked up after ANode was taken out, which may have shifted the target. With X, A, T
            // and X going in front of T, T is now at 1 and the result is A, X, T; the old index 2
            // would put X behind T.
            const int at = newParent ? newParent->indexOfChild(ATarget) : indexOfTopLevelItem(ATarget);
            if (newParent)
                newParent->insertChild(at, ANode);
            else
                insertTopLevelItem(at, ANode);
        } else {
            newParent->addChild(ANode);
        }
        // Only possible now that the branch is back in the tree.
        for (auto it = expanded.cbegin(); it != expanded.cend(); ++it)
            it.key()->setExpanded(it.value());
        arrange(newParent);
        setCurrentItem(ANode);
        busy.finish();
        m_binding.announce();
        moved = true;
    });
    // 重新载入: the tree shows where the other program put the node.
    if (reloadTheirs && !Changing())
        qiv::ui::guarded(this, [&] { reload(); });
    else if (refusedInto)
        showTableIfGone(*refusedInto);
    return moved;
}

void TCustomAdvDBTreeView::DeleteNode()
{
    TAdvDBNode *node = Selected();
    if (!node)
        return;
    // Kept as values because the node may be deleted by a reload while one of the boxes below is
    // open.
    const int nodeId = node->NodeID();
    const QString name = node->Text();
    // What the delete goes over is the branch as the tree read it, with the place the tree shows
    // the node in: a node another program added, changed, moved or took away below it since the
    // tree's read (or while the question is up), or a move of the node, is asked about, never
    // deleted unseen.
    qiv::core::DesignVersion read;
    if (!qiv::ui::guarded(this, [&] {
            qiv::core::NodeRepository repository = m_binding.repository();
            // Reads the branch as it is now; asShown then sets it back to what m_shown noted when
            // the tree was read. Changes made before the question are noticed in this way as well
            // as those made during it.
            const qiv::core::BranchVersion now = repository.deletionVersion({nodeId}, {}, {{nodeId, parentIdOf(node)}});
            read.setRead(m_shown.asShown({nodeId}, now, repository.allRows()).bytes());
        }))
        return;
    if (m_confirmOptions.testFlag(TCustomAdvTreeView::coDelete1)) {
        const QString text = node->HasChildren() ? QStringLiteral("节点 [%1] 下面有子节点，全部删除吗？").arg(node->Text())
                                                 : QStringLiteral("真的删除所选吗？");
        if (!confirm(QStringLiteral("nodeTree.confirmDelete"), text))
            return;
    }
    const QString notDone = node->HasChildren() ? QStringLiteral("节点“%1”和它下面的节点没有删除").arg(name)
                                                : QStringLiteral("节点“%1”没有删除").arg(name);
    // writeNodeTable returns true whenever its block ends without raising, and that includes the
    // user backing out of the question about another program's change. givenUp tells that case
    // from a real delete.
    bool givenUp = false;
    bool reloadTheirs = false;
    const bool deleted = writeNodeTable({QStringLiteral("nodeTree.deleteFailed"), QStringLiteral("删除节点"), notDone,
                                         QStringLiteral("节点就会删除"), QStringLiteral("节点留在原处。")},
                                        [&] {
                                            qiv::core::NodeRepository repository = m_binding.repository();
                                            qiv::core::DesignStore::Settle settle;
                                            // The user chose to delete the branch as it is stored
                                            // now, so that state becomes the one the next try is
                                            // checked against.
                                            settle.keepMine = [&](const QByteArray &stored) { read.setRead(stored); };
                                            settle.takeTheirs = [&] { reloadTheirs = true; };
                                            settle.act = qiv::core::DesignStore::Act::Delete;
                                            givenUp = qiv::core::DesignStore::settleChanged(
                                                          this, QStringLiteral("节点“%1”").arg(name), settle,
                                                          [&] { repository.deleteAsRead({nodeId}, {}, read); })
                                                      != qiv::core::DesignStore::Outcome::Stored;
                                        });
    // 重新载入: the tree shows the branch as the other program left it.
    if (reloadTheirs && !Changing())
        qiv::ui::guarded(this, [&] { reload(); });
    // The node may have gone from the tree while the box was up (another program's change read).
    node = deleted ? FindNode(nodeId) : nullptr;
    if (!deleted || givenUp)
        return;
    qiv::ui::guarded(this, [&] {
        NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
        // The parent is the node to select afterwards. For a top node, or one already gone from
        // the tree, the remembered id is -1 and the load picks the first top node.
        TAdvDBNode *parentNode = node ? node->Parent() : nullptr;
        m_rememberedId = parentNode ? parentNode->NodeID() : -1;
        m_rememberedExpanded = parentNode && parentNode->isExpanded();
        if (parentNode)
            setCurrentItem(parentNode);
        busy.finish();
        m_binding.announce();
    });
    // The table is the truth after a delete; the tree is read from it again.
    if (!Changing()) {
        // The values are held over clear() and set again after it. With the tree empty nothing is
        // selected, so the load cannot replace the parent by another node.
        const int remembered = m_rememberedId;
        const bool expanded = m_rememberedExpanded;
        qiv::ui::guarded(this, [&] {
            clear();
            m_rememberedId = remembered;
            m_rememberedExpanded = expanded;
            reload();
        });
    }
}

void TCustomAdvDBTreeView::CopyNodes()
{
    // Only the id is kept. The branch is read when it is pasted, so changes made in between are in
    // the copy; with nothing selected the last copied id stays.
    if (TAdvDBNode *node = Selected())
        m_clipboard = QStringList{QString::number(node->NodeID())};
}

void TCustomAdvDBTreeView::PasteNodes()
{
    TAdvDBNode *target = Selected();
    if (!target || !target->isFolder() || m_clipboard.isEmpty())
        return;
    const int copiedId = m_clipboard.first().toInt();
    const int targetId = target->NodeID();
    // A folder is not pasted into itself.
    if (copiedId == targetId)
        return;
    bool pasted = false;
    qiv::ui::guarded(this, [&] {
        NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
        qiv::core::NodeRepository repository = m_binding.repository();
        try {
            // Returns the id of the copy's top row, which moveRow then puts behind the folder's
            // other rows.
            const int copy = repository.copySubtree(target->NodeID(), copiedId);
            // The copy keeps the source's position; it goes last in its new folder.
            repository.moveRow(copy, target->NodeID(), std::nullopt);
        } catch (const ENodeError &e) {
            busy.finish();
            refuse(QStringLiteral("nodeTree.pasteRefused"), e.Message);
            return;
        }
        busy.finish();
        m_binding.announce();
        pasted = true;
    });
    // The target folder may have been deleted by another program; the tree is read again only if
    // that is so.
    if (!pasted) {
        showTableIfGone(targetId);
        return;
    }
    // Set before clear(), which leaves nothing selected, so the load keeps these values and shows
    // the target folder opened with the copy in it.
    m_rememberedId = targetId;
    m_rememberedExpanded = true;
    clear();
    qiv::ui::guarded(this, [&] { reload(); });
}

bool TCustomAdvDBTreeView::AskFindString()
{
    QString value = m_searchText;
    // Cancelling keeps the text of the last search. An empty text is stored but also returns
    // false, so no search starts with it.
    if (!InputQueryBox(QStringLiteral("查找"), QStringLiteral("要查找"), QStringLiteral("开始查找"), value,
                       QStringLiteral("取消查找")))
        return false;
    m_searchText = value;
    return !value.isEmpty();
}

TAdvDBNode *TCustomAdvDBTreeView::GetNextNode(TAdvDBNode *ANode) const
{
    if (!ANode)
        return nullptr;
    // The next node from top to bottom, closed branches included: the first child, else the next
    // sibling, else the next sibling of a parent. Null after the last node.
    QTreeWidgetItemIterator it(ANode);
    ++it;
    return asDBNode(*it);
}

TAdvDBNode *TCustomAdvDBTreeView::SearchNodeFrom(TAdvDBNode *AFromNode, const TCompareNodeFunc &Func,
                                                 const QVariant &Param)
{
    if (!AFromNode || !Func)
        return nullptr;
    // Tests AFromNode itself first and runs to the end of the whole tree, not just of its branch.
    // To go on from a hit, callers pass GetNextNode of it.
    for (QTreeWidgetItemIterator it(AFromNode); *it; ++it) {
        TAdvDBNode *node = asDBNode(*it);
        if (node && Func(node, Param))
            return node;
    }
    return nullptr;
}

// The search behind SearchNode and SearchNodeFull: from the given node to the end, then once more
// from the top if mayWrap agrees. It remembers what was searched for, so FindNextNode can repeat
// it, and selects the hit.
TAdvDBNode *TCustomAdvDBTreeView::searchRemembered(TAdvDBNode *from, const TCompareNodeFunc &Func, const QVariant &Param,
                                                   const std::function<bool()> &mayWrap)
{
    // Copies first: Func and Param may be the remembered ones that are about to be replaced.
    const TCompareNodeFunc func = Func;
    const QVariant param = Param;
    m_lastFunc = func;
    m_lastParam = param;
    TAdvDBNode *first = asDBNode(topLevelItem(0));
    TAdvDBNode *found = SearchNodeFrom(from, func, param);
    // A search that began at the first node has already covered the tree, so nothing is asked. A
    // null from, as when the current node is the last, finds nothing above and goes straight to
    // this question.
    if (!found && from != first && mayWrap())
        found = SearchNodeFrom(first, func, param);
    if (found) {
        scrollToItem(found);
        setCurrentItem(found);
    }
    return found;
}

TAdvDBNode *TCustomAdvDBTreeView::SearchNode(TAdvDBNode *AFromNode, const TCompareNodeFunc &Func,
                                             const QVariant &Param, bool FromFirst)
{
    TAdvDBNode *found = searchRemembered(AFromNode, Func, Param, [&] {
        return FromFirst && confirm(QStringLiteral("nodeTree.searchWrap"), QStringLiteral("已经搜索到结尾，是否从开始查找？"));
    });
    // Nothing stays selected after a miss, so the next FindNextNode has no node to start from and
    // can succeed only by wrapping to the top.
    if (!found) {
        setCurrentItem(nullptr);
        clearSelection();
    }
    return found;
}

TAdvDBNode *TCustomAdvDBTreeView::SearchNodeFull(TAdvDBNode *AFromNode, const TCompareNodeFunc &Func,
                                                 const QVariant &Param)
{
    // Wraps without asking and, unlike SearchNode, leaves the selection as it was after a miss.
    return searchRemembered(AFromNode, Func, Param, [] { return true; });
}

void TCustomAdvDBTreeView::FindNode1(TAdvDBNode *ANode)
{
    const auto matches = [](TAdvDBNode *node, const QVariant &pattern) {
        return qiv::core::captionMatches(node->Text(), pattern.toString());
    };
    // Starts behind ANode, so a node that matches already is not found again. The text goes along
    // as the parameter, so FindNextNode keeps looking for it even if m_searchText changes later.
    if (!SearchNode(GetNextNode(ANode), matches, m_searchText, true)) {
        qiv::ui::messageBox(this, QStringLiteral("nodeTree.notFound"), QStringLiteral("\"%1\" 没有找到").arg(m_searchText),
                            dbTreeBoxCaption(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
    }
}

void TCustomAdvDBTreeView::FindNextNode(bool AFromFirst)
{
    // Nothing was searched for yet, so there is nothing to repeat.
    if (!m_lastFunc)
        return;
    SearchNode(GetNextNode(Selected()), m_lastFunc, m_lastParam, AFromFirst);
}

TAdvCell *TCustomAdvDBTreeView::cellToRun(TAdvDBNode *node, bool readOnly, const QString &databaseName)
{
    // Read afresh: another program may have stored the node's design since this one read it.
    LoadNodeCell(node);
    TAdvCell *cell = node->Cell();
    if (!cell)
        return nullptr;
    // False means that the cell cannot be run; both run methods then end without a form.
    if (!qiv::core::prepareCellRun(*cell, node->NodeID(), node->Text(), readOnly, databaseName, this,
                                   QStringLiteral("nodeTree.noRunForm")))
        return nullptr;
    return cell;
}

void TCustomAdvDBTreeView::RunNodeModal(TAdvDBNode *ANode, bool AReadOnly)
{
    if (!ANode)
        return;
    qiv::ui::guarded(this, [&] {
        // A node without a caption runs under its info text.
        const QString caption = ANode->Text().isEmpty() ? ANode->Info() : ANode->Text();
        // The node may go while its form runs (a reload); the cell is watched instead.
        QPointer<TAdvCell> cell = cellToRun(ANode, AReadOnly, appDatabases().SysDatabaseName);
        if (cell)
            cell->RunForm(caption, m_skinEngine, true);
    });
}

QWidget *TCustomAdvDBTreeView::OpenNodeForm(TAdvDBNode *ANode, bool AReadOnly)
{
    if (!ANode)
        return nullptr;
    QWidget *form = nullptr;
    qiv::ui::guarded(this, [&] {
        // Runs in DatabaseName(), whereas RunNodeModal uses the application's SysDatabaseName. The
        // last argument, false, is what gives the caller a form to place instead of a modal run.
        QPointer<TAdvCell> cell = cellToRun(ANode, AReadOnly, DatabaseName());
        if (cell)
            form = cell->RunForm(ANode->Text(), m_skinEngine, false);
    });
    return form;
}

QWidget *TCustomAdvDBTreeView::CreateNodeEventDesigner(TAdvDBNode *ANode)
{
    // Folders and the kinds 3 to 6 are turned away before their cell is read.
    if (!ANode || ANode->isFolder() || (ANode->NodeType() >= 3 && ANode->NodeType() <= 6))
        return nullptr;
    LoadNodeCell(ANode);
    // Every data cell has events: entry, query, query-entry, navigation, empty-form and e-mail nodes.
    auto *cell = qobject_cast<TCustomDBCell *>(ANode->Cell());
    if (!cell)
        return nullptr;
    // Set before the designer is made, which works on this cell.
    cell->SetDatabaseName(DatabaseName());
    return qiv::core::CreateEventDesigner(*cell, nullptr, m_skinEngine, true, QString());
}

bool TCustomAdvDBTreeView::confirm(const QString &context, const QString &text)
{
    // Closing the box in any way other than Yes counts as No.
    return qiv::ui::messageBox(this, context, text, dbTreeBoxCaption(), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
        == qiv::ui::IDYES;
}

void TCustomAdvDBTreeView::refuse(const QString &context, const QString &text)
{
    qiv::ui::messageBox(this, context, text, dbTreeBoxCaption(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
}

void TCustomAdvDBTreeView::showTableIfGone(int id)
{
    qiv::ui::guarded(this, [&] {
        // Reloads only if the tree shows a node whose row is gone; after any other failure the
        // tree, its open branches and its selection stay as they are.
        if (FindNode(id) && !m_binding.repository().row(id) && !Changing())
            reload();
    });
}

TAdvDBNode *TCustomAdvDBTreeView::nodeAt(const QPoint &pos) const
{
    return asDBNode(itemAt(pos));
}

bool TCustomAdvDBTreeView::acceptsDrop(TAdvDBNode *target, Qt::KeyboardModifiers modifiers) const
{
    // A node cannot be dropped on itself or into its own branch; MoveNode would turn both down,
    // and the cursor shows it beforehand.
    if (!m_enDrag || !m_dragNode || !target || target == m_dragNode || target->HasAsParent(m_dragNode))
        return false;
    // Shift means in front of the target, which may be of any kind; without it the node goes into
    // the target, which must be a folder. mouseReleaseEvent passes Shift on as Before.
    return modifiers.testFlag(Qt::ShiftModifier) || target->isFolder();
}

// Moves the list one step for each mouse move near an edge. With a font height of 15 and a
// viewport 300 high, it scrolls up above 15 and down below 269 (300 - 15 - 16); a mouse held still
// does not scroll.
void TCustomAdvDBTreeView::scrollWhileDragging(const QPoint &pos)
{
    const int h = qAbs(fontMetrics().height());
    QScrollBar *bar = verticalScrollBar();
    if (pos.y() < h)
        bar->setValue(bar->value() - 1);
    else if (pos.y() > viewport()->height() - h - 16)
        bar->setValue(bar->value() + 1);
}

void TCustomAdvDBTreeView::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    m_dragNode = nullptr;
    // Handled here without the base class: the node under the mouse becomes current first, so the
    // menu's commands apply to it. Beside the nodes the selection stays.
    if (e->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        e->accept();
        if (!m_popupMenu || (topLevelItemCount() == 0 && !m_popupWhenEmpty))
            return;
        if (TAdvDBNode *node = nodeAt(pos))
            setCurrentItem(node);
        m_popupMenu->popup(viewport()->mapToGlobal(pos));
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // Only a possible drag so far; mouseMoveEvent starts it once the mouse has gone far enough
        // from this point.
        m_pressPos = pos;
        m_dragNode = nodeAt(pos);
    }
    QTreeWidget::mousePressEvent(e);
}

void TCustomAdvDBTreeView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_dragging) {
        scrollWhileDragging(pos);
        // Shows for each move whether a release would be accepted, and so follows Shift being
        // pressed or let go during the drag.
        viewport()->setCursor(acceptsDrop(nodeAt(pos), e->modifiers()) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        e->accept();
        return;
    }
    // The distance is the sum of both directions: with a drag distance of 10, a move of 6 across
    // and 4 down starts the drag, and a slight tremble in a click does not.
    if ((e->buttons() & Qt::LeftButton) && m_dragNode && m_enDrag
        && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        e->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void TCustomAdvDBTreeView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && m_dragging) {
        // The drag is over before MoveNode opens its question; otherwise mouse moves during the
        // box would go on with it.
        m_dragging = false;
        viewport()->unsetCursor();
        e->accept();
        TAdvDBNode *dragged = m_dragNode;
        m_dragNode = nullptr;
        const Qt::KeyboardModifiers modifiers = e->modifiers();
        TAdvDBNode *target = nodeAt(e->position().toPoint());
        // Checked again with the node held back, so acceptsDrop sees the drag as it ended.
        m_dragNode = dragged;
        const bool accepted = acceptsDrop(target, modifiers);
        // Let go before the move, because MoveNode may end in a reload that deletes the node.
        m_dragNode = nullptr;
        if (accepted)
            MoveNode(dragged, target, modifiers.testFlag(Qt::ShiftModifier));
        return;
    }
    m_dragNode = nullptr;
    QTreeWidget::mouseReleaseEvent(e);
}

bool TCustomAdvDBTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTreeWidget::edit(index, trigger, event);
    if (editing) {
        // Ties the editor to its item, so that commitData stores the text on that node even when
        // another one is current by then.
        qiv::controls::EditorItem::tie(*this, index);
        if (QWidget *editor = indexWidget(index))
            m_openEditor = editor;
    }
    return editing;
}

void TCustomAdvDBTreeView::endOpenEdit()
{
    QWidget *editor = m_openEditor;
    // The remembered editor may have been closed or replaced; only one that its item still shows
    // is committed.
    if (!editor || indexWidget(qiv::controls::EditorItem::of(editor)) != editor)
        return;
    commitData(editor);
    // Tested again because the commit can itself lead to the editor being closed.
    if (m_openEditor == editor && indexWidget(qiv::controls::EditorItem::of(editor)) == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TCustomAdvDBTreeView::commitData(QWidget *editor)
{
    using qiv::controls::EditorItem;
    // Editors not opened through edit() get Qt's own handling.
    if (!EditorItem::isTied(editor)) {
        QTreeWidget::commitData(editor);
        return;
    }
    // One commit per editor, to the node it was opened on: the editor commits again when it loses
    // its focus (to a message, say) on its way out, and by then another node may be current or
    // have an editor of its own.
    if (!EditorItem::takeCommit(editor))
        return;
    auto *node = asDBNode(itemFromIndex(EditorItem::of(editor)));
    const QString text = editor->property("text").toString();
    // An unchanged caption is not written, so opening and leaving the editor does not touch the
    // table.
    if (!node || text == node->Text())
        return;
    // The tree shows what the row holds: a write that fails puts the stored caption back. Its
    // message waits until the editor has closed: a box shown inside the commit would take the
    // editor's focus (which commits again) and close and delete the editor under the commit.
    const QString old = node->Text();
    node->SetText(text);
    try {
        SaveNodeRow(node, false);
    } catch (...) {
        node->SetText(old);
        // The exception is kept along with both names, so that the report can tell a rename by
        // another program from a failed write and can try again.
        m_failedRename = FailedRename{node->NodeID(), old, text, std::current_exception()};
        QMetaObject::invokeMethod(this, [this] { reportFailedRename(); }, Qt::QueuedConnection);
    }
}

void TCustomAdvDBTreeView::reportFailedRename()
{
    if (!m_failedRename)
        return;
    // Emptied before any box opens. newNode and the queued call can both come here for the same
    // failure, and the second one then finds nothing to report.
    const FailedRename failed = *std::exchange(m_failedRename, std::nullopt);
    // Another program's rename since the tree read the node is asked about, not retried.
    try {
        std::rethrow_exception(failed.failure);
    } catch (const qiv::core::EDesignChanged &) {
        const QPointer<TAdvDBNode> node(FindNode(failed.id));
        qiv::ui::guarded(this, [&] { renameChanged(node, failed.name); });
        return;
    } catch (...) {
    }
    const qiv::controls::FailedWrite box{QStringLiteral("nodeTree.renameFailed"), QStringLiteral("改名"),
                                         QStringLiteral("节点“%1”没有改名为“%2”").arg(failed.old, failed.name),
                                         QStringLiteral("节点就会改名"), QStringLiteral("节点仍叫“%1”。").arg(failed.old)};
    // One try of the rename, for the box with 重试. The node is looked up anew each time because the
    // tree may have been reloaded while the box was open; a failure puts the shown caption back
    // before the box returns.
    const auto rename = [&] {
        // A node gone from the tree meanwhile has no name left to store.
        TAdvDBNode *node = FindNode(failed.id);
        if (!node)
            return;
        const QString shown = node->Text();
        node->SetText(failed.name);
        try {
            SaveNodeRow(node, false);
        } catch (...) {
            node->SetText(shown);
            throw;
        }
    };
    // The failure that already happened goes along as the first one, so the box can tell of it
    // without another write before it.
    if (writeNodeTable(box, rename, failed.failure))
        return;
    showTableIfGone(failed.id);
}

// Runs write until it succeeds or the user gives up, and returns true only if it ran to its end. A
// write must bear being repeated: what it sets outside itself in one try is set again in the next.
bool TCustomAdvDBTreeView::writeNodeTable(const qiv::controls::FailedWrite &box, const std::function<void()> &write,
                                          std::exception_ptr first)
{
    bool written = false;
    // A refusal of what was asked (a name the rules refuse, no node number left) is said in the
    // error box, as any refusal; the database's failures get the box with 重试.
    qiv::ui::guarded(this, [&] {
        written = qiv::controls::retryWrite(
            this, box,
            [&] {
                // Made inside the try, so that Changing() is held during the write and not while
                // the box waits for an answer.
                NodeWriteScope busy(nullptr, Changing(), [this](bool value) { SetChanging(value); });
                write();
                busy.finish();
            },
            first);
    });
    return written;
}

// Asks what to do when another program renamed the node since the tree read it: show the stored
// name, write the typed one over it, or go back to editing. Every box can outlast the node, hence
// the repeated tests of the QPointer.
void TCustomAdvDBTreeView::renameChanged(const QPointer<TAdvDBNode> &node, const QString &typed)
{
    if (!node)
        return;
    const auto showStored = [this, node] {
        if (!node)
            return;
        // Brings the text, the stored caption and m_shown to what the row holds now. The stored
        // caption matters most: the next SaveNodeRow is checked against it. A row that is gone
        // changes nothing.
        if (const std::optional<NodeRow> row = m_binding.repository().row(node->NodeID())) {
            node->SetText(row->display);
            node->SetStoredCaption(row->display);
            m_shown.noteDisplay(node->NodeID(), row->display);
        }
    };
    using qiv::core::DesignStore;
    for (;;) {
        if (!node)
            return;
        switch (DesignStore::askChanged(this, QStringLiteral("节点“%1”的名称").arg(node->StoredCaption()))) {
        case DesignStore::Reload:
            showStored();
            return;
        case DesignStore::BackToEdit:
            break;
        case DesignStore::Overwrite:
            // Over the caption stored now, where the row stands now.
            showStored();
            if (!node)
                return;
            // Say the tree read A, B was typed and the row holds C: showStored has set the
            // expected caption to C, so B is written over C. If the row holds D by then, the save
            // raises again and the question returns, now naming D.
            node->SetText(typed);
            try {
                SaveNodeRow(node, false);
                return;
            } catch (const qiv::core::EDesignChanged &) {
                // Renamed once more in between: asked again.
                showStored();
                continue;
            } catch (...) {
                showStored();
                throw;
            }
        }
        // Leaves the loop for 取消; the other answers have returned or gone round again by now.
        break;
    }
    if (!node)
        return;
    // 取消: the caption editor opens again with what was typed.
    setCurrentItem(node);
    editItem(node, 0);
    // editItem opens the editor with the node's present caption, so the typed text is put in
    // afterwards, through the same property that commitData reads.
    if (QWidget *editor = indexWidget(indexFromItem(node, 0)))
        editor->setProperty("text", typed);
}

// --- TAdvDBTreeView -----------------------------------------------------------------------------

TAdvDBTreeView::TAdvDBTreeView(QWidget *parent) : TCustomAdvDBTreeView(parent) {}
