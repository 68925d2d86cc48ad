// The library functions of the workflow (the flow a node takes part in, the current user's step,
// the next step) and of the current user (names and ids from the user tables), on the platform
// database. The current flow and steps live in the library state until a call sets them again.

#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "expr/Conversions.h"
#include "expr/FlowQueries.h"
#include "expr/PlatformTables.h"
#include "expr/StdFunctionArgs.h"
#include "expr/StdFunctionHost.h"
#include "expr/StdFunctions.h"
#include "platform/data/SqlConnection.h"
#include "platform/text/Codec.h"

#include <QtCore/QSet>

#include <optional>
#include <utility>

namespace {

using qiv::data::SqlConnection;
using qiv::expr::stdLibraryState;
using qiv::expr::rowsOf;

// Read afresh at each use; the two yes-or-no functions below answer false for -1 before any query.
int currentUser()
{
    return qiv::core::loggedInUserId();
}

QByteArray bytesOf(const QVariant &value)
{
    return qiv::text::toAnsi(value.toString());
}

// Fixes the shared check to the logged-in user, as the next two wrappers do; each row holds the
// step's user first, then its additional user.
bool rowsAllowUser(SqlConnection &c, const QList<QVariantList> &rows)
{
    return qiv::expr::rowsAllowUser(c, rows, currentUser());
}

bool flowAllowsUser(SqlConnection &c, const QString &flowName, int nodeId)
{
    return qiv::expr::flowAllowsUser(c, flowName, nodeId, currentUser());
}

bool linkAllowsUser(SqlConnection &c, const QString &flowName, const QString &linkName, int linkId)
{
    return qiv::expr::linkAllowsUser(c, flowName, linkName, linkId, currentUser());
}

// Flow, id and name together pick the current step's row, so all three must be set beforehand. No
// row gives an empty text, in which no control name is found.
QString nextLinkText(SqlConnection &c)
{
    const qiv::expr::StdLibraryState &state = stdLibraryState();
    const QList<QVariantList> rows =
        rowsOf(c, 1, QStringLiteral("SELECT NextLinkStr FROM Flow_Link WHERE FlowName = ? AND LinkID = ? AND LinkName = ?"),
               {qiv::text::fromAnsi(state.currentFlowName), state.currentLinkId, qiv::text::fromAnsi(state.currentLinkName)});
    return rows.isEmpty() ? QString() : rows.first()[0].toString();
}

// One candidate is taken as it is; several are offered by name, and a choice that is none of them
// takes nothing.
std::optional<qsizetype> choose(const QStringList &names)
{
    // The result is a position, so callers can keep ids or whole rows in a second list of the same
    // order.
    if (names.isEmpty())
        return std::nullopt;
    if (names.size() == 1)
        return 0;
    const qsizetype chosen = names.indexOf(qiv::expr::stdFunctionHost().selectItem(names));
    return chosen < 0 ? std::nullopt : std::optional<qsizetype>(chosen);
}

using qiv::expr::groupNameUp;
using qiv::expr::walkUp;

std::optional<int> userParent(SqlConnection &c)
{
    return qiv::expr::userParent(c, currentUser());
}

const int GroupType = qiv::expr::UserGroup;
const int DutyType = qiv::expr::UserDuty;

} // namespace

// The flow stored here is what the two step functions below start from, so this has to run before
// them. A node with one flow takes it without a user check; with several, only those the user
// takes part in are offered. The node -1 touches no database.
QByteArray TFuncGetInitialFlowName::GetAsString()
{
    qiv::expr::StdLibraryState &state = stdLibraryState();
    // Cleared before the argument and the queries, so an error on the way leaves no flow from an
    // earlier call.
    state.currentFlowName.clear();
    const int nodeId = Arg(0).GetAsInteger();
    QString result;
    if (nodeId != -1) {
        const auto c = qiv::expr::platformConnection();
        QStringList flows;
        for (const QVariantList &row :
             rowsOf(*c, 1, QStringLiteral("SELECT DISTINCT FlowName FROM Flow_Link WHERE LinkCellID = ? ORDER BY FlowName"), {nodeId}))
            flows.append(row[0].toString());
        if (flows.size() == 1) {
            result = flows.first();
        } else if (flows.size() > 1) {
            QStringList allowed;
            for (const QString &flow : std::as_const(flows)) {
                if (flowAllowsUser(*c, flow, nodeId))
                    allowed.append(flow);
            }
            if (const auto chosen = choose(allowed))
                result = allowed[*chosen];
        }
    }
    state.currentFlowName = qiv::text::toAnsi(result);
    return state.currentFlowName;
}

