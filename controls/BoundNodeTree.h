#pragma once

#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/VclControl.h"

#include "core/NodeRepository.h"
#include "core/ShownRows.h"
#include "core/TCustomAdvTreeView.h"

#include "platform/data/TDataLink.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItem>

#include <functional>
#include <memory>
#include <optional>

Q_MOC_INCLUDE("platform/data/TDataSource.h")

class TDataSet;
class TDataSource;

namespace qiv::controls {

// A node of a tree over a self-referencing table: a tree item that knows its row's id.
class BoundNode : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
    Q_PROPERTY(int NodeID READ NodeID WRITE SetNodeID)

public:
    explicit BoundNode(const QString &caption = QString());
    using QTreeWidgetItem::parent;

    int NodeID() const { return m_nodeId; }
    void SetNodeID(int Value) { m_nodeId = Value; }
    QString Text() const { return text(0); }
    void SetText(const QString &Value) { setText(0, Value); }
    BoundNode *parentNode() const;
    // 0 for a node at the top.
    int depth() const;
    bool isBelow(const BoundNode *ancestor) const;
    // The node after this one in depth-first order, or nullptr after the last.
    BoundNode *next() const;
    Q_INVOKABLE virtual void Assign(QObject *Source);

    // The tree's image shown for the node, and the one shown while it is selected.
    int ImageIndex = -1;
    int SelectedIndex = -1;
    // With the tree's image lists set, the node shows the picture of Images at its ImageIndex
    // (SelectedIndex while selected) and left of it the one of StateImages at its StateIndex;
    // without them the picture of the tree's Images icons. The picture numbers the script's
    // node items read and write are these fields.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    int m_nodeId = 0;
};

