#include "webviews/WebEngineEditView.h"

#include "mail/web/AppComm.h"
#include "mail/web/CommandList.h"
#include "mail/web/PictureAddress.h"
#include "mail/web/TTablePropertyForm.h"
#include "webviews/WebEngineBrowserView.h"
#include "webviews/PlainFileRequests.h"
#include "webviews/ReadingPage.h"
#include "webviews/WebEngineSetup.h"

#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintSpool.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtCore/QMimeData>
#include <QtGui/QKeyEvent>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>

#include <array>

using namespace qiv::web;

namespace qiv::web {

const QList<BlockFormat> &blockFormats()
{
    static const QList<BlockFormat> formats{
        {u"普通", "p"},          {u"已编排格式", "pre"},   {u"地址", "address"}, {u"标题 1", "h1"},
        {u"标题 2", "h2"},       {u"标题 3", "h3"},        {u"标题 4", "h4"},    {u"标题 5", "h5"},
        {u"标题 6", "h6"},       {u"编号列表", "ol"},      {u"项目符号列表", "ul"}, {u"目录列表", "ul"},
        {u"菜单列表", "ul"},     {u"定义术语", "dt"},      {u"定义", "dd"},      {u"段落", "div"},
    };
    return formats;
}

} // namespace qiv::web

namespace {

// A view that leaves its context menu to the editor.
class EditWebView : public QWebEngineView
{
public:
    EditWebView(QWidget *parent, HtmlEditView *owner) : QWebEngineView(parent), m_owner(owner) {}

protected:
    void contextMenuEvent(QContextMenuEvent *event) override { emit m_owner->contextMenuRequested(event->globalPos()); }

private:
    HtmlEditView *m_owner;
};

QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

const int kEditorWorld = QWebEngineScript::ApplicationWorld;
// A document handed to the engine as its bytes: an HTML page whose own head names its character
// set, in base64, in a data address the engine takes up to a length of 2 MB.
constexpr QLatin1StringView kDataType("text/html;base64");
constexpr qsizetype kDataAddressLimit = 2 * 1024 * 1024;
// The points of a page's font sizes 1 to 7.
constexpr std::array<int, 7> kHtmlFontPoints{8, 10, 12, 14, 18, 24, 36};
// Asks the editor's script for the command states once what ran before it is done.
const QString kReport = QStringLiteral("\n;window.qivEditor && window.qivEditor.report();");

} // namespace

WebEngineEditView::WebEngineEditView(QWidget *parent) : HtmlEditView(parent)
{
    prepareWebEngineSandbox();
    m_profile = new QWebEngineProfile(this);
    m_profile->setUrlRequestInterceptor(new PlainFileRequests(m_profile));
    m_view = new EditWebView(parent, this);
    auto *page = new ReadingPage(m_profile, m_view);
    m_view->setPage(page);
    // The document being edited runs none of its own scripts, so nothing in it can read a local
    // file and send it away; its pictures, which are local files, still show, and the picture
    // command inserts them. The editor's script runs in a world of its own, and only that world
    // has the channel to the editor.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    m_bridge = new EditBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("qivBridge"), m_bridge);
    page->setWebChannel(m_channel, kEditorWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("qivEditor"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(kEditorWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
                         + resourceText(QStringLiteral(":/qiv/web/editor.js")));
    page->scripts().insert(script);

    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_busy = true; });
    // A link followed while browsing: the document is the page it led to.
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (m_browse && url.isValid() && (url.isLocalFile() || url.scheme().startsWith(QLatin1String("http"))
                                          || url.scheme() == QLatin1String("ftp")))
            m_path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    });
    connect(page, &QWebEnginePage::loadFinished, this, &WebEngineEditView::loadFinished);
    connect(m_view.data(), &QWebEngineView::printFinished, this, &WebEngineEditView::printFinished);
}

