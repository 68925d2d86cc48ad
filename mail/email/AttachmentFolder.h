#pragma once

#include <QtCore/QString>

// Where the attachment dialogs start: the user's documents folder when it exists, otherwise the
// home folder; never the working folder, which is where the application and its database lie.
QString attachmentStartFolder();
