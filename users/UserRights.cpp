/*
 * Collects the rights blobs stored along the organisation tree and applies them to a session.
 * loadLoginRights walks upwards twice for each kind of blob, once from the person and once from
 * the nearest group, and unites what it finds into a LoginRights. ApplyUserRights takes that
 * value, widens the hidden nodes to their whole subtrees, and writes the process-wide node lists
 * and the menu bar. Loading changes no shared state, so a blob that cannot be read raises
 * ERightsError before anything is applied.
 */
#include "users/UserRights.h"

#include "users/MenuRightsModel.h"
#include "users/UserLookups.h"
#include "users/UserTables.h"

#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

namespace qiv::users {

namespace {

// The first item of the bar, in menu order at any depth, whose component name is exactly name.
QAction *menuItemNamed(QMenuBar *bar, const QString &name)
{
    // Menus nest only a few levels; deeper is not followed.
    constexpr int kMaxDepth = 16;
    // Last in, first out, hence the reversed pushes: items then come off in menu order, and a
    // submenu's items before the next sibling. For a bar with A (holding A1 and A2) and B, the
    // visits are A, A1, A2, B.
    QList<QPair<QAction *, int>> stack;
    const QList<QAction *> top = bar->actions();
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        const auto [action, depth] = stack.takeLast();
        if (menuItemName(action) == name)
            return action;
        // Items of the bar have depth 0; those at depth 16 are still compared, but their submenus
        // are not opened.
        if (action->menu() && depth < kMaxDepth) {
            const QList<QAction *> sub = action->menu()->actions();
            for (auto it = sub.crbegin(); it != sub.crend(); ++it)
                stack.append({*it, depth + 1});
        }
    }
    return nullptr;
}

} // namespace

QString rightsColumn(RightsKind which)
{
    return which == RightsKind::GroupData ? QStringLiteral("GroupData") : QStringLiteral("GroupMenu");
}

std::optional<QByteArray> loadInheritedRightsBlob(int gid, RightsKind which)
{
    const auto c = userConnection();
    // A column name cannot be a bound value, so it goes into the text; it is one of the two
    // literals of rightsColumn.
    const QString sql = QStringLiteral("SELECT %1, ParentGID FROM %2 WHERE GID = ?")
                            .arg(rightsColumn(which), c->quote(userTable()));
    QSet<int> seen;
    while (gid != -1 && !seen.contains(gid)) {
        seen.insert(gid);
        data::SqlRows rows = c->select(sql, {gid});
        if (!rows.next())
            return std::nullopt;
        // Null means "ask the parent", while an empty value ends the walk. loadLoginRights then
        // skips the empty one, which leaves the person with the group's blob alone.
        if (!rows.isNull(0))
            return rows.value(0).toByteArray();
        gid = rows.isNull(1) ? -1 : rows.value(1).toInt();
    }
    return std::nullopt;
}

std::optional<QByteArray> groupRightsBlob(int gid, RightsKind which)
{
    // Starting at the group passes over the rows below it: for person 12 under duty 7 under group
    // 3 the walk begins at 3, whatever 12 and 7 store.
    const int group = GroupAbove(gid);
    return group == -1 ? std::nullopt : loadInheritedRightsBlob(group, which);
}

LoginRights loadLoginRights(int gid)
{
    LoginRights rights;
    // Both walks can end at the same row, for instance when neither the person nor the duty stores
    // a blob; the group's blob is then listed twice and united with itself.
    const auto blobs = [gid](RightsKind which) {
        QList<QByteArray> found;
        for (const std::optional<QByteArray> &blob : {loadInheritedRightsBlob(gid, which), groupRightsBlob(gid, which)})
            if (blob && !blob->isEmpty())
                found << *blob;
        return found;
    };
    try {
        // nodes stays without a value when no blob is found, which ApplyUserRights takes as no
        // restriction; the first blob found is united with a default NodeRights.
        for (const QByteArray &blob : blobs(RightsKind::GroupData))
            rights.nodes = united(rights.nodes.value_or(NodeRights()), readNodeRights(blob));
    } catch (const EReadError &e) {
        throw ERightsError(QStringLiteral("此用户的节点权限数据已损坏，不能登录。\n请管理员重新设置此用户的权限。\n\n%1")
                               .arg(e.Message));
    }
    try {
        for (const QByteArray &blob : blobs(RightsKind::GroupMenu))
            rights.deniedMenus = unitedList(rights.deniedMenus, readMenuRights(blob));
    } catch (const EReadError &e) {
        throw ERightsError(QStringLiteral("此用户的菜单权限数据已损坏，不能登录。\n请管理员重新设置此用户的权限。\n\n%1")
                               .arg(e.Message));
    }
    return rights;
}

QStringList hiddenSubtrees(const QStringList &tops)
{
    QStringList hidden;
    if (tops.isEmpty())
        return hidden;
    const auto c = userConnection();
    // The whole node table is read once and grouped by parent, so the walk below needs no further
    // query. A null ParentID is filed under 0.
    QHash<int, QList<int>> children;
    data::SqlRows rows = c->select(QStringLiteral("SELECT NodeID, ParentID FROM %1 ORDER BY ParentID, NodeIndex, NodeID")
                                       .arg(c->quote(appDatabases().SysDatabaseName + QStringLiteral("_Cells"))));
    while (rows.next())
        children[rows.isNull(1) ? 0 : rows.value(1).toInt()].append(rows.value(0).toInt());

    QSet<QString> seen;
    QList<int> pending;
    for (const QString &top : tops) {
        if (seen.contains(top))
            continue;
        seen.insert(top);
        hidden << top;
        // A top that is not a number is still hidden under its text, but has no children to look
        // up.
        bool ok = false;
        const int id = top.toInt(&ok);
        if (ok)
            pending << id;
    }
    // Breadth first with a seen set: no depth limit is needed and a damaged parent chain cannot loop.
    for (qsizetype i = 0; i < pending.size(); ++i) {
        // pending grows inside this loop, which is why it is walked by index: appending may
        // invalidate iterators. With tops 5 and 9, where 9 and 11 lie under 5, the result is 5, 9,
        // 11.
        for (int child : children.value(pending.at(i))) {
            const QString text = QString::number(child);
            if (seen.contains(text))
                continue;
            seen.insert(text);
            hidden << text;
            pending << child;
        }
    }
    return hidden;
}

void ApplyUserRights(QWidget *mainWindow, const LoginRights &rights)
{
    QStringList hidden;
    if (rights.nodes) {
        // This query runs before either list is assigned, so a database error leaves both as they
        // were.
        hidden = hiddenSubtrees(rights.nodes->hidden);
        appUser().BrowseOnlyNodes = rights.nodes->browseOnly;
    }
    appUser().HiddenNodes = hidden;
    // The node lists are set by now, so they hold even without a window or a menu bar.
    QMenuBar *bar = mainWindow ? mainWindow->findChild<QMenuBar *>() : nullptr;
    if (!bar)
        return;
    for (const QString &name : rights.deniedMenus)
        if (QAction *item = menuItemNamed(bar, name))
            item->setEnabled(false);
}

} // namespace qiv::users
