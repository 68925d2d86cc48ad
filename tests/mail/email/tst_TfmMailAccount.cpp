/*
 * Walks the account wizard through its pages (name, address, servers, account name and password,
 * closing page) and checks what stops a step, where the focus lands and what is stored. The page
 * tests hold the wizard themselves through openWizard(). The storing tests call NewMailAccount(),
 * which runs the wizard modally, so they hand their clicks to onModal() before the call. walk()
 * fills all pages for both kinds and stops on the last one, where one more next() finishes.
 */
#include "mail/email/TfmMailAccount.h"

#include "platform/data/SqlConnection.h"
#include "platform/mail/SessionPasswords.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

using namespace qiv::mail;
using qiv::test::MailFixture;
using qiv::ui::ScriptedAnswers;

// The new-account wizard, driven with keys and clicks, storing into a platform database of its own.
class tst_TfmMailAccount : public QObject
{
    Q_OBJECT

private slots:
    void nextChecksThePage_data();
    void nextChecksThePage();
    void enterStepsOnAndIsTaken();
    void serverPageEnablesNext();
    void accountNameFollowsTheAddress();
    void backWalksThePagesBack();
    void finishingStoresTheAccount_data();
    void finishingStoresTheAccount();
    void displayNameStartsFromTheFirstAccount();
    void sameAddressGetsNumberedMarks();
    void cancelStoresNothing();

private:
    // The click has no effect while the button is disabled, so a test that depends on the step has
    // to check currentPage() or the field it expects next.
    static void next(TfmMailAccount &w) { QTest::mouseClick(w.BtnNext, Qt::LeftButton); }
    // Latin text by keys, Chinese as an input method commits it.
    static void type(QLineEdit *edit, const QString &text)
    {
        // Some edits come already filled, such as the display name of a second account, and the
        // keys would otherwise be added to that text.
        edit->clear();
        // An empty text counts as Latin and sends no key, so the edit just stays empty. One
        // character from 0x80 up, as in 张三, sends the whole text through the input method.
        bool latin = true;
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(edit, text);
        else
            qiv::test::imeType(edit, text);
    }
    // Clicks the box where it reacts: its indicator, not the empty room beside a short text.
    static void toggle(QCheckBox *box)
    {
        // subElementRect() places the indicator by the rectangle and state in the option, which
        // initFrom() copies from the box.
        QStyleOptionButton option;
        option.initFrom(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    }
    // Walks the wizard to its last page with these entries; servers "pop" and "smtp".
    static void walk(TfmMailAccount &w, const QString &name, const QString &address, bool remember);
};

namespace {

// Returns null when the window does not appear in time, and callers check that with QVERIFY. The
// check cannot be made in here, because QVERIFY leaves its function without a return value.
std::unique_ptr<TfmMailAccount> openWizard(const QString &name = QString())
{
    auto w = std::make_unique<TfmMailAccount>(name);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

} // namespace

// Expects the wizard on its first page. The account name is not typed, as the wizard takes it from
// the address.
void tst_TfmMailAccount::walk(TfmMailAccount &w, const QString &name, const QString &address, bool remember)
{
    type(w.EdtName, name);
    next(w);
    type(w.EdtMailAddr, address);
    next(w);
    type(w.EdtPop3, QStringLiteral("127.0.0.1:1110"));
    type(w.EdtSmtp, QStringLiteral("127.0.0.1:1025"));
    // This click is what makes the stored account come out as msPlainAllowed in
    // finishingStoresTheAccount().
    toggle(w.ChkPlainText);
    next(w);
    type(w.EdtPswd, QStringLiteral("secret-pass1"));
    // A click only flips the box, so this relies on it being checked when the wizard opens.
    if (!remember)
        toggle(w.ChkRegister);
    next(w);
}

// The page column is where the wizard must stand at the end, and an empty warning means that both
// steps succeed. The address of the "no name" row is never typed, since that row stops on the
// first page.
void tst_TfmMailAccount::nextChecksThePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no name") << QString() << QString() << int(TfmMailAccount::pgDisplayName)
                             << QStringLiteral("显示姓名不能为空！");
    QTest::newRow("no @") << QStringLiteral("张三") << QStringLiteral("zhangsan.qiv.test") << int(TfmMailAccount::pgMail)
                          << QStringLiteral("请检查是否输入了一个正确的EMail地址\r\n例如：zhangsan@example.com");
    QTest::newRow("good") << QStringLiteral("张三") << QStringLiteral("zhangsan@qiv.test") << int(TfmMailAccount::pgSevr)
                          << QString();
}

void tst_TfmMailAccount::nextChecksThePage()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(int, page);
    QFETCH(QString, warning);
    auto w = openWizard();
    QVERIFY(w);
    // The answer has to be ready before the click that raises the question, because the question
    // is asked while next() is still running.
    ScriptedAnswers answers;
    if (!warning.isEmpty())
        answers.answer(page == TfmMailAccount::pgDisplayName ? QStringLiteral("mailAccount.noName") : QStringLiteral("mailAccount.badAddress"),
                       qiv::ui::IDOK);
    QVERIFY(!w->BtnPrev->isEnabled());
    type(w->EdtName, name);
    next(*w);
    // With no name the wizard is still on its first page. Another click there would ask again and
    // break the count of one question below.
    if (!name.isEmpty()) {
        type(w->EdtMailAddr, address);
        next(*w);
    }
    QCOMPARE(w->currentPage(), page);
    if (warning.isEmpty()) {
        QVERIFY(answers.asked().isEmpty());
        QVERIFY(w->BtnPrev->isEnabled());
        // Arriving at the servers: POP3, the receiving server focused.
        QCOMPARE(w->CombType->currentText(), QStringLiteral("POP3"));
        QCOMPARE(QApplication::focusWidget(), w->EdtPop3);
    } else {
        QCOMPARE(answers.asked().size(), 1);
        QCOMPARE(answers.asked().first().text, warning);
        QCOMPARE(answers.asked().first().caption, QStringLiteral("错误"));
        // After the warning the focus is in the edit that has to be corrected.
        QCOMPARE(QApplication::focusWidget(), page == TfmMailAccount::pgDisplayName ? w->EdtName : w->EdtMailAddr);
    }
}

