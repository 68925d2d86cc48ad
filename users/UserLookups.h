#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::data {
class SqlConnection;
}

// Lookups on the user table shared by the login, the administration dialog and the step editor.
// Each queries the main database with bound values and lets database errors pass to its caller.
// The walks up the tree stop at a row seen before, so a damaged ParentGID chain cannot loop.

// The nearest node at or above gid whose GType is a group; -1 when gid has no row or no group
// lies above it.
int GroupAbove(int gid);
// gid's direct parent when that parent is a duty, else -1.
int DutyParent(int gid);
// The largest GID plus 1, or 1 for an empty table, read on connection. The caller holds the
// transaction that inserts the row, so that the value and the insert belong together.
int NextGID(qiv::data::SqlConnection &connection);
// The names from the root down to the node, each followed by "\" ("Sales\North\Li\"); the walk
// stops at a root or a missing row.
QString GroupPath(int gid);

namespace qiv::users {

// One new row of the user table.
struct NewUserRow
{
    QString name = {};
    QString description = {};
    int type = 3;
    int parentGid = -1;
    // A person's first password as its hash (PasswordHash); empty for the other kinds.
    QString passwordHash = {};
};

// Inserts the row with a GID drawn by NextGID in the same transaction and returns that GID; the
// table's key refuses a GID another program took meanwhile, so no two rows ever share one. A
// person whose name looks like another person's is stored numbered ("新建个人节点2").
int addUserRow(const NewUserRow &row);

// The persons listed under a department: GType 3 rows directly under the group, and those under
// each duty directly under it (at that point of the order); persons of sub-groups are not listed.
QStringList personNamesUnder(int groupGid);

} // namespace qiv::users
