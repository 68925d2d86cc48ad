/*
 * Drives the login dialog as a user would, with simulated keys, input-method commits and mouse
 * clicks, and checks who ends up logged in and what is stored. Each test builds its own
 * UsersFixture, and most fill it with the same small office. The steps are handed to onModal
 * before RunLoginDialog opens the dialog, so they run while that call is still waiting; the checks
 * after it read the result, the user id, appUser() and the database rows. Message boxes are
 * answered by a ScriptedAnswers object, which also records what was asked.
 */
#include "tests/users/UsersFixture_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "users/PasswordHash.h"
#include "users/RightsBlob.h"
#include "users/TUserLoginDialog.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtGui/QInputMethodEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyleOption>

using qiv::test::onModal;
using qiv::test::UsersFixture;
using qiv::ui::ScriptedAnswers;
using Dialog = TUserLoginDialog;

namespace {

// Mixes capital and small ASCII letters with Chinese ones, so a single value exercises both input
// paths of type() and lets a test show that letter case counts for the administrator.
const QString kAdminPassword = QStringLiteral("Admin口令");

// Group 北区 (2) under the domain 总部 (1): li (4, under the duty 经理 3) and wang (5); a
// sub-group 一组 (6) with sun (7). The administrator password is kAdminPassword.
void addOffice(UsersFixture &f)
{
    // The parent links build the tree the tests rely on: 1 is the root with parent -1, 2 hangs
    // under 1, and so on. Changing a gid or a parent here shifts the expected ids, department
    // labels and inherited rights further down.
    f.addUser({.gid = 1, .name = QStringLiteral("总部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2});
    // li's password "Secret1" as this program keeps a person's: its letters A to Z lowered.
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 3, .password = QStringLiteral("secret1"), .flags = 5});
    // No flags are given for wang, and the tests expect 0 for him. His password has no letters A
    // to Z, so lowering leaves it as it is.
    f.addUser({.gid = 5, .name = QStringLiteral("wang"), .type = 3, .parent = 2, .password = QStringLiteral("王的口令")});
    f.addUser({.gid = 6, .name = QStringLiteral("一组"), .type = 1, .parent = 2});
    f.addUser({.gid = 7, .name = QStringLiteral("sun"), .type = 3, .parent = 6, .password = QStringLiteral("s")});
    // With a hash stored, an administrator login is checked against it. Tests that want the state
    // without an administrator password leave out this office or remove the value afterwards.
    f.setAdminValue(UsersFixture::quickHash(kAdminPassword));
}

// ASCII as key strokes; other text as an input method commits it.
void type(QWidget *edit, const QString &text)
{
    // Holds the run of ASCII characters not yet sent. "Admin口令" becomes the key strokes "Admin",
    // then one commit for 口 and one for 令.
    QString ascii;
    const auto flush = [&] {
        QTest::keyClicks(edit, ascii);
        ascii.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            ascii += c;
            continue;
        }
        // Sends the waiting key strokes before the commit, to keep the order of the text. Without
        // this, "ab口c" would arrive as "口abc".
        flush();
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(edit, &commit);
    }
    // Sends the ASCII characters after the last commit; with an empty buffer this types nothing.
    flush();
}

// Types the credentials on the login page as a user would and confirms with the button.
void enter(Dialog *d, const QString &name, const QString &password, bool changePassword = false)
{
    // The steps work only from the login page, so after a failure the caller has to click Retry
    // before calling this again.
    QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
    // The name is filled in before the password because changing the name clears the password
    // field. An empty name stays empty and means the administrator.
    d->UserName->lineEdit()->clear();
    if (!name.isEmpty())
        type(d->UserName->lineEdit(), name);
    d->UserPswd->clear();
    if (!password.isEmpty())
        type(d->UserPswd, password);
    // A click toggles the box, so it is sent only when the state differs from the wanted one; a
    // tick left from an earlier attempt is handled too. The point near the left edge, at half
    // height, hits the indicator even when the widget is wider than its text.
    if (changePassword != d->ChkBoxNewPswd->isChecked())
        QTest::mouseClick(d->ChkBoxNewPswd, Qt::LeftButton, {}, QPoint(4, d->ChkBoxNewPswd->height() / 2));
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
}

// Fills both fields and confirms, without judging the outcome: the pair may be blank or different
// on purpose, and the caller checks which page follows. Both fields are cleared first, so it can
// be called again after a refusal.
void newPassword(Dialog *d, const QString &first, const QString &second)
{
    QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
    d->Pswd1->clear();
    d->Pswd2->clear();
    type(d->Pswd1, first);
    type(d->Pswd2, second);
    QTest::mouseClick(d->btnOK2, Qt::LeftButton);
}

// Runs one whole login and returns its result, with the id of the person in userId. The id is 0
// both for the administrator and for nobody, so callers look at the result or at IsAdmin as well.
bool login(std::function<void(Dialog *)> steps, int &userId, QWidget *mainWindow = nullptr)
{
    // Has to come before RunLoginDialog, which returns only when the dialog is finished; steps
    // registered after it would come too late.
    onModal<Dialog>(std::move(steps));
    // The first argument, 0, demands no privilege bits. missingPrivilegeBitsFail calls
    // RunLoginDialog itself because it needs other values there.
    return RunLoginDialog(0, mainWindow, userId, nullptr);
}

// Reads the administrator's stored password value. A null value comes back as an empty string, so
// this cannot tell the two apart; the test about a missing row counts rows instead.
QString adminValue(UsersFixture &f)
{
    return f.scalar(QStringLiteral("SELECT lastvalue FROM aq_setup WHERE key_name = 'id'")).toString();
}

} // namespace

