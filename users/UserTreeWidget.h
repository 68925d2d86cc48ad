#pragma once

#include "users/TGroupInfo.h"
#include "users/UserTree.h"

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

namespace qiv::users {

// A user tree in a tree widget: every item carries its node's TGroupInfo and shows its GType's
// picture; domains, groups and duties keep an expand button until their children are known to be
// none. Children are read once, when an item is first expanded.

// Clears the tree and adds the roots the viewer may see, then expands the first one.
void fillUserTreeRoots(QTreeWidget *tree, const UserTreeViewer &viewer);
// Adds the children of item when it has none yet; one without children loses its expand button.
void fillUserTreeChildren(QTreeWidgetItem *item, const UserTreeViewer &viewer);
// Reads item's children again (another program's change of them shows); those below them are read
// again when they are expanded.
void reloadUserTreeChildren(QTreeWidgetItem *item, const UserTreeViewer &viewer);
// Whether item's children have been read.
bool userTreeChildrenLoaded(const QTreeWidgetItem *item);
// Expanding an item reads its children (for the viewer at the time of the expansion).
void loadChildrenOnExpand(QTreeWidget *tree);

QTreeWidgetItem *newUserTreeItem(const TGroupInfo &info);
std::optional<TGroupInfo> groupInfoOf(const QTreeWidgetItem *item);
void setGroupInfo(QTreeWidgetItem *item, const TGroupInfo &info);

} // namespace qiv::users
