#pragma once

#include "mail/web/BrowserView.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <memory>

class QTemporaryDir;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
#include <QtWebEngineWidgets/QWebEngineView>

// The web node's browser on Qt WebEngine, in a profile of its own that keeps nothing on disk. The
// home page is an empty page. A download asks where to save it, and is dropped when cancelled.
// The web engine writes a download or a saved page only into a spool of this account's own; what
// it wrote is then saved under the name chosen (qiv::text::saveCopyOfFile), never through a link.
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
    // A download or a saved page on its way: the spool the engine writes into, the name chosen.
    struct SpooledSave
    {
        std::shared_ptr<QTemporaryDir> spool;
        QString target;
    };

    void download(QWebEngineDownloadRequest *request);
    void saveFailed(const QString &target, const QString &why);
    // Saves the file the engine wrote into spool, and the page's "_files" folder beside it when
    // there is one, under target; why not, empty when all of it was saved.
    static QString saveSpooled(const QString &spool, const QString &target);

    QWebEngineProfile *m_profile;
    QPointer<QWebEngineView> m_view;
    // Pages being saved, by the spooled file the engine is to write.
    QHash<QString, SpooledSave> m_pageSaves;
};

namespace qiv::web {
// The address a text typed or listed stands for: an existing local file, else a web address.
QUrl addressUrl(const QString &address);
}