// Needs the flow stored by TFuncGetInitialFlowName. Gathers the node's steps in that flow that the
// user takes part in and stores the chosen one's id and name together; without a choice they stay
// -1 and empty.
double TFuncGetInitialLinkID::GetAsFloat()
{
    qiv::expr::StdLibraryState &state = stdLibraryState();
    state.currentLinkId = -1;
    state.currentLinkName.clear();
    const int nodeId = Arg(0).GetAsInteger();
    if (state.currentFlowName.isEmpty() || nodeId == -1)
        return -1;
    const auto c = qiv::expr::platformConnection();
    const QString flow = qiv::text::fromAnsi(state.currentFlowName);
    QStringList names;
    QList<int> ids;
    for (const QVariantList &row :
         rowsOf(*c, 4, QStringLiteral("SELECT LinkName, LinkUser, LinkAdditUser, LinkID FROM Flow_Link WHERE FlowName = ? AND LinkCellID = ?"),
                {flow, nodeId})) {
        const QString name = row[0].toString();
        const int id = row[3].toInt();
        bool known = false;
        // Several rows may carry the same step, which is offered once. Name and id must both
        // match, and the comparison comes first to spare an accepted step a second user check.
        for (qsizetype i = 0; i < names.size() && !known; ++i)
            known = names[i] == name && ids[i] == id;
        if (!known && linkAllowsUser(*c, flow, name, id)) {
            names.append(name);
            ids.append(id);
        }
    }
    if (const auto chosen = choose(names)) {
        state.currentLinkName = qiv::text::toAnsi(names[*chosen]);
        state.currentLinkId = ids[*chosen];
    }
    return state.currentLinkId;
}

// Looks only at steps with a higher LinkID than the current one, so TFuncGetInitialLinkID must
// have found a step first. A single later step is taken as it is; several are narrowed by the
// current step's NextLinkStr. Without a result it returns -1.
double TFuncGetNextFlowLink::GetAsFloat()
{
    qiv::expr::StdLibraryState &state = stdLibraryState();
    if (state.currentFlowName.isEmpty() || state.currentLinkId == -1 || state.currentLinkName.isEmpty())
        return -1;
    const auto c = qiv::expr::platformConnection();
    const QList<QVariantList> rows = rowsOf(
        *c, 3, QStringLiteral("SELECT ControlName, LinkName, LinkID FROM Flow_Link WHERE FlowName = ? AND LinkID > ? ORDER BY LinkID"),
        {qiv::text::fromAnsi(state.currentFlowName), state.currentLinkId});
    QList<QVariantList> candidates = rows;
    if (rows.size() > 1) {
        // Several later steps: the current step names the ones it leads to.
        const QString next = nextLinkText(*c);
        candidates.clear();
        for (const QVariantList &row : rows) {
            // An empty control name must be skipped, since contains finds an empty text in every
            // string. With "A1;B2" as the text, rows with the controls A1 and B2 stay and C3 goes.
            const QString control = row[0].toString();
            if (!control.isEmpty() && next.contains(control))
                candidates.append(row);
        }
    }
    QStringList names;
    for (const QVariantList &row : std::as_const(candidates))
        names.append(row[1].toString());
    const auto chosen = choose(names);
    if (!chosen)
        return -1;
    state.nextLinkId = candidates[*chosen][2].toInt();
    state.nextLinkName = qiv::text::toAnsi(names[*chosen]);
    return state.nextLinkId;
}

QByteArray TFuncGetFlowName::GetAsString()
{
    return stdLibraryState().currentFlowName;
}

QByteArray TFuncGetLinkName::GetAsString()
{
    return stdLibraryState().currentLinkName;
}

double TFuncGetCurLinkID::GetAsFloat()
{
    return stdLibraryState().currentLinkId;
}

QByteArray TFuncGetNextFlowLinkName::GetAsString()
{
    return stdLibraryState().nextLinkName;
}

// Matches rows by node and step name, not by flow, and needs the step name that
// TFuncGetInitialLinkID stored. The user passes as the step's user or as its additional user.
bool TFuncEnUseFlow::GetAsBoolean()
{
    const int nodeId = Arg(0).GetAsInteger();
    const qiv::expr::StdLibraryState &state = stdLibraryState();
    if (nodeId == -1 || currentUser() == -1 || state.currentLinkName.isEmpty())
        return false;
    const auto c = qiv::expr::platformConnection();
    return rowsAllowUser(*c, rowsOf(*c, 2, QStringLiteral("SELECT LinkUser, LinkAdditUser FROM Flow_Link WHERE LinkCellID = ? AND LinkName = ?"),
                                    {nodeId, qiv::text::fromAnsi(state.currentLinkName)}));
}

