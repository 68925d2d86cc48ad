#include "webviews/WebEngineBrowserView.h"

#include "webviews/PlainFileRequests.h"
#include "webviews/ReadingPage.h"
#include "webviews/WebEngineSetup.h"

#include "mail/web/OpenAddressDialog.h"

#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWebEngineCore/QWebEngineDownloadRequest>
#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>

namespace qiv::web {

QUrl addressUrl(const QString &address)
{
    const QString text = address.trimmed();
    if (QFileInfo(text).isFile())
        return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    return QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
}

} // namespace qiv::web

namespace {

// The browser's page: a link of a local page to another local file is not followed (the engine
// would show an empty error page for it) and the view says so.
class BrowserPage : public ReadingPage
{
public:
    BrowserPage(QWebEngineProfile *profile, QObject *parent, BrowserView *owner) : ReadingPage(profile, parent), m_owner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &target, NavigationType type, bool isMainFrame) override
    {
        // What the user typed, chose, reloads or goes back to opens; what the page asks for does not.
        const bool byThePage = type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted
            || type == NavigationTypeRedirect || type == NavigationTypeOther;
        if (!isMainFrame || !byThePage || !url().isLocalFile() || !target.isLocalFile())
            return QWebEnginePage::acceptNavigationRequest(target, type, isMainFrame);
        // Told once the engine is done with the request, not from inside it.
        QMetaObject::invokeMethod(m_owner, [owner = QPointer<BrowserView>(m_owner), address = target.toString()] {
            if (owner)
                emit owner->localLinkRefused(address);
        }, Qt::QueuedConnection);
        return false;
    }

private:
    BrowserView *m_owner;
};

} // namespace

WebEngineBrowserView::WebEngineBrowserView(QWidget *parent) : BrowserView(parent)
{
    qiv::web::prepareWebEngineSandbox();
    m_profile = new QWebEngineProfile(this);
    m_profile->setUrlRequestInterceptor(new PlainFileRequests(m_profile));
    m_view = new QWebEngineView(parent);
    m_view->setPage(new BrowserPage(m_profile, m_view, this));
    // A local page loads no other local file, neither to show it nor by a link, and its scripts
    // may not read one: a page a user opens could otherwise send any file of his away in an address.
    m_view->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &WebEngineBrowserView::download);
    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { emit locationChanged(url.toString()); });
}

WebEngineBrowserView::~WebEngineBrowserView()
{
    // The page goes before its profile.
    delete m_view.data();
}

QWidget *WebEngineBrowserView::widget()
{
    return m_view;
}

void WebEngineBrowserView::goBack()
{
    if (!m_view->history()->canGoBack())
        throw Exception(QStringLiteral("没有可以后退到的页面"));
    m_view->back();
}

void WebEngineBrowserView::goForward()
{
    if (!m_view->history()->canGoForward())
        throw Exception(QStringLiteral("没有可以前进到的页面"));
    m_view->forward();
}

void WebEngineBrowserView::goHome()
{
    m_view->load(QUrl(QStringLiteral("about:blank")));
}

void WebEngineBrowserView::navigate(const QString &address)
{
    if (address.trimmed().isEmpty())
        return;
    const QUrl url = qiv::web::addressUrl(address);
    // A local page (typed, chosen, or stored in a web node's list) is opened and asked what it is
    // before the engine reads it: a FIFO or a device is never handed to the engine, which would
    // wait on it, or read it, without end.
    if (url.isLocalFile()) {
        const qiv::text::RegularFile file(url.toLocalFile());
        if (!file.isOpen())
            throw Exception(QStringLiteral("网页“%1”不能打开：%2").arg(url.toLocalFile(), file.errorString()));
    }
    m_view->load(url);
}

void WebEngineBrowserView::refresh()
{
    m_view->reload();
}

void WebEngineBrowserView::stop()
{
    m_view->stop();
}

void WebEngineBrowserView::openCommand()
{
    qiv::web::OpenAddressDialog dialog(m_view->window());
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() == QDialog::Accepted)
        navigate(dialog.address());
}

