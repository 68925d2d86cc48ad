// The names the mail lists and address fields show, stored by a person in the shared database:
// an address book's names and an account's display name. None of them may show as another or turn
// the text after it round; a refused one leaves what was stored as it was.
#include "tests/mail/MailFixture_helper.h"

#include "platform/mail/AddressBook.h"
#include "platform/mail/EMailError.h"

#include <QtTest/QTest>

using qiv::mail::AddrEntry;
using qiv::mail::AddressBook;
using qiv::mail::MailAccountSettings;
using qiv::test::MailFixture;

namespace {

// The name put in the place the row names, the rest ordinary.
enum class Road { BookName, BookDisplay, BookNickname, NewAccount, EditedAccount };

MailAccountSettings account(const QString &displayName)
{
    MailAccountSettings a;
    a.DisplayName = displayName;
    a.UEmail = QStringLiteral("zhang@qiv.test");
    a.AccountName = QStringLiteral("zhang");
    a.RememberPswd = false;
    a.ReceiveServ = QStringLiteral("pop.qiv.test");
    a.SmtpServ = QStringLiteral("smtp.qiv.test");
    return a;
}

AddrEntry entry(Road road, const QString &name)
{
    AddrEntry e{QStringLiteral("李四"), QStringLiteral("li@qiv.test"), QString(), QString(), QString()};
    (road == Road::BookName ? e.Name : road == Road::BookDisplay ? e.Display : e.PetName) = name;
    return e;
}

} // namespace

Q_DECLARE_METATYPE(Road)

class tst_StoredNames : public QObject
{
    Q_OBJECT
private slots:
    void namesThatShowAsOthersAreNotStored_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("told");
        const struct
        {
            const char *tag;
            Road road;
        } roads[] = {{"book name", Road::BookName},
                     {"book display name", Road::BookDisplay},
                     {"book nickname", Road::BookNickname},
                     {"new account's display name", Road::NewAccount},
                     {"edited account's display name", Road::EditedAccount}};
        for (const auto &r : roads) {
            // Shown as "张三moc.tset": the override turns the rest round.
            QTest::addRow("%s, direction override", r.tag) << r.road << QStringLiteral("张三\u202Etest.com") << QStringLiteral("U+202E");
            QTest::addRow("%s, zero-width space", r.tag) << r.road << QStringLiteral("张\u200B三") << QStringLiteral("U+200B");
            QTest::addRow("%s, line break", r.tag) << r.road << QStringLiteral("张三\n李四") << QStringLiteral("U+000A");
        }
    }
    void namesThatShowAsOthersAreNotStored()
    {
        QFETCH(Road, road);
        QFETCH(QString, name);
        QFETCH(QString, told);
        MailFixture f;
        qiv::mail::MailStore store = f.store(1);
        AddressBook book(f.connection(), 1);
        const AddrEntry kept{QStringLiteral("王五"), QStringLiteral("wang@qiv.test"), QStringLiteral("王五"), QStringLiteral("王五"), QString()};
        book.add(kept);
        const QString mark = store.addAccount(account(QStringLiteral("张三"))).MailMark;
        QString said;
        try {
            if (road == Road::NewAccount)
                store.addAccount(account(name));
            else if (road == Road::EditedAccount)
                store.updateAccount(mark, mark, account(name));
            else
                book.replace({kept}, {kept, entry(road, name)});
        } catch (const EMailError &e) {
            said = e.Message;
        }
        QVERIFY2(said.contains(told), qPrintable(said));
        // The message names the character, never the name: the override would turn it round too.
        QVERIFY2(!said.contains(name), qPrintable(said));
        QCOMPARE(book.entries(), QList<AddrEntry>{kept});
        const QList<qiv::mail::TAccountMsg> accounts = store.accounts();
        QCOMPARE(accounts.size(), 1);
        QCOMPARE(accounts.front().MailMark, mark);
        QCOMPARE(store.firstDisplayName(), QStringLiteral("张三"));
    }
};

QTEST_GUILESS_MAIN(tst_StoredNames)
#include "tst_StoredNames.moc"
