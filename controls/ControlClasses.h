#pragma once

namespace qiv::vcl {
class ClassRegistry;
}

namespace qiv::controls {

// Registers every streamable control of this library under its VCL class name; app/ calls it
// once at start-up, before any form is read.
void registerControlClasses(qiv::vcl::ClassRegistry &registry);

} // namespace qiv::controls
