/*
 * Holds a tree of captioned, keyed nodes that may carry cells, and creates, moves, renames,
 * searches, deletes, saves and loads them. New nodes go from the public add and insert methods
 * through createNode to place, which puts them in the tree, and AttachCell, which ties cell and
 * node together. Changes of the current item and changes inside a cell meet in
 * handleSelectionChange, which tells the owner's callbacks and then the listeners, unless a batch,
 * a move or the view's destruction silences it. A node's destructor reports back to its view, so
 * nodes must be deleted while the view is still whole. The set of used node keys is shared by
 * every view in the process.
 */
#include "core/TCustomAdvTreeView.h"

#include "platform/ui/QtWork.h"
#include "core/TAdvFiler.h"
#include "core/TextUtils.h"

#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/FileOpenErrors.h"
#include "platform/widgets/std/EditorItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <memory>
#include <vector>

namespace qiv::core {

namespace {

// Keys are added here and not taken out again, so the key of a deleted node is not handed out a
// second time while the program runs.
QSet<QString> &takenKeys()
{
    static QSet<QString> keys;
    return keys;
}

} // namespace

// Only the year is padded, to two digits; the other parts are joined at their natural width. 5
// March 2024, 09:07:03.045 gives 24, 3, 5, 9, 7, 3, 45 and so "Menu243597345". Different times can
// therefore give the same text, which newNodeKey has to sort out.
QString nodeKeyFor(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return QStringLiteral("Menu%1%2%3%4%5%6%7")
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(date.month())
        .arg(date.day())
        .arg(clock.hour())
        .arg(clock.minute())
        .arg(clock.second())
        .arg(clock.msec());
}

// The first node of a given moment gets the plain key, the next one the same key with "_2", then
// "_3" and so on.
QString newNodeKey()
{
    const QString base = nodeKeyFor(QDateTime::currentDateTime());
    QString key = base;
    // The plain form can repeat (one millisecond, or month 1 day 11 against month 11 day 1), and
    // owners find nodes by key, so a taken key gets a number rather than a twin.
    for (int n = 2; takenKeys().contains(key); ++n)
        key = base + QLatin1Char('_') + QString::number(n);
    // Entered before it is returned, so the very next call already sees it as taken.
    takenKeys().insert(key);
    return key;
}

// Keys read from a stream are entered here so that newNodeKey steps around them. Nothing is
// checked: a key that is already taken stays as it was read.
void reserveNodeKey(const QString &key)
{
    takenKeys().insert(key);
}

} // namespace qiv::core

namespace {

// Items put in through the plain tree widget's members need not be nodes; they read as none.
TAdvNode *asTreeNode(QTreeWidgetItem *item)
{
    // The cast also turns a null item into a null node, so callers pass on the results of Qt's
    // lookups unchecked.
    return dynamic_cast<TAdvNode *>(item);
}

QString treeBoxCaption()
{
    return QGuiApplication::applicationDisplayName();
}

bool confirmed(QWidget *parent, const QString &context, const QString &text, qiv::ui::Icon icon)
{
    // Any answer other than Yes counts as a refusal.
    return qiv::ui::messageBox(parent, context, text, treeBoxCaption(), qiv::ui::Buttons::YesNo, icon) == qiv::ui::IDYES;
}

} // namespace

// --- TAdvNode ---------------------------------------------------------------------------------

TAdvNode::TAdvNode(const QString &Caption) : QTreeWidgetItem(QStringList{Caption}, QTreeWidgetItem::UserType)
{
    // The flag only lets Qt open an editor at all; whether this node may be renamed is decided by
    // its cell, in TCustomAdvTreeView::edit.
    setFlags(flags() | Qt::ItemIsEditable);
}

// The order matters: children first, then the node leaves the tree, then the view is told, and the
// cell goes last. OnDeleteNode thus sees a node that has no children and no place in the tree but
// can still be asked for its cell.
TAdvNode::~TAdvNode()
{
    // Read before anything is unlinked, because a node without m_view finds its view through
    // treeWidget(), which is null once it is out of the tree.
    TCustomAdvTreeView *view = TreeView();
    // Children go first, last one first: taking the last child needs no search among thousands.
    while (childCount() > 0) {
        QTreeWidgetItem *item = takeChild(childCount() - 1);
        // A child just taken out has lost its treeWidget(), so it is handed the view here;
        // otherwise its own destructor could not report to it.
        if (TAdvNode *node = asTreeNode(item); node && !node->m_view)
            node->m_view = view;
        delete item;
    }
    if (QTreeWidgetItem *parentItem = QTreeWidgetItem::parent())
        parentItem->takeChild(parentItem->indexOfChild(this));
    else if (QTreeWidget *tree = treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(this));
    if (view)
        view->nodeDestroyed(this);
    // The node deletes only a cell that names it as parent; a cell that has been given another
    // parent is left alone. The parent is cleared first so the cell does not name a dying node
    // while it is destroyed.
    if (m_cell && m_cell->Parent() == this) {
        TAdvCell *cell = m_cell;
        cell->SetParent(nullptr);
        delete cell;
    }
}

