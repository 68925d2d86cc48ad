/*
 * Checks the mail account list and the account property dialog by clicking and typing in the real
 * widgets, then reading the result back from the database. A test usually stores accounts with
 * add(), opens a dialog on a MailStore of person 7, sets up the answers or modal handlers it will
 * need, clicks, and compares the widgets, the stored accounts and the added and deleted lists.
 * Answers and handlers must be in place before the click that needs them, because the checks run
 * as soon as that click returns. Some tests also write through a second connection, as another
 * running program would.
 */
#include "mail/email/TfmAccountProperty.h"
#include "mail/email/TfmMailAccount.h"
#include "mail/email/TfmViewAccount.h"

#include "core/DesignStore.h"

#include "platform/data/SqlConnection.h"
#include "platform/mail/SessionPasswords.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/email/AccountWizard_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtTest/QTest>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>

using namespace qiv::mail;
using qiv::test::MailFixture;
using qiv::ui::ScriptedAnswers;

namespace {

// An account record as the list hands it back: only its mark matters here.
TAccountMsg marked(const QString &mark)
{
    // The other fields keep their defaults, which is enough because the tests compare only the
    // mark of such a record.
    TAccountMsg record;
    record.MailMark = mark;
    return record;
}

} // namespace

// The account list and the property dialog over a platform database of their own, for person 7.
class tst_TfmViewAccount : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each test function, and around each data row of
    // one, so rows never see each other's accounts. A slot ending in _data supplies the rows for
    // the test of the same name.
    void init();
    void cleanup();
    void listShowsOnlyThePersonsAccounts();
    void addRunsTheWizardAndAnnouncesTheAccount();
    void deleteAnnouncesOnlyStoredAccounts_data();
    void deleteAnnouncesOnlyStoredAccounts();
    void doubleClickOpensTheRowsProperties();
    void propertiesShowTheStoredAccount();
    void applyStoresAndKeepsTheDialogOpen();
    void anotherProgramsStoreOfTheAccountIsAskedAbout_data();
    void anotherProgramsStoreOfTheAccountIsAskedAbout();
    void markOfAnotherAccountIsRefused();
    void cancelStoresNothing();
    void forgottenPasswordLeavesNoSecret();
    void missingAccountIsReadOnly();
    void caFileIsChosenAndTrustIsTakenBack();
    void caFileWithoutCertificatesIsRefused();
    void nothingHappensWithoutBothLists();

