/*
 * Shows a table of stored queries as a tree and runs the selected node's query into a result query
 * beside it, with the number of records put into the caption. Rows become nodes in nodeFromRow,
 * while the cell that holds a node's SQL is read from the blob later, through LoadNodeData.
 * NodeChanged joins the two: it places the table on the row, hands the SQL and parameters to the
 * result query, opens it and counts. Writes of a row start from storedRowOf, which takes the count
 * off the caption, and go over the row as it was read. New nodes get their id, cell and row in
 * initNewNode before they are selected.
 */
#include "controls/TCustomSQLDBTreeView.h"

#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/TCustomDBCell.h"
#include "core/TQueryCell.h"
#include "core/TTableCell.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/Exception.h"

#include <QtCore/QPointer>

#include <memory>

using qiv::controls::BoundNode;

namespace {

// The highest kind, 8. NodeTypeCaption and CellClassOfNodeType test against it because the kind is
// a byte out of the table and may hold any value, so a kind added after ntNull has to move this
// bound.
constexpr quint8 kLastKind = ntNull;

// Gives null for a null item as well as for one of another class, so Selected() can be called with
// nothing current.
TSQLDBNode *asSqlNode(QTreeWidgetItem *item)
{
    return dynamic_cast<TSQLDBNode *>(item);
}

const TSQLDBNode *asSqlNode(const BoundNode *node)
{
    return dynamic_cast<const TSQLDBNode *>(node);
}

// The parameters of a query of either road, by position.
int paramCount(TDataSet &query)
{
    if (auto *ado = qobject_cast<TADOQuery *>(&query))
        return ado->Parameters()->Count();
    if (auto *engine = qobject_cast<TQuery *>(&query))
        return engine->Params()->Count();
    // A dataset of neither class counts as having no parameters, so the loops that fill them do
    // not run.
    return 0;
}

// The index counts from 0 and has to stay below paramCount of the same query, which is known only
// once setSql has given it its text.
void setParam(TDataSet &query, int index, const QVariant &value)
{
    if (auto *ado = qobject_cast<TADOQuery *>(&query))
        ado->Parameters()->Items(index)->SetValue(value);
    else if (auto *engine = qobject_cast<TQuery *>(&query))
        engine->Params()->Items(index)->SetValue(value);
}

void setSql(TDataSet &query, const QStringList &lines)
{
    if (auto *ado = qobject_cast<TADOQuery *>(&query))
        ado->SetSQL(lines);
    else if (auto *engine = qobject_cast<TQuery *>(&query))
        engine->SetSQL(lines);
}

// The node's row as the tree stores it; the count the tree shows comes off the caption (a caption
// may hold blanks of its own).
qiv::core::NodeRow storedRowOf(TSQLDBNode &node)
{
    const QString text = node.captionWithoutCount();
    // The shown caption loses its count too, so after a store the node stands without one until
    // the next showCount.
    node.SetText(text);
    qiv::core::NodeRow row;
    row.id = node.NodeID();
    const auto *parent = asSqlNode(node.parentNode());
    // A top-level node is stored with parent 0.
    row.parentId = parent ? parent->NodeID() : 0;
    row.display = text;
    row.type = node.NodeType();
    // This is the flag as a number written out, which may differ from the column's text: a blank
    // column gives "0" here. Callers that need the text as read take StoredUpdate instead.
    row.info = QString::number(node.Update());
    return row;
}

} // namespace

QString NodeTypeCaption(quint8 kind)
{
    return kind <= kLastKind ? KindCaption(kind) : QString();
}

TCellClass CellClassOfNodeType(quint8 kind)
{
    // The top bit is left out of the range test only; the whole byte goes on to CellClassOfKind.
    // For example 0x82 is tested as 2 and passes, while 0x89 is tested as 9 and gives the empty
    // class.
    return (kind & 0x7F) <= kLastKind ? CellClassOfKind(kind) : TCellClass();
}

