#pragma once

#include "core/TAdvCell.h"

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItem>

#include <functional>

class QDateTime;
class QIODevice;
class TCustomAdvTreeView;
class TSeSkinEngine;

// Where a moved node goes relative to its destination.
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

// A node of the advanced tree view: a tree item that carries a cell and a key. It owns its cell
// while the cell's Parent is the node, and tells the view's deletion handler and listeners when
// it goes, with its key and cell still readable.
class TAdvNode : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    explicit TAdvNode(const QString &Caption = QString());
    ~TAdvNode() override;

    TAdvCell *Cell() const { return m_cell; }
    void SetCell(TAdvCell *Value) { m_cell = Value; }
    QString key() const { return m_key; }
    void setKey(const QString &value) { m_key = value; }

    QString Text() const { return text(0); }
    void SetText(const QString &Value) { setText(0, Value); }
    TAdvNode *Parent() const;
    TCustomAdvTreeView *TreeView() const;
    int Count() const { return childCount(); }
    TAdvNode *Item(int Index) const;
    bool HasChildren() const { return childCount() > 0; }
    bool Expanded() const { return isExpanded(); }
    void SetExpanded(bool Value) { setExpanded(Value); }
    // The next node in depth-first order (first child, else next sibling of the nearest
    // ancestor that has one), or nullptr after the last.
    TAdvNode *GetNext() const;
    // Whether Node is one of this node's ancestors.
    bool HasAsParent(const TAdvNode *Node) const;
    void InvalidateNode();

    QVariant data(int column, int role) const override;

private:
    friend class TCustomAdvTreeView;

    QPointer<TAdvCell> m_cell;
    QString m_key;
    QPointer<TCustomAdvTreeView> m_view;
};

// Sent synchronously to every listener of a view when its selected cell changes: cell() is the
// selected node's cell, or nullptr when nothing is selected or a node was deleted.
class TAdvCellSelectEvent : public QEvent
{
public:
    explicit TAdvCellSelectEvent(TAdvCell *cell);
    static QEvent::Type eventType();
    TAdvCell *cell() const { return m_cell; }

private:
    TAdvCell *m_cell = nullptr;
};

// A tree view whose nodes carry cells: node creation with a generated key, the node stream,
// confirmations before moving and deleting, drag-moving with the mouse, a right-button menu with
// a veto, wildcard search over captions, and a batch mode that silences announcing, selecting
// and questions. Handlers run where no exception may pass; one that throws is reported.
class TCustomAdvTreeView : public QTreeWidget
{
    Q_OBJECT
    Q_PROPERTY(TConfirmOptions ConfirmOptions READ ConfirmOptions WRITE SetConfirmOptions)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

public:
    enum TConfirmOption { coAdd1 = 0x1, coDelete1 = 0x2, coMove1 = 0x4, coCopy1 = 0x8 };
    Q_DECLARE_FLAGS(TConfirmOptions, TConfirmOption)
    Q_FLAG(TConfirmOptions)

    using TAdvNodeEvent = std::function<void(TCustomAdvTreeView *Sender, TAdvNode *Node)>;
    using TRegisterEvent = std::function<void(TCustomAdvTreeView *Sender)>;
    using TGetImageIndexEvent = std::function<int(TCustomAdvTreeView *Sender, TAdvNode *Node)>;
    using TShowMenuEvent = std::function<void(TCustomAdvTreeView *Sender, TAdvNode *AItem, bool &AllowShow)>;
    using TCanDragEvent = std::function<void(TCustomAdvTreeView *Sender, bool &AllowDrag)>;
    using TNodeMovedEvent = std::function<void(TAdvNode *FromNode, TAdvNode *ToNode, TNodeAttachMode AMode)>;
    using TEditedEvent = std::function<void(TCustomAdvTreeView *Sender, TAdvNode *Node, QString &S)>;
    using TDragOverEvent = std::function<void(TCustomAdvTreeView *Sender, QObject *Source, int X, int Y, bool &Accept)>;
    using TDragDropEvent = std::function<void(TCustomAdvTreeView *Sender, QObject *Source, int X, int Y)>;
    using TCompareNodeFunc = std::function<bool(TAdvNode *Node, const QVariant &Param)>;

    explicit TCustomAdvTreeView(QWidget *parent = nullptr);
    ~TCustomAdvTreeView() override;