private:
    // The default is person 7, whose store the dialogs are opened on; another number puts the
    // account out of their reach.
    void add(const QString &address, int uid = 7);
    // The row needs an item in column 0. Its rectangle is in viewport coordinates, so the events
    // go to the viewport and not to the table itself. With twice set, the plain click comes first
    // and the double click follows at the same point.
    static void clickRow(QTableWidget *grid, int row, bool twice = false)
    {
        const QPoint at = grid->visualItemRect(grid->item(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }
    // Marks come back in display order, so comparing the result checks the sorting as well as the
    // contents.
    static QStringList rows(QTableWidget *grid)
    {
        QStringList marks;
        for (int r = 0; r < grid->rowCount(); ++r)
            marks << grid->item(r, 0)->text();
        return marks;
    }
    // Works through key events because setText() would not emit textEdited as a user's typing
    // does. Retyping the same text therefore still counts as an edit, and an empty text just
    // clears the field.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Returns null if the window is not exposed in time, so callers check the result before using
    // it. Each call replaces m_store, so a test should have only one such dialog open at a time.
    std::unique_ptr<TfmAccountProperty> openProperty(const QString &mark);

    std::unique_ptr<MailFixture> m_fixture;
    // Held here and not in openProperty(), so that the store is still there while the test uses
    // the returned dialog.
    std::unique_ptr<MailStore> m_store;
};

void tst_TfmViewAccount::init()
{
    qiv::test::useMailEngineModule();
    m_fixture = std::make_unique<MailFixture>();
}

void tst_TfmViewAccount::cleanup()
{
    // The store was obtained from the fixture, so it goes first. A dialog from openProperty() is a
    // local of the test and is already gone by now.
    m_store.reset();
    m_fixture.reset();
}

void tst_TfmViewAccount::add(const QString &address, int uid)
{
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = address;
    a.AccountName = address.section(QLatin1Char('@'), 0, 0);
    a.Password = QStringLiteral("pw-") + a.AccountName;
    // The property dialog is expected to show this value as IMAP.
    a.ReceiveType = 1;
    a.ReceiveServ = QStringLiteral("imap.qiv.test");
    a.SmtpServ = QStringLiteral("smtp.qiv.test");
    m_fixture->store(uid).addAccount(a);
}

std::unique_ptr<TfmAccountProperty> tst_TfmViewAccount::openProperty(const QString &mark)
{
    m_store = std::make_unique<MailStore>(m_fixture->store(7));
    auto dialog = std::make_unique<TfmAccountProperty>(*m_store, mark);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    return dialog;
}

void tst_TfmViewAccount::listShowsOnlyThePersonsAccounts()
{
    // Stored in the order b, a, so the expected a, b can only come from sorting by mark and not
    // from the order of insertion.
    add(QStringLiteral("b@qiv.test"));
    add(QStringLiteral("a@qiv.test"));
    add(QStringLiteral("other@qiv.test"), 8);
    MailStore store = m_fixture->store(7);
    QList<TAccountMsg> added;
    QStringList deleted;
    TfmViewAccount dialog(store, added, deleted);
    QCOMPARE(rows(dialog.DBGrid1), (QStringList{QStringLiteral("a@qiv.test"), QStringLiteral("b@qiv.test")}));
    QCOMPARE(dialog.DBGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("帐户"));
}

void tst_TfmViewAccount::addRunsTheWizardAndAnnouncesTheAccount()
{
    // The gap between a and c is deliberate. The new b lands at row 1 and pushes c from row 1 to
    // row 2, so finding c current afterwards shows that the selection follows the mark and not the
    // row number.
    add(QStringLiteral("a@qiv.test"));
    add(QStringLiteral("c@qiv.test"));
    MailStore store = m_fixture->store(7);
    QList<TAccountMsg> added;
    QStringList deleted;
    TfmViewAccount dialog(store, added, deleted);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickRow(dialog.DBGrid1, 1);
    // Registered before the click, because the click returns only once the wizard has been closed,
    // and the handler is what closes it.
    qiv::test::onModal<TfmMailAccount>(
        [](TfmMailAccount *w) {
            // The wizard opens with a display name already filled in, the same one add() gives to
            // the stored accounts.
            QCOMPARE(w->EdtName->text(), QStringLiteral("张三"));
            qiv::test::finishAccountWizard(w, QStringLiteral("b@qiv.test"));
        },
        &dialog);
    QTest::mouseClick(dialog.BtnAddAccount, Qt::LeftButton);
    QCOMPARE(rows(dialog.DBGrid1), (QStringList{QStringLiteral("a@qiv.test"), QStringLiteral("b@qiv.test"), QStringLiteral("c@qiv.test")}));
    // Back on the row that was current before.
    QCOMPARE(dialog.currentMark(), QStringLiteral("c@qiv.test"));
    // Accounts a and c were there before the visit, so only b may be announced.
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().MailMark, QStringLiteral("b@qiv.test"));
    QVERIFY(deleted.isEmpty());

    // A wizard cancelled announces nothing.
    qiv::test::onModal<TfmMailAccount>([](TfmMailAccount *w) { QTest::mouseClick(w->BtnCancel, Qt::LeftButton); }, &dialog);
    QTest::mouseClick(dialog.BtnAddAccount, Qt::LeftButton);
    // Still the one entry from the first run of the wizard.
    QCOMPARE(added.size(), 1);
    QCOMPARE(dialog.DBGrid1->rowCount(), 3);
}

