/*
 * Exercises the web browser form with FakeWebViews in place of real web views. The form gets its
 * addresses from a TUserDefinedCell; the fake browser and editor views log each request as a short
 * text in calls, and the tests compare that log with the address box and window titles. Messages
 * to the user go to ScriptedAnswers, which records them and supplies the replies. In each test the
 * fake views, and the cell where there is one, are created before the form, since the form works
 * with them from its construction on.
 */
#include "mail/web/TDHTMLEditForm.h"
#include "mail/web/TfrmWebBrowser.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/web/FakeWebViews_helper.h"

#include "core/NodeCellRun.h"
#include "core/TUserDefinedCell.h"

#include "platform/ui/ScriptedAnswers.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include <memory>

using qiv::test::FakeWebViews;
using qiv::test::onModal;

namespace {

// Builds the smallest cell the form can work from: web type, this form's template name and the
// address list. The caller owns it and passes the form a bare pointer, so the cell has to outlive
// the form; declaring it first ensures that.
std::unique_ptr<TUserDefinedCell> webCell(const QStringList &addresses)
{
    auto cell = std::make_unique<TUserDefinedCell>();
    cell->SetCELLTYPE(ct_Web);
    cell->SetTEMPLATE(TfrmWebBrowser::templateName());
    cell->URLLIST = addresses;
    return cell;
}

// Clicks "编辑" and closes the editor it opens; what the editor asked of its view, and its title.
struct EditorOpened
{
    QStringList calls;
    QString title;
};
// The handler is registered first because the click returns only after the modal editor has
// closed. If no editor opens, both fields stay empty and the caller's comparison fails.
EditorOpened clickEdit(TfrmWebBrowser &form, FakeWebViews &views)
{
    EditorOpened opened;
    onModal<TDHTMLEditForm>([&](TDHTMLEditForm *editor) {
        opened.title = editor->windowTitle();
        // Copied before close(), because views.editor is null once the editor has gone.
        opened.calls = views.editor->calls;
        editor->close();
    });
    QTest::mouseClick(form.sbEdit, Qt::LeftButton);
    return opened;
}

} // namespace

class tst_TfrmWebBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theFirstAddressLoadsAndAllAreListed();
    void anEmptyListLoadsTheHomePage();
    void backAtTheStartIsSilent();
    void theNavigationButtonsReachTheBrowser();
    void enterInTheAddressBoxGoesThere();
    void editWithoutAddressGoesToTheFirstOne();
    void editOpensTheEditorOnTheAddress();
    void editOnTheBlankPageWritesANewDocument();
    void theAddressFollowsThePageShown();
    void aWebNodeRunsItsForm();
    void aRefusedLocalLinkIsExplained();

private:
    // Lives as long as the test object, so its record of messages builds up over the tests; a test
    // that shows one has to count from its own start.
    qiv::ui::ScriptedAnswers m_answers;
};

void tst_TfrmWebBrowser::initTestCase()
{
    // QtTest runs this once before the other slots. aWebNodeRunsItsForm does not construct its
    // form itself but gets it through the cell.
    qiv::web::registerWebForms();
}

void tst_TfrmWebBrowser::theFirstAddressLoadsAndAllAreListed()
{
    FakeWebViews views;
    // Three kinds of address: a full URL, a local path and a host without a scheme. They are
    // listed as written, with nothing added to the last one.
    auto cell = webCell({QStringLiteral("http://a.example/"), QStringLiteral("/srv/页面.htm"), QStringLiteral("www.c.example")});
    TfrmWebBrowser form(nullptr, cell.get());
    // The constructor enters the form in the cell; no show() is needed for that.
    QCOMPARE(cell->CURRENTFORM(), &form);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("WEB浏览器"));
    QCOMPARE(form.CombAddr->count(), 3);
    QCOMPARE(form.CombAddr->itemText(2), QStringLiteral("www.c.example"));
    QCOMPARE(form.CombAddr->currentText(), QStringLiteral("http://a.example/"));
    // Comparing the whole log also shows that filling the address box starts no navigation of its
    // own.
    QCOMPARE(views.browser->calls, QStringList{QStringLiteral("navigate http://a.example/")});
}