TAdvNode *TAdvNode::Parent() const
{
    return asTreeNode(QTreeWidgetItem::parent());
}

TCustomAdvTreeView *TAdvNode::TreeView() const
{
    // m_view is set by place() and stays set while a branch is detached during a move. The cast
    // serves nodes put in through the plain tree widget's members.
    return m_view ? m_view.data() : qobject_cast<TCustomAdvTreeView *>(treeWidget());
}

TAdvNode *TAdvNode::Item(int Index) const
{
    return asTreeNode(child(Index));
}

// Gives the next node in display order, whether or not branches are open: the first child, else
// the next sibling, else the next sibling of the nearest ancestor that has one. With A holding B
// and C, C holding D, and E after A, the step from D climbs past C and A and gives E. The last
// node gives null.
TAdvNode *TAdvNode::GetNext() const
{
    if (childCount() > 0)
        return Item(0);
    for (const TAdvNode *node = this; node; node = node->Parent()) {
        QTreeWidgetItem *sibling = nullptr;
        if (TAdvNode *parentNode = node->Parent())
            sibling = parentNode->child(parentNode->indexOfChild(const_cast<TAdvNode *>(node)) + 1);
        else if (QTreeWidget *tree = node->treeWidget())
            sibling = tree->topLevelItem(tree->indexOfTopLevelItem(const_cast<TAdvNode *>(node)) + 1);
        if (sibling)
            return asTreeNode(sibling);
    }
    return nullptr;
}

// Looks at the ancestors only, so a node is not its own parent here and a null Node gives false.
// Callers that must also rule out the node itself compare it separately, as MoveNode does.
bool TAdvNode::HasAsParent(const TAdvNode *Node) const
{
    for (TAdvNode *ancestor = Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (ancestor == Node)
            return true;
    }
    return false;
}

void TAdvNode::InvalidateNode()
{
    if (QTreeWidget *tree = treeWidget())
        tree->viewport()->update(tree->visualItemRect(this));
}

QVariant TAdvNode::data(int column, int role) const
{
    // Qt asks for this on painting. When the owner supplies image numbers, the number picks from
    // the view's Images; a number outside the list, such as the -1 given during a drag, falls back
    // to the item's own decoration.
    if (role == Qt::DecorationRole && column == 0) {
        TCustomAdvTreeView *view = TreeView();
        if (view && view->OnGetImageIndex) {
            const qiv::ui::QtWork asking("树正在取节点的图片");
            const int index = view->imageIndexOf(const_cast<TAdvNode *>(this));
            if (index >= 0 && index < view->Images.size())
                return view->Images.at(index);
        }
    }
    return QTreeWidgetItem::data(column, role);
}

// --- TAdvCellSelectEvent ------------------------------------------------------------------------

TAdvCellSelectEvent::TAdvCellSelectEvent(TAdvCell *cell) : QEvent(eventType()), m_cell(cell) {}

QEvent::Type TAdvCellSelectEvent::eventType()
{
    // registerEventType gives a new number on each call, so the first one is kept; listeners can
    // recognise the event only if the number stays the same.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// --- TCustomAdvTreeView -------------------------------------------------------------------------

TCustomAdvTreeView::TCustomAdvTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the triggers because it opens and closes branches.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        qiv::ui::guarded(this, [&] { handleSelectionChange(asTreeNode(current)); });
    });
}

TCustomAdvTreeView::~TCustomAdvTreeView()
{
    // Nothing of the owner runs while the view goes: the owner may be half destroyed already.
    m_destroying = true;
    // The nodes go here and not in the base destructor: each one calls nodeDestroyed, which needs
    // this class's members still alive. m_destroying is already set, so the drag pointers are
    // cleared but no callback or listener runs.
    Clear();
}

// Hiding paints the selected row in the ordinary background and text colours of the inactive
// group, so the row stays selected but does not stand out. The active colours are not touched, and
// turning it off restores the application's defaults.
void TCustomAdvTreeView::SetHideSelection(bool Value)
{
    m_hideSelection = Value;
    QPalette colours = palette();
    const QPalette defaults = QApplication::palette(this);
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     Value ? defaults.color(QPalette::Inactive, QPalette::Base)
                           : defaults.color(QPalette::Inactive, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     Value ? defaults.color(QPalette::Inactive, QPalette::Text)
                           : defaults.color(QPalette::Inactive, QPalette::HighlightedText));
    setPalette(colours);
}

TAdvNode *TCustomAdvTreeView::GetSelectedNode() const
{
    return asTreeNode(currentItem());
}

// Null means select nothing. The current item and the highlight are separate things in Qt, so both
// are cleared.
void TCustomAdvTreeView::SelectNode(TAdvNode *Node)
{
    if (Node) {
        setCurrentItem(Node);
        return;
    }
    if (!currentItem())
        return;
    setCurrentItem(nullptr);
    clearSelection();
}

TAdvNode *TCustomAdvTreeView::Root(int Index) const
{
    return asTreeNode(topLevelItem(Index));
}