WebEngineEditView::~WebEngineEditView()
{
    // The page goes before its profile.
    delete m_view.data();
    m_spool.reset();
    delete m_printer;
}

QWidget *WebEngineEditView::widget()
{
    return m_view;
}

void WebEngineEditView::run(const QString &script)
{
    m_view->page()->runJavaScript(script + kReport, kEditorWorld);
}

bool WebEngineEditView::eventFilter(QObject *watched, QEvent *event)
{
    // The page's own key and mouse listeners are off with its scripts: the states are asked for
    // when a key or a mouse button is let go, which is when a selection has moved.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)
        m_view->page()->runJavaScript(kReport, kEditorWorld);
    // Tab in a table cell goes to the next cell rather than into the text; the caret is in a cell
    // when the table commands are on.
    if (event->type() == QEvent::KeyPress && !m_browse && m_states.value(IDM_INSERTCELL) == StatusEnabled) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            run(call("nextCell", {forward}));
            return true;
        }
    }
    return HtmlEditView::eventFilter(watched, event);
}

QString WebEngineEditView::call(const char *function, const QVariantList &arguments)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact);
    return QStringLiteral("window.qivEditor && window.qivEditor.%1.apply(null, %2)")
        .arg(QLatin1String(function), QString::fromUtf8(json));
}

