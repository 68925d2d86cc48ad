/*
 * Shows the organisation tree in a tree widget and loads it level by level. Items keep their
 * node's data in column 0, so groupInfoOf can rebuild the TGroupInfo that the next query needs.
 * Expanding an item leads to fillUserTreeChildren, and LoadedRole records that the query was made.
 */
#include "users/UserTreeWidget.h"

#include "users/UserImages.h"
#include "users/UserTables.h"

#include "platform/ui/Guarded.h"

#include <QtWidgets/QTreeWidget>

namespace qiv::users {

namespace {

// The name has no role of its own: it is the item's text. An unset LoadedRole reads as false.
enum Role { GidRole = Qt::UserRole + 1, TypeRole, ParentRole, LoadedRole };

} // namespace

QTreeWidgetItem *newUserTreeItem(const TGroupInfo &info)
{
    auto *item = new QTreeWidgetItem;
    setGroupInfo(item, info);
    item->setChildIndicatorPolicy(info.GType == gtPerson ? QTreeWidgetItem::DontShowIndicator
                                                         : QTreeWidgetItem::ShowIndicator);
    return item;
}

void setGroupInfo(QTreeWidgetItem *item, const TGroupInfo &info)
{
    item->setText(0, info.GroupName);
    item->setIcon(0, userTypeIcon(info.GType));
    item->setData(0, GidRole, info.GID);
    item->setData(0, TypeRole, info.GType);
    item->setData(0, ParentRole, info.ParentGID);
}

std::optional<TGroupInfo> groupInfoOf(const QTreeWidgetItem *item)
{
    if (!item || !item->data(0, GidRole).isValid())
        return std::nullopt;
    return TGroupInfo{item->data(0, GidRole).toInt(), item->data(0, TypeRole).toInt(), item->text(0),
                      item->data(0, ParentRole).toInt()};
}

void fillUserTreeRoots(QTreeWidget *tree, const UserTreeViewer &viewer)
{
    tree->setUpdatesEnabled(false);
    tree->clear();
    for (const TGroupInfo &root : userTreeRoots(viewer))
        tree->addTopLevelItem(newUserTreeItem(root));
    tree->setUpdatesEnabled(true);
    // On a tree already connected by loadChildrenOnExpand, this expansion also reads the first
    // root's children.
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
}

void fillUserTreeChildren(QTreeWidgetItem *item, const UserTreeViewer &viewer)
{
    const std::optional<TGroupInfo> info = groupInfoOf(item);
    // LoadedRole tells "read and found empty" from "not read yet"; the child count alone cannot.
    if (!info || item->childCount() > 0 || item->data(0, LoadedRole).toBool())
        return;
    item->setData(0, LoadedRole, true);
    for (const TGroupInfo &child : userTreeChildren(info->GID, viewer))
        item->addChild(newUserTreeItem(child));
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void reloadUserTreeChildren(QTreeWidgetItem *item, const UserTreeViewer &viewer)
{
    // takeChildren hands over ownership, so the items are deleted here, and pointers to them or to
    // anything below them become invalid.
    qDeleteAll(item->takeChildren());
    // Without this reset the fill would return at once.
    item->setData(0, LoadedRole, false);
    fillUserTreeChildren(item, viewer);
    // Brings back the button that an earlier empty read took away.
    if (item->childCount() > 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

bool userTreeChildrenLoaded(const QTreeWidgetItem *item)
{
    return item->childCount() > 0 || item->data(0, LoadedRole).toBool();
}

void loadChildrenOnExpand(QTreeWidget *tree)
{
    // With tree as the context object, the connection ends when the tree is destroyed.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [tree](QTreeWidgetItem *item) {
        ui::guarded(tree, [&] { fillUserTreeChildren(item, UserTreeViewer::current()); });
    });
}

} // namespace qiv::users
