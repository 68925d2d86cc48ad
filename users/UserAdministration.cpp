#include "users/UserAdministration.h"

#include "users/LinkList.h"
#include "users/PasswordHash.h"
#include "users/UserPasswords.h"
#include "users/UserLookups.h"
#include "users/UserTables.h"

#include "core/BranchVersion.h"
#include "core/DesignVersion.h"
#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/Exception.h"
#include "platform/text/LookAlikeNames.h"

#include <QtCore/QSet>

namespace qiv::users {

namespace {

void requireAdmin(const QString &refusal)
{
    if (!appUser().IsAdmin)
        throw Exception(refusal);
}

QString deleteRefusal()
{
    return QStringLiteral("你不具有删除用户组的权利！\r\n如确实需要删除用户请联系系统管理员。");
}

// Every GID at or below gid, the node first, then depth first in GID order. A seen set keeps a
// damaged ParentGID chain from looping; the walk uses its own stack, not the C++ one.
QList<int> subtreeOf(data::SqlConnection &c, int gid)
{
    const QString sql = QStringLiteral("SELECT GID FROM %1 WHERE ParentGID = ? ORDER BY GID DESC").arg(c.quote(userTable()));
    QList<int> order;
    QSet<int> seen;
    QList<int> stack{gid};
    while (!stack.isEmpty()) {
        const int node = stack.takeLast();
        if (seen.contains(node))
            continue;
        seen.insert(node);
        order << node;
        data::SqlRows rows = c.select(sql, {node});
        while (rows.next())
            stack << rows.value(0).toInt();
    }
    return order;
}

// The columns a row's version is read from: everything the users panel and the tree show or
// store, and the password; not the rights (stored over their own version) nor the quick buttons.
const QStringList &versionColumns()
{
    static const QStringList columns{QStringLiteral("GroupName"), QStringLiteral("GroupDescript"), QStringLiteral("SkinFile"),
                                     QStringLiteral("GType"),     QStringLiteral("ParentGID"),     QStringLiteral("Pswd"),
                                     QStringLiteral("PswdHash")};
    return columns;
}

QStringList quotedVersionColumnList(data::SqlConnection &c)
{
    QStringList quoted;
    for (const QString &column : versionColumns())
        quoted << c.quote(column);
    return quoted;
}

QString quotedVersionColumns(data::SqlConnection &c)
{
    return quotedVersionColumnList(c).join(QStringLiteral(", "));
}

QByteArray versionOf(const data::SqlRows &rows, int first)
{
    QVariantList values;
    for (int i = 0; i < int(versionColumns().size()); ++i)
        values << rows.value(first + i);
    return core::rowVersion(values);
}

// The row's version as stored now; nothing when no row has the GID.
std::optional<QByteArray> storedVersion(data::SqlConnection &c, int gid)
{
    data::SqlRows rows =
        c.select(QStringLiteral("SELECT %1 FROM %2 WHERE GID = ?").arg(quotedVersionColumns(c), c.quote(userTable())), {gid});
    if (!rows.next())
        return std::nullopt;
    return versionOf(rows, 0);
}

// The condition, for the WHERE of the row's own write, that the row is still as read.
QString unchangedSince(data::SqlConnection &c, const core::DesignVersion &read, QVariantList &values)
{
    return read.sqlRowCondition(quotedVersionColumnList(c), values);
}

// After a conditional write of the row wrote nothing: the reason, raised.
[[noreturn]] void refuseChangedRow(data::SqlConnection &c, int gid, const QString &gone)
{
    data::SqlRows rows = c.select(
        QStringLiteral("SELECT GType, GroupName, %1 FROM %2 WHERE GID = ?").arg(quotedVersionColumns(c), c.quote(userTable())), {gid});
    if (!rows.next())
        throw EUserNodeGone(gone);
    throw core::EDesignChanged(core::designChangedMessage(userNodeWhat(rows.value(0).toInt(), rows.value(1).toString())),
                               versionOf(rows, 2));
}

QString withoutIds(const QString &list, const QSet<int> &ids)
{
    QStringList kept;
    for (const QString &item : splitLinkList(list)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok || !ids.contains(id))
            kept << item;
    }
    return joinLinkList(kept);
}

} // namespace

