/*
 * Shows the items of a collection as rows in a tool window where they can be added, deleted,
 * reordered and picked for the inspector. The window works through EditedCollection, which
 * ItemsCollection implements for grid columns and status panels. A change calls customize, alters
 * the collection inside an UpdateScope and then has RefreshItemList bring the rows up to date, as
 * these hold only copied text. While m_lock is above zero, selection signals neither store the
 * selection nor reach the inspector. A static list of open windows serves itemChanged and
 * ShowCollectionEditor.
 */
#include "designer/editors/TCollEditor.h"

#include "controls/grid/TColumn.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QScopedValueRollback>

using qiv::designer::EditedCollection;

namespace {

// The list is built at first use, so it does not depend on the order of static initialisation.
QList<QPointer<TCollEditor>> &editors()
{
    static QList<QPointer<TCollEditor>> list;
    return list;
}

// A collection class of the controls (grid columns, status bar panels): Count, Items, Add,
// Delete, Clear and Move, and BeginUpdate/EndUpdate where it has them.
template <class C>
class ItemsCollection : public EditedCollection
{
public:
    // The collection is watched, not owned: once it is destroyed, count gives 0 and item gives
    // null. Adding, removing, clearing and moving need a live collection.
    explicit ItemsCollection(C *items) : m_items(items) {}
    QObject *object() const override { return m_items; }
    int count() const override { return m_items ? m_items->Count() : 0; }
    QObject *item(int index) const override
    {
        return m_items && index >= 0 && index < m_items->Count() ? m_items->Items(index) : nullptr;
    }
    QString displayName(int index) const override
    {
        const auto *it = m_items && index >= 0 && index < m_items->Count() ? m_items->Items(index) : nullptr;
        if (!it)
            return QString();
        QString name;
        // The choice is made at compile time for each item class: one without DisplayName must
        // offer Text. An empty name falls back to the class name, so the row still has something
        // to show.
        if constexpr (requires { it->DisplayName(); })
            name = it->DisplayName();
        else
            name = it->Text();
        return name.isEmpty() ? QString::fromLatin1(it->metaObject()->className()) : name;
    }
    void add() override { m_items->Add(); }
    void remove(int index) override { m_items->Delete(index); }
    void clear() override { m_items->Clear(); }
    void move(int from, int to) override { m_items->Move(from, to); }
    void beginUpdate() override
    {
        // For a class without BeginUpdate this compiles to nothing, so UpdateScope can be used on
        // either kind.
        if constexpr (requires(C *c) { c->BeginUpdate(); })
            m_items->BeginUpdate();
    }
    void endUpdate() override
    {
        if constexpr (requires(C *c) { c->EndUpdate(); })
            m_items->EndUpdate();
    }
    void customize() override
    {
        // A class without SetState has no such mark to set, and the call does nothing.
        if constexpr (requires(C *c) { c->SetState(csCustomized); })
            if (m_items)
                m_items->SetState(csCustomized);
    }

private:
    QPointer<C> m_items;
};

// The rows a list drags name the list they come from, so that a drop is taken only from the same
// list of the same editor.
const QString kRowsMime = QStringLiteral("application/x-qiv-collection-rows");

class CollectionList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {kRowsMime}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &) const override
    {
        auto *data = new QMimeData;
        // The data is this widget's address as a decimal number, which dropRow works out again for
        // its own list. The dragged items are not named, because the selection still tells which
        // they are.
        data->setData(kRowsMime, QByteArray::number(quintptr(this)));
        return data;
    }
};

// The collection's begin/end update around a change, also when it raises.
class UpdateScope
{
public:
    explicit UpdateScope(EditedCollection &c) : m_c(c) { m_c.beginUpdate(); }
    // The blocks around its uses end the update before RefreshItemList reads the collection.
    ~UpdateScope() { m_c.endUpdate(); }

private:
    EditedCollection &m_c;
};

} // namespace

namespace qiv::designer {

std::unique_ptr<EditedCollection> gridColumnsCollection(TDBGridColumns *columns)
{
    return std::make_unique<ItemsCollection<TDBGridColumns>>(columns);
}

// The object's real class picks the adapter. Null or another class gives nullptr, for which
// ShowCollectionEditor opens no window.
std::unique_ptr<EditedCollection> editedCollectionOf(QObject *collection)
{
    if (auto *columns = qobject_cast<TDBGridColumns *>(collection))
        return gridColumnsCollection(columns);
    if (auto *panels = qobject_cast<TStatusPanels *>(collection))
        return std::make_unique<ItemsCollection<TStatusPanels>>(panels);
    return nullptr;
}

} // namespace qiv::designer

