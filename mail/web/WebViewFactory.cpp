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

QString &modulePath()
{
    static QString path;
    return path;
}

WebViewFactory *&loadedFactory()
{
    static WebViewFactory *factory = nullptr;
    return factory;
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
    if (WebViewFactory *factory = loadedFactory())
        return *factory;
    const QString path = webViewModule();
    if (path.isEmpty())
        throw Exception(QStringLiteral("无法加载网页组件：程序没有指明它的位置"));
    prepareSharedOpenGLContext();
    // Loaded for good: Qt WebEngine cannot be started twice in one process.
    const auto fail = [&path](const QString &reason) {
        return Exception(QStringLiteral("无法加载网页组件“%1”：%2").arg(path, reason));
    };
    QString reason;
    const auto entry =
        reinterpret_cast<WebViewFactoryFunction>(qiv::vcl::loadModuleFunction(path, WebViewFactoryEntry, &reason));
    if (!entry)
        throw fail(reason);
    WebViewFactory *factory = entry();
    if (!factory)
        throw fail(QStringLiteral("组件没有提供网页视图"));
    loadedFactory() = factory;
    return *factory;
}

} // namespace

void setWebViewModule(const QString &path)
{
    modulePath() = path;
}

QString webViewModule()
{
    return modulePath();
}

bool webViewModuleLoaded()
{
    return loadedFactory() != nullptr;
}

} // namespace qiv::web

WebViewFactory &webViewFactory()
{
    if (WebViewFactory *fake = qiv::os::ServiceReplacement<WebViewFactory>::current())
        return *fake;
    return qiv::web::loadModule();
}