// --- TSQLDBNode --------------------------------------------------------------------------------

TSQLDBNode::TSQLDBNode(const QString &caption) : BoundNode(caption) {}

TSQLDBNode::~TSQLDBNode()
{
    // A cell taken over by Assign still has the source node as its Parent, so the copy must leave
    // it alone or it would be freed twice.
    if (m_cell && m_cell->Parent() == this) {
        TAdvCell *cell = m_cell;
        // The link is cleared first, so that the cell does not name a half-destroyed node as its
        // Parent while it is being deleted.
        cell->SetParent(nullptr);
        delete cell;
    }
    m_cell = nullptr;
}

void TSQLDBNode::Assign(QObject *Source)
{
    BoundNode::Assign(Source);
    // A source of another class leaves these members as they were; only the base part is copied.
    if (auto *other = qobject_cast<TSQLDBNode *>(Source)) {
        m_nodeType = other->m_nodeType;
        // The pointer is a QPointer, so the copy's cell turns null when the owning node frees it.
        m_cell = other->m_cell;
        m_info = other->m_info;
        m_update = other->m_update;
        m_storedUpdate = other->m_storedUpdate;
    }
}

void TSQLDBNode::showCount(int count)
{
    m_countSuffix = QStringLiteral("  (%1条)").arg(count);
    // Built from Info and not from the present caption, so a new count replaces the old one: with
    // Info "A", counts of 12 and then 7 show "A  (12条)" and then "A  (7条)".
    SetText(m_info + m_countSuffix);
}

QString TSQLDBNode::captionWithoutCount() const
{
    const QString caption = Text();
    // Only the exact suffix last shown is cut off. A caption the user typed with a similar ending,
    // such as "A (3条)" with one blank, stays whole.
    if (!m_countSuffix.isEmpty() && caption.endsWith(m_countSuffix))
        return caption.left(caption.size() - m_countSuffix.size());
    return caption;
}

// --- TCustomSQLDBTreeView ----------------------------------------------------------------------

TCustomSQLDBTreeView::TCustomSQLDBTreeView(QWidget *parent) : BoundNodeTree(parent)
{
    // Selected() is asked when a command runs, not when it is added, so each command works on the
    // node current at that moment.
    addCommonCommands([this] { AddNode(Selected(), ntQuery, QString()); },
                      [this] { AddChildNode(Selected(), ntQuery, QString()); },
                      [this] { InsertNode(Selected(), ntQuery, QString()); });
    // The design is stored by DesignNode; the row itself does not change.
    addCommand(QStringLiteral("设计"), [this] {
        if (TSQLDBNode *node = Selected())
            DesignNode(node);
    });
    addCommand(QStringLiteral("设置只读"), [this] {
        TSQLDBNode *node = Selected();
        if (!node)
            return;
        // Only 1 turns to 0; 0 and any other value turn to 1. The message below reports 0 as
        // read-only.
        const int update = node->Update() == 1 ? 0 : 1;
        // The flag alone, over the flag as read: the caption and kind stay as stored.
        const qiv::core::NodeRow shown = storedRowOf(*node);
        qiv::core::NodeRow read = readRowOf(shown).value_or(shown);
        // Replaced by the column's own text, so that a blank or padded flag is matched as it
        // stands in the table and not as the number made from it.
        read.info = node->StoredUpdate();
        qiv::core::NodeRow row = read;
        row.info = QString::number(update);
        // The node takes the new flag only after the store went through; otherwise it keeps the
        // one it had.
        if (!storeAsRead(row, read))
            return;
        node->SetUpdate(update);
        node->SetStoredUpdate(row.info);
        notify(QStringLiteral("tree.readOnly"), update == 0 ? QStringLiteral("只读") : QStringLiteral("不只读"), false);
    });
    // Only the administrator gets the commands that change the tree.
    if (appUser().IsAdmin)
        SetPopupMenu(CommandMenu());
}