void tst_TfmViewAccount::deleteAnnouncesOnlyStoredAccounts_data()
{
    // With madeHere, b is already in the added list when the dialog opens, as if this visit had
    // created it.
    QTest::addColumn<bool>("madeHere");
    QTest::addColumn<int>("answer");
    // 0 means that no other program touches the account. Any other value is the answer to the
    // question about that change, so the DesignStore values used below must not be 0.
    QTest::addColumn<int>("changedElsewhere");
    // The marks expected in both the grid and the database afterwards.
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("deletedMarks");
    using qiv::core::DesignStore;
    QTest::newRow("stored, OK") << false << int(qiv::ui::IDOK) << 0 << QStringList{"a@qiv.test"} << QStringList{"b@qiv.test"};
    QTest::newRow("stored, cancel") << false << int(qiv::ui::IDCANCEL) << 0 << QStringList{"a@qiv.test", "b@qiv.test"}
                                    << QStringList{};
    QTest::newRow("made here, OK") << true << int(qiv::ui::IDOK) << 0 << QStringList{"a@qiv.test"} << QStringList{};
    // The deletion itself is confirmed, but the second question is answered with 取消, so b stays
    // and nothing is announced.
    QTest::newRow("changed elsewhere, 取消") << false << int(qiv::ui::IDOK) << int(DesignStore::BackToEdit)
                                            << QStringList{"a@qiv.test", "b@qiv.test"} << QStringList{};
    QTest::newRow("changed elsewhere, 覆盖") << false << int(qiv::ui::IDOK) << int(DesignStore::Overwrite)
                                            << QStringList{"a@qiv.test"} << QStringList{"b@qiv.test"};
}

void tst_TfmViewAccount::deleteAnnouncesOnlyStoredAccounts()
{
    QFETCH(bool, madeHere);
    QFETCH(int, answer);
    QFETCH(int, changedElsewhere);
    QFETCH(QStringList, left);
    QFETCH(QStringList, deletedMarks);
    add(QStringLiteral("a@qiv.test"));
    const int mailRows = 2;
    MailStore store = m_fixture->store(7);
    QList<TAccountMsg> added;
    QStringList deleted;
    // x is only in the added list, not in the database. It lets the size check tell removing b
    // from emptying the list: two entries must become one.
    if (madeHere)
        added.append(marked(QStringLiteral("x@qiv.test")));
    add(QStringLiteral("b@qiv.test"));
    if (madeHere)
        added.append(marked(QStringLiteral("b@qiv.test")));
    for (int i = 0; i < mailRows; ++i)
        m_fixture->connection().execCommand(
            QStringLiteral("INSERT INTO MiniEMailData (UID, Mark, Type, Subject) VALUES (7, 'b@qiv.test', 2, '留着')"));
    // Built after both accounts are stored, so its list holds a at row 0 and b at row 1, the row
    // clicked below.
    TfmViewAccount dialog(store, added, deleted);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickRow(dialog.DBGrid1, 1);
    if (changedElsewhere != 0) {
        // Another program stores the account after the list read it.
        const std::unique_ptr<qiv::data::SqlConnection> connection = m_fixture->otherProgram();
        // Trusting a certificate alters the stored account but not its mark, so the row in the
        // open list looks the same while the account behind it is no longer the one that was read.
        MailStore(*connection, 7, &m_fixture->box()).trustCertificate(QStringLiteral("b@qiv.test"), QStringLiteral("AA:BB"));
    }
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("viewAccount.delete"), answer);
    if (changedElsewhere != 0)
        answers.answer(QStringLiteral("design.changedElsewhere"), changedElsewhere);
    QTest::mouseClick(dialog.BtnDelAccount, Qt::LeftButton);
    // The confirmation is asked first. A change by another program adds a second question, which
    // makes two.
    QCOMPARE(answers.asked().size(), changedElsewhere != 0 ? 2 : 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("你确实要删除帐户[b@qiv.test]吗？"));
    QCOMPARE(answers.asked().first().caption, QStringLiteral("询问"));
    QCOMPARE(rows(dialog.DBGrid1), left);
    // The store is asked as well, so a row removed from the grid alone would not pass.
    QCOMPARE(store.accountMarks(), left);
    QCOMPARE(deleted, deletedMarks);
    // An account made in this visit and deleted again is in neither list; another one stays.
    if (madeHere)
        QCOMPARE(added.size(), answer == qiv::ui::IDOK ? 1 : 2);
    // Its mail stays.
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Mark = 'b@qiv.test'")).toInt(),
             mailRows);
}

