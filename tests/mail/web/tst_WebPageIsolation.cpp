// A page's reach on the real web views (the X display of the test command, QIV_TEST_DISPLAY): a local
// page cannot read the user's files, and an edited document runs none of its scripts and never
// reaches the editor's channel. The views come from their library as in the program; this test
// links Qt WebEngine itself only to look into the pages.

#include "mail/web/BrowserView.h"
#include "mail/web/CommandList.h"
#include "mail/web/HtmlEditView.h"
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/WebViewFactory.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <cstdio>

using namespace qiv::web;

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

// The editor's script run in its page, through the view's meta-object (its class is in the library).
QVariant evaluate(HtmlEditView *view, const QString &script)
{
    QVariant result;
    if (!QMetaObject::invokeMethod(view, "evaluate", Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                   Q_ARG(QString, script)))
        return QStringLiteral("evaluate is missing");
    return result;
}

// Shows the editor with the page and waits until its script reports the command states.
void openInEditor(TDHTMLEditForm &editor, const QString &page)
{
    HtmlEditView *view = editor.DHTMLEdit;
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

} // namespace

class tst_WebPageIsolation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE)); }
    void aLocalPageCannotReadLocalFiles();
    void theEditedDocumentRunsNoScriptAndNeverReachesTheEditor();
};

void tst_WebPageIsolation::aLocalPageCannotReadLocalFiles()
{
    QTemporaryDir dir;
    const QString page = writeReadingPage(dir);
    QVERIFY(!page.isEmpty());
    QWidget host;
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    browser->widget()->resize(400, 300);
    host.resize(400, 300);
    host.show();
    auto *view = qobject_cast<QWebEngineView *>(browser->widget());
    QVERIFY(view);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    browser->navigate(page);
    QVERIFY(loaded.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QStringLiteral("refused")), 20000);
    QCOMPARE(browser->locationUrl(), QUrl::fromLocalFile(page).toString());
}

void tst_WebPageIsolation::theEditedDocumentRunsNoScriptAndNeverReachesTheEditor()
{
    QTemporaryDir dir;
    const QString page = writeReadingPage(dir);
    QVERIFY(!page.isEmpty());
    TDHTMLEditForm editor;
    openInEditor(editor, page);
    if (QTest::currentTestFailed())
        return;
    HtmlEditView *view = editor.DHTMLEdit;
    auto *webView = qobject_cast<QWebEngineView *>(view->widget());
    QVERIFY(webView);
    // The document's script never ran, so it read nothing; its picture shows, and the editor's
    // own script runs, edits and reports.
    QCOMPARE(evaluate(view, QStringLiteral("document.title")).toString(), QStringLiteral("reader.htm"));
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(), 8);
    QCOMPARE(evaluate(view, QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
    view->widget()->setFocus();
    evaluate(view, QStringLiteral("(function () { var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
                                  " var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusEnabled), 10000);
    editor.action(QStringLiteral("actFontBold"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusLatched), 10000);
    QVERIFY(view->isModified());

    // Even where a document's scripts run, they find neither the channel nor the editor's script.
    const QString probe = writePage(dir, QStringLiteral("probe.htm"), QStringLiteral("<p>探</p><script>var mark = 'ran';</script>"));
    webView->page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    openInEditor(editor, probe);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(inPageWorld(webView, QStringLiteral("mark")).toString(), QStringLiteral("ran"));
    QCOMPARE(inPageWorld(webView,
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
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_WebPageIsolation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebPageIsolation.moc"