// Qt Test calls the private slots in the order declared. A slot ending in _data fills a table, and
// the slot of the same name without that ending then runs once for each row.
class tst_TUserLoginDialog : public QObject
{
    Q_OBJECT
private slots:
    void credentialsDecideWhoLogsIn_data();
    void credentialsDecideWhoLogsIn();
    void retryClearsThePasswordAndCountsTheFailure();
    void thirdFailureEndsTheLogin();
    void cancelledLoginLeavesNoOneLoggedIn();
    void firstAdministratorLoginSetsAPasswordFirst();
    void firstAdministratorPasswordCannotBeSkipped();
    void scrambledAdministratorValueIsReplacedByItsHash();
    void plainPersonValueIsReplacedByItsHash();
    void olderHashKeepsTheTypedCaseUntilItsOwnerLogsIn();
    void personWithoutAPasswordIsRefusedWithAReason_data();
    void personWithoutAPasswordIsRefusedWithAReason();
    void emptyNewPasswordIsRefused();
    void passwordChangeWritesTheRowThatWasChecked();
    void givingUpAChangeStillLogsIn();
    void administratorChangesPassword();
    void damagedRightsRefuseThePersonWithAReason();
    void personRightsReachStateAndMenus();
    void missingPrivilegeBitsFail();
    void departmentsListTheirPersons();
    void enterWalksTheFields();
    void enterGoesOnFromTheLastFieldAndTheButtonConfirms_data();
    void enterGoesOnFromTheLastFieldAndTheButtonConfirms();
    void passwordFieldsShowStars();
    void administratorOnLocalTablesIsWarned();
};

// The rows cover both kinds of login. The column userId alone does not tell success from failure,
// since it is 0 for the administrator and for a refused entry; ok and admin make the difference.
void tst_TUserLoginDialog::credentialsDecideWhoLogsIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("userId");
    QTest::newRow("person") << QStringLiteral("li") << QStringLiteral("Secret1") << true << false << 4;
    // A person is found whatever the letter case of the typed name.
    QTest::newRow("person, name in other case") << QStringLiteral("LI") << QStringLiteral("Secret1") << true << false << 4;
    QTest::newRow("person, chinese password") << QStringLiteral("wang") << QStringLiteral("王的口令") << true << false << 5;
    // The stored hash is of "secret1", so "Secret1", "secret1" and "SECRET1" all have to open li's
    // account.
    QTest::newRow("person, password in other case") << QStringLiteral("li") << QStringLiteral("secret1") << true << false << 4;
    QTest::newRow("person, password in capitals") << QStringLiteral("LI") << QStringLiteral("SECRET1") << true << false << 4;
    QTest::newRow("person, wrong password") << QStringLiteral("li") << QStringLiteral("nope") << false << false << 0;
    QTest::newRow("unknown person") << QStringLiteral("nobody") << QStringLiteral("Secret1") << false << false << 0;
    QTest::newRow("administrator") << QString() << kAdminPassword << true << true << 0;
    // Unlike a person's, the administrator's password is compared with its letter case: a small
    // "a" in place of "A" is a wrong entry.
    QTest::newRow("administrator, other case") << QString() << QStringLiteral("admin口令") << false << false << 0;
    // Once a password is set, a blank one is an ordinary wrong entry and does not lead to the page
    // for a new password.
    QTest::newRow("administrator, empty password") << QString() << QString() << false << false << 0;
    // The administrator's password counts only with an empty name; with "li" it is compared with
    // li's password and fails.
    QTest::newRow("administrator password with a name") << QStringLiteral("li") << kAdminPassword << false << false << 0;
}