void tst_TfmMailAccount::enterStepsOnAndIsTaken()
{
    auto w = openWizard();
    QVERIFY(w);
    int accepted = 0;
    // QDialog by itself answers Enter by clicking its default button, which could close the
    // wizard. The counter shows that no Enter in this test ends it as accepted.
    connect(w.get(), &QDialog::accepted, this, [&] { ++accepted; });
    w->EdtName->setFocus();
    type(w->EdtName, QStringLiteral("张三"));
    QTest::keyClick(w->EdtName, Qt::Key_Return);
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgMail));
    QCOMPARE(QApplication::focusWidget(), w->EdtMailAddr);
    QTest::keyClicks(w->EdtMailAddr, QStringLiteral("zhangsan@qiv.test"));
    // Key_Enter is the key of the number pad and Key_Return the main one; both must step on.
    QTest::keyClick(w->EdtMailAddr, Qt::Key_Enter);
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgSevr));
    // No server yet: the button is off, and Enter does not step past it either.
    QTest::keyClick(w->EdtPop3, Qt::Key_Return);
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgSevr));
    QTest::keyClicks(w->EdtPop3, QStringLiteral("pop.qiv.test"));
    QTest::keyClicks(w->EdtSmtp, QStringLiteral("smtp.qiv.test"));
    QTest::keyClick(w->EdtSmtp, Qt::Key_Return);
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgName));
    // Enter is enough here: the account name is already filled in from the address, and an empty
    // password does not hold the page back.
    QTest::keyClick(w->EdtAccount, Qt::Key_Return);
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgMsg));
    QCOMPARE(w->BtnNext->text(), QStringLiteral("完成"));
    QCOMPARE(accepted, 0);
    QVERIFY(w->isVisible());
}

void tst_TfmMailAccount::serverPageEnablesNext()
{
    auto w = openWizard(QStringLiteral("张三"));
    QVERIFY(w);
    next(*w);
    type(w->EdtMailAddr, QStringLiteral("zhangsan@qiv.test"));
    next(*w);
    QVERIFY(!w->BtnNext->isEnabled());
    QTest::keyClicks(w->EdtPop3, QStringLiteral("pop.qiv.test"));
    // While typing, one server is not enough; the button comes on only when both edits have text.
    QVERIFY(!w->BtnNext->isEnabled());
    QTest::keyClicks(w->EdtSmtp, QStringLiteral("smtp.qiv.test"));
    QVERIFY(w->BtnNext->isEnabled());
    // Coming back with one server only, the button is on at once.
    w->EdtSmtp->clear();
    QTest::mouseClick(w->BtnPrev, Qt::LeftButton);
    next(*w);
    // No key is typed after the return, so the state of the button comes from arriving on the page
    // and not from an edit.
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgSevr));
    QVERIFY(w->BtnNext->isEnabled());
}

