#pragma once

#include "mail/web/WebViewFactory.h"

// The factory of this library: web views on Qt WebEngine.
class WebEngineViewFactory : public WebViewFactory
{
public:
    BrowserView *createBrowserView(QWidget *parent) override;
    HtmlEditView *createEditView(QWidget *parent) override;
};

// The library's entry (qiv::web::WebViewFactoryEntry), found by name when it is loaded.
extern "C" Q_DECL_EXPORT WebViewFactory *qivWebViewFactory();
