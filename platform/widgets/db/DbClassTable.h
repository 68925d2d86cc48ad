#pragma once

#include "platform/vcl/ControlClassInfo.h"

namespace qiv::controls {

// The data-aware edits, lists, navigators and grids of db/. One row per class (see ControlClassInfo).
const qiv::vcl::ControlClassTable &dbClassTable();

} // namespace qiv::controls
