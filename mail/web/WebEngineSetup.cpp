/*
 * Prepares the process for web views: shares OpenGL contexts and, for root, sets the sandbox
 * variable unless it already exists.
 */
#include "mail/web/WebEngineSetup.h"

#include <QtCore/QCoreApplication>

#include <unistd.h>

namespace qiv::web {

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareWebEngineSandbox();
}

void prepareWebEngineSandbox()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace qiv::web
