#include "core/TCustomAdvDBListView.h"

#include "core/DesignStore.h"
#include "core/DesignVersion.h"

#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "core/NodeInfoEdit.h"
#include "core/NodeKinds.h"
#include "core/NodeTableSource.h"
#include "core/ShownRows.h"
#include "core/TCustomDBCell.h"

#include "platform/text/Exception.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <memory>

using qiv::core::NodeColumns;
using qiv::core::NodeRepository;
using qiv::core::NodeRow;

namespace {

const int kNameColumn = 0;
const int kKindColumn = 1;

// Sets the view busy for one load or write, unless its caller already did; clears what it set,
// also when the step fails.
class BusyScope
{
public:
    explicit BusyScope(TCustomAdvDBListView &view) : m_view(view), m_set(!view.Changing())
    {
        if (m_set)
            m_view.SetChanging(true);
    }
    ~BusyScope()
    {
        if (m_set)
            m_view.SetChanging(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    TCustomAdvDBListView &m_view;
    bool m_set;
};

} // namespace

TCustomAdvDBListView::TCustomAdvDBListView(QWidget *parent) : QTreeWidget(parent), m_binding(this, this)
{
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setMouseTracking(true); // hot tracking
    setAttribute(Qt::WA_InputMethodEnabled);
    header()->setSectionsClickable(true);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layoutColumns();
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        qiv::ui::guarded(this, [&] { headerClicked(section); });
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        qiv::ui::guarded(this, [&] { captionEdited(item, column); });
    });
}

TCustomAdvDBListView::~TCustomAdvDBListView()
{
    // The items go before the binding: their cells must not outlive the view's table.
    m_filling = true;
    clear();
}

void TCustomAdvDBListView::layoutColumns()
{
    // The kind column fits the longest kind caption; the name column takes the rest of the width,
    // so captions get all the room the list has at any size.
    const QFontMetrics fm(font());
    const int padding = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    int kindWidth = fm.horizontalAdvance(QStringLiteral("类型")) + padding;
    for (int kind = 0; kind <= 10; ++kind)
        kindWidth = std::max(kindWidth, fm.horizontalAdvance(KindCaption(quint8(kind))) + padding);
    header()->setMinimumSectionSize(fm.horizontalAdvance(QStringLiteral("名称")) + padding / 2);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(kKindColumn, QHeaderView::Interactive);
    setColumnWidth(kKindColumn, kindWidth);
}

void TCustomAdvDBListView::SetRootID(int Value)
{
    if (Value == m_rootId)
        return;
    m_rootId = Value;
    reload();
}

void TCustomAdvDBListView::SetDataSource(TDataSource *Value)
{
    if (m_binding.SetDataSource(Value))
        reload();
}

void TCustomAdvDBListView::setNodeColumn(QString NodeColumns::*column, const QString &name)
{
    if (m_binding.setColumn(column, name))
        reload();
}

void TCustomAdvDBListView::reload()
{
    qiv::ui::guarded(this, [&] { LoadItemsFrame(m_rootId, false, false); });
}

void TCustomAdvDBListView::tableOpened()
{
    reload();
}

void TCustomAdvDBListView::tableClosed()
{
    if (TAdvDBItem *item = Selected())
        m_rememberedId = item->NodeID();
    m_filling = true;
    clear();
    m_filling = false;
}

TAdvDBItem *TCustomAdvDBListView::itemOf(QTreeWidgetItem *item) const
{
    return dynamic_cast<TAdvDBItem *>(item);
}

TAdvDBItem *TCustomAdvDBListView::Selected() const
{
    TAdvDBItem *current = itemOf(currentItem());
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : itemOf(items.first());
}

int TCustomAdvDBListView::ActiveID() const
{
    const TAdvDBItem *item = Selected();
    return item ? item->NodeID() : -1;
}

TAdvDBItem *TCustomAdvDBListView::newItemFromRow(const NodeRow &row, int position)
{
    auto *item = new TAdvDBItem(row.display);
    item->SetNodeID(row.id);
    item->SetNodeType(row.type);
    item->SetInfo(row.info);
    item->SetStoredCaption(row.display);
    const int kind = item->NodeType();
    item->SetImageIndex(kind);
    item->setText(kKindColumn, KindCaption(quint8(kind)));
    if (kind >= 0 && kind < SmallImages.size())
        item->setIcon(kNameColumn, SmallImages.at(kind));
    if (position < 0 || position >= topLevelItemCount())
        addTopLevelItem(item);
    else
        insertTopLevelItem(position, item);
    return item;
}

