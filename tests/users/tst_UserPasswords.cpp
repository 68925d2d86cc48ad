/*
 * Checks who may log in with a stored password and how that password may be set, changed or first
 * created. Each test builds its own UsersFixture, fills it with addPersons, puts the acting user
 * into the shared appUser() where that matters, and then calls the functions under test. The
 * result is read back from User_aq, so a refusal has to show both in the exception or outcome and
 * in an unchanged row.
 */
#include "tests/users/UsersFixture_helper.h"

#include "users/PasswordHash.h"
#include "users/UserAdministration.h"
#include "users/UserPasswords.h"

#include "core/GlobalState.h"
#include "platform/text/Exception.h"

#include <QtTest/QTest>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// Group 北区 (2): li (4, password "Secret1"), zhou (6, the plain value an older program stored),
// qian (7, created without a password), sun (8, an empty plain value) and he (9, a hash of the
// empty password that an earlier version stored).
void addPersons(UsersFixture &f)
{
    // Fields not named in an initializer keep their defaults. That is what separates qian, with
    // neither password nor plain value, from sun, whose plain value is given but empty.
    f.addUser({.gid = 1, .name = QStringLiteral("总部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1});
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 2, .password = QStringLiteral("Secret1")});
    f.addUser({.gid = 6, .name = QStringLiteral("zhou"), .type = 3, .parent = 2, .plain = QStringLiteral("Old6")});
    f.addUser({.gid = 7, .name = QStringLiteral("qian"), .type = 3, .parent = 2});
    f.addUser({.gid = 8, .name = QStringLiteral("sun"), .type = 3, .parent = 2, .plain = QStringLiteral("")});
    f.addUser({.gid = 9, .name = QStringLiteral("he"), .type = 3, .parent = 2, .password = QStringLiteral("")});
}

// A NULL hash comes back as an empty string here, so this cannot tell NULL from empty. Checks that
// depend on the difference ask SQL or call isNull() on the value itself.
QString hashOf(UsersFixture &f, int gid)
{
    return f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = ?"), {gid}).toString();
}

} // namespace

class tst_UserPasswords : public QObject
{
    Q_OBJECT
private slots:
    void personWithoutAPasswordNeverMatches_data();
    void personWithoutAPasswordNeverMatches();
    void onlyTheAdministratorSetsAPersonsPassword_data();
    void onlyTheAdministratorSetsAPersonsPassword();
    void ownChangeNeedsTheCurrentPassword_data();
    void ownChangeNeedsTheCurrentPassword();
    void aNewPersonIsCreatedWithItsFirstPassword();
};

void tst_UserPasswords::personWithoutAPasswordNeverMatches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("gid");
    QTest::newRow("created without one, empty typed") << "qian" << "" << int(PersonCheck::NoPassword) << 7;
    // The capital letters still have to find qian (7): names are matched without regard to case,
    // whereas a password is not, as the row with "secret1" further down shows.
    QTest::newRow("created without one, something typed") << "QIAN" << "x" << int(PersonCheck::NoPassword) << 7;
    QTest::newRow("an empty older value") << "sun" << "" << int(PersonCheck::NoPassword) << 8;
    QTest::newRow("a hash of the empty password") << "he" << "" << int(PersonCheck::NoPassword) << 9;
    // Rejected carries gid 0, while NoPassword still identifies the person. An unknown name gives
    // the same result as a wrong password, Rejected and 0.
    QTest::newRow("a password, empty typed") << "li" << "" << int(PersonCheck::Rejected) << 0;
    QTest::newRow("a password, right") << "li" << "Secret1" << int(PersonCheck::Matched) << 4;
    QTest::newRow("an older value, right") << "zhou" << "Old6" << int(PersonCheck::Matched) << 6;
    QTest::newRow("nobody of that name") << "wu" << "" << int(PersonCheck::Rejected) << 0;
}

void tst_UserPasswords::personWithoutAPasswordNeverMatches()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    QFETCH(int, gid);
    UsersFixture f;
    addPersons(f);
    const PersonCheck check = checkPerson(name, typed);
    QCOMPARE(int(check.outcome), outcome);
    QCOMPARE(check.person.gid, gid);
    // Nothing is stored for a person refused: he still has no password.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq WHERE GID IN (7, 8) AND PswdHash IS NOT NULL")).toInt(), 0);
}

