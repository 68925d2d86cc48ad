/*
 * Gives the items of a QTreeWidget a second face as TTreeNode objects, which a TTreeNodes
 * collection makes on demand and keeps in a hash keyed by item. Calls on a node go down to the Qt
 * item, and items found by walking the tree come back up through nodeOf. Additions pass through
 * place, which checks text, depth and the held share before the tree changes. Removals open a
 * Removal, forget the nodes and then free the items; that order matters, because a hash entry left
 * behind would point at freed memory. Moves and sorts keep the same items, so existing nodes stay
 * valid through them.
 */
#include "platform/widgets/std/TTreeNodes.h"

#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/ViewItemsData.h"
#include "platform/vcl/EListError.h"
#include "platform/text/BuildSize.h"
#include "platform/text/ChainDepth.h"
#include "platform/text/ObjectHold.h"
#include "platform/text/StableSort.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <memory>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void outOfBounds(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QTreeWidgetItem *parentOf(QTreeWidgetItem *item) { return item ? item->parent() : nullptr; }

// A parentless item is looked up in its tree's top level, so it must be in a tree when this is
// called: treeWidget() is null for a detached item.
int indexIn(QTreeWidgetItem *item)
{
    QTreeWidgetItem *p = item->parent();
    return p ? p->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
}

// The item and every item below it, in the tree's order, walked by a loop: nodes nest as deep as
// any chain.
void collectItems(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    // Each entry pairs an item with the index of its next child to visit. For a root with children
    // A (holding a) and B, the output is root, A, a, B.
    std::vector<std::pair<QTreeWidgetItem *, int>> pending{{item, 0}};
    out << item;
    while (!pending.empty()) {
        auto &[parent, next] = pending.back();
        if (next >= parent->childCount()) {
            pending.pop_back();
            continue;
        }
        // The index is advanced before the push below, since growing the vector may invalidate the
        // references parent and next.
        QTreeWidgetItem *child = parent->child(next++);
        out << child;
        pending.push_back({child, 0});
    }
}

// Nodes nest no deeper than any chain: Qt frees and copies an item's children a level a call.
void refuseTooDeep(const QTreeWidgetItem *item, const QTreeWidgetItem *parent)
{
    const auto up = [](const QTreeWidgetItem *i) { return i->parent(); };
    const auto below = [](const QTreeWidgetItem *i, const auto &add) {
        for (int k = 0; k < i->childCount(); ++k)
            add(i->child(k));
    };
    // A null parent means the top level, where no chain above lengthens the item's own, so nothing
    // is checked.
    if (parent && qiv::text::chainJoin(item, parent, up, below) == qiv::text::ChainJoin::TooDeep)
        throw EListError(QStringLiteral("树节点嵌套不能超过 %1 层：%2").arg(qiv::text::kMaxChainDepth).arg(item->text(0)));
}

} // namespace

// A removal of nodes (call names it for the refusal): the tree view's selection changes wait for
// its end, and the tree is held meanwhile, whatever the handlers free.
class TTreeNodes::Removal
{
public:
    Removal(QTreeWidget *tree, const char *call) : m_view(qobject_cast<TTreeView *>(tree)), m_hold(tree)
    {
        // This stands before beginRemoval because a constructor that raises never runs its
        // destructor, and a removal begun here would then have no matching endRemoval.
        qiv::text::ObjectHold::refuseRestructure(tree, call);
        if (m_view)
            m_view->beginRemoval();
    }
    ~Removal()
    {
        // The destructor body runs before the members are destroyed, so m_hold still covers the
        // tree during this call.
        if (m_view)
            m_view->endRemoval();
    }
    Removal(const Removal &) = delete;
    Removal &operator=(const Removal &) = delete;

private:
    // Null when the tree is not a TTreeView; the removal then only holds the tree.
    TTreeView *m_view;
    qiv::text::ObjectHold m_hold;
};