void TCustomAdvDBListView::LoadItemsFrame(int ARootID, bool LoadData, bool ByName)
{
    if (Changing() || m_binding.Loading() || !m_binding.tableOpen() || !m_binding.CheckFields())
        return;
    BusyScope busy(*this);
    if (TAdvDBItem *item = Selected())
        m_rememberedId = item->NodeID();
    m_rootId = ARootID;
    NodeRepository repository = m_binding.repository();
    QList<NodeRow> rows = repository.childrenByKind(ARootID);
    if (ByName)
        std::stable_sort(rows.begin(), rows.end(), [](const NodeRow &a, const NodeRow &b) {
            return a.display != b.display ? a.display < b.display : a.type < b.type;
        });

    const QScopedValueRollback filling(m_filling, true);
    setUpdatesEnabled(false);
    const auto updates = qScopeGuard([this] { setUpdatesEnabled(true); });
    clear();
    for (const NodeRow &row : rows) {
        if ((row.type & 0xFF) == 0 && !m_displayFold)
            continue;
        if (qiv::core::isHiddenNode(row.id))
            continue;
        TAdvDBItem *item = newItemFromRow(row, -1);
        if (LoadData)
            LoadItemCell(item);
    }
    if (m_rememberedId != -1)
        SelectItem(m_rememberedId);
    else if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

int TCustomAdvDBListView::storedPosition(NodeRepository &repository, int id) const
{
    // Siblings are listed by kind, then index: a node inserted before one of another kind, or
    // appended after nodes of a later kind, takes the place a reload gives it, not the one asked.
    const QList<NodeRow> rows = repository.childrenByKind(m_rootId);
    bool after = false;
    for (const NodeRow &row : rows) {
        if (row.id == id) {
            after = true;
            continue;
        }
        if (!after)
            continue;
        if (TAdvDBItem *next = FindItem(row.id))
            return indexOfTopLevelItem(next);
    }
    return -1;
}

TAdvDBItem *TCustomAdvDBListView::FindItem(int ANodeID) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (TAdvDBItem *item = itemOf(topLevelItem(i)); item && item->NodeID() == ANodeID)
            return item;
    return nullptr;
}

TAdvDBItem *TCustomAdvDBListView::SelectItem(int ANodeID)
{
    TAdvDBItem *item = FindItem(ANodeID);
    if (item) {
        setCurrentItem(item);
        scrollToItem(item);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    return item;
}

void TCustomAdvDBListView::AttachCell(TAdvDBItem *AItem, TAdvCell *ACell)
{
    if (AItem)
        AItem->attachCell(ACell);
}

TAdvCell *TCustomAdvDBListView::NewCell(TAdvDBItem *AItem, TCellClass AClass)
{
    if (!AItem || !AClass)
        return nullptr;
    std::unique_ptr<TAdvCell> cell(AClass.Create());
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell.get()))
        dbCell->SetCELLID(AItem->NodeID());
    TAdvCell *made = cell.release();
    AttachCell(AItem, made);
    return made;
}

TAdvDBItem *TCustomAdvDBListView::AddItem(int AKind, const QString &ACaption)
{
    return InsertItem(nullptr, AKind, ACaption);
}

TAdvDBItem *TCustomAdvDBListView::InsertItem(TAdvDBItem *AItem, int AKind, const QString &ACaption)
{
    if (m_rootId == -1)
        return nullptr;
    TAdvDBItem *made = nullptr;
    qiv::ui::guarded(this, [&] {
        BusyScope busy(*this);
        NodeRepository repository = m_binding.repository();
        NodeRow row;
        row.id = repository.newNodeId();
        row.parentId = m_rootId;
        row.type = AKind & 0xFF;
        row.display = ACaption.isEmpty() ? QStringLiteral("新建") + KindCaption(quint8(row.type)) : ACaption;
        std::unique_ptr<TAdvCell> cell(row.type == 0 ? nullptr : qiv::core::newCellOfKind(quint8(row.type), row.id));
        // The row is written before the list shows it: a failed write leaves no item without a row.
        const std::optional<int> before = AItem ? std::optional<int>(AItem->NodeID()) : std::nullopt;
        const QByteArray blob = cell ? NodeRepository::cellBlob(*cell) : QByteArray();
        repository.insertRow(row, before, blob);
        if (cell)
            cell->StoredVersion().setRead(blob);
        {
            const QScopedValueRollback filling(m_filling, true);
            made = newItemFromRow(row, storedPosition(repository, row.id));
        }
        if (cell)
            AttachCell(made, cell.release());
        m_binding.announce();
    });
    if (made) {
        clearSelection();
        setCurrentItem(made);
        scrollToItem(made);
        editItem(made, kNameColumn);
    }
    return made;
}