bool newNodeEnabled(NewNodeKind kind, int selectedType)
{
    switch (kind) {
    case NewNodeKind::Domain:
        return true;
    case NewNodeKind::Group:
        return selectedType == gtDomain || selectedType == gtGroup;
    case NewNodeKind::Duty:
        return selectedType == gtGroup || selectedType == gtDuty;
    case NewNodeKind::Person:
        return selectedType == gtGroup || selectedType == gtDuty || selectedType == gtPerson;
    }
    return false;
}

int nodeType(NewNodeKind kind)
{
    switch (kind) {
    case NewNodeKind::Domain:
        return gtDomain;
    case NewNodeKind::Group:
        return gtGroup;
    case NewNodeKind::Duty:
        return gtDuty;
    case NewNodeKind::Person:
        return gtPerson;
    }
    return gtPerson;
}

std::optional<int> newNodeParent(NewNodeKind kind, const std::optional<SelectedUserNode> &selected)
{
    if (kind == NewNodeKind::Domain)
        return -1;
    if (!selected || !newNodeEnabled(kind, selected->type))
        return std::nullopt;
    return selected->type == nodeType(kind) ? selected->parentGid : selected->gid;
}

QString defaultNodeName(NewNodeKind kind)
{
    switch (kind) {
    case NewNodeKind::Domain:
        return QStringLiteral("新建域节点");
    case NewNodeKind::Group:
        return QStringLiteral("新建组节点");
    case NewNodeKind::Duty:
        return QStringLiteral("新建职务节点");
    case NewNodeKind::Person:
        return QStringLiteral("新建个人节点");
    }
    return {};
}

int createUserNode(NewNodeKind kind, int parentGid, const QString &firstPassword)
{
    requireAdmin(QStringLiteral("你不具有新建用户组的权利！\r\n如确实需要新建用户请联系系统管理员。"));
    QString hash;
    if (kind == NewNodeKind::Person) {
        // A person without a password could not log in; one with an empty password anyone could.
        if (firstPassword.isEmpty())
            throw Exception(QStringLiteral("新建个人节点时必须给出初始口令。"));
        hash = hashPersonPassword(firstPassword);
    }
    const auto c = userConnection();
    data::TransactionGuard transaction(*c);
    // A node goes only below a node still there. Holding the parent (the write lock on SQLite, its
    // row lock on PostgreSQL) until the new row is in makes a delete of it under way finish first,
    // and one that starts later wait and then find the new row below it.
    if (parentGid != -1
        && c->execCommand(QStringLiteral("UPDATE %1 SET ParentGID = ParentGID WHERE GID = ?").arg(c->quote(userTable())), {parentGid})
               == 0)
        throw EUserNodeGone(QStringLiteral("要放入的节点已被其他程序删除。"));
    const int gid = addUserRow({defaultNodeName(kind), QString(), nodeType(kind), parentGid, hash});
    transaction.commit();
    return gid;
}

namespace {

// Deletes the rows at and below gid, one statement per row, and takes every deleted GID out of the
// user lists of the flow steps; the caller opens the transaction. The deleted GIDs, the node first.
QList<int> removeSubtree(data::SqlConnection &c, int gid)
{
    const QString table = c.quote(userTable());
    const QList<int> deleted = subtreeOf(c, gid);
    for (int id : deleted)
        c.execCommand(QStringLiteral("DELETE FROM %1 WHERE GID = ?").arg(table), {id});

    // The steps name users by GID: a deleted one would name nobody, or a later node that draws
    // the same GID.
    const QSet<int> ids(deleted.cbegin(), deleted.cend());
    struct Step
    {
        QString flow, control, users, addit;
    };
    QList<Step> changed;
    {
        data::SqlRows rows = c.select(QStringLiteral("SELECT FlowName, ControlName, LinkUser, LinkAdditUser FROM %1")
                                          .arg(c.quote(FlowTable)));
        while (rows.next()) {
            const Step before{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                              rows.value(3).toString()};
            const Step after{before.flow, before.control, withoutIds(before.users, ids), withoutIds(before.addit, ids)};
            if (after.users != before.users || after.addit != before.addit)
                changed << after;
        }
    }
    for (const Step &s : changed)
        c.execCommand(QStringLiteral("UPDATE %1 SET LinkUser = ?, LinkAdditUser = ? WHERE FlowName = ? AND ControlName = ?")
                          .arg(c.quote(FlowTable)),
                      {s.users, s.addit, s.flow, s.control});
    return deleted;
}

core::BranchVersion branchOf(data::SqlConnection &c, int gid)
{
    const QString sql =
        QStringLiteral("SELECT GType, GroupName, %1 FROM %2 WHERE GID = ?").arg(quotedVersionColumns(c), c.quote(userTable()));
    core::BranchVersion branch;
    for (int id : subtreeOf(c, gid)) {
        data::SqlRows rows = c.select(sql, {id});
        if (rows.next())
            branch.add(id, userNodeWhat(rows.value(0).toInt(), rows.value(1).toString()), versionOf(rows, 2));
    }
    return branch;
}

} // namespace

