#include "mail/web/WebViewFactory.h"

#include "platform/os/ServiceReplacement.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ModuleFunction.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QOpenGLContext>

QT_BEGIN_NAMESPACE
// Qt's hook for the context that all others share (Qt GUI exports it; Qt WebEngine reads it).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace qiv::web {

namespace {

qiv::vcl::ModuleEntry &viewModule()
{
    static qiv::vcl::ModuleEntry entry(WebViewFactoryEntry);
    return entry;
}

// What Qt WebEngine asks for before the application object when it is linked into the program:
// one OpenGL context that every later one shares (Chromium's compositor hands its pictures to
// Qt's through it). Made here, just before the library is loaded, so that no start pays for an
// OpenGL stack it does not use; the contexts made after it share it as they would have.
void prepareSharedOpenGLContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(qApp);
    if (!context->create()) {
        // Without OpenGL (no display driver) Chromium draws in software, as it does when the
        // context is missing; the views still work.
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
    QObject::connect(qApp, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

WebViewFactory &loadModule()
{
    if (!viewModule().loaded() && !viewModule().path().isEmpty())
        prepareSharedOpenGLContext();
    // Loaded for good: Qt WebEngine cannot be started twice in one process.
    QString error;
    WebViewFactory *factory = viewModule().object<WebViewFactory>(QStringLiteral("网页组件"), QStringLiteral("组件没有提供网页视图"), &error);
    if (!factory)
        throw Exception(error);
    return *factory;
}

} // namespace

void setWebViewModule(const QString &path)
{
    viewModule().setPath(path);
}

QString webViewModule()
{
    return viewModule().path();
}

bool webViewModuleLoaded()
{
    return viewModule().loaded();
}

} // namespace qiv::web

WebViewFactory &webViewFactory()
{
    if (WebViewFactory *fake = qiv::os::ServiceReplacement<WebViewFactory>::current())
        return *fake;
    return qiv::web::loadModule();
}