QVariant WebEngineEditView::evaluate(const QString &script)
{
    QVariant result;
    bool done = false;
    QPointer<WebEngineEditView> self(this);
    QEventLoop loop;
    m_view->page()->runJavaScript(script, kEditorWorld, [&](const QVariant &value) {
        result = value;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done) {
        qiv::ui::refuseEventLoop(QStringLiteral("等待"));
        loop.exec();
    }
    if (!self || !done)
        throw Exception(QStringLiteral("网页编辑器没有回应"));
    m_view->page()->runJavaScript(kReport, kEditorWorld);
    return result;
}

void WebEngineEditView::newDocument()
{
    m_path.clear();
    m_loading.clear();
    m_busy = true;
    m_view->setHtml(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body></body></html>"));
}

void WebEngineEditView::loadFile(const QString &path)
{
    // A file may come as its file: address, as the browser shows a local page (with the Chinese of
    // its name as it is, or encoded).
    const QUrl address(path);
    const QString name = address.isLocalFile() ? address.toLocalFile() : path;
    // The document is read from the file opened here and asked what it is: a FIFO, a device or a
    // folder is refused, never waited on nor read without end. The page is made of the bytes read,
    // with the file's own address as the base of its links and pictures, so a name that meanwhile
    // stands for another file shows nothing else.
    qiv::text::RegularFile file(name);
    const std::optional<QByteArray> bytes = file.readAll(qiv::text::kChosenFileLimit);
    if (!bytes)
        throw Exception(QStringLiteral("文件“%1”不能打开：%2").arg(path, file.errorString()));
    m_path = QFileInfo(name).absoluteFilePath();
    m_loading.clear();
    m_busy = true;
    const QUrl base = QUrl::fromLocalFile(m_path);
    // The engine takes the bytes in a data address, of at most 2 MB: as base64, four characters
    // for three bytes (of which '+', '/' and '=' go escaped, three characters each). A larger
    // document, checked as well, is left to the engine to read by its name.
    const QByteArray encoded = bytes->toBase64();
    const qsizetype escaped = encoded.count('+') + encoded.count('/') + encoded.count('=');
    if (qsizetype(sizeof "data:,") - 1 + kDataType.size() + encoded.size() + 2 * escaped <= kDataAddressLimit)
        m_view->page()->setContent(encoded, QString::fromLatin1(kDataType), base);
    else
        m_view->load(base);
}

void WebEngineEditView::loadUrl(const QString &address)
{
    const QUrl url = addressUrl(address);
    if (!url.isValid())
        throw Exception(QStringLiteral("地址无效：%1").arg(address));
    m_path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    m_loading = address;
    m_busy = true;
    m_view->load(url);
}

void WebEngineEditView::loadFinished(bool ok)
{
    // The widget that takes the view's input is made with the page.
    if (QWidget *input = m_view->focusProxy())
        input->installEventFilter(this);
    m_busy = false;
    m_modified = false;
    m_states.clear();
    m_values.clear();
    if (!ok && !m_loading.isEmpty())
        emit loadFailed(m_loading);
    m_loading.clear();
    run(call("setDesign", {!m_browse}));
    emit documentComplete();
}

void WebEngineEditView::saveFile(const QString &path)
{
    const QString html = evaluate(call("html", {})).toString();
    if (html.isEmpty())
        throw Exception(QStringLiteral("网页编辑器没有给出文档"));
    // Whole or not at all, never through a link (in place of the folder chosen too) nor into a
    // file with a second name.
    QString reason;
    if (qiv::text::saveChosenFile(path, html.toUtf8(), &reason) == qiv::text::NewFile::Failed)
        throw Exception(QStringLiteral("文件“%1”不能保存：%2").arg(path, reason));
    m_path = QFileInfo(path).absoluteFilePath();
    m_modified = false;
}

void WebEngineEditView::print()
{
    // The view prints in the background, into the printer and the spool of this print.
    if (m_spool)
        return;
    if (!m_printer)
        m_printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(m_printer, m_view);
    if (qiv::ui::execPrintDialog(dialog) != QDialog::Accepted)
        return;
    m_spool = std::make_unique<qiv::ui::PrintSpool>(m_view->title());
    if (!m_spool->take(*m_printer)) {
        printFinished(false);
        return;
    }
    m_view->print(m_printer);
}

void WebEngineEditView::printFinished(bool printed)
{
    const std::unique_ptr<qiv::ui::PrintSpool> spool = std::move(m_spool);
    if (!spool)
        return;
    QString error = spool->error();
    if (error.isEmpty() && !printed)
        error = QStringLiteral("网页编辑器没能打印这个文档");
    else if (error.isEmpty() && spool->toFile())
        error = spool->save(m_view);
    if (!error.isEmpty())
        qiv::ui::messageBox(m_view, QStringLiteral("htmlEdit.printFailed"), error, m_view->window()->windowTitle(), qiv::ui::Buttons::Ok,
                            qiv::ui::Icon::Error);
}

int WebEngineEditView::queryStatus(int commandId)
{
    return m_states.value(commandId, StatusDisabled);
}

QVariant WebEngineEditView::queryValue(int commandId)
{
    const QString value = m_values.value(commandId);
    if (commandId == IDM_GETBLOCKFMT) {
        for (const BlockFormat &f : blockFormats())
            if (value == QLatin1String(f.tag))
                return QString::fromUtf16(f.name);
        return QString();
    }
    if (commandId == IDM_GETFONTSIZE)
        return value.toInt();
    return value;
}

void WebEngineEditView::exec(int commandId, int option, const QVariant &input)
{
    QVariant value = input;
    switch (commandId) {
    // The page's script may not reach the clipboard and the view's own commands reach it only
    // while the page has the keyboard, which a menu or a tool button may hold: the editor moves
    // the selection to and from the clipboard itself.
    case IDM_CUT:
    case IDM_COPY: {
        const QVariantMap selection = evaluate(call("selection", {})).toMap();
        const QString text = selection.value(QStringLiteral("text")).toString();
        if (text.isEmpty() && selection.value(QStringLiteral("html")).toString().isEmpty())
            return;
        auto *data = new QMimeData;
        data->setHtml(selection.value(QStringLiteral("html")).toString());
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data);
        if (commandId == IDM_CUT)
            run(call("exec", {int(IDM_DELETE)}));
        return;
    }
    case IDM_PASTE: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasHtml())
            run(call("pasteHtml", {data->html()}));
        else if (data && data->hasText())
            run(call("insertText", {data->text()}));
        return;
    }
    case IDM_SETBLOCKFMT: {
        QString tag;
        for (const BlockFormat &f : blockFormats())
            if (input.toString() == QString::fromUtf16(f.name))
                tag = QLatin1String(f.tag);
        if (tag.isEmpty())
            return;
        value = tag;
        break;
    }
    case IDM_IMAGE:
        if (option == 0 && value.toString().isEmpty()) {
            TOpenPictureDialog dialog(m_view);
            if (!dialog.Execute())
                return;
            value = pictureAddress(m_path, dialog.FileName());
        }
        break;
    case IDM_HYPERLINK:
        if (option == 0 && value.toString().isEmpty()) {
            const auto address = qiv::ui::inputBox(m_view, QStringLiteral("htmlEditor.hyperlink"), QStringLiteral("超级链接"),
                                                   QStringLiteral("地址："), QStringLiteral("http://"));
            if (!address || address->trimmed().isEmpty())
                return;
            value = address->trimmed();
        }
        break;
    case IDM_FINDTEXT:
        if (option == 0 && value.toString().isEmpty()) {
            const auto text = qiv::ui::inputBox(m_view, QStringLiteral("htmlEditor.find"), QStringLiteral("查找"), QStringLiteral("查找内容："));
            if (!text || text->isEmpty())
                return;
            value = *text;
        }
        break;
    case IDM_FONT:
        fontDialog();
        return;
    default:
        break;
    }
    run(call("exec", {commandId, value}));
}

