#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace qiv::core {
class BranchVersion;
class DesignVersion;
}

namespace qiv::users {

// Raised by a store whose row another program deleted since it was read; nothing was written
// (nor the row made again).
QIV_DECLARE_EXCEPTION(EUserNodeGone, Exception)

// What the administration dialog does to the user table, apart from the widgets.

enum class NewNodeKind { Domain, Group, Duty, Person };

// The node selected in the user tree as the tree shows it (a root always as a domain).
struct SelectedUserNode
{
    int gid = 0;
    int type = 0;
    int parentGid = -1;
};

// Whether the button for kind is enabled with a node of selectedType selected (the domain button
// always is).
bool newNodeEnabled(NewNodeKind kind, int selectedType);
// The parent of the node the button creates: -1 for a domain; under the selected node, or beside
// it when it is of the kind being created. Nothing when the button does nothing.
std::optional<int> newNodeParent(NewNodeKind kind, const std::optional<SelectedUserNode> &selected);
// "新建域节点", "新建组节点", "新建职务节点" or "新建个人节点".
QString defaultNodeName(NewNodeKind kind);
int nodeType(NewNodeKind kind);

// Creates the row of a new node under parentGid and returns its GID. Only the administrator
// creates nodes: anyone else gets Exception with the refusal. A person is created with his first
// password (stored as its hash), which must not be empty; the other kinds have none. Below a
// parent another program deleted (also while this waited for its delete), EUserNodeGone and
// nothing written.
int createUserNode(NewNodeKind kind, int parentGid, const QString &firstPassword = QString());

// Deletes the node and everything below it in the table (expanded in a tree or not), one
// statement per row, and takes every deleted GID out of the user lists of the flow steps, all in
// one transaction. Returns the deleted GIDs, the node first. Only the administrator deletes.
// With read (the node's row as its editor read it, UserRowText::version), only while the row
// still holds that: EDesignChanged when another program changed it since, EUserNodeGone when it
// deleted it; nothing is deleted then.
QList<int> deleteUserSubtree(int gid, const core::DesignVersion *read = nullptr);
// What deleteUserSubtree(gid) would remove, as stored now: every row at or below gid with its
// version as readUserRow reads it. nodeRead (the node's row as its editor read it), when known,
// stands in for the node's own, so that a change of the node since its editor read it differs too.
core::BranchVersion userBranchVersion(int gid, const core::DesignVersion *nodeRead = nullptr);
// deleteUserSubtree, only while the rows at and below gid are still what read (userBranchVersion's
// bytes) says, compared in the delete's own transaction: EUserNodeGone when the node is gone;
// EDesignChanged when another program added a row below, changed, moved or took one away since,
// its detail naming the first such row and its stored the rows as they are now (what a delete
// over them expects); nothing deleted then.
QList<int> deleteUserBranch(int gid, const core::DesignVersion &read);
// What deleteUserSubtree(gid) would remove: every row at or below gid, and the persons among them.
struct UserSubtreeSize
{
    int nodes = 0;
    int persons = 0;
};
UserSubtreeSize userSubtreeSize(int gid);

// The editable columns of a row as the users panel shows them.
struct UserRowText
{
    QString name;
    QString description;
    QString skinFile;
    // What a store of the row is conditional on: the row as read here, its kind, place in the
    // tree and password included (not its rights, which the rights page stores over what it read).
    QByteArray version = {};
};
std::optional<UserRowText> readUserRow(int gid);
// Refuses (Exception) an empty name, a new name from anyone but the administrator or the person
// himself, and a person's new name that another person has (as the login compares names).
// A password, when given, is the person's new one (the administrator's to give, see
// setPersonPassword), stored as its hash in the same statement. With read (the row as its editor
// read it, UserRowText::version), only while the row still holds that: EDesignChanged when
// another program changed it since, EUserNodeGone when it deleted it, and nothing written; once
// written, read is what was written.
void writeUserRow(int gid, const UserRowText &row, const QString &password = QString(), core::DesignVersion *read = nullptr);
// How a question names the node: 域“总部”, 组“北区”, 职务“经理”, 人员“li”.
QString userNodeWhat(int type, const QString &name);

// The names of the groups without node-tree rights (full rights), in GID order.
QStringList groupsWithoutNodeRights();
// The question asked at close about them; at most 18 names are listed.
QString fullRightsQuestion(const QStringList &groupNames);

} // namespace qiv::users