void TCustomSQLDBTreeView::SetFieldType(const QString &Value)
{
    m_fieldType = Value;
    reloadTree();
}

void TCustomSQLDBTreeView::SetFieldCell(const QString &Value)
{
    m_fieldCell = Value;
    reloadTree();
}

TSQLDBNode *TCustomSQLDBTreeView::Selected() const
{
    return asSqlNode(currentItem());
}

TSQLDBNode *TCustomSQLDBTreeView::FindNode(int ANodeID) const
{
    return static_cast<TSQLDBNode *>(BoundNodeTree::FindNode(ANodeID));
}

TSQLDBNode *TCustomSQLDBTreeView::SelectNode(int ANodeID)
{
    return static_cast<TSQLDBNode *>(BoundNodeTree::SelectNode(ANodeID));
}

TSQLDBNode *TCustomSQLDBTreeView::GetNextNode(TSQLDBNode *ANode) const
{
    return static_cast<TSQLDBNode *>(BoundNodeTree::GetNextNode(ANode));
}

BoundNode *TCustomSQLDBTreeView::createNode() const
{
    // The static_casts from BoundNode in this class rely on the tree's nodes being of this type.
    return new TSQLDBNode;
}

qiv::core::NodeColumns TCustomSQLDBTreeView::nodeColumns() const
{
    qiv::core::NodeColumns k;
    k.id = FieldDataID();
    k.parent = FieldParent();
    k.display = FieldDisplay();
    k.type = m_fieldType;
    // No index column is used; childOrder sorts siblings by kind and then by display text.
    k.index.clear();
    k.cell = m_fieldCell;
    // The column named by FieldIsButton holds the update flag in this tree.
    k.info = FieldIsButton();
    return k;
}

bool TCustomSQLDBTreeView::fieldsValid() const
{
    if (!BoundNodeTree::fieldsValid())
        return false;
    TDataSet *table = boundDataSet();
    // With no open table there are no fields to look up, so the names pass on the base check
    // alone.
    if (!table || !table->Active())
        return true;
    const TField *kind = m_fieldType.isEmpty() ? nullptr : table->FindField(m_fieldType);
    const TField *cell = m_fieldCell.isEmpty() ? nullptr : table->FindField(m_fieldCell);
    // Both columns are required: the kind has to be a plain field and the cell a blob. An empty or
    // unknown name fails.
    return kind && !kind->IsBlob() && cell && cell->IsBlob();
}

BoundNode *TCustomSQLDBTreeView::nodeFromRow(const qiv::core::NodeRow &row, BoundNode *parent)
{
    auto *node = static_cast<TSQLDBNode *>(BoundNodeTree::nodeFromRow(row, parent));
    // Info keeps the display text free of any count, as the base for showCount.
    node->SetInfo(row.display);
    node->SetNodeType(row.type);
    // Blank or non-numeric text becomes 0 here, which is why the raw text is kept beside it for
    // later stores.
    node->SetUpdate(row.info.trimmed().toInt());
    node->SetStoredUpdate(row.info);
    node->ImageIndex = 1;
    node->SelectedIndex = 0;
    return node;
}

bool TCustomSQLDBTreeView::descendsInto(const BoundNode *node) const
{
    // The node must not be null, since the cast's result is used unchecked; the same holds for
    // deletesBranch and acceptsPaste.
    return asSqlNode(node)->NodeType() == ntQuery;
}

void TCustomSQLDBTreeView::loadNodeData(BoundNode *node)
{
    LoadNodeData(static_cast<TSQLDBNode *>(node), false);
}

bool TCustomSQLDBTreeView::deletesBranch(const BoundNode *node) const
{
    return asSqlNode(node)->NodeType() == ntQuery;
}

bool TCustomSQLDBTreeView::acceptsPaste(const BoundNode *target) const
{
    return asSqlNode(target)->NodeType() == ntQuery;
}

