#pragma once

#include <QtCore/QString>

class BrowserView;
class QWidget;

class HtmlEditView;

// Makes the views of the web node and the HTML editor: web views, unless a test has installed a
// factory of fakes (qiv::os::ServiceReplacement<WebViewFactory>).
// The web views live in a library of their own (Qt WebEngine, Qt Quick and OpenGL), loaded when
// the first view is made: a start that opens no web node maps none of it and makes no OpenGL
// context. The start-up names the library's file (setWebViewModule).
class WebViewFactory
{
public:
    virtual ~WebViewFactory() = default;
    virtual BrowserView *createBrowserView(QWidget *parent) = 0;
    virtual HtmlEditView *createEditView(QWidget *parent) = 0;
};

// The factory of fakes when one is installed, else the web views' library's, loaded on the first
// call; a library that cannot be loaded raises Exception with a Chinese message and the reason.
WebViewFactory &webViewFactory();

namespace qiv::web {

// The file name of the web views' library, which the build puts beside the program.
inline constexpr char WebViewModuleName[] = "libqiv_webviews.so";
// The function of the library that returns its factory (extern "C", no arguments).
inline constexpr char WebViewFactoryEntry[] = "qivWebViewFactory";
using WebViewFactoryFunction = WebViewFactory *(*)();

// Where the web views' library is; the start-up names the file beside the program.
void setWebViewModule(const QString &path);
QString webViewModule();
// Whether the library has been loaded into this process.
bool webViewModuleLoaded();

} // namespace qiv::web
