#pragma once

namespace qiv::vcl {
class ClassRegistry;
}

namespace qiv::shell {

// Registers the classes of this library that streams name (the quick-button bar's buttons and
// dividers); app/ calls it once at start-up, before any bar is read.
void registerShellClasses(qiv::vcl::ClassRegistry &registry);

} // namespace qiv::shell