void tst_TUserLoginDialog::credentialsDecideWhoLogsIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(bool, admin);
    QFETCH(int, userId);
    UsersFixture f;
    addOffice(f);
    int id = 0;
    const bool result = login(
        [&](Dialog *d) {
            enter(d, name, password);
            // A refused entry leaves the dialog open on the retry page, so the steps cancel it
            // there to let RunLoginDialog return. An accepted one closes the dialog by itself.
            if (!ok) {
                QCOMPARE(d->currentPage(), int(Dialog::RetryPage));
                QTest::mouseClick(d->btnCancel, Qt::LeftButton);
            }
        },
        id);
    QCOMPARE(result, ok);
    QCOMPARE(appUser().IsAdmin, admin);
    QCOMPARE(id, userId);
    // The state keeps the name as it was typed, not as the row spells it: the row "LI" logs in
    // person 4, stored as "li", and expects "LI" here. For the administrator and for a refusal it
    // stays empty.
    QCOMPARE(appUser().CurrentUserName, ok && !admin ? name : QString());
    if (ok && !admin) {
        // Only persons 4 and 5 get this far: li carries the flags 5 from addOffice, wang the
        // default 0.
        QCOMPARE(appUser().CurrentUserFlag, userId == 4 ? 5 : 0);
        // A person gets a list even though the office stores no rights at all, so an existing list
        // marks a person's login and a missing one any other outcome.
        QVERIFY(appUser().HiddenNodes);
    } else {
        // The administrator gets no lists.
        QVERIFY(!appUser().HiddenNodes);
    }
}

void tst_TUserLoginDialog::retryClearsThePasswordAndCountsTheFailure()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            enter(d, QStringLiteral("li"), QStringLiteral("wrong"));
            QCOMPARE(d->currentPage(), int(Dialog::RetryPage));
            QCOMPARE(d->FailCount, 1);
            QTest::mouseClick(d->btnRetry, Qt::LeftButton);
            QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
            QVERIFY(d->UserPswd->text().isEmpty());
            QCOMPARE(d->UserName->currentText(), QStringLiteral("li"));
            // Types into the password field directly, because enter() would clear and retype the
            // name and hide whether Retry had kept it.
            type(d->UserPswd, QStringLiteral("Secret1"));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        },
        id));
    QCOMPARE(id, 4);
}

void tst_TUserLoginDialog::thirdFailureEndsTheLogin()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    // Collects the page reached after each attempt, with -1 for a dialog that is no longer shown.
    QList<int> pages;
    QVERIFY(!login(
        [&](Dialog *d) {
            for (int i = 0; i < 3; ++i) {
                // The second attempt uses the empty name, that is the administrator, and the
                // others use li. The failures are thus counted together, not per name: three mixed
                // ones are enough to end the login.
                enter(d, i == 1 ? QString() : QStringLiteral("li"), QStringLiteral("wrong"));
                pages << (d->isVisible() ? d->currentPage() : -1);
                // Retry leads back to the login page, which enter() demands; after the third
                // failure there is nothing left to click.
                if (d->isVisible())
                    QTest::mouseClick(d->btnRetry, Qt::LeftButton);
            }
        },
        id));
    QCOMPARE(pages, (QList<int>{Dialog::RetryPage, Dialog::RetryPage, -1}));
    QVERIFY(!appUser().IsAdmin);
    QVERIFY(appUser().CurrentUserName.isEmpty());
}

void tst_TUserLoginDialog::cancelledLoginLeavesNoOneLoggedIn()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(!login(
        [](Dialog *d) {
            // The credentials are right, so it is the cancelling alone that keeps li out.
            type(d->UserName->lineEdit(), QStringLiteral("li"));
            type(d->UserPswd, QStringLiteral("Secret1"));
            QTest::mouseClick(d->btnCancel2, Qt::LeftButton);
        },
        id));
    QCOMPARE(id, 0);
    QVERIFY(!appUser().IsAdmin);
    QVERIFY(appUser().CurrentUserName.isEmpty());
    QVERIFY(!appUser().HiddenNodes);
}

void tst_TUserLoginDialog::firstAdministratorLoginSetsAPasswordFirst()
{
    UsersFixture f; // a fresh database: the row "id" is empty
    QCOMPARE(adminValue(f), QString());
    qiv::ui::ScriptedAnswers answers;
    // Registered before the dialog runs, because the message appears while the steps are still at
    // work.
    answers.answer(QStringLiteral("login.emptyAdminPassword"), qiv::ui::IDOK);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            // Whatever is typed, nobody gets in with no password set: the new password comes first.
            enter(d, QString(), QString());
            QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
            QVERIFY(d->lblFirstAdmin->isVisible());
            newPassword(d, QString(), QString());
            QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
            // The two entries differ only in their last character, 令 against 今, so the comparison
            // has to cover the whole text.
            newPassword(d, QStringLiteral("新口令"), QStringLiteral("新口今"));
            QCOMPARE(d->currentPage(), int(Dialog::MismatchPage));
            QTest::mouseClick(d->btnRetry2, Qt::LeftButton);
            QVERIFY(d->Pswd1->text().isEmpty() && d->Pswd2->text().isEmpty());
            newPassword(d, QStringLiteral("新口令"), QStringLiteral("新口令"));
        },
        id));
    // The message came up exactly once in the whole walk; the differing pair has a page of its own
    // and asks nothing here.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("login.emptyAdminPassword")});
    QVERIFY(appUser().IsAdmin);
    // The new password is stored as a hash, never as typed, and the row that was empty before now
    // holds it.
    const QString stored = adminValue(f);
    QVERIFY(qiv::users::isPasswordHash(stored));
    QVERIFY(qiv::users::verifyPassword(stored, QStringLiteral("新口令")));

    // From now on the empty password is wrong and the new one lets the administrator in.
    QVERIFY(!login(
        [](Dialog *d) {
            enter(d, QString(), QString());
            QCOMPARE(d->currentPage(), int(Dialog::RetryPage));
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        },
        id));
    QVERIFY(login([](Dialog *d) { enter(d, QString(), QStringLiteral("新口令")); }, id));
    QVERIFY(appUser().IsAdmin);
}