void tst_TfrmWebBrowser::anEmptyListLoadsTheHomePage()
{
    FakeWebViews views;
    auto cell = webCell({});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    // With no address the form asks the view for its home page instead of navigating, and the box
    // then shows the blank page's address.
    QCOMPARE(views.browser->calls, QStringList{QStringLiteral("home")});
    QCOMPARE(form.CombAddr->currentText(), QStringLiteral("about:blank"));
}

void tst_TfrmWebBrowser::backAtTheStartIsSilent()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/")});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    // Any message would end the test: none is queued.
    QTest::mouseClick(form.BtnBack, Qt::LeftButton);
    QTest::mouseClick(form.BtnForward, Qt::LeftButton);
    // mid(1) skips the navigation to the first address made when the form opened. Both clicks
    // reach the view although there is no history, and the location stays as it was.
    QCOMPARE(views.browser->calls.mid(1), (QStringList{"back", "forward"}));
    QCOMPARE(views.browser->locationUrl(), QStringLiteral("http://a.example/"));
    QVERIFY(m_answers.asked().isEmpty());
}

void tst_TfrmWebBrowser::theNavigationButtonsReachTheBrowser()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/")});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    for (QToolButton *b : {form.BtnRefresh, form.BtnStop, form.BtnOpen, form.BtnSave})
        QTest::mouseClick(b, Qt::LeftButton);
    // The log has to follow the order of the buttons in the loop above.
    QCOMPARE(views.browser->calls.mid(1), (QStringList{"refresh", "stop", "open", "saveAs"}));
}

void tst_TfrmWebBrowser::enterInTheAddressBoxGoesThere()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/")});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    // keyClicks() inserts into the text already there, so the first address has to go before
    // typing.
    form.CombAddr->lineEdit()->clear();
    QTest::keyClicks(form.CombAddr->lineEdit(), QStringLiteral("http://b.example/"));
    QTest::keyClick(form.CombAddr->lineEdit(), Qt::Key_Return);
    QCOMPARE(views.browser->calls.last(), QStringLiteral("navigate http://b.example/"));
    QTest::mouseClick(form.SpdBtnGoTo, Qt::LeftButton);
    // One call from opening, one from Enter and one from the button make 3; an Enter handled twice
    // would give 4.
    QCOMPARE(views.browser->calls.size(), 3);
    QCOMPARE(views.browser->calls.last(), QStringLiteral("navigate http://b.example/"));
    // Enter as a person gives it: to the widget that has the focus in the active window.
    form.activateWindow();
    // A key sent to no particular widget goes to the focus widget, which exists only while one of
    // the application's windows is active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.CombAddr->lineEdit()->setFocus();
    form.CombAddr->setEditText(QStringLiteral("http://c.example/"));
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Return);
    QCOMPARE(views.browser->calls.size(), 4);
    QCOMPARE(views.browser->calls.last(), QStringLiteral("navigate http://c.example/"));
    // The typed address did not become an item of the node's list.
    QCOMPARE(form.CombAddr->count(), 1);
}

void tst_TfrmWebBrowser::editWithoutAddressGoesToTheFirstOne()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    // Moving to the second entry first tells the two possible outcomes apart: with an empty box,
    // the form falls back to the first address in the list, not to the entry last selected.
    form.CombAddr->setCurrentIndex(1);
    form.CombAddr->setEditText(QString());
    QTest::mouseClick(form.sbEdit, Qt::LeftButton);
    QCOMPARE(form.CombAddr->currentText(), QStringLiteral("http://a.example/"));
    QCOMPARE(views.browser->calls.last(), QStringLiteral("navigate http://a.example/"));
    // This click only navigates; no editor view was created.
    QVERIFY(!views.editor);
}

void tst_TfrmWebBrowser::editOpensTheEditorOnTheAddress()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/page.htm")});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    const EditorOpened opened = clickEdit(form, views);
    QCOMPARE(opened.calls, QStringList{QStringLiteral("loadUrl http://a.example/page.htm")});
    QCOMPARE(opened.title, QStringLiteral("动态网页编辑 - http://a.example/page.htm"));
    // The editor is gone once closed, and the page it may have stored is shown anew.
    QVERIFY(!views.editor);
    // The refresh is the last call in the log, so it comes after the editor has closed.
    QCOMPARE(views.browser->calls.last(), QStringLiteral("refresh"));
}

