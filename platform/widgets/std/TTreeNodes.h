#pragma once

#include "platform/text/HeldShare.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class QAbstractItemView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TTreeNodes;

namespace qiv::controls {
// The editor a view has open on one of its items, or nullptr.
QWidget *openItemEditor(const QAbstractItemView *view);
// Closes that editor, taking its text unless cancelled.
void closeItemEditor(QAbstractItemView *view, bool cancel);
} // namespace qiv::controls

// One node of a tree view, over the view's item. The node belongs to the view's node collection;
// once its item is gone (deleted with its parent, or the list cleared) every use of it raises
// instead of reaching freed memory.
class TTreeNode : public QObject
{
    Q_OBJECT

public:
    enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };
    Q_ENUM(TNodeAttachMode)

    TTreeNode(TTreeNodes *owner, QTreeWidgetItem *item);

    QTreeWidgetItem *item() const; // raises when the node was deleted
    bool isAlive() const { return m_item != nullptr; }

    QString Text() const;
    void SetText(const QString &value);
    bool Expanded() const;
    void SetExpanded(bool value);
    bool Selected() const;
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    bool HasChildren() const;
    void SetHasChildren(bool value);
    // The picture numbers are kept with the view's item (ViewItemsData.h), -1 when unset.
    int ImageIndex() const;
    void SetImageIndex(int value);
    int SelectedIndex() const;
    void SetSelectedIndex(int value);
    int StateIndex() const;
    void SetStateIndex(int value);
    int OverlayIndex() const;
    void SetOverlayIndex(int value);
    bool Cut() const { return m_cut; }
    void SetCut(bool value) { m_cut = value; }
    bool DropTarget() const { return m_dropTarget; }
    void SetDropTarget(bool value) { m_dropTarget = value; }
    // The untyped value a script keeps with the node: an object, which reads back as nil once it
    // is freed, or else a number (0 for nil). The node does not own the object.
    QObject *DataObject() const { return m_dataObject; }
    qint64 DataNumber() const { return m_dataNumber; }
    void SetData(QObject *object, qint64 number)
    {
        m_dataObject = object;
        m_dataNumber = object ? 0 : number;
    }

    int Count() const;
    TTreeNode *Item(int index) const;
    // Replaces the child at that index by a copy of the given node's text and children.
    void SetItem(TTreeNode *value, int index);
    int Level() const;
    TTreeNode *Parent() const;
    int Index() const;
    int AbsoluteIndex() const;
    bool IsVisible() const;
    bool Deleting() const { return m_deleting; }
    TTreeNodes *Owner() const { return m_owner; }
    QTreeWidget *TreeView() const;

    bool AlphaSort();
    void Collapse(bool recurse);
    void Expand(bool recurse);
    void Delete();
    void DeleteChildren();
    QRect DisplayRect(bool textOnly) const;
    bool EditText();
    void EndEdit(bool cancel);
    TTreeNode *GetFirstChild() const;
    TTreeNode *GetLastChild() const;
    TTreeNode *GetNext() const;
    TTreeNode *GetPrev() const;
    TTreeNode *GetNextChild(TTreeNode *value) const;
    TTreeNode *GetPrevChild(TTreeNode *value) const;
    TTreeNode *GetNextSibling() const;
    TTreeNode *GetPrevSibling() const;
    TTreeNode *GetNextVisible() const;
    TTreeNode *GetPrevVisible() const;
    bool HasAsParent(TTreeNode *value) const;
    int IndexOf(TTreeNode *value) const;
    void MakeVisible();
    void MoveTo(TTreeNode *destination, TNodeAttachMode mode);
    // Takes the other node's text, data, pictures and marks (its children stay where they are).
    Q_INVOKABLE void Assign(TTreeNode *Source);

private:
    friend class TTreeNodes;
    TTreeNodes *m_owner;
    QTreeWidgetItem *m_item;
    bool m_cut = false;
    bool m_dropTarget = false;
    bool m_deleting = false;
    QPointer<QObject> m_dataObject;
    qint64 m_dataNumber = 0;
};

// The nodes of a tree view in their order (depth first), each a TTreeNode made on first use. Adding
// with a node puts the new node beside it (Add, Insert) or under it (AddChild); with nil at the
// top level.
class TTreeNodes : public QObject
{
    Q_OBJECT

public:
    explicit TTreeNodes(QTreeWidget *owner);
    // The collection of a tree, made on first use.
    static TTreeNodes *of(QTreeWidget *tree);

    TTreeNode *nodeOf(QTreeWidgetItem *item);
    QTreeWidget *tree() const { return m_tree; }
    // A tree whose nodes are items of its own kind makes the nodes added here.
    void setItemFactory(std::function<QTreeWidgetItem *()> make) { m_makeItem = std::move(make); }

    int Count() const;
    TTreeNode *Item(int absoluteIndex);
    QTreeWidget *Owner() const { return m_tree; }

    TTreeNode *Add(TTreeNode *sibling, const QString &text);
    TTreeNode *AddFirst(TTreeNode *sibling, const QString &text);
    TTreeNode *AddChild(TTreeNode *parent, const QString &text);
    TTreeNode *AddChildFirst(TTreeNode *parent, const QString &text);
    TTreeNode *Insert(TTreeNode *sibling, const QString &text);
    void Assign(TTreeNodes *source);
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Delete(TTreeNode *node);
    TTreeNode *GetFirstNode();

    // The items of the tree in depth-first order.
    QList<QTreeWidgetItem *> allItems() const;
    // Puts the children of parent (the top level for nil), with recurse those of every node below
    // too, in the order less gives, stable whatever less answers; the open nodes and the selection
    // stay. A less that raises leaves every node where it was.
    void sortChildren(QTreeWidgetItem *parent, bool recurse,
                      const std::function<bool(QTreeWidgetItem *, QTreeWidgetItem *)> &less);
    // Forgets the nodes of an item and its descendants before the item is freed.
    void forget(QTreeWidgetItem *item);
    // The nodes count against what scripts may hold together: an item and its descendants are
    // taken before they join the tree (raising EOutOfMemory when they do not fit) and given back
    // as they are forgotten.
    void holdItems(QTreeWidgetItem *item);

private:
    friend class TTreeNode;
    class Removal;
    TTreeNode *place(QTreeWidgetItem *parent, int index, const QString &text);
    // Drops every node of the tree (what handlers added while the tree was cleared included).
    void forgetAll();

    qiv::text::HeldShare m_held{"树节点"};
    QTreeWidget *m_tree;
    QHash<QTreeWidgetItem *, TTreeNode *> m_nodes;
    int m_updates = 0;
    std::function<QTreeWidgetItem *()> m_makeItem;
};