void tst_TUserLoginDialog::firstAdministratorPasswordCannotBeSkipped()
{
    UsersFixture f;
    addOffice(f);
    // Differs from a fresh database, where the row exists but is empty. Both must lead to the page
    // for a new password.
    f.setAdminValue(std::nullopt); // no row at all
    int id = 0;
    QVERIFY(!login(
        [](Dialog *d) {
            enter(d, QString(), QStringLiteral("随便"));
            QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
            // Giving up here does not log anyone in, unlike the same button during a voluntary
            // change, because no password has been checked yet.
            QTest::mouseClick(d->btnCancelNew, Qt::LeftButton);
            // Back at the start, not logged in; a person can still log in from here.
            QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
            QVERIFY(!appUser().IsAdmin);
            QTest::mouseClick(d->btnCancel2, Qt::LeftButton);
        },
        id));
    QVERIFY(!appUser().IsAdmin);
    // Opening and leaving the page for a new password must not create the row as a side effect.
    QVERIFY(f.scalar(QStringLiteral("SELECT COUNT(*) FROM aq_setup WHERE key_name = 'id'")).toInt() == 0);
}

void tst_TUserLoginDialog::scrambledAdministratorValueIsReplacedByItsHash()
{
    UsersFixture f;
    // Stores the administrator's password in the scrambled form that is not a hash, so the login
    // has to recognise it, check against it and then replace it.
    f.setAdminValue(ScrambleIniValue(QStringLiteral("Old1"), QString()));
    int id = 0;
    QVERIFY(!login(
        [](Dialog *d) {
            enter(d, QString(), QStringLiteral("old1"));
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        },
        id));
    // The wrong entry, "old1" for "Old1", must leave the stored value as it was; only a successful
    // login may replace it.
    QVERIFY(!qiv::users::isPasswordHash(adminValue(f)));
    QVERIFY(login([](Dialog *d) { enter(d, QString(), QStringLiteral("Old1")); }, id));
    QVERIFY(appUser().IsAdmin);
    QVERIFY(qiv::users::verifyPassword(adminValue(f), QStringLiteral("Old1")));
    // Logs in once more, this time against the hash the previous login wrote.
    QVERIFY(login([](Dialog *d) { enter(d, QString(), QStringLiteral("Old1")); }, id));
}

void tst_TUserLoginDialog::plainPersonValueIsReplacedByItsHash()
{
    UsersFixture f;
    addOffice(f);
    // As an older program stored it: plain, longer than its 15-character column ever allowed.
    const QString plain = QStringLiteral("PlainPassword-0123456789");
    // The value goes into the column Pswd as plain text, while PswdHash is left for the login to
    // fill.
    f.addUser({.gid = 8, .name = QStringLiteral("zhou"), .type = 3, .parent = 2, .plain = plain});
    int id = 0;
    QVERIFY(!login(
        [&](Dialog *d) {
            // One character short: 23 of the 24 characters. That is still more than 15, so a check
            // that looked only at the first 15 would wrongly let it in.
            enter(d, QStringLiteral("zhou"), plain.chopped(1));
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        },
        id));
    // The refused entry must not start the conversion: the plain value is still there for the
    // right one.
    QCOMPARE(f.scalar(QStringLiteral("SELECT Pswd FROM User_aq WHERE GID = 8")).toString(), plain);
    QVERIFY(login([&](Dialog *d) { enter(d, QStringLiteral("zhou"), plain); }, id));
    QCOMPARE(id, 8);
    // After the right entry the plain value is gone from Pswd and only the hash remains. Leaving
    // it in place would defeat the replacement.
    QVERIFY(f.scalar(QStringLiteral("SELECT Pswd FROM User_aq WHERE GID = 8")).isNull());
    QCOMPARE(qiv::users::verifyPersonPassword(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 8")).toString(),
                                              plain),
             qiv::users::PersonPasswordCheck::Right);
    // The hash was made from the lowered password, so after the conversion capitals are accepted
    // as well.
    QVERIFY(login([&](Dialog *d) { enter(d, QStringLiteral("zhou"), plain.toUpper()); }, id));
}

