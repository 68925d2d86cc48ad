// The web views themselves, on the X display the test command starts (QIV_TEST_DISPLAY): Qt
// WebEngine draws through a real window system, so this test is not run offscreen, and a run
// without the display fails rather than skipping. As in the program, the views come from their
// library (QIV_WEBVIEWS_MODULE), loaded when the first one opens, long after the application
// object: this test links no part of Qt WebEngine.

#include "mail/web/BrowserView.h"
#include "mail/web/CommandList.h"
#include "mail/web/HtmlEditView.h"
#include "mail/web/OpenAddressDialog.h"
#include "mail/web/TColorBox.h"
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TPopupPanel.h"
#include "mail/web/TTablePropertyForm.h"
#include "mail/web/TfrmWebBrowser.h"
#include "mail/web/WebViewFactory.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/web/FakeWebViews_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/ui/WindowPlacement.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>

#include <cstdio>
#include <memory>

#include <stdio.h>

using namespace qiv::web;
using qiv::test::onModal;

namespace {

// The name serves twice, as file name and as page title, and an existing file of that name is
// overwritten. Both texts go in through one arg() call, which fills the two places in a single
// pass, so a "%1" inside the body stays as it is. An empty result means the file could not be
// opened; callers that check it fail there instead of later in the view.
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

// Shows the editor and opens the page in it: whether the page finished loading.
bool showAndOpen(TDHTMLEditForm &editor, const QString &page)
{
    // The spy has to exist before the document is opened. wait() counts only signals that arrive
    // while it runs, so the helper relies on documentComplete coming from the event loop after
    // OpenDocument has returned.
    QSignalSpy complete(editor.DHTMLEdit, &HtmlEditView::documentComplete);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        return false;
    editor.OpenDocument(page);
    return complete.wait(30000);
}

// Whether a library whose file name contains the text is mapped into this process.
bool mapped(const char *library)
{
    // The process's memory map lists the path of each library loaded, so searching its text for
    // part of a file name is enough. A map that cannot be opened reads as "not mapped"; the
    // positive check at the end of the loading test shows that the map can be read here.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// The editor's script run in its page, through the view's meta-object (its class is in the library).
QVariant evaluate(HtmlEditView *view, const QString &script)
{
    // The call is made by name because the test knows only the HtmlEditView interface. The direct
    // connection runs it on the spot, so the result is filled in when invokeMethod returns. If the
    // view has no such method, the text returned in its place shows up in a failed text
    // comparison.
    QVariant result;
    if (!QMetaObject::invokeMethod(view, "evaluate", Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                   Q_ARG(QString, script)))
        return QStringLiteral("evaluate is missing");
    return result;
}

} // namespace

// Runs the real editor and browser views through the forms that hold them. Qt Test calls the
// private slots in the order they are declared, and the order matters: the first one checks that
// nothing of the engine is loaded yet, and several later ones use the module path it has set.
// Tests that need a clean history or a file of their own build their own form or view; the command
// and font tests share m_editor and replace its body each time.
class tst_WebEngineViews : public QObject
{
    Q_OBJECT
private:
    // One editor on one blank page serves every command, each on a body of its own.
    TDHTMLEditForm *editorOnABlankPage();
    // Returns false when the command could not be started, for instance an unknown action or an
    // entry missing from a combo. What the command did to the page is for the caller to check. The
    // text has the form "kind:value", as the data rows write it.
    bool runEditorCommand(const QString &how);
    // Opens the page (a paragraph "p") in the editor and inserts a table of that size from the
    // dialog after the paragraph, as a user does.
    void insertTableAfterParagraph(TDHTMLEditForm &editor, const QString &page, int rows, int columns);

    // Made by editorOnABlankPage at the first call and kept for the later tests; cleanupTestCase
    // closes it. Its page lies in m_dir, and members are destroyed in reverse order, so the editor
    // has to be gone before the folder is.
    std::unique_ptr<TDHTMLEditForm> m_editor;
    // Lives as long as the test object. Pages written here by different tests need different
    // names, or one would overwrite the other.
    QTemporaryDir m_dir;

private slots:
    // Has to stay the first slot: once another test has opened a view, the library is mapped for
    // the rest of the process and the "before" checks can no longer hold.
    void theWebViewsLoadWhenTheFirstOneOpens();
    void theEditorMakesAWordBoldAndInsertsATable();
    void aNewTableTakesTheCaretInItsFirstCell();
    void typedCellsHoldWhatIsTypedAndTabGoesToTheNext();
    void aSavedCellLosesOnlyTheBreakThatHeldItOpen();
    void browsingTakesNoInsertsAndTheTitleFollowsALink();
    void theEditorOpensTheLocalPageTheBrowserShows_data();
    void theEditorOpensTheLocalPageTheBrowserShows();
    void theEditorOpensOnlyAPlainFile_data();
    void theEditorOpensOnlyAPlainFile();
    void theEditorShowsTheFileItChecked();
    void theEditorKeepsThePicturesOfTheFilesFolder_data();
    void theEditorKeepsThePicturesOfTheFilesFolder();
    void aPictureThatIsNoPlainFileIsNeverRead_data();
    void aPictureThatIsNoPlainFileIsNeverRead();
    void everyCommandChangesThePage_data();
    void everyCommandChangesThePage();
    void theFontDialogAppliesTheWholeFont();
    void theFontDialogLeftAloneChangesNothing_data();
    void theFontDialogLeftAloneChangesNothing();
    void newEndsBrowsingAndAsksNothingOfAnEmptyPage();
    void theFakeViewAnswersAsThePageDoes();
    // Qt Test knows this slot by its name and runs it after the last test, wherever it stands in
    // the list.
    void cleanupTestCase();
    void theBrowserGoesBackAndForward();
    void theBrowserFormOpensCentred();
    void openTakesATypedAddressOrAFile_data();
    void openTakesATypedAddressOrAFile();
    void aLocalLinkToALocalPageSaysWhy();
    void theBrowserOpensOnlyAPlainLocalPage_data();
    void theBrowserOpensOnlyAPlainLocalPage();
    void theBrowserSavesAPageOnlyUnderTheNameChosen_data();
    void theBrowserSavesAPageOnlyUnderTheNameChosen();
    void theEditorPrintsToAFileThroughTheSpool_data();
    void theEditorPrintsToAFileThroughTheSpool();
};

void tst_WebEngineViews::theWebViewsLoadWhenTheFirstOneOpens()
{
    // Before: neither Qt WebEngine nor an OpenGL context.
    QVERIFY(!qiv::web::webViewModuleLoaded());
    // The module's own flag could be right while something else pulled the engine in, for instance
    // a link dependency of the test. The memory map shows what the process really holds.
    QVERIFY(!mapped("libQt6WebEngineCore"));
    QVERIFY(!mapped("libQt6Quick"));
    QVERIFY(!QOpenGLContext::globalShareContext());

    // A library that is not there: the message names it.
    QWidget host;
    // The failed attempt comes first on purpose. It also shows that a load that failed leaves the
    // factory able to take another path and succeed with it further down.
    qiv::web::setWebViewModule(QStringLiteral("/nonexistent/libqiv_webviews.so"));
    try {
        webViewFactory().createBrowserView(&host);
        QFAIL("a missing library was loaded");
    } catch (const Exception &e) {
        // The start of the message is compared, with the path in it. What the loader adds after
        // that differs between systems and is left out of the check.
        QVERIFY2(e.Message.startsWith(QStringLiteral("无法加载网页组件“/nonexistent/libqiv_webviews.so”")),
                 qPrintable(e.Message));
    }

    // The path comes from the build as a macro. Tests that may be run alone set it again; the
    // others depend on this line having run.
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    QVERIFY(browser && browser->widget());
    QVERIFY(qiv::web::webViewModuleLoaded());
    QVERIFY(mapped("libQt6WebEngineCore"));
    // The contexts of the views share the one made as the library loaded.
    QVERIFY(QOpenGLContext::globalShareContext() && QOpenGLContext::globalShareContext()->isValid());
}

void tst_WebEngineViews::theEditorOpensTheLocalPageTheBrowserShows_data()
{
    // The column is an int because the QUrl formatting type would need registering as a metatype;
    // the test turns it back into the option when it builds the address.
    QTest::addColumn<int>("format");
    QTest::newRow("as the address box shows it") << int(QUrl::PrettyDecoded);
    QTest::newRow("encoded") << int(QUrl::FullyEncoded);
}

// "编辑" in the browser hands the editor the address of the page shown: for a local page with a
// Chinese name that is a file: address the URL rules do not take, which the editor opens as the file.
void tst_WebEngineViews::theEditorOpensTheLocalPageTheBrowserShows()
{
    QFETCH(int, format);
    const QString page = writePage(m_dir, QStringLiteral("本地页面.htm"), QStringLiteral("<p id=\"p\">本地的页</p>"));
    const QString address = QUrl::fromLocalFile(page).toString(QUrl::ComponentFormattingOption(format));
    // Makes sure the two rows really differ. PrettyDecoded leaves the Chinese name readable in the
    // address, FullyEncoded turns it into percent escapes, so the name is found in the first and
    // not in the second.
    QCOMPARE(address.contains(QStringLiteral("本地页面")), format == int(QUrl::PrettyDecoded));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    // A refusal is answered, so that the check below names it.
    qiv::ui::ScriptedAnswers answers;
    // Without a prepared answer a refusal would have nobody to close its box. With it OpenDocument
    // returns, and the text of the box can be used as the failure message.
    answers.answer(QStringLiteral("htmlEditor.openFailed"), qiv::ui::IDOK);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.OpenDocument(address);
    // Checked before waiting, so a refused address fails at once with its reason and not after
    // thirty seconds without one. value(0) gives an empty entry when nothing was asked, which
    // keeps the description valid for an empty list.
    QVERIFY2(answers.asked().isEmpty(), qPrintable(answers.asked().value(0).text));
    QVERIFY(complete.wait(30000));
    // The editor has to remember the plain path and not the address it was given, whichever of the
    // two spellings came in.
    QCOMPARE(editor.fileName(), page);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.getElementById('p').textContent")).toString(),
                              QStringLiteral("本地的页"), 10000);
}