void tst_TfmViewAccount::doubleClickOpensTheRowsProperties()
{
    add(QStringLiteral("a@qiv.test"));
    add(QStringLiteral("b@qiv.test"));
    MailStore store = m_fixture->store(7);
    // Only b counts as made in this visit, so the new mark has to reach its entry in this list as
    // well as the grid.
    QList<TAccountMsg> added{marked(QStringLiteral("b@qiv.test"))};
    QStringList deleted;
    TfmViewAccount dialog(store, added, deleted);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString shown;
    // The handler runs while the double click below is still being processed. It notes the mark
    // the dialog opened with, renames b to b2 and confirms, so everything after the click sees the
    // finished edit.
    qiv::test::onModal<TfmAccountProperty>(
        [&](TfmAccountProperty *p) {
            shown = p->EdtMailMark->text();
            retype(p->EdtMailMark, QStringLiteral("b2@qiv.test"));
            QTest::mouseClick(p->BtnOK, Qt::LeftButton);
        },
        &dialog);
    clickRow(dialog.DBGrid1, 1, true);
    QCOMPARE(shown, QStringLiteral("b@qiv.test"));
    // The list shows the new mark, and an account made in this visit is announced under it.
    QCOMPARE(rows(dialog.DBGrid1), (QStringList{QStringLiteral("a@qiv.test"), QStringLiteral("b2@qiv.test")}));
    QCOMPARE(dialog.currentMark(), QStringLiteral("b2@qiv.test"));
    QCOMPARE(added.first().MailMark, QStringLiteral("b2@qiv.test"));
}

void tst_TfmViewAccount::propertiesShowTheStoredAccount()
{
    add(QStringLiteral("a@qiv.test"));
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    QVERIFY(p->hasAccount());
    QCOMPARE(p->EdtDisplayName->text(), QStringLiteral("张三"));
    QCOMPARE(p->EdtUEmail->text(), QStringLiteral("a@qiv.test"));
    QCOMPARE(p->EdtAccountPswd->text(), QStringLiteral("pw-a"));
    QCOMPARE(p->EdtAccountPswd->echoMode(), QLineEdit::Password);
    QCOMPARE(p->EdtReceiveServType->text(), QStringLiteral("IMAP"));
    QVERIFY(p->EdtReceiveServType->isReadOnly());
    QVERIFY(p->ChkRememberPswd->isChecked());
    // Nothing has been edited yet, so there is nothing to apply.
    QVERIFY(!p->BtnApply->isEnabled());
    QVERIFY(p->EdtMailMark->isVisible());
    // Clicking the second tab swaps the pages: the account name becomes visible and the mark, on
    // the first page, is hidden.
    QTest::mouseClick(p->TabControl, Qt::LeftButton, {}, p->TabControl->tabRect(1).center());
    QVERIFY(p->EdtAccountName->isVisible());
    QVERIFY(!p->EdtMailMark->isVisible());
}

void tst_TfmViewAccount::applyStoresAndKeepsTheDialogOpen()
{
    add(QStringLiteral("a@qiv.test"));
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    // No answer is prepared because no question is expected; the check on asked() below relies on
    // that.
    ScriptedAnswers answers;
    // Its own mark is no duplicate.
    retype(p->EdtMailMark, QStringLiteral("a@qiv.test"));
    // Typing the same mark again is enough to enable the button.
    QVERIFY(p->BtnApply->isEnabled());
    QTest::mouseClick(p->TabControl, Qt::LeftButton, {}, p->TabControl->tabRect(1).center());
    retype(p->EdtSmtpServ, QStringLiteral("smtp2.qiv.test"));
    retype(p->EdtAccountPswd, QStringLiteral("new-pw"));
    QTest::mouseClick(p->BtnApply, Qt::LeftButton);
    QVERIFY(answers.asked().isEmpty());
    QVERIFY(!p->BtnApply->isEnabled());
    QVERIFY(p->isVisible());
    // Read through another MailStore, so the values come from what was saved and not from the
    // dialog's own store.
    const QList<TAccountMsg> stored = m_fixture->store(7).accounts();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().SmtpServ, QStringLiteral("smtp2.qiv.test"));
    QCOMPARE(stored.first().AccountPswd, QStringLiteral("new-pw"));
    // The new password was just read back through accounts(), yet this column must stay empty.
    // COALESCE lets NULL and an empty string both pass.
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COALESCE(AccountPswd, '') FROM MiniEMailUser")).toString(), QString());
}

