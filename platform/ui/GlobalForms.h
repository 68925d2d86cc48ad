#pragma once

namespace qiv::ui {

// Lets streams name components of the program's other forms ("fmMain.DefaultIco"): the form is
// the top-level window of that name (any case). Installed once at start-up.
void installGlobalFormFinder();

} // namespace qiv::ui