void tst_TfmMailAccount::accountNameFollowsTheAddress()
{
    auto w = openWizard(QStringLiteral("张三"));
    QVERIFY(w);
    next(*w);
    // With two @ signs the account name ends at the first one, giving zhang.san and not
    // zhang.san@mail.
    type(w->EdtMailAddr, QStringLiteral("zhang.san@mail@qiv.test"));
    next(*w);
    // The servers are filled in the opposite order to the other tests, so the button must come on
    // whichever edit is last.
    type(w->EdtSmtp, QStringLiteral("smtp.qiv.test"));
    type(w->EdtPop3, QStringLiteral("pop.qiv.test"));
    next(*w);
    QCOMPARE(w->EdtAccount->text(), QStringLiteral("zhang.san"));
    QCOMPARE(w->EdtAccount->selectedText(), QStringLiteral("zhang.san"));
    QCOMPARE(QApplication::focusWidget(), w->EdtAccount);
    // As the whole name is selected, one Delete empties the edit, and the button must go off with
    // it.
    QTest::keyClick(w->EdtAccount, Qt::Key_Delete);
    QVERIFY(!w->BtnNext->isEnabled());
    QTest::keyClicks(w->EdtAccount, QStringLiteral("zs"));
    QVERIFY(w->BtnNext->isEnabled());
}

void tst_TfmMailAccount::backWalksThePagesBack()
{
    auto w = openWizard(QStringLiteral("张三"));
    QVERIFY(w);
    walk(*w, QStringLiteral("张三"), QStringLiteral("zhangsan@qiv.test"), true);
    QCOMPARE(w->currentPage(), int(TfmMailAccount::pgMsg));
    // The pages in the order Back reaches them, each with the edit that must have the focus there.
    const QList<std::pair<int, QWidget *>> steps = {{TfmMailAccount::pgName, w->EdtAccount},
                                                    {TfmMailAccount::pgSevr, w->EdtPop3},
                                                    {TfmMailAccount::pgMail, w->EdtMailAddr},
                                                    {TfmMailAccount::pgDisplayName, w->EdtName}};
    for (const auto &[page, focus] : steps) {
        QTest::mouseClick(w->BtnPrev, Qt::LeftButton);
        QCOMPARE(w->currentPage(), page);
        QCOMPARE(QApplication::focusWidget(), focus);
        // The first step back already has to undo the 完成 that the button shows on the last page.
        QCOMPARE(w->BtnNext->text(), QStringLiteral("下一步(&N) >"));
    }
    QVERIFY(!w->BtnPrev->isEnabled());
    // What was typed is still there on the way forward.
    next(*w);
    QCOMPARE(w->EdtMailAddr->text(), QStringLiteral("zhangsan@qiv.test"));
}

void tst_TfmMailAccount::finishingStoresTheAccount_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered") << QStringLiteral("zhangsan@qiv.test") << true;
    QTest::newRow("not remembered") << QStringLiteral("zhangsan@qiv.test") << false;
    QTest::newRow("quote and spaces") << QStringLiteral(" o'neil@qiv.test ") << true;
}

