/*
 * Decides whether a user may act on a flow link and looks up places in the user tree, all by
 * SELECT queries. The permission functions fetch two columns of id lists; rowsAllowUser passes
 * each list to isUserInList, which expands ids downwards through personsBelow. walkUp climbs from
 * a row to its parents. Both walks remember visited ids, so a loop in the parent links ends them.
 */
#include "expr/FlowQueries.h"

#include "expr/Conversions.h"
#include "expr/PlatformTables.h"
#include "platform/data/SqlConnection.h"
#include "platform/text/Codec.h"

#include <utility>

namespace qiv::expr {

namespace {

QByteArray bytesOf(const QVariant &value)
{
    return qiv::text::toAnsi(value.toString());
}

} // namespace

QList<QVariantList> rowsOf(data::SqlConnection &c, int columns, const QString &sql, const QVariantList &values)
{
    // The rows are copied out before returning, so rowsAllowUser can run further queries while it
    // goes through them. The SELECT must yield at least the given number of columns.
    data::SqlRows rows = c.select(sql, values);
    QList<QVariantList> result;
    while (rows.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(rows.value(i));
        result.append(row);
    }
    return result;
}

QSet<int> personsBelow(data::SqlConnection &c, int gid)
{
    QSet<int> persons;
    QSet<int> expanded;
    QList<int> pending{gid};
    const QString sql = QStringLiteral("SELECT GID, GType FROM %1 WHERE ParentGID = ?").arg(userTable(c));
    while (!pending.isEmpty()) {
        const int parent = pending.takeLast();
        if (expanded.contains(parent))
            continue;
        expanded.insert(parent);
        for (const QVariantList &row : rowsOf(c, 2, sql, {parent})) {
            const int child = row[0].toInt();
            // Persons are collected but not expanded; other types are searched further.
            if (row[1].toInt() == UserPerson)
                persons.insert(child);
            else
                pending.append(child);
        }
    }
    return persons;
}

bool isUserInList(data::SqlConnection &c, const QByteArray &list, int userId)
{
    QList<int> ids;
    qsizetype from = 0;
    // An id counts once its ';' is found: "3;17;" gives 3 and 17. An entry that is no integer
    // raises EConvertError, unless an earlier one has already matched.
    for (qsizetype end = list.indexOf(';'); end >= 0; end = list.indexOf(';', from)) {
        const int id = strToInt(list.mid(from, end - from));
        if (id == userId)
            return true;
        ids.append(id);
        from = end + 1;
    }
    // Groups are expanded only after no id matched directly, as each expansion costs queries.
    for (int id : std::as_const(ids)) {
        if (personsBelow(c, id).contains(userId))
            return true;
    }
    return false;
}

bool rowsAllowUser(data::SqlConnection &c, const QList<QVariantList> &rows, int userId)
{
    // The first column of all rows is tried before the second of any.
    for (int column = 0; column < 2; ++column) {
        for (const QVariantList &row : rows) {
            if (isUserInList(c, bytesOf(row[column]), userId))
                return true;
        }
    }
    return false;
}

bool flowAllowsUser(data::SqlConnection &c, const QString &flowName, int nodeId, int userId)
{
    if (nodeId == -1)
        return false;
    return rowsAllowUser(c,
                         rowsOf(c, 2, QStringLiteral("SELECT LinkUser, LinkAdditUser FROM Flow_Link WHERE FlowName = ? AND LinkCellID = ?"),
                                {flowName, nodeId}),
                         userId);
}

bool linkAllowsUser(data::SqlConnection &c, const QString &flowName, const QString &linkName, int linkId, int userId)
{
    if (flowName.isEmpty() || linkName.isEmpty() || linkId == -1)
        return false;
    return rowsAllowUser(
        c,
        rowsOf(c, 2, QStringLiteral("SELECT LinkUser, LinkAdditUser FROM Flow_Link WHERE FlowName = ? AND LinkID = ? AND LinkName = ?"),
               {flowName, linkId, linkName}),
        userId);
}

std::optional<QVariant> walkUp(data::SqlConnection &c, int gid, int wantedType, const char *column)
{
    const QString sql =
        QStringLiteral("SELECT GType, %1, ParentGID FROM %2 WHERE GID = ?").arg(QLatin1String(column), userTable(c));
    QSet<int> seen;
    // The starting row is tested too, so a gid already of the wanted type returns its own column.
    while (!seen.contains(gid)) {
        seen.insert(gid);
        const QList<QVariantList> rows = rowsOf(c, 3, sql, {gid});
        if (rows.isEmpty())
            return std::nullopt;
        if (rows.first()[0].toInt() == wantedType)
            return rows.first()[1];
        gid = rows.first()[2].toInt();
    }
    return std::nullopt;
}

QByteArray groupNameUp(data::SqlConnection &c, int gid)
{
    return bytesOf(walkUp(c, gid, UserGroup, "GroupName").value_or(QVariant()));
}

std::optional<int> userParent(data::SqlConnection &c, int userId)
{
    const QList<QVariantList> rows =
        rowsOf(c, 1, QStringLiteral("SELECT ParentGID FROM %1 WHERE GID = ?").arg(userTable(c)), {userId});
    // A missing user gives nothing, which callers can tell from a parent of 0.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first()[0].toInt();
}

} // namespace qiv::expr
