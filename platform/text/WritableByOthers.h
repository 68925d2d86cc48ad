#pragma once

#include <QtCore/QString>

namespace qiv::text {

// Whether accounts besides the owner (its group, anyone) may change a file or folder of this mode:
// what such a file holds, or a folder's names stand for, may then be theirs. Code and commands that
// run as whoever starts the program (modules, the settings' login programs) are taken only where
// this is false.
bool writableByOthers(uint mode);

// A mode's permission bits as a number and as ls shows them: "0664（rw-rw-r--）".
QString modeText(uint mode);

} // namespace qiv::text