TCollEditor::TCollEditor(QWidget *inspectorWindow, std::unique_ptr<EditedCollection> collection, QObject *component,
                         int options, const qiv::designer::CollectionInspector &inspector)
    : QWidget(inspectorWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_collection(std::move(collection)), m_component(component), m_inspector(inspector), m_options(options)
{
    setObjectName(QStringLiteral("CollEditor"));
    setWindowTitle(QStringLiteral("CollEditor"));
    // Closing the window deletes it, so a pointer to it that is kept longer has to be a guarded
    // one.
    setAttribute(Qt::WA_DeleteOnClose);
    m_collectionObject = m_collection ? m_collection->object() : nullptr;
    const auto action = [this](const QString &text, const QString &hint, const QKeySequence &key, const char *name) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setShortcut(key);
        // The action is added to the window and its shortcut holds window-wide, so Insert and
        // Delete work while the focus is outside the list too.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    AddCmd = action(QStringLiteral("&Add"), QStringLiteral("Add New"), QKeySequence(Qt::Key_Insert), "AddCmd");
    DeleteCmd = action(QStringLiteral("&Delete"), QStringLiteral("Delete Selected"), QKeySequence(Qt::Key_Delete), "DeleteCmd");
    MoveUpCmd = action(QStringLiteral("Move &Up"), QStringLiteral("Move Selected Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                       "MoveUpCmd");
    MoveDownCmd = action(QStringLiteral("Move Dow&n"), QStringLiteral("Move Selected Down"),
                         QKeySequence(Qt::CTRL | Qt::Key_Down), "MoveDownCmd");
    SelectAllCmd = action(QStringLiteral("&Select All"), QString(), QKeySequence(), "SelectAllCmd");
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addAction(AddCmd);
    ToolBar1->addAction(DeleteCmd);
    ToolBar1->addSeparator();
    ToolBar1->addAction(MoveUpCmd);
    ToolBar1->addAction(MoveDownCmd);
    ListView1 = new CollectionList(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderHidden(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListView1->addActions({AddCmd, DeleteCmd, MoveUpCmd, MoveDownCmd, SelectAllCmd});
    ListView1->installEventFilter(this);
    // Dragging rows onto another row moves them there; the editor moves the items, never the view.
    ListView1->setDragEnabled(true);
    ListView1->setDragDropMode(QAbstractItemView::DragDrop);
    // After a drag that ends as a move, the Qt view removes the dragged rows itself. Ending it as
    // a copy leaves them for RefreshItemList to deal with.
    ListView1->setDefaultDropAction(Qt::CopyAction);
    ListView1->viewport()->setAcceptDrops(true);
    // Mouse and drag events go to the viewport and key presses to the list, so the filter is
    // needed on both.
    ListView1->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ListView1);
    const QFontMetrics fm(font());
    resize(fm.averageCharWidth() * 36, fm.lineSpacing() * 16);

    // Changing a collection can raise, and an exception must not escape from a slot into Qt's
    // event loop; guarded stops it here.
    connect(AddCmd, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { AddClick(); }); });
    connect(DeleteCmd, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { DeleteClick(); }); });
    connect(MoveUpCmd, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { MoveUpClick(); }); });
    connect(MoveDownCmd, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [this] { MoveDownClick(); }); });
    connect(SelectAllCmd, &QAction::triggered, this, [this] { SelectAll1Click(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        // While the code itself clears, fills or reselects the list, only the state of the
        // commands follows.
        if (m_lock == 0) {
            StoreSelection();
            // The inspector edits the row the list selects, however it came to be selected (a
            // new item, the arrow keys): a value typed there never lands on the row left before.
            ShowSelectedItem();
        }
        SelectionUpdate();
    });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
    // Adding needs no selected row, so this is set once from the options; the other commands are
    // set by SelectionUpdate.
    AddCmd->setEnabled(m_options & qiv::designer::coAdd);
    editors().append(this);
}

TCollEditor::~TCollEditor()
{
    editors().removeAll(this);
    editors().removeAll(nullptr);
}

