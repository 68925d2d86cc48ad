#pragma once

namespace qiv::vcl {
class ClassRegistry;
}

// Registers the drop-down, date/time, hint, lookup and pick-list edits under their VCL class
// names; app/ calls it once at start-up.
void registerEditControlClasses(qiv::vcl::ClassRegistry &registry);