bool TCustomAdvDBListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the caption is the user's to change; the kind column follows the row.
    if (index.isValid() && index.column() != kNameColumn)
        return QTreeWidget::edit(index.sibling(index.row(), kNameColumn), trigger, event);
    return QTreeWidget::edit(index, trigger, event);
}

void TCustomAdvDBListView::captionEdited(QTreeWidgetItem *changed, int column)
{
    if (m_filling || column != kNameColumn)
        return;
    TAdvDBItem *item = itemOf(changed);
    if (!item)
        return;
    const QPointer<TAdvDBItem> edited(item);
    const QString typed = item->Caption();
    // The caption the row holds: the list shows it whenever the typed one is not stored. False when
    // the row is gone.
    const auto showStored = [this, edited] {
        if (!edited)
            return true;
        const std::optional<NodeRow> row = m_binding.repository().row(edited->NodeID());
        if (!row)
            return false;
        const QScopedValueRollback filling(m_filling, true);
        edited->SetCaption(row->display);
        edited->SetStoredCaption(row->display);
        return true;
    };
    qiv::core::DesignStore::Settle settle;
    settle.keepMine = [this, showStored, edited, typed](const QByteArray &) {
        // Renamed where the row now stands, over the caption it now has.
        showStored();
        const QScopedValueRollback filling(m_filling, true);
        if (edited)
            edited->SetCaption(typed);
    };
    settle.takeTheirs = [showStored] { showStored(); };
    qiv::core::DesignStore::Outcome outcome;
    try {
        outcome = qiv::core::DesignStore::settleChanged(this, QStringLiteral("节点“%1”的名称").arg(item->StoredCaption()), settle,
                                                        [&] {
                                                            if (!edited)
                                                                throw EAbort(QString());
                                                            SaveItemRow(edited, false);
                                                        });
    } catch (...) {
        // The table keeps the old caption; show it rather than one that was never stored.
        // A row gone (another program deleted the node): the list is read again once this commit
        // has ended, and shows no node under the name typed, which was never stored.
        if (!showStored())
            QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
        throw;
    }
    if (outcome == qiv::core::DesignStore::Outcome::BackToEditor) {
        showStored();
        reopenCaptionEditor(edited, typed);
    }
}

void TCustomAdvDBListView::reopenCaptionEditor(const QPointer<TAdvDBItem> &item, const QString &typed)
{
    // After the commit that is running now has ended: the editor opens again with what was typed.
    QMetaObject::invokeMethod(this, [this, item, typed] {
        if (!item)
            return;
        setCurrentItem(item);
        editItem(item, kNameColumn);
        if (auto *editor = qobject_cast<QLineEdit *>(indexWidget(indexFromItem(item, kNameColumn))))
            editor->setText(typed);
    }, Qt::QueuedConnection);
}

void TCustomAdvDBListView::SaveItemRow(TAdvDBItem *AItem, bool SaveCell)
{
    if (!AItem)
        return;
    BusyScope busy(*this);
    NodeRepository repository = m_binding.repository();
    // Written where the row stands, and only while it holds the caption the list read.
    NodeRow row;
    row.id = AItem->NodeID();
    row.parentId = m_rootId;
    row.display = AItem->Caption();
    row.type = AItem->NodeType();
    row.info = AItem->Info();
    NodeRow read = row;
    read.display = AItem->StoredCaption();
    repository.saveRow(row, read);
    AItem->SetStoredCaption(row.display);
    if (SaveCell && AItem->Cell())
        SaveItemCell(AItem);
    m_binding.announce();
}

