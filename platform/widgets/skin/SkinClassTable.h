#pragma once

#include "platform/vcl/ControlClassInfo.h"

namespace qiv::controls {

// The skinned controls, the skin engine and the form frame they draw with. One row per class (see ControlClassInfo).
const qiv::vcl::ControlClassTable &skinClassTable();

} // namespace qiv::controls