void tst_TfrmWebBrowser::editOnTheBlankPageWritesANewDocument()
{
    FakeWebViews views;
    auto cell = webCell({});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    QCOMPARE(form.CombAddr->currentText(), QStringLiteral("about:blank"));
    // m_answers is shared by the tests, so the number of messages is compared with the one before
    // the click rather than with zero.
    const auto asked = m_answers.asked().size();
    const EditorOpened opened = clickEdit(form, views);
    // The blank page is not loaded by its address: the editor starts a new document, and its title
    // shows a placeholder file name instead of about:blank.
    QCOMPARE(opened.calls, QStringList{QStringLiteral("new")});
    QCOMPARE(opened.title, QStringLiteral("动态网页编辑 - 未命名.htm"));
    // No "打开文档…失败".
    QCOMPARE(m_answers.asked().size(), asked);
}

void tst_TfrmWebBrowser::theAddressFollowsThePageShown()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")});
    TfrmWebBrowser form(nullptr, cell.get());
    form.show();
    // A link followed, or a page opened with "打开": "编辑" edits that page.
    views.browser->navigate(QStringLiteral("http://c.example/c.htm"));
    QCOMPARE(form.CombAddr->currentText(), QStringLiteral("http://c.example/c.htm"));
    // Back follows the view's history, not the node's list: it leads from c.example to a.example,
    // and b.example was never visited.
    QTest::mouseClick(form.BtnBack, Qt::LeftButton);
    QCOMPARE(form.CombAddr->currentText(), QStringLiteral("http://a.example/"));
    // The editor gets the address now shown, so it loads a.example and not the page that was left.
    QCOMPARE(clickEdit(form, views).calls, QStringList{QStringLiteral("loadUrl http://a.example/")});
}

void tst_TfrmWebBrowser::aWebNodeRunsItsForm()
{
    FakeWebViews views;
    auto cell = webCell({QStringLiteral("http://a.example/")});
    // The cell has to be prepared successfully before RunForm() is called on it.
    QVERIFY(qiv::core::prepareCellRun(*cell, 0, QStringLiteral("公司网站"), false, QString(), nullptr, QStringLiteral("test.noRunForm")));
    // A QPointer, because the test does not delete the form itself; it turns null when the form is
    // destroyed, which the last check waits for.
    QPointer<QWidget> form = cell->RunForm(QStringLiteral("公司网站"), nullptr, false);
    QVERIFY(qobject_cast<TfrmWebBrowser *>(form.data()));
    // The node's caption replaces the form's own title, which the first test sees when the form is
    // built directly.
    QCOMPARE(form->windowTitle(), QStringLiteral("公司网站"));
    form->show();
    QCOMPARE(views.browser->calls, QStringList{QStringLiteral("navigate http://a.example/")});
    form->close();
    // The form need not be destroyed inside close(), so this keeps the event loop running until
    // the pointer is null or the wait times out.
    QTRY_VERIFY(!form);
}

void tst_TfrmWebBrowser::aRefusedLocalLinkIsExplained()
{
    FakeWebViews views;
    // A second set of answers, created while m_answers still exists, receives the message of this
    // test, so the count of exactly one below is not affected by earlier tests.
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("webBrowser.localLinkRefused"), qiv::ui::IDOK);
    // The form also works without a cell, which is enough here because the link comes from the
    // view.
    TfrmWebBrowser form(nullptr, nullptr);
    form.show();
    // Emits the view's signal by hand with a fully encoded file URL. The message has to show the
    // decoded path, so the form must convert it back.
    emit views.browser->localLinkRefused(QUrl::fromLocalFile(QStringLiteral("/tmp/页面/二.htm")).toString(QUrl::FullyEncoded));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("webBrowser.localLinkRefused")});
    const QString text = answers.asked().first().text;
    // Why, which file, and how to see it after all; the file by its name, not its address.
    QVERIFY2(text.contains(QStringLiteral("本地网页中的链接不能打开另一个本地文件")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("/tmp/页面/二.htm")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("地址栏")), qPrintable(text));
    QCOMPARE(answers.asked().first().icon, qiv::ui::Icon::Information);
}

QTEST_MAIN(tst_TfrmWebBrowser)
#include "tst_TfrmWebBrowser.moc"
