#pragma once

#include "mail/web/HtmlEditView.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>

#include <memory>

class QPrinter;
class QWebChannel;
class QWebEngineProfile;
#include <QtWebEngineWidgets/QWebEngineView>

namespace qiv::web {
class EditBridge;
}
namespace qiv::ui {
class PrintSpool;
}

// The HTML editing control on Qt WebEngine: the page in design mode, commands run by the editor's
// script (resource editor.js) through execCommand and its own table and positioning code, and the
// command states sent back over the web channel on every change of selection or content; the
// states asked for are the last ones sent. The editor moves the selection to and from the
// clipboard itself, which the page's script may not reach.
class WebEngineEditView : public HtmlEditView
{
    Q_OBJECT

public:
    explicit WebEngineEditView(QWidget *parent);
    ~WebEngineEditView() override;

    QWidget *widget() override;
    void newDocument() override;
    void loadFile(const QString &path) override;
    void loadUrl(const QString &address) override;
    void saveFile(const QString &path) override;
    void print() override;
    int queryStatus(int commandId) override;
    QVariant queryValue(int commandId) override;
    void exec(int commandId, int option, const QVariant &input = QVariant()) override;
    void insertTable(int rows, int columns, const QString &tableAttributes, const QString &cellAttributes) override;
    void pasteHtml(const QString &html) override;
    QStringList paragraphFormatNames() override;
    bool isModified() override;
    QString documentPath() override;
    bool browseMode() override;
    void setBrowseMode(bool on) override;
    bool isBusy() override;
    QString bodyAttribute(const QString &name) override;
    void setPageProperties(const PageProperties &properties) override;

    // Runs a script in the editor's world and waits for its result (ten seconds at most).
    Q_INVOKABLE QVariant evaluate(const QString &script);
    QWebEngineView *view() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class qiv::web::EditBridge;
    void statesArrived(const QVariantMap &snapshot);
    void contentChanged();
    void loadFinished(bool ok);
    // The view's print into m_printer has ended: what went to a file is saved from the spool.
    void printFinished(bool printed);
    void run(const QString &script);
    // The font dialog on the selection's font; what is changed there is applied.
    void fontDialog();
    // The family the page draws a font name of its own in (the first of its list).
    QString shownFamily(const QString &name) const;
    // A call of the editor's script with arguments as JSON values.
    static QString call(const char *function, const QVariantList &arguments);

    QWebEngineProfile *m_profile;
    QPointer<QWebEngineView> m_view;
    QWebChannel *m_channel;
    qiv::web::EditBridge *m_bridge;
    QHash<int, int> m_states;
    QHash<int, QString> m_values;
    QString m_path;
    QString m_loading; // the address being loaded, for its error
    bool m_modified = false;
    bool m_busy = false;
    bool m_browse = false;
    QPrinter *m_printer = nullptr;
    // The spool of the print under way; it goes before m_printer.
    std::unique_ptr<qiv::ui::PrintSpool> m_spool;
};

namespace qiv::web {

// The object the editor's script reports to over the web channel.
class EditBridge : public QObject
{
    Q_OBJECT

public:
    explicit EditBridge(WebEngineEditView *view) : QObject(view), m_view(view) {}

public slots:
    void stateChanged(const QVariantMap &snapshot) { m_view->statesArrived(snapshot); }
    void contentChanged() { m_view->contentChanged(); }

private:
    WebEngineEditView *m_view;
};

// The paragraph formats the editor offers, by name, with the element each one makes ("ol" and
// "ul" make lists); entries 9 and 10 are the numbered and the bullet list.
struct BlockFormat
{
    const char16_t *name;
    const char *tag;
};
const QList<BlockFormat> &blockFormats();

} // namespace qiv::web
