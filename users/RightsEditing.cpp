#include "users/RightsEditing.h"

#include "users/RightsBlob.h"
#include "users/UserLookups.h"
#include "users/UserTables.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"

#include <QtCore/QSet>

namespace qiv::users {

namespace {

std::optional<int> typeOf(data::SqlConnection &c, int gid)
{
    const QVariant type =
        c.scalar(QStringLiteral("SELECT GType FROM %1 WHERE GID = ?").arg(c.quote(userTable())), {gid});
    if (type.isNull())
        return std::nullopt;
    return type.toInt();
}

// The parent's list followed by the person's entries it does not hold yet.
QStringList merged(const QStringList &parent, const QStringList &own)
{
    QStringList out = parent;
    for (const QString &entry : own)
        if (!out.contains(entry))
            out << entry;
    return out;
}

} // namespace

std::optional<QByteArray> ownRightsBlob(int gid, RightsKind which)
{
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
    if (shown.blob || !type || *type == gtGroup)
        return shown;
    if (*type == gtPerson) {
        const int duty = DutyParent(gid);
        if (duty != -1)
            shown.blob = ownRightsBlob(duty, which);
        if (shown.blob)
            return shown;
    }
    shown.blob = ownRightsBlob(GroupAbove(gid), which);
    return shown;
}

void storeRights(int gid, RightsKind which, const std::optional<QByteArray> &blob)
{
    const auto c = userConnection();
    const QString table = c->quote(userTable());
    const QString column = rightsColumn(which);
    const std::optional<int> type = typeOf(*c, gid);
    std::optional<QByteArray> stored = blob && !blob->isEmpty() ? blob : std::nullopt;

    if (which == RightsKind::GroupData && type == gtPerson && stored) {
        const int duty = DutyParent(gid);
        std::optional<QByteArray> parent = duty != -1 ? ownRightsBlob(duty, which) : std::nullopt;
        if (!parent)
            parent = ownRightsBlob(GroupAbove(gid), which);
        if (parent) {
            const NodeRights above = readNodeRights(*parent);
            const NodeRights own = readNodeRights(*stored);
            stored = writeNodeRights({merged(above.hidden, own.hidden), merged(above.browseOnly, own.browseOnly)});
        }
    }

    data::TransactionGuard transaction(*c);
    c->execCommand(QStringLiteral("UPDATE %1 SET %2 = ? WHERE GID = ?").arg(table, column),
                   {stored ? QVariant(*stored) : QVariant(QMetaType(QMetaType::QByteArray)), gid});
    const QString clearPersons = QStringLiteral("UPDATE %1 SET %2 = NULL WHERE ParentGID = ? AND GType = ?").arg(table, column);
    if (type == gtDuty) {
        c->execCommand(clearPersons, {gid, int(gtPerson)});
    } else if (which == RightsKind::GroupData && type == gtGroup) {
        // Every direct child, and below each duty among them everything further down.
        QList<int> pending{gid};
        QSet<int> seen{gid};
        for (qsizetype i = 0; i < pending.size(); ++i) {
            c->execCommand(QStringLiteral("UPDATE %1 SET GroupData = NULL WHERE ParentGID = ?").arg(table), {pending.at(i)});
            data::SqlRows rows = c->select(QStringLiteral("SELECT GID, GType FROM %1 WHERE ParentGID = ?").arg(table),
                                           {pending.at(i)});
            while (rows.next()) {
                const int child = rows.value(0).toInt();
                if (rows.value(1).toInt() == gtDuty && !seen.contains(child)) {
                    seen.insert(child);
                    pending << child;
                }
            }
        }
    }
    transaction.commit();
}

} // namespace qiv::users