// A hash made of the password as typed, as an earlier version of this program stored it.
void tst_TUserLoginDialog::olderHashKeepsTheTypedCaseUntilItsOwnerLogsIn()
{
    UsersFixture f;
    addOffice(f);
    // The fixture hashes the text as given, capitals included, which makes this the older kind of
    // hash.
    f.addUser({.gid = 8, .name = QStringLiteral("zhou"), .type = 3, .parent = 2, .password = QStringLiteral("MiXed9")});
    int id = 0;
    QVERIFY(!login(
        [&](Dialog *d) {
            enter(d, QStringLiteral("zhou"), QStringLiteral("mixed9"));
            QCOMPARE(d->currentPage(), int(Dialog::RetryPage));
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        },
        id));
    QVERIFY(login([&](Dialog *d) { enter(d, QStringLiteral("zhou"), QStringLiteral("MiXed9")); }, id));
    QCOMPARE(id, 8);
    // That login replaced the hash: from now on the letter case does not count.
    const QString hash = f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 8")).toString();
    // verifyPassword compares exactly, so a match with "mixed9" shows that the new hash was made
    // from the lowered form.
    QVERIFY(qiv::users::verifyPassword(hash, QStringLiteral("mixed9")));
    QVERIFY(login([&](Dialog *d) { enter(d, QStringLiteral("ZHOU"), QStringLiteral("MIXED9")); }, id));
    QCOMPARE(id, 8);
    // A hash that is already of the lowered form is left alone: the login just before did not
    // write it again.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 8")).toString(), hash);
}

// Having no password comes in two stored shapes, no value at all and an empty string. Typing
// something makes no difference to the refusal.
void tst_TUserLoginDialog::personWithoutAPasswordIsRefusedWithAReason_data()
{
    QTest::addColumn<bool>("emptyValueStored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("created without a password") << false << QString();
    QTest::newRow("created without a password, something typed") << false << QStringLiteral("abc");
    QTest::newRow("an empty value an older program stored") << true << QString();
}

void tst_TUserLoginDialog::personWithoutAPasswordIsRefusedWithAReason()
{
    QFETCH(bool, emptyValueStored);
    QFETCH(QString, typed);
    UsersFixture f;
    addOffice(f);
    // With nullopt no plain value is stored, with "" an empty one is. The second must not count as
    // a password that a blank entry would match.
    f.addUser({.gid = 9, .name = QStringLiteral("qian"), .type = 3, .parent = 2,
               .plain = emptyValueStored ? std::optional<QString>(QStringLiteral("")) : std::nullopt});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("login.noPassword"), qiv::ui::IDOK);
    int id = 0;
    QVERIFY(!login(
        [&](Dialog *d) {
            enter(d, QStringLiteral("qian"), typed);
            // Told at once, not counted as a wrong entry; the login page stays for another name.
            QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
            QCOMPARE(d->FailCount, 0);
            QVERIFY(d->UserPswd->text().isEmpty());
            QTest::mouseClick(d->btnCancel2, Qt::LeftButton);
        },
        id));
    // The reason is given once, in a message of its own, instead of the retry page that follows a
    // wrong entry.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("login.noPassword")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("用户“qian”还没有口令，不能登录。\r\n请系统管理员为其设置口令。"));
    QCOMPARE(id, 0);
    QVERIFY(appUser().CurrentUserName.isEmpty());
    // Nothing typed became his password.
    QVERIFY(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 9")).isNull());
}

void tst_TUserLoginDialog::emptyNewPasswordIsRefused()
{
    UsersFixture f;
    addOffice(f);
    ScriptedAnswers answers;
    // A person's blank new password has a message context of its own, different from the one for
    // the administrator's first password.
    answers.answer(QStringLiteral("login.emptyPassword"), qiv::ui::IDOK);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            enter(d, QStringLiteral("wang"), QStringLiteral("王的口令"), true);
            newPassword(d, QString(), QString());
            QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
            // The old password was right, so leaving the change logs wang in all the same, and
            // login() returns true.
            QTest::mouseClick(d->btnCancelNew, Qt::LeftButton);
        },
        id));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("login.emptyPassword")});
    // The blank pair must not have been stored: a blank entry is still wrong, and the old password
    // still works below.
    QVERIFY(!login(
        [](Dialog *d) {
            enter(d, QStringLiteral("wang"), QString());
            QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        },
        id));
    QVERIFY(login([](Dialog *d) { enter(d, QStringLiteral("wang"), QStringLiteral("王的口令")); }, id));
}

