#pragma once

#include "mail/web/BrowserView.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

class QWebEngineDownloadRequest;
class QWebEngineProfile;
#include <QtWebEngineWidgets/QWebEngineView>

// The web node's browser on Qt WebEngine, in a profile of its own that keeps nothing on disk. The
// home page is an empty page. A download asks where to save it, and is dropped when cancelled.
class WebEngineBrowserView : public BrowserView
{
    Q_OBJECT

public:
    explicit WebEngineBrowserView(QWidget *parent);
    ~WebEngineBrowserView() override;

    QWidget *widget() override;
    void goBack() override;
    void goForward() override;
    void goHome() override;
    void navigate(const QString &address) override;
    void refresh() override;
    void stop() override;
    void openCommand() override;
    void saveAsCommand() override;
    QString locationUrl() override;

    QWebEngineView *view() const { return m_view; }

private:
    void download(QWebEngineDownloadRequest *request);

    QWebEngineProfile *m_profile;
    QPointer<QWebEngineView> m_view;
};

namespace qiv::web {
// The address a text typed or listed stands for: an existing local file, else a web address.
QUrl addressUrl(const QString &address);
}
