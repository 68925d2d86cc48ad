// The web views themselves, on the X display the test command starts (QIV_TEST_DISPLAY): Qt
// WebEngine draws through a real window system, so this test is not run offscreen, and a run
// without the display fails rather than skipping.

#include "mail/web/CommandList.h"
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TTablePropertyForm.h"
#include "mail/web/TfrmWebBrowser.h"
#include "mail/web/WebEngineBrowserView.h"
#include "mail/web/WebEngineEditView.h"
#include "mail/web/WebEngineSetup.h"

#include "tests/core/ModalDriver_helper.h"

#include "platform/ui/WindowPlacement.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <cstdio>

using namespace qiv::web;
using qiv::test::onModal;

namespace {

QString writePage(const QTemporaryDir &dir, const QString &name, const QString &body)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>%2</body></html>")
                .arg(name, body)
                .toUtf8());
    return path;
}

// A page that reads a file beside it and, when it can, sends the contents away in an address, as
// a hostile page would; its title says what it got, and whether the picture beside it showed.
QString writeReadingPage(const QTemporaryDir &dir)
{
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    if (!secret.open(QIODevice::WriteOnly))
        return QString();
    secret.write("geheim-42");
    secret.close();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (!picture.save(dir.filePath(QStringLiteral("pic.png"))))
        return QString();
    return writePage(dir, QStringLiteral("reader.htm"),
                     QStringLiteral("<img id=\"pic\" src=\"pic.png\"><p id=\"p\">文字</p><script>"
                                    "var got = 'refused';"
                                    "try { var x = new XMLHttpRequest(); x.open('GET', 'secret.txt', false); x.send();"
                                    " if (x.responseText) got = 'read:' + x.responseText; } catch (e) {}"
                                    "window.onload = function () {"
                                    " document.title = got + (document.getElementById('pic').naturalWidth > 0 ? '+picture' : '');"
                                    " if (got !== 'refused') location.href = 'about:blank#' + encodeURIComponent(got); };"
                                    "</script>"));
}

// Runs a script in the page's own world (where its scripts run) and waits for the result.
QVariant inPageWorld(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    for (int waited = 0; !done && waited < 10000; waited += 50)
        QTest::qWait(50);
    return done ? result : QVariant(QStringLiteral("no answer"));
}

// Shows the editor with the page and waits until its script reports the command states.
void openInEditor(TDHTMLEditForm &editor, const QString &page)
{
    auto *view = qobject_cast<WebEngineEditView *>(editor.DHTMLEdit);
    QVERIFY(view);
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    if (!editor.isVisible()) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
    }
    editor.OpenDocument(page);
    QCOMPARE(editor.fileName(), page);
    QVERIFY(complete.wait(30000));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 20000);
}

// A browser view in a window of its own, shown.
struct BrowserWindow
{
    BrowserWindow() : browser(new WebEngineBrowserView(&host))
    {
        browser->widget()->resize(400, 300);
        host.resize(400, 300);
        host.show();
    }

    QWidget host;
    WebEngineBrowserView *browser;
};

} // namespace

class tst_WebEngineViews : public QObject
{
    Q_OBJECT
private slots:
    void theEditorMakesAWordBoldAndInsertsATable();
    void theBrowserGoesBackAndForward();
    void theBrowserFormOpensCentred();
    void aLocalPageCannotReadLocalFiles();
    void theEditedDocumentRunsNoScriptAndNeverReachesTheEditor();
};