void tst_TUserLoginDialog::passwordChangeWritesTheRowThatWasChecked()
{
    UsersFixture f;
    addOffice(f);
    // Two persons whose names differ in letter case only.
    f.addUser({.gid = 8, .name = QStringLiteral("LI"), .type = 3, .parent = 2, .password = QStringLiteral("Other8")});
    // Kept to compare with later: the change belongs to person 8 and must not touch this row.
    const QString before4 = f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 4")).toString();
    // 40 times "x" and one more character, 41 in all, to show that nothing is cut off on the way
    // to the hash.
    const QString longPassword = QString(40, QLatin1Char('x')) + QStringLiteral("尾");
    int id = 0;
    QVERIFY(login(
        [&](Dialog *d) {
            // The leading space is part of the name. It is not trimmed away, so no person matches
            // and the entry counts as wrong.
            enter(d, QStringLiteral(" LI"), QStringLiteral("Other8"), true);
            QCOMPARE(d->currentPage(), int(Dialog::RetryPage));
            QTest::mouseClick(d->btnRetry, Qt::LeftButton);
            // Typed as "li" but with the password of "LI": the check passes on row 8, not on row
            // 4, whose password is "secret1". The new password must go to that checked row; a
            // write by name could hit the other one.
            enter(d, QStringLiteral("li"), QStringLiteral("Other8"), true);
            QCOMPARE(d->UserPanel->text(), QStringLiteral("li"));
            newPassword(d, longPassword, longPassword);
        },
        id));
    QCOMPARE(id, 8);
    QCOMPARE(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 4")).toString(), before4);
    // Kept whole: the 41st character counts.
    const QString after8 = f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 8")).toString();
    QVERIFY(qiv::users::verifyPassword(after8, longPassword));
    // The first 40 characters alone must fail, otherwise the last one would have been dropped
    // before hashing.
    QVERIFY(!qiv::users::verifyPassword(after8, longPassword.left(40)));
}

void tst_TUserLoginDialog::givingUpAChangeStillLogsIn()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            enter(d, QStringLiteral("wang"), QStringLiteral("王的口令"), true);
            // Two different entries lead to the mismatch page, and nothing is written.
            newPassword(d, QStringLiteral("a"), QStringLiteral("b"));
            QCOMPARE(d->currentPage(), int(Dialog::MismatchPage));
            // Cancelling there gives up only the change. The login itself was already accepted, so
            // id is 5 and the old password stays valid.
            QTest::mouseClick(d->btnCancelMismatch, Qt::LeftButton);
        },
        id));
    QCOMPARE(id, 5);
    QVERIFY(login([](Dialog *d) { enter(d, QStringLiteral("wang"), QStringLiteral("王的口令")); }, id));
}

void tst_TUserLoginDialog::administratorChangesPassword()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            enter(d, QString(), kAdminPassword, true);
            // The hint for the first administrator login appears only while no password is set;
            // here it is an ordinary change.
            QVERIFY(!d->lblFirstAdmin->isVisible());
            QCOMPARE(d->UserPanel->text(), QString());
            // The quote character has to reach the hash unchanged, and so does the capital S,
            // since the administrator's password keeps its letter case.
            newPassword(d, QStringLiteral("Second\"2"), QStringLiteral("Second\"2"));
        },
        id));
    QVERIFY(appUser().IsAdmin);
    QVERIFY(qiv::users::verifyPassword(adminValue(f), QStringLiteral("Second\"2")));
}

void tst_TUserLoginDialog::damagedRightsRefuseThePersonWithAReason()
{
    UsersFixture f;
    addOffice(f);
    // Puts unreadable rights on group 2, which li belongs to through the duty 3. The literal is
    // split because a hex escape takes all hex digits that follow: unsplit, "\x0210" would be read
    // as a single escape. The length 4 is given explicitly, so the array does not depend on a
    // terminator.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 2"), {QByteArray("\x06\x02" "10", 4)});
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("login.rightsDamaged"), qiv::ui::IDOK);
    int id = 0;
    // The call returns true because of the administrator's login at the end of the steps, not
    // because of li.
    QVERIFY(login(
        [](Dialog *d) {
            enter(d, QStringLiteral("li"), QStringLiteral("Secret1"));
            // Still at the start: the administrator can log in to repair the rights.
            QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
            QCOMPARE(d->FailCount, 0);
            enter(d, QString(), kAdminPassword);
        },
        id));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("login.rightsDamaged")});
    QVERIFY(answers.asked().constFirst().text.contains(QStringLiteral("节点权限数据已损坏")));
    QVERIFY(appUser().IsAdmin);
    // Nothing of li's refused attempt may remain: no id, no lists, no name.
    QCOMPARE(id, 0);
    QVERIFY(!appUser().HiddenNodes);
    QVERIFY(appUser().CurrentUserName.isEmpty());
}

