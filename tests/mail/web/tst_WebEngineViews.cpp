// The web views themselves, on the X display the test command starts (QIV_TEST_DISPLAY): Qt
// WebEngine draws through a real window system, so this test is not run offscreen, and a run
// without the display fails rather than skipping. As in the program, the views come from their
// library (QIV_WEBVIEWS_MODULE), loaded when the first one opens, long after the application
// object: this test links no part of Qt WebEngine.

#include "mail/web/BrowserView.h"
#include "mail/web/CommandList.h"
#include "mail/web/HtmlEditView.h"
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TTablePropertyForm.h"
#include "mail/web/TfrmWebBrowser.h"
#include "mail/web/WebViewFactory.h"

#include "tests/core/ModalDriver_helper.h"

#include "platform/text/Exception.h"
#include "platform/ui/WindowPlacement.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QOpenGLContext>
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

// Whether a library whose file name contains the text is mapped into this process.
bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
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

} // namespace

class tst_WebEngineViews : public QObject
{
    Q_OBJECT
private slots:
    void theWebViewsLoadWhenTheFirstOneOpens();
    void theEditorMakesAWordBoldAndInsertsATable();
    void theBrowserGoesBackAndForward();
    void theBrowserFormOpensCentred();
};

void tst_WebEngineViews::theWebViewsLoadWhenTheFirstOneOpens()
{
    // Before: neither Qt WebEngine nor an OpenGL context.
    QVERIFY(!qiv::web::webViewModuleLoaded());
    QVERIFY(!mapped("libQt6WebEngineCore"));
    QVERIFY(!mapped("libQt6Quick"));
    QVERIFY(!QOpenGLContext::globalShareContext());

    // A library that is not there: the message names it.
    QWidget host;
    qiv::web::setWebViewModule(QStringLiteral("/nonexistent/libqiv_webviews.so"));
    try {
        webViewFactory().createBrowserView(&host);
        QFAIL("a missing library was loaded");
    } catch (const Exception &e) {
        QVERIFY2(e.Message.startsWith(QStringLiteral("无法加载网页组件“/nonexistent/libqiv_webviews.so”")),
                 qPrintable(e.Message));
    }

    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    QVERIFY(browser && browser->widget());
    QVERIFY(qiv::web::webViewModuleLoaded());
    QVERIFY(mapped("libQt6WebEngineCore"));
    // The contexts of the views share the one made as the library loaded.
    QVERIFY(QOpenGLContext::globalShareContext() && QOpenGLContext::globalShareContext()->isValid());
}

void tst_WebEngineViews::theEditorMakesAWordBoldAndInsertsATable()
{
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("页面.htm"), QStringLiteral("<p id=\"p\">普通 重要 文字</p>"));
    QVERIFY(!page.isEmpty());
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QCOMPARE(view->metaObject()->className(), "WebEngineEditView");
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.OpenDocument(page);
    QCOMPARE(editor.fileName(), page);
    QVERIFY(complete.wait(30000));
    // The editor's script reports its states once the channel is up.
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 20000);
    QCOMPARE(view->paragraphFormatNames().value(9), QStringLiteral("编号列表"));

    view->widget()->setFocus();
    const QString selected = evaluate(view, QStringLiteral(
        "(function () { var t = document.getElementById('p').firstChild; var i = t.data.indexOf('重要');"
        " var r = document.createRange(); r.setStart(t, i); r.setEnd(t, i + 2);"
        " var s = getSelection(); s.removeAllRanges(); s.addRange(r); return s.toString(); })()")).toString();
    QCOMPARE(selected, QStringLiteral("重要"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusEnabled), 10000);
    editor.action(QStringLiteral("actFontBold"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusLatched), 10000);
    QVERIFY(view->isModified());

    // The caret to the end of the paragraph, then a 2 x 2 table from the dialog.
    evaluate(view, QStringLiteral(
        "(function () { var p = document.getElementById('p'); var r = document.createRange(); r.selectNodeContents(p);"
        " r.collapse(false); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 10000);
    onModal<TTablePropertyForm>([](TTablePropertyForm *dialog) {
        dialog->edtNumRows->setValue(2);
        dialog->edtNumCols->setValue(2);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    editor.action(QStringLiteral("actInsertTable"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.querySelectorAll('table td').length")).toInt(), 4, 10000);

    // The caret in a cell enables the table commands.
    evaluate(view, QStringLiteral(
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
    QWidget host;
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    browser->widget()->resize(400, 300);
    host.resize(400, 300);
    host.show();
    QSignalSpy loaded(browser->widget(), SIGNAL(loadFinished(bool)));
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

int main(int argc, char **argv)
{
    const QByteArray display = qgetenv("QIV_TEST_DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "没有测试用的 X 显示（QIV_TEST_DISPLAY 未设置；scripts/test.sh 会启动 Xvfb）：网页视图无法测试。\n");
        return 1;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    tst_WebEngineViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebEngineViews.moc"