// The result is a copy, so the static list may change while a caller goes through it. Its pointers
// are plain ones and hold only as long as the windows do.
QList<TCollEditor *> TCollEditor::openEditors()
{
    QList<TCollEditor *> list;
    for (const QPointer<TCollEditor> &e : std::as_const(editors()))
        if (e)
            list.append(e);
    return list;
}

// The changed object may be a part of a listed item, so the inner loop climbs its parents. For an
// object whose parent is the item at index 2, the first step at i = 2 finds nothing and the second
// finds the item. Each open editor that lists the item is refreshed.
void TCollEditor::itemChanged(QObject *item)
{
    for (TCollEditor *editor : openEditors()) {
        EditedCollection *c = editor->m_collection.get();
        bool listed = false;
        for (int i = 0; c && i < c->count() && !listed; ++i)
            for (QObject *o = item; o && !listed; o = o->parent())
                listed = c->item(i) == o;
        if (listed) {
            c->customize();
            editor->RefreshItemList();
        }
    }
}

QObject *TCollEditor::Collection() const
{
    return m_collectionObject;
}

// For a component named Grid1 and the name Columns the title becomes "Grid1.Columns"; without a
// component it is ".Columns".
void TCollEditor::setEditorName(const QString &name)
{
    if (name == m_editorName)
        return;
    m_editorName = name;
    setWindowTitle((m_component ? m_component->objectName() : QString()) + QLatin1Char('.') + name);
}

// Delete and the moves need both a selected row and their option flag, while Select All needs just
// one row in the list.
void TCollEditor::SelectionUpdate()
{
    const QList<int> rows = selectedRows();
    DeleteCmd->setEnabled(!rows.isEmpty() && (m_options & qiv::designer::coDelete));
    MoveUpCmd->setEnabled(!rows.isEmpty() && (m_options & qiv::designer::coMove));
    MoveDownCmd->setEnabled(!rows.isEmpty() && (m_options & qiv::designer::coMove));
    SelectAllCmd->setEnabled(ListView1->topLevelItemCount() > 0);
}

void TCollEditor::RefreshItemList()
{
    // The collection may have gone with its component while the window stayed open.
    if (!m_collection || !m_collectionObject)
        return;
    // A counter rather than a flag lets locked stretches nest, and the rollback restores the old
    // value on each way out, also after an exception.
    const QScopedValueRollback lock(m_lock, m_lock + 1);
    const int columns = m_collection->columnCount();
    QList<QStringList> texts;
    for (int i = 0; i < m_collection->count(); ++i) {
        QStringList row;
        // No columns means a plain list with the index before the name, such as "0 - Name". The
        // index is part of the text, so a move also changes the text of the rows it shifts.
        if (columns > 0) {
            for (int c = 0; c < columns; ++c)
                row << m_collection->columnText(c, i);
        } else {
            row << QStringLiteral("%1 - %2").arg(i).arg(m_collection->displayName(i));
        }
        texts.append(row);
    }
    // When all texts match, the rows stay as they are and keep their selection and scroll
    // position. An empty collection does not count as the same, so that old rows are cleared.
    bool same = !texts.isEmpty() && texts.size() == ListView1->topLevelItemCount();
    for (int i = 0; same && i < texts.size(); ++i)
        for (int c = 0; same && c < texts.at(i).size(); ++c)
            same = ListView1->topLevelItem(i)->text(c) == texts.at(i).at(c);
    if (same) {
        SelectionUpdate();
        return;
    }
    const int wanted = qMax(1, columns);
    // With real columns the captions are read afresh on each rebuild; a plain list touches its
    // header only when the number of columns changes.
    if (ListView1->columnCount() != wanted || columns > 0) {
        ListView1->setColumnCount(wanted);
        if (columns > 0) {
            QStringList captions;
            for (int c = 0; c < columns; ++c)
                captions << m_collection->columnCaption(c);
            ListView1->setHeaderLabels(captions);
            ListView1->setHeaderHidden(false);
        } else {
            ListView1->setHeaderHidden(true);
            ListView1->header()->setStretchLastSection(true);
        }
    }
    // This deletes the row items and their selection with them, so a caller that needs rows
    // selected afterwards has to select them again.
    ListView1->clear();
    // An item made with the list as its parent is appended to the list and owned by it.
    for (const QStringList &row : std::as_const(texts))
        new QTreeWidgetItem(ListView1, row);
    SelectionUpdate();
}