// Taking the last item each time avoids shifting the ones after it. Each node's destructor still
// runs in full, so OnDeleteNode is raised for every node that goes, children before parents.
void TCustomAdvTreeView::Clear()
{
    while (topLevelItemCount() > 0)
        delete takeTopLevelItem(topLevelItemCount() - 1);
}

void TCustomAdvTreeView::DoCheckMenu(TAdvNode *Node)
{
    if (OnCheckMenu)
        OnCheckMenu(Node);
}

void TCustomAdvTreeView::DoRegisterCell()
{
    if (OnRegisterCell)
        OnRegisterCell(this);
}

// The child count is one field of a node's record, and the limit is what that field can hold:
// 65535 children pass, 65536 raise the error. The whole tree is walked, so one oversized branch
// anywhere refuses the save.
void TCustomAdvTreeView::checkChildCounts() const
{
    for (QTreeWidgetItemIterator it(const_cast<TCustomAdvTreeView *>(this)); *it; ++it) {
        if ((*it)->childCount() > 0xFFFF) {
            throw EWriteError(QStringLiteral("“%1”有 %2 个分支，节点流最多只能保存 65535 个")
                                  .arg((*it)->text(0))
                                  .arg((*it)->childCount()));
        }
    }
}

// Each record is caption, key, cell and child count, followed by the records of the children.
// LoadFromStream reads the fields in the same order, so the two must be changed together. The
// number of top nodes is not written.
void TCustomAdvTreeView::SaveToStream(QIODevice *Stream)
{
    // Checked before the first byte, so a refused tree leaves no half-written stream behind.
    checkChildCounts();
    TAdvWriter writer(Stream);
    // Pre-order with an explicit stack: a tree read from a deep stream must not exhaust the call stack.
    std::vector<TAdvNode *> pending;
    // Pushed from last to first, since the stack gives back the last one pushed: with top nodes A,
    // B, C the pushes are C, B, A, and A is written first. The children below are pushed backwards
    // for the same reason.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(Root(i));
    while (!pending.empty()) {
        TAdvNode *node = pending.back();
        pending.pop_back();
        writer.WriteShortString(node->Text());
        writer.WriteString(node->key());
        if (node->Cell()) {
            node->Cell()->Store(writer);
        } else {
            // A node without a cell is read back with one of the view's class: store what that reads.
            std::unique_ptr<TAdvCell> stand(effectiveClass(TCellClass()).Create());
            stand->Store(writer);
        }
        writer.WriteSmallInt(node->childCount());
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.push_back(node->Item(i));
    }
}

// Replaces the whole tree. Top nodes are read until the stream ends, because their number is not
// stored, so the stream must hold nothing after the tree. Every cell is made from the view's one
// class, which is why the classes are registered first.
void TCustomAdvTreeView::LoadFromStream(QIODevice *Stream)
{
    Clear();
    ensureCellClassRegistered();
    const TCellClass cellClass = effectiveClass(TCellClass());
    TAdvReader reader(Stream);
    auto readRecord = [&](TAdvNode *parentNode) {
        const QString caption = reader.ReadShortString();
        const QString key = reader.ReadString();
        auto *node = new TAdvNode(caption);
        node->setKey(key);
        qiv::core::reserveNodeKey(key);
        // The node is put in the tree and the cell attached before the cell is loaded, so both
        // already have an owner if Load throws.
        place(node, parentNode, naAddChild);
        TAdvCell *cell = cellClass.Create();
        AttachCell(node, cell);
        cell->Load(reader);
        return node;
    };
    struct Level
    {
        TAdvNode *node;
        // Children of this node still to be read. A root with two children starts at 2; reading
        // the first child makes it 1 and puts the child's own level on top, and the root's turn
        // comes again when that level has run down to 0.
        int remaining;
    };
    // Iterative for the same reason as saving: a damaged stream may nest deeper than any tree.
    std::vector<Level> levels;
    while (!reader.atEnd()) {
        TAdvNode *root = readRecord(nullptr);
        levels.push_back({root, reader.ReadSmallInt()});
        while (!levels.empty()) {
            if (levels.back().remaining == 0) {
                levels.pop_back();
                continue;
            }
            // Counted down before the child's level is pushed, as back() then means the child and
            // no longer its parent.
            --levels.back().remaining;
            TAdvNode *node = readRecord(levels.back().node);
            levels.push_back({node, reader.ReadSmallInt()});
        }
    }
}

void TCustomAdvTreeView::SaveToFile(const QString &FileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The tree goes into memory first, so a tree that SaveToStream refuses never reaches the file.
    SaveToStream(&buffer);
    qiv::vcl::saveFileOrRaise(FileName, buffer.data());
}

void TCustomAdvTreeView::LoadFromFile(const QString &FileName)
{
    // The file is read whole before LoadFromStream clears the tree, so an error raised by the
    // reading leaves the present nodes in place.
    QByteArray bytes = qiv::vcl::readFileOrRaise(FileName);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(&buffer);
}