void tst_TfmViewAccount::anotherProgramsStoreOfTheAccountIsAskedAbout_data()
{
    // What the other program changes in the account while its properties are open here; the
    // answer, and the name then stored and shown.
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    using qiv::core::DesignStore;
    // The other program stores 他的 while 我的 is typed here. 重新载入 drops the typed name, so both
    // columns are 他的; 覆盖 stores it, so both are 我的; 取消 stores nothing, so the database keeps 他的
    // while the field still shows 我的.
    QTest::newRow("its name, 重新载入") << "name" << int(DesignStore::Reload) << "他的" << "他的";
    QTest::newRow("its name, 覆盖") << "name" << int(DesignStore::Overwrite) << "我的" << "我的";
    QTest::newRow("its name, 取消") << "name" << int(DesignStore::BackToEdit) << "他的" << "我的";
    // The other program does not touch the name here, so reloading brings back the 张三 that add()
    // stored.
    QTest::newRow("a certificate it trusts, 重新载入") << "trust" << int(DesignStore::Reload) << "张三" << "张三";
    QTest::newRow("a certificate it trusts, 覆盖") << "trust" << int(DesignStore::Overwrite) << "我的" << "我的";
}

// Two programs, one account: 应用 stores only over the account as the dialog read it, and asks
// about what the other program stored meanwhile.
void tst_TfmViewAccount::anotherProgramsStoreOfTheAccountIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    const QString mark = QStringLiteral("a@qiv.test");
    add(mark);
    // The dialog must read the account before the other program writes; opened later, it would
    // already hold the change and have nothing to ask about.
    auto p = openProperty(mark);
    QVERIFY(p);
    {
        // The other program, on a connection of its own, stores its change of the account.
        const std::unique_ptr<qiv::data::SqlConnection> connection = m_fixture->otherProgram();
        MailStore theirs(*connection, 7, &m_fixture->box());
        if (other == QLatin1String("trust")) {
            theirs.trustCertificate(mark, QStringLiteral("AA:BB"));
        } else {
            MailAccountSettings settings;
            // Reads the whole account first, so that storing it again changes nothing but the
            // name.
            QVERIFY(theirs.readAccount(mark, settings));
            settings.DisplayName = QStringLiteral("他的");
            theirs.updateAccount(mark, mark, settings);
        }
    }
    // Chinese comes in as an input method commits it.
    retype(p->EdtDisplayName, QString());
    // The field was just cleared with an empty retype(), so the committed text is the entire name.
    qiv::test::imeType(p->EdtDisplayName, QStringLiteral("我的"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    QTest::mouseClick(p->BtnApply, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("design.changedElsewhere")});
    QVERIFY2(answers.asked().first().text.contains(QStringLiteral("邮件帐户“a@qiv.test”")), qPrintable(answers.asked().first().text));
    MailAccountSettings now;
    QVERIFY(m_fixture->store(7).readAccount(mark, now));
    QCOMPARE(now.DisplayName, stored);
    // What the other program trusted stays, unless this program's store was chosen over it.
    QCOMPARE(now.TrustedCerts.isEmpty(), other != QLatin1String("trust") || answer == qiv::core::DesignStore::Overwrite);
    QCOMPARE(p->EdtDisplayName->text(), shown);
    // The dialog opened with no trusted certificates, so AA:BB can appear only when the account is
    // read again. That makes 1 for a trust change answered with 重新载入, and 0 for each other row.
    QCOMPARE(p->LstTrustedCerts->count(), other == QLatin1String("trust") && answer == qiv::core::DesignStore::Reload ? 1 : 0);
    // After 取消 the typed name is still unsaved, so it can be applied again; the other two answers
    // leave nothing pending.
    QCOMPARE(p->BtnApply->isEnabled(), answer == qiv::core::DesignStore::BackToEdit);
    QVERIFY(p->isVisible());

    // The dialog now holds the account as stored, or (取消) still what it read: its next store
    // asks nothing, or asks again.
    retype(p->EdtDisplayName, QString());
    qiv::test::imeType(p->EdtDisplayName, QStringLiteral("再改"));
    if (answer == qiv::core::DesignStore::BackToEdit)
        answers.answer(QStringLiteral("design.changedElsewhere"), qiv::core::DesignStore::Overwrite);
    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    // asked() adds up over the whole test. The click on BtnApply accounts for one question; the
    // click on BtnOK adds another only after 取消, because the dialog then still holds the account
    // as it was before the other program's change.
    QCOMPARE(answers.asked().size(), answer == qiv::core::DesignStore::BackToEdit ? 2 : 1);
    QVERIFY(!p->isVisible());
    QVERIFY(m_fixture->store(7).readAccount(mark, now));
    // Whatever the first answer was, the last edit ends up stored.
    QCOMPARE(now.DisplayName, QStringLiteral("再改"));
}