QList<int> TCollEditor::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->isSelected())
            rows.append(i);
    return rows;
}

// A row outside the list is skipped. Nothing is locked here: selectMoved holds m_lock around the
// call to keep the inspector out, while DeleteClick lets the new selection reach it.
void TCollEditor::selectRows(const QList<int> &rows)
{
    ListView1->clearSelection();
    for (int row : rows)
        if (QTreeWidgetItem *item = ListView1->topLevelItem(row))
            item->setSelected(true);
}

// An empty selection leaves the stored one as it was. Items are stored rather than row numbers,
// because a move changes the numbers.
void TCollEditor::StoreSelection()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    m_selection.clear();
    for (int row : rows)
        m_selection.append(m_collection->item(row));
}

void TCollEditor::AddClick()
{
    {
        // The lock covers just the clearing. It has to be gone when the new row is selected below,
        // as that selection is to reach the inspector.
        const QScopedValueRollback lock(m_lock, m_lock + 1);
        ListView1->clearSelection();
    }
    m_collection->customize();
    {
        const UpdateScope update(*m_collection);
        m_collection->add();
    }
    RefreshItemList();
    // The new item is taken to be the last one. In an empty list the index is -1, no row is found
    // and nothing is selected.
    const int last = ListView1->topLevelItemCount() - 1;
    if (QTreeWidgetItem *item = ListView1->topLevelItem(last)) {
        ListView1->setCurrentItem(item);
        item->setSelected(true);
        ListView1->scrollToItem(item);
    }
    StoreSelection();
}

void TCollEditor::DeleteClick()
{
    const QList<int> rows = selectedRows();
    // The first selected row is noted as the place to select afterwards: with rows 1 and 3 of five
    // deleted, row 1 is selected again and now holds the former row 2.
    const int noted = rows.isEmpty() ? -1 : rows.constFirst();
    if (!rows.isEmpty())
        m_collection->customize();
    {
        const UpdateScope update(*m_collection);
        // A fully selected collection is emptied in one call. The check for rows matters when both
        // counts are 0, where nothing is to be cleared.
        if (!rows.isEmpty() && rows.size() == m_collection->count()) {
            m_collection->clear();
        } else {
            // Going from the highest row down keeps the lower indexes right: removing 3 does not
            // shift 1, while removing 1 first would turn 3 into 2.
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                m_collection->remove(*it);
        }
    }
    RefreshItemList();
    int row = noted;
    // Deleting row 4 of five leaves four rows, so the noted 4 becomes 3. When no row is left it
    // becomes -1, and the component is shown instead.
    if (row >= ListView1->topLevelItemCount())
        row = ListView1->topLevelItemCount() - 1;
    if (row >= 0)
        selectRows({row});
    StoreSelection();
    // The inspector showed a deleted item: it shows the one now selected, or the component once
    // none is left.
    if (QObject *shown = row >= 0 ? m_collection->item(row) : nullptr) {
        if (m_inspector.showItem)
            m_inspector.showItem(shown);
    } else if (m_component && m_inspector.showComponent) {
        m_inspector.showComponent(m_component);
    }
}

namespace {

// Items are looked up by identity just before each move, as the moves before it have shifted the
// indexes. An item that is no longer there gives -1.
int indexOf(const EditedCollection &c, QObject *item)
{
    for (int i = 0; i < c.count(); ++i)
        if (c.item(i) == item)
            return i;
    return -1;
}

} // namespace

// The selected rows end up as one block that starts a place above the first of them. With C and E
// selected in A B C D E, insert starts at 1: C goes from 2 to 1, then E from 4 to 2, which gives A
// C E B D. If the top row is selected, the block closes up at row 0.
void TCollEditor::MoveUpClick()
{
    const QList<int> rows = selectedRows();
    // With all rows selected there is no other row to move past.
    if (rows.isEmpty() || rows.size() == m_collection->count())
        return;
    int insert = rows.constFirst() > 0 ? rows.constFirst() - 1 : rows.constFirst();
    QList<QPointer<QObject>> items;
    for (int row : rows)
        items.append(m_collection->item(row));
    m_collection->customize();
    {
        const UpdateScope update(*m_collection);
        for (const QPointer<QObject> &item : std::as_const(items)) {
            const int from = indexOf(*m_collection, item);
            if (from >= 0)
                m_collection->move(from, insert);
            ++insert;
        }
    }
    RefreshItemList();
    selectMoved(items);
}

