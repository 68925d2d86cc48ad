/*
 * Shows a table of captions as a tree in which each row also stores its depth. Nodes here have no
 * kind, cell or flag, so a stored row is just id, parent, caption and level. New nodes go from
 * placeNew through initNewNode to SaveNodeRow, renames through saveAfterEdit, and moves through
 * saveAfterMove, which also renews the levels of the branch. A node's picture follows from its
 * depth, so it is set again wherever the depth can change.
 */
#include "controls/TCustomWoxDBTreeView.h"

#include "platform/data/TDataSet.h"

#include <QtGui/QFont>

using qiv::controls::BoundNode;

namespace {

// The node's row as the tree stores it: its caption where it stands, with its depth.
qiv::core::NodeRow storedRowOf(const BoundNode &node)
{
    qiv::core::NodeRow row;
    row.id = node.NodeID();
    const BoundNode *parent = node.parentNode();
    // A top-level node is stored with parent 0.
    row.parentId = parent ? parent->NodeID() : 0;
    row.display = node.Text();
    row.level = node.depth();
    return row;
}

} // namespace

TCustomWoxDBTreeView::TCustomWoxDBTreeView(QWidget *parent) : BoundNodeTree(parent)
{
    m_reloadOnSameRoot = true;
    SetDisplayFile(true);
    addCommonCommands([this] { AddNode(Selected(), QString()); }, [this] { AddChildNode(Selected(), QString()); },
                      [this] { InsertNode(Selected(), QString()); });
    SetPopupMenu(CommandMenu());
}