QList<int> deleteUserSubtree(int gid, const core::DesignVersion *read)
{
    requireAdmin(deleteRefusal());
    const auto c = userConnection();
    data::TransactionGuard transaction(*c);
    const QString table = c->quote(userTable());
    if (read) {
        // The node goes first, only while it is still what was read; what is below it goes with it.
        QVariantList values{gid};
        const QString unchanged = unchangedSince(*c, *read, values);
        if (c->execCommand(QStringLiteral("DELETE FROM %1 WHERE GID = ? AND %2").arg(table, unchanged), values) == 0)
            refuseChangedRow(*c, gid, QStringLiteral("这个节点已被其他程序删除。"));
    }
    const QList<int> deleted = removeSubtree(*c, gid);
    transaction.commit();
    return deleted;
}

core::BranchVersion userBranchVersion(int gid, const core::DesignVersion *nodeRead)
{
    core::BranchVersion branch = branchOf(*userConnection(), gid);
    if (nodeRead && nodeRead->known())
        branch.replace(gid, nodeRead->read());
    return branch;
}

QList<int> deleteUserBranch(int gid, const core::DesignVersion &read)
{
    requireAdmin(deleteRefusal());
    const auto c = userConnection();
    data::TransactionGuard transaction(*c);
    core::holdAgainstOtherWriters(*c, userTable());
    if (!storedVersion(*c, gid))
        throw EUserNodeGone(QStringLiteral("这个节点已被其他程序删除。"));
    const core::BranchVersion now = branchOf(*c, gid);
    const QByteArray stored = now.bytes();
    if (!read.matches(stored))
        throw core::EDesignChanged(core::designChangedMessage(QStringLiteral("要删除的节点")), stored, false,
                                   now.differenceFrom(core::BranchVersion::fromBytes(read.read())));
    const QList<int> deleted = removeSubtree(*c, gid);
    transaction.commit();
    return deleted;
}

UserSubtreeSize userSubtreeSize(int gid)
{
    const auto c = userConnection();
    UserSubtreeSize size;
    const QString sql = QStringLiteral("SELECT GType FROM %1 WHERE GID = ?").arg(c->quote(userTable()));
    for (int id : subtreeOf(*c, gid)) {
        const QVariant type = c->scalar(sql, {id});
        if (type.isNull())
            continue;
        ++size.nodes;
        if (type.toInt() == gtPerson)
            ++size.persons;
    }
    return size;
}

std::optional<UserRowText> readUserRow(int gid)
{
    const auto c = userConnection();
    // The version is read with the texts, so that it is the row the panel shows.
    data::SqlRows rows = c->select(QStringLiteral("SELECT %1 FROM %2 WHERE GID = ?").arg(quotedVersionColumns(*c), c->quote(userTable())),
                                   {gid});
    if (!rows.next())
        return std::nullopt;
    return UserRowText{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(), versionOf(rows, 0)};
}

QString userNodeWhat(int type, const QString &name)
{
    static const char *const kinds[] = {"域", "组", "职务", "人员"};
    return QString::fromUtf8(kinds[type >= gtDomain && type <= gtPerson ? type : gtPerson]) + QStringLiteral("“%1”").arg(name);
}

