#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace qiv::data {
class SqlConnection;
}

// The lookups on the workflow steps ("Flow_Link") and the user tree that the formulas' and the
// scripts' workflow and user functions share. Every value is bound; database errors reach the
// caller. Walks over the user tree visit each row once, so a damaged ParentGID chain cannot loop.
namespace qiv::expr {

enum UserGroupType : int { UserGroup = 1, UserDuty = 2, UserPerson = 3 };

// The first columns of every row of a select.
QList<QVariantList> rowsOf(data::SqlConnection &c, int columns, const QString &sql, const QVariantList &values);
// The persons (GType 3) at any depth below gid.
QSet<int> personsBelow(data::SqlConnection &c, int gid);
// A user list: ids in decimal, each ended by ";" (what follows the last ";" is not part of it);
// a listed id is the user or an entry with persons below it. An entry that is no number raises
// the conversion error.
bool isUserInList(data::SqlConnection &c, const QByteArray &list, int userId);
// The user is a step's user (first column) in some row, or else its additional user (second).
bool rowsAllowUser(data::SqlConnection &c, const QList<QVariantList> &rows, int userId);
// The user takes part in a step of the flow on the node; false for the node -1.
bool flowAllowsUser(data::SqlConnection &c, const QString &flowName, int nodeId, int userId);
// The user takes part in the named step; false without flow or step name or for the step -1.
bool linkAllowsUser(data::SqlConnection &c, const QString &flowName, const QString &linkName, int linkId, int userId);
// Follows ParentGID upwards from gid to the first row of the wanted type, whose column gives the
// result; a missing row or a circle of parents ends the walk with nothing.
std::optional<QVariant> walkUp(data::SqlConnection &c, int gid, int wantedType, const char *column);
// The GroupName of the first group at or above gid; empty when there is none.
QByteArray groupNameUp(data::SqlConnection &c, int gid);
// The user's parent in the user table, when the user has a row.
std::optional<int> userParent(data::SqlConnection &c, int userId);

} // namespace qiv::expr