bool TCustomSQLDBTreeView::acceptsDrag(const BoundNode *target, Qt::KeyboardModifiers modifiers) const
{
    // Shift lets a drag land on a node of any kind; without it only query nodes take one. The null
    // test has to come first, because the kind is read from the target.
    return target && (modifiers.testFlag(Qt::ShiftModifier) || asSqlNode(target)->NodeType() == ntQuery);
}

void TCustomSQLDBTreeView::saveAfterMove(BoundNode *node)
{
    auto *moved = static_cast<TSQLDBNode *>(node);
    // The parent alone, over the parent as read: the caption, kind and flag stay as stored.
    const qiv::core::NodeRow shown = storedRowOf(*moved);
    qiv::core::NodeRow read = readRowOf(shown).value_or(shown);
    read.info = moved->StoredUpdate();
    qiv::core::NodeRow row = read;
    // The node already stands in its new place, so shown holds the new parent and read the old
    // one. Moving node 7 from 3 to 5 stores parent 5 over parent 3.
    row.parentId = shown.parentId;
    storeAsRead(row, read);
}

void TCustomSQLDBTreeView::saveAfterEdit(BoundNode *node)
{
    storeRename(storedRowOf(*static_cast<TSQLDBNode *>(node)));
}

void TCustomSQLDBTreeView::nodeChanged(BoundNode *node)
{
    NodeChanged(static_cast<TSQLDBNode *>(node));
}

TSQLDBNode *TCustomSQLDBTreeView::AddNode(TSQLDBNode *ANode, TNodeType ANodeType, const QString &ACaption)
{
    return initNewNode(static_cast<TSQLDBNode *>(placeNew(ANode, Placement::Sibling, ACaption)), ANodeType);
}

TSQLDBNode *TCustomSQLDBTreeView::AddChildNode(TSQLDBNode *ANode, TNodeType ANodeType, const QString &ACaption)
{
    return initNewNode(static_cast<TSQLDBNode *>(placeNew(ANode, Placement::Child, ACaption)), ANodeType);
}

TSQLDBNode *TCustomSQLDBTreeView::InsertNode(TSQLDBNode *ANode, TNodeType ANodeType, const QString &ACaption)
{
    return initNewNode(static_cast<TSQLDBNode *>(placeNew(ANode, Placement::Before, ACaption)), ANodeType);
}

// Shared last step of AddNode, AddChildNode and InsertNode; a null node from placeNew is passed on
// as null.
TSQLDBNode *TCustomSQLDBTreeView::initNewNode(TSQLDBNode *node, TNodeType kind)
{
    if (!node)
        return nullptr;
    try {
        // The id comes first, because NewCell copies it into the cell and SaveNodeRow writes the
        // row and the blob under it.
        node->SetNodeID(GetNewNodeID());
        node->SetNodeType(kind);
        node->SetUpdate(1);
        if (node->Text().isEmpty())
            node->SetText(QStringLiteral("新建") + NodeTypeCaption(kind));
        if (kind != ntFold)
            if (const TCellClass cls = CellClassOfNodeType(kind))
                NewCell(node, cls);
        SaveNodeRow(node, true);
    } catch (...) {
        // A node whose row could not be written would show what the table does not hold.
        delete node;
        // Deleting the node has also freed the cell it held; the caller still gets the exception.
        throw;
    }
    node->ImageIndex = 1;
    node->SelectedIndex = 0;
    // Selected only once its row exists, since the selection handler places the table on that row.
    setSelectedNode(node);
    startLabelEdit(node);
    return node;
}

TAdvCell *TCustomSQLDBTreeView::NewCell(TSQLDBNode *ANode, TCellClass AClass)
{
    if (!ANode || !AClass)
        return nullptr;
    TAdvCell *cell = AClass.Create();
    // Only database cells carry the node's id, so the node must have its final id before this
    // call.
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell))
        dbCell->SetCELLID(ANode->NodeID());
    LinkCell(ANode, cell);
    return cell;
}

