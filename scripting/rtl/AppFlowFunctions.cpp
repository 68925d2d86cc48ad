// The application library's workflow and user functions: the flow and step the current user works
// in, the next step and its person, and the current user's name, department and duty, over the
// step table "Flow_Link" and the user tree of the platform database. The current user is the one
// logged in now (nobody: -1), the id the library copies whenever a script is compiled.
#include "scripting/rtl/AppLibraryState.h"
#include "scripting/rtl/AppNatives_p.h"
#include "scripting/rtl/RtlNatives_p.h"
#include "scripting/bindings/NativeBinding.h"

#include "users/TfrmChoiceUser.h"

#include "expr/Conversions.h"
#include "expr/FlowQueries.h"
#include "expr/PlatformTables.h"

#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/Pinyin.h"
#include "core/TSelectItemForm.h"

#include "platform/data/SqlConnection.h"
#include "platform/text/Codec.h"
#include "platform/ui/TSeSkinEngine.h"
#include "platform/vcl/TStrings.h"

#include <algorithm>
#include <optional>

namespace qiv::scripting::app {

namespace {

using data::SqlConnection;
using expr::rowsOf;
using rtl::setText;
using rtl::text;

int currentUser()
{
    return core::loggedInUserId();
}

std::shared_ptr<SqlConnection> flowDatabase()
{
    return expr::platformConnection();
}

// One candidate is taken as it is; several go to the list dialog, and a choice that is none of
// them (or none at all) takes nothing.
std::optional<qsizetype> choose(const QStringList &names, const QString &caption)
{
    // The result is an index and not the name, so callers can use it on lists kept parallel to the
    // names.
    if (names.isEmpty())
        return std::nullopt;
    if (names.size() == 1)
        return 0;
    QString chosen;
    SelectItemFromList(names, appLook().AppSkinEngine, caption, chosen);
    // The name is looked up again in the list, so among equal names the first one's index is
    // returned.
    const qsizetype index = names.indexOf(chosen);
    return index < 0 ? std::nullopt : std::optional<qsizetype>(index);
}

// The step of the current flow named by id and name: the first column of its row, if any.
std::optional<QVariant> stepValue(SqlConnection &c, const char *column, int linkId, const QString &linkName)
{
    // The column name becomes part of the SQL text and must be a literal from this file; the other
    // values are bound. No row gives nullopt, while a row with a null column gives a null value,
    // and callers turn both into the same default.
    const QList<QVariantList> rows =
        rowsOf(c, 1, QStringLiteral("SELECT %1 FROM Flow_Link WHERE FlowName = ? AND LinkID = ? AND LinkName = ?").arg(QLatin1String(column)),
               {appLibraryState().currentFlowName, linkId, linkName});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first()[0];
}

// The persons a step's user list names: the listed persons first, then the persons below each
// other entry in turn, so someone listed and also below a listed group comes twice.
QList<int> personsOfList(SqlConnection &c, const QByteArray &list)
{
    QList<int> entries;
    qsizetype from = 0;
    // Each entry is ended by a semicolon, and text after the last one is not read. Example:
    // "12;7;" has ends at 2 and 4 and gives 12 and 7, while "12;7" gives only 12.
    for (qsizetype end = list.indexOf(';'); end >= 0; end = list.indexOf(';', from)) {
        entries.append(expr::strToInt(list.mid(from, end - from)));
        from = end + 1;
    }
    const QString typeSql = QStringLiteral("SELECT GType FROM %1 WHERE GID = ?").arg(expr::userTable(c));
    QList<int> persons;
    QList<int> groups;
    for (int id : std::as_const(entries)) {
        const QList<QVariantList> rows = rowsOf(c, 1, typeSql, {id});
        // An id without a row in the user table also goes to the groups.
        if (!rows.isEmpty() && rows.first()[0].toInt() == expr::UserPerson)
            persons.append(id);
        else
            groups.append(id);
    }
    for (int group : std::as_const(groups)) {
        // Sorted by id within each group, so the choice list keeps a fixed order.
        QList<int> below = expr::personsBelow(c, group).values();
        std::sort(below.begin(), below.end());
        persons += below;
    }
    return persons;
}

// Empty when no parent is found. The callers differ in how they treat a parent of 0 or less.
std::optional<int> currentUserParent(SqlConnection &c)
{
    return expr::userParent(c, currentUser());
}

} // namespace

void GetCellID(NativeCall &c)
{
    c.result().i = appLibraryState().cellId;
}

void SetCellID(NativeCall &c)
{
    appLibraryState().cellId = int(c.arg(0).i);
}

void GetFlowName(NativeCall &c)
{
    setText(c.result(), appLibraryState().currentFlowName);
}

void GetLinkName(NativeCall &c)
{
    setText(c.result(), appLibraryState().currentLinkName);
}

// -1 when GetInitialLinkID found no step.
void GetCurLinkID(NativeCall &c)
{
    c.result().i = appLibraryState().currentLinkId;
}

// Set by GetNextFlowLink; a call there that finds no step leaves the earlier name in place.
void GetNextFlowLinkName(NativeCall &c)
{
    setText(c.result(), appLibraryState().nextLinkName);
}

// Has to run before GetInitialLinkID, GetNextFlowLink, GetNextLinkMan and GetLinkCellID, which
// give up or find nothing while the flow name is empty. The name is cleared first, so a cancelled
// choice leaves no older flow behind.
void GetInitialFlowName(NativeCall &c)
{
    AppLibraryState &state = appLibraryState();
    state.currentFlowName.clear();
    const int cellId = int(c.arg(0).i);
    if (cellId != -1) {
        const auto db = flowDatabase();
        QStringList flows;
        for (const QVariantList &row : rowsOf(
                 *db, 1, QStringLiteral("SELECT DISTINCT FlowName FROM Flow_Link WHERE LinkCellID = ? ORDER BY FlowName"), {cellId}))
            flows.append(row[0].toString());
        // A single flow is taken without asking about the user; GetInitialLinkID checks the user's
        // right to the step itself.
        if (flows.size() == 1) {
            state.currentFlowName = flows.first();
        } else if (flows.size() > 1) {
            QStringList mine;
            for (const QString &flow : std::as_const(flows))
                if (expr::flowAllowsUser(*db, flow, cellId, currentUser()))
                    mine.append(flow);
            // The index belongs to the filtered list, not to flows. If only one flow is left for
            // the user, no dialog opens.
            if (const auto chosen = choose(mine, QStringLiteral("选择流程")))
                state.currentFlowName = mine[*chosen];
        }
    }
    setText(c.result(), state.currentFlowName);
}

// Works within the flow set by GetInitialFlowName. Id and name are reset together and set
// together, so they describe one step or none.
void GetInitialLinkID(NativeCall &c)
{
    AppLibraryState &state = appLibraryState();
    state.currentLinkId = -1;
    state.currentLinkName.clear();
    const int cellId = int(c.arg(0).i);
    if (!state.currentFlowName.isEmpty() && cellId != -1) {
        const auto db = flowDatabase();
        QStringList names;
        QList<int> ids;
        for (const QVariantList &row : rowsOf(
                 *db, 4, QStringLiteral("SELECT LinkName, LinkUser, LinkAdditUser, LinkID FROM Flow_Link WHERE FlowName = ? AND LinkCellID = ?"),
                 {state.currentFlowName, cellId})) {
            const QString name = row[0].toString();
            const int id = row[3].toInt();
            bool listed = false;
            // A step counts as listed only when name and id both match. Rows ("Check", 3),
            // ("Check", 3) and ("Check", 5) give two entries. The test comes before the rights
            // check, which saves asking again for a step already accepted.
            for (qsizetype i = 0; i < names.size() && !listed; ++i)
                listed = names[i] == name && ids[i] == id;
            if (!listed && expr::linkAllowsUser(*db, state.currentFlowName, name, id, currentUser())) {
                names.append(name);
                ids.append(id);
            }
        }
        if (const auto chosen = choose(names, QStringLiteral("选择流程环节"))) {
            // names and ids grow together, so one index serves both.
            state.currentLinkId = ids[*chosen];
            state.currentLinkName = names[*chosen];
        }
    }
    c.result().i = state.currentLinkId;
}

void GetNextFlowLink(NativeCall &c)
{
    // Stays -1 on every way out that takes no step, including the one that only fills the caller's
    // list.
    c.result().i = -1;
    AppLibraryState &state = appLibraryState();
    if (state.currentFlowName.isEmpty() || state.currentLinkName.isEmpty() || state.currentLinkId == -1)
        return;
    // Null when the second argument is no TStrings; several candidates then go to the dialog
    // instead of the list.
    TStrings *resultList = qobject_cast<TStrings *>(binding::toQObject(c.varArg(1)));
    const auto db = flowDatabase();
    // The passed id only sets the lower bound for later steps. Which of them are candidates is
    // decided further down by the current step kept in the state.
    const QList<QVariantList> rows = rowsOf(
        *db, 3, QStringLiteral("SELECT ControlName, LinkName, LinkID FROM Flow_Link WHERE FlowName = ? AND LinkID > ? ORDER BY LinkID"),
        {state.currentFlowName, qlonglong(c.arg(0).i)});
    // A step named "Approve" with id 4 becomes "Approve//4", so the caller can get the id back
    // from the chosen line.
    const auto line = [](const QVariantList &row) { return row[1].toString() + QStringLiteral("//") + QString::number(row[2].toInt()); };
    std::optional<QVariantList> next;
    // The only later step is taken without looking at what the current step leads to.
    if (rows.size() == 1) {
        next = rows.first();
    } else if (rows.size() > 1) {
        // Several later steps: the ones the current step leads to are the candidates.
        const QString leadsTo = stepValue(*db, "NextLinkStr", state.currentLinkId, state.currentLinkName).value_or(QVariant()).toString();
        QList<QVariantList> candidates;
        for (const QVariantList &row : rows) {
            const QString control = row[0].toString();
            // The empty test is needed because every string contains the empty string, so a row
            // without a control name would always match.
            if (!control.isEmpty() && leadsTo.contains(control))
                candidates.append(row);
        }
        if (candidates.size() == 1) {
            next = candidates.first();
        } else if (candidates.size() > 1 && resultList) {
            // The caller chooses from the list: no step is taken here.
            for (const QVariantList &row : std::as_const(candidates))
                resultList->Add(line(row));
        } else if (candidates.size() > 1) {
            QStringList names;
            for (const QVariantList &row : std::as_const(candidates))
                names.append(row[1].toString());
            // names was filled in the order of candidates, so the index fits both.
            if (const auto chosen = choose(names, QString()))
                next = candidates[*chosen];
        }
    }
    if (!next)
        return;
    state.nextLinkId = (*next)[2].toInt();
    state.nextLinkName = (*next)[1].toString();
    c.result().i = state.nextLinkId;
    // A step that was taken is listed too. With a list, a result of -1 and added lines mean that
    // the caller still has to choose.
    if (resultList)
        resultList->Add(line(*next));
}

// Gives a person's name, not an id. Without a flow, a valid step, listed users or a choice, the
// result is not assigned here.
void GetNextLinkMan(NativeCall &c)
{
    const int linkId = int(c.arg(0).i);
    const QString linkName = text(c.arg(1));
    if (appLibraryState().currentFlowName.isEmpty() || linkId <= 0 || linkName.isEmpty())
        return;
    const auto db = flowDatabase();
    // The list is handed on as bytes because personsOfList cuts it by byte position.
    const QByteArray users = qiv::text::toAnsi(stepValue(*db, "LinkUser", linkId, linkName).value_or(QVariant()).toString());
    if (users.isEmpty())
        return;
    const QString nameSql = QStringLiteral("SELECT GroupName FROM %1 WHERE GID = ?").arg(expr::userTable(*db));
    QStringList names;
    for (int person : personsOfList(*db, users)) {
        const QList<QVariantList> rows = rowsOf(*db, 1, nameSql, {person});
        // Ids without a row are dropped, so the dialog lists only persons with an entry in the
        // user table.
        if (!rows.isEmpty())
            names.append(rows.first()[0].toString());
    }
    if (const auto chosen = choose(names, QString()))
        setText(c.result(), names[*chosen]);
}

void GetLinkCellID(NativeCall &c)
{
    const int linkId = int(c.arg(0).i);
    const QString linkName = text(c.arg(1));
    c.result().i = 0;
    if (appLibraryState().currentFlowName.isEmpty() || linkId <= 0 || linkName.isEmpty())
        return;
    // A missing step and a null column both end as 0. The temporary connection pointer lives until
    // the end of this statement, long enough for the query.
    c.result().i = stepValue(*flowDatabase(), "LinkCellID", linkId, linkName).value_or(0).toInt();
}

void EnUseFlow(NativeCall &c)
{
    const int cellId = int(c.arg(0).i);
    const AppLibraryState &state = appLibraryState();
    c.result().i = false;
    if (cellId == -1 || state.currentLinkName.isEmpty())
        return;
    // The step of that name on the cell, in whichever flow.
    const auto db = flowDatabase();
    // Only the step's name comes from the state; GetInitialLinkID must have set it, or the answer
    // is false.
    c.result().i = expr::rowsAllowUser(
        *db, rowsOf(*db, 2, QStringLiteral("SELECT LinkUser, LinkAdditUser FROM Flow_Link WHERE LinkCellID = ? AND LinkName = ?"),
                    {cellId, state.currentLinkName}),
        currentUser());
}

void IsAdditUser(NativeCall &c)
{
    const int cellId = int(c.arg(0).i);
    c.result().i = false;
    if (cellId == -1)
        return;
    const auto db = flowDatabase();
    // Looks at the steps of every flow on the cell and stops at the first list that holds the
    // user.
    for (const QVariantList &row : rowsOf(*db, 1, QStringLiteral("SELECT LinkAdditUser FROM Flow_Link WHERE LinkCellID = ?"), {cellId}))
        if (expr::isUserInList(*db, qiv::text::toAnsi(row[0].toString()), currentUser())) {
            c.result().i = true;
            return;
        }
}

void GetCurUID(NativeCall &c)
{
    c.result().i = currentUser();
}

void GetCurGroupUID(NativeCall &c)
{
    // The same id as GetCurUID, not that of a group; GetDutyGID looks up the group.
    c.result().i = currentUser();
}

void GetUName(NativeCall &c)
{
    const auto db = flowDatabase();
    const QList<QVariantList> rows =
        rowsOf(*db, 1, QStringLiteral("SELECT GroupName FROM %1 WHERE GID = ?").arg(expr::userTable(*db)), {currentUser()});
    // No row for the user gives an empty name.
    setText(c.result(), rows.isEmpty() ? QString() : rows.first()[0].toString());
}

void GetUOffice(NativeCall &c)
{
    const auto db = flowDatabase();
    const std::optional<int> parent = currentUserParent(*db);
    // The search starts at the user's parent, not at the user, and only from a parent above 0;
    // otherwise the result is empty.
    rtl::setStr(c.result(), parent && *parent > 0 ? expr::groupNameUp(*db, *parent) : QByteArray());
}

void GetUDuty(NativeCall &c)
{
    const auto db = flowDatabase();
    const std::optional<int> parent = currentUserParent(*db);
    // Starts at the parent like GetUOffice, but asks for an entry of the duty kind and takes its
    // name.
    const std::optional<QVariant> duty =
        parent && *parent > 0 ? expr::walkUp(*db, *parent, expr::UserDuty, "GroupName") : std::nullopt;
    setText(c.result(), duty.value_or(QVariant()).toString());
}

void GetDutyName(NativeCall &c)
{
    const auto db = flowDatabase();
    const std::optional<int> parent = currentUserParent(*db);
    // Differs from GetUOffice only in passing on a parent of 0 or less as well.
    rtl::setStr(c.result(), parent ? expr::groupNameUp(*db, *parent) : QByteArray());
}

void GetDutyGID(NativeCall &c)
{
    const auto db = flowDatabase();
    const std::optional<int> parent = currentUserParent(*db);
    // Asks for an entry of the group kind from the parent upward; -1 means no parent or no such
    // group.
    const std::optional<QVariant> gid = parent ? expr::walkUp(*db, *parent, expr::UserGroup, "GID") : std::nullopt;
    c.result().i = gid ? gid->toInt() : -1;
}

void GetUNamePY(NativeCall &c)
{
    binding::putVariant(c, c.result(), LookupPinyinInitials(text(c.arg(0))));
}

// The skin engine only carries a skin name that draws nothing, so the picker needs none.
void GetSendUser(NativeCall &c)
{
    // Argument 0 is not read; the text handed to the picker is argument 1.
    setText(c.result(), ChooseUsers(nullptr, text(c.arg(1))));
}

} // namespace qiv::scripting::app