void tst_WebEngineViews::theEditorOpensOnlyAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : qiv::test::kUnreadableKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A FIFO or a device named as the document is refused with its reason: nothing waits on the FIFO
// (its partner meets no reader) nor reads the device, and the editor says it could not open it.
void tst_WebEngineViews::theEditorOpensOnlyAPlainFile()
{
    QFETCH(QString, kind);
    // Set here too so that the test also works when it is run alone, without the loading test
    // before it.
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("文档.htm"));
    // The name is handed over as a variable that the helper may change. For a FIFO a partner comes
    // back and the name stays in the folder; for a device there is no partner and the name becomes
    // the device's own path, such as /dev/zero. If neither holds, nothing was planted and the test
    // stops.
    const std::unique_ptr<qiv::test::FifoPartner> partner = qiv::test::plantUnreadable(name, kind);
    QVERIFY(partner || name == kind);
    TDHTMLEditForm editor;
    // First the view alone, which reports the refusal by an exception, then the form, which has to
    // turn the same refusal into a message box. Both must carry the same reason.
    try {
        editor.DHTMLEdit->loadFile(name);
        QFAIL("a file that is no plain file was loaded");
    } catch (const Exception &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("它不是普通文件")), qPrintable(e.Message));
    }
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("htmlEditor.openFailed"), qiv::ui::IDOK);
    editor.OpenDocument(name);
    // The whole list is compared, so a second box would fail the test as well as a missing one.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("htmlEditor.openFailed")});
    QVERIFY2(answers.asked().first().text.contains(QStringLiteral("它不是普通文件")), qPrintable(answers.asked().first().text));
    // The partner counts the readers that opened the FIFO. Zero means the file's type was found
    // out without opening it for reading in a way that the partner could meet. Devices have no
    // partner to ask.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

// The page shown is the file opened and checked: a name that stands for another page once the
// editor has opened it changes nothing that is shown. (The editor gives the engine the bytes it
// read; it never hands it the name, which a FIFO put in its place would hold at its open for good.)
void tst_WebEngineViews::theEditorShowsTheFileItChecked()
{
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("文档.htm"), QStringLiteral("<p id=\"p\">检查过的</p>"));
    const QString other = writePage(dir, QStringLiteral("别的.htm"), QStringLiteral("<p id=\"p\">别的</p>"));
    QVERIFY(!page.isEmpty() && !other.isEmpty());
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // loadFile is called on the view directly, so that the rename follows it with no event loop in
    // between. The load is still to be completed at that point; it finishes in the wait below.
    view->loadFile(page);
    // rename() replaces the target in one step, so the name now stands for the other page.
    // encodeName gives the bytes the file system uses for the Chinese names. Had the engine been
    // given the name, "别的" would be shown.
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(page).constData()), 0);
    QVERIFY(complete.wait(30000));
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('p').textContent")).toString(), QStringLiteral("检查过的"));
    // The name stays the document's path although another file is there now; the content and the
    // path are checked apart.
    QCOMPARE(view->documentPath(), page);
}

void tst_WebEngineViews::theEditorKeepsThePicturesOfTheFilesFolder_data()
{
    QTest::addColumn<QByteArray>("codec");
    // A million Chinese characters at three bytes each in UTF-8 make a page of about 3 MB, while
    // the other two rows stay tiny.
    QTest::addColumn<int>("padding"); // characters of text after the picture
    QTest::newRow("UTF-8") << QByteArray("utf-8") << 0;
    QTest::newRow("GB18030") << QByteArray("gb18030") << 0;
    QTest::newRow("larger than the engine takes whole") << QByteArray("utf-8") << 1'000'000;
}

// A page opened shows the pictures beside it by their relative addresses, in its own character
// set, small or large; saved, it keeps those addresses as they were.
void tst_WebEngineViews::theEditorKeepsThePicturesOfTheFilesFolder()
{
    QFETCH(QByteArray, codec);
    QFETCH(int, padding);
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QTemporaryDir dir;
    // Seven pixels wide so that naturalWidth can be told from an image that was not loaded, which
    // reports 0, and from its height of 5.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("图片.png")), "PNG"));
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"%1\"></head><body>"
                                        "<p id=\"p\">有图的页</p><img id=\"i\" src=\"图片.png\"><p>%2</p></body></html>")
                             .arg(QString::fromLatin1(codec), QString(padding, QChar(u'字')));
    const QString page = dir.filePath(QStringLiteral("文档.htm"));
    {
        // The inner block closes the file, and so flushes it, before the editor reads the page.
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes have to match the charset named in the page's own meta tag. If they did not,
        // neither the paragraph nor the Chinese name in the src attribute would come out right.
        file.write(codec == "gb18030" ? qiv::text::toAnsi(html) : html.toUtf8());
    }
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.OpenDocument(page);
    QCOMPARE(editor.fileName(), page);
    QVERIFY(complete.wait(30000));
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('p').textContent")).toString(), QStringLiteral("有图的页"));
    // Polled, because a picture can arrive after the document is reported complete. A width of 7
    // shows that the relative address was resolved against the file's folder.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 7, 10000);
    // "有图的页" has four characters and the second paragraph has the padding, with no white space
    // between the tags. For the large row the length must be 1,000,004, so a page cut short on its
    // way into the engine is noticed.
    QCOMPARE(evaluate(view, QStringLiteral("document.body.textContent.length")).toInt(), 4 + padding);
    // Saved and opened again: the same page, with the picture by the same address.
    evaluate(view, QStringLiteral("document.getElementById('p').textContent = '改过的页'"));
    editor.action(QStringLiteral("actFileSave"))->trigger();
    QFile saved(page);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Read as UTF-8 for the GB18030 row as well, so the picture's name is found there only if
    // saving writes UTF-8. Opening the page again below checks that the charset it then declares
    // fits its bytes.
    const QString savedHtml = QString::fromUtf8(saved.readAll());
    // The address must be the relative one from the original page. An absolute file address would
    // show the same picture here but break when the folder is moved.
    QVERIFY2(savedHtml.contains(QStringLiteral("src=\"图片.png\"")), qPrintable(savedHtml.left(400)));
    complete.clear();
    // The second opening proves the saved file and not the page still in memory: changed text,
    // picture and charset all have to survive the round trip.
    editor.OpenDocument(page);
    QVERIFY(complete.wait(30000));
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('p').textContent")).toString(), QStringLiteral("改过的页"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 7, 10000);
    QVERIFY(editor.close());
}

void tst_WebEngineViews::aPictureThatIsNoPlainFileIsNeverRead_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : qiv::test::kUnreadableKinds)
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A picture a document names that is no plain file is not read: nothing waits on the FIFO (its
// partner meets no reader) nor reads the device, and the page beside it shows.
void tst_WebEngineViews::aPictureThatIsNoPlainFileIsNeverRead()
{
    QFETCH(QString, kind);
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QTemporaryDir dir;
    QString picture = dir.filePath(QStringLiteral("图片.png"));
    const std::unique_ptr<qiv::test::FifoPartner> partner = qiv::test::plantUnreadable(picture, kind);
    // As with the document itself: either a partner was planted at the name, or the name has
    // become the device's path.
    QVERIFY(partner || picture == kind);
    // The picture is named by its full, encoded address and not relative to the page, because for
    // the device row it does not lie beside the page at all.
    const QString page = writePage(dir, QStringLiteral("文档.htm"),
                                   QStringLiteral("<p id=\"p\">有图的页</p><img id=\"i\" src=\"%1\">")
                                       .arg(QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded)));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.OpenDocument(page);
    QVERIFY(complete.wait(30000));
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('p').textContent")).toString(), QStringLiteral("有图的页"));
    // "complete" also becomes true for an image whose loading failed. It has to be waited for
    // before the width is read: an image still on its way has width 0 too, and the next check
    // would pass too early.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.getElementById('i').complete")).toBool(), 10000);
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('i').naturalWidth")).toInt(), 0);
    // The page shown and the picture refused are not enough: an engine process could still have
    // opened the FIFO and be held there. The partner would have met that reader.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    QVERIFY(editor.close());
}