    TConfirmOptions ConfirmOptions() const { return m_confirmOptions; }
    void SetConfirmOptions(TConfirmOptions Value) { m_confirmOptions = Value; }
    QString SearchText() const { return m_searchText; }
    void SetSearchText(const QString &Value) { m_searchText = Value; }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool Value);
    // The class of the cells made for new and loaded nodes; a nil class means TAdvCell.
    TCellClass CellClass() const { return m_cellClass; }
    void SetCellClass(TCellClass Value) { m_cellClass = Value; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *Value) { m_popupMenu = Value; }
    bool InBatch() const { return m_batch; }

    TAdvNode *GetSelectedNode() const;
    void SelectNode(TAdvNode *Node);
    int RootCount() const { return topLevelItemCount(); }
    TAdvNode *Root(int Index) const;
    TAdvNode *GetFirstNode() const { return Root(0); }
    // Deletes every node, each going as DeleteNode's would but without questions.
    void Clear();

    virtual void DoCheckMenu(TAdvNode *Node);
    virtual void DoRegisterCell();
    // Raises EWriteError before writing anything when a node has more children than the stream
    // can count (65535).
    virtual void SaveToStream(QIODevice *Stream);
    // Raises the reader's errors on a damaged stream; the nodes read so far stay.
    virtual void LoadFromStream(QIODevice *Stream);
    virtual void SaveToFile(const QString &FileName);
    virtual void LoadFromFile(const QString &FileName);
    // Listeners receive TAdvCellSelectEvent; one that is destroyed is dropped silently.
    virtual void AddListener(QObject *AControl);
    virtual void RemoveListener(QObject *AControl);
    virtual void BeginBatch(bool LockUpdate);
    virtual void EndBatch(bool UnlockUpdate);
    // The node operations take a nil class as the view's cell class and an empty caption as
    // "新建" + the class's label; a nil Node adds at the roots.
    virtual TAdvNode *AddNode(TAdvNode *Node, TCellClass CellClass, const QString &Caption);
    virtual TAdvNode *InsertNode(TAdvNode *Node, TCellClass CellClass, const QString &Caption);
    virtual TAdvNode *AddChildNode(TAdvNode *Node, TCellClass CellClass, const QString &Caption);
    virtual TAdvNode *AddNodeNoSelect(TAdvNode *Node, TCellClass CellClass, const QString &Caption);
    virtual TAdvNode *InsertNodeNoSelect(TAdvNode *Node, TCellClass CellClass, const QString &Caption);
    virtual TAdvNode *AddChildNodeNoSelect(TAdvNode *Node, TCellClass CellClass, const QString &Caption);
    virtual TAdvNode *AddCellNode(TAdvNode *Node, TAdvCell *Cell);
    virtual TAdvNode *InsertCellNode(TAdvNode *Node, TAdvCell *Cell, const QString &Caption);
    virtual TAdvNode *AddChildCellNode(TAdvNode *Node, TAdvCell *Cell, const QString &Caption);
    // Moves nothing into the node's own subtree; OnNodeMoved fires only after a real move.
    virtual void MoveNode(TAdvNode *FromNode, TAdvNode *ToNode, TNodeAttachMode AMode);
    virtual bool DeleteNode(TAdvNode *Node);
    virtual bool EditNodeLabel(TAdvNode *Node);
    virtual bool DesignNode(TAdvNode *Node, TSeSkinEngine *ASkinEngine);
    virtual TAdvNode *SearchNodeFrom(TAdvNode *Node, const TCompareNodeFunc &Func, const QVariant &Param);
    virtual TAdvNode *SearchNode(TAdvNode *Node, const TCompareNodeFunc &Func, bool FromFirst, const QVariant &Param);
    virtual TAdvNode *SearchNodeFull(TAdvNode *Node, const TCompareNodeFunc &Func, const QVariant &Param);
    // A nil Node searches from the first root node.
    virtual void FindNode1(TAdvNode *Node);
    virtual void FindNextNode(bool FromFirst);
    virtual void AttachCell(TAdvNode *Node, TAdvCell *Cell);

    TAdvNodeEvent OnNewNode;
    TRegisterEvent OnRegisterCell;
    TGetImageIndexEvent OnGetImageIndex;
    TNotifyEvent OnCheckMenu;
    TShowMenuEvent OnNeedShowMenu;
    TCanDragEvent OnNeedDrag;
    TNodeMovedEvent OnNodeMoved;
    TAdvNodeEvent OnDeleteNode;
    TEditedEvent OnEdited;
    TAdvNodeEvent OnChange;
    TNotifyEvent OnClick;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    // Icons by image index, for OnGetImageIndex's answers.
    QList<QIcon> Images;

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *e) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TAdvNode;
    void ensureCellClassRegistered();
    TCellClass effectiveClass(TCellClass cellClass) const;
    TAdvNode *createNode(TAdvNode *anchor, TNodeAttachMode mode, TAdvCell *cell, const QString &caption, bool select);
    TAdvNode *createClassNode(TAdvNode *anchor, TNodeAttachMode mode, TCellClass cellClass, const QString &caption,
                              bool select);
    void place(TAdvNode *node, TAdvNode *anchor, TNodeAttachMode mode);
    void detach(TAdvNode *node);
    void handleSelectionChange(TAdvNode *node);
    void notifyListeners(TAdvCell *cell);
    void nodeDestroyed(TAdvNode *node);
    TAdvNode *nodeAt(const QPoint &pos) const;
    TAdvNode *nodeAfter(TAdvNode *node) const;
    bool acceptsDropOn(TAdvNode *target, const QPoint &pos);
    void dropOn(TAdvNode *target, const QPoint &pos, Qt::KeyboardModifiers modifiers);
    void checkChildCounts() const;
    int imageIndexOf(TAdvNode *node);

    TConfirmOptions m_confirmOptions = TConfirmOptions(coDelete1) | coMove1;
    TCellClass m_cellClass;
    QList<QPointer<QObject>> m_listeners;
    bool m_batch = false;
    bool m_registered = false;
    bool m_destroying = false;
    bool m_hideSelection = false;
    QString m_searchText;
    TCompareNodeFunc m_lastFunc;
    QVariant m_lastParam;
    TAdvNode *m_dragNode = nullptr;
    TAdvNode *m_dropTarget = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPointer<QMenu> m_popupMenu;
    int m_quietSelection = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomAdvTreeView::TConfirmOptions)

// The published tree view forms and the SQL designers place.
class TAdvTreeView : public TCustomAdvTreeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TAdvTreeView(QWidget *parent = nullptr);
};

namespace qiv::core {

// A node key as nodes have always been named: "Menu", the year in two digits, then month, day,
// hour, minute, second and millisecond, each without leading zeros, concatenated.
QString nodeKeyFor(const QDateTime &time);
// A key never handed out or loaded before in this process: nodeKeyFor(now), with "_" and a
// number after it only when that key is taken (two nodes in one millisecond, or two times that
// concatenate alike), so keys of existing trees keep their form.
QString newNodeKey();
// Makes a key known as taken, as loading a tree does.
void reserveNodeKey(const QString &key);

} // namespace qiv::core
