#pragma once

namespace qiv::vcl {
class ClassRegistry;
}

namespace qiv::core {

// Registers the streamable classes of this library under their VCL names; app/ calls it once at
// start-up, before any form is read.
void registerCoreClasses(qiv::vcl::ClassRegistry &registry);

} // namespace qiv::core
