#pragma once

#include "users/RightsBlob.h"

#include "platform/text/Exception.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <optional>

class QWidget;

// A person's rights blob cannot be read: the login refuses the person rather than show what the
// blob may hide. The message names the person's blob and the fault.
QIV_DECLARE_EXCEPTION(ERightsError, Exception)

namespace qiv::users {

enum class RightsKind { GroupData, GroupMenu };
// The user table's column of the blob: "GroupData" or "GroupMenu".
QString rightsColumn(RightsKind which);

// The rights a person logs in with. No node rights anywhere on the chain means no restriction.
struct LoginRights
{
    std::optional<NodeRights> nodes;
    QStringList deniedMenus;
};

// One walk of the inheritance chain for one blob: the row's own blob, else its parent's, and so
// on up through every kind of node; nothing when a root or a missing row is reached first. A
// non-null blob ends the walk, even an empty one. A chain that comes back to a row stops there.
std::optional<QByteArray> loadInheritedRightsBlob(int gid, RightsKind which);

// The rights a group puts on everyone below it: the first stored blob from the group at or above
// gid upwards; nothing when no group lies above gid.
std::optional<QByteArray> groupRightsBlob(int gid, RightsKind which);

// Both effective blobs of the person, each united with his group's (groupRightsBlob): rights of
// his own, or of his duty, never lift what his group denies, also when they were stored before
// the group's last change. Raises ERightsError when a blob cannot be read; database errors pass
// as they are.
LoginRights loadLoginRights(int gid);

// The nodes of the node table (SysDatabaseName + "_Cells") that hiding tops hides: each top and
// every node below it, of every kind and at every depth, each once, tops first.
QStringList hiddenSubtrees(const QStringList &tops);

// Puts a person's rights into the process-wide state and the main window: HiddenNodes becomes the
// hidden nodes with everything below them (an empty list without node rights), BrowseOnlyNodes
// the browse-only list when the person has node rights (else it stays as it is), and each denied
// name switches off the first item of the window's first menu bar, in menu order at any depth,
// whose component name is exactly that name (a name in another letter case switches nothing off).
void ApplyUserRights(QWidget *mainWindow, const LoginRights &rights);

} // namespace qiv::users
