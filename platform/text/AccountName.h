#pragma once

#include <QtCore/QString>

namespace qiv::text {

// The login name of a system account, or its number when it has none, for messages that say whose
// a file is.
QString accountName(uint id);

} // namespace qiv::text