void tst_WebEngineViews::theEditorMakesAWordBoldAndInsertsATable()
{
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("页面.htm"), QStringLiteral("<p id=\"p\">普通 重要 文字</p>"));
    QVERIFY(!page.isEmpty());
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    // Makes sure the real view from the library is tested. The forms can also run on the fake
    // view, on which the rest of the test would prove little.
    QCOMPARE(view->metaObject()->className(), "WebEngineEditView");
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.OpenDocument(page);
    QCOMPARE(editor.fileName(), page);
    QVERIFY(complete.wait(30000));
    // The editor's script reports its states once the channel is up.
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 20000);
    // The entry is found by its position, so this pins the order of the list and not just its
    // content. value() gives an empty string for a list that is too short, which fails the
    // comparison cleanly.
    QCOMPARE(view->paragraphFormatNames().value(9), QStringLiteral("编号列表"));

    view->widget()->setFocus();
    // Selects the word by its offsets inside the paragraph's text node. In "普通 重要 文字" the word
    // starts at 3, so the range runs from 3 to 5. The text returned confirms the selection before
    // a command depends on it.
    const QString selected = evaluate(view, QStringLiteral(
        "(function () { var t = document.getElementById('p').firstChild; var i = t.data.indexOf('重要');"
        " var r = document.createRange(); r.setStart(t, i); r.setEnd(t, i + 2);"
        " var s = getSelection(); s.removeAllRanges(); s.addRange(r); return s.toString(); })()")).toString();
    QCOMPARE(selected, QStringLiteral("重要"));
    // The states come from the page a moment after the selection changes. Triggering earlier could
    // meet an action that is still disabled, and trigger() on a disabled action does nothing.
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusEnabled), 10000);
    editor.action(QStringLiteral("actFontBold"))->trigger();
    // Latched means the command is on for the selection. It is the page's own report that the word
    // is bold now, and it comes back the same way as the enabled state did.
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusLatched), 10000);
    QVERIFY(view->isModified());

    // The caret to the end of the paragraph, then a 2 x 2 table from the dialog.
    evaluate(view, QStringLiteral(
        "(function () { var p = document.getElementById('p'); var r = document.createRange(); r.selectNodeContents(p);"
        " r.collapse(false); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 10000);
    // Has to be armed before the action is triggered: the trigger opens the dialog modally and
    // does not return until the dialog is closed, so nothing written after it could press the
    // button.
    onModal<TTablePropertyForm>([](TTablePropertyForm *dialog) {
        dialog->edtNumRows->setValue(2);
        dialog->edtNumCols->setValue(2);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    editor.action(QStringLiteral("actInsertTable"))->trigger();
    // Two rows of two columns make four cells. The page had no table before, so counting the cells
    // in the whole document is enough.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.querySelectorAll('table td').length")).toInt(), 4, 10000);

    // The caret in a cell enables the table commands.
    evaluate(view, QStringLiteral(
        "(function () { var td = document.querySelector('td'); var r = document.createRange(); r.selectNodeContents(td);"
        " r.collapse(true); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTROW), int(StatusEnabled), 10000);

    editor.action(QStringLiteral("actFileSave"))->trigger();
    // Saving has to clear the modified flag that bold and the table have set; otherwise closing
    // the editor at the end would ask whether to save.
    QVERIFY(!view->isModified());
    QFile saved(page);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(saved.readAll());
    QVERIFY2(html.contains(QStringLiteral("<b>重要</b>")), qPrintable(html));
    // Counts only the start of each tag, since the cells and rows may carry attributes. Counting
    // also finds extra rows or cells, which a search for the expected markup would miss.
    QCOMPARE(html.count(QStringLiteral("<tr")), 2);
    QCOMPARE(html.count(QStringLiteral("<td")), 4);
    // Width was not set in the dialog above, so the value comes from what the form supplies by
    // itself.
    QVERIFY2(html.contains(QStringLiteral("width=\"75%\"")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<meta charset=\"utf-8\">")), qPrintable(html));
    QVERIFY(editor.close());
}

// A QVERIFY or QTRY macro that fails in here returns from this helper and not from the test that
// called it. Callers therefore have to ask currentTestFailed() afterwards and return, or they
// would go on with a page that has no table.
void tst_WebEngineViews::insertTableAfterParagraph(TDHTMLEditForm &editor, const QString &page, int rows, int columns)
{
    HtmlEditView *view = editor.DHTMLEdit;
    QVERIFY(showAndOpen(editor, page));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 20000);
    // Activated by hand, then the focus goes to the widget that takes the input. That is the focus
    // proxy if the view has one, because the web view passes its focus on to an inner widget.
    QApplication::setActiveWindow(&editor);
    (view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget())->setFocus();
    // Collapsing the range to its end puts the caret behind the paragraph's last character, so the
    // table is inserted after the text and does not replace it.
    evaluate(view, QStringLiteral(
        "(function () { var p = document.getElementById('p'); var r = document.createRange(); r.selectNodeContents(p);"
        " r.collapse(false); var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()"));
    onModal<TTablePropertyForm>([rows, columns](TTablePropertyForm *dialog) {
        dialog->edtNumRows->setValue(rows);
        dialog->edtNumCols->setValue(columns);
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    editor.action(QStringLiteral("actInsertTable"))->trigger();
    // For example 2 rows by 3 columns must give 6 cells. The pages that use this helper have no
    // table of their own, so no other cells are counted.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, QStringLiteral("document.querySelectorAll('table td').length")).toInt(), rows * columns,
                              10000);
}

void tst_WebEngineViews::aNewTableTakesTheCaretInItsFirstCell()
{
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("表格.htm"), QStringLiteral("<p id=\"p\">前面</p>"));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    insertTableAfterParagraph(editor, page, 2, 3);
    if (QTest::currentTestFailed())
        return;
    // The caret stands in the first cell, where the next typing goes.
    QCOMPARE(evaluate(view, QStringLiteral(
                                "(function () { var s = getSelection(); if (!s || s.rangeCount === 0) return 'none';"
                                " var n = s.anchorNode; var cell = n && (n.nodeType === 1 ? n : n.parentElement).closest('td');"
                                " return cell === document.querySelector('table td') && s.isCollapsed ? 'first cell' : 'elsewhere'; })()"))
                 .toString(),
             QStringLiteral("first cell"));
    // The paragraph in front must come through unchanged: the insertion may neither swallow its
    // text nor move it into the table.
    QCOMPARE(evaluate(view, QStringLiteral("document.getElementById('p').textContent")).toString(), QStringLiteral("前面"));
    editor.action(QStringLiteral("actFileSave"))->trigger();
    QFile saved(page);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Attributes with this prefix may be used in the live page but must not reach the user's file.
    QVERIFY(!QString::fromUtf8(saved.readAll()).contains(QStringLiteral("data-qiv")));
    QVERIFY(editor.close());
}

// Typed into a new table as a user types: each cell holds what was typed and nothing beside it,
// and Tab goes to the next cell instead of into the text.
void tst_WebEngineViews::aSavedCellLosesOnlyTheBreakThatHeldItOpen()
{
    QTemporaryDir dir;
    // Four cells for four cases: text with one trailing break, text with two, a break alone, and a
    // bold word followed by a break. The single break after content is dropped on saving; two
    // breaks, which make a visible empty line, and the break of an empty cell stay.
    const QString page = writePage(dir, QStringLiteral("单元格.htm"),
                                   QStringLiteral("<table><tbody><tr><td>新值<br></td><td>两行<br><br></td><td><br></td>"
                                                  "<td><b>粗</b><br></td></tr></tbody></table>"));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QVERIFY(showAndOpen(editor, page));
    // Saves straight through the view, without an edit before it, so the differences in the file
    // come from saving alone.
    view->saveFile(page);
    QFile saved(page);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(saved.readAll());
    // The closing tag is part of each text, so a break left between content and "</td>" is
    // noticed. On failure the message shows the cell looked for and the whole page.
    for (const char *cell : {">新值</td>", ">两行<br><br></td>", "><br></td>", "><b>粗</b></td>"})
        QVERIFY2(html.contains(QString::fromUtf8(cell)), qPrintable(QString::fromUtf8(cell) + QLatin1Char('\n') + html));
    QVERIFY(editor.close());
}

void tst_WebEngineViews::typedCellsHoldWhatIsTypedAndTabGoesToTheNext()
{
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("填表.htm"), QStringLiteral("<p id=\"p\">前面</p>"));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    insertTableAfterParagraph(editor, page, 2, 2);
    if (QTest::currentTestFailed())
        return;
    // Mouse and key events have to go to the widget that really handles them. The view's outer
    // widget hands its focus to an inner one, and events sent to the outer one would not reach the
    // page.
    QWidget *input = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
    // Joins the markup of the cells, in document order, into one line. After typing "ab" in the
    // first of four cells it reads "ab|<br>|<br>|<br>", so one comparison covers the typed cell
    // and the untouched ones.
    const QString cells = QStringLiteral("Array.prototype.map.call(document.querySelectorAll('td'), function (c) { return c.innerHTML; }).join('|')");
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, cells).toString(), QStringLiteral("<br>|<br>|<br>|<br>"), 10000);
    // The cell command becomes available only with the caret in a table, so this waits until the
    // page has reported the new caret.
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTCELL), int(StatusEnabled), 10000);
    // Key events need an active window and a focused widget. Each of the two is waited for, since
    // the X server grants them later than they are asked for.
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    input->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(input->hasFocus(), 10000);
    // A click into the first cell, as a user starts there.
    const QVariantList box = evaluate(view, QStringLiteral(
        "(function () { var r = document.querySelector('td').getBoundingClientRect();"
        " return [r.left + 4, r.top + r.height / 2]; })()")).toList();
    QCOMPARE(box.size(), 2);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    QTest::keyClicks(input, QStringLiteral("ab"));
    // The break that held the empty cell open must go as soon as something is typed. Waiting here
    // also makes sure both letters have arrived before Tab is pressed.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, cells).toString(), QStringLiteral("ab|<br>|<br>|<br>"), 10000);
    QTest::keyClick(input, Qt::Key_Tab);
    // Gives the number of the cell that holds the caret, counted from 0, or -1 when the caret is
    // in no cell. closest() exists only on elements, hence the step from a text node to its
    // parent.
    const QString caretCell = QStringLiteral(
        "(function () { var s = getSelection(); var n = s.anchorNode; var c = n && (n.nodeType === 1 ? n : n.parentElement).closest('td');"
        " return Array.prototype.indexOf.call(document.querySelectorAll('td'), c); })()");
    // Cell 1 has to be reached before more is typed. Otherwise "cd" could land behind "ab", and
    // the failure would look like a typing fault instead of a Tab one.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, caretCell).toInt(), 1, 10000);
    QTest::keyClicks(input, QStringLiteral("cd"));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, cells).toString(), QStringLiteral("ab|cd|<br>|<br>"), 10000);
    editor.action(QStringLiteral("actFileSave"))->trigger();
    QFile saved(page);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(saved.readAll());
    QVERIFY2(html.contains(QStringLiteral(">ab</td>")) && html.contains(QStringLiteral(">cd</td>")), qPrintable(html));
    // Either of these would show that Tab or the typing left something in the text, such as a tab
    // character or a space kept as non-breaking.
    QVERIFY2(!html.contains(QStringLiteral("&nbsp;")) && !html.contains(QLatin1Char('\t')), qPrintable(html));
    // An option left empty in the table dialog must not be written as an attribute without a
    // value.
    QVERIFY2(!html.contains(QStringLiteral("align=\"\"")), qPrintable(html));
    QVERIFY(editor.close());
}

