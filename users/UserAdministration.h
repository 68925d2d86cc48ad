#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace qiv::users {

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
// password (stored as its hash), which must not be empty; the other kinds have none.
int createUserNode(NewNodeKind kind, int parentGid, const QString &firstPassword = QString());

// Deletes the node and everything below it in the table (expanded in a tree or not), one
// statement per row, and takes every deleted GID out of the user lists of the flow steps, all in
// one transaction. Returns the deleted GIDs, the node first. Only the administrator deletes.
QList<int> deleteUserSubtree(int gid);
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
};
std::optional<UserRowText> readUserRow(int gid);
// Refuses (Exception) an empty name, a new name from anyone but the administrator or the person
// himself, and a person's new name that another person has (as the login compares names).
void writeUserRow(int gid, const UserRowText &row);

// The names of the groups without node-tree rights (full rights), in GID order.
QStringList groupsWithoutNodeRights();
// The question asked at close about them; at most 18 names are listed.
QString fullRightsQuestion(const QStringList &groupNames);

} // namespace qiv::users