void tst_WebEngineViews::theEditorMakesAWordBoldAndInsertsATable()
{
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("页面.htm"), QStringLiteral("<p id=\"p\">普通 重要 文字</p>"));
    QVERIFY(!page.isEmpty());
    TDHTMLEditForm editor;
    openInEditor(editor, page);
    if (QTest::currentTestFailed())
        return;
    auto *view = qobject_cast<WebEngineEditView *>(editor.DHTMLEdit);
    QCOMPARE(view->paragraphFormatNames().value(9), QStringLiteral("编号列表"));

    view->widget()->setFocus();
    const QString selected = view->evaluate(QStringLiteral(
        "(function () { var t = document.getElementById('p').firstChild; var i = t.data.indexOf('重要');"
        " var r = document.createRange(); r.setStart(t, i); r.setEnd(t, i + 2);"
        " var s = getSelection(); s.removeAllRanges(); s.addRange(r); return s.toString(); })()")).toString();
    QCOMPARE(selected, QStringLiteral("重要"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusEnabled), 10000);
    editor.action(QStringLiteral("actFontBold"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusLatched), 10000);
    QVERIFY(view->isModified());

    // The caret to the end of the paragraph, then a 2 x 2 table from the dialog.
    view->evaluate(QStringLiteral(
        "(function () { var p = document.getElementById('p'); var r = document.createRange(); r.selectNodeContents(p);"
        " r.collapse(false); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 10000);
    onModal<TTablePropertyForm>([](TTablePropertyForm *dialog) {
        dialog->edtNumRows->setValue(2);
        dialog->edtNumCols->setValue(2);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    editor.action(QStringLiteral("actInsertTable"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view->evaluate(QStringLiteral("document.querySelectorAll('table td').length")).toInt(), 4, 10000);

    // The caret in a cell enables the table commands.
    view->evaluate(QStringLiteral(
        "(function () { var td = document.querySelector('td'); var r = document.createRange(); r.selectNodeContents(td);"
        " r.collapse(true); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTROW), int(StatusEnabled), 10000);

    editor.action(QStringLiteral("actFileSave"))->trigger();
    QVERIFY(!view->isModified());
    QFile saved(page);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(saved.readAll());
    QVERIFY2(html.contains(QStringLiteral("<b>重要</b>")), qPrintable(html));
    QCOMPARE(html.count(QStringLiteral("<tr")), 2);
    QCOMPARE(html.count(QStringLiteral("<td")), 4);
    QVERIFY2(html.contains(QStringLiteral("width=\"75%\"")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<meta charset=\"utf-8\">")), qPrintable(html));
    QVERIFY(editor.close());
}

void tst_WebEngineViews::theBrowserGoesBackAndForward()
{
    QTemporaryDir dir;
    const QString first = writePage(dir, QStringLiteral("一.htm"), QStringLiteral("<p>一</p>"));
    const QString second = writePage(dir, QStringLiteral("二.htm"), QStringLiteral("<p>二</p>"));
    BrowserWindow window;
    WebEngineBrowserView *browser = window.browser;
    QSignalSpy loaded(browser->view(), &QWebEngineView::loadFinished);
    QVERIFY_THROWS_EXCEPTION(std::exception, browser->goBack());
    browser->navigate(first);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(browser->locationUrl(), QUrl::fromLocalFile(first).toString());
    browser->navigate(second);
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(second).toString(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 20000);
    browser->goBack();
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(first).toString(), 20000);
    QVERIFY_THROWS_EXCEPTION(std::exception, browser->goBack());
    browser->goForward();
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(second).toString(), 20000);
    browser->goHome();
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QStringLiteral("about:blank"), 20000);
}

void tst_WebEngineViews::theBrowserFormOpensCentred()
{
    // As the program places its windows; on this display no window manager does. The web view
    // has the form's native window made anew as it shows: that window must open centred too.
    qiv::ui::installWindowPlacement();
    TfrmWebBrowser form(nullptr, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect available = form.screen()->availableGeometry();
    QVERIFY(form.width() < available.width() && form.height() < available.height());
    const QWindow *window = form.windowHandle();
    QTRY_VERIFY2((window->geometry().center() - available.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
    QCOMPARE(form.geometry(), window->geometry());
    form.close();
}

void tst_WebEngineViews::aLocalPageCannotReadLocalFiles()
{
    QTemporaryDir dir;
    const QString page = writeReadingPage(dir);
    QVERIFY(!page.isEmpty());
    BrowserWindow window;
    WebEngineBrowserView *browser = window.browser;
    QSignalSpy loaded(browser->view(), &QWebEngineView::loadFinished);
    browser->navigate(page);
    QVERIFY(loaded.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(browser->view()->title().startsWith(QStringLiteral("refused")), 20000);
    QCOMPARE(browser->locationUrl(), QUrl::fromLocalFile(page).toString());
}

void tst_WebEngineViews::theEditedDocumentRunsNoScriptAndNeverReachesTheEditor()
{
    QTemporaryDir dir;
    const QString page = writeReadingPage(dir);
    QVERIFY(!page.isEmpty());
    TDHTMLEditForm editor;
    openInEditor(editor, page);
    if (QTest::currentTestFailed())
        return;
    auto *view = qobject_cast<WebEngineEditView *>(editor.DHTMLEdit);
    // The document's script never ran, so it read nothing; its picture shows, and the editor's
    // own script runs, edits and reports.
    QCOMPARE(view->evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("reader.htm"));
    QCOMPARE(view->evaluate(QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 8);
    QCOMPARE(view->evaluate(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
    view->widget()->setFocus();
    view->evaluate(QStringLiteral("(function () { var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
                                  " var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusEnabled), 10000);
    editor.action(QStringLiteral("actFontBold"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusLatched), 10000);
    QVERIFY(view->isModified());

    // Even where a document's scripts run, they find neither the channel nor the editor's script.
    const QString probe = writePage(dir, QStringLiteral("probe.htm"), QStringLiteral("<p>探</p><script>var mark = 'ran';</script>"));
    view->view()->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    openInEditor(editor, probe);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(inPageWorld(view->view(), QStringLiteral("mark")).toString(), QStringLiteral("ran"));
    QCOMPARE(inPageWorld(view->view(),
                         QStringLiteral("[typeof qt, typeof QWebChannel, typeof qivEditor, typeof qivBridge].join(',')"))
                 .toString(),
             QStringLiteral("undefined,undefined,undefined,undefined"));
    QVERIFY(editor.close());
}

int main(int argc, char **argv)
{
    const QByteArray display = qgetenv("QIV_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "没有测试用的 X 显示（QIV_TEST_DISPLAY 未设置；scripts/test.sh 会启动 Xvfb）：网页视图无法测试。\n");
        return 1;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    qiv::web::prepareWebEngine();
    QApplication app(argc, argv);
    tst_WebEngineViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebEngineViews.moc"
