#pragma once

#include <QtCore/QString>

namespace qiv::text {

// The login name of a system account, or its number when it has none, for messages that say whose
// a file is.
QString accountName(uint id);

// The account that owns the program's folder, who installed the program; the user's own account
// when there is no application object or the folder cannot be read. What that account put there
// is trusted as the program itself is.
uint programFolderOwner();
// The folder the start-up found the program in; the application's folder until it is set.
void setProgramFolder(const QString &folder);

} // namespace qiv::text