// A listener is entered once however often it is added, so it gets one event per change. The list
// does not own it.
void TCustomAdvTreeView::AddListener(QObject *AControl)
{
    if (AControl && !m_listeners.contains(AControl))
        m_listeners.append(AControl);
}

void TCustomAdvTreeView::RemoveListener(QObject *AControl)
{
    m_listeners.removeAll(AControl);
}

// Until EndBatch, OnChange, OnNewNode, the menu check and the listeners' selection events are held
// back, new nodes are not selected, and moving and deleting ask nothing. OnNodeMoved and
// OnDeleteNode are still raised. m_batch is a plain flag, so batches do not nest: the first
// EndBatch ends them.
void TCustomAdvTreeView::BeginBatch(bool LockUpdate)
{
    if (LockUpdate)
        setUpdatesEnabled(false);
    m_batch = true;
}

// Pass true if BeginBatch was given true, or the view stays without repaints. No event is sent for
// what happened meanwhile.
void TCustomAdvTreeView::EndBatch(bool UnlockUpdate)
{
    if (UnlockUpdate)
        setUpdatesEnabled(true);
    m_batch = false;
}

// The node goes to the end of the siblings of Node, not directly after it; InsertNode puts it
// directly before Node, and AddChildNode makes it the last child. A null Node gives a new last top
// node in all three.
TAdvNode *TCustomAdvTreeView::AddNode(TAdvNode *Node, TCellClass CellClass, const QString &Caption)
{
    return createClassNode(Node, naAdd, CellClass, Caption, true);
}

TAdvNode *TCustomAdvTreeView::InsertNode(TAdvNode *Node, TCellClass CellClass, const QString &Caption)
{
    return createClassNode(Node, naInsert, CellClass, Caption, true);
}

TAdvNode *TCustomAdvTreeView::AddChildNode(TAdvNode *Node, TCellClass CellClass, const QString &Caption)
{
    return createClassNode(Node, naAddChild, CellClass, Caption, true);
}

TAdvNode *TCustomAdvTreeView::AddNodeNoSelect(TAdvNode *Node, TCellClass CellClass, const QString &Caption)
{
    return createClassNode(Node, naAdd, CellClass, Caption, false);
}

TAdvNode *TCustomAdvTreeView::InsertNodeNoSelect(TAdvNode *Node, TCellClass CellClass, const QString &Caption)
{
    return createClassNode(Node, naInsert, CellClass, Caption, false);
}

TAdvNode *TCustomAdvTreeView::AddChildNodeNoSelect(TAdvNode *Node, TCellClass CellClass, const QString &Caption)
{
    return createClassNode(Node, naAddChild, CellClass, Caption, false);
}

// The cell belongs to the new node from here on. A null cell is allowed and gives a node with an
// empty caption.
TAdvNode *TCustomAdvTreeView::AddCellNode(TAdvNode *Node, TAdvCell *Cell)
{
    return createNode(Node, naAdd, Cell, Cell ? Cell->Caption() : QString(), true);
}

TAdvNode *TCustomAdvTreeView::InsertCellNode(TAdvNode *Node, TAdvCell *Cell, const QString &Caption)
{
    return createNode(Node, naInsert, Cell, Caption, true);
}

TAdvNode *TCustomAdvTreeView::AddChildCellNode(TAdvNode *Node, TAdvCell *Cell, const QString &Caption)
{
    return createNode(Node, naAddChild, Cell, Caption, true);
}

// Moves the whole branch by taking it out and placing it again, so the node objects, their keys
// and their cells stay the same. Null nodes and a move onto itself do nothing.
void TCustomAdvTreeView::MoveNode(TAdvNode *FromNode, TAdvNode *ToNode, TNodeAttachMode AMode)
{
    if (!FromNode || !ToNode || FromNode == ToNode)
        return;
    // A node cannot go inside its own subtree: it would cut the branch off the tree.
    if (ToNode->HasAsParent(FromNode))
        return;
    if (m_confirmOptions.testFlag(coMove1) && !m_batch) {
        QString suffix;
        if (AMode == naAddChild || AMode == naAddChildFirst)
            suffix = QStringLiteral("下");
        else if (AMode == naInsert)
            suffix = QStringLiteral("前");
        const QString text =
            QStringLiteral("确实要移动“%1”到“%2”%3吗？").arg(FromNode->Text(), ToNode->Text(), suffix);
        if (!confirmed(this, QStringLiteral("tree.confirmMove"), text, qiv::ui::Icon::Question))
            return;
    }

    // Taking a branch out of the view forgets which of its nodes were open and which was current.
    QHash<TAdvNode *, bool> expanded;
    // The walk begins at the moved node and stops at the first node outside its branch, so exactly
    // the branch is remembered.
    for (TAdvNode *node = FromNode; node && (node == FromNode || node->HasAsParent(FromNode)); node = node->GetNext())
        expanded.insert(node, node->isExpanded());
    TAdvNode *current = GetSelectedNode();
    // Qt picks another current item when the current one is taken out. The counter keeps
    // handleSelectionChange from reporting that passing choice; the real current node is put back
    // before it is counted down.
    ++m_quietSelection;
    detach(FromNode);
    place(FromNode, ToNode, AMode);
    for (auto it = expanded.cbegin(); it != expanded.cend(); ++it)
        it.key()->setExpanded(it.value());
    if (current)
        setCurrentItem(current);
    --m_quietSelection;

    // Raised last, when the node is in its new place and selection changes are reported again, and
    // in a batch too.
    if (OnNodeMoved)
        OnNodeMoved(FromNode, ToNode, AMode);
}