void tst_WebEngineViews::browsingTakesNoInsertsAndTheTitleFollowsALink()
{
    QTemporaryDir dir;
    // The page that the link leads to has to exist before the click.
    const QString second = writePage(dir, QStringLiteral("second.htm"), QStringLiteral("<p>第二页</p>"));
    // The large type makes the link a wide target, so the click at its middle hits it whatever
    // font is used.
    const QString first = writePage(dir, QStringLiteral("first.htm"),
                                    QStringLiteral("<p><a id=\"l\" href=\"second.htm\" style=\"font-size:40px\">下一页</a></p>"));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.resize(800, 600);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.OpenDocument(first);
    QVERIFY(complete.wait(30000));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_INSERTTABLE), int(StatusEnabled), 20000);
    QVERIFY(editor.tbTools->isEnabled());
    // The action is a switch: the first trigger starts browsing and the second, at the end of the
    // test, goes back to writing. The format, tool and table bars have to go dead together, since
    // they would change the page.
    editor.action(QStringLiteral("actBrowse"))->trigger();
    QVERIFY(view->browseMode());
    QVERIFY(!editor.tbFormat->isEnabled());
    QVERIFY(!editor.tbTools->isEnabled());
    QVERIFY(!editor.tbTable->isEnabled());
    // A real click on the link.
    const QVariantList box = evaluate(view, QStringLiteral(
        "(function () { var r = document.getElementById('l').getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")).toList();
    QCOMPARE(box.size(), 2);
    // The click has to be a real mouse event on the inner widget: the test is about the user
    // following a link, not about a navigation started by script.
    QWidget *input = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
    complete.clear();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box.at(0).toInt(), box.at(1).toInt()));
    QVERIFY(complete.wait(30000));
    // The form has to take over the new page's path by itself, as nobody called OpenDocument for
    // it. If it kept the old one, saving would write the second page over the first.
    QCOMPARE(editor.fileName(), QFileInfo(second).absoluteFilePath());
    QVERIFY2(editor.windowTitle().endsWith(QFileInfo(second).absoluteFilePath()), qPrintable(editor.windowTitle()));
    // Loading a page makes the editor report its states anew. In browse mode that must not switch
    // the inserting tools back on.
    QVERIFY(!editor.tbTools->isEnabled());
    // Back to writing, inserting comes back.
    editor.action(QStringLiteral("actBrowse"))->trigger();
    QVERIFY(!view->browseMode());
    QVERIFY(editor.tbTools->isEnabled());
    QVERIFY(editor.tbFormat->isEnabled());
    QVERIFY(editor.close());
}

// Returns the shared editor, opening it at the first call. Callers get nullptr if the page could
// not be written, shown or loaded, and have to check for it. The page is not emptied between
// calls: each test sets a body of its own.
TDHTMLEditForm *tst_WebEngineViews::editorOnABlankPage()
{
    if (m_editor)
        return m_editor.get();
    const QString page = writePage(m_dir, QStringLiteral("空白.htm"), QString());
    if (page.isEmpty())
        return nullptr;
    // Also when this test runs alone.
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    m_editor = std::make_unique<TDHTMLEditForm>();
    QSignalSpy complete(m_editor->DHTMLEdit, &HtmlEditView::documentComplete);
    m_editor->show();
    if (!QTest::qWaitForWindowExposed(m_editor.get()))
        return nullptr;
    m_editor->OpenDocument(page);
    if (!complete.wait(30000))
        return nullptr;
    m_editor->DHTMLEdit->widget()->setFocus();
    return m_editor.get();
}

void tst_WebEngineViews::cleanupTestCase()
{
    if (m_editor) {
        // What the commands did is not to be saved.
        qiv::ui::ScriptedAnswers answers;
        // The commands leave the page modified, so closing it asks whether to save. The answer is
        // given here because nobody is there to press the button, and without it close() could not
        // finish.
        answers.answer(QStringLiteral("htmlEditor.saveChanges"), qiv::ui::IDNO);
        m_editor->close();
        m_editor.reset();
    }
}

namespace {

// Bodies the commands work on: a word "重要" in the middle of a paragraph, a 2 x 2 table, three
// positioned blocks (z-index 2, 5 and 8; the middle one has the caret).
const QString kWord = QStringLiteral("<p id=\"p\">普通 <span id=\"s\">重要</span> 文字</p>");
// The paragraph starts out centred, so that "align left" has something to change.
const QString kCentred = QStringLiteral("<p id=\"p\" style=\"text-align: center\">普通 <span id=\"s\">重要</span> 文字</p>");
const QString kTable = QStringLiteral("<table border=\"1\"><tbody><tr><td id=\"c\">甲</td><td>乙</td></tr>"
                                      "<tr><td>丙</td><td>丁</td></tr></tbody></table>");
// The middle block's level is a parameter because one command needs it to start below the text:
// layers(5) puts it between 2 and 8, layers(-3) behind the text.
QString layers(int z)
{
    return QStringLiteral("<div style=\"position: absolute; left: 0px; top: 0px; z-index: 2\">一</div>"
                          "<div id=\"c\" style=\"position: absolute; left: 60px; top: 0px; z-index: %1\">二</div>"
                          "<div style=\"position: absolute; left: 120px; top: 0px; z-index: 8\">三</div>")
        .arg(z);
}
// Puts the body into the page and selects the contents of the element "s", then waits for the
// page to report its states.
bool selectWordIn(HtmlEditView *view, const QString &body)
{
    // Set up before the script runs, so that the report caused by the new selection is not lost.
    // The result is true only if the script ran to its end and the page then reported its states
    // within ten seconds.
    QSignalSpy states(view, &HtmlEditView::displayChanged);
    // Makes a script string of the markup. The body is put into a JSON array, because a JSON
    // document cannot hold a bare string, and the brackets are cut off again: ["<p>"] becomes
    // "<p>" with its quotes. Quotes and line breaks in the body come out escaped.
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact)).chopped(1).mid(1);
    return evaluate(view, QStringLiteral("(function () { document.body.innerHTML = %1;"
                                         " var r = document.createRange(); r.selectNodeContents(document.getElementById('s'));"
                                         " var s = getSelection(); s.removeAllRanges(); s.addRange(r); return true; })()")
                              .arg(literal))
               .toBool()
        && states.wait(10000);
}

// Selections: the word's contents, or the caret at the start of the element "c".
const QString kSelectWord = QStringLiteral("s");
// The other value a row can have for its selection. The tables and layers use it, where a caret is
// enough and no text needs to be selected.
const QString kCaretInC = QStringLiteral("c");
const QString kRows = QStringLiteral("document.querySelector('table').rows");
// Reads the level from the element's own style, where the commands write it. If none is set the
// result is NaN, which fails each of the comparisons made with it.
const QString kZ = QStringLiteral("parseInt(document.getElementById('c').style.zIndex, 10)");
// The body's text with the spaces the editor keeps as non-breaking ones made plain.
const QString kText = QStringLiteral("document.body.textContent.replace(/\\u00a0/g, ' ')");

} // namespace