void writeUserRow(int gid, const UserRowText &row, const QString &password, core::DesignVersion *read)
{
    const QString gone = QStringLiteral("这个节点已被其他程序删除，修改没有保存。");
    if (row.name.trimmed().isEmpty())
        throw Exception(QStringLiteral("名称不能为空！"));
    // Hashed before the row is locked: a hash takes its time on purpose.
    const QString hash = password.isEmpty() ? QString() : givenPasswordHash(password);
    const auto c = userConnection();
    const QString table = c->quote(userTable());
    data::TransactionGuard transaction(*c);
    data::SqlRows current = c->select(QStringLiteral("SELECT GroupName, GType FROM %1 WHERE GID = ?").arg(table), {gid});
    if (!current.next())
        throw EUserNodeGone(gone);
    const QString stored = current.value(0).toString();
    const int type = current.value(1).toInt();
    current.finish();
    if (!hash.isEmpty() && type != gtPerson)
        throw Exception(QStringLiteral("只有个人节点有口令，口令没有保存。"));
    if (row.name != stored) {
        // A login name is how a colleague gets in: only the administrator, or the person himself, changes it.
        if (!appUser().IsAdmin && gid != appUser().CurrentUserID)
            throw Exception(QStringLiteral("你不具有修改名称的权利！\r\n只能修改自己的用户名称，其他名称请联系系统管理员。"));
        // No name of the user tree shows as another or breaks over lines.
        const QString problem =
            text::invisibleCharacterProblem(type == gtPerson ? QStringLiteral("用户名称") : QStringLiteral("名称"), row.name.trimmed());
        if (!problem.isEmpty())
            throw Exception(problem);
        if (type == gtPerson) {
            // A person's name is how colleagues know him: one that looks like another's is refused.
            const QString key = text::lookAlikeKey(row.name.trimmed());
            data::SqlRows persons = c->select(
                QStringLiteral("SELECT GroupName FROM %1 WHERE GType = ? AND GID <> ?").arg(table), {int(gtPerson), gid});
            while (persons.next()) {
                const QString other = persons.value(0).toString().trimmed();
                if (text::lookAlikeKey(other) != key)
                    continue;
                const QString name = row.name.trimmed();
                throw Exception(other == name
                                    ? QStringLiteral("用户名称“%1”已经存在，请换一个名称。").arg(name)
                                    : QStringLiteral("用户名称“%1”已经存在：它看起来和“%2”一样，请换一个名称。").arg(name, other));
            }
        }
    }
    QString sets = QStringLiteral("GroupName = ?, GroupDescript = ?, SkinFile = ?");
    QVariantList values{row.name, row.description, row.skinFile};
    if (!hash.isEmpty()) {
        // The plain value an older program stored goes in the statement that writes the hash.
        sets += QStringLiteral(", PswdHash = ?, Pswd = NULL");
        values << hash;
    }
    values << gid;
    QString where = QStringLiteral("GID = ?");
    if (read)
        where += QStringLiteral(" AND ") + unchangedSince(*c, *read, values);
    if (c->execCommand(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets, where), values) == 0) {
        if (!read)
            throw EUserNodeGone(gone);
        refuseChangedRow(*c, gid, gone);
    }
    const QByteArray written = read ? storedVersion(*c, gid).value_or(QByteArray()) : QByteArray();
    transaction.commit();
    if (read)
        read->setRead(written);
}

QStringList groupsWithoutNodeRights()
{
    const auto c = userConnection();
    data::SqlRows rows = c->select(QStringLiteral("SELECT GroupName FROM %1 WHERE GroupData IS NULL AND GType = ? ORDER BY GID")
                                       .arg(c->quote(userTable())),
                                   {int(gtGroup)});
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

QString fullRightsQuestion(const QStringList &groupNames)
{
    constexpr int kMaxListed = 18;
    const QString rule = QStringLiteral("----------------------");
    QString text = QStringLiteral("提示：\r\n下列用户具有最高权限！\r\n") + rule + QStringLiteral("\r\n");
    for (qsizetype i = 0; i < groupNames.size(); ++i) {
        if (i == kMaxListed) {
            text += QStringLiteral("...\r\n");
            break;
        }
        text += groupNames.at(i) + QStringLiteral("\r\n");
    }
    text += rule + QStringLiteral("\r\n继续设置上述用户的权限吗？\r\n设置请点击“确定”，否则请点击“取消”");
    return text;
}

} // namespace qiv::users
