#pragma once

#include "users/TGroupInfo.h"

#include <QtCore/QList>

namespace qiv::users {

// Who looks at a user tree: the administrator sees every node; anyone else sees the domains and,
// below them, only the nodes whose nearest group is the group of the person logged in.
struct UserTreeViewer
{
    bool admin = true;
    int group = -1;

    // The viewer the process-wide login state describes.
    static UserTreeViewer current();
};

// The roots of the user table in GID order, every one shown as a domain (GType 0), whatever its
// row says. Database errors pass to the caller.
QList<TGroupInfo> userTreeRoots(const UserTreeViewer &viewer);
// The children of a node in GID order, with their own GType.
QList<TGroupInfo> userTreeChildren(int parentGid, const UserTreeViewer &viewer);

} // namespace qiv::users
