#pragma once

#include "platform/vcl/ControlClassInfo.h"

namespace qiv::controls {

// The standard, extended and common controls and the other widgets of std/. One row per class (see ControlClassInfo).
const qiv::vcl::ControlClassTable &stdClassTable();

} // namespace qiv::controls
