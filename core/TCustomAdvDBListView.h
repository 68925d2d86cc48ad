#pragma once

#include "core/DesignStore.h"
#include "core/NodeColumnProperties.h"
#include "core/NodeTableBinding.h"
#include "core/TAdvDBItem.h"
#include "core/TCustomAdvTreeView.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <optional>

class TAdvCell;
class TDataSource;
class TSeSkinEngine;

// The list of one folder of a node table (RootID): its nodes as lines of caption and kind, folders
// too with DisplayFold. New nodes, renaming, deleting, copying and pasting go to the table before
// the list shows them, and the other views of the table are told; a refused or failed change
// leaves list and table as they were. Running a node writes its cell back when the run changed it.
// Only the administrator deletes a folder that holds rows the user may not see.
class TCustomAdvDBListView : public QTreeWidget,
                             public qiv::core::NodeTableView,
                             public qiv::core::NodeColumnProperties
{
    Q_OBJECT
    Q_PROPERTY(int RootID READ RootID WRITE SetRootID)
    Q_PROPERTY(bool DisplayFold READ DisplayFold WRITE SetDisplayFold)
    Q_PROPERTY(TCustomAdvTreeView::TConfirmOptions ConfirmOptions READ ConfirmOptions WRITE SetConfirmOptions)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    QIV_NODE_COLUMN_PROPERTIES

public:
    using TConfirmOptions = TCustomAdvTreeView::TConfirmOptions;

    explicit TCustomAdvDBListView(QWidget *parent = nullptr);
    ~TCustomAdvDBListView() override;

    int RootID() const { return m_rootId; }
    // A different folder reloads the list.
    void SetRootID(int Value);
    bool DisplayFold() const { return m_displayFold; }
    void SetDisplayFold(bool Value) { m_displayFold = Value; }
    TConfirmOptions ConfirmOptions() const { return m_confirmOptions; }
    void SetConfirmOptions(TConfirmOptions Value) { m_confirmOptions = Value; }
    TDataSource *DataSource() const { return m_binding.DataSource(); }
    void SetDataSource(TDataSource *Value);
    // Handed to every form and designer the list opens; not owned.
    TSeSkinEngine *SeSkinEngine() const { return m_skinEngine; }
    void SetSeSkinEngine(TSeSkinEngine *Value) { m_skinEngine = Value; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *Value) { m_popupMenu = Value; }
    // The pictures by number: an item shows its kind's.
    QList<QIcon> SmallImages;

    TAdvDBItem *Selected() const;
    // The selected item's id; -1 when nothing is selected.
    int ActiveID() const;
    bool Changing() const override { return m_binding.Changing(); }
    void SetChanging(bool Value) { m_binding.SetChanging(Value); }
    // The bound table's database name, where its nodes' cells run.
    QString DatabaseName() const { return m_binding.databaseName(); }
    // The ids last copied, the selected item's first.
    QStringList Clipboard() const { return m_clipboard; }

    // Rebuilds the list with the rows under ARootID, by kind and index (by caption, then kind, with
    // ByName); with LoadData every item's cell is read too. Does nothing while busy, while the
    // table is closed or while a column check fails.
    void LoadItemsFrame(int ARootID, bool LoadData, bool ByName);
    TAdvDBItem *FindItem(int ANodeID) const;
    TAdvDBItem *SelectItem(int ANodeID);
    // A node of the kind under RootID, written with its cell, then shown at the end of the list
    // (AddItem) or before AItem (InsertItem, at the end for none); selected and in caption
    // editing. Nil when the list has no folder (RootID -1) or the write failed (which was shown).
    TAdvDBItem *AddItem(int AKind, const QString &ACaption);
    virtual TAdvDBItem *InsertItem(TAdvDBItem *AItem, int AKind, const QString &ACaption);
    virtual void AttachCell(TAdvDBItem *AItem, TAdvCell *ACell);
    // Makes a cell of the class for the item, carrying its id, and attaches it; nil for a nil class.
    TAdvCell *NewCell(TAdvDBItem *AItem, TCellClass AClass);

    // Deletes the selected items, a folder with every row below it, after the confirmation; all or
    // nothing, and only as they were read when the delete was asked for: another program's change
    // among them since is asked about (DesignStore). A user who is not the administrator cannot
    // delete a folder holding hidden rows.
    void DeleteItems();
    void CopyItems();
    // Copies the copied nodes with everything below them into the selected folder, or into the
    // list's folder when nothing is selected; all or nothing.
    void PasteItems();

    // Runs the selected item's cell in its own modal form; writes the cell back when the run
    // marked it changed (ISDESIGN) and clears the mark.
    void RunItemModal(bool AReadOnly);
    // The item's run form, made but not shown, for embedding; nil when it has no cell.
    QWidget *OpenItemForm(TAdvDBItem *AItem, bool AReadOnly);
    // Runs the selected item's cell designer and writes the cell when it was confirmed.
    bool DesignItem();
    // "编辑模板节点信息": the item's title edited through ask, from the row as stored when ask opens,
    // and stored only over that (editNodeInfo); the item shows what the row holds afterwards.
    void EditItemInfo(TAdvDBItem *AItem, const std::function<bool(QString &text)> &ask);

    // Reads the item's cell from its row (made when the item has none); nothing for a missing row
    // or an empty cell column.
    void LoadItemCell(TAdvDBItem *AItem);
    // Writes the item's caption (keeping its stored position) and, with SaveCell, its cell.
    void SaveItemRow(TAdvDBItem *AItem, bool SaveCell);
    // Writes the item's cell; a failure is shown, then raised as EAbort so the caller stops.
    void SaveItemCell(TAdvDBItem *AItem);
    int GetNewItemID();

    void tableOpened() override;
    void tableClosed() override;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    const qiv::core::NodeColumns &nodeColumns() const override { return m_binding.columns(); }
    void setNodeColumn(QString qiv::core::NodeColumns::*column, const QString &name) override;
    void reload();
    void layoutColumns();
    void headerClicked(int section);
    void captionEdited(QTreeWidgetItem *item, int column);
    TAdvDBItem *itemOf(QTreeWidgetItem *item) const;
    TAdvDBItem *newItemFromRow(const qiv::core::NodeRow &row, int position);
    // Where a reload would list the row of id among the items shown; -1 for the end.
    int storedPosition(qiv::core::NodeRepository &repository, int id) const;
    QList<TAdvDBItem *> selectedInOrder() const;
    // The cell ready to run, read when missing; nil when the item has none.
    TAdvCell *cellToRun(TAdvDBItem *item, bool readOnly, const QString &databaseName);
    QString runDatabaseOf(TAdvCell *cell) const;
    // Writes the item's cell; raises what the write raised.
    void writeItemCell(TAdvDBItem *AItem);
    // Writes the design the item's cell holds, offering 重试 while it cannot and asking when
    // another program stored it since (DesignStore::storeCell).
    qiv::core::DesignStore::Outcome storeItemDesign(TAdvDBItem *AItem, const QString &what, const QString &ifGivenUp);
    void reopenCaptionEditor(const QPointer<TAdvDBItem> &item, const QString &typed);
    bool confirm(const QString &context, const QString &text);

    qiv::core::NodeTableBinding m_binding;
    int m_rootId = 0;
    bool m_displayFold = false;
    TConfirmOptions m_confirmOptions = TConfirmOptions(TCustomAdvTreeView::coDelete1);
    TSeSkinEngine *m_skinEngine = nullptr;
    QPointer<QMenu> m_popupMenu;
    int m_rememberedId = -1;
    QStringList m_clipboard;
    bool m_filling = false;
};

// The node list as forms place it.
class TAdvDBListView : public TCustomAdvDBListView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAdvDBListView(QWidget *parent = nullptr);
};
