#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// What the login leaves of the person who logged in, beside CurrentUserID, IsAdmin and
// BrowseOnlyNodes. Read and written on the GUI thread only; FinalizeGlobalState clears them.

// The login name as typed (at most 32 characters; empty for the administrator) and the person's
// privilege bits. The password itself is never kept.
extern QString CurrentUserName;
extern int CurrentUserFlag;
// The node ids (decimal text) the current user must not see, every node below a hidden folder
// included; nothing when no one has logged in or the administrator has, and then nothing is skipped.
extern std::optional<QStringList> HiddenNodes;