QString WebEngineEditView::shownFamily(const QString &name) const
{
    // A generic name, or none, stands for the family the page's settings give it.
    static const std::pair<QLatin1StringView, QWebEngineSettings::FontFamily> generics[] = {
        {QLatin1StringView("serif"), QWebEngineSettings::SerifFont},
        {QLatin1StringView("sans-serif"), QWebEngineSettings::SansSerifFont},
        {QLatin1StringView("monospace"), QWebEngineSettings::FixedFont},
        {QLatin1StringView("cursive"), QWebEngineSettings::CursiveFont},
        {QLatin1StringView("fantasy"), QWebEngineSettings::FantasyFont},
    };
    QString family = name.trimmed();
    if (family.isEmpty() || family.startsWith(QLatin1String("-webkit-"), Qt::CaseInsensitive))
        family = m_view->page()->settings()->fontFamily(QWebEngineSettings::StandardFont);
    for (const auto &[generic, which] : generics)
        if (family.compare(generic, Qt::CaseInsensitive) == 0)
            family = m_view->page()->settings()->fontFamily(which);
    if (QFontDatabase::families().contains(family))
        return fontFamilyName(family);
    // A family this machine lacks is drawn in the one the font system puts in its place.
    return fontFamilyName(QFontInfo(QFont(family)).family());
}