void TCustomWoxDBTreeView::LoadNodesFrame(int ARootID, bool LoadData)
{
    // Asked for by name: the program's font stands in for it where the face is not installed.
    QFont songTi(QStringLiteral("宋体"));
    songTi.setPointSize(9);
    setFont(songTi);
    BoundNodeTree::LoadNodesFrame(ARootID, LoadData);
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::Selected() const
{
    // Null when nothing is current; the add commands pass that on to placeNew as it is.
    return dynamic_cast<TAdvDBNode *>(currentItem());
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::FindNode(int ANodeID) const
{
    return static_cast<TAdvDBNode *>(BoundNodeTree::FindNode(ANodeID));
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::SelectNode(int ANodeID)
{
    return static_cast<TAdvDBNode *>(BoundNodeTree::SelectNode(ANodeID));
}

BoundNode *TCustomWoxDBTreeView::createNode() const
{
    return new TAdvDBNode;
}

qiv::core::NodeColumns TCustomWoxDBTreeView::nodeColumns() const
{
    qiv::core::NodeColumns k;
    k.id = FieldDataID();
    k.parent = FieldParent();
    k.display = FieldDisplay();
    k.type.clear();
    k.index.clear();
    k.cell.clear();
    k.info.clear();
    // The column named by FieldIsButton holds the level in this tree, which is why info stays
    // empty above.
    k.level = FieldIsButton();
    return k;
}

BoundNode *TCustomWoxDBTreeView::nodeFromRow(const qiv::core::NodeRow &row, BoundNode *parent)
{
    BoundNode *node = BoundNodeTree::nodeFromRow(row, parent);
    // The picture is one above the depth, so depth 2 shows picture 3. initNewNode and
    // saveAfterMove use the same rule and have to change with it.
    node->ImageIndex = node->depth() + 1;
    node->SelectedIndex = 0;
    return node;
}

int TCustomWoxDBTreeView::pasteLevel(const BoundNode *target) const
{
    // Pasted rows go in as children of the target, one level deeper: under a node at depth 2 they
    // start at 3. The target must not be null.
    return target->depth() + 1;
}

bool TCustomWoxDBTreeView::acceptsDrag(const BoundNode *target, Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers);
    return target != nullptr;
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::AddNode(TAdvDBNode *ANode, const QString &ACaption)
{
    return initNewNode(placeNew(ANode, Placement::Sibling, ACaption));
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::AddChildNode(TAdvDBNode *ANode, const QString &ACaption)
{
    return initNewNode(placeNew(ANode, Placement::Child, ACaption));
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::InsertNode(TAdvDBNode *ANode, const QString &ACaption)
{
    return initNewNode(placeNew(ANode, Placement::Before, ACaption));
}

TCustomWoxDBTreeView::TAdvDBNode *TCustomWoxDBTreeView::initNewNode(BoundNode *placed)
{
    auto *node = static_cast<TAdvDBNode *>(placed);
    if (!node)
        return nullptr;
    try {
        // The id is set before the store, because SaveNodeRow looks up and writes the row by it.
        node->SetNodeID(GetNewNodeID());
        if (node->Text().isEmpty())
            node->SetText(QStringLiteral("新建"));
        SaveNodeRow(node);
    } catch (...) {
        // A node whose row could not be written would show what the table does not hold.
        delete node;
        throw;
    }
    node->ImageIndex = node->depth() + 1;
    node->SelectedIndex = 0;
    // Selected only after the row is stored, since NodeChanged places the table on it.
    setSelectedNode(node);
    startLabelEdit(node);
    return node;
}

void TCustomWoxDBTreeView::SaveNodeRow(TAdvDBNode *ANode)
{
    if (!ANode)
        return;
    const qiv::core::NodeRow row = storedRowOf(*ANode);
    // A node the tree read is stored over the row as read; a new one is added.
    const std::optional<qiv::core::NodeRow> read = readRowOf(row);
    qiv::core::NodeRepository repo = repository();
    writeScope([&] {
        repo.saveRow(row, read);
        // Noted inside the scope and after saveRow, so a failed write that throws does not leave
        // this row recorded as stored.
        noteStored(row);
    });
}

void TCustomWoxDBTreeView::saveAfterMove(BoundNode *node)
{
    auto *moved = static_cast<TAdvDBNode *>(node);
    qiv::core::NodeRepository repo = repository();
    // The parent alone, over the parent as read: the caption stays as stored. The rows below
    // move with the node, so their levels change with it.
    const qiv::core::NodeRow shown = storedRowOf(*moved);
    // A node without a row as read uses its present row for both sides.
    const qiv::core::NodeRow read = readRowOf(shown).value_or(shown);
    qiv::core::NodeRow row = read;
    row.parentId = shown.parentId;
    // The new depth of the moved node is handed over with the parent change. If the store is
    // refused, the pictures below are left alone.
    if (!storeAsRead(row, read, [&] { repo.setLevels(shown.id, shown.level); }))
        return;
    // next() starts at the moved node and runs through its branch; the first node not below it
    // ends the loop. If the node went from depth 1 to 3, its picture goes from 2 to 4 and its
    // children's from 3 to 5.
    for (QTreeWidgetItem *item = moved; item && (item == moved || static_cast<BoundNode *>(item)->isBelow(moved));
         item = static_cast<BoundNode *>(item)->next())
        static_cast<BoundNode *>(item)->ImageIndex = static_cast<BoundNode *>(item)->depth() + 1;
}

void TCustomWoxDBTreeView::saveAfterEdit(BoundNode *node)
{
    storeRename(storedRowOf(*node));
}

void TCustomWoxDBTreeView::nodeChanged(BoundNode *node)
{
    NodeChanged(static_cast<TAdvDBNode *>(node));
}

void TCustomWoxDBTreeView::NodeChanged(TAdvDBNode *ANode)
{
    TDataSet *table = boundDataSet();
    if (!ANode || !table)
        return;
    // Pending edits are posted before the table moves to another row; with a closed table there is
    // no row to locate.
    postPending();
    if (table->Active())
        locateRow(ANode);
}

TWoxDBTreeView::TWoxDBTreeView(QWidget *parent) : TCustomWoxDBTreeView(parent) {}
