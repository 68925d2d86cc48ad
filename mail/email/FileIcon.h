#pragma once

#include <QtGui/QIcon>

class QString;

// The icon the desktop shows for the file at Path: Kind 0 the large icon (32 pixels), Kind 1 the
// small one (16 pixels). A file that does not exist, or a name without a folder, is known by its
// name's type. Any other Kind, or an empty path, gives a null icon.
QIcon GetFileIcon(const QString &Path, int Kind);