void TCustomAdvDBListView::SaveItemCell(TAdvDBItem *AItem)
{
    if (!AItem || !AItem->Cell())
        return;
    try {
        writeItemCell(AItem);
    } catch (const std::exception &e) {
        qiv::ui::showException(this, e);
        throw EAbort(QString());
    }
}

void TCustomAdvDBListView::writeItemCell(TAdvDBItem *AItem)
{
    BusyScope busy(*this);
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(AItem->Cell()))
        dbCell->SetCELLID(AItem->NodeID());
    m_binding.repository().saveCell(AItem->NodeID(), *AItem->Cell());
}

qiv::core::DesignStore::Outcome TCustomAdvDBListView::storeItemDesign(TAdvDBItem *AItem, const QString &what,
                                                                      const QString &ifGivenUp)
{
    if (!AItem || !AItem->Cell())
        return qiv::core::DesignStore::Outcome::Stored;
    const QPointer<TAdvDBItem> item(AItem);
    return qiv::core::DesignStore::storeCell(this, QStringLiteral("节点“%1”的%2").arg(AItem->Caption(), what), ifGivenUp,
                                             AItem->Cell(), [&] {
                                                 if (!item || !item->Cell())
                                                     throw EAbort(QStringLiteral("节点已不在列表中。"));
                                                 writeItemCell(item);
                                             });
}

void TCustomAdvDBListView::LoadItemCell(TAdvDBItem *AItem)
{
    if (!AItem)
        return;
    BusyScope busy(*this);
    std::unique_ptr<TAdvCell> made;
    const TCellClass cellClass = CellClassOfKind(AItem->NodeType());
    TAdvCell *cell = m_binding.repository().freshCell(AItem->NodeID(), AItem->Cell(), [&]() -> TAdvCell * {
        if (!cellClass)
            return nullptr;
        made.reset(cellClass.Create());
        return made.get();
    });
    if (cell && cell == made.get())
        AttachCell(AItem, made.release());
}

int TCustomAdvDBListView::GetNewItemID()
{
    return m_binding.repository().newNodeId();
}

QList<TAdvDBItem *> TCustomAdvDBListView::selectedInOrder() const
{
    // The selected item first, then the others in list order.
    QList<TAdvDBItem *> result;
    TAdvDBItem *first = Selected();
    if (first)
        result << first;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        TAdvDBItem *item = itemOf(topLevelItem(i));
        if (item && item != first && item->isSelected())
            result << item;
    }
    return result;
}

bool TCustomAdvDBListView::confirm(const QString &context, const QString &text)
{
    return qiv::ui::messageBox(this, context, text, QStringLiteral("确认"), qiv::ui::Buttons::YesNo,
                               qiv::ui::Icon::Question)
        == qiv::ui::IDYES;
}

