#include "mail/web/WebViewFactory.h"

#include "mail/web/WebEngineBrowserView.h"
#include "mail/web/WebEngineEditView.h"

#include "platform/os/ServiceReplacement.h"

namespace {

class WebEngineViewFactory : public WebViewFactory
{
public:
    BrowserView *createBrowserView(QWidget *parent) override { return new WebEngineBrowserView(parent); }
    HtmlEditView *createEditView(QWidget *parent) override { return new WebEngineEditView(parent); }
};

} // namespace

WebViewFactory &webViewFactory()
{
    if (WebViewFactory *fake = qiv::os::ServiceReplacement<WebViewFactory>::current())
        return *fake;
    static WebEngineViewFactory real;
    return real;
}
