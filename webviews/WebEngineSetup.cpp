/*
 * Switches Chromium's sandbox off through the environment when the process runs as root.
 */
#include "webviews/WebEngineSetup.h"

#include <QtCore/QtGlobal>

#include <unistd.h>

namespace qiv::web {

void prepareWebEngineSandbox()
{
    // The effective user decides; a variable already set, even empty, is kept.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace qiv::web
