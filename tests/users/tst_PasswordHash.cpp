/*
 * Checks that a password is accepted only against a hash made from exactly that password, and that
 * stored text of other kinds is not accepted as a hash. Hashes are made afresh during the run and
 * never compared with fixed text, because the salt changes them each time. The last table feeds in
 * stored values directly, without hashing them first.
 */
#include "users/PasswordHash.h"

#include <QtTest/QTest>

using namespace qiv::users;

class tst_PasswordHash : public QObject
{
    Q_OBJECT
private slots:
    void onlyTheSamePasswordVerifies_data();
    void onlyTheSamePasswordVerifies();
    void hashesAreSaltedArgon2id();
    void olderValuesAreNoHashes_data();
    void olderValuesAreNoHashes();
};

void tst_PasswordHash::onlyTheSamePasswordVerifies_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("tried");
    QTest::addColumn<bool>("ok");
    QTest::newRow("same") << QStringLiteral("Secret1") << QStringLiteral("Secret1") << true;
    QTest::newRow("letter case counts") << QStringLiteral("Secret1") << QStringLiteral("secret1") << false;
    QTest::newRow("trailing blank counts") << QStringLiteral("Secret1") << QStringLiteral("Secret1 ") << false;
    QTest::newRow("chinese") << QStringLiteral("口令一二三") << QStringLiteral("口令一二三") << true;
    QTest::newRow("empty is a password too") << QString() << QString() << true;
    QTest::newRow("empty is not any password") << QString() << QStringLiteral("x") << false;
    // Beyond 15 or 32 characters nothing is cut: the last character still counts.
    const QString longPassword = QString(200, QLatin1Char('p')) + QLatin1Char('1');
    QTest::newRow("long, same") << longPassword << longPassword << true;
    // Both passwords have 201 characters and differ only in the last, so a hash that read just a
    // leading part would wrongly accept this one.
    QTest::newRow("long, last character differs") << longPassword << QString(200, QLatin1Char('p')) + QLatin1Char('2')
                                                  << false;
    QTest::newRow("long, cut") << longPassword << longPassword.left(32) << false;
}

void tst_PasswordHash::onlyTheSamePasswordVerifies()
{
    QFETCH(QString, password);
    QFETCH(QString, tried);
    QFETCH(bool, ok);
    // The stored hash goes first and the tried password second; both are strings, so the compiler
    // would not notice a swap.
    QCOMPARE(verifyPassword(hashPassword(password), tried), ok);
}

void tst_PasswordHash::hashesAreSaltedArgon2id()
{
    const QString a = hashPassword(QStringLiteral("same"));
    const QString b = hashPassword(QStringLiteral("same"));
    QVERIFY(a.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(isPasswordHash(a));
    // Equal passwords give different text because of the salt, so a password has to be checked
    // with verifyPassword, not by hashing it again and comparing.
    QVERIFY(a != b);
    QVERIFY(!a.contains(QLatin1String("same")));
    QVERIFY(verifyPassword(a, QStringLiteral("same")) && verifyPassword(b, QStringLiteral("same")));
}

void tst_PasswordHash::olderValuesAreNoHashes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << QStringLiteral("secret");
    // An empty stored value must not verify even against an empty password, whereas the hash of an
    // empty password does.
    QTest::newRow("empty") << QString();
    // The text has the shape of a hash, but its scheme is argon2i, so a test for "$argon2" alone
    // would let it through.
    QTest::newRow("other scheme") << QStringLiteral("$argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA");
    QTest::newRow("prefix alone") << QStringLiteral("$argon2id$");
}

void tst_PasswordHash::olderValuesAreNoHashes()
{
    QFETCH(QString, stored);
    // Never verified as a hash, whatever is tried (the prefix alone is refused by the library).
    QVERIFY(!verifyPassword(stored, stored));
    // The row holding only the prefix is left out here, so this test does not fix what
    // isPasswordHash answers for it.
    if (!stored.startsWith(QLatin1String("$argon2id$")))
        QVERIFY(!isPasswordHash(stored));
}

QTEST_GUILESS_MAIN(tst_PasswordHash)
#include "tst_PasswordHash.moc"