// Considers the steps of every flow on the node, but only their additional users. It stops at the
// first list that holds the user; an entry that is no number raises its conversion error if the
// search gets to it.
bool TFuncIsAdditUser::GetAsBoolean()
{
    const int nodeId = Arg(0).GetAsInteger();
    if (nodeId == -1 || currentUser() == -1)
        return false;
    const auto c = qiv::expr::platformConnection();
    for (const QVariantList &row : rowsOf(*c, 1, QStringLiteral("SELECT LinkAdditUser FROM Flow_Link WHERE LinkCellID = ?"), {nodeId})) {
        if (qiv::expr::isUserInList(*c, bytesOf(row[0]), currentUser()))
            return true;
    }
    return false;
}

QByteArray TFuncGetCurUName::GetAsString()
{
    const auto c = qiv::expr::platformConnection();
    // A table name cannot be bound as a value, so it goes into the text already quoted; the user
    // id is bound.
    const QList<QVariantList> rows =
        rowsOf(*c, 1, QStringLiteral("SELECT GroupName FROM %1 WHERE GID = ?").arg(qiv::expr::userTable(*c)), {currentUser()});
    return rows.isEmpty() ? QByteArray() : bytesOf(rows.first()[0]);
}

// Gives the name of the nearest group at or above the user's parent, not that of a duty entry,
// which TFuncGetUDuty reads.
QByteArray TFuncGetDutyName::GetAsString()
{
    const auto c = qiv::expr::platformConnection();
    const std::optional<int> parent = userParent(*c);
    return parent ? groupNameUp(*c, *parent) : QByteArray();
}

// Makes the same climb as TFuncGetDutyName but returns the group's GID; -1 stands for a user
// without a row and for a climb that meets no group.
double TFuncGetDutyGID::GetAsFloat()
{
    const auto c = qiv::expr::platformConnection();
    const std::optional<int> parent = userParent(*c);
    if (!parent)
        return -1;
    const std::optional<QVariant> gid = walkUp(*c, *parent, GroupType, "GID");
    return gid ? gid->toInt() : -1;
}

QByteArray TFuncGetUDuty::GetAsString()
{
    const auto c = qiv::expr::platformConnection();
    const std::optional<int> parent = userParent(*c);
    if (!parent || *parent <= 0)
        return QByteArray();
    // A walk that meets no duty entry yields a null value, which turns into an empty text.
    return bytesOf(walkUp(*c, *parent, DutyType, "GroupName").value_or(QVariant()));
}

QByteArray TFuncGetUOffice::GetAsString()
{
    const auto c = qiv::expr::platformConnection();
    const QList<QVariantList> rows =
        rowsOf(*c, 1, QStringLiteral("SELECT ParentGID FROM workgroup WHERE GID = ?"), {QString::number(currentUser())});
    // A missing row and a null ParentGID both become 0, so one test covers them.
    const int parent = rows.isEmpty() ? 0 : rows.first()[0].toInt();
    return parent > 0 ? groupNameUp(*c, parent) : QByteArray();
}

// A filter condition on the column the argument names that holds any of the current user's
// groups: ((Dept='A') or (Dept='B')) for the groups A;B, (Dept='A') for A alone. Quotes inside a
// group name are doubled, so a name can never end the text early.
QByteArray TFuncCurUserGroup::GetAsString()
{
    if (ArgCount() == 0)
        return QByteArray();
    const auto c = qiv::expr::platformConnection();
    const QList<QVariantList> rows = rowsOf(*c, 1, QStringLiteral("SELECT UserGroup FROM UserGroup WHERE UserName = ?"),
                                            {qiv::expr::stdFunctionHost().currentUserName()});
    const QByteArray groups = rows.isEmpty() ? QByteArray() : bytesOf(rows.first()[0]);
    const auto condition = [&](const QByteArray &group) {
        QByteArray quoted = group;
        quoted.replace('\'', "''");
        return "(" + Arg(0).GetAsString() + "='" + quoted + "')";
    };
    // Without a semicolon split gives one item, even for an empty text: a user without a row gets
    // (Dept='').
    const QList<QByteArray> items = groups.split(';');
    if (items.size() == 1)
        return condition(groups);
    // The outer parentheses hold the alternatives together when the condition is joined to another
    // with "and": A;B;C gives ((Dept='A') or (Dept='B') or (Dept='C')).
    QByteArray result = "(";
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        result += condition(items[i]) + " or ";
    return result + condition(items.last()) + ")";
}