void tst_TUserLoginDialog::personRightsReachStateAndMenus()
{
    UsersFixture f;
    addOffice(f);
    // Three nodes in a chain, 10 above 11 above 12. Only 10 is stored as hidden, yet the state
    // must also list 11 and 12, because hiding a node hides what lies below it.
    f.addNode(10, 0, 0);
    f.addNode(11, 10, 0);
    f.addNode(12, 11, 2);
    // The rights are written to the group, not to li, so the login has to collect them from the
    // groups above the person.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ?, GroupMenu = ? WHERE GID = 2"),
           {qiv::users::writeNodeRights({{QStringLiteral("10")}, {QStringLiteral("20")}}),
            qiv::users::writeMenuRights({QStringLiteral("mnuTools")})});
    QMainWindow window;
    QAction *tools = window.menuBar()->addAction(QStringLiteral("工具"));
    // The stored menu right names the action by its object name, so the two strings must be the
    // same.
    tools->setObjectName(QStringLiteral("mnuTools"));
    int id = 0;
    // The window is passed along because the login itself switches off the menu entries the person
    // may not use.
    QVERIFY(login([](Dialog *d) { enter(d, QStringLiteral("li"), QStringLiteral("Secret1")); }, id, &window));
    QCOMPARE(*appUser().HiddenNodes, (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    // Node 20 was never added to the tree, and the list still carries it as stored.
    QCOMPARE(appUser().BrowseOnlyNodes, QStringList{QStringLiteral("20")});
    QVERIFY(!tools->isEnabled());
}

void tst_TUserLoginDialog::missingPrivilegeBitsFail()
{
    UsersFixture f;
    addOffice(f);
    // li's flags are 5, in binary 101. Bit 4 is set in them, so the first round succeeds; bit 2 is
    // not, so the second fails although the password is right.
    for (const int required : {4, 2}) {
        onModal<Dialog>([=](Dialog *d) {
            enter(d, QStringLiteral("li"), QStringLiteral("Secret1")); // li holds 5 = 4 + 1
            // An accepted login has already closed the dialog; a refused one is still open and
            // must be cancelled for RunLoginDialog to return.
            if (d->isVisible())
                QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        });
        int id = 0;
        QCOMPARE(RunLoginDialog(required, nullptr, id, nullptr), required == 4);
    }
}

void tst_TUserLoginDialog::departmentsListTheirPersons()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            QStringList departments;
            for (int i = 0; i < d->UserClass->count(); ++i)
                departments << d->UserClass->itemText(i);
            // The first entry stands for everybody, then comes one entry per group, labelled with
            // its direct parent only: 一组 shows as 北区/一组, without 总部. The domain and the duty get
            // no entry of their own.
            QCOMPARE(departments, (QStringList{QStringLiteral("全部"), QStringLiteral("总部/北区"), QStringLiteral("北区/一组")}));
            QStringList all;
            for (int i = 0; i < d->UserName->count(); ++i)
                all << d->UserName->itemText(i);
            QCOMPARE(all, (QStringList{QStringLiteral("li"), QStringLiteral("wang"), QStringLiteral("sun")}));
            // No person is preselected, since an empty name means the administrator.
            QVERIFY(d->UserName->currentText().isEmpty());
            // Entry 1 is 总部/北区. Choosing it refills the list of names, so the index 1 used below
            // counts within the shorter list.
            d->UserClass->setCurrentIndex(1);
            QStringList north;
            for (int i = 0; i < d->UserName->count(); ++i)
                north << d->UserName->itemText(i);
            // The duty's person and the group's, not the sub-group's.
            QCOMPARE(north, (QStringList{QStringLiteral("li"), QStringLiteral("wang")}));
            d->UserName->setCurrentIndex(1);
            QCOMPARE(d->UserName->currentText(), QStringLiteral("wang"));
            type(d->UserPswd, QStringLiteral("王的口令"));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        },
        id));
    QCOMPARE(id, 5);
}

void tst_TUserLoginDialog::enterWalksTheFields()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            // The name is typed into the line edit inside the editable combo box. Either of the
            // two may report the focus, which is why the checks below accept both.
            QLineEdit *name = d->UserName->lineEdit();
            name->setFocus();
            type(name, QStringLiteral("li"));
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(d->UserPswd->hasFocus());
            type(d->UserPswd, QStringLiteral("x"));
            QTest::keyClick(d->UserPswd, Qt::Key_Return, Qt::ShiftModifier);
            QVERIFY(name->hasFocus() || d->UserName->hasFocus());
            // Focus by Enter selects the name, as Tab does: go to its end and take one letter off.
            QTest::keyClick(name, Qt::Key_End);
            // Leaves "l" in the field, a real change of the name; the "i" typed further down
            // restores "li".
            QTest::keyClick(name, Qt::Key_Backspace);
            // Changing the name clears the password.
            QVERIFY(d->UserPswd->text().isEmpty());
            type(name, QStringLiteral("i"));
            QTest::keyClick(name, Qt::Key_Return);
            // Enter in the password, the page's last field, goes on to the next control and
            // confirms nothing; Shift+Enter comes back.
            type(d->UserPswd, QStringLiteral("Secret1"));
            QTest::keyClick(d->UserPswd, Qt::Key_Return);
            QVERIFY(d->ChkBoxNewPswd->hasFocus());
            // The control reached shows its focus frame, as after Tab: the person sees where
            // Enter went.
            QStyleOptionButton shown;
            // initFrom copies the widget's present state into the option, the same state a style
            // draws from. State_KeyboardFocusChange is what makes many styles draw the frame, so
            // having the focus alone would not be enough.
            shown.initFrom(d->ChkBoxNewPswd);
            QVERIFY(shown.state.testFlag(QStyle::State_HasFocus));
            QVERIFY(shown.state.testFlag(QStyle::State_KeyboardFocusChange));
            // Enter in the password field must not have confirmed: the page is the same and the
            // password still stands.
            QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
            QCOMPARE(d->UserPswd->text(), QStringLiteral("Secret1"));
            d->UserPswd->setFocus();
            QTest::keyClick(d->UserPswd, Qt::Key_Return, Qt::ShiftModifier);
            QVERIFY(name->hasFocus() || d->UserName->hasFocus());
            d->ChkBoxNewPswd->setFocus();
            // There Enter is the dialog's: its default button logs in.
            QTest::keyClick(d->ChkBoxNewPswd, Qt::Key_Return);
        },
        id));
    QCOMPARE(id, 4);
}

