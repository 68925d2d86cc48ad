/*
 * Gives the rows and columns of a QTreeWidget an object interface of items, sub-items and columns.
 * Both collections are reached through their static of(), which finds or makes one as a child of
 * the view. Captions, images and check states live in the QTreeWidgetItem itself, so a wrapper
 * made late shows the same values. A hash in the row collection maps each row to its wrapper. Rows
 * must leave through Delete, Clear or SetCount, which detach the wrapper before the row is freed.
 */
#include "platform/widgets/std/TListItems.h"

#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TTreeNodes.h"
#include "platform/widgets/std/ViewItemsData.h"
#include "platform/vcl/EListError.h"
#include "platform/text/BuildSize.h"
#include "platform/text/ObjectHold.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

namespace {
[[noreturn]] void outOfBounds(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
} // namespace

// TListItem

TListItem::TListItem(TListItems *owner, QTreeWidgetItem *item) : QObject(owner), m_owner(owner), m_item(item) {}

// The other methods reach the row through here. TListItems::forget nulls m_item, so a wrapper kept
// after its row went throws instead of reaching freed memory.
QTreeWidgetItem *TListItem::item() const
{
    if (!m_item)
        throw EListError(QStringLiteral("列表项已被删除"));
    return m_item;
}

QString TListItem::Caption() const { return item()->text(0); }
void TListItem::SetCaption(const QString &value)
{
    qiv::text::checkShownLine(value);
    item()->setText(0, value);
}
// A partly checked row reads as false, and so does one that has no check state at all.
bool TListItem::Checked() const { return item()->checkState(0) == Qt::Checked; }
void TListItem::SetChecked(bool value) { item()->setCheckState(0, value ? Qt::Checked : Qt::Unchecked); }

// Cut and drop target are kept in the wrapper alone; focus and selection are read from the view,
// so user actions show here at once. An index outside 0 to 2 means selected.
bool TListItem::State(int index) const
{
    switch (index) {
    case 0: return m_cut;
    case 1: return m_dropTarget;
    case 2: return ListView()->currentItem() == item();
    default: return item()->isSelected();
    }
}
void TListItem::SetState(int index, bool value)
{
    switch (index) {
    case 0: m_cut = value; break;
    case 1: m_dropTarget = value; break;
    // NoUpdate moves the focus and leaves the selection as it is. Taking the focus away acts only
    // if this row has it, so another row's focus is not lost.
    case 2:
        if (value)
            ListView()->setCurrentItem(item(), 0, QItemSelectionModel::NoUpdate);
        else if (State(2))
            ListView()->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        break;
    default: item()->setSelected(value); break;
    }
}
namespace {
// The role of each image slot: image, overlay, state image.
constexpr int kImageRoles[3] = {qiv::controls::ImageIndexRole, qiv::controls::OverlayIndexRole,
                                qiv::controls::StateIndexRole};
} // namespace

int TListItem::Image(int index) const
{
    // A slot outside 0 to 2 reads as -1, and SetImage ignores it.
    return index >= 0 && index < 3 ? qiv::controls::itemNumber(item(), kImageRoles[index]) : -1;
}
void TListItem::SetImage(int index, int value)
{
    if (index >= 0 && index < 3)
        item()->setData(0, kImageRoles[index], value);
}
int TListItem::SubItemImage(int index) const { return qiv::controls::subItemImages(item()).value(index, -1); }
void TListItem::SetSubItemImage(int value, int index)
{
    if (index < 0)
        return;
    QList<int> images = qiv::controls::subItemImages(item());
    // The gap up to the index is filled with -1, for no image: setting index 2 on an empty list
    // stores -1, -1 and the value.
    while (images.size() <= index)
        images << -1;
    images[index] = value;
    qiv::controls::setSubItemImages(item(), images);
}

QStringList TListItem::SubItems() const { return subItemsOf(item()); }
// A stored count decides how many texts are returned, so empty ones at the end survive. Without it
// the empty tail is cut: the column texts "a", "b", "", "" give just "b", while a stored count of
// 3 gives "b" and two empty strings.
QStringList TListItem::subItemsOf(const QTreeWidgetItem *row)
{
    QStringList out;
    const QVariant count = row->data(0, qiv::controls::SubItemCountRole);
    int last = row->columnCount() - 1;
    if (count.isValid())
        last = count.toInt();
    else {
        while (last > 0 && row->text(last).isEmpty())
            --last;
    }
    for (int i = 1; i <= last; ++i)
        out << row->text(i);
    return out;
}
void TListItem::SetSubItems(const QStringList &value)
{
    QTreeWidgetItem *row = item();
    // The old texts are blanked first, or a shorter list would leave the tail of a longer one
    // behind.
    for (int i = 1; i < row->columnCount(); ++i)
        row->setText(i, QString());
    for (int i = 0; i < value.size(); ++i)
        row->setText(i + 1, value[i]);
    row->setData(0, qiv::controls::SubItemCountRole, int(value.size()));
}

// The view is asked each time, so the index stays right after rows before it are inserted or
// deleted.
int TListItem::Index() const { return ListView()->indexOfTopLevelItem(item()); }
QTreeWidget *TListItem::ListView() const { return m_owner->view(); }

// Copies what the row shows. Data, the state flags and the place in an icon style stay this item's
// own.
void TListItem::Assign(TListItem *source)
{
    if (!source || source == this)
        return;
    SetCaption(source->Caption());
    SetSubItems(source->SubItems());
    item()->setCheckState(0, source->item()->checkState(0));
    for (int i = 0; i < 3; ++i)
        SetImage(i, source->Image(i));
    qiv::controls::setSubItemImages(item(), qiv::controls::subItemImages(source->item()));
    m_indent = source->m_indent;
}
void TListItem::CancelEdit() { qiv::controls::closeItemEditor(ListView(), true); }
void TListItem::Delete() { m_owner->Delete(Index()); }
QRect TListItem::DisplayRect(int code) const
{
    // drBounds, drIcon, drLabel, drSelectBounds: the item, its picture, its caption, the item.
    QTreeWidget *view = ListView();
    if (auto *list = qobject_cast<TListView *>(view)) {
        const TListView::ItemParts parts = list->itemParts(item());
        // An item with no picture of its own answers with the rectangle of its state image.
        if (code == 1)
            return parts.icon.isEmpty() ? parts.state : parts.icon;
        if (code == 2)
            return parts.label;
        return parts.bounds;
    }
    const QRect row = view->visualItemRect(item());
    // A plain tree widget has no item parts, so a square at the row's left end stands for the
    // picture: a row 18 pixels high gives 18 by 18.
    if (code == 1)
        return QRect(row.topLeft(), QSize(row.height(), row.height()));
    if (code == 2)
        return view->visualRect(view->indexFromItem(item(), 0));
    return row;
}
bool TListItem::EditCaption()
{
    // The view opens an editor only for a row with this flag, and the flag stays set afterwards.
    // The result tells whether an editor is really open.
    item()->setFlags(item()->flags() | Qt::ItemIsEditable);
    ListView()->editItem(item(), 0);
    return qiv::controls::openItemEditor(ListView()) != nullptr;
}
namespace {
// Must differ from the roles TListView keeps on the same rows, UserRole + 30 and + 31.
constexpr int DataRole = Qt::UserRole + 32;
} // namespace
int TListItem::WorkArea() const
{
    auto *list = qobject_cast<TListView *>(ListView());
    return list ? list->workAreaAt(list->itemPosition(item())) : -1;
}
// A list view answers in content coordinates, and asking may first give places to items that have
// none. Another tree widget answers with the row's rectangle in its viewport.
int TListItem::Left() const
{
    auto *list = qobject_cast<TListView *>(ListView());
    return list ? list->itemPosition(item()).x() : ListView()->visualItemRect(item()).left();
}
void TListItem::SetLeft(int value)
{
    if (auto *list = qobject_cast<TListView *>(ListView()))
        list->setItemPosition(item(), QPoint(value, Top()));
}
int TListItem::Top() const
{
    auto *list = qobject_cast<TListView *>(ListView());
    return list ? list->itemPosition(item()).y() : ListView()->visualItemRect(item()).top();
}
void TListItem::SetTop(int value)
{
    if (auto *list = qobject_cast<TListView *>(ListView()))
        list->setItemPosition(item(), QPoint(Left(), value));
}
qint64 TListItem::Data() const { return item()->data(0, DataRole).toLongLong(); }
void TListItem::SetData(qint64 value) { item()->setData(0, DataRole, value); }

void TListItem::MakeVisible(bool) { ListView()->scrollToItem(item()); }
void TListItem::Update() { ListView()->viewport()->update(ListView()->visualItemRect(item())); }

// TListItems

TListItems::TListItems(QTreeWidget *owner) : QObject(owner), m_view(owner) { setObjectName(QStringLiteral("Items")); }

// The collection is looked up by type among the view's direct children, so each call for one view
// gives the same object, and it is destroyed with the view.
TListItems *TListItems::of(QTreeWidget *view)
{
    if (auto *items = view->findChild<TListItems *>(QString(), Qt::FindDirectChildrenOnly))
        return items;
    return new TListItems(view);
}

TListItem *TListItems::itemOf(QTreeWidgetItem *row)
{
    if (!row)
        return nullptr;
    // The reference lets a missing entry be filled in place. The key is the row's address, so the
    // entry has to go before the row is freed; a new row at the same address would otherwise get
    // the old wrapper.
    TListItem *&item = m_items[row];
    if (!item)
        item = new TListItem(this, row);
    return item;
}

int TListItems::Count() const { return m_view->topLevelItemCount(); }
void TListItems::SetCount(int value)
{
    // Rows go one by one through Delete so that their wrappers are detached. A negative value
    // counts as 0 here, which ends the loop at an empty view.
    while (Count() > std::max(0, value))
        Delete(Count() - 1);
    if (Count() >= value)
        return;
    qiv::text::ObjectHold::refuseRestructure(m_view, "Count");
    // Size check and share come before the first row is made. Going from 3 rows to 5 then makes
    // two rows and inserts them in one call.
    qiv::text::checkTableSize(value, std::max(1, m_view->columnCount()));
    holdRows(value);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(value - Count());
    while (Count() + rows.size() < value)
        rows << newRow();
    m_view->insertTopLevelItems(Count(), rows);
}
TListItem *TListItems::Item(int index)
{
    if (index < 0 || index >= Count())
        outOfBounds(index);
    QTreeWidgetItem *row = m_view->topLevelItem(index);
    // An owner-data view's row is filled by OnData before it is handed out.
    if (auto *list = qobject_cast<TListView *>(m_view))
        list->fillRow(row);
    return itemOf(row);
}
// Copies the contents of value into the row already there; the row and its wrapper are not
// exchanged.
void TListItems::SetItem(TListItem *value, int index) { Item(index)->Assign(value); }

TListItem *TListItems::Add() { return Insert(Count()); }
TListItem *TListItems::Insert(int index)
{
    qiv::text::ObjectHold::refuseRestructure(m_view, "Insert");
    if (index < 0 || index > Count())
        outOfBounds(index);
    // An index equal to Count() appends. The share is taken before the row is made, so that a
    // throw here leaves no row without an owner.
    holdRows(Count() + 1);
    QTreeWidgetItem *row = newRow();
    m_view->insertTopLevelItem(index, row);
    return itemOf(row);
}
void TListItems::holdRows(qint64 rows)
{
    // The share is set to the new total, not changed by a difference: 10 rows of 3 columns count
    // as 30 cells. A view without columns counts as having one.
    m_held.resize(rows * std::max(1, m_view->columnCount()) * qiv::text::kHeldCellBytes);
}
QTreeWidgetItem *TListItems::newRow() const
{
    auto *row = new QTreeWidgetItem;
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for a row that has a check state, so a new row gets one from the
    // start.
    if (auto *list = qobject_cast<TListView *>(m_view); list && list->Checkboxes())
        row->setCheckState(0, Qt::Unchecked);
    return row;
}
void TListItems::Assign(TListItems *source)
{
    if (!source || source == this)
        return;
    qiv::text::ObjectHold::refuseRestructure(m_view, "Assign");
    // The handlers the clear and the adds run may free either view or add to the source.
    const qiv::text::ObjectHold holdSource(source->m_view);
    const qiv::text::ObjectHold hold(m_view);
    const auto gone = [&] {
        return qiv::text::ObjectHold::isFreed(source->m_view) || qiv::text::ObjectHold::isFreed(m_view);
    };
    // The count is fixed before copying, so rows that handlers add to the source meanwhile are not
    // copied. The loop also asks the source's current count, as rows may go too.
    const int count = source->Count();
    Clear();
    for (int i = 0; i < count && i < source->Count() && !gone(); ++i)
        Add()->Assign(source->Item(i));
}
void TListItems::BeginUpdate()
{
    // Calls nest: the outermost BeginUpdate stops painting, and its matching EndUpdate starts it
    // again.
    if (m_updates++ == 0)
        m_view->setUpdatesEnabled(false);
}
void TListItems::EndUpdate()
{
    // A surplus EndUpdate is ignored, which keeps the counter from falling below zero.
    if (m_updates > 0 && --m_updates == 0)
        m_view->setUpdatesEnabled(true);
}
void TListItems::Clear()
{
    qiv::text::ObjectHold::refuseRestructure(m_view, "Clear");
    while (Count() > 0)
        Delete(Count() - 1);
}
void TListItems::Delete(int index)
{
    qiv::text::ObjectHold::refuseRestructure(m_view, "Delete");
    if (index < 0 || index >= Count())
        outOfBounds(index);
    QTreeWidgetItem *row = m_view->takeTopLevelItem(index);
    // takeTopLevelItem hands the row over to this method. The wrapper is detached before the row
    // is deleted, and the share shrinks to the rows left.
    forget(row);
    delete row;
    holdRows(Count());
}
int TListItems::IndexOf(TListItem *value) const
{
    // Gives -1 for null, for a deleted row and for an item of another view.
    return value && value->m_item ? m_view->indexOfTopLevelItem(value->m_item) : -1;
}
void TListItems::forget(QTreeWidgetItem *row)
{
    if (TListItem *item = m_items.take(row)) {
        item->m_item = nullptr;
        item->deleteLater(); // the item may be the one whose Delete is running
    }
}

// TListColumns

TListColumns::TListColumns(QTreeWidget *view) : QObject(view), m_view(view) { setObjectName(QStringLiteral("Columns")); }

TListColumns *TListColumns::of(QTreeWidget *view)
{
    if (auto *columns = view->findChild<TListColumns *>(QString(), Qt::FindDirectChildrenOnly))
        return columns;
    return new TListColumns(view);
}

int TListColumns::Count() const { return m_view->columnCount(); }
TListColumn *TListColumns::Items(int index) const { return TListColumn::of(m_view, index); }
TListColumn *TListColumns::Add()
{
    m_view->setColumnCount(m_view->columnCount() + 1);
    return Items(Count() - 1);
}
void TListColumns::Delete(int index)
{
    if (index < 0 || index >= Count())
        outOfBounds(index);
    // The columns after it move one place to the left; their objects follow their numbers.
    QTreeWidgetItem *header = m_view->headerItem();
    for (int i = index; i + 1 < Count(); ++i)
        header->setText(i, header->text(i + 1));
    for (int r = 0; r < m_view->topLevelItemCount(); ++r) {
        QTreeWidgetItem *row = m_view->topLevelItem(r);
        for (int i = index; i + 1 < Count(); ++i)
            row->setText(i, row->text(i + 1));
    }
    // The object that goes is the one with the last number. Deleting column 1 of 4 moves the texts
    // of 2 and 3 to the left and removes Column3; Column1 and Column2 now show the moved texts.
    delete m_view->findChild<TListColumn *>(QStringLiteral("Column%1").arg(Count() - 1), Qt::FindDirectChildrenOnly);
    m_view->setColumnCount(Count() - 1);
}
void TListColumns::Clear()
{
    while (Count() > 0)
        Delete(Count() - 1);
}

// TListColumn

TListColumn::TListColumn(QTreeWidget *view, int index) : QObject(view), m_view(view), m_index(index) {}

TListColumn *TListColumn::of(QTreeWidget *view, int index)
{
    if (index < 0 || index >= view->columnCount())
        outOfBounds(index);
    // The object name is the key by which a column is found again, so renaming a column object
    // would make the next call create a second one.
    const QString name = QStringLiteral("Column%1").arg(index);
    if (auto *column = view->findChild<TListColumn *>(name, Qt::FindDirectChildrenOnly))
        return column;
    auto *column = new TListColumn(view, index);
    column->setObjectName(name);
    return column;
}

QString TListColumn::Caption() const { return m_view->headerItem()->text(m_index); }
void TListColumn::SetCaption(const QString &value) { m_view->headerItem()->setText(m_index, value); }
int TListColumn::Width() const { return m_view->columnWidth(m_index); }
void TListColumn::SetWidth(int value)
{
    // A limit of 0 means none. The maximum is applied last and wins over a larger minimum: with
    // limits 80 and 50, a width of 60 becomes 80 and then 50.
    if (m_minWidth > 0)
        value = std::max(value, m_minWidth);
    if (m_maxWidth > 0)
        value = std::min(value, m_maxWidth);
    m_view->setColumnWidth(m_index, std::max(0, value));
}
void TListColumn::SetMinWidth(int value)
{
    // Setting the present width again brings it within the new limit at once.
    m_minWidth = std::max(0, value);
    SetWidth(Width());
}
void TListColumn::SetMaxWidth(int value)
{
    m_maxWidth = std::max(0, value);
    SetWidth(Width());
}
void TListColumn::SetAutoSize(bool value)
{
    m_autoSize = value;
    m_view->header()->setSectionResizeMode(m_index, value ? QHeaderView::Stretch : QHeaderView::Interactive);
}
void TListColumn::Assign(TListColumn *source)
{
    if (!source || source == this)
        return;
    SetCaption(source->Caption());
    // The limits are copied before the width, because SetWidth clamps against them.
    m_minWidth = source->m_minWidth;
    m_maxWidth = source->m_maxWidth;
    SetWidth(source->Width());
    SetAutoSize(source->m_autoSize);
    m_imageIndex = source->m_imageIndex;
    m_tag = source->m_tag;
}
