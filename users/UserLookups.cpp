/*
 * Reads the user tree out of its table, one query per step: upwards along ParentGID for a node's
 * group, duty or path, and downwards for the persons of a group. It also adds rows, picking the
 * GID and a distinct person name in the insert's transaction. The repeated walks remember visited
 * GIDs, so a looping parent chain still ends. Where a GID is returned by a lookup, -1 means none.
 */
#include "users/UserLookups.h"

#include "users/UserTables.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QSet>

#include <functional>

using qiv::users::userConnection;
using qiv::users::userTable;

namespace {

struct Node
{
    bool found = false;
    int type = 0;
    int parent = -1;
    QString name;
};

Node readNode(qiv::data::SqlConnection &c, int gid)
{
    qiv::data::SqlRows rows =
        c.select(QStringLiteral("SELECT GType, ParentGID, GroupName FROM %1 WHERE GID = ?").arg(c.quote(userTable())),
                 {gid});
    Node n;
    if (rows.next()) {
        n.found = true;
        n.type = rows.value(0).toInt();
        // A NULL parent becomes -1, like a root's; toInt alone would turn it into 0, a possible
        // GID.
        n.parent = rows.isNull(1) ? -1 : rows.value(1).toInt();
        n.name = rows.value(2).toString();
    }
    return n;
}

} // namespace

// The walk starts at the node itself, so a group returns its own GID; person 7 under duty 5 under
// group 2 gives 2.
int GroupAbove(int gid)
{
    const auto c = userConnection();
    QSet<int> seen;
    while (!seen.contains(gid)) {
        seen.insert(gid);
        const Node n = readNode(*c, gid);
        if (!n.found)
            return -1;
        if (n.type == qiv::users::gtGroup)
            return gid;
        gid = n.parent;
    }
    return -1;
}

// Looks one level up only: a person directly below a group gives -1, even if a duty stands higher.
int DutyParent(int gid)
{
    const auto c = userConnection();
    const Node self = readNode(*c, gid);
    if (!self.found)
        return -1;
    const Node parent = readNode(*c, self.parent);
    return parent.found && parent.type == qiv::users::gtDuty ? self.parent : -1;
}

// Reserves nothing, so the insert belongs in the same transaction. With GIDs 1, 2 and 5 it gives
// 6; once 5 is deleted it gives 3, so a GID can come back.
int NextGID(qiv::data::SqlConnection &connection)
{
    const QVariant max = connection.scalar(QStringLiteral("SELECT MAX(GID) FROM %1").arg(connection.quote(userTable())));
    return max.isNull() ? 1 : max.toInt() + 1;
}

// The node's own name is included and each name ends in a backslash, as in 总部\北区\. A missing row
// ends the path with what was gathered so far.
QString GroupPath(int gid)
{
    const auto c = userConnection();
    QString path;
    QSet<int> seen;
    while (gid != -1 && !seen.contains(gid)) {
        seen.insert(gid);
        const Node n = readNode(*c, gid);
        if (!n.found)
            break;
        path.prepend(n.name + QLatin1Char('\\'));
        gid = n.parent;
    }
    return path;
}

namespace qiv::users {

int addUserRow(const NewUserRow &row)
{
    const auto c = userConnection();
    data::TransactionGuard transaction(*c);
    const int gid = NextGID(*c);
    // Persons log in by name and the login lists them by it: a new one takes the first of its
    // name, its name with 2, with 3, ... that looks like no other person's.
    QString name = row.name;
    if (row.type == gtPerson) {
        QSet<QString> taken;
        data::SqlRows persons = c->select(QStringLiteral("SELECT GroupName FROM %1 WHERE GType = ?").arg(c->quote(userTable())),
                                          {int(gtPerson)});
        while (persons.next())
            taken.insert(qiv::text::lookAlikeKey(persons.value(0).toString().trimmed()));
        // The number is added to the requested name, not to the last attempt: with li and li2
        // taken, the result is li3, not li23.
        for (int number = 2; taken.contains(qiv::text::lookAlikeKey(name)); ++number)
            name = row.name + QString::number(number);
    }
    // An empty hash is stored as a NULL of string type, not as an empty string.
    const QVariant hash = row.passwordHash.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(row.passwordHash);
    c->execCommand(QStringLiteral("INSERT INTO %1 (GID, GroupName, GroupDescript, GType, ParentGID, GroupFlag, PswdHash) "
                                  "VALUES (?, ?, ?, ?, ?, 0, ?)")
                       .arg(c->quote(userTable())),
                   {gid, name, row.description, row.type, row.parentGid, hash});
    transaction.commit();
    return gid;
}

QStringList personNamesUnder(int groupGid)
{
    const auto c = userConnection();
    const QString sql = QStringLiteral("SELECT GroupName, GID, GType FROM %1 WHERE ParentGID = ? ORDER BY GID")
                            .arg(c->quote(userTable()));
    QStringList names;
    QSet<int> seen{groupGid};
    // Duties normally hang under a group only; a deeper chain is damage and is not followed far.
    constexpr int maxDepth = 32;
    std::function<void(int, int)> collect = [&](int parent, int depth) {
        struct Child { QString name; int gid; int type; };
        // The children are copied out first, so this level's rows are read to the end before the
        // recursion queries the same connection.
        QList<Child> children;
        qiv::data::SqlRows rows = c->select(sql, {parent});
        while (rows.next())
            children.append({rows.value(0).toString(), rows.value(1).toInt(), rows.value(2).toInt()});
        for (const Child &child : children) {
            // Subgroups match neither branch, so their persons are left out.
            if (child.type == gtPerson)
                names << child.name;
            else if (child.type == gtDuty && depth < maxDepth && !seen.contains(child.gid)) {
                // A duty's persons are listed where the duty stands; each duty once, so a damaged
                // tree cannot recurse without end.
                seen.insert(child.gid);
                collect(child.gid, depth + 1);
            }
        }
    };
    collect(groupGid, 0);
    return names;
}

} // namespace qiv::users
