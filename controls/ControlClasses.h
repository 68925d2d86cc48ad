#pragma once

#include "platform/vcl/ControlClassInfo.h"

namespace qiv::controls {

// Every control class below the designer, one row each, family by family: the widgets' run-time,
// standard, skinned and data-aware controls, then this library's. The class registry, the design
// classes, the palette and the script class tree all read these rows.
const qiv::vcl::ControlClassTable &controlClassTable();

// Registers every streamable control of the table under its VCL class name; app/ calls it once at
// start-up, before any form is read.
void registerControlClasses(qiv::vcl::ClassRegistry &registry);

} // namespace qiv::controls
