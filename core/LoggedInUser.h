#pragma once

namespace qiv::core {

// The one current user id of the process is CurrentUserID; these say whether it stands for
// someone. Before a login succeeds nobody is logged in, which the expression and script functions
// see as -1; after it, CurrentUserID is the person's id, or 0 for the administrator.
int loggedInUserId();
// A successful login of userId (0 for the administrator) sets CurrentUserID to it; -1 records
// that nobody is logged in and leaves CurrentUserID at 0. FinalizeGlobalState also clears it.
void setLoggedInUser(int userId);

} // namespace qiv::core
