#pragma once

#include "core/NodeColumnProperties.h"
#include "core/NodeTableBinding.h"
#include "core/ShownRows.h"
#include "core/TAdvDBNode.h"
#include "core/TCustomAdvTreeView.h"
#include "platform/widgets/db/FailedWrite.h"

#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include <exception>
#include <functional>
#include <optional>

class TAdvCell;
class TDataSource;
class TSeSkinEngine;

// The tree of a node table: folders (and, with DisplayFile, every node) loaded by parent, new
// nodes, renaming, moving by dragging, deleting and copying whole branches, finding by caption and
// running a node's cell. Every change is written to the table before the tree shows it, and the
// other views of the table are told; a refused or failed change leaves tree and table as they were.
class TCustomAdvDBTreeView : public QTreeWidget,
                             public qiv::core::NodeTableView,
                             public qiv::core::NodeColumnProperties,
                             public qiv::core::NodeImages
{
    Q_OBJECT
    Q_PROPERTY(bool EnDrag READ EnDrag WRITE SetEnDrag)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    QIV_NODE_COLUMN_PROPERTIES
    Q_PROPERTY(bool DisplayRoot READ DisplayRoot WRITE SetDisplayRoot)
    Q_PROPERTY(bool DisplayFile READ DisplayFile WRITE SetDisplayFile)
    Q_PROPERTY(TCustomAdvTreeView::TConfirmOptions ConfirmOptions READ ConfirmOptions WRITE SetConfirmOptions)

public:
    using TConfirmOptions = TCustomAdvTreeView::TConfirmOptions;
    using TCompareNodeFunc = std::function<bool(TAdvDBNode *Node, const QVariant &Param)>;

    explicit TCustomAdvDBTreeView(QWidget *parent = nullptr);
    ~TCustomAdvDBTreeView() override;

    bool EnDrag() const { return m_enDrag; }
    void SetEnDrag(bool Value) { m_enDrag = Value; }
    TDataSource *DataSource() const { return m_binding.DataSource(); }
    void SetDataSource(TDataSource *Value);
    bool DisplayRoot() const { return m_displayRoot; }
    void SetDisplayRoot(bool Value) { m_displayRoot = Value; }
    bool DisplayFile() const { return m_displayFile; }
    void SetDisplayFile(bool Value) { m_displayFile = Value; }
    TConfirmOptions ConfirmOptions() const { return m_confirmOptions; }
    void SetConfirmOptions(TConfirmOptions Value) { m_confirmOptions = Value; }
    // Handed to every form the tree runs; not owned.
    TSeSkinEngine *SeSkinEngine() const { return m_skinEngine; }
    void SetSeSkinEngine(TSeSkinEngine *Value) { m_skinEngine = Value; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *Value) { m_popupMenu = Value; }
    // Whether the right button offers the popup menu on an empty tree too, for a tree whose first
    // node is made from that menu (off: an empty tree offers none).
    void SetPopupWhenEmpty(bool Value) { m_popupWhenEmpty = Value; }
    // The pictures by number: a node shows its kind's, and the kind + 9 while selected.
    QList<QIcon> Images;
    QIcon imageOf(int index) const override;

    TAdvDBNode *Selected() const;
    // The selected node's id; -1 when nothing is selected.
    int ActiveID() const;
    bool Changing() const override { return m_binding.Changing(); }
    void SetChanging(bool Value) { m_binding.SetChanging(Value); }
    QString SearchText() const { return m_searchText; }
    void SetSearchText(const QString &Value) { m_searchText = Value; }
    int RootID() const { return m_rootId; }
    // The bound table's database name, where its nodes' cells run.
    QString DatabaseName() const { return m_binding.databaseName(); }

    // Rebuilds the tree below the root id from the table; with LoadData every node's cell is read
    // too. Does nothing while busy, while the table is closed or while a column check fails.
    void LoadNodesFrame(int ARootID, bool LoadData);
    TAdvDBNode *FindNode(int ANodeID) const;
    // The node's row as the bound table holds it now, shown in the tree or not; none when missing.
    std::optional<qiv::core::NodeRow> StoredNode(int ANodeID);
    TAdvDBNode *SelectNode(int ANodeID);
    // A node of the kind, written with its cell to the table and then added as the last sibling
    // of ANode (at the end of the top level for none), as the last child of the folder ANode, or
    // before ANode; selected and in label editing. Nil when refused or when the write failed.
    TAdvDBNode *AddNode(TAdvDBNode *ANode, int AKind, const QString &ACaption);
    TAdvDBNode *AddChildNode(TAdvDBNode *ANode, int AKind, const QString &ACaption);
    TAdvDBNode *InsertNode(TAdvDBNode *ANode, int AKind, const QString &ACaption);
    // Moves the node before ATarget (Before) or into the folder ATarget as its last child, after
    // the confirmation; the siblings are numbered anew. Refused into the node's own subtree.
    bool MoveNode(TAdvDBNode *ANode, TAdvDBNode *ATarget, bool Before);
    // Deletes the selected node and every row below it in the table, shown or not, with their
    // master/detail and dictionary rows, after the confirmation, only as they were read when the
    // delete was asked for: another program's change among them since is asked about
    // (DesignStore; 重新载入 shows the tree as it now is).
    void DeleteNode();
    // "编辑节点信息": the node's information text edited through ask, from the row as stored when
    // ask opens, and stored only over that (editNodeInfo); the node shows what the row holds
    // afterwards.
    void EditNodeInfo(TAdvDBNode *ANode, const std::function<bool(QString &text)> &ask);
    void CopyNodes();
    // Copies the copied branch into the selected folder; refused into the branch itself.
    void PasteNodes();

    bool AskFindString();
    TAdvDBNode *GetNextNode(TAdvDBNode *ANode) const;
    virtual TAdvDBNode *SearchNodeFrom(TAdvDBNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param);
    virtual TAdvDBNode *SearchNode(TAdvDBNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param,
                                   bool FromFirst);
    virtual TAdvDBNode *SearchNodeFull(TAdvDBNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param);
    virtual void FindNode1(TAdvDBNode *ANode);
    virtual void FindNextNode(bool AFromFirst);
    virtual void AttachCell(TAdvDBNode *ANode, TAdvCell *ACell);
    // Makes a cell of the class for the node, carrying its id, and attaches it; nil for a nil class.
    TAdvCell *NewCell(TAdvDBNode *ANode, TCellClass AClass);

    // Reads the node's cell from its row (made when the node has none); nothing for a missing row
    // or an empty cell column. Reading a cell is the only place a cell blob is decompressed.
    void LoadNodeCell(TAdvDBNode *ANode);
    // Writes the node's row (keeping its stored position) and, with SaveCell, its cell.
    void SaveNodeRow(TAdvDBNode *ANode, bool SaveCell);
    void SaveNodeCell(TAdvDBNode *ANode);

    // Runs the node's cell in its own modal form. A node whose kind has no run form here gets a
    // message naming the kind.
    void RunNodeModal(TAdvDBNode *ANode, bool AReadOnly);
    // The node's run form, made but not shown, for embedding; nil when the node has no cell or
    // its form cannot be made.
    QWidget *OpenNodeForm(TAdvDBNode *ANode, bool AReadOnly);
    // The script event editor's window for the node's cell, made but not shown; nil for a folder,
    // a report, chart, external-program or web node, a node without cell, or when no event editor
    // is installed. The cell is read when the node has none and runs on the bound node table's
    // database.
    QWidget *CreateNodeEventDesigner(TAdvDBNode *ANode);

    void tableOpened() override;
    void tableClosed() override;

signals:
    // The nodes and their cells are about to be built anew from the table: a cell whose changes
    // are not written yet must be written now or they are lost.
    void nodesAboutToReload();
    // The nodes were built anew: the node selected before may be gone, or another one current.
    void nodesReloaded();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;

private:
    const qiv::core::NodeColumns &nodeColumns() const override { return m_binding.columns(); }
    void setNodeColumn(QString qiv::core::NodeColumns::*column, const QString &name) override;
    void reload();
    // Commits and closes the caption editor still open, if any.
    void endOpenEdit();
    // The box of a name that could not be stored, if one is due: the question about another
    // program's rename, or the failure with 重试. Shown once the editor has closed (a box inside the
    // commit would take the editor's focus and close it under the commit), and before the tree
    // changes again.
    void reportFailedRename();
    // Runs a write the user asked for on the node table, the view marked busy meanwhile: a
    // failure of the database gets the box with 重试 (first: it has failed once already). True when
    // written.
    bool writeNodeTable(const qiv::controls::FailedWrite &box, const std::function<void()> &write,
                        std::exception_ptr first = nullptr);
    // Asks about a rename another program stored since the tree read the node, and settles it.
    void renameChanged(const QPointer<TAdvDBNode> &node, const QString &typed);
    TAdvDBNode *newNode(TAdvDBNode *parentNode, int index, std::optional<int> beforeId, int kind,
                        const QString &caption);
    int parentIdOf(const TAdvDBNode *node) const;
    // Puts the children of the node (the top nodes for none) in the order a load gives them.
    void arrange(TAdvDBNode *parentNode);
    TAdvDBNode *nodeAt(const QPoint &pos) const;
    bool acceptsDrop(TAdvDBNode *target, Qt::KeyboardModifiers modifiers) const;
    void scrollWhileDragging(const QPoint &pos);
    // The cell ready to run, read when missing; nil when the node has none or its form is missing
    // (which has been told).
    TAdvCell *cellToRun(TAdvDBNode *node, bool readOnly, const QString &databaseName);
    // Searches from the node and remembers the search; when nothing is found and the search did not
    // start at the first node, again from the first node if mayWrap agrees. Selects what it found.
    TAdvDBNode *searchRemembered(TAdvDBNode *from, const TCompareNodeFunc &Func, const QVariant &Param,
                                 const std::function<bool()> &mayWrap);
    bool confirm(const QString &context, const QString &text);
    void refuse(const QString &context, const QString &text);
    // After a write refused or given up: when the node of id (the one written, or the folder
    // written into) is shown but another program has deleted its row, the tree is read again
    // from the table, which is the truth, rather than go on showing what is no longer there.
    void showTableIfGone(int id);

    qiv::core::NodeTableBinding m_binding;
    // Every row of the table as the tree last read it, with the tree's own writes since.
    qiv::core::ShownRows m_shown{true};
    bool m_enDrag = false;
    bool m_displayRoot = true;
    bool m_displayFile = false;
    TConfirmOptions m_confirmOptions = TConfirmOptions(TCustomAdvTreeView::coDelete1) | TCustomAdvTreeView::coMove1;
    TSeSkinEngine *m_skinEngine = nullptr;
    QPointer<QMenu> m_popupMenu;
    bool m_popupWhenEmpty = false;
    int m_rootId = 0;
    // The parent id of the nodes at the top: the root's own parent while the root row is shown.
    int m_topParentId = 0;
    int m_rememberedId = -1;
    bool m_rememberedExpanded = false;
    QStringList m_clipboard;
    QString m_searchText;
    TCompareNodeFunc m_lastFunc;
    QVariant m_lastParam;
    TAdvDBNode *m_dragNode = nullptr;
    // The caption editor opened last; each editor knows its own node (EditorItem).
    QPointer<QWidget> m_openEditor;
    struct FailedRename
    {
        int id = 0;
        QString old;
        QString name;
        std::exception_ptr failure;
    };
    std::optional<FailedRename> m_failedRename;
    QPoint m_pressPos;
    bool m_dragging = false;
};

// The node tree as forms place it.
class TAdvDBTreeView : public TCustomAdvDBTreeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAdvDBTreeView(QWidget *parent = nullptr);
};
