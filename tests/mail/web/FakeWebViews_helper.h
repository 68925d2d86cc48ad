#pragma once

#include "mail/web/BrowserView.h"
#include "mail/web/HtmlEditView.h"
#include "mail/web/WebViewFactory.h"

#include "platform/os/ServiceReplacement.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>

namespace qiv::test {

// A browser that records what it was asked; history is a list of addresses with a position.
class FakeBrowserView : public BrowserView
{
    Q_OBJECT

public:
    explicit FakeBrowserView(QWidget *parent);

    QWidget *widget() override { return m_widget; }
    void goBack() override;
    void goForward() override;
    void goHome() override;
    void navigate(const QString &address) override;
    void refresh() override { calls << QStringLiteral("refresh"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void openCommand() override { calls << QStringLiteral("open"); }
    void saveAsCommand() override { calls << QStringLiteral("saveAs"); }
    QString locationUrl() override { return m_at >= 0 ? m_history.at(m_at) : QString(); }

    QStringList calls;
    // As the real browser's.
    QString homePage = QStringLiteral("about:blank");

private:
    QWidget *m_widget;
    QStringList m_history;
    int m_at = -1;
};

// An editing control that keeps its document as text and answers command states from a table
// the test may change. It starts with the states the real view reports for a word selected in a
// paragraph (a test of the real view holds them to that); commands not listed are disabled.
class FakeEditView : public HtmlEditView
{
    Q_OBJECT

public:
    explicit FakeEditView(QWidget *parent);

    static QHash<int, int> wordSelectedStates();

    QWidget *widget() override { return m_widget; }
    void newDocument() override;
    void loadFile(const QString &path) override;
    void loadUrl(const QString &address) override;
    void saveFile(const QString &path) override;
    void print() override { calls << QStringLiteral("print"); }
    int queryStatus(int commandId) override { return states.value(commandId, 1); }
    QVariant queryValue(int commandId) override { return values.value(commandId); }
    void exec(int commandId, int option, const QVariant &input = QVariant()) override;
    void insertTable(int rows, int columns, const QString &tableAttributes, const QString &cellAttributes) override;
    void pasteHtml(const QString &html) override;
    QStringList paragraphFormatNames() override { return formatNames; }
    bool isModified() override { return modified; }
    QString documentPath() override { return path; }
    bool browseMode() override { return browse; }
    void setBrowseMode(bool on) override { browse = on; }
    bool isBusy() override { return false; }
    QString bodyAttribute(const QString &name) override { return body.value(name); }
    void setPageProperties(const PageProperties &properties) override { page = properties; }

    // Finishes a load as the real control does later.
    void completeLoad() { emit documentComplete(); }

    QHash<int, int> states;
    QHash<int, QVariant> values;
    QStringList formatNames;
    QStringList calls;
    QString document;
    QString path;
    bool modified = false;
    bool browse = false;
    bool failSave = false;
    // When set, every load of a file fails with this reason, as the real view's refusals do.
    QString failLoad;
    QHash<QString, QString> body;
    PageProperties page;

private:
    QWidget *m_widget;
};

// Installs itself as the factory of views for its lifetime, and keeps the views it made.
class FakeWebViews : public WebViewFactory
{
public:
    BrowserView *createBrowserView(QWidget *parent) override;
    HtmlEditView *createEditView(QWidget *parent) override;

    QPointer<FakeBrowserView> browser;
    QPointer<FakeEditView> editor;
    // Called on each new editing view, before the editor uses it.
    std::function<void(FakeEditView *)> onEditView;

private:
    os::ServiceReplacement<WebViewFactory> m_installed{this};
};

} // namespace qiv::test