namespace qiv::controls {

QWidget *openItemEditor(const QAbstractItemView *view)
{
    // The delegate's editor is the one visible child of the viewport that is no index widget.
    for (QWidget *w : view->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->isWindow() && !w->inherits("QScrollBar"))
            return w;
    return nullptr;
}

void closeItemEditor(QAbstractItemView *view, bool cancel)
{
    // With no editor open the call does nothing.
    if (QWidget *editor = openItemEditor(view)) {
        // The delegate commits on Return and drops the text on Escape, as the user's keys do.
        QKeyEvent key(QEvent::KeyPress, cancel ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key before it returns and takes no ownership, which is why the
        // event can live on the stack.
        QApplication::sendEvent(editor, &key);
    }
}

} // namespace qiv::controls

// TTreeNode

TTreeNode::TTreeNode(TTreeNodes *owner, QTreeWidgetItem *item) : QObject(owner), m_owner(owner), m_item(item) {}

// The node's methods reach their item through here, so a node whose item was forgotten raises
// instead of following a stale pointer. Callers that need the raw item after forget must fetch it
// beforehand.
QTreeWidgetItem *TTreeNode::item() const
{
    if (!m_item)
        throw EListError(QStringLiteral("树节点已被删除"));
    return m_item;
}

QString TTreeNode::Text() const { return item()->text(0); }
// A node's text is laid out whole to be painted and measured: one past the longest line shown
// took gigabytes and tens of seconds.
void TTreeNode::SetText(const QString &value)
{
    // Checked before the item is touched, so a refused text leaves the old one in place.
    qiv::text::checkShownLine(value);
    item()->setText(0, value);
}
bool TTreeNode::Expanded() const { return item()->isExpanded(); }
void TTreeNode::SetExpanded(bool value) { item()->setExpanded(value); }
bool TTreeNode::Selected() const { return item()->isSelected(); }
void TTreeNode::SetSelected(bool value)
{
    // Selecting goes through the view's own selectItem or, on a plain tree, through the current
    // item. Deselecting changes this item's selection and leaves the current item as it is.
    if (value && qobject_cast<TTreeView *>(TreeView()))
        static_cast<TTreeView *>(TreeView())->selectItem(item());
    else if (value)
        TreeView()->setCurrentItem(item());
    else
        item()->setSelected(false);
}
bool TTreeNode::Focused() const { return TreeView()->currentItem() == item(); }
void TTreeNode::SetFocused(bool value)
{
    // NoUpdate moves the current item without altering the selection. Clearing is done only if
    // this node has the focus, so SetFocused(false) on one node cannot take it from another.
    if (value)
        TreeView()->setCurrentItem(item(), 0, QItemSelectionModel::NoUpdate);
    else if (Focused())
        TreeView()->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}
bool TTreeNode::HasChildren() const
{
    // A forced indicator counts as having children, so a node can show its expander before any
    // child is added. After SetHasChildren(false) a node with real children still answers true.
    return item()->childCount() > 0 || item()->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}
void TTreeNode::SetHasChildren(bool value)
{
    item()->setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// The picture numbers sit in the item's data, so cloning a QTreeWidgetItem carries them to the
// copy. The cut and drop marks and the script's data sit in the TTreeNode and do not follow a
// clone.
int TTreeNode::ImageIndex() const { return qiv::controls::itemNumber(item(), qiv::controls::ImageIndexRole); }
void TTreeNode::SetImageIndex(int value) { item()->setData(0, qiv::controls::ImageIndexRole, value); }
int TTreeNode::SelectedIndex() const { return qiv::controls::itemNumber(item(), qiv::controls::SelectedIndexRole); }
void TTreeNode::SetSelectedIndex(int value) { item()->setData(0, qiv::controls::SelectedIndexRole, value); }
int TTreeNode::StateIndex() const { return qiv::controls::itemNumber(item(), qiv::controls::StateIndexRole); }
void TTreeNode::SetStateIndex(int value) { item()->setData(0, qiv::controls::StateIndexRole, value); }
int TTreeNode::OverlayIndex() const { return qiv::controls::itemNumber(item(), qiv::controls::OverlayIndexRole); }
void TTreeNode::SetOverlayIndex(int value) { item()->setData(0, qiv::controls::OverlayIndexRole, value); }

void TTreeNode::Assign(TTreeNode *Source)
{
    if (!Source || Source == this)
        return;
    SetText(Source->Text());
    // If the source's object has been freed, it reads as null with number 0, so this node receives
    // nil too.
    SetData(Source->DataObject(), Source->DataNumber());
    SetImageIndex(Source->ImageIndex());
    SetSelectedIndex(Source->SelectedIndex());
    SetStateIndex(Source->StateIndex());
    SetOverlayIndex(Source->OverlayIndex());
    // A tree has one current item, so copying the focus from a node of the same tree takes it away
    // from that source.
    SetFocused(Source->Focused());
    SetDropTarget(Source->DropTarget());
    SetCut(Source->Cut());
    // The children themselves are not copied, so a source with children leaves this node showing
    // an expander even when it has none.
    SetHasChildren(Source->HasChildren());
}

int TTreeNode::Count() const { return item()->childCount(); }
TTreeNode *TTreeNode::Item(int index) const
{
    if (index < 0 || index >= Count())
        outOfBounds(index);
    return m_owner->nodeOf(item()->child(index));
}
void TTreeNode::SetItem(TTreeNode *value, int index)
{
    TTreeNode *target = Item(index);
    if (!value || value == target)
        return;
    const TTreeNodes::Removal removal(TreeView(), "Item");
    // The clone is deep and belongs to the unique_ptr until it is inserted, so a refusal in the
    // next steps frees it and leaves the old child in place.
    std::unique_ptr<QTreeWidgetItem> copy(value->item()->clone());
    refuseTooDeep(copy.get(), item());
    m_owner->holdItems(copy.get());
    // Fetched before forget, which clears the target's pointer and would make target->item()
    // raise.
    QTreeWidgetItem *replaced = target->item();
    m_owner->forget(replaced);
    // The handlers told of the going node may have moved nodes about.
    delete replaced;
    // With three children and index 2, two remain after the delete and the copy goes in at 2. If a
    // handler removed another one as well, the index is cut to 1, the end of the list.
    item()->insertChild(qMin(index, item()->childCount()), copy.release());
}
int TTreeNode::Level() const
{
    // Counts ancestors: a top-level node is at level 0, its grandchild at level 2.
    int level = 0;
    for (QTreeWidgetItem *p = item()->parent(); p; p = p->parent())
        ++level;
    return level;
}
TTreeNode *TTreeNode::Parent() const
{
    QTreeWidgetItem *p = item()->parent();
    return p ? m_owner->nodeOf(p) : nullptr;
}
int TTreeNode::Index() const { return indexIn(item()); }
// The depth-first list of the whole tree is built on each call, so the cost grows with the tree;
// avoid it inside loops over the nodes.
int TTreeNode::AbsoluteIndex() const { return int(m_owner->allItems().indexOf(item())); }
bool TTreeNode::IsVisible() const
{
    // Visible here means that no ancestor is collapsed and the item itself is not hidden. Whether
    // it is scrolled into view plays no part.
    for (QTreeWidgetItem *p = item()->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return !item()->isHidden();
}
QTreeWidget *TTreeNode::TreeView() const { return m_owner->tree(); }

bool TTreeNode::AlphaSort()
{
    if (auto *view = qobject_cast<TTreeView *>(TreeView()))
        view->sortNodes(item(), false);
    else
        item()->sortChildren(0, Qt::AscendingOrder);
    return true;
}
void TTreeNode::Collapse(bool recurse)
{
    item()->setExpanded(false);
    // Item() makes a TTreeNode for each child it reaches, so the recursive form creates nodes for
    // the whole subtree.
    if (recurse)
        for (int i = 0; i < Count(); ++i)
            Item(i)->Collapse(true);
}
void TTreeNode::Expand(bool recurse)
{
    item()->setExpanded(true);
    if (recurse)
        for (int i = 0; i < Count(); ++i)
            Item(i)->Expand(true);
}
void TTreeNode::Delete() { m_owner->Delete(this); }
void TTreeNode::DeleteChildren()
{
    const TTreeNodes::Removal removal(TreeView(), "DeleteChildren");
    // m_item is tested on each turn because a handler told of a child's deletion may have removed
    // this node as well; calling item() on it would then raise.
    while (m_item && item()->childCount() > 0) {
        QTreeWidgetItem *child = item()->child(0);
        m_owner->forget(child);
        delete child;
    }
}
QRect TTreeNode::DisplayRect(bool textOnly) const
{
    QRect r = TreeView()->visualItemRect(item());
    // Moving the left edge keeps the right one: a rectangle spanning 40 to 120 becomes 0 to 120,
    // taking in the indentation.
    if (!textOnly)
        r.setLeft(0);
    return r;
}
bool TTreeNode::EditText()
{
    // Qt opens an editor only on an editable item, and the flag stays set afterwards. editItem
    // returns nothing, so success is judged by whether an editor is now showing.
    item()->setFlags(item()->flags() | Qt::ItemIsEditable);
    TreeView()->editItem(item(), 0);
    return qiv::controls::openItemEditor(TreeView()) != nullptr;
}
void TTreeNode::EndEdit(bool cancel) { qiv::controls::closeItemEditor(TreeView(), cancel); }
TTreeNode *TTreeNode::GetFirstChild() const { return Count() ? Item(0) : nullptr; }
TTreeNode *TTreeNode::GetLastChild() const { return Count() ? Item(Count() - 1) : nullptr; }
TTreeNode *TTreeNode::GetNext() const
{
    const QList<QTreeWidgetItem *> all = m_owner->allItems();
    // Next means next in depth-first order, collapsed or not: the first child if there is one,
    // otherwise the following sibling of this node or of its nearest ancestor that has one.
    const qsizetype i = all.indexOf(item());
    return i + 1 < all.size() ? m_owner->nodeOf(all[i + 1]) : nullptr;
}
TTreeNode *TTreeNode::GetPrev() const
{
    const QList<QTreeWidgetItem *> all = m_owner->allItems();
    const qsizetype i = all.indexOf(item());
    return i > 0 ? m_owner->nodeOf(all[i - 1]) : nullptr;
}
// The answer depends on value alone; the node this is called on is not consulted.
TTreeNode *TTreeNode::GetNextChild(TTreeNode *value) const { return value ? value->GetNextSibling() : nullptr; }
TTreeNode *TTreeNode::GetPrevChild(TTreeNode *value) const { return value ? value->GetPrevSibling() : nullptr; }
TTreeNode *TTreeNode::GetNextSibling() const
{
    QTreeWidgetItem *p = item()->parent();
    const int i = Index() + 1;
    // Both lookups return null past the last index, which gives the null result for a last
    // sibling.
    QTreeWidgetItem *next = p ? p->child(i) : TreeView()->topLevelItem(i);
    return next ? m_owner->nodeOf(next) : nullptr;
}
TTreeNode *TTreeNode::GetPrevSibling() const
{
    QTreeWidgetItem *p = item()->parent();
    const int i = Index() - 1;
    if (i < 0)
        return nullptr;
    return m_owner->nodeOf(p ? p->child(i) : TreeView()->topLevelItem(i));
}
TTreeNode *TTreeNode::GetNextVisible() const
{
    // Unlike GetNext, this follows the rows as the view shows them, so children of a collapsed
    // node are skipped.
    QTreeWidgetItem *next = TreeView()->itemBelow(item());
    return next ? m_owner->nodeOf(next) : nullptr;
}
TTreeNode *TTreeNode::GetPrevVisible() const
{
    QTreeWidgetItem *prev = TreeView()->itemAbove(item());
    return prev ? m_owner->nodeOf(prev) : nullptr;
}
bool TTreeNode::HasAsParent(TTreeNode *value) const
{
    if (!value)
        return false;
    // The walk starts at the parent, so a node does not count as its own parent; MoveTo tests that
    // case separately.
    for (QTreeWidgetItem *p = item()->parent(); p; p = p->parent())
        if (p == value->item())
            return true;
    return false;
}
// Gives -1 for null and also for a node that is not a direct child.
int TTreeNode::IndexOf(TTreeNode *value) const { return value ? item()->indexOfChild(value->item()) : -1; }
void TTreeNode::MakeVisible()
{
    for (QTreeWidgetItem *p = item()->parent(); p; p = p->parent())
        p->setExpanded(true);
    TreeView()->scrollToItem(item());
}
void TTreeNode::MoveTo(TTreeNode *destination, TNodeAttachMode mode)
{
    qiv::text::ObjectHold::refuseRestructure(TreeView(), "MoveTo");
    QTreeWidgetItem *self = item();
    if (destination && (destination == this || destination->HasAsParent(this)))
        throw EListError(QStringLiteral("不能把节点移到它自己或它的子节点下"));
    // The depth is tested while the node is still in place, so a refusal changes nothing. The
    // add-child modes join below the destination, the others below its parent.
    if (destination)
        refuseTooDeep(self, mode == naAddChild || mode == naAddChildFirst ? destination->item() : destination->item()->parent());
    QTreeWidget *tree = TreeView();
    QTreeWidgetItem *oldParent = self->parent();
    // Taking the item out does not free it. The same item is inserted again below, so its
    // TTreeNode stays valid and the held share needs no change.
    if (oldParent)
        oldParent->removeChild(self);
    else
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(self));
    QTreeWidgetItem *dest = destination ? destination->item() : nullptr;
    auto insertAt = [&](QTreeWidgetItem *parent, int index) {
        if (parent)
            parent->insertChild(index, self);
        else
            tree->insertTopLevelItem(index, self);
    };
    auto siblingsOf = [&](QTreeWidgetItem *parent) { return parent ? parent->childCount() : tree->topLevelItemCount(); };
    // Positions are worked out after the removal. With siblings A, B, C, moving A by naInsert
    // before C finds C at index 1, giving B, A, C. Without a destination every mode works on the
    // top level.
    switch (mode) {
    case naAdd: insertAt(parentOf(dest), siblingsOf(parentOf(dest))); break;
    case naAddFirst: insertAt(parentOf(dest), 0); break;
    case naAddChild: insertAt(dest, siblingsOf(dest)); break;
    case naAddChildFirst: insertAt(dest, 0); break;
    case naInsert: insertAt(parentOf(dest), dest ? indexIn(dest) : 0); break;
    }
}

// TTreeNodes

TTreeNodes::TTreeNodes(QTreeWidget *owner) : QObject(owner), m_tree(owner)
{
    setObjectName(QStringLiteral("Items"));
}

TTreeNodes *TTreeNodes::of(QTreeWidget *tree)
{
    // The constructor makes the collection a child of the tree, so this search finds it on later
    // calls, and it is destroyed along with the tree.
    if (auto *nodes = tree->findChild<TTreeNodes *>(QString(), Qt::FindDirectChildrenOnly))
        return nodes;
    return new TTreeNodes(tree);
}

TTreeNode *TTreeNodes::nodeOf(QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    // An item yields the same node until it is forgotten, so nodes can be compared by pointer. The
    // reference into the hash stays good because constructing a TTreeNode does not touch m_nodes.
    TTreeNode *&node = m_nodes[item];
    if (!node)
        node = new TTreeNode(this, item);
    return node;
}

QList<QTreeWidgetItem *> TTreeNodes::allItems() const
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        collectItems(m_tree->topLevelItem(i), out);
    return out;
}

void TTreeNodes::forget(QTreeWidgetItem *item)
{
    // The view is told while the nodes are still usable. The subtree is collected only afterwards,
    // since a handler may have changed it.
    if (auto *view = qobject_cast<TTreeView *>(m_tree))
        view->tellDeletion(item);
    QList<QTreeWidgetItem *> gone;
    collectItems(item, gone);
    m_held.resize(m_held.bytes() - gone.size() * qiv::text::kHeldCellBytes);
    for (QTreeWidgetItem *i : gone) {
        // Items that were never asked for have no node, and take() then returns null. The entry
        // must go before the item is freed, as a later item could be allocated at the same address
        // and be given the dead node.
        if (TTreeNode *node = m_nodes.take(i)) {
            node->m_deleting = true;
            node->m_item = nullptr;
            node->deleteLater(); // the node may be the one whose Delete is running
        }
    }
}

void TTreeNodes::holdItems(QTreeWidgetItem *item)
{
    QList<QTreeWidgetItem *> coming;
    collectItems(item, coming);
    // An item with three descendants adds four cells.
    m_held.resize(m_held.bytes() + coming.size() * qiv::text::kHeldCellBytes);
}

int TTreeNodes::Count() const { return int(allItems().size()); }

TTreeNode *TTreeNodes::Item(int absoluteIndex)
{
    const QList<QTreeWidgetItem *> all = allItems();
    if (absoluteIndex < 0 || absoluteIndex >= all.size())
        outOfBounds(absoluteIndex);
    return nodeOf(all[absoluteIndex]);
}

TTreeNode *TTreeNodes::place(QTreeWidgetItem *parent, int index, const QString &text)
{
    qiv::text::ObjectHold::refuseRestructure(m_tree, "Add");
    qiv::text::checkShownLine(text);
    // The unique_ptr frees the new item if the depth check or the held share raises. It is
    // released only after the last of these, just before the tree takes ownership.
    std::unique_ptr<QTreeWidgetItem> made(m_makeItem ? m_makeItem() : new QTreeWidgetItem);
    made->setText(0, text);
    refuseTooDeep(made.get(), parent);
    m_held.resize(m_held.bytes() + qiv::text::kHeldCellBytes);
    QTreeWidgetItem *item = made.release();
    if (parent)
        parent->insertChild(index, item);
    else
        m_tree->insertTopLevelItem(index, item);
    return nodeOf(item);
}

TTreeNode *TTreeNodes::Add(TTreeNode *sibling, const QString &text)
{
    // The new node goes last among the sibling's siblings, not directly after it; without a
    // sibling it goes last at the top level.
    QTreeWidgetItem *parent = sibling ? sibling->item()->parent() : nullptr;
    return place(parent, parent ? parent->childCount() : m_tree->topLevelItemCount(), text);
}
TTreeNode *TTreeNodes::AddFirst(TTreeNode *sibling, const QString &text)
{
    return place(sibling ? sibling->item()->parent() : nullptr, 0, text);
}
TTreeNode *TTreeNodes::AddChild(TTreeNode *parent, const QString &text)
{
    QTreeWidgetItem *p = parent ? parent->item() : nullptr;
    return place(p, p ? p->childCount() : m_tree->topLevelItemCount(), text);
}
TTreeNode *TTreeNodes::AddChildFirst(TTreeNode *parent, const QString &text)
{
    return place(parent ? parent->item() : nullptr, 0, text);
}
TTreeNode *TTreeNodes::Insert(TTreeNode *sibling, const QString &text)
{
    // Without a sibling the node is appended. Otherwise it takes the sibling's index, pushing that
    // one down by one.
    if (!sibling)
        return place(nullptr, m_tree->topLevelItemCount(), text);
    return place(sibling->item()->parent(), sibling->Index(), text);
}
void TTreeNodes::Assign(TTreeNodes *source)
{
    if (!source || source == this)
        return;
    qiv::text::ObjectHold::refuseRestructure(m_tree, "Assign");
    // Copied before the clear: its OnDeletion may change or free the source, or free this tree.
    const qiv::text::ObjectHold hold(m_tree);
    QList<QTreeWidgetItem *> copies;
    // The clones belong to no tree yet, so each early exit below has to free them.
    for (int i = 0; i < source->m_tree->topLevelItemCount(); ++i)
        copies << source->m_tree->topLevelItem(i)->clone();
    try {
        Clear();
    } catch (...) {
        qDeleteAll(copies);
        throw;
    }
    // The handlers run by Clear may have freed the tree, in which case there is nowhere to put the
    // copies.
    if (qiv::text::ObjectHold::isFreed(m_tree)) {
        qDeleteAll(copies);
        return;
    }
    try {
        QList<QTreeWidgetItem *> coming;
        for (QTreeWidgetItem *copy : copies)
            collectItems(copy, coming);
        // The share for all the copies is taken in one step before any is added, so a refusal
        // leaves this tree empty and not half filled.
        m_held.resize(m_held.bytes() + coming.size() * qiv::text::kHeldCellBytes);
    } catch (...) {
        qDeleteAll(copies);
        throw;
    }
    m_tree->addTopLevelItems(copies);
}
void TTreeNodes::BeginUpdate()
{
    // Calls nest: painting stops at the first BeginUpdate and resumes at the EndUpdate that
    // matches it. An EndUpdate without a BeginUpdate is ignored.
    if (m_updates++ == 0)
        m_tree->setUpdatesEnabled(false);
}
void TTreeNodes::EndUpdate()
{
    if (m_updates > 0 && --m_updates == 0)
        m_tree->setUpdatesEnabled(true);
}
void TTreeNodes::Clear()
{
    const Removal removal(m_tree, "Clear");
    // The count is read again on each turn because a handler may add or remove top-level nodes.
    if (auto *view = qobject_cast<TTreeView *>(m_tree))
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            view->tellDeletion(m_tree->topLevelItem(i));
    // Nodes let go of their items before clear() frees them, including nodes made by the handlers
    // just told.
    forgetAll();
    m_tree->clear();
    m_held.resize(0);
}
void TTreeNodes::forgetAll()
{
    // The hash is emptied first, so no lookup can find a node while the nodes are being marked
    // dead.
    const QHash<QTreeWidgetItem *, TTreeNode *> nodes = std::exchange(m_nodes, {});
    for (TTreeNode *node : nodes) {
        node->m_deleting = true;
        node->m_item = nullptr;
        node->deleteLater();
    }
}
void TTreeNodes::Delete(TTreeNode *node)
{
    if (!node)
        return;
    // Raises for a node already deleted, before any removal is begun.
    QTreeWidgetItem *item = node->item();
    const Removal removal(m_tree, "Delete");
    forget(item);
    delete item;
}
// In an empty tree topLevelItem gives null, which nodeOf passes on as null.
TTreeNode *TTreeNodes::GetFirstNode() { return nodeOf(m_tree->topLevelItem(0)); }

void TTreeNodes::sortChildren(QTreeWidgetItem *parent, bool recurse,
                              const std::function<bool(QTreeWidgetItem *, QTreeWidgetItem *)> &less)
{
    qiv::text::ObjectHold::refuseRestructure(m_tree, "AlphaSort");
    // Every group's order is found before any node moves: a comparison that raises leaves the
    // tree as it was.
    QList<std::pair<QTreeWidgetItem *, QList<QTreeWidgetItem *>>> orders;
    // The invisible root lets the top level be sorted like any other group of children.
    QList<QTreeWidgetItem *> groups{parent ? parent : m_tree->invisibleRootItem()};
    while (!groups.isEmpty()) {
        QTreeWidgetItem *root = groups.takeLast();
        QList<QTreeWidgetItem *> children;
        for (int i = 0; i < root->childCount(); ++i)
            children << root->child(i);
        QList<QTreeWidgetItem *> sorted = qiv::text::stableSorted(children, less);
        // Groups already in order are left out, so a tree that is fully sorted is not touched at
        // all.
        if (sorted != children)
            orders.append({root, std::move(sorted)});
        if (recurse)
            groups << children;
    }
    if (orders.isEmpty())
        return;
    // Taking the rows out forgets which were open and which was selected; both come back.
    QList<QTreeWidgetItem *> open;
    // The whole tree is recorded, as taking out a row also loses the open state of the nodes
    // beneath it.
    for (QTreeWidgetItem *item : allItems())
        if (item->isExpanded())
            open << item;
    QTreeWidgetItem *current = m_tree->currentItem();
    // The tree's signals stay blocked until the function returns, so handlers see neither the
    // rebuilding nor the restored current item as changes.
    const QSignalBlocker quiet(m_tree);
    for (const auto &[root, sorted] : std::as_const(orders)) {
        // The items taken out are the very ones put back in the new order, so their TTreeNodes and
        // the pointers in orders, open and current remain valid.
        root->takeChildren();
        root->addChildren(sorted);
    }
    for (QTreeWidgetItem *item : open)
        item->setExpanded(true);
    if (current)
        m_tree->setCurrentItem(current);
}