// True only when the node was deleted. A node with children needs two agreements, the second with
// a warning; a batch or a missing coDelete1 asks nothing.
bool TCustomAdvTreeView::DeleteNode(TAdvNode *Node)
{
    if (!Node)
        return false;
    if (m_confirmOptions.testFlag(coDelete1) && !m_batch) {
        if (!confirmed(this, QStringLiteral("tree.confirmDelete"),
                       QStringLiteral("确实要删除“%1”吗？").arg(Node->Text()), qiv::ui::Icon::Question))
            return false;
        if (Node->HasChildren()
            && !confirmed(this, QStringLiteral("tree.confirmDeleteBranch"),
                          QStringLiteral("“%1”含有分支，确实要删除吗？").arg(Node->Text()), qiv::ui::Icon::Warning))
            return false;
    }
    delete Node;
    // With the last node gone, the owner and the listeners are told outright that nothing is
    // selected.
    if (topLevelItemCount() == 0)
        handleSelectionChange(nullptr);
    return true;
}

// True means that editing was asked for; the result of editItem is not known here.
bool TCustomAdvTreeView::EditNodeLabel(TAdvNode *Node)
{
    // A node without a cell has nobody to ask, so its caption stays as it is.
    if (!Node || !Node->Cell() || !Node->Cell()->CanEditLabel())
        return false;
    scrollToItem(Node);
    editItem(Node, 0);
    return true;
}

bool TCustomAdvTreeView::DesignNode(TAdvNode *Node, TSeSkinEngine *ASkinEngine)
{
    if (!Node || !Node->Cell())
        return false;
    return Node->Cell()->Design(ASkinEngine);
}

// Node itself is tested first, and the walk goes on past its branch to the end of the tree. A null
// Node or an empty Func finds nothing.
TAdvNode *TCustomAdvTreeView::SearchNodeFrom(TAdvNode *Node, const TCompareNodeFunc &Func, const QVariant &Param)
{
    if (!Node || !Func)
        return nullptr;
    // The iterator walks depth-first by index, without searching each node's siblings for it.
    for (QTreeWidgetItemIterator it(Node); *it; ++it) {
        TAdvNode *candidate = asTreeNode(*it);
        if (candidate && Func(candidate, Param))
            return candidate;
    }
    return nullptr;
}

// Remembers the search for FindNextNode and selects what it finds; when nothing is found the
// selection is cleared, unlike in SearchNodeFull.
TAdvNode *TCustomAdvTreeView::SearchNode(TAdvNode *Node, const TCompareNodeFunc &Func, bool FromFirst,
                                         const QVariant &Param)
{
    // The local copy keeps this search on its own function even if another search replaces
    // m_lastFunc before it ends.
    const TCompareNodeFunc func = Func;
    m_lastFunc = func;
    m_lastParam = Param;
    TAdvNode *found = SearchNodeFrom(Node, func, Param);
    // No question is asked when the search began at the first node, since the whole tree has then
    // been tried. A null Node, as when searching on from the last node, finds nothing and leads
    // straight to the question.
    if (!found && FromFirst && Node != GetFirstNode()
        && confirmed(this, QStringLiteral("tree.searchWrap"), QStringLiteral("已经搜索到结尾，是否从开始查找？"),
                     qiv::ui::Icon::Question))
        found = SearchNodeFrom(GetFirstNode(), func, Param);
    SelectNode(found);
    return found;
}

// Starts again at the top without asking. If that finds nothing either, the selection stays where
// it was.
TAdvNode *TCustomAdvTreeView::SearchNodeFull(TAdvNode *Node, const TCompareNodeFunc &Func, const QVariant &Param)
{
    const TCompareNodeFunc func = Func;
    m_lastFunc = func;
    m_lastParam = Param;
    TAdvNode *found = SearchNodeFrom(Node, func, Param);
    if (!found && Node != GetFirstNode())
        found = SearchNodeFrom(GetFirstNode(), func, Param);
    if (found)
        SelectNode(found);
    return found;
}