// What both trees over a node table share: the column properties and the check of them, the data
// link that reloads the tree when its table opens, loading below a root with the selection kept
// across reloads, the busy mark, searches over the captions, new ids, deleting, copying and
// pasting a branch, moving by dragging with the mouse and the command menu. Every statement goes
// through the node repository of the bound table: values bound, names quoted. Errors of the
// data layer reach the caller of a public operation; those of a menu command or a mouse action
// are shown in the error box.
class BoundNodeTree : public QTreeWidget, public VclControl<BoundNodeTree>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool ShowButtons READ ShowButtons WRITE SetShowButtons)
    Q_PROPERTY(bool ShowLines READ ShowLines WRITE SetShowLines)
    Q_PROPERTY(bool ShowRoot READ ShowRoot WRITE SetShowRoot)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(int SortType READ SortType WRITE SetSortType)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(int DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(int DragCursor READ DragCursor WRITE SetDragCursor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool ParentCtl3D READ ParentCtl3D WRITE SetParentCtl3D)
    Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString FieldDataID READ FieldDataID WRITE SetFieldDataID)
    Q_PROPERTY(QString FieldParent READ FieldParent WRITE SetFieldParent)
    Q_PROPERTY(QString FieldDisplay READ FieldDisplay WRITE SetFieldDisplay)
    Q_PROPERTY(QString FieldIsButton READ FieldIsButton WRITE SetFieldIsButton)
    Q_PROPERTY(bool DisplayRoot READ DisplayRoot WRITE SetDisplayRoot)
    Q_PROPERTY(bool DisplayFile READ DisplayFile WRITE SetDisplayFile)
    Q_PROPERTY(TCustomAdvTreeView::TConfirmOptions ConfirmOptions READ ConfirmOptions WRITE SetConfirmOptions)
    Q_PROPERTY(bool EnDrag READ EnDrag WRITE SetEnDrag)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(TSeSkinEngine *SeSkinEngine READ SeSkinEngine WRITE SetSeSkinEngine)
    Q_PROPERTY(int RootID READ RootID WRITE SetRootID)
    Q_PROPERTY(int ActiveID READ ActiveID)
    Q_PROPERTY(bool Changing READ Changing WRITE SetChanging)
    Q_PROPERTY(QString SearchText READ SearchText)
    Q_PROPERTY(TImageList *Images READ ImageList WRITE SetImageList)
    Q_PROPERTY(TImageList *StateImages READ StateImageList WRITE SetStateImageList)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    using TCompareNodeFunc = std::function<bool(BoundNode *Node, const QVariant &Param)>;
    using TNodeEvent = std::function<void(BoundNodeTree *Sender, BoundNode *Node)>;

    explicit BoundNodeTree(QWidget *parent = nullptr);
    ~BoundNodeTree() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *Value);
    QString FieldDataID() const { return m_fieldDataId; }
    void SetFieldDataID(const QString &Value);
    QString FieldParent() const { return m_fieldParent; }
    void SetFieldParent(const QString &Value);
    QString FieldDisplay() const { return m_fieldDisplay; }
    void SetFieldDisplay(const QString &Value);
    QString FieldIsButton() const { return m_fieldIsButton; }
    void SetFieldIsButton(const QString &Value);
    bool DisplayRoot() const { return m_displayRoot; }
    void SetDisplayRoot(bool Value) { m_displayRoot = Value; }
    bool DisplayFile() const { return m_displayFile; }
    void SetDisplayFile(bool Value) { m_displayFile = Value; }
    TCustomAdvTreeView::TConfirmOptions ConfirmOptions() const { return m_confirmOptions; }
    void SetConfirmOptions(TCustomAdvTreeView::TConfirmOptions Value) { m_confirmOptions = Value; }
    bool EnDrag() const { return m_enDrag; }
    void SetEnDrag(bool Value) { m_enDrag = Value; }
    bool HotTrack() const { return m_hotTrack; }
    void SetHotTrack(bool Value);
    TSeSkinEngine *SeSkinEngine() const { return m_skinEngine; }
    void SetSeSkinEngine(TSeSkinEngine *Value) { m_skinEngine = Value; }
    int RootID() const { return m_rootId; }
    virtual void SetRootID(int Value);
    int ActiveID() const;
    bool Changing() const { return m_changing; }
    // Shows the busy cursor over the tree while set.
    void SetChanging(bool Value);
    QString SearchText() const { return m_searchText; }
    const TCompareNodeFunc &CompareFunc() const { return m_compareFunc; }
    void SetCompareFunc(const TCompareNodeFunc &Value) { m_compareFunc = Value; }
    // The command menu, the tree's popup menu when popupMenu() is it.
    QMenu *CommandMenu() const { return m_commandMenu; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *Value) { m_popupMenu = Value; }

    // --- the tree view's look
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool Value);
    bool ShowLines() const { return m_showLines; }
    void SetShowLines(bool Value);
    bool ShowRoot() const { return rootIsDecorated(); }
    void SetShowRoot(bool Value) { setRootIsDecorated(Value); }
    // No caption can be edited while set.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool Value) { m_readOnly = Value; }
    // The selection shows only while the tree has the focus.
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool Value);
    int Indent() const { return indentation(); }
    void SetIndent(int Value) { setIndentation(qMax(0, Value)); }
    // bsNone (0) or bsSingle (1).
    int BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
    void SetBorderStyle(int Value) { setFrameShape(Value ? QFrame::StyledPanel : QFrame::NoFrame); }
    bool Ctl3D() const { return frameShadow() == QFrame::Sunken; }
    void SetCtl3D(bool Value) { setFrameShadow(Value ? QFrame::Sunken : QFrame::Plain); }
    // stNone, stData, stText, stBoth: with stText or stBoth the siblings are kept in caption order.
    int SortType() const { return m_sortType; }
    void SetSortType(int Value);
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }
    // dmManual (0): nodes are not dragged with the mouse; dmAutomatic (1): EnDrag decides.
    int DragMode() const { return m_dragMode; }
    void SetDragMode(int Value) { m_dragMode = Value; }
    int DragCursor() const { return m_dragCursor; }
    void SetDragCursor(int Value) { m_dragCursor = Value; }
    // Set: the tree takes its parent's colour, font or hint switch again.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool Value);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool Value);
    bool ParentCtl3D() const { return m_parentCtl3D; }
    void SetParentCtl3D(bool Value);
    bool ParentShowHint() const { return m_parentShowHint; }
    void SetParentShowHint(bool Value);

    // Rebuilds the nodes below ARootID; nothing when busy, the table is closed or a column
    // property names no suitable field.
    virtual void LoadNodesFrame(int ARootID, bool LoadData);
    BoundNode *FindNode(int ANodeID) const;
    BoundNode *SelectNode(int ANodeID);
    BoundNode *GetNextNode(BoundNode *ANode) const;
    BoundNode *selectedNode() const;
    void setSelectedNode(BoundNode *node);
    virtual BoundNode *SearchNodeFrom(BoundNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param);
    virtual BoundNode *SearchNode(BoundNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param,
                                  bool FromFirst);
    virtual BoundNode *SearchNodeFull(BoundNode *AFromNode, const TCompareNodeFunc &Func, const QVariant &Param);
    virtual void FindNode1(BoundNode *ANode);
    virtual void FindNextNode(bool AFromFirst);
    bool AskFindString();
    int GetNewNodeID();
    // Deletes the selected node's row (with every row below it when deletesBranch says so), after
    // asking when the options say so, only while the rows are still what the tree read of them
    // (with its own writes since): when another program added, renamed, moved or took away one
    // since the tree's read or while the question is up, nothing is deleted and the three-way box
    // asks (重新载入 reloads the tree, 覆盖 deletes the rows as they are now, 取消 leaves all as it
    // is). ENodeError when another program deleted the node, the tree reloaded.
    void DeleteNode();
    void CopyNodes();
    // Refuses, with a message, a paste into the copied node itself or into a node below it.
    void PasteNodes();
    // Moves node before target (a sibling) or as target's last child, after asking when the
    // options say so; nothing into the node's own branch.
    void MoveNode(BoundNode *node, BoundNode *target, bool before);

    // Runs when the selection changes; set to the tree's own handler, a form may replace it.
    TNodeEvent OnChange;
    // Before a caption is edited (AllowEdit false refuses), and with the text typed before it is
    // stored (the handler may change it).
    std::function<void(QObject *Sender, BoundNode *Node, bool &AllowEdit)> OnEditing;
    std::function<void(QObject *Sender, BoundNode *Node, QString &S)> OnEdited;
    // The node images by index, shown while no image list is set.
    QList<QIcon> Images;
    TImageList *ImageList() const { return m_imageList; }
    void SetImageList(TImageList *value);
    TImageList *StateImageList() const { return m_stateImageList; }
    void SetStateImageList(TImageList *value);

