#pragma once

#include <QtCore/QString>

namespace qiv::os {

// A path as scripts and settings write it, with "\" or "/" between folders (those written for the
// original program use "\"), in the form the file system takes: "/" between folders. Every routine
// that hands a script's or a setting's path to the file system reads it through this one rule.
QString localPath(QString path);

} // namespace qiv::os