void TCustomSQLDBTreeView::LinkCell(TSQLDBNode *ANode, TAdvCell *ACell)
{
    // Linking the cell already held must do nothing: going on would delete it and then store the
    // dangling pointer.
    if (!ANode || ACell == ANode->Cell())
        return;
    // The cell the node held goes with being replaced, as it would with the node.
    if (TAdvCell *old = ANode->Cell(); old && old->Parent() == ANode) {
        old->SetParent(nullptr);
        delete old;
    }
    ANode->SetCell(ACell);
    if (ACell) {
        // Being the Parent is what makes the node the owner; both the destructor and the
        // replacement above test for it. A null cell just leaves the node empty.
        ACell->SetParent(ANode);
        ACell->SetLinked(true);
    }
}

void TCustomSQLDBTreeView::LoadNodeData(TSQLDBNode *ANode, bool ALocate)
{
    Q_UNUSED(ALocate);
    if (!ANode)
        return;
    // The earlier state is restored on both ways out, so a load inside another change does not end
    // that change early.
    const bool was = Changing();
    SetChanging(true);
    try {
        const quint8 kind = ANode->NodeType();
        // Read afresh when the row holds another design than the node's cell was read from.
        repository().freshCell(ANode->NodeID(), ANode->Cell(), [&]() -> TAdvCell * {
            // A cell made here goes through LinkCell, which deletes the one the node held. Take
            // Cell() again after LoadNodeData rather than keeping a pointer from before it. A kind
            // without a class gives no cell.
            const TCellClass cls = CellClassOfNodeType(kind);
            return cls ? NewCell(ANode, cls) : nullptr;
        });
    } catch (...) {
        SetChanging(was);
        throw;
    }
    SetChanging(was);
}

void TCustomSQLDBTreeView::SaveNodeRow(TSQLDBNode *ANode, bool WithCell)
{
    if (!ANode)
        return;
    const qiv::core::NodeRow row = storedRowOf(*ANode);
    // A node the tree read is stored over the row as read; a new one is added.
    std::optional<qiv::core::NodeRow> read = readRowOf(row);
    // Left empty for a node not stored yet, which is how saveRow tells an added row from a changed
    // one.
    if (read)
        read->info = ANode->StoredUpdate();
    qiv::core::NodeRepository repo = repository();
    // The row and its cell are written inside one scope; SaveNodeCell opens a further scope within
    // it.
    writeScope([&] {
        repo.saveRow(row, read);
        noteStored(row);
        ANode->SetStoredUpdate(row.info);
        if (WithCell)
            SaveNodeCell(ANode);
    });
}

void TCustomSQLDBTreeView::SaveNodeCell(TSQLDBNode *ANode)
{
    // Folders and nodes without a cell have no blob to write, so this returns without touching the
    // table.
    if (!ANode || ANode->NodeType() == ntFold || !ANode->Cell())
        return;
    qiv::core::NodeRepository repo = repository();
    // The blob holds the cell's own stream as it stands, as readers of this table expect.
    writeScope([&] { repo.saveCell(ANode->NodeID(), *ANode->Cell(), true); });
}