void WebEngineBrowserView::saveAsCommand()
{
    TSaveDialog dialog(m_view);
    dialog.SetFilter(QStringLiteral("网页，全部(*.htm;*.html)|*.htm;*.html"));
    dialog.SetDefaultExt(QStringLiteral("htm"));
    dialog.SetOptions(TOpenDialog::ofOverwritePrompt);
    QString name = m_view->title().trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    dialog.SetFileName(name.isEmpty() ? QStringLiteral("page.htm") : name + QStringLiteral(".htm"));
    if (!dialog.Execute())
        return;
    // Into the spool under the name chosen, so that the page's "_files" folder is named after it.
    auto spool = std::make_shared<QTemporaryDir>();
    const QString spooled = spool->isValid() ? spool->filePath(QFileInfo(dialog.FileName()).fileName()) : QString();
    if (spooled.isEmpty()) {
        saveFailed(dialog.FileName(), QStringLiteral("没有可用的临时文件夹"));
        return;
    }
    m_pageSaves.insert(spooled, SpooledSave{spool, dialog.FileName()});
    m_view->page()->save(spooled, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
}

QString WebEngineBrowserView::locationUrl()
{
    return m_view->url().toString();
}

void WebEngineBrowserView::download(QWebEngineDownloadRequest *request)
{
    SpooledSave save;
    if (request->isSavePageDownload()) {
        // Pages saved by the save-as command already have their spool and their name.
        save = m_pageSaves.take(QDir(request->downloadDirectory()).filePath(request->downloadFileName()));
        if (!save.spool) {
            request->cancel();
            return;
        }
    } else {
        TSaveDialog dialog(m_view);
        dialog.SetTitle(QStringLiteral("保存下载的文件"));
        dialog.SetOptions(TOpenDialog::ofOverwritePrompt);
        dialog.SetFileName(request->downloadFileName());
        if (!dialog.Execute()) {
            request->cancel();
            return;
        }
        save = SpooledSave{std::make_shared<QTemporaryDir>(), dialog.FileName()};
        if (!save.spool->isValid()) {
            request->cancel();
            saveFailed(save.target, QStringLiteral("没有可用的临时文件夹"));
            return;
        }
        request->setDownloadDirectory(save.spool->path());
        request->setDownloadFileName(QFileInfo(save.target).fileName());
    }
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, save] {
        if (!request->isFinished() || request->state() != QWebEngineDownloadRequest::DownloadCompleted)
            return;
        const QString why = saveSpooled(save.spool->path(), save.target);
        if (!why.isEmpty())
            saveFailed(save.target, why);
    });
    request->accept();
}

void WebEngineBrowserView::saveFailed(const QString &target, const QString &why)
{
    qiv::ui::messageBox(m_view, QStringLiteral("webBrowser.saveFailed"),
                        QStringLiteral("不能保存到文件“%1”：%2").arg(QDir::toNativeSeparators(target), why), m_view->window()->windowTitle(),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
}

QString WebEngineBrowserView::saveSpooled(const QString &spool, const QString &target)
{
    // The folder chosen is held while the page and its folder go in: a link put in place of the
    // "_files" folder, or at a name in it, leads nowhere.
    const QFileInfo to(target);
    const qiv::text::ChosenFileFolder folder(target);
    if (!folder.isHeld())
        return folder.errorString();
    const QDir from(spool);
    QString why;
    if (qiv::text::saveCopyOfFile(from.filePath(to.fileName()), target, qiv::text::kChosenFileLimit, true, &why)
        == qiv::text::NewFile::Failed)
        return why;
    const QString files = to.completeBaseName() + QStringLiteral("_files");
    const QDir spooledFiles(from.filePath(files));
    if (!spooledFiles.exists())
        return QString();
    const QString targetFiles = to.dir().filePath(files);
    if (!qiv::text::makeFolder(targetFiles, &why))
        return QStringLiteral("%1：%2").arg(files, why);
    for (const QString &name : spooledFiles.entryList(QDir::Files | QDir::Hidden)) {
        if (qiv::text::saveCopyOfFile(spooledFiles.filePath(name), targetFiles + QLatin1Char('/') + name, qiv::text::kChosenFileLimit,
                                      true, &why)
            == qiv::text::NewFile::Failed)
            return QStringLiteral("%1/%2：%3").arg(files, name, why);
    }
    return QString();
}
