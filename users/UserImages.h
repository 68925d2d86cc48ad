#pragma once

#include <QtGui/QIcon>

namespace qiv::users {

// The pictures of the user dialogs: a user-tree node by its GType (域, 组, 职, 人 on a coloured
// tile) and a rights state (0 denied or hidden, 1 allowed, 2 browse-only). Drawn once per process
// at the application font's size.
QIcon userTypeIcon(int type);
QIcon rightsStateIcon(int state);

} // namespace qiv::users