void tst_TfmViewAccount::markOfAnotherAccountIsRefused()
{
    add(QStringLiteral("a@qiv.test"));
    add(QStringLiteral("b@qiv.test"));
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("accountProperty.duplicate"), qiv::ui::IDOK);
    retype(p->EdtMailMark, QStringLiteral("b@qiv.test"));
    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    // One question, and BtnOK does not close the dialog when the mark belongs to another account.
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, QStringLiteral("邮件帐户\"b@qiv.test\"已经存在！"));
    QCOMPARE(answers.asked().first().caption, QStringLiteral("错误"));
    // Nothing stored, nothing lost: the dialog stays with what was typed.
    QVERIFY(p->isVisible());
    QCOMPARE(p->EdtMailMark->text(), QStringLiteral("b@qiv.test"));
    QCOMPARE(m_fixture->store(7).accountMarks(), (QStringList{QStringLiteral("a@qiv.test"), QStringLiteral("b@qiv.test")}));
    // The first account is a, and its password shows that the refused edit left it untouched.
    QCOMPARE(m_fixture->store(7).accounts().first().AccountPswd, QStringLiteral("pw-a"));
}

void tst_TfmViewAccount::cancelStoresNothing()
{
    add(QStringLiteral("a@qiv.test"));
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    // The edit makes sure there is something to discard when the dialog is cancelled.
    retype(p->EdtDisplayName, QStringLiteral("Li"));
    QTest::mouseClick(p->BtnCancel, Qt::LeftButton);
    QVERIFY(!p->isVisible());
    MailAccountSettings s;
    QVERIFY(m_fixture->store(7).readAccount(QStringLiteral("a@qiv.test"), s));
    QCOMPARE(s.DisplayName, QStringLiteral("张三"));
}

void tst_TfmViewAccount::forgottenPasswordLeavesNoSecret()
{
    add(QStringLiteral("a@qiv.test"));
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    QTest::mouseClick(p->TabControl, Qt::LeftButton, {}, p->TabControl->tabRect(1).center());
    // A check box reacts only within its indicator and label, and the widget can be wider than
    // both. The style is asked where the indicator is drawn, so the click hits it whatever the
    // layout or style.
    QStyleOptionButton option;
    option.initFrom(p->ChkRememberPswd);
    QTest::mouseClick(p->ChkRememberPswd, Qt::LeftButton, {},
                      p->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, p->ChkRememberPswd).center());
    QVERIFY(p->BtnApply->isEnabled());
    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    QVERIFY(!p->isVisible());
    QCOMPARE(m_fixture->connection()
                 .scalar(QStringLiteral("SELECT COALESCE(AccountSecret, '') FROM MiniEMailUserSecret WHERE MailMark = 'a@qiv.test'"))
                 .toString(),
             QString());
    // The password works until the program ends, and only until then.
    QCOMPARE(m_fixture->store(7).accounts().first().AccountPswd, QStringLiteral("pw-a"));
    // Stands in for the end of the program. The read before it still finds pw-a and the one after
    // it finds an empty password, so the session's memory was the only place left holding it.
    SessionPasswords::forgetAll();
    QCOMPARE(m_fixture->store(7).accounts().first().AccountPswd, QString());
}

void tst_TfmViewAccount::missingAccountIsReadOnly()
{
    // The account exists, but for person 8, so the store of person 7 does not find it and the
    // dialog opens without an account.
    add(QStringLiteral("a@qiv.test"), 8);
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    QVERIFY(!p->hasAccount());
    QVERIFY(p->EdtMailMark->text().isEmpty());
    // The keys reach the field but must not change it.
    QTest::keyClicks(p->EdtMailMark, QStringLiteral("x"));
    QVERIFY(p->EdtMailMark->text().isEmpty());
    QVERIFY(!p->BtnApply->isEnabled());
    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    QVERIFY(!p->isVisible());
}

