#pragma once

namespace qiv::vcl {
class ClassRegistry;
}

namespace qiv::designer {

// Registers every class a designed layout or a form's attached components may name, and the
// palette's own buttons; app/ calls it once at start-up, before any form is read. Registering a
// class the controls library registered already changes nothing. The skinned speed button comes
// with the main window's library, which registers it.
void RegisterDesignClasses(qiv::vcl::ClassRegistry &registry);

} // namespace qiv::designer