bool TCustomSQLDBTreeView::DesignNode(TSQLDBNode *ANode)
{
    if (!ANode || (!ANode->Cell() && !CellClassOfNodeType(ANode->NodeType())))
        return false;
    using Outcome = qiv::core::DesignStore::Outcome;
    // The design starts from what is stored now, not from what this program read.
    LoadNodeData(ANode, true);
    // With no design stored yet, the dialog starts on an empty cell of the node's kind.
    if (!ANode->Cell())
        NewCell(ANode, CellClassOfNodeType(ANode->NodeType()));
    // Taken after the load, which may have replaced the cell. Guarded, like the node below,
    // because either may be destroyed while the dialog or the question is open.
    QPointer<TAdvCell> cell = ANode->Cell();
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell.data()))
        dbCell->SetDatabaseName(appDatabases().SysDatabaseName);
    const QPointer<TSQLDBNode> node(ANode);
    // Holds the answer of the last dialog, which is also the return value; it does not tell
    // whether the store took place.
    bool changed = false;
    // 取消 in the question about another program's store goes back to the dialog.
    while (cell && (changed = cell->Design(SeSkinEngine()))) {
        const Outcome outcome = qiv::core::DesignStore::storeCell(
            this, QStringLiteral("节点“%1”的设计").arg(ANode->captionWithoutCount()), qiv::core::DesignStore::keptUntilNextStore(), cell,
            [&] {
                // The blob can only be written for a living node, so a node removed in the
                // meantime ends the store with an abort.
                if (!node)
                    throw EAbort(QStringLiteral("节点已不在节点树中。"));
                SaveNodeCell(node);
            });
        // The other program's design was kept, so the node's cell is read again to match the
        // table.
        if (outcome == Outcome::TheirsTaken && node)
            LoadNodeData(node, true);
        if (outcome != Outcome::BackToEditor || !node)
            break;
    }
    return changed;
}

void TCustomSQLDBTreeView::RunNode(TSQLDBNode *ANode)
{
    if (!ANode)
        return;
    // A cell already loaded is used as it is, unlike in DesignNode, which checks the stored design
    // each time.
    if (!ANode->Cell())
        LoadNodeData(ANode, true);
    TAdvCell *cell = ANode->Cell();
    if (!cell)
        return;
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell))
        dbCell->SetDatabaseName(appDatabases().SysDatabaseName);
    cell->RunForm(ANode->Text(), SeSkinEngine(), true);
}

QWidget *TCustomSQLDBTreeView::GetNodeForm(TSQLDBNode *ANode, bool IsReadOnly)
{
    if (!ANode)
        return nullptr;
    if (!ANode->Cell())
        LoadNodeData(ANode, true);
    TAdvCell *cell = ANode->Cell();
    if (!cell)
        return nullptr;
    // Read-only applies to table cells alone and is set before the form is made; for other cells
    // IsReadOnly has no effect.
    if (auto *tableCell = qobject_cast<TTableCell *>(cell)) {
        if (auto *engine = qobject_cast<TTable *>(tableCell->DATASET()))
            engine->SetReadOnly(IsReadOnly);
        else if (auto *ado = qobject_cast<TADOTable *>(tableCell->DATASET()))
            ado->SetReadOnly(IsReadOnly);
    }
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell))
        dbCell->SetDatabaseName(appDatabases().SysDatabaseName);
    return cell->RunForm(ANode->Text(), SeSkinEngine(), false);
}

TQueryCell *TCustomSQLDBTreeView::queryCellOf(TSQLDBNode *node)
{
    // Only a query cell has a query to run; table and user-defined cells are passed over.
    auto *cell = qobject_cast<TQueryCell *>(node->Cell());
    // SQL made up of blanks and empty lines counts as no query.
    if (!cell || cell->SQLLines().join(QString()).trimmed().isEmpty())
        return nullptr;
    return cell;
}

// Either query may be unset or already destroyed, so callers have to test for null.
TDataSet *TCustomSQLDBTreeView::resultQuery() const
{
    if (appDatabases().UseADO)
        return m_adoQuery.data();
    return m_query.data();
}

int TCustomSQLDBTreeView::countRecords(TDataSet &query)
{
    int count = 0;
    // Walks the records one by one, which leaves the query past its last record; an empty result
    // gives 0.
    for (query.First(); !query.Eof(); query.Next())
        ++count;
    return count;
}

