#pragma once

class BrowserView;
class QWidget;

class HtmlEditView;

// Makes the views of the web node and the HTML editor: web views, unless a test has installed a
// factory of fakes (qiv::os::ServiceReplacement<WebViewFactory>).
class WebViewFactory
{
public:
    virtual ~WebViewFactory() = default;
    virtual BrowserView *createBrowserView(QWidget *parent) = 0;
    virtual HtmlEditView *createEditView(QWidget *parent) = 0;
};

WebViewFactory &webViewFactory();