// Return and the keypad's Enter go on from a page's last field to the next control, where they
// confirm the page: the login, then the administrator's first password.
void tst_TUserLoginDialog::enterGoesOnFromTheLastFieldAndTheButtonConfirms_data()
{
    // Qt reports the two keys with different codes, so handling only one of them would leave the
    // other without effect.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void tst_TUserLoginDialog::enterGoesOnFromTheLastFieldAndTheButtonConfirms()
{
    QFETCH(int, key);
    UsersFixture f; // a fresh database: no administrator password yet
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("login.emptyAdminPassword"), qiv::ui::IDOK);
    int id = 0;
    QVERIFY(login(
        [key](Dialog *d) {
            d->UserPswd->setFocus();
            // The password field is left blank on purpose: with no administrator password stored,
            // confirming leads to the page for the first one whatever was typed.
            QTest::keyClick(d->UserPswd, Qt::Key(key));
            QCOMPARE(d->currentPage(), int(Dialog::LoginPage));
            QVERIFY(d->ChkBoxNewPswd->hasFocus());
            // The check box does not use Enter itself, so the key reaches the dialog's default
            // button, which confirms the login page.
            QTest::keyClick(d->ChkBoxNewPswd, Qt::Key(key));
            QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
            type(d->Pswd1, QStringLiteral("abc123"));
            QTest::keyClick(d->Pswd1, Qt::Key(key));
            QVERIFY(d->Pswd2->hasFocus());
            type(d->Pswd2, QStringLiteral("abc123"));
            // Even in the last field Enter only moves on, to btnOK2; the password is not stored
            // until the button itself gets the key.
            QTest::keyClick(d->Pswd2, Qt::Key(key));
            QCOMPARE(d->currentPage(), int(Dialog::NewPasswordPage));
            QVERIFY(d->btnOK2->hasFocus());
            d->Pswd2->setFocus();
            // Shift reverses the direction: from the second field back to the first.
            QTest::keyClick(d->Pswd2, Qt::Key(key), Qt::ShiftModifier);
            QVERIFY(d->Pswd1->hasFocus());
            d->btnOK2->setFocus();
            QTest::keyClick(d->btnOK2, Qt::Key(key));
        },
        id));
    QVERIFY(appUser().IsAdmin);
    QVERIFY(qiv::users::verifyPassword(adminValue(f), QStringLiteral("abc123")));
}

void tst_TUserLoginDialog::passwordFieldsShowStars()
{
    UsersFixture f;
    addOffice(f);
    int id = 0;
    QVERIFY(login(
        [](Dialog *d) {
            d->UserPswd->setFocus();
            // One star per character, whether typed or committed by an input method: "ab口c" shows
            // four, while text() still returns what was entered.
            type(d->UserPswd, QStringLiteral("ab口c"));
            QCOMPARE(d->UserPswd->displayText(), QStringLiteral("****"));
            QCOMPARE(d->UserPswd->text(), QStringLiteral("ab口c"));
            // enter() clears the trial text first, then ticks the box for a change, which opens
            // the page with the other two password fields.
            enter(d, QStringLiteral("li"), QStringLiteral("Secret1"), true);
            type(d->Pswd1, QStringLiteral("new1"));
            type(d->Pswd2, QStringLiteral("new"));
            QCOMPARE(d->Pswd1->displayText(), QStringLiteral("****"));
            QCOMPARE(d->Pswd2->displayText(), QStringLiteral("***"));
            // Leaves the change while the two entries differ; the login already accepted still
            // counts, so login() returns true.
            QTest::mouseClick(d->btnCancelNew, Qt::LeftButton);
        },
        id));
}

void tst_TUserLoginDialog::administratorOnLocalTablesIsWarned()
{
    UsersFixture f;
    addOffice(f);
    // Set after the fixture is built and before the dialog runs, since the warning depends on this
    // shared flag at login time.
    appDatabases().UsesLocalDB = true;
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("login.adminLocalTables"), qiv::ui::IDOK);
    int id = 0;
    // The message is a warning only: the administrator is logged in all the same.
    QVERIFY(login([](Dialog *d) { enter(d, QString(), kAdminPassword); }, id));
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().constFirst().text, QStringLiteral("错误：Admin正在使用本地表！"));
    QCOMPARE(answers.asked().constFirst().caption, QStringLiteral("错误"));
    QCOMPARE(answers.asked().constFirst().icon, qiv::ui::Icon::Error);
}

// Supplies main() with a QApplication, which the widgets need, and runs the class. The moc file is
// included afterwards because a class with Q_OBJECT declared in a source file needs its generated
// code in the same translation unit.
QTEST_MAIN(tst_TUserLoginDialog)
#include "tst_TUserLoginDialog.moc"