void tst_WebEngineViews::everyCommandChangesThePage_data()
{
    // How the form is made to run the command: an action by name, the paragraph-format combo or
    // menu entry by its text, the font or size combo, or the palette of the text or background
    // colour button at an index.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("clipboard");

    // Collects the commands that have a row, for the comparison with the program's command list at
    // the end of this function.
    QSet<int> covered;
    // The parameters stand in a different order from the columns: the rarely used preparation and
    // clipboard text come last so that they can be left out. The streaming line puts them back
    // into column order, and a new column has to be added in both places.
    auto row = [&covered](const char *name, int command, const QString &body, const QString &select, const QString &how,
                          const QString &check, const QString &prepare = QString(), const QString &clipboard = QString()) {
        covered.insert(command);
        QTest::newRow(name) << command << body << select << prepare << how << check << clipboard;
    };
    const QString word = kSelectWord;
    // Taking out the word leaves the two spaces that stood around it, hence the double space in
    // the expected text. The last argument is what the clipboard must hold afterwards.
    row("cut", IDM_CUT, kWord, word, "action:actEditCut", kText + " === '普通  文字'", {}, "重要");
    row("copy", IDM_COPY, kWord, word, "action:actEditCopy", kText + ".indexOf('重要') > 0", {}, "重要");
    row("paste", IDM_PASTE, kWord, word, "action:actEditPaste", kText + " === '普通 贴上 文字'", "clipboard:贴上");
    // Pasted markup keeps its formatting and its picture, while the script element, the onerror
    // handler and the javascript: address have to be gone from the page.
    row("paste markup", IDM_PASTE, kWord, word, "action:actEditPaste",
        "document.querySelector('#p b').textContent === '贴上' && document.querySelector('#p img') !== null"
        " && document.querySelector('script, [onerror], a[href^=\"javascript\"]') === null",
        "html:<b>贴上</b><script>document.title = 'x';</script><img src=\"x.png\" onerror=\"document.title = 'y'\">"
        "<a href=\"javascript:void(0)\">链接</a>");
    row("delete", IDM_DELETE, kWord, word, "action:actEditDelete", kText + " === '普通  文字'");
    row("select all", IDM_SELECTALL, kWord, word, "action:actEditSelectAll",
        "getSelection().toString() === '普通 重要 文字'");
    // The preparation makes the word bold by script, so there is one step to take back. The redo
    // row also undoes it first, which leaves a step to repeat.
    row("undo", IDM_UNDO, kWord, word, "action:actEditUndo", "document.querySelectorAll('b').length === 0",
        "document.execCommand('bold')");
    row("redo", IDM_REDO, kWord, word, "action:actEditRedo", "document.querySelector('b').textContent === '重要'",
        "document.execCommand('bold'); document.execCommand('undo')");
    // The text to look for is the scripted answer "文字". It stands behind the selected word, so
    // finding it has to move the selection there.
    row("find", IDM_FINDTEXT, kWord, word, "action:actFindText", "getSelection().toString() === '文字'");
    // The picture lies beside the page: the page names it relative to itself.
    row("image", IDM_IMAGE, kWord, word, "action:actInsertImage",
        "decodeURIComponent(document.querySelector('img').getAttribute('src')) === '点.png'"
        " && /\\/点\\.png$/.test(decodeURIComponent(document.querySelector('img').src))");
    row("hyperlink", IDM_HYPERLINK, kWord, word, "action:actInsertAnchor",
        "document.querySelector('a[href=\"http://a.example/\"]').textContent === '重要'");
    row("bold", IDM_BOLD, kWord, word, "action:actFontBold", "document.querySelector('b').textContent === '重要'");
    row("italic", IDM_ITALIC, kWord, word, "action:actFontITalic", "document.querySelector('i').textContent === '重要'");
    row("underline", IDM_UNDERLINE, kWord, word, "action:actFontUnderline",
        "document.querySelector('u').textContent === '重要'");
    // The computed style is read from the parent of the word, so the check holds whether the
    // editor writes an align attribute or a style.
    row("align left", IDM_JUSTIFYLEFT, kCentred, word, "action:actAlignmentLeft",
        "getComputedStyle(document.getElementById('s').parentElement).textAlign === 'left'");
    row("centre", IDM_JUSTIFYCENTER, kWord, word, "action:actAlignmentCenter",
        "getComputedStyle(document.getElementById('s').parentElement).textAlign === 'center'");
    row("align right", IDM_JUSTIFYRIGHT, kWord, word, "action:actAlignmentRight",
        "getComputedStyle(document.getElementById('s').parentElement).textAlign === 'right'");
    row("insert row", IDM_INSERTROW, kTable, kCaretInC, "action:actInsertRow", kRows + ".length === 3");
    // The caret is in the first row, at 甲. With that row gone, the one left has to begin with 丙;
    // the count alone would also accept the wrong row being deleted.
    row("delete rows", IDM_DELETEROWS, kTable, kCaretInC, "action:actDeleteRows",
        kRows + ".length === 1 && " + kRows + "[0].cells[0].textContent === '丙'");
    row("insert column", IDM_INSERTCOL, kTable, kCaretInC, "action:actInsertColumn",
        kRows + "[0].cells.length === 3 && " + kRows + "[1].cells.length === 3");
    row("delete columns", IDM_DELETECOLS, kTable, kCaretInC, "action:actDeleteColumns",
        kRows + "[0].cells.length === 1 && " + kRows + "[1].cells[0].textContent === '丁'");
    // Only the row with the caret grows: three cells there and still two in the other. That is the
    // difference from inserting a column, where both rows grow.
    row("insert cell", IDM_INSERTCELL, kTable, kCaretInC, "action:actInsertCell",
        kRows + "[0].cells.length === 3 && " + kRows + "[1].cells.length === 2");
    row("delete cells", IDM_DELETECELLS, kTable, kCaretInC, "action:actDeleteCells",
        kRows + "[0].cells.length === 1 && " + kRows + "[0].cells[0].textContent === '乙'");
    // With just a caret the cell is joined with its right neighbour, which leaves one cell
    // spanning two columns.
    row("merge cells", IDM_MERGECELLS, kTable, kCaretInC, "action:actMergeCells",
        kRows + "[0].cells.length === 1 && " + kRows + "[0].cells[0].colSpan === 2");
    // Needs a table of its own, whose first cell already spans two columns, as there is nothing to
    // split in the common one.
    row("split cell", IDM_SPLITCELL,
        QStringLiteral("<table border=\"1\"><tbody><tr><td id=\"c\" colspan=\"2\">甲</td></tr><tr><td>丙</td><td>丁</td></tr></tbody></table>"),
        kCaretInC, "action:actSplitCells", kRows + "[0].cells.length === 2 && " + kRows + "[0].cells[0].colSpan === 1");
    // The names of the two indent actions run crosswise to the commands: actOutdent runs
    // IDM_INDENT and actIndent runs IDM_OUTDENT. The rows go by what the command does to the page,
    // a blockquote added or taken away.
    row("indent more", IDM_INDENT, kWord, word, "action:actOutdent",
        "document.getElementById('s').closest('blockquote') !== null");
    row("indent less", IDM_OUTDENT, QStringLiteral("<blockquote>") + kWord + QStringLiteral("</blockquote>"), word,
        "action:actIndent", "document.querySelector('blockquote') === null && " + kText + " === '普通 重要 文字'");
    row("absolute position", IDM_MAKE_ABSOLUTE, QStringLiteral("<p id=\"c\">一</p>"), kCaretInC, "action:actMakeAbsolute",
        "document.getElementById('c').style.position === 'absolute'");
    // The neighbours have the levels 2 and 8 and the block starts at 5. To the front must pass 8
    // and to the back must go under 2, while forward and backward move one step, to 6 and 4.
    row("bring to front", IDM_BRING_TO_FRONT, layers(5), kCaretInC, "action:actBringFront", kZ + " > 8");
    row("send to back", IDM_SEND_TO_BACK, layers(5), kCaretInC, "action:actSendBack", kZ + " < 2");
    row("bring forward", IDM_BRING_FORWARD, layers(5), kCaretInC, "action:actBringForward", kZ + " === 6");
    row("send backward", IDM_SEND_BACKWARD, layers(5), kCaretInC, "action:actSendBackward", kZ + " === 4");
    // As with indenting, the action names are crossed: actBringAboveText sends the block below the
    // text, and actSendBelowText brings it above. The second starts at -3, so that its level has
    // to change sign.
    row("send below text", IDM_SEND_BELOW_TEXT, layers(5), kCaretInC, "action:actBringAboveText", kZ + " < 0");
    row("bring above text", IDM_BRING_ABOVE_TEXT, layers(-3), kCaretInC, "action:actSendBelowText", kZ + " > 0");
    row("lock element", IDM_LOCK_ELEMENT, layers(5), kCaretInC, "action:actLockElement",
        "document.getElementById('c').hasAttribute('data-locked')");
    row("remove format", IDM_REMOVEFORMAT, QStringLiteral("<p>普通 <b><span id=\"s\">重要</span></b> 文字</p>"), word,
        "action:actClearFormat", "document.querySelectorAll('b').length === 0 && " + kText + " === '普通 重要 文字'");
    // The commands the form runs by their own ids.
    row("numbered list", IDM_ORDERLIST, kWord, word, "action:actNumberList",
        "document.querySelector('ol li').textContent === '普通 重要 文字'");
    row("bullet list", IDM_UNORDERLIST, kWord, word, "action:actBulletList",
        "document.querySelector('ul li').textContent === '普通 重要 文字'");
    row("paragraph format box", IDM_SETBLOCKFMT, kWord, word, "style:标题 1",
        "document.querySelector('h1').textContent === '普通 重要 文字' && document.querySelector('p') === null");
    row("paragraph format menu", IDM_SETBLOCKFMT, kWord, word, "menu:已编排格式",
        "document.querySelector('pre').textContent === '普通 重要 文字'");
    // The family has to be installed on the machine that runs the test. If the combo does not list
    // it, running the command fails before the page is looked at.
    row("font name", IDM_SETFONTNAME, kWord, word, "font:WenQuanYi Micro Hei",
        "document.querySelector('font[face=\"WenQuanYi Micro Hei\"]').textContent === '重要'");
    // The value is the position in the size combo, which counts from 0, while the HTML sizes count
    // from 1: position 4 gives size 5.
    row("font size", IDM_SETFONTSIZE, kWord, word, "size:4",
        "document.querySelector('font[size=\"5\"]').textContent === '重要'");
    // The number is a position in the palette, and the one at 16 has to come out as pure red. The
    // colour may land on an element inside the span or on the span itself, so the inner one is
    // looked at first if there is one.
    row("text colour", IDM_SETFORECOLOR, kWord, word, "fore:16",
        "getComputedStyle(document.getElementById('s').firstElementChild || document.getElementById('s')).color === 'rgb(255, 0, 0)'");
    row("background colour", IDM_SETBACKCOLOR, kWord, word, "back:27",
        "/background-color: rgb\\(0, 255, 0\\)/.test(document.getElementById('s').innerHTML + document.getElementById('s').outerHTML)");

    // The font dialog has a test of its own.
    covered.insert(IDM_FONT);
    // Keeps the table complete: a command added to the program's list without a row here fails at
    // this point, with its number as the message.
    for (const CommandEntry &entry : commandList())
        QVERIFY2(covered.contains(entry.commandId), qPrintable(QString::number(entry.commandId)));
}