void WebEngineEditView::fontDialog()
{
    // The dialog opens on the selection's font as the page shows it, and only what the user
    // changes there is applied: 确定 on a dialog left alone leaves the page as it was.
    TFontDialog dialog(m_view);
    dialog.SetOptions(TFontDialog::fdEffects);
    TFont *font = dialog.Font();
    font->SetName(shownFamily(m_values.value(IDM_GETFONTNAME)));
    const int size = m_values.value(IDM_GETFONTSIZE).toInt();
    if (size >= 1 && size <= int(kHtmlFontPoints.size()))
        font->SetSize(kHtmlFontPoints[size_t(size - 1)]);
    TFont::TFontStyles style;
    if (m_states.value(IDM_BOLD) == StatusLatched)
        style |= TFont::fsBold;
    if (m_states.value(IDM_ITALIC) == StatusLatched)
        style |= TFont::fsItalic;
    if (m_states.value(IDM_UNDERLINE) == StatusLatched)
        style |= TFont::fsUnderline;
    font->SetStyle(style);
    const QString colour = m_values.value(IDM_GETFORECOLOR);
    font->SetColor(colour.isEmpty() ? 0 : HtmlToColor(colour));
    const QString offeredName = font->Name();
    const int offeredSize = font->Size();
    const TFont::TFontStyles offeredStyle = font->Style();
    const int offeredColour = font->Color();
    if (!dialog.Execute())
        return;
    QVariantMap chosen;
    if (font->Name() != offeredName)
        chosen.insert(QStringLiteral("name"), font->Name());
    if (font->Size() != offeredSize) {
        // A page knows seven sizes: the largest not above the chosen one, at least the smallest.
        int htmlSize = 1;
        for (size_t i = 0; i < kHtmlFontPoints.size(); ++i)
            if (font->Size() >= kHtmlFontPoints[i])
                htmlSize = int(i) + 1;
        chosen.insert(QStringLiteral("size"), htmlSize);
    }
    const std::pair<const char *, TFont::TFontStyle> styles[] = {
        {"bold", TFont::fsBold}, {"italic", TFont::fsItalic}, {"underline", TFont::fsUnderline}, {"strikeThrough", TFont::fsStrikeOut}};
    for (const auto &[name, bit] : styles)
        if (bool(font->Style() & bit) != bool(offeredStyle & bit))
            chosen.insert(QLatin1String(name), bool(font->Style() & bit));
    if (font->Color() != offeredColour)
        chosen.insert(QStringLiteral("color"), ColorToHtml(font->Color()));
    if (!chosen.isEmpty())
        run(call("font", {chosen}));
}

void WebEngineEditView::insertTable(int rows, int columns, const QString &tableAttributes, const QString &cellAttributes)
{
    // The attribute texts come quoted and escaped from the table dialog.
    QString html = QStringLiteral("<table %1><tbody>").arg(tableAttributes.trimmed());
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            html += QStringLiteral("<td %1><br></td>").arg(cellAttributes.trimmed());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table>");
    run(call("insertTable", {html}));
}

void WebEngineEditView::pasteHtml(const QString &html)
{
    run(call("insertHtml", {html}));
}

QStringList WebEngineEditView::paragraphFormatNames()
{
    QStringList names;
    for (const BlockFormat &f : blockFormats())
        names << QString::fromUtf16(f.name);
    return names;
}

bool WebEngineEditView::isModified()
{
    return m_modified;
}

QString WebEngineEditView::documentPath()
{
    return m_path;
}

bool WebEngineEditView::browseMode()
{
    return m_browse;
}

void WebEngineEditView::setBrowseMode(bool on)
{
    m_browse = on;
    run(call("setDesign", {!on}));
}

bool WebEngineEditView::isBusy()
{
    return m_busy;
}

QString WebEngineEditView::bodyAttribute(const QString &name)
{
    return evaluate(call("bodyAttribute", {name})).toString();
}

void WebEngineEditView::setPageProperties(const PageProperties &properties)
{
    QVariantMap page;
    page.insert(QStringLiteral("bgColor"), properties.bgColor);
    page.insert(QStringLiteral("text"), properties.textColor);
    page.insert(QStringLiteral("link"), properties.linkColor);
    page.insert(QStringLiteral("vLink"), properties.visitedLinkColor);
    page.insert(QStringLiteral("aLink"), properties.activeLinkColor);
    page.insert(QStringLiteral("background"), properties.background);
    run(call("setPage", {page}));
}

void WebEngineEditView::statesArrived(const QVariantMap &snapshot)
{
    m_states.clear();
    m_values.clear();
    const QVariantMap states = snapshot.value(QStringLiteral("states")).toMap();
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        m_states.insert(it.key().toInt(), it.value().toInt());
    const QVariantMap values = snapshot.value(QStringLiteral("values")).toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_values.insert(it.key().toInt(), it.value().toString());
    emit displayChanged();
}

void WebEngineEditView::contentChanged()
{
    m_modified = true;
}