void tst_UserPasswords::onlyTheAdministratorSetsAPersonsPassword_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("set");
    QTest::newRow("the administrator") << true << "Given1" << true;
    QTest::newRow("the administrator, empty password") << true << "" << false;
    QTest::newRow("a colleague") << false << "Taken1" << false;
}

void tst_UserPasswords::onlyTheAdministratorSetsAPersonsPassword()
{
    QFETCH(bool, admin);
    QFETCH(QString, password);
    QFETCH(bool, set);
    UsersFixture f;
    addPersons(f);
    appUser().IsAdmin = admin;
    // The colleague is zhou (6) acting on li (4), so the refusal concerns another person's
    // password and not a change of one's own.
    appUser().CurrentUserID = admin ? 0 : 6;
    const QString before = hashOf(f, 4);
    if (set) {
        setPersonPassword(4, password);
        // The password is verified against the stored text, which keeps the test independent of
        // how the hash is written.
        QCOMPARE(verifyPersonPassword(hashOf(f, 4), password), PersonPasswordCheck::Right);
    } else {
        QVERIFY_THROWS_EXCEPTION(Exception, setPersonPassword(4, password));
        QCOMPARE(hashOf(f, 4), before);
    }
    // The old password must work exactly when nothing was set. After "Given1" is stored, "Secret1"
    // no longer matches; after a refusal it still does.
    QCOMPARE(checkPerson(QStringLiteral("li"), QStringLiteral("Secret1")).outcome == PersonCheck::Matched, !set);
}

void tst_UserPasswords::ownChangeNeedsTheCurrentPassword_data()
{
    QTest::addColumn<int>("gid");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("changed");
    QTest::newRow("the current password") << 4 << "Secret1" << "Next1" << true;
    QTest::newRow("a wrong current password") << 4 << "secret1" << "Next1" << false;
    QTest::newRow("the older plain value") << 6 << "Old6" << "Next6" << true;
    QTest::newRow("an empty new password") << 4 << "Secret1" << "" << false;
    // An empty current password is no proof for someone who has none, whether the column is NULL
    // (7) or holds a hash of the empty text (9). Neither can give himself a first password this
    // way.
    QTest::newRow("a person without a password") << 7 << "" << "Next7" << false;
    QTest::newRow("a hash of the empty password") << 9 << "" << "Next9" << false;
}

void tst_UserPasswords::ownChangeNeedsTheCurrentPassword()
{
    QFETCH(int, gid);
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(bool, changed);
    UsersFixture f;
    addPersons(f);
    // Any person, not the administrator.
    appUser().IsAdmin = false;
    const QString before = hashOf(f, gid);
    if (changed) {
        changeOwnPassword(gid, current, next);
        QCOMPARE(verifyPersonPassword(hashOf(f, gid), next), PersonPasswordCheck::Right);
        // The change has to clear the plain column as well. For zhou, "Old6" would otherwise stay
        // readable beside the new hash.
        QVERIFY(f.scalar(QStringLiteral("SELECT Pswd FROM User_aq WHERE GID = ?"), {gid}).isNull());
    } else {
        QVERIFY_THROWS_EXCEPTION(Exception, changeOwnPassword(gid, current, next));
        QCOMPARE(hashOf(f, gid), before);
    }
}

void tst_UserPasswords::aNewPersonIsCreatedWithItsFirstPassword()
{
    UsersFixture f;
    addPersons(f);
    appUser().IsAdmin = true;
    QVERIFY_THROWS_EXCEPTION(Exception, createUserNode(NewNodeKind::Person, 2));
    // Seven is the number of rows addPersons made, so the refused creation left no nameless or
    // half-filled row behind.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq")).toInt(), 7);
    const int gid = createUserNode(NewNodeKind::Person, 2, QStringLiteral("Start1"));
    QCOMPARE(verifyPersonPassword(hashOf(f, gid), QStringLiteral("Start1")), PersonPasswordCheck::Right);
    // The new person can log in at once under the default name the node was created with.
    QCOMPARE(checkPerson(QStringLiteral("新建个人节点"), QStringLiteral("Start1")).person.gid, gid);
    // Other kinds have no password.
    const int group = createUserNode(NewNodeKind::Group, 1);
    // Read directly and not through hashOf, which would turn NULL into an empty string.
    QVERIFY(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = ?"), {group}).isNull());
}

QTEST_MAIN(tst_UserPasswords)
#include "tst_UserPasswords.moc"
