#pragma once

namespace qiv::vcl {
class ClassRegistry;
}

// Registers the check boxes, combo boxes, navigators, BLOB viewer controls, entry-form controls
// and the resizer under their VCL class names; app/ calls it once at start-up.
void registerNavControlClasses(qiv::vcl::ClassRegistry &registry);
