#pragma once

#include "users/UserRights.h"

#include "core/DesignVersion.h"

#include <QtCore/QByteArray>

#include <optional>

namespace qiv::users {

// The rules by which the rights editor shows and stores the rights of one node of the user tree.
// An empty blob counts as absent everywhere here. Database errors pass to the caller.

// A row's own blob; nothing when it is null, empty or the row is missing.
std::optional<QByteArray> ownRightsBlob(int gid, RightsKind which);

// What the editor shows for the node: a group its own; a duty its own, else its group's; a
// person its own, else its parent duty's, else its group's. A duty's or a person's rights are
// shown united with the group's (groupRightsBlob), as the login applies them. Nothing is loaded
// for a domain (the view keeps what it shows) and then loaded is false.
struct ShownRights
{
    bool loaded = false;
    std::optional<QByteArray> blob;
};
ShownRights shownRightsBlob(int gid, RightsKind which);

// Stores the node's blob (null for nothing) and resets the subordinates that inherit it, in one
// transaction: menu rights of a duty clear its persons'; node rights of a group clear every
// direct child's and, below each duty among them, further down; node rights of a duty clear its
// persons'; node rights of a person are merged with the parent's (the parent duty's, else the
// group's): each list becomes the parent's followed by the person's entries not yet in it. A
// duty's or a person's stored rights keep every denial of the group above it. Raises
// EReadError, with nothing written, when a blob to merge cannot be read. With read (the node's
// own blob as its editor read it), only while the row still holds that: EDesignChanged, with
// nothing written, when another program stored the node's rights since; EDatabaseError when it
// deleted the node.
void storeRights(int gid, RightsKind which, const std::optional<QByteArray> &blob,
                 const core::DesignVersion *read = nullptr);

// What someone other than the administrator cannot grant, read from the stored rights of the
// group above the person each time it is asked: the names of the menu items the group denies,
// and the nodes it leaves browse-only.
QStringList menuCap(int personGid);
QStringList nodeCap(int personGid);

} // namespace qiv::users
