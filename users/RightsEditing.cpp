/*
 * Decides which stored rights the editor shows for a row of the user tree, and what is written
 * back when they change. Rights are inherited by absence: a row with no blob of its own takes that
 * of its duty or group. shownRightsBlob follows that chain upwards, while storeRights adds the
 * denials from above and clears the blobs of subordinates so that they inherit again. menuCap and
 * nodeCap give the limits for the toggles of the editing models.
 */
#include "users/RightsEditing.h"

#include "users/RightsBlob.h"
#include "users/UserLookups.h"
#include "users/UserTables.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"

#include <QtCore/QSet>

namespace qiv::users {

namespace {

std::optional<int> typeOf(data::SqlConnection &c, int gid)
{
    const QVariant type =
        c.scalar(QStringLiteral("SELECT GType FROM %1 WHERE GID = ?").arg(c.quote(userTable())), {gid});
    // A missing row and a null type look the same to the callers.
    if (type.isNull())
        return std::nullopt;
    return type.toInt();
}

// The blob united with the group's: the blob's lists first, then what only the group has.
// Nothing stays nothing (the node inherits, and the login adds the group's anyway).
std::optional<QByteArray> withGroupRights(int gid, RightsKind which, const std::optional<QByteArray> &blob)
{
    // The result depends on the stored group rights at the time of the call, so both showing and
    // storing read them afresh.
    const std::optional<QByteArray> group = groupRightsBlob(gid, which);
    if (!blob || !group || group->isEmpty())
        return blob;
    if (which == RightsKind::GroupMenu)
        return writeMenuRights(unitedList(readMenuRights(*blob), readMenuRights(*group)));
    return writeNodeRights(united(readNodeRights(*blob), readNodeRights(*group)));
}

} // namespace

std::optional<QByteArray> ownRightsBlob(int gid, RightsKind which)
{
    // The parent lookups can answer -1 for no parent, which ends the search here without a query.
    if (gid == -1)
        return std::nullopt;
    const auto c = userConnection();
    const QVariant blob = c->scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE GID = ?").arg(rightsColumn(which), c->quote(userTable())), {gid});
    const QByteArray bytes = blob.toByteArray();
    if (blob.isNull() || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

ShownRights shownRightsBlob(int gid, RightsKind which)
{
    const auto c = userConnection();
    const std::optional<int> type = typeOf(*c, gid);
    if (type && *type == gtDomain)
        return {};
    ShownRights shown{true, ownRightsBlob(gid, which)};
    if (!type || *type == gtGroup)
        return shown;
    // Only a person has this middle step; a duty without a blob goes straight on to its group's.
    if (!shown.blob && *type == gtPerson) {
        const int duty = DutyParent(gid);
        if (duty != -1)
            shown.blob = ownRightsBlob(duty, which);
    }
    if (shown.blob) {
        shown.blob = withGroupRights(gid, which, shown.blob);
        return shown;
    }
    // What comes from the group itself needs no union with the group's rights.
    shown.blob = ownRightsBlob(GroupAbove(gid), which);
    return shown;
}

void storeRights(int gid, RightsKind which, const std::optional<QByteArray> &blob, const core::DesignVersion *read)
{
    const auto c = userConnection();
    const QString table = c->quote(userTable());
    const QString column = rightsColumn(which);
    // For a missing row this is empty and every type comparison below is false, so nothing is
    // merged and no subordinates are cleared.
    const std::optional<int> type = typeOf(*c, gid);
    std::optional<QByteArray> stored = blob && !blob->isEmpty() ? blob : std::nullopt;

    if (which == RightsKind::GroupData && type == gtPerson && stored) {
        const int duty = DutyParent(gid);
        std::optional<QByteArray> parent = duty != -1 ? ownRightsBlob(duty, which) : std::nullopt;
        if (!parent)
            parent = ownRightsBlob(GroupAbove(gid), which);
        if (parent) {
            // The parent's entries come first: hidden "5" from the duty and "8", "5" from the
            // person are stored as "5", "8".
            stored = writeNodeRights(united(readNodeRights(*parent), readNodeRights(*stored)));
        }
    }
    // A duty or a person never gets more than the group allows, whoever stores the rights.
    if (type == gtDuty || type == gtPerson)
        stored = withGroupRights(gid, which, stored);

    // All merging is done by now, so a blob that cannot be read raises before the first write.
    data::TransactionGuard transaction(*c);
    if (read) {
        // Writing first locks the row (SQLite: the file) until the store below is committed.
        QVariantList values{gid};
        // gid is already in the list because its placeholder stands before those of the condition.
        const QString matches = read->sqlCondition(column, values);
        // Setting the column to itself changes no data; a count of 0 means that the row is gone or
        // holds another blob, and the type lookup below tells the two apart.
        if (c->execCommand(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE GID = ? AND %3").arg(table, column, matches), values) == 0) {
            if (!typeOf(*c, gid))
                throw EDatabaseError(QStringLiteral("这个组或人员已被其他程序删除，权限没有保存。"));
            throw core::EDesignChanged(core::designChangedMessage(QStringLiteral("权限")),
                                       ownRightsBlob(gid, which).value_or(QByteArray()));
        }
    }
    // Absent rights are bound as a null of byte-array type, so the parameter keeps its binary
    // type.
    c->execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE GID = ?").arg(table, column),
                   {stored ? QVariant(*stored) : QVariant(QMetaType(QMetaType::QByteArray)), gid});
    // Duties use this for both kinds of rights; menu rights stored on a group clear nothing below
    // it.
    const QString clearPersons = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE ParentGID = ? AND GType = ?").arg(table, column);
    if (type == gtDuty) {
        c->execCommand(clearPersons, {gid, int(gtPerson)});
    } else if (which == RightsKind::GroupData && type == gtGroup) {
        // Every direct child, and below each duty among them everything further down.
        QList<int> pending{gid};
        QSet<int> seen{gid};
        // Runs by index because pending grows meanwhile. With person 11 and duty 12 under group
        // 10, the first pass clears both and queues 12, and the second clears the children of 12.
        for (qsizetype i = 0; i < pending.size(); ++i) {
            c->execCommand(QStringLiteral("UPDATE %1 SET GroupData = NULL WHERE ParentGID = ?").arg(table), {pending.at(i)});
            data::SqlRows rows = c->select(QStringLiteral("SELECT GID, GType FROM %1 WHERE ParentGID = ?").arg(table),
                                           {pending.at(i)});
            while (rows.next()) {
                const int child = rows.value(0).toInt();
                // Children of other types are cleared but not entered, and seen keeps a loop in
                // the parent chain from running forever.
                if (rows.value(1).toInt() == gtDuty && !seen.contains(child)) {
                    seen.insert(child);
                    pending << child;
                }
            }
        }
    }
    transaction.commit();
}

QStringList menuCap(int personGid)
{
    const std::optional<QByteArray> group = groupRightsBlob(personGid, RightsKind::GroupMenu);
    return group && !group->isEmpty() ? readMenuRights(*group) : QStringList();
}

QStringList nodeCap(int personGid)
{
    const std::optional<QByteArray> group = groupRightsBlob(personGid, RightsKind::GroupData);
    // Only the browse-only list limits clicks; the group's hidden nodes are added again by
    // storeRights when it stores a blob for the person.
    return group && !group->isEmpty() ? readNodeRights(*group).browseOnly : QStringList();
}

} // namespace qiv::users
