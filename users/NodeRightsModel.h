#pragma once

#include "users/RightsBlob.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace qiv::users {

// A copy of the node tree (folders and every other node, from the node table) as the person using
// it sees it, with one rights state per node: the node-tree rights being edited, and the tree the
// workflow designer drags steps from. Items are in tree order, every node after its parent.
class NodeRightsModel
{
public:
    enum State { Hidden = 0, Full = 1, BrowseOnly = 2 };

    struct Item
    {
        int id = 0;
        QString text;
        int type = 0;
        int parent = -1; // index of the parent item, -1 at the top
        QList<int> children;
        int state = Full;
    };

    // Reads the node table (SysDatabaseName + "_Cells") without the nodes hidden from the person
    // logged in; every node full. Database errors pass.
    void load();
    const QList<Item> &items() const { return m_items; }
    const QList<int> &roots() const { return m_roots; }
    int indexOf(int nodeId) const { return m_index.value(nodeId, -1); }
    // The texts from the top down to the item, each followed by "\".
    QString path(int index) const;

    // Shows a stored blob: every node full, the listed ones hidden or browse-only, and everything
    // below a hidden node hidden. Ids without a node are skipped; those of nodes hidden from the
    // person are kept for blob(). Raises EReadError when damaged.
    void show(const std::optional<QByteArray> &blob);
    // The blob of the states: the topmost hidden nodes, then every browse-only node, each list
    // followed by the kept entries of the nodes the person cannot see.
    QByteArray blob() const;

    // The next state a click gives: hidden → full (browse-only when capped), full → hidden for a
    // node with children, browse-only for a leaf, browse-only → hidden.
    int nextState(int index, const QStringList &cap) const;
    // A click on a node's icon: only when every ancestor is full; the node and its subtree take
    // the next state, and when it is full a capped node below stays browse-only (its subtree is
    // left as it is). True when the states changed.
    bool click(int index, const QStringList &cap);

private:
    QList<Item> m_items;
    QList<int> m_roots;
    QHash<int, int> m_index;
    NodeRights m_unseen;
};

} // namespace qiv::users