// The mirror of MoveUpClick, with the block ending a place below the last selected row. With A and
// C selected in A B C D E, insert starts at 3: C goes from 2 to 3, then A from 0 to 2, which gives
// B D A C E.
void TCollEditor::MoveDownClick()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.size() == m_collection->count())
        return;
    const int lastIndex = m_collection->count() - 1;
    int insert = rows.constLast() < lastIndex ? rows.constLast() + 1 : rows.constLast();
    QList<QPointer<QObject>> items;
    for (int row : rows)
        items.append(m_collection->item(row));
    m_collection->customize();
    {
        const UpdateScope update(*m_collection);
        // Working from the last item back puts each one directly before the one just placed, so
        // their order is kept.
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            const int from = indexOf(*m_collection, *it);
            if (from >= 0)
                m_collection->move(from, insert);
            --insert;
        }
    }
    RefreshItemList();
    selectMoved(items);
}

void TCollEditor::selectMoved(const QList<QPointer<QObject>> &items)
{
    // The moved rows stay selected where they now stand, so that the next move takes them on.
    QList<int> rows;
    for (const QPointer<QObject> &item : items)
        if (const int row = item ? indexOf(*m_collection, item) : -1; row >= 0)
            rows.append(row);
    // The same items are selected as before the move, so under the lock the inspector is not
    // called again.
    const QScopedValueRollback lock(m_lock, m_lock + 1);
    selectRows(rows);
    // NoUpdate makes the first moved row current for the keyboard without replacing the selection
    // just made.
    if (QTreeWidgetItem *first = rows.isEmpty() ? nullptr : ListView1->topLevelItem(rows.constFirst()))
        ListView1->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    SelectionUpdate();
}

void TCollEditor::SelectAll1Click()
{
    {
        // Under the lock the inspector keeps what it shows, and the selection is stored once
        // afterwards.
        const QScopedValueRollback lock(m_lock, m_lock + 1);
        ListView1->selectAll();
    }
    StoreSelection();
}

void TCollEditor::ShowSelectedItem()
{
    if (!m_collection || !m_collectionObject)
        return;
    QTreeWidgetItem *current = ListView1->currentItem();
    // The current row goes first if it is selected, otherwise the topmost selected one. After
    // Shift+Down from row 1 to row 3 the inspector shows row 3, the one the user has just reached.
    int row = current && current->isSelected() ? ListView1->indexOfTopLevelItem(current) : -1;
    if (row < 0) {
        const QList<int> rows = selectedRows();
        if (rows.isEmpty())
            return;
        row = rows.constFirst();
    }
    QObject *item = m_collection->item(row);
    if (item && m_inspector.showItem) {
        // Noted so that the click which follows the same mouse press does not show the item a
        // second time.
        m_shownBySelection = item;
        m_inspector.showItem(item);
    }
}

void TCollEditor::ListView1Click()
{
    StoreSelection();
    if (ListView1->topLevelItemCount() == 0)
        return;
    const QList<int> rows = selectedRows();
    // A click that leaves nothing selected, such as Ctrl on the one selected row, shows the first
    // item.
    const int row = rows.isEmpty() ? 0 : rows.constFirst();
    QObject *item = m_collection->item(row);
    // The press that made this row the selected one has shown it already.
    const bool shown = item && item == m_shownBySelection;
    m_shownBySelection = nullptr;
    if (item && !shown && m_inspector.showItem)
        m_inspector.showItem(item);
}

// Gives the row a drag may land on, or -1 when moving is not allowed, the data comes from
// elsewhere, no row is under the pointer, or that row is itself selected and so names no new
// place.
int TCollEditor::dropRow(const QDropEvent *event) const
{
    const QMimeData *data = event->mimeData();
    if (!(m_options & qiv::designer::coMove) || !data
        || data->data(kRowsMime) != QByteArray::number(quintptr(ListView1)))
        return -1;
    QTreeWidgetItem *target = ListView1->itemAt(event->position().toPoint());
    return target && !target->isSelected() ? ListView1->indexOfTopLevelItem(target) : -1;
}