bool tst_WebEngineViews::runEditorCommand(const QString &how)
{
    // Works on the shared editor directly, so editorOnABlankPage must have succeeded before.
    TDHTMLEditForm &editor = *m_editor;
    const QString kind = how.section(QLatin1Char(':'), 0, 0);
    // Takes everything after the first colon, so a value may contain colons itself.
    const QString what = how.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("action")) {
        QAction *a = editor.action(what);
        if (!a)
            return false;
        // Enabled once the page has reported the command's state for this selection.
        if (!QTest::qWaitFor([a] { return a->isEnabled(); }, 10000))
            return false;
        a->trigger();
        return true;
    }
    if (kind == QLatin1String("style")) {
        // Choosing an entry by program does not emit activated(), which Qt sends only for a choice
        // made by the user. It is emitted by hand, since that is the signal a user's choice would
        // send. A text that is not in the combo gives -1 and so false.
        const int at = editor.cbStyle->findText(what);
        editor.cbStyle->setCurrentIndex(at);
        emit editor.cbStyle->activated(at);
        return at >= 0;
    }
    if (kind == QLatin1String("menu")) {
        // The entries are found by the text shown, as a user would find them. Each action is
        // triggered directly, without opening the menu.
        for (QAction *entry : editor.mnuBlockFormats->actions())
            if (entry->text() == what) {
                entry->trigger();
                return true;
            }
        return false;
    }
    if (kind == QLatin1String("font")) {
        const int at = editor.cbFont->findText(what);
        editor.cbFont->setCurrentIndex(at);
        emit editor.cbFont->activated(at);
        return at >= 0;
    }
    if (kind == QLatin1String("size")) {
        editor.cbFontSize->setCurrentIndex(what.toInt());
        emit editor.cbFontSize->activated(what.toInt());
        return true;
    }
    if (kind == QLatin1String("fore") || kind == QLatin1String("back")) {
        // The button's action only opens the palette; the colour is applied by the click that
        // follows. A palette that did not open ends the attempt here, because a click into a
        // hidden one would prove nothing about the button.
        editor.action(kind == QLatin1String("fore") ? QStringLiteral("actTextColor") : QStringLiteral("actBGColor"))->trigger();
        if (!editor.PopupColors->isPoppedUp())
            return false;
        editor.Colors->SetActiveIndex(what.toInt());
        editor.ColorsClick();
        return true;
    }
    return false;
}

void tst_WebEngineViews::everyCommandChangesThePage()
{
    QFETCH(int, command);
    QFETCH(QString, body);
    QFETCH(QString, select);
    QFETCH(QString, prepare);
    QFETCH(QString, how);
    QFETCH(QString, check);
    QFETCH(QString, clipboard);
    TDHTMLEditForm *editor = editorOnABlankPage();
    QVERIFY(editor);
    HtmlEditView *view = editor->DHTMLEdit;

    // Both answers are prepared for every row, though only find and hyperlink ask for one. The
    // count of answers left over, checked at the end, shows that the right commands asked and the
    // others did not.
    qiv::ui::ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("htmlEditor.find"), QStringLiteral("文字"));
    answers.answerInput(QStringLiteral("htmlEditor.hyperlink"), QStringLiteral("http://a.example/"));
    // The two clipboard forms of the preparation are no script. They are used up here and the text
    // is cleared, or it would be put into the page's script further down. The numbers 10 and 5 are
    // the lengths of the prefixes.
    if (prepare.startsWith(QStringLiteral("clipboard:"))) {
        QGuiApplication::clipboard()->setText(prepare.mid(10));
        prepare.clear();
    } else if (prepare.startsWith(QStringLiteral("html:"))) {
        // The clipboard takes ownership of the data. Plain text is offered beside the markup, as
        // programs usually do, so the paste has to choose the markup to pass its row.
        auto *data = new QMimeData;
        data->setHtml(prepare.mid(5));
        data->setText(QStringLiteral("贴上"));
        QGuiApplication::clipboard()->setMimeData(data);
        prepare.clear();
    } else {
        // An old text on the clipboard, so that the cut and copy rows pass only if the command
        // really wrote the word there.
        QGuiApplication::clipboard()->setText(QStringLiteral("旧的"));
    }
    const QString picture = m_dir.filePath(QStringLiteral("点.png"));
    if (command == IDM_IMAGE) {
        // The picture goes into the same folder as the blank page, which is what lets the page
        // name it as plain "点.png".
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(picture));
        onModal<QFileDialog>([picture](QFileDialog *dialog) {
            // The name belongs to Qt's own file dialog. If a native dialog were used, no such
            // field would be found and the check would say so.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(picture);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    // The body, the selection and what goes before, in one run of the editor's script.
    const QString selection = select == kSelectWord
        ? QStringLiteral("r.selectNodeContents(document.getElementById('s'));")
        : QStringLiteral("r.setStart(document.getElementById('c').firstChild, 0); r.collapse(true);");
    // Created before the script runs, as in selectWordIn: what the page reports afterwards covers
    // the new body, the selection and the preparation together.
    QSignalSpy states(view, &HtmlEditView::displayChanged);
    // The preparation comes last because execCommand works on the selection made just before it.
    // The three texts go in with one arg() call, so a percent sign in a body is not mistaken for a
    // place to fill.
    const QVariant ready = evaluate(view, QStringLiteral("(function () { document.body.innerHTML = %1;"
                                                         " var r = document.createRange(); %2"
                                                         " var s = getSelection(); s.removeAllRanges(); s.addRange(r); %3;"
                                                         " return true; })()")
                                              .arg(QString::fromUtf8(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact)).chopped(1).mid(1),
                                                   selection, prepare));
    QCOMPARE(ready.toBool(), true);
    QVERIFY(states.wait(10000));
    // The form runs a command only when the page reports it available.
    QTRY_VERIFY2_WITH_TIMEOUT(isAvailable(view->queryStatus(command)), qPrintable(QString::number(view->queryStatus(command))), 10000);
    QVERIFY2(runEditorCommand(how), qPrintable(how));
    // Until the command has taken effect the check may look for an element that is not there yet
    // and throw. The catch turns that into false, so the polling goes on. When the time is up, the
    // message shows the body as it then is.
    QTRY_VERIFY2_WITH_TIMEOUT(evaluate(view, QStringLiteral("(function () { try { return %1; } catch (e) { return false; } })()").arg(check)).toBool(),
                              qPrintable(evaluate(view, QStringLiteral("document.body.innerHTML")).toString()), 10000);
    if (!clipboard.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), clipboard, 10000);
    // Find and hyperlink each use up one of the two answers, which leaves 1; the other commands
    // leave both. An unexpected question would lower the count.
    QCOMPARE(answers.pending(), command == IDM_FINDTEXT || command == IDM_HYPERLINK ? 1 : 2);
}

void tst_WebEngineViews::theFontDialogAppliesTheWholeFont()
{
    TDHTMLEditForm *editor = editorOnABlankPage();
    QVERIFY(editor);
    HtmlEditView *view = editor->DHTMLEdit;
    // The word is bold already: a font that is not bold takes the bold off.
    QVERIFY(selectWordIn(view, QStringLiteral("<p>普通 <b><span id=\"s\">重要</span></b> 文字</p>")));
    QTRY_COMPARE_WITH_TIMEOUT(view->queryStatus(IDM_BOLD), int(StatusLatched), 10000);
    QFont offered;
    QString colourOffered;
    // The handler runs while the trigger below is still waiting for the dialog. What it stores in
    // the two variables can therefore be read as soon as trigger() returns.
    onModal<QFontDialog>([&](QFontDialog *dialog) {
        offered = dialog->currentFont();
        auto *colour = dialog->findChild<QComboBox *>(QStringLiteral("fontColor"));
        QVERIFY(colour);
        colourOffered = colour->currentText();
        // One font changes everything at once: family, size, italic and underline on, and bold
        // off, since a new QFont is not bold. 18 points have to come out as HTML size 5.
        QFont font(QStringLiteral("DejaVu Sans"), 18);
        font.setItalic(true);
        font.setUnderline(true);
        dialog->setCurrentFont(font);
        colour->setCurrentIndex(colour->findText(QStringLiteral("红色")));
        dialog->accept();
    });
    QAction *font = editor->action(QStringLiteral("actFont"));
    // The handler is armed by now, and the action may follow the page's report a little later than
    // the status does, so it is waited for before the trigger.
    QTRY_VERIFY_WITH_TIMEOUT(font->isEnabled(), 10000);
    font->trigger();
    // The dialog opens on the word's face (bold, upright), size (3, 12 points) and colour.
    QVERIFY(offered.bold());
    QVERIFY(!offered.italic());
    QCOMPARE(offered.pointSize(), 12);
    QCOMPARE(colourOffered, QStringLiteral("黑色"));
    // The editor may put the elements inside the span or around it, so both directions are
    // searched. Bold must be found in neither, which shows that the old <b> was removed and not
    // just overruled.
    const QString check = QStringLiteral(
        "(function () { var s = document.getElementById('s'); var f = s.querySelector('font') || s.closest('font');"
        " var on = function (tag) { return s.closest(tag) !== null || s.querySelector(tag) !== null; };"
        " return f !== null && f.getAttribute('face') === 'DejaVu Sans' && f.getAttribute('size') === '5'"
        " && (f.getAttribute('color') || '').toLowerCase() === '#ff0000' && on('i') && on('u') && !on('b'); })()");
    QTRY_VERIFY2_WITH_TIMEOUT(evaluate(view, check).toBool(),
                              qPrintable(evaluate(view, QStringLiteral("document.body.innerHTML")).toString()), 10000);
}

void tst_WebEngineViews::theFontDialogLeftAloneChangesNothing_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The page's own font is its default serif family (as the font system names it).
    QFont serif;
    serif.setStyleHint(QFont::Serif);
    // A first-level heading is twice the normal text size by default: 2 x 16 pixels are 32, which
    // at 96 dots per inch are 24 points. It is bold without any <b> in the markup.
    QTest::newRow("a heading in the page's font")
        << QStringLiteral("<h1><span id=\"s\">标题</span></h1>") << QFontInfo(QFont(serif.defaultFamily())).family() << 24
        << true << false;
    // HTML size 5 is 24 pixels, or 18 points. The family, size, colour and italic come from
    // elements around the span, so the dialog has to be filled from what the word inherits.
    QTest::newRow("a word in a font of its own")
        << QStringLiteral("<p>普通 <font face=\"DejaVu Sans Mono\" size=\"5\" color=\"#008000\"><i><span id=\"s\">重要</span></i></font></p>")
        << QStringLiteral("DejaVu Sans Mono") << 18 << false << true;
    // A page written elsewhere names a font this machine lacks: it is drawn in the one put in its place.
    QTest::newRow("a word in a font this machine lacks")
        << QStringLiteral("<p><font face=\"宋体\"><b><span id=\"s\">重要</span></b></font></p>")
        << QFontInfo(QFont(QStringLiteral("宋体"))).family() << 12 << true << false;
}