void tst_TfmMailAccount::finishingStoresTheAccount()
{
    QFETCH(QString, address);
    QFETCH(bool, remember);
    MailFixture fixture;
    MailStore store = fixture.store(7);
    // Registered first, because NewMailAccount() does not return until the wizard closes. The
    // lambda holds references to the locals here, which live until the end of the test.
    qiv::test::onModal<TfmMailAccount>([&](TfmMailAccount *w) {
        walk(*w, QStringLiteral("张三"), address, remember);
        next(*w);
    });
    TAccountMsg record;
    QVERIFY(NewMailAccount(store, record));
    const QString mark = address.trimmed();
    QCOMPARE(record.MailMark, mark);
    QCOMPARE(record.UEmail, address);
    QCOMPARE(record.AccountName, address.section(QLatin1Char('@'), 0, 0));
    // The session that made the account knows its password either way.
    QCOMPARE(record.AccountPswd, QStringLiteral("secret-pass1"));
    QCOMPARE(record.Security, int(msPlainAllowed));
    QCOMPARE(record.ReceiveServ, QStringLiteral("127.0.0.1:1110"));
    // Read back from the store, so the check does not rest on the record that NewMailAccount()
    // filled in.
    const QList<TAccountMsg> stored = store.accounts();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().MailMark, mark);
    QCOMPARE(stored.first().AccountPswd, QStringLiteral("secret-pass1"));
    // Not remembered, it is gone once the program ends.
    SessionPasswords::forgetAll();
    // With the session's passwords gone, only a remembered one can still be read from the store.
    QCOMPARE(store.accounts().first().AccountPswd, remember ? QStringLiteral("secret-pass1") : QString());
    // Remembered or not, the password never stands in this column. COALESCE makes NULL and an
    // empty text compare alike.
    QCOMPARE(fixture.connection().scalar(QStringLiteral("SELECT COALESCE(AccountPswd, '') FROM MiniEMailUser")).toString(), QString());
}

void tst_TfmMailAccount::displayNameStartsFromTheFirstAccount()
{
    MailFixture fixture;
    MailStore store = fixture.store(7);
    // Kept outside the lambda, since the wizard's edits cannot be read once NewMailAccount() has
    // returned.
    QString shown;
    // The first round finds no account and an empty name. The second is offered 张三 from the
    // account just stored, and walk() then overwrites it with 张三丰.
    for (const QString &name : {QStringLiteral("张三"), QStringLiteral("张三丰")}) {
        qiv::test::onModal<TfmMailAccount>([&](TfmMailAccount *w) {
            shown = w->EdtName->text();
            walk(*w, name, QStringLiteral("zhangsan@qiv.test"), true);
            next(*w);
        });
        TAccountMsg record;
        QVERIFY(NewMailAccount(store, record));
        QCOMPARE(shown, name == QStringLiteral("张三") ? QString() : QStringLiteral("张三"));
    }
    // Another person starts empty.
    qiv::test::onModal<TfmMailAccount>([&](TfmMailAccount *w) {
        shown = w->EdtName->text();
        w->reject();
    });
    MailStore other = fixture.store(8);
    TAccountMsg record;
    // A rejected wizard gives false; the name it showed was read before that.
    QVERIFY(!NewMailAccount(other, record));
    QCOMPARE(shown, QString());
}

void tst_TfmMailAccount::sameAddressGetsNumberedMarks()
{
    MailFixture fixture;
    MailStore store = fixture.store(7);
    QStringList marks;
    for (int i = 0; i < 3; ++i) {
        qiv::test::onModal<TfmMailAccount>([&](TfmMailAccount *w) {
            walk(*w, QStringLiteral("张三"), QStringLiteral("a@qiv.test"), true);
            next(*w);
        });
        TAccountMsg record;
        QVERIFY(NewMailAccount(store, record));
        marks << record.MailMark;
    }
    // The first account keeps the bare address as its mark, and the later ones get 1 and 2
    // appended, which keeps the marks distinct.
    QCOMPARE(marks, (QStringList{QStringLiteral("a@qiv.test"), QStringLiteral("a@qiv.test1"), QStringLiteral("a@qiv.test2")}));
    QCOMPARE(store.accountMarks(), marks);
}

void tst_TfmMailAccount::cancelStoresNothing()
{
    MailFixture fixture;
    MailStore store = fixture.store(7);
    qiv::test::onModal<TfmMailAccount>([&](TfmMailAccount *w) {
        // Cancelling on the last page, with everything filled in, shows that no earlier step has
        // stored anything.
        walk(*w, QStringLiteral("张三"), QStringLiteral("zhangsan@qiv.test"), true);
        QTest::mouseClick(w->BtnCancel, Qt::LeftButton);
    });
    TAccountMsg record;
    QVERIFY(!NewMailAccount(store, record));
    QCOMPARE(record.MailMark, QString());
    QVERIFY(store.accounts().isEmpty());
}

QTEST_MAIN(tst_TfmMailAccount)
#include "tst_TfmMailAccount.moc"
