#pragma once

#include <QtCore/QString>

namespace qiv::controls {

// Converts a VCL edit mask ("!99/99/0000;1;_") to a QLineEdit input mask. Every control and field
// that takes a mask goes through here, so a stored mask means the same thing everywhere.
// An empty mask gives an empty input mask (no mask). The blank character of the VCL mask (its
// last field, '_' when absent) becomes the Qt blank; the save-literals field has no Qt
// counterpart and is dropped. Characters that are literals for the VCL but directives for Qt are
// escaped, so they stay literals.
QString qtInputMask(const QString &vclMask);

} // namespace qiv::controls