protected:
    // The link that reloads the tree when the table opens and empties it when it closes.
    class TViewDataLink : public TDataLink
    {
    public:
        explicit TViewDataLink(BoundNodeTree *tree) : m_tree(tree) {}

    protected:
        void ActiveChanged() override;
        void UpdateData() override;

    private:
        BoundNodeTree *m_tree;
    };

    virtual BoundNode *createNode() const = 0;
    virtual core::NodeColumns nodeColumns() const = 0;
    virtual core::NodeOrder childOrder() const = 0;
    // Whether the columns name fields of the open table of the right kinds.
    virtual bool fieldsValid() const;
    // A node made from a row under parent (nullptr: the top level).
    virtual BoundNode *nodeFromRow(const core::NodeRow &row, BoundNode *parent);
    // Whether the loader goes on below a node made from a row.
    virtual bool descendsInto(const BoundNode *node) const = 0;
    // Reads what a loaded node needs besides its row, when the load asks for it.
    virtual void loadNodeData(BoundNode *node) { Q_UNUSED(node); }
    // Whether a delete of the node takes its whole branch.
    virtual bool deletesBranch(const BoundNode *node) const = 0;
    virtual bool acceptsPaste(const BoundNode *target) const = 0;
    // The depth the copy of a branch pasted under target starts at, or -1 when copies keep theirs.
    virtual int pasteLevel(const BoundNode *target) const = 0;
    virtual bool acceptsDrag(const BoundNode *target, Qt::KeyboardModifiers modifiers) const = 0;
    // Writes a node after it was moved or renamed.
    virtual void saveAfterMove(BoundNode *node) = 0;
    virtual void saveAfterEdit(BoundNode *node) = 0;
    virtual void nodeChanged(BoundNode *node) = 0;
    // A question or notice through the message service, under the application's title.
    bool confirmed(const QString &context, const QString &text);
    void notify(const QString &context, const QString &text, bool information);

    TDataSet *boundDataSet() const;
    core::NodeRepository repository() const;
    // Posts an edit or insert in progress on the bound table.
    void postPending();
    // Locates the row of the node in the bound table by the id column, so that the controls on
    // the form show it.
    void locateRow(BoundNode *node);
    // Reloads below RootID with the reload mark set, as the link and property writes do.
    void reloadTree();
    void rememberSelection();
    bool propertyReload() const { return m_propertyReload; }
    QAction *addCommand(const QString &caption, std::function<void()> command);
    // The commands both trees' menus begin with; add, addChild and insert make a node with an
    // empty caption at the selection.
    void addCommonCommands(std::function<void()> add, std::function<void()> addChild, std::function<void()> insert);
    enum class Placement { Sibling, Child, Before };
    // A new node placed at anchor: the last sibling (the end of the top level for none), the last
    // child (nothing without an anchor) or before the anchor.
    BoundNode *placeNew(BoundNode *anchor, Placement placement, const QString &caption);
    void startLabelEdit(BoundNode *node);
    // Runs f with the busy mark set, and the bound table closed and opened again around it.
    void writeScope(const std::function<void()> &f);
    // A row the tree stored itself: what it shows of it from now on, so that a delete over it does
    // not take it for another program's change.
    void noteStored(const core::NodeRow &row) { m_shown.note(row.id, row.parentId, row.display, row.type); }
    // The row as the tree read or last stored it: row with the parent, caption and kind the tree
    // has of it; nothing for a node whose row the tree has not stored yet.
    std::optional<core::NodeRow> readRowOf(const core::NodeRow &row) const { return m_shown.asRead(row); }
    // A change the tree made to a node it read (a move, a flag): stores row over read
    // (NodeRepository::saveRow with what was read), then runs after, in one write scope. When
    // another program changed since one of the columns this store changes, "保存设计" asks: 覆盖
    // stores this change over the row as stored now (what it does not change stays as stored),
    // 重新载入 and 取消 store nothing, and the tree shows the table as it is again. True when
    // stored. ENodeError (the row or the new parent gone, a move into its own branch) reaches
    // the caller, nothing written.
    bool storeAsRead(const core::NodeRow &row, const core::NodeRow &read, const std::function<void()> &after = {});
    // A rename of a node the tree read: the row's caption only, and only over the caption the tree
    // read (NodeRepository::saveRow with what was read); another program's rename or delete since
    // is said and the tree shows the table as it is again.
    void storeRename(const core::NodeRow &row);

    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    using QTreeWidget::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

    bool m_reloadOnSameRoot = false;