void TCustomSQLDBTreeView::NodeChanged(TSQLDBNode *N)
{
    TDataSet *table = boundDataSet();
    if (propertyReload() || !table || !N)
        return;
    // Pending edits are posted before locateRow moves the table to another row.
    postPending();
    if (!table->Active())
        return;
    locateRow(N);
    if (!N->Cell())
        LoadNodeData(N, true);
    TQueryCell *cell = queryCellOf(N);
    TDataSet *result = resultQuery();
    // In design mode the row is still located and the cell loaded; only the run is left out.
    if (!cell || DesignMode() || !result)
        return;
    // Closed before its SQL is replaced, and opened again only when the parameters are set.
    result->Close();
    const QStringList sql = cell->SQLLines();
    setSql(*result, sql);
    m_lastNodeSql = sql.join(QLatin1Char('\n'));
    const int params = paramCount(*result);
    if (params > 0) {
        // If the parameters are not given, the result query stays closed and no new count is
        // shown.
        if (!cell->askParams())
            return;
        m_lastNodeParams.clear();
        // Bounded by both counts: with three parameters in the SQL and two in the cell, only the
        // first two are set.
        for (int i = 0; i < params && i < cell->ParamCount(); ++i) {
            const QVariant value = cell->paramValue(i);
            setParam(*result, i, value);
            // Kept as text, so RefreshNode hands strings to the query whatever type the value had
            // here.
            m_lastNodeParams << value.toString();
        }
    }
    result->Open();
    N->showCount(countRecords(*result));
}

void TCustomSQLDBTreeView::RefreshNode()
{
    TSQLDBNode *node = Selected();
    TDataSet *result = resultQuery();
    if (!node || !result || m_lastNodeSql.isEmpty())
        return;
    result->Close();
    // Splitting at the line break undoes the join in NodeChanged. The parameters are reused
    // without asking again.
    setSql(*result, m_lastNodeSql.split(QLatin1Char('\n')));
    const int params = paramCount(*result);
    for (int i = 0; i < params && i < m_lastNodeParams.size(); ++i)
        setParam(*result, i, m_lastNodeParams.at(i));
    result->Open();
    node->showCount(countRecords(*result));
}

void TCustomSQLDBTreeView::Refresh()
{
    TDataSet *table = boundDataSet();
    if (!table)
        return;
    QList<TSQLDBNode *> nodes;
    // An empty tree has no item 0, so the cast gives null and the loop ends at once.
    for (TSQLDBNode *node = asSqlNode(topLevelItem(0)); node; node = GetNextNode(node))
        nodes << node;
    for (TSQLDBNode *node : nodes) {
        if (!node->Cell())
            LoadNodeData(node, true);
        TQueryCell *cell = queryCellOf(node);
        if (!cell)
            continue;
        // A query of its own on the table's database, so the form's result query keeps its records.
        std::unique_ptr<TDataSet> query;
        if (auto *ado = qobject_cast<TADOTable *>(table)) {
            auto q = std::make_unique<TADOQuery>();
            // An existing connection object is shared; only a table without one has its connection
            // string copied.
            if (ado->Connection())
                q->SetConnection(ado->Connection());
            else
                q->SetConnectionString(ado->ConnectionString());
            query = std::move(q);
        } else if (auto *engine = qobject_cast<TTable *>(table)) {
            auto q = std::make_unique<TQuery>();
            q->SetDatabaseName(engine->DatabaseName());
            query = std::move(q);
        } else {
            // A table of neither class offers no database to query, so no node can be counted.
            return;
        }
        setSql(*query, cell->SQLLines());
        const int params = paramCount(*query);
        // The values are those the cell holds now; askParams is not called, so no node stops the
        // run with a question.
        for (int i = 0; i < params && i < cell->ParamCount(); ++i)
            setParam(*query, i, cell->paramValue(i));
        query->Open();
        node->showCount(countRecords(*query));
    }
}

// --- TSQLDBTreeView ----------------------------------------------------------------------------

TSQLDBTreeView::TSQLDBTreeView(QWidget *parent) : TCustomSQLDBTreeView(parent) {}