void tst_WebEngineViews::theFontDialogLeftAloneChangesNothing()
{
    QFETCH(QString, body);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    TDHTMLEditForm *editor = editorOnABlankPage();
    QVERIFY(editor);
    HtmlEditView *view = editor->DHTMLEdit;
    QVERIFY(selectWordIn(view, body));
    QTRY_VERIFY_WITH_TIMEOUT(isAvailable(view->queryStatus(IDM_FONT)), 10000);
    // Taken once the page has settled, and compared at the end as plain text, so even a harmless
    // rewriting of the markup would count as a change.
    const QString before = evaluate(view, QStringLiteral("document.body.innerHTML")).toString();
    // What the document held before counts as saved.
    editor->action(QStringLiteral("actFileSave"))->trigger();
    QVERIFY(!view->isModified());
    QFont offered;
    onModal<QFontDialog>([&](QFontDialog *dialog) {
        offered = dialog->currentFont();
        dialog->accept();
    });
    editor->action(QStringLiteral("actFont"))->trigger();
    QCOMPARE(offered.family(), family);
    QCOMPARE(offered.pointSize(), points);
    // A family without a bold face shows its regular one; the bold stays all the same.
    QCOMPARE(offered.bold(), bold && QFontDatabase::styles(family).contains(QStringLiteral("Bold")));
    QCOMPARE(offered.italic(), italic);
    // Accepting the dialog untouched must not write the offered font into the page. For the
    // missing font that would replace the name 宋体 by that of the font drawn in its place.
    QCOMPARE(evaluate(view, QStringLiteral("document.body.innerHTML")).toString(), before);
    QVERIFY(!view->isModified());
}

void tst_WebEngineViews::newEndsBrowsingAndAsksNothingOfAnEmptyPage()
{
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QSignalSpy complete(view, &HtmlEditView::documentComplete);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // An empty name opens an empty page, and that too is reported as complete through the signal.
    editor.OpenDocument(QString());
    QVERIFY(complete.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(isAvailable(view->queryStatus(IDM_INSERTTABLE)), 20000);
    // Questions are answered, so that the check below names them.
    qiv::ui::ScriptedAnswers answers;
    // More answers than there could sensibly be questions, so that an unwanted question is
    // answered and recorded instead of stopping the test.
    for (int i = 0; i < 4; ++i)
        answers.answer(QStringLiteral("htmlEditor.saveChanges"), qiv::ui::IDNO);
    QAction *browse = editor.action(QStringLiteral("actBrowse"));
    browse->trigger();
    QVERIFY(view->browseMode());
    // Turning browsing on takes effect in the form at once, but the page reports its states later,
    // hence the polling for the command and the plain check for the mode.
    QTRY_VERIFY_WITH_TIMEOUT(!isAvailable(view->queryStatus(IDM_INSERTTABLE)), 10000);
    complete.clear();
    // A new document must end browsing by itself. The view's mode and the check mark of the action
    // are kept in two places, so both are looked at.
    editor.action(QStringLiteral("actFileNew"))->trigger();
    QVERIFY(complete.wait(30000));
    QVERIFY(!view->browseMode());
    QVERIFY(!browse->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(isAvailable(view->queryStatus(IDM_INSERTTABLE)), 10000);
    // Browsing the empty page and leaving it again: nothing was written, so nothing is asked.
    browse->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!isAvailable(view->queryStatus(IDM_INSERTTABLE)), 10000);
    browse->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(isAvailable(view->queryStatus(IDM_INSERTTABLE)), 10000);
    QVERIFY(!browse->isChecked());
    QVERIFY2(answers.asked().isEmpty(), qPrintable(answers.asked().value(0).text));
    QVERIFY(editor.close());
    // Asked again after closing, because closing is where a document wrongly taken for modified
    // would raise the question.
    QVERIFY2(answers.asked().isEmpty(), qPrintable(answers.asked().value(0).text));
}

void tst_WebEngineViews::theFakeViewAnswersAsThePageDoes()
{
    // The form's tests run on the fake view: what it answers for a selected word must be what the
    // page answers, or those tests prove a form that never meets the page.
    TDHTMLEditForm *editor = editorOnABlankPage();
    QVERIFY(editor);
    HtmlEditView *view = editor->DHTMLEdit;
    QVERIFY(selectWordIn(view, kWord));
    QTRY_VERIFY_WITH_TIMEOUT(isAvailable(view->queryStatus(IDM_BOLD)), 10000);
    // Command numbers with the status the fake view gives for each. A command added to the fake is
    // compared here without further change to the test.
    const QHash<int, int> fake = qiv::test::FakeEditView::wordSelectedStates();
    for (auto it = fake.cbegin(); it != fake.cend(); ++it) {
        // Undo and redo follow what was done before in this page.
        if (it.key() == IDM_UNDO || it.key() == IDM_REDO)
            continue;
        // Compared through isAvailable on both sides: the exact status values may differ as long
        // as both views agree on whether the command can be run. The message gives the command and
        // what the real page said.
        QVERIFY2(isAvailable(view->queryStatus(it.key())) == isAvailable(it.value()),
                 qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(view->queryStatus(it.key()))));
    }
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
    // Connected by the signal's text, because the widget's class belongs to Qt WebEngine, which is
    // not linked here, so the compiler does not know it.
    QSignalSpy loaded(browser->widget(), SIGNAL(loadFinished(bool)));
    // With no page visited yet there is nowhere to go back to, and the view reports that by an
    // exception instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(std::exception, browser->goBack());
    browser->navigate(first);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(browser->locationUrl(), QUrl::fromLocalFile(first).toString());
    browser->navigate(second);
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(second).toString(), 20000);
    // The address can change before the page has finished. Going back waits for the second
    // finished load, so that it does not break off a navigation still under way.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 20000);
    browser->goBack();
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(first).toString(), 20000);
    // Back on the first page the start of the history is reached again: the empty state before it
    // does not count as a page.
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
    // A form as large as the screen would count as centred wherever it was meant to go, so the
    // check makes sure there is room to be wrong.
    QVERIFY(form.width() < available.width() && form.height() < available.height());
    // Fetched after the window is exposed. A pointer taken before showing could belong to the
    // native window that is replaced on the way.
    const QWindow *window = form.windowHandle();
    // Two pixels are allowed, for QRect rounds the centre of an even size down and the two sizes
    // may round differently. Polled, since the X server reports the final position later.
    QTRY_VERIFY2((window->geometry().center() - available.center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));
    // The widget's own idea of its place must agree with the native window's. They could part when
    // the native window is made anew.
    QCOMPARE(form.geometry(), window->geometry());
    form.close();
}

void tst_WebEngineViews::openTakesATypedAddressOrAFile_data()
{
    QTest::addColumn<bool>("browse");
    QTest::newRow("typed") << false;
    QTest::newRow("chosen with 浏览") << true;
}

void tst_WebEngineViews::openTakesATypedAddressOrAFile()
{
    QFETCH(bool, browse);
    QTemporaryDir dir;
    const QString page = writePage(dir, QStringLiteral("打开的.htm"), QStringLiteral("<p>打开</p>"));
    QVERIFY(!page.isEmpty());
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QWidget host;
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    host.resize(400, 300);
    host.show();
    // Records the addresses the view announces. The form shows them in its address box, so the
    // signal matters as well as the address the view returns when asked.
    QSignalSpy location(browser, &BrowserView::locationChanged);
    onModal<qiv::web::OpenAddressDialog>([&](qiv::web::OpenAddressDialog *dialog) {
        // With the address still empty there is nothing to open, so OK has to be disabled at
        // first. Both ways of filling the field must enable it.
        QVERIFY(!dialog->btnOK->isEnabled());
        if (browse) {
            // The inner handler is armed before the button is clicked, because that click opens
            // the file dialog modally and returns only when it is closed. The open dialog is
            // passed along as the second argument, for two modal dialogs are on the screen at that
            // time.
            onModal<QFileDialog>([&](QFileDialog *files) {
                auto *edit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(edit);
                edit->setText(page);
                QTest::keyClick(edit, Qt::Key_Return);
            }, dialog);
            QTest::mouseClick(dialog->btnBrowse, Qt::LeftButton);
        } else {
            // As typed (key clicks carry no Chinese): the page's address.
            dialog->edtAddress->insert(QUrl::fromLocalFile(page).toString());
        }
        QVERIFY(dialog->btnOK->isEnabled());
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    });
    browser->openCommand();
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(page).toString(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!location.isEmpty(), 10000);
    // The last announcement has to be the page opened. Earlier ones may have been sent on the way
    // and are not compared.
    QCOMPARE(location.last().first().toString(), QUrl::fromLocalFile(page).toString());
}