private:
    friend class TViewDataLink;
    void loadChildren(BoundNode *parent, int parentId, bool loadData, int depth);
    void setColumn(QString &column, const QString &value);
    BoundNode *nodeAt(const QPoint &pos) const;
    // The node the caption editor was opened on (the selected node for an editor opened elsewhere).
    BoundNode *editedNode(const QWidget *editor) const;
    void dropOn(BoundNode *target, Qt::KeyboardModifiers modifiers);
    // The node's id to the parent the tree shows it under; nothing for the root row at the top.
    QHash<int, int> shownParent(const BoundNode *node) const;
    void watchImages(QPointer<TChangeLink> &link, TImageList *list);

    std::unique_ptr<TViewDataLink> m_link;
    // The rows the tree read at its last load, with its own writes since.
    core::ShownRows m_shown{false};
    QPointer<TImageList> m_imageList;
    QPointer<TImageList> m_stateImageList;
    QPointer<TChangeLink> m_imageListLink;
    QPointer<TChangeLink> m_stateImageListLink;
    QString m_fieldDataId;
    QString m_fieldParent;
    QString m_fieldDisplay;
    QString m_fieldIsButton;
    bool m_displayRoot = true;
    bool m_displayFile = false;
    TCustomAdvTreeView::TConfirmOptions m_confirmOptions =
        TCustomAdvTreeView::TConfirmOptions(TCustomAdvTreeView::coDelete1) | TCustomAdvTreeView::coMove1;
    bool m_enDrag = false;
    bool m_hotTrack = true;
    QPointer<TSeSkinEngine> m_skinEngine;
    int m_rootId = 0;
    bool m_changing = false;
    bool m_propertyReload = false;
    bool m_inUpdateData = false;
    QString m_searchText;
    TCompareNodeFunc m_compareFunc;
    QVariant m_compareParam;
    QStringList m_copyList;
    int m_savedActiveId = -1;
    bool m_savedExpanded = false;
    QMenu *m_commandMenu = nullptr;
    QPointer<QMenu> m_popupMenu;
    BoundNode *m_dragNode = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    bool m_showButtons = true;
    bool m_showLines = true;
    bool m_readOnly = false;
    bool m_hideSelection = true;
    int m_sortType = 0;
    int m_dragMode = 1;
    int m_dragCursor = -12; // crDrag
    bool m_parentColor = false;
    bool m_parentFont = true;
    bool m_parentCtl3D = true;
    bool m_parentShowHint = true;
};

} // namespace qiv::controls