void tst_TfmViewAccount::caFileIsChosenAndTrustIsTakenBack()
{
    add(QStringLiteral("a@qiv.test"));
    const QString kept = QStringLiteral("AA:BB:CC");
    const QString dropped = QStringLiteral("11:22:33");
    // Both certificates are stored before the dialog opens, since it lists the ones it read with
    // the account.
    m_fixture->store(7).trustCertificate(QStringLiteral("a@qiv.test"), kept);
    m_fixture->store(7).trustCertificate(QStringLiteral("a@qiv.test"), dropped);
    QTemporaryDir dir;
    const QString caFile = dir.filePath(QStringLiteral("办公室-ca.pem"));
    // Needs the system's CA bundle at this path, because a file without certificates would be
    // refused. The copy gets a Chinese file name, so the test also covers a path outside ASCII.
    QVERIFY(QFile::copy(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"), caFile));
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    ScriptedAnswers answers;
    QTest::mouseClick(p->TabControl, Qt::LeftButton, {}, p->TabControl->tabRect(1).center());
    QCOMPARE(p->LstTrustedCerts->count(), 2);
    qiv::test::onModal<QFileDialog>([&](QFileDialog *d) {
        d->setDirectory(dir.path());
        // This is the object name of the name field inside Qt's own file dialog. A native dialog
        // has no such child, and the check below would fail.
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(caFile).fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(p->BtnCaFile, Qt::LeftButton);
    // Canonical paths are compared so that a temporary directory reached through a symbolic link
    // still matches.
    QCOMPARE(QFileInfo(p->EdtCaFile->text()).canonicalFilePath(), QFileInfo(caFile).canonicalFilePath());
    QVERIFY(p->BtnApply->isEnabled());
    // There is nothing to take back until a certificate is selected in the list.
    QVERIFY(!p->BtnUntrust->isEnabled());
    // Found by the fingerprint kept in the item's user data, so the test depends neither on the
    // order of the list nor on the text shown.
    const QListWidgetItem *item = nullptr;
    for (int i = 0; i < p->LstTrustedCerts->count(); ++i)
        if (p->LstTrustedCerts->item(i)->data(Qt::UserRole).toString() == dropped)
            item = p->LstTrustedCerts->item(i);
    QVERIFY(item);
    QTest::mouseClick(p->LstTrustedCerts->viewport(), Qt::LeftButton, {}, p->LstTrustedCerts->visualItemRect(item).center());
    QTest::mouseClick(p->BtnUntrust, Qt::LeftButton);
    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    QVERIFY(answers.asked().isEmpty());
    QVERIFY(!p->isVisible());
    // value(0) gives an empty record if nothing is stored, so the comparisons below fail cleanly
    // instead of reading past the end of the list.
    const TAccountMsg stored = m_fixture->store(7).accounts().value(0);
    QCOMPARE(QFileInfo(stored.CaFile).canonicalFilePath(), QFileInfo(caFile).canonicalFilePath());
    QCOMPARE(stored.TrustedCerts, QStringList{kept});
    // The remembered password survives the edit.
    QCOMPARE(stored.AccountPswd, QStringLiteral("pw-a"));
}

void tst_TfmViewAccount::caFileWithoutCertificatesIsRefused()
{
    add(QStringLiteral("a@qiv.test"));
    QTemporaryDir dir;
    const QString notCa = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(notCa);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a certificate\n");
    // Closing writes the text out before the dialog looks at the file. It exists and can be read,
    // so only its contents can be the reason for refusing it.
    f.close();
    auto p = openProperty(QStringLiteral("a@qiv.test"));
    QVERIFY(p);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("accountProperty.caFile"), qiv::ui::IDOK);
    QTest::mouseClick(p->TabControl, Qt::LeftButton, {}, p->TabControl->tabRect(1).center());
    retype(p->EdtCaFile, notCa);
    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
    // Exactly one question is expected, the refusal of the file, and the checks below make sure
    // that BtnOK neither closed the dialog nor stored the path.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("accountProperty.caFile")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("没有可用的 CA 证书")));
    QVERIFY(p->isVisible());
    QCOMPARE(m_fixture->store(7).accounts().value(0).CaFile, QString());
}

void tst_TfmViewAccount::nothingHappensWithoutBothLists()
{
    // Person 7 has no accounts in this test; the calls below must return whatever the store holds.
    MailStore store = m_fixture->store(7);
    QList<TAccountMsg> added;
    // A dialog opened here would wait for a click that never comes.
    ViewMailAccounts(store, &added, nullptr);
    ViewMailAccounts(store, nullptr, nullptr);
    // Getting this far is the main check, since an open dialog would have blocked the calls above;
    // the list must also be untouched.
    QVERIFY(added.isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_TfmViewAccount)
#include "tst_TfmViewAccount.moc"
