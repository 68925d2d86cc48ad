#pragma once

#include "controls/BoundNodeTree.h"

// A tree over a self-referencing table that edits the table directly: new nodes, renamed
// captions, moves, deletions and pastes are written at once, each row with its depth in the
// level column. Selecting a node moves the bound table to the node's row, so the other controls
// on the form show it. Nodes carry no cells and have no kinds.
class TCustomWoxDBTreeView : public qiv::controls::BoundNodeTree
{
    Q_OBJECT

public:
    // The node of this tree: its row's id and nothing more.
    class TAdvDBNode : public qiv::controls::BoundNode
    {
    public:
        using BoundNode::BoundNode;
    };

    explicit TCustomWoxDBTreeView(QWidget *parent = nullptr);

    TAdvDBNode *Selected() const;
    void SetSelected(TAdvDBNode *Value) { setSelectedNode(Value); }
    TAdvDBNode *FindNode(int ANodeID) const;
    TAdvDBNode *SelectNode(int ANodeID);
    TAdvDBNode *AddNode(TAdvDBNode *ANode, const QString &ACaption);
    // Nothing, and nullptr, without ANode.
    TAdvDBNode *AddChildNode(TAdvDBNode *ANode, const QString &ACaption);
    TAdvDBNode *InsertNode(TAdvDBNode *ANode, const QString &ACaption);
    // Stores the node's parent and caption over the row as the tree read it (NodeRepository::
    // saveRow with what was read), or adds the row with its depth when the tree has not stored it yet.
    void SaveNodeRow(TAdvDBNode *ANode);
    // The selection handler: the bound table goes to the node's row.
    void NodeChanged(TAdvDBNode *ANode);
    // Every load gives the tree its font, 宋体 of 9 points, whatever a form or script set before.
    void LoadNodesFrame(int ARootID, bool LoadData) override;

protected:
    qiv::controls::BoundNode *createNode() const override;
    qiv::core::NodeColumns nodeColumns() const override;
    qiv::core::NodeOrder childOrder() const override { return qiv::core::NodeOrder::ByDisplay; }
    qiv::controls::BoundNode *nodeFromRow(const qiv::core::NodeRow &row, qiv::controls::BoundNode *parent) override;
    bool descendsInto(const qiv::controls::BoundNode *) const override { return true; }
    bool deletesBranch(const qiv::controls::BoundNode *) const override { return true; }
    bool acceptsPaste(const qiv::controls::BoundNode *) const override { return true; }
    int pasteLevel(const qiv::controls::BoundNode *target) const override;
    bool acceptsDrag(const qiv::controls::BoundNode *target, Qt::KeyboardModifiers modifiers) const override;
    void saveAfterMove(qiv::controls::BoundNode *node) override;
    void saveAfterEdit(qiv::controls::BoundNode *node) override;
    void nodeChanged(qiv::controls::BoundNode *node) override;

private:
    TAdvDBNode *initNewNode(qiv::controls::BoundNode *node);
};

// The simple data-bound tree as forms place it.
class TWoxDBTreeView : public TCustomWoxDBTreeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TWoxDBTreeView(QWidget *parent = nullptr);
};
