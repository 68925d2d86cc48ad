/*
 * Finds the item for a GID by walking the items the tree holds now; openUserItem repeats that
 * search after each expandAll, up to four rounds, because closed branches may not have their
 * children yet.
 */
#include "tests/users/UserTreeItems_helper.h"

#include "users/UserTreeWidget.h"

#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace qiv::test {

QTreeWidgetItem *userItem(QTreeWidget *tree, int gid)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (const auto info = users::groupInfoOf(*it); info && info->GID == gid)
            return *it;
    return nullptr;
}

QTreeWidgetItem *openUserItem(QTreeWidget *tree, int gid)
{
    // The tree of the fixtures is never deeper than this.
    for (int depth = 0; depth < 4 && !userItem(tree, gid); ++depth)
        tree->expandAll();
    return userItem(tree, gid);
}

} // namespace qiv::test