void TCustomAdvDBListView::DeleteItems()
{
    const QList<TAdvDBItem *> items = selectedInOrder();
    if (items.isEmpty())
        return;
    // A folder goes with every row below it, shown or not; another item alone.
    QList<int> folders;
    QList<int> singles;
    // Only from where the list shows them: a node another program moved elsewhere since differs.
    QHash<int, int> shownParents;
    for (TAdvDBItem *item : items) {
        (item->isFolder() ? folders : singles) << item->NodeID();
        shownParents.insert(item->NodeID(), m_rootId);
    }
    // Rows the user may not see are the administrator's to delete: removing them unseen would take
    // what another user works with.
    const auto refuseHidden = [this](const QList<int> &ids) {
        if (appUser().IsAdmin || std::none_of(ids.begin(), ids.end(), [](int id) { return qiv::core::isHiddenNode(id); }))
            return false;
        qiv::ui::messageBox(this, QStringLiteral("list.deleteHidden"),
                            QStringLiteral("文件夹中有您无权查看的节点，只有管理员才能删除它。"), QStringLiteral("删除"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return true;
    };
    // What the delete goes over is read as it is asked for, with the names the list shows: a node
    // another program adds, changes or takes away in a folder meanwhile, or renamed since the list
    // read it, is asked about, never deleted unseen.
    qiv::core::DesignVersion read;
    QList<int> readIds;
    qiv::core::ShownRows shown(false);
    for (TAdvDBItem *item : items)
        shown.note(item->NodeID(), m_rootId, item->StoredCaption());
    if (!qiv::ui::guarded(this, [&] {
            NodeRepository repository = m_binding.repository();
            const qiv::core::BranchVersion branch = shown.asShown(
                folders + singles, repository.deletionVersion(folders, singles, shownParents), repository.allRows());
            read.setRead(branch.bytes());
            readIds = branch.ids();
        }))
        return;
    if (m_confirmOptions.testFlag(TCustomAdvTreeView::coDelete1)
        && !confirm(QStringLiteral("list.confirmDelete"), QStringLiteral("真的删除所选吗？")))
        return;
    if (refuseHidden(readIds))
        return;
    qiv::ui::guarded(this, [&] {
        BusyScope busy(*this);
        NodeRepository repository = m_binding.repository();
        qiv::core::DesignStore::Settle settle;
        settle.keepMine = [&](const QByteArray &stored) {
            // 覆盖 deletes what is there now, which may hold what this user may not see.
            if (refuseHidden(qiv::core::BranchVersion::fromBytes(stored).ids()))
                throw EAbort(QString());
            read.setRead(stored);
        };
        settle.takeTheirs = [] {};
        settle.act = qiv::core::DesignStore::Act::Delete;
        const QString what = items.size() == 1 ? QStringLiteral("节点“%1”").arg(items.first()->Caption()) : QStringLiteral("所选节点");
        if (qiv::core::DesignStore::settleChanged(this, what, settle, [&] { repository.deleteAsRead(folders, singles, read); })
            == qiv::core::DesignStore::Outcome::Stored)
            m_binding.announce();
    });
    // Whatever happened, the list shows the table as it now is.
    reload();
}

void TCustomAdvDBListView::CopyItems()
{
    const QList<TAdvDBItem *> items = selectedInOrder();
    if (items.isEmpty())
        return;
    m_clipboard.clear();
    for (TAdvDBItem *item : items)
        m_clipboard << QString::number(item->NodeID());
}

void TCustomAdvDBListView::PasteItems()
{
    const QList<TAdvDBItem *> items = selectedInOrder();
    if (items.size() > 1 || m_rootId == -1 || m_clipboard.isEmpty())
        return;
    int target = m_rootId;
    if (!items.isEmpty()) {
        if (!items.first()->isFolder())
            return;
        target = items.first()->NodeID();
    }
    if (m_clipboard.contains(QString::number(target)))
        return;
    QList<int> ids;
    for (const QString &id : m_clipboard)
        ids << id.toInt();
    qiv::ui::guarded(this, [&] {
        BusyScope busy(*this);
        m_binding.repository().copySubtrees(target, ids);
        m_binding.announce();
    });
    reload();
}

QString TCustomAdvDBListView::runDatabaseOf(TAdvCell *cell) const
{
    auto *dbCell = qobject_cast<TCustomDBCell *>(cell);
    if (dbCell && !dbCell->DBSECNAME().isEmpty())
        return GetDatabaseNameOf(dbCell->DBSECNAME());
    return DatabaseName();
}

TAdvCell *TCustomAdvDBListView::cellToRun(TAdvDBItem *item, bool readOnly, const QString &databaseName)
{
    // Read afresh: another program may have stored the node's design since this one read it.
    LoadItemCell(item);
    TAdvCell *cell = item->Cell();
    if (!cell)
        return nullptr;
    if (!qiv::core::prepareCellRun(*cell, item->NodeID(), item->Caption(), readOnly,
                                   databaseName.isEmpty() ? runDatabaseOf(cell) : databaseName, this,
                                   QStringLiteral("list.noRunForm")))
        return nullptr;
    return cell;
}

void TCustomAdvDBListView::RunItemModal(bool AReadOnly)
{
    TAdvDBItem *item = Selected();
    if (!item)
        return;
    TAdvCell *cell = cellToRun(item, AReadOnly, QString());
    if (!cell)
        return;
    const QPointer<TAdvCell> guard(cell);
    const QPointer<TAdvDBItem> run(item);
    // The form stores its design when it closes, and stays open while that cannot be done.
    const qiv::core::DesignStore::FormStore store(*cell, [this, run](const QString &what) {
        using Outcome = qiv::core::DesignStore::Outcome;
        const Outcome outcome = storeItemDesign(run, what, qiv::core::DesignStore::formStaysOpen());
        return outcome == Outcome::Stored || outcome == Outcome::TheirsTaken;
    });
    cell->RunForm(item->Caption(), m_skinEngine, true);
    // The run may have started design mode, edited scripts or reset the layout: keep what it did.
    auto *dbCell = qobject_cast<TCustomDBCell *>(guard.data());
    if (dbCell && dbCell->ISDESIGN() && run)
        storeItemDesign(run, QStringLiteral("设计"), qiv::core::DesignStore::keptUntilNextStore());
}

QWidget *TCustomAdvDBListView::OpenItemForm(TAdvDBItem *AItem, bool AReadOnly)
{
    if (!AItem)
        return nullptr;
    TAdvCell *cell = cellToRun(AItem, AReadOnly, DatabaseName());
    return cell ? cell->RunForm(AItem->Caption(), m_skinEngine, false) : nullptr;
}

bool TCustomAdvDBListView::DesignItem()
{
    using Outcome = qiv::core::DesignStore::Outcome;
    TAdvDBItem *item = Selected();
    if (!item)
        return false;
    // Read afresh: the design starts from what is stored now, not from what this program read.
    LoadItemCell(item);
    if (!item->Cell())
        NewCell(item, CellClassOfKind(item->NodeType()));
    TAdvCell *cell = item->Cell();
    if (!cell)
        return false;
    if (auto *dbCell = qobject_cast<TCustomDBCell *>(cell))
        dbCell->SetDatabaseName(runDatabaseOf(cell));
    const QPointer<TAdvCell> guard(cell);
    cell->OnStoreNow = [view = QPointer<TCustomAdvDBListView>(this), item = QPointer<TAdvDBItem>(item)](QObject *) {
        try {
            if (view && item)
                view->SaveItemCell(item);
        } catch (const EAbort &) {
            // The write has shown its failure; the design goes on and is stored when it ends.
        }
    };
    struct StoreNowOff
    {
        QPointer<TAdvCell> cell;
        ~StoreNowOff()
        {
            if (cell)
                cell->OnStoreNow = nullptr;
        }
    } storeNowOff{guard};
    const QPointer<TAdvDBItem> designedItem(item);
    bool designed = false;
    // 取消 in the question about another program's store goes back to the dialog, with this design.
    for (;;) {
        designed = guard->Design(m_skinEngine);
        if (!designed || !guard || !designedItem)
            break;
        const Outcome outcome = storeItemDesign(designedItem, QStringLiteral("设计"), qiv::core::DesignStore::keptUntilNextStore());
        if (outcome == Outcome::TheirsTaken && designedItem)
            LoadItemCell(designedItem);
        if (outcome != Outcome::BackToEditor || !guard)
            break;
    }
    return designed;
}

void TCustomAdvDBListView::EditItemInfo(TAdvDBItem *AItem, const std::function<bool(QString &text)> &ask)
{
    if (!AItem || FieldIsButton().isEmpty())
        return;
    const QPointer<TAdvDBItem> item(AItem);
    NodeRepository repository = m_binding.repository();
    const std::optional<QString> now =
        qiv::core::editNodeInfo(this, repository, AItem->NodeID(), QStringLiteral("节点“%1”的标题").arg(AItem->Caption()), ask);
    if (!now || !item)
        return;
    item->SetInfo(*now);
    m_binding.announce();
}

void TCustomAdvDBListView::headerClicked(int section)
{
    const QString title = headerItem()->text(section);
    if (title == QStringLiteral("名称")) {
        sortItems(section, Qt::AscendingOrder);
    } else if (title == QStringLiteral("类型")) {
        LoadItemsFrame(m_rootId, false, false);
    }
}

void TCustomAdvDBListView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (m_popupMenu && topLevelItemCount() > 0) {
        if (QTreeWidgetItem *item = itemAt(e->position().toPoint())) {
            clearSelection();
            setCurrentItem(item);
        }
    }
    e->accept();
}

void TCustomAdvDBListView::contextMenuEvent(QContextMenuEvent *e)
{
    if (m_popupMenu) {
        m_popupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    QTreeWidget::contextMenuEvent(e);
}

TAdvDBListView::TAdvDBListView(QWidget *parent) : TCustomAdvDBListView(parent) {}
