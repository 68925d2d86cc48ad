#pragma once

#include "platform/vcl/ControlClassInfo.h"

namespace qiv::controls {

// The VCL run-time's own classes: forms, the scroll box, image lists, menus, timers, the common
// dialogs and the application's events. One row per class (see ControlClassInfo).
const qiv::vcl::ControlClassTable &vclClassTable();

} // namespace qiv::controls