void TCustomAdvTreeView::FindNode1(TAdvNode *Node)
{
    const auto matches = [](TAdvNode *node, const QVariant &pattern) {
        return WildcardMatch(node->Text(), pattern.toString());
    };
    // The search begins after Node, so repeating it from a hit moves on to the next one. The
    // message also appears when the user declines to start again from the top.
    if (!SearchNode(nodeAfter(Node), matches, true, m_searchText)) {
        qiv::ui::messageBox(this, QStringLiteral("tree.notFound"), QStringLiteral("\"%1\" 没有找到").arg(m_searchText),
                            treeBoxCaption(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
    }
}

void TCustomAdvTreeView::FindNextNode(bool FromFirst)
{
    if (!m_lastFunc)
        return;
    // Copies, because SearchNode takes references and writes to these same two members.
    const TCompareNodeFunc func = m_lastFunc;
    const QVariant param = m_lastParam;
    SearchNode(nodeAfter(GetSelectedNode()), func, FromFirst, param);
}

void TCustomAdvTreeView::AttachCell(TAdvNode *Node, TAdvCell *Cell)
{
    if (!Node || Node->Cell() == Cell)
        return;
    // A cell the node owned would otherwise be lost, still naming the node as its parent.
    std::unique_ptr<TAdvCell> replaced;
    // The old cell is freed only when the method returns, after the node already points to the new
    // one. A cell whose parent is another node is let go but not deleted.
    if (TAdvCell *old = Node->Cell(); old && old->Parent() == Node) {
        old->SetParent(nullptr);
        replaced.reset(old);
    }
    Node->SetCell(Cell);
    if (!Cell)
        return;
    Cell->SetParent(Node);
    Cell->SetLinked(true);
    // A change in any attached cell is reported as a change of the selected node, not of the node
    // that owns the cell. The guarded pointer covers a cell that outlives the view. An OnChanged
    // handler set earlier on the cell is replaced.
    Cell->OnChanged = [view = QPointer<TCustomAdvTreeView>(this)](QObject *) {
        if (view)
            view->handleSelectionChange(view->GetSelectedNode());
    };
}

bool TCustomAdvTreeView::event(QEvent *e)
{
    // Qt polishes a widget before it is first shown, which leaves the owner time after
    // construction to set OnRegisterCell.
    if (e->type() == QEvent::Polish)
        qiv::ui::guarded(this, [&] { ensureCellClassRegistered(); });
    return QTreeWidget::event(e);
}

// A left press only notes the node and the position; mouseMoveEvent decides whether it becomes a
// drag. A right press does not reach the base class, so focus and selection are handled here.
void TCustomAdvTreeView::mousePressEvent(QMouseEvent *e)
{
    m_dragNode = nullptr;
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        m_pressPos = pos;
        m_dragNode = nodeAt(pos);
    } else if (e->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        e->accept();
        if (!m_popupMenu)
            return;
        qiv::ui::guarded(this, [&] {
            TAdvNode *node = nullptr;
            // On an empty tree the selection is left alone and the menu is offered with a null
            // node. Otherwise a right press beside the nodes clears the selection.
            if (topLevelItemCount() > 0) {
                node = nodeAt(pos);
                SelectNode(node);
            }
            bool allowShow = true;
            if (OnNeedShowMenu)
                OnNeedShowMenu(this, node, allowShow);
            // The menu is tested again because OnNeedShowMenu may have removed it.
            if (allowShow && m_popupMenu)
                m_popupMenu->popup(viewport()->mapToGlobal(pos));
        });
        return;
    }
    QTreeWidget::mousePressEvent(e);
}

void TCustomAdvTreeView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_dragging) {
        qiv::ui::guarded(this, [&] {
            m_dropTarget = nodeAt(pos);
            viewport()->setCursor(acceptsDropOn(m_dropTarget, pos) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        });
        return;
    }
    if ((e->buttons() & Qt::LeftButton) && m_dragNode) {
        const QPoint distance = pos - m_pressPos;
        // A drag needs more than three pixels on one axis: pressed at (10, 10), moving to (13, 13)
        // is still a click, and (14, 10) starts the drag. If OnNeedDrag refuses, it is asked again
        // on the next move.
        if (qAbs(distance.x()) > 3 || qAbs(distance.y()) > 3) {
            qiv::ui::guarded(this, [&] {
                bool allowDrag = true;
                if (OnNeedDrag)
                    OnNeedDrag(this, allowDrag);
                m_dragging = allowDrag;
            });
        }
        // The platform's tree does not follow a held button with the selection.
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void TCustomAdvTreeView::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && m_dragging) {
        // Ended before the drop is carried out, so that repaints during a confirmation box or a
        // handler get their node images again. m_dragNode must last until afterwards, as
        // acceptsDropOn and dropOn both read it.
        m_dragging = false;
        viewport()->unsetCursor();
        qiv::ui::guarded(this, [&] {
            // The target is looked up anew at the point of release, not taken from the last move.
            TAdvNode *target = nodeAt(pos);
            if (m_dragNode && acceptsDropOn(target, pos))
                dropOn(target, pos, e->modifiers());
        });
        m_dragNode = nullptr;
        m_dropTarget = nullptr;
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        m_dragNode = nullptr;
        QTreeWidget::mouseReleaseEvent(e);
        // OnClick comes after the base class has handled the release, and only if the button was
        // let go inside the view. A release that ends a drag is not a click.
        if (OnClick && viewport()->rect().contains(pos))
            qiv::ui::guarded(this, [&] { OnClick(this); });
        return;
    }
    QTreeWidget::mouseReleaseEvent(e);
}

