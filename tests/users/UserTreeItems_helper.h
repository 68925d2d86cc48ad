#pragma once

class QTreeWidget;
class QTreeWidgetItem;

namespace qiv::test {

// The item of the user tree that shows the node gid; null when none does.
QTreeWidgetItem *userItem(QTreeWidget *tree, int gid);
// The same after opening the tree (children are read as their parent opens) until it shows.
QTreeWidgetItem *openUserItem(QTreeWidget *tree, int gid);

} // namespace qiv::test
