#pragma once

namespace qiv::web {

// Before the first web view: as root, Chromium's sandbox cannot start, so it is switched off
// through its documented variable; for any other user it stays on.
void prepareWebEngineSandbox();

} // namespace qiv::web
