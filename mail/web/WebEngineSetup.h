#pragma once

namespace qiv::web {

// What the web views need before the application object exists: the shared OpenGL contexts of
// Qt WebEngine. Call before constructing QApplication.
void prepareWebEngine();
// Before the first web view: as root, Chromium's sandbox cannot start, so it is switched off
// through its documented variable; for any other user it stays on.
void prepareWebEngineSandbox();

} // namespace qiv::web