void TCustomAdvTreeView::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, so that one is ignored; with Ctrl,
    // Shift or Alt the key goes to the base class. While a caption is being edited, Enter is left
    // to the editor.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && state() != EditingState) {
        if (TAdvNode *node = GetSelectedNode())
            node->setExpanded(!node->isExpanded());
        e->accept();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

bool TCustomAdvTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *e)
{
    auto *node = asTreeNode(itemFromIndex(index));
    // With NoEditTriggers Qt only offers an event to the delegate and opens no editor, so the cell
    // is asked for permission just for real attempts to edit.
    if (trigger != NoEditTriggers && node && state() != EditingState) {
        bool allowed = false;
        qiv::ui::guarded(this, [&] { allowed = node->Cell() && node->Cell()->CanEditLabel(); });
        if (!allowed)
            return false;
    }
    const bool started = QTreeWidget::edit(index, trigger, e);
    // The base call can succeed without opening an editor. Only an open one is tied to its index,
    // which is how commitData and closeEditor later find the node.
    if (started && state() == EditingState && node)
        qiv::controls::EditorItem::tie(*this, index);
    return started;
}

// Takes the place of the base class's commit, so the caption changes only through SetText here. If
// OnEdited throws, SetText is skipped and the old caption stays.
void TCustomAdvTreeView::commitData(QWidget *editor)
{
    using qiv::controls::EditorItem;
    // Each editor renames the node it was opened on, once, whichever node is current by now.
    TAdvNode *node = asTreeNode(itemFromIndex(EditorItem::of(editor)));
    if (!node || !EditorItem::takeCommit(editor))
        return;
    QString text = editor->property("text").toString();
    qiv::ui::guarded(this, [&] {
        if (OnEdited)
            OnEdited(this, node, text);
        node->SetText(text);
    });
}

void TCustomAdvTreeView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    using qiv::controls::EditorItem;
    // Told once, for an editor this view still has open that never committed.
    const QModelIndex edited = EditorItem::of(editor);
    // A cancelled edit is told as OnEdited with a null node. It has to be worked out before the
    // base call, which closes the editor; afterwards indexWidget would no longer return it.
    const bool cancelled = edited.isValid() && indexWidget(edited) == editor && !EditorItem::committed(editor);
    if (cancelled && OnEdited) {
        qiv::ui::guarded(this, [&] {
            QString text;
            OnEdited(this, nullptr, text);
        });
    }
    QTreeWidget::closeEditor(editor, hint);
}

void TCustomAdvTreeView::ensureCellClassRegistered()
{
    if (m_registered)
        return;
    // Set before the callback runs, so a handler that itself creates nodes does not start the
    // registration again.
    m_registered = true;
    DoRegisterCell();
}

// The class asked for wins, then the view's own class, then plain TAdvCell, so the result can
// always make a cell.
TCellClass TCustomAdvTreeView::effectiveClass(TCellClass cellClass) const
{
    if (cellClass)
        return cellClass;
    return m_cellClass ? m_cellClass : TCellClass::of<TAdvCell>();
}

TAdvNode *TCustomAdvTreeView::createClassNode(TAdvNode *anchor, TNodeAttachMode mode, TCellClass cellClass,
                                              const QString &caption, bool select)
{
    ensureCellClassRegistered();
    const TCellClass madeClass = effectiveClass(cellClass);
    // An empty caption becomes "新建" followed by the label of the class that is really used, after
    // effectiveClass has filled in a missing one.
    const QString text = caption.isEmpty() ? QStringLiteral("新建") + madeClass.CellLabel() : caption;
    // The node owns its cell from AttachCell on; until then the cell is ours to free.
    std::unique_ptr<TAdvCell> cell(madeClass.Create());
    return createNode(anchor, mode, cell.release(), text, select);
}

// Every new node except those read from a stream is made here. OnNewNode runs when the node has
// its key, place and cell but before it is selected, so the handler can finish it before OnChange
// reports it. In a batch neither happens.
TAdvNode *TCustomAdvTreeView::createNode(TAdvNode *anchor, TNodeAttachMode mode, TAdvCell *cell,
                                         const QString &caption, bool select)
{
    auto *node = new TAdvNode(caption);
    node->setKey(qiv::core::newNodeKey());
    place(node, anchor, mode);
    AttachCell(node, cell);
    if (!m_batch) {
        if (OnNewNode)
            OnNewNode(this, node);
        if (select)
            SelectNode(node);
    }
    return node;
}

