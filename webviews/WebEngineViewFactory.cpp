/*
 * Creates the browser and editing views on Qt WebEngine through one shared factory.
 */
#include "webviews/WebEngineViewFactory.h"

#include "webviews/WebEngineBrowserView.h"
#include "webviews/WebEngineEditView.h"

BrowserView *WebEngineViewFactory::createBrowserView(QWidget *parent)
{
    return new WebEngineBrowserView(parent);
}

HtmlEditView *WebEngineViewFactory::createEditView(QWidget *parent)
{
    return new WebEngineEditView(parent);
}

WebViewFactory *qivWebViewFactory()
{
    // Built on the first call and shared by all later ones; callers must not delete it.
    static WebEngineViewFactory factory;
    return &factory;
}