void TCollEditor::ListView1DragDrop(int row)
{
    int insert = row;
    QList<QPointer<QObject>> items;
    for (int selected : selectedRows())
        items.append(m_collection->item(selected));
    m_collection->customize();
    {
        const UpdateScope update(*m_collection);
        // In A B C D E, D and E dropped on B start with insert at 1: D goes there, insert becomes
        // 2 and E follows, giving A D E B C. A and B dropped on D keep insert at 3: after A has
        // moved, B stands at 0 and goes to 3 as well, pushing A up, which gives C D A B E.
        for (const QPointer<QObject> &item : std::as_const(items)) {
            const int from = indexOf(*m_collection, item);
            if (from < 0)
                continue;
            m_collection->move(from, insert);
            // Items from below stay in order behind the first one; items from above close the gap.
            if (from > insert && insert < m_collection->count())
                ++insert;
        }
    }
    RefreshItemList();
    const QScopedValueRollback lock(m_lock, m_lock + 1);
    // After a drop no row is selected, and the stored selection stays as it was before.
    ListView1->clearSelection();
}

bool TCollEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1->viewport()
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        // Qt's drag enter and drag move events derive from QDropEvent, so the cast holds for all
        // three types. Returning true in either case keeps the event from the view, which would
        // otherwise handle the drop itself.
        auto *drop = static_cast<QDropEvent *>(event);
        const int row = dropRow(drop);
        if (row < 0) {
            // A drag enters before it is over a row; the rows say whether it may land.
            if (event->type() == QEvent::DragEnter && drop->mimeData() && drop->mimeData()->hasFormat(kRowsMime))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop)
            qiv::ui::guarded(this, [this, row] { ListView1DragDrop(row); });
        return true;
    }
    // The filter sees the press before the list does, so only a selection made by this very press
    // can suppress the click. A second click on a selected row therefore shows its item again.
    if (watched == ListView1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_shownBySelection = nullptr;
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        // Typing in the list does nothing: no search among the rows.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Codes 33 to 126 are the printable ASCII characters without the space; arrow keys, the
        // space and control characters go on to the list.
        if (text.size() == 1 && text.at(0).unicode() >= 33 && text.at(0).unicode() <= 126)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCollEditor::closeEvent(QCloseEvent *event)
{
    // The inspector may still show an item of this list, so it is turned back to the component
    // before the window goes.
    if (m_component && m_inspector.showComponent)
        m_inspector.showComponent(m_component);
    QWidget::closeEvent(event);
}

// Opens one window for each component, collection and name, the name compared without regard to
// case. If such a window is open it is brought to the front with the options and inspector it was
// made with, and the adapter passed in is freed on return.
TCollEditor *ShowCollectionEditor(QWidget *inspectorWindow, QObject *component, int options, const QString &editorName,
                                  std::unique_ptr<EditedCollection> collection,
                                  const qiv::designer::CollectionInspector &inspector)
{
    if (!collection)
        return nullptr;
    QObject *object = collection->object();
    for (TCollEditor *open : TCollEditor::openEditors()) {
        if (open->Component() == component && open->Collection() == object &&
            open->editorName().compare(editorName, Qt::CaseInsensitive) == 0) {
            open->show();
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    // A failure while setting up frees the new editor silently: nothing is shown.
    QPointer<TCollEditor> editor;
    // If the constructor throws, the pointer is still null and deleting it does nothing; if a
    // later step throws, the half-ready window is deleted.
    try {
        editor = new TCollEditor(inspectorWindow, std::move(collection), component, options, inspector);
        editor->setEditorName(editorName);
        editor->RefreshItemList();
        editor->show();
    } catch (const std::exception &) {
        delete editor.data();
        return nullptr;
    }
    return editor;
}

// The plain way in, with adding, deleting and moving all allowed; a caller that wants to allow
// less uses ShowCollectionEditor with its own options.
TCollEditor *EditCollection(QWidget *inspectorWindow, QObject *component, std::unique_ptr<EditedCollection> collection,
                            const QString &editorName, const qiv::designer::CollectionInspector &inspector)
{
    return ShowCollectionEditor(inspectorWindow, component,
                                qiv::designer::coAdd | qiv::designer::coDelete | qiv::designer::coMove, editorName,
                                std::move(collection), inspector);
}