// A link of a local page to another local page is not followed (a local page opens no other local
// file); the user is told why instead of seeing an empty error page.
void tst_WebEngineViews::aLocalLinkToALocalPageSaysWhy()
{
    QTemporaryDir dir;
    const QString second = writePage(dir, QStringLiteral("二.htm"), QStringLiteral("<p>二</p>"));
    // The link is a block 400 pixels high, so the fixed point (40, 20) clicked further down lies
    // on it without asking the page for its place.
    const QString first = writePage(dir, QStringLiteral("一.htm"),
                                    QStringLiteral("<a href=\"二.htm\" style=\"display: block; height: 400px\">二</a>"));
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("webBrowser.localLinkRefused"), qiv::ui::IDOK);
    TfrmWebBrowser form(nullptr, nullptr);
    QSignalSpy loaded(form.Browser->widget(), SIGNAL(loadFinished(bool)));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The home page first, then the local page typed into the address box.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 30000);
    loaded.clear();
    form.CombAddr->setEditText(first);
    form.goToAddress();
    QVERIFY(loaded.wait(30000));
    QCOMPARE(form.Browser->locationUrl(), QUrl::fromLocalFile(first).toString());
    QWidget *input = form.Browser->widget()->focusProxy();
    QVERIFY(input);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(40, 20));
    // Compared as a whole list, so the refusal has to be told exactly once.
    QTRY_COMPARE_WITH_TIMEOUT(answers.askedContexts(), QStringList{QStringLiteral("webBrowser.localLinkRefused")}, 20000);
    // The message must name the page that was not opened, by its file path.
    QVERIFY2(answers.asked().first().text.contains(second), qPrintable(answers.asked().first().text));
    // The page stays as it was: no error page took its place.
    QCOMPARE(form.Browser->locationUrl(), QUrl::fromLocalFile(first).toString());
    QCOMPARE(form.CombAddr->currentText(), QUrl::fromLocalFile(first).toString());
    // Typed into the address box, the same page opens.
    form.CombAddr->setEditText(second);
    form.goToAddress();
    QTRY_COMPARE_WITH_TIMEOUT(form.Browser->locationUrl(), QUrl::fromLocalFile(second).toString(), 20000);
    form.close();
}

void tst_WebEngineViews::theBrowserOpensOnlyAPlainLocalPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "FIFO" << QStringLiteral("它不是普通文件");
    QTest::newRow("link to a FIFO") << "link to a FIFO" << QStringLiteral("它不是普通文件");
    QTest::newRow("/dev/zero") << "/dev/zero" << QStringLiteral("它不是普通文件");
    // A folder can be planted without a helper or partner, and it has a reason of its own in the
    // message.
    QTest::newRow("folder") << "folder" << QStringLiteral("它是一个文件夹");
}

// A local page named in the address box (or in a web node's stored list) that is no plain file is
// refused with its reason before the engine reads it: nothing waits on the FIFO (its partner meets
// no reader), and the page shown stays.
void tst_WebEngineViews::theBrowserOpensOnlyAPlainLocalPage()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("页面.htm"));
    // Stays empty for the folder and for the device, for which there is no FIFO to watch.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(name));
    } else {
        partner = qiv::test::plantUnreadable(name, kind);
        QVERIFY(partner || name == kind);
    }
    const QString page = writePage(dir, QStringLiteral("平常.htm"), QStringLiteral("<p>平常</p>"));
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QWidget host;
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    host.resize(400, 300);
    host.show();
    // An ordinary page is shown first, so that there is something a refused navigation could
    // wrongly replace.
    browser->navigate(page);
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(page).toString(), 20000);
    // Both spellings are tried, the plain path and the file: address, since the check must not be
    // passed by writing the name in the other form.
    for (const QString &address : {name, QUrl::fromLocalFile(name).toString()}) {
        try {
            browser->navigate(address);
            QFAIL("a local page that is no plain file was loaded");
        } catch (const Exception &e) {
            QVERIFY2(e.Message.contains(reason), qPrintable(e.Message));
        }
    }
    QCOMPARE(browser->locationUrl(), QUrl::fromLocalFile(page).toString());
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

void tst_WebEngineViews::theBrowserSavesAPageOnlyUnderTheNameChosen_data()
{
    QTest::addColumn<QString>("there");
    // Decides which branch the test takes at the end: with a reason it expects one box and an
    // untouched link, without one a saved page and no box.
    QTest::addColumn<QString>("reason"); // what the box says; empty: saved
    QTest::newRow("nothing") << "nothing" << QString();
    QTest::newRow("link to nowhere") << "link to nowhere" << QStringLiteral("符号链接");
}

// The engine writes a saved page into a spool; the page then takes the name chosen as any save
// does: a link a member put there (even one to nowhere) is refused, and nothing is made where it
// points.
void tst_WebEngineViews::theBrowserSavesAPageOnlyUnderTheNameChosen()
{
    QFETCH(QString, there);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The link's target lies in a second folder, so a file made through the link would not be
    // hidden among those of the first.
    QTemporaryDir elsewhere;
    QString name = dir.filePath(QStringLiteral("另存.htm"));
    const QString other = elsewhere.filePath(QStringLiteral("precious.txt"));
    // The helper sets this to tell whether it could plant the obstacle. It starts as true because
    // the "nothing" row does not call the helper.
    bool made = true;
    const std::unique_ptr<qiv::test::FifoPartner> partner
        = there == QLatin1String("nothing") ? nullptr : qiv::test::plantInTheWay(name, there, other, made);
    QVERIFY(made);
    const QString page = writePage(m_dir, QStringLiteral("要保存的.htm"), QStringLiteral("<p>要保存的页</p>"));
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    QWidget host;
    BrowserView *browser = webViewFactory().createBrowserView(&host);
    host.resize(400, 300);
    host.show();
    browser->navigate(page);
    QTRY_COMPARE_WITH_TIMEOUT(browser->locationUrl(), QUrl::fromLocalFile(page).toString(), 20000);
    qiv::ui::ScriptedAnswers answers;
    // Prepared for both rows. In the good one it must stay unused, which the check for an empty
    // list of questions confirms.
    answers.answer(QStringLiteral("webBrowser.saveFailed"), qiv::ui::IDOK);
    onModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    browser->saveAsCommand();
    if (reason.isEmpty()) {
        // saveAsCommand returns before the engine has written the page, so the file is waited for.
        // Its size is polled and not its mere existence.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(name).size() > 0, 30000);
        QFile saved(name);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("要保存的页")));
        QVERIFY(answers.asked().isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(answers.askedContexts(), QStringList{QStringLiteral("webBrowser.saveFailed")}, 30000);
        QVERIFY2(answers.asked()[0].text.contains(reason), qPrintable(answers.asked()[0].text));
        // The refused save must leave the link in place and not replace it by a file.
        QVERIFY(QFileInfo(name).isSymLink());
    }
    // Holds for both rows: whatever happened at the chosen name, nothing may have been made at the
    // place the link points to.
    QVERIFY(!QFileInfo::exists(other));
}

void tst_WebEngineViews::theEditorPrintsToAFileThroughTheSpool_data()
{
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("reason"); // what the box says; empty: printed
    QTest::newRow("nothing") << "nothing" << QString();
    QTest::newRow("FIFO") << "FIFO" << QStringLiteral("不是普通文件");
}

// The editor's print to a file typed into the print dialog: the engine prints into the spool, the
// PDF then takes the name; a FIFO there is never opened (nothing waits) and is refused in words.
void tst_WebEngineViews::theEditorPrintsToAFileThroughTheSpool()
{
    QFETCH(QString, there);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("打印.pdf"));
    bool made = true;
    const std::unique_ptr<qiv::test::FifoPartner> partner
        = there == QLatin1String("nothing") ? nullptr : qiv::test::plantInTheWay(name, there, dir.filePath(QStringLiteral("x")), made);
    QVERIFY(made);
    const QString page = writePage(m_dir, QStringLiteral("要打印的.htm"), QStringLiteral("<p>要打印的文档</p>"));
    qiv::web::setWebViewModule(QStringLiteral(QIV_WEBVIEWS_MODULE));
    TDHTMLEditForm editor;
    HtmlEditView *view = editor.DHTMLEdit;
    QVERIFY(showAndOpen(editor, page));
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("htmlEdit.printFailed"), qiv::ui::IDOK);
    onModal<QDialog>([&](QDialog *dialog) {
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        // The file field belongs to Qt's print dialog. That it is enabled shows that the dialog
        // stands on printing to a file, which the name typed next depends on.
        QVERIFY(file && file->isEnabled());
        file->setText(name);
        // Searched among the dialog's direct children only, so that a button box inside one of its
        // inner pages is not taken by mistake.
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    view->print();
    if (reason.isEmpty()) {
        // Printing goes on after print() has returned. More than four bytes are awaited, so that
        // the four bytes of the PDF mark can be read next.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(name).size() > 4, 30000);
        QFile printed(name);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QCOMPARE(printed.read(4), QByteArray("%PDF"));
        QVERIFY(answers.asked().isEmpty());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(answers.askedContexts(), QStringList{QStringLiteral("htmlEdit.printFailed")}, 30000);
        QVERIFY2(answers.asked()[0].text.contains(reason), qPrintable(answers.asked()[0].text));
    }
    // Here the partner stands at the reading end and counts what it receives. Nothing may have
    // been written into the FIFO, neither the PDF nor a part of it.
    if (partner)
        QCOMPARE(partner->received(), qint64(0));
}

// Written out instead of using Qt Test's ready-made main, because the display and the platform
// plugin have to be set in the environment before the application object is made. QApplication
// reads both when it is constructed.
int main(int argc, char **argv)
{
    const QByteArray display = qgetenv("QIV_TEST_DISPLAY");
    // An unset and an empty variable are treated alike. The non-zero result makes the test command
    // count the run as failed.
    if (display.isEmpty()) {
        std::fprintf(stderr, "没有测试用的 X 显示（QIV_TEST_DISPLAY 未设置；scripts/test.sh 会启动 Xvfb）：网页视图无法测试。\n");
        return 1;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed before it: widgets still held by the test
    // must not outlive the application object.
    tst_WebEngineViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WebEngineViews.moc"