// The node must be outside any tree when it comes here. Without an anchor it becomes the last top
// node, whatever the mode.
void TCustomAdvTreeView::place(TAdvNode *node, TAdvNode *anchor, TNodeAttachMode mode)
{
    node->m_view = this;
    if (!anchor) {
        addTopLevelItem(node);
        return;
    }
    TAdvNode *siblingsParent = anchor->Parent();
    // The index is right for naInsert because MoveNode detaches the node first. Moving A before C
    // in A, B, C leaves B, C with C at 1, and inserting at 1 gives B, A, C; the index from before
    // the detach, 2, would put A behind C.
    const int anchorIndex = siblingsParent ? siblingsParent->indexOfChild(anchor) : indexOfTopLevelItem(anchor);
    auto insertSibling = [&](int index) {
        if (siblingsParent)
            siblingsParent->insertChild(index, node);
        else
            insertTopLevelItem(index, node);
    };
    switch (mode) {
    case naAdd:
        insertSibling(siblingsParent ? siblingsParent->childCount() : topLevelItemCount());
        break;
    case naAddFirst:
        insertSibling(0);
        break;
    case naAddChild:
        anchor->addChild(node);
        break;
    case naAddChildFirst:
        anchor->insertChild(0, node);
        break;
    case naInsert:
        insertSibling(anchorIndex);
        break;
    }
}

// The branch belongs to the caller until place() puts it back. m_view is kept, so the nodes still
// know their view in between.
void TCustomAdvTreeView::detach(TAdvNode *node)
{
    if (TAdvNode *parentNode = node->Parent())
        parentNode->takeChild(parentNode->indexOfChild(node));
    else
        takeTopLevelItem(indexOfTopLevelItem(node));
}

// The order is OnChange, listeners, menu check. The cell is read after OnChange, so the listeners
// get the one that handler may have attached. A null node sends a null cell.
void TCustomAdvTreeView::handleSelectionChange(TAdvNode *node)
{
    if (m_batch || m_quietSelection > 0 || m_destroying)
        return;
    if (OnChange)
        OnChange(this, node);
    notifyListeners(node ? node->Cell() : nullptr);
    DoCheckMenu(node);
}

void TCustomAdvTreeView::notifyListeners(TAdvCell *cell)
{
    // The list is copied because a listener may add or remove listeners while it handles the
    // event. Those destroyed meanwhile read as null and are passed over.
    const QList<QPointer<QObject>> listeners = m_listeners;
    for (const QPointer<QObject> &listener : listeners) {
        if (!listener)
            continue;
        TAdvCellSelectEvent message(cell);
        // sendEvent returns only after the listener is done, so the event can live on the stack. A
        // listener that keeps the cell must let go of it on the next event.
        QCoreApplication::sendEvent(listener, &message);
    }
}

// Called from the node's destructor. The drag pointers are cleared first, even while the view
// itself goes, so that a drag cannot reach a deleted node.
void TCustomAdvTreeView::nodeDestroyed(TAdvNode *node)
{
    if (m_dragNode == node)
        m_dragNode = nullptr;
    if (m_dropTarget == node)
        m_dropTarget = nullptr;
    if (m_destroying)
        return;
    if (OnDeleteNode)
        OnDeleteNode(this, node);
    // Sent for every deleted node, selected or not and in a batch too: the node's cell is deleted
    // right after this, and a listener still showing it must drop it now.
    notifyListeners(nullptr);
}

TAdvNode *TCustomAdvTreeView::nodeAt(const QPoint &pos) const
{
    return asTreeNode(itemAt(pos));
}

TAdvNode *TCustomAdvTreeView::nodeAfter(TAdvNode *node) const
{
    // With nothing to start after, a search starts at the top.
    return node ? node->GetNext() : GetFirstNode();
}

// An OnDragOver handler decides alone, starting from accept. Without one, the empty area and nodes
// below the dragged one are refused; the dragged node itself passes here, and dropOn ignores it.
bool TCustomAdvTreeView::acceptsDropOn(TAdvNode *target, const QPoint &pos)
{
    if (OnDragOver) {
        bool accept = true;
        OnDragOver(this, this, pos.x(), pos.y(), accept);
        return accept;
    }
    return target && !target->HasAsParent(m_dragNode);
}

void TCustomAdvTreeView::dropOn(TAdvNode *target, const QPoint &pos, Qt::KeyboardModifiers modifiers)
{
    // A drop on the node itself or on its present parent changes nothing and is not reported to
    // OnDragDrop either.
    if (target == m_dragNode || (target && target == m_dragNode->Parent()))
        return;
    if (OnDragDrop) {
        OnDragDrop(this, this, pos.x(), pos.y());
        return;
    }
    // Shift places the node before the target; otherwise it becomes the target's last child. A
    // null target, which only an OnDragOver handler can let through, is ignored by MoveNode.
    MoveNode(m_dragNode, target, modifiers.testFlag(Qt::ShiftModifier) ? naInsert : naAddChild);
}

int TCustomAdvTreeView::imageIndexOf(TAdvNode *node)
{
    // The owner is not asked while a drag is going on or the view is being destroyed; -1 makes
    // data() use the item's own decoration.
    if (m_dragging || m_destroying)
        return -1;
    // Asked while painting: an error there has nowhere to go but a box on every repaint.
    try {
        return OnGetImageIndex(this, node);
    } catch (...) {
        return -1;
    }
}

// --- TAdvTreeView -------------------------------------------------------------------------------

TAdvTreeView::TAdvTreeView(QWidget *parent) : TCustomAdvTreeView(parent) {}
