/*
 * Reads one level of the organisation tree per call and filters it for a viewer. Both readers copy
 * their rows out in an inner scope and only then call GroupAbove, which queries the main database
 * itself, so their own result set is gone by that time.
 */
#include "users/UserTree.h"

#include "users/UserLookups.h"
#include "users/UserTables.h"

#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"

namespace qiv::users {

UserTreeViewer UserTreeViewer::current()
{
    if (appUser().IsAdmin)
        return {};
    // For a person outside every group this is -1, a value userTreeChildren answers with no rows.
    return {false, GroupAbove(appUser().CurrentUserID)};
}

QList<TGroupInfo> userTreeRoots(const UserTreeViewer &viewer)
{
    const auto c = userConnection();
    QList<TGroupInfo> rows;
    {
        data::SqlRows q = c->select(
            QStringLiteral("SELECT GID, GroupName, GType FROM %1 WHERE ParentGID = -1 ORDER BY GID").arg(c->quote(userTable())));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(2).toInt(), q.value(1).toString(), -1});
    }
    QList<TGroupInfo> roots;
    for (TGroupInfo row : rows) {
        // The stored type must be tested before it is overwritten below. For a viewer of group 4,
        // a root group 4 stays, while a root duty has no group above it (-1) and is left out.
        if (!viewer.admin && row.GType != gtDomain && GroupAbove(row.GID) != viewer.group)
            continue;
        row.GType = gtDomain;
        roots.append(row);
    }
    return roots;
}

QList<TGroupInfo> userTreeChildren(int parentGid, const UserTreeViewer &viewer)
{
    const auto c = userConnection();
    QList<TGroupInfo> rows;
    {
        data::SqlRows q = c->select(QStringLiteral("SELECT GID, GroupName, GType FROM %1 WHERE ParentGID = ? ORDER BY GID")
                                        .arg(c->quote(userTable())),
                                    {parentGid});
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(2).toInt(), q.value(1).toString(), parentGid});
    }
    QList<TGroupInfo> children;
    for (const TGroupInfo &row : rows)
        // A person outside every group has no group to see: the rows of other ungrouped persons
        // are not theirs.
        if (viewer.admin || (viewer.group != -1 && GroupAbove(row.GID) == viewer.group))
            children.append(row);
    return children;
}

} // namespace qiv::users
