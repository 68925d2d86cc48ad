#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/mail/AddressBook.h"
#include "platform/mail/EMailError.h"
#include "platform/mail/MailData.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/PasswordBox.h"
#include "platform/mail/TSakMsg.h"
#include "platform/data/TDatabase.h"
#include "platform/mail/ReceivedIds.h"
#include "platform/mail/SessionPasswords.h"
#include "platform/text/DateTimeFormat.h"
#include "tests/core/PgDatabase_helper.h"
#include "tests/mail/MailFixture_helper.h"
#include "tests/mail/StoreDatabase_helper.h"
#include "tests/text/FifoPartner_helper.h"
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlDriver>

#include <functional>
#include "platform/mail/MailLoad.h"
#include "platform/mail/MailWorker.h"
#include <QtTest/QTest>

#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace qiv::mail;
using qiv::test::MailFixture;

class tst_MailStore : public QObject
{
    Q_OBJECT

private slots:
    void nextMarkFollowsTheLargestNumber_data();
    void nextMarkFollowsTheLargestNumber();
    void likeMetacharactersInAMarkMatchThemselves();
    void rememberedPasswordIsSealedNeverClear();
    void forgottenPasswordIsNotStored();
    void passwordSealedElsewhereStaysLostUntilTypedAgain();
    void passwordIsGivenOnlyForThePlaceItWasTypedFor_data();
    void passwordIsGivenOnlyForThePlaceItWasTypedFor();
    void passwordOfAnOlderProgramIsAskedForOnceThenSealedWithItsPlace();
    void keyFileIsPrivate();
    void keyFileWithoutAKeyIsMadeAfresh_data();
    void keyFileWithoutAKeyIsMadeAfresh();
    void keyFileThatIsNoPlainFileIsRefused_data();
    void keyFileThatIsNoPlainFileIsRefused();
    void linkedKeyFileIsRefused();
    void passwordNotRememberedLastsTheSession();
    void editedAccountKeepsMarksUnique_data();
    void editedAccountKeepsMarksUnique();
    void trustedCertificatesStayWithTheAccount();
    void olderDatabaseGainsTheTrustColumns();
    void sendOutcomeStoresAndRemovesDraftsTogether();
    void failedStoreKeepsTheDrafts();
    void outboxRowSentLaterKeepsWhatWentOut();
    void eachRowHoldsItsMessagesStoredForm_data();
    void eachRowHoldsItsMessagesStoredForm();
    void foldersMoveOnlyTheOwnersRows();
    void onlyOutgoingRowsAreWrittenOver_data();
    void onlyOutgoingRowsAreWrittenOver();
    void aRowIsWrittenOverOnlyWhileItIsWhatWasRead_data();
    void aRowIsWrittenOverOnlyWhileItIsWhatWasRead();
    void storesOverAnotherProgramsChangeWriteNothing_data();
    void storesOverAnotherProgramsChangeWriteNothing();
    void receivedIdsOutliveTheirMessages_data();
    void receivedIdsOutliveTheirMessages();
    void olderDatabaseGetsTheIdsOfItsStoredMail_data();
    void olderDatabaseGetsTheIdsOfItsStoredMail();
    void receiveTimeReadsBackAsTheSystemsDateAndTime();
    void sentTimeIsListedAsTheReceiveTimeIs_data();
    void sentTimeIsListedAsTheReceiveTimeIs();
    void aFolderListsItsColumnsAndABodyIsReadForOneRow_data();
    void aFolderListsItsColumnsAndABodyIsReadForOneRow();
    void aBodyWithANulIsCountedAndPreviewedWhole_data();
    void aBodyWithANulIsCountedAndPreviewedWhole();
    void aPreviewReadsNoMoreOfTheRowThanItShows_data();
    void aPreviewReadsNoMoreOfTheRowThanItShows();
    void textWithANulIsStoredAndReadBackEqual_data();
    void textWithANulIsStoredAndReadBackEqual();
    void workOffTheThreadCarriesItsResultOrItsRefusal_data();
    void workOffTheThreadCarriesItsResultOrItsRefusal();
};

namespace {

int count(MailFixture &f, const QString &where, const QVariantList &values = {})
{
    return f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE ") + where, values).toInt();
}

MailAccountSettings account(const QString &address, bool remember = true)
{
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = address;
    a.AccountName = address.section(QLatin1Char('@'), 0, 0);
    a.Password = QStringLiteral("秘密-pass");
    a.RememberPswd = remember;
    a.ReceiveServ = QStringLiteral("pop.qiv.test");
    a.SmtpServ = QStringLiteral("smtp.qiv.test");
    return a;
}

TSakMsg *message(QObject *parent, const QString &subject)
{
    auto *msg = new TSakMsg(parent);
    msg->From = QStringLiteral("zhang@qiv.test");
    msg->SendTo = QStringLiteral("li@qiv.test");
    msg->Subject = subject;
    msg->AccountName = QStringLiteral("zhang@qiv.test");
    return msg;
}

TSakMsg *received(QObject *parent, const QString &subject, const QString &uidl)
{
    TSakMsg *msg = message(parent, subject);
    msg->UIDL = uidl;
    msg->NewMailMsg = false;
    return msg;
}

using qiv::test::StoreDatabase;

void addDrivers()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("SQLite") << QStringLiteral("SQLite");
    QTest::newRow("PostgreSQL") << QStringLiteral("PostgreSQL");
}

// The pages of the database file that connection reads in while work runs (its page cache's
// misses): what a statement costs in reads, whatever the machine's speed.
int pagesRead(qiv::data::SqlConnection &connection, const std::function<void()> &work)
{
    const QVariant handle = connection.database().driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 1);
    work();
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
    return current;
}

// The ids as a receive run reads them: on a thread and a connection of its own.
QSet<QString> idsFromAnotherThread(const ReceivedIdsSource &source, const QString &mark)
{
    QSet<QString> ids;
    QString failure;
    QThread *thread = QThread::create([&] {
        try {
            auto db = qiv::data::SqlConnection::openPrivate(source.Target, source.Settings);
            ids = ReceivedIds(*db, source.Uid).of(mark);
        } catch (const Exception &e) {
            failure = e.Message;
        }
    });
    thread->start();
    thread->wait();
    delete thread;
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    return ids;
}

} // namespace

void tst_MailStore::nextMarkFollowsTheLargestNumber_data()
{
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << false << QStringList{} << QStringLiteral("A");
    QTest::newRow("first duplicate") << true << QStringList{QStringLiteral("A")} << QStringLiteral("A1");
    QTest::newRow("largest decides") << true << QStringList{QStringLiteral("A"), QStringLiteral("A7"), QStringLiteral("A3")}
                                     << QStringLiteral("A8");
    QTest::newRow("tail no number counts 0") << true << QStringList{QStringLiteral("A"), QStringLiteral("Ax")}
                                             << QStringLiteral("A1");
    QTest::newRow("mixed tails") << true << QStringList{QStringLiteral("A"), QStringLiteral("A2x"), QStringLiteral("A2")}
                                 << QStringLiteral("A3");
}

void tst_MailStore::nextMarkFollowsTheLargestNumber()
{
    QFETCH(bool, taken);
    QFETCH(QStringList, marks);
    QFETCH(QString, expected);
    QCOMPARE(nextMailMark(QStringLiteral("A"), taken, marks), expected);
}

// "_" and "%" in an address are letters, not patterns: another person's mark and a mark that only
// matches as a pattern do not count.
void tst_MailStore::likeMetacharactersInAMarkMatchThemselves()
{
    MailFixture f;
    MailStore store = f.store(1);
    QCOMPARE(store.addAccount(account(QStringLiteral("a_b@x"))).MailMark, QStringLiteral("a_b@x"));
    QCOMPARE(store.addAccount(account(QStringLiteral("a_b@x"))).MailMark, QStringLiteral("a_b@x1"));
    f.connection().execCommand(QStringLiteral("UPDATE MiniEMailUser SET MailMark = 'aXb@x9' WHERE MailMark = 'a_b@x1'"));
    f.store(2).addAccount(account(QStringLiteral("a_b@x")));
    f.store(2).addAccount(account(QStringLiteral("a_b@x")));
    f.store(2).addAccount(account(QStringLiteral("a_b@x")));
    QCOMPARE(store.uniqueMailMark(QStringLiteral("a_b@x")), QStringLiteral("a_b@x1"));
    QCOMPARE(store.uniqueMailMark(QStringLiteral("a%")), QStringLiteral("a%"));
}

void tst_MailStore::rememberedPasswordIsSealedNeverClear()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg added = store.addAccount(account(QStringLiteral("zhang@qiv.test")));
    QCOMPARE(added.AccountPswd, QStringLiteral("秘密-pass"));
    QSqlQuery row = f.connection().exec(QStringLiteral(
        "SELECT u.AccountPswd, s.AccountSecret, u.RememberPswd FROM MiniEMailUser u JOIN MiniEMailUserSecret s "
        "ON s.UID = u.UID AND s.MailMark = u.MailMark"));
    QVERIFY(row.next());
    QVERIFY(row.value(0).toString().isEmpty());
    QVERIFY(!row.value(1).toString().isEmpty());
    QVERIFY(!row.value(1).toString().contains(QStringLiteral("pass")));
    QVERIFY(row.value(2).toBool());
    QCOMPARE(store.accounts().value(0).AccountPswd, QStringLiteral("秘密-pass"));
    // Another key (another person or computer) opens nothing.
    PasswordBox other(f.keyFile() + QStringLiteral(".other"));
    QCOMPARE(other.open(row.value(1).toString(), {}).password, QString());
}

void tst_MailStore::forgottenPasswordIsNotStored()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg added = store.addAccount(account(QStringLiteral("zhang@qiv.test"), false));
    QCOMPARE(added.AccountPswd, QStringLiteral("秘密-pass"));
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COALESCE(s.AccountSecret, '') || COALESCE(u.AccountPswd, '') "
                                                  "FROM MiniEMailUser u JOIN MiniEMailUserSecret s ON s.MailMark = u.MailMark"))
                 .toString(),
             QString());
    // Typed, it works until the program ends; started again, the program has no password for it.
    QCOMPARE(store.accounts().value(0).AccountPswd, QStringLiteral("秘密-pass"));
    SessionPasswords::forgetAll();
    QCOMPARE(store.accounts().value(0).AccountPswd, QString());
    QCOMPARE(store.firstDisplayName(), QStringLiteral("张三"));
    QCOMPARE(f.store(2).firstDisplayName(), QString());
}

// On another computer (or with the key file gone) the remembered password cannot be opened: the
// account says so, keeps its sealed password through an edit that types none, and works again
// once a password is typed.
void tst_MailStore::passwordSealedElsewhereStaysLostUntilTypedAgain()
{
    MailFixture f;
    const TAccountMsg added = f.store(1).addAccount(account(QStringLiteral("zhang@qiv.test")));
    QVERIFY(!added.PasswordLost);
    QVERIFY(!f.store(1).accounts().value(0).PasswordLost);

    PasswordBox elsewhere(f.keyFile() + QStringLiteral(".elsewhere"));
    MailStore there(f.connection(), 1, &elsewhere);
    const TAccountMsg lost = there.accounts().value(0);
    QCOMPARE(lost.AccountPswd, QString());
    QVERIFY(lost.PasswordLost);

    MailAccountSettings edited;
    QVERIFY(there.readAccount(added.MailMark, edited));
    QVERIFY(edited.PasswordLost);
    edited.SmtpServ = QStringLiteral("smtp2.qiv.test");
    // Stored, the edit goes on from the version it stored.
    edited.StoredVersion = there.updateAccount(added.MailMark, added.MailMark, edited);
    QVERIFY(there.accounts().value(0).PasswordLost);
    QCOMPARE(there.accounts().value(0).SmtpServ, QStringLiteral("smtp2.qiv.test"));
    // Nothing was lost: where the key is, the seal still opens, but it was made for the servers the
    // password was typed for: the password is asked for again, never given to smtp2.
    const TAccountMsg home = f.store(1).accounts().value(0);
    QCOMPARE(home.AccountPswd, QString());
    QVERIFY(home.PlaceChanged);
    QVERIFY(!home.PasswordLost);

    edited.Password = QStringLiteral("新密码");
    there.updateAccount(added.MailMark, added.MailMark, edited);
    QCOMPARE(there.accounts().value(0).AccountPswd, QStringLiteral("新密码"));
    QVERIFY(!there.accounts().value(0).PasswordLost);
}

void tst_MailStore::passwordIsGivenOnlyForThePlaceItWasTypedFor_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    const QString user = QStringLiteral("MiniEMailUser");
    const QString secret = QStringLiteral("MiniEMailUserSecret");
    const QList<std::tuple<QString, QString, QVariant>> changes{
        {user, QStringLiteral("ReceiveServ"), QStringLiteral("pop.evil.test:995")},
        {user, QStringLiteral("ReceiveServ"), QStringLiteral("pop.qiv.test:110")},
        {user, QStringLiteral("SmtpServ"), QStringLiteral("smtp.evil.test:465")},
        {user, QStringLiteral("ReceiveType"), 1},
        {user, QStringLiteral("AccountName"), QStringLiteral("li")},
        {secret, QStringLiteral("Security"), int(msPlainAllowed)},
        {secret, QStringLiteral("CaFile"), QStringLiteral("/tmp/evil-ca.pem")},
        {secret, QStringLiteral("TrustedCerts"), QStringLiteral("AA:BB")},
    };
    for (const bool remember : {true, false})
        for (const auto &[table, column, value] : changes)
            QTest::addRow("%s, %s = %s", remember ? "remembered" : "this session", qPrintable(column),
                          qPrintable(value.toString()))
                << remember << table << column << value;
}

// Any member of a shared database may change a person's account rows: once the servers, a port,
// the protocol, the user name or the security (with what it trusts) differ from those the
// password was typed for, the password is no longer given out; the password typed again is kept
// for the account as it is now, and only for that.
void tst_MailStore::passwordIsGivenOnlyForThePlaceItWasTypedFor()
{
    QFETCH(bool, remember);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    MailFixture f;
    MailAccountSettings typed = account(QStringLiteral("zhang@qiv.test"), remember);
    typed.ReceiveServ = QStringLiteral("pop.qiv.test:995");
    typed.SmtpServ = QStringLiteral("smtp.qiv.test:465");
    const QString change = QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column);
    const QString mark = f.store(1).addAccount(typed).MailMark;
    const QVariant before = f.connection().scalar(QStringLiteral("SELECT %2 FROM %1").arg(table, column));
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, typed.Password);

    f.connection().execCommand(change, {value});
    const TAccountMsg moved = f.store(1).accounts().value(0);
    QCOMPARE(moved.AccountPswd, QString());
    QVERIFY(moved.PlaceChanged);
    QVERIFY(!moved.PasswordLost);
    MailAccountSettings read;
    QVERIFY(f.store(1).readAccount(mark, read));
    QCOMPARE(read.Password, QString());
    TAccountMsg record;
    QVERIFY(f.store(1).readRecord(mark, record));
    QCOMPARE(record.AccountPswd, QString());
    QVERIFY(record.PlaceChanged);

    // The owner, asked, types it for the account as it is now; it holds through a new start.
    QCOMPARE(f.store(1).confirmPassword(mark, QStringLiteral("再次输入")).AccountPswd, QStringLiteral("再次输入"));
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, QStringLiteral("再次输入"));
    QVERIFY(!f.store(1).accounts().value(0).PlaceChanged);
    if (remember) {
        PasswordBox nextStart(f.keyFile());
        QCOMPARE(MailStore(f.connection(), 1, &nextStart).accounts().value(0).AccountPswd, QStringLiteral("再次输入"));
    }
    // Set back as it was, the account is elsewhere again for the password typed last.
    f.connection().execCommand(change, {before});
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, QString());
    QVERIFY(f.store(1).accounts().value(0).PlaceChanged);
}

// A password remembered by an older program was sealed without its place: it is not given out but
// asked for once; typed again, it is sealed with the account's place and asked for no more.
void tst_MailStore::passwordOfAnOlderProgramIsAskedForOnceThenSealedWithItsPlace()
{
    MailFixture f;
    const QString mark = f.store(1).addAccount(account(QStringLiteral("zhang@qiv.test"))).MailMark;
    // The older program's seal: base64 of nonce and box of the password alone, with the same key.
    QFile keyFile(f.keyFile());
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    const QByteArray key = keyFile.readAll();
    QCOMPARE(key.size(), qsizetype(crypto_secretbox_KEYBYTES));
    const QByteArray plain = QStringLiteral("旧程序记住的").toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    f.connection().execCommand(QStringLiteral("UPDATE MiniEMailUserSecret SET AccountSecret = ?"),
                               {QString::fromLatin1(box.toBase64())});

    const TAccountMsg older = f.store(1).accounts().value(0);
    QCOMPARE(older.AccountPswd, QString());
    QVERIFY(older.PlaceChanged);
    QVERIFY(!older.PasswordLost);
    // An edit that types no password keeps the seal as it was: still asked for, never lost.
    MailAccountSettings edited;
    QVERIFY(f.store(1).readAccount(mark, edited));
    edited.DisplayName = QStringLiteral("张三丰");
    f.store(1).updateAccount(mark, mark, edited);
    QVERIFY(f.store(1).accounts().value(0).PlaceChanged);
    f.store(1).confirmPassword(mark, QStringLiteral("旧程序记住的"));
    PasswordBox nextStart(f.keyFile());
    const TAccountMsg resealed = MailStore(f.connection(), 1, &nextStart).accounts().value(0);
    QCOMPARE(resealed.AccountPswd, QStringLiteral("旧程序记住的"));
    QVERIFY(!resealed.PlaceChanged);
}

void tst_MailStore::editedAccountKeepsMarksUnique_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("marks");
    QTest::newRow("own mark") << "a@x" << "a@x" << false << QStringList{"a@x", "b@x"};
    QTest::newRow("new mark") << "a@x" << "c@x" << false << QStringList{"b@x", "c@x"};
    QTest::newRow("another account's mark") << "a@x" << "b@x" << true << QStringList{"a@x", "b@x"};
    QTest::newRow("account gone") << "z@x" << "z@x" << true << QStringList{"a@x", "b@x"};
}

void tst_MailStore::editedAccountKeepsMarksUnique()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, refused);
    QFETCH(QStringList, marks);
    MailFixture f;
    MailStore store = f.store(1);
    store.addAccount(account(QStringLiteral("a@x")));
    store.addAccount(account(QStringLiteral("b@x")));
    MailAccountSettings edited = account(QStringLiteral("a@x"));
    edited.Password = QStringLiteral("新密码");
    edited.Security = msPlainAllowed;
    bool threw = false;
    try {
        store.updateAccount(from, to, edited);
    } catch (const EMailError &) {
        threw = true;
    }
    QCOMPARE(threw, refused);
    QCOMPARE(store.accountMarks(), marks);
    // The sealed password and the security travel with the mark; nothing is left under the old one.
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailUserSecret")).toInt(), 2);
    MailAccountSettings read;
    QVERIFY(store.readAccount(refused ? QStringLiteral("a@x") : to, read));
    QCOMPARE(read.Password, refused ? QStringLiteral("秘密-pass") : QStringLiteral("新密码"));
    QCOMPARE(read.Security, refused ? int(msTlsRequired) : int(msPlainAllowed));
}

void tst_MailStore::keyFileIsPrivate()
{
    MailFixture f;
    f.box().seal(QStringLiteral("x"), {});
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(f.keyFile()).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
    ::chmod(QFile::encodeName(f.keyFile()).constData(), 0644);
    PasswordBox again(f.keyFile());
    QVERIFY_THROWS_EXCEPTION(EMailError, again.seal(QStringLiteral("x"), {}));
}

void tst_MailStore::keyFileWithoutAKeyIsMadeAfresh_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray(7, 'k');
    QTest::newRow("too long") << QByteArray(33, 'k');
}

// A key file that holds no key is replaced by a new key: what was sealed with the lost one must be
// typed again, and every account works once it is.
void tst_MailStore::keyFileWithoutAKeyIsMadeAfresh()
{
    QFETCH(QByteArray, content);
    MailFixture f;
    const QString sealed = f.box().seal(QStringLiteral("旧密码"), {});
    QFile key(f.keyFile());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write(content);
    key.close();
    PasswordBox again(f.keyFile());
    const QString fresh = again.seal(QStringLiteral("新密码"), {});
    QCOMPARE(again.open(fresh, {}).password, QStringLiteral("新密码"));
    QCOMPARE(again.open(sealed, {}).password, QString());
    QCOMPARE(QFileInfo(f.keyFile()).size(), 32);
    QCOMPARE(int(QFile::permissions(f.keyFile()) & (QFile::ReadGroup | QFile::ReadOther)), 0);
    // The next start reads the same key.
    QCOMPARE(PasswordBox(f.keyFile()).open(fresh, {}).password, QStringLiteral("新密码"));
}

void tst_MailStore::keyFileThatIsNoPlainFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
}

// A FIFO put in the key's place would stop the program for good at the first sealed password: it
// is refused without waiting on it.
void tst_MailStore::keyFileThatIsNoPlainFileIsRefused()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("mail.key"));
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (kind == QLatin1String("fifo")) {
        partner = std::make_unique<qiv::test::FifoPartner>(keyFile, qiv::test::FifoPartner::End::Writer);
        QVERIFY(partner->made());
    } else {
        QVERIFY(QDir().mkdir(keyFile));
    }
    PasswordBox box(keyFile);
    QString said;
    try {
        box.seal(QStringLiteral("密码"), {});
    } catch (const EMailError &e) {
        said = e.Message;
    }
    QVERIFY2(said.contains(QStringLiteral("不是本帐户的普通文件")), qPrintable(said));
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}

// A key file that is a link, even to a good key, is never followed.
void tst_MailStore::linkedKeyFileIsRefused()
{
    MailFixture f;
    const QString sealed = f.box().seal(QStringLiteral("x"), {});
    const QString linked = f.keyFile() + QStringLiteral(".link");
    QVERIFY(QFile::link(f.keyFile(), linked));
    PasswordBox viaLink(linked);
    QString said;
    try {
        viaLink.open(sealed, {});
    } catch (const EMailError &e) {
        said = e.Message;
    }
    QVERIFY2(said.contains(QStringLiteral("符号链接")), qPrintable(said));
    QVERIFY(QFileInfo(linked).isSymLink());
}

// A password typed for an account that does not remember it works for the rest of the session, also
// when typed again in its properties and after its mark changed, and is written nowhere.
void tst_MailStore::passwordNotRememberedLastsTheSession()
{
    MailFixture f;
    const TAccountMsg added = f.store(1).addAccount(account(QStringLiteral("a@x"), false));
    MailAccountSettings edited;
    QVERIFY(f.store(1).readAccount(added.MailMark, edited));
    QCOMPARE(edited.Password, QStringLiteral("秘密-pass"));
    edited.Password = QStringLiteral("再次输入");
    edited.StoredVersion = f.store(1).updateAccount(added.MailMark, QStringLiteral("b@x"), edited);
    QCOMPARE(f.store(1).accounts().value(0).MailMark, QStringLiteral("b@x"));
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, QStringLiteral("再次输入"));
    // Another person's account of the same mark has its own.
    f.store(2).addAccount(account(QStringLiteral("b@x"), false));
    QCOMPARE(f.store(2).accounts().value(0).AccountPswd, QStringLiteral("秘密-pass"));
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, QStringLiteral("再次输入"));
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailUserSecret WHERE AccountSecret <> ''")).toInt(), 0);
    // Remembered from now on, it is sealed instead.
    edited.Password = QStringLiteral("记住的");
    edited.RememberPswd = true;
    f.store(1).updateAccount(QStringLiteral("b@x"), QStringLiteral("b@x"), edited);
    SessionPasswords::forgetAll();
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, QStringLiteral("记住的"));
    f.store(1).deleteAccount(QStringLiteral("b@x"));
    QCOMPARE(f.store(1).accounts().size(), 0);
}

// The drafts of a send run go in the same transaction that stores its outcome; other persons'
// drafts and drafts not in the run stay.
void tst_MailStore::trustedCertificatesStayWithTheAccount()
{
    MailFixture f;
    MailStore store = f.store(1);
    MailAccountSettings a = account(QStringLiteral("a@x"));
    a.CaFile = QStringLiteral("/etc/办公室/ca.pem");
    store.addAccount(a);
    store.trustCertificate(QStringLiteral("a@x"), QStringLiteral("AA:BB"));
    store.trustCertificate(QStringLiteral("a@x"), QStringLiteral("aa:bb"));
    store.trustCertificate(QStringLiteral("a@x"), QStringLiteral("CC:DD"));
    // Renamed, the account keeps what it trusts and its password; another person's account trusts nothing.
    MailAccountSettings read;
    QVERIFY(store.readAccount(QStringLiteral("a@x"), read));
    store.updateAccount(QStringLiteral("a@x"), QStringLiteral("b@x"), read);
    const TAccountMsg record = store.accounts().value(0);
    QCOMPARE(record.MailMark, QStringLiteral("b@x"));
    QCOMPARE(record.CaFile, a.CaFile);
    QCOMPARE(record.TrustedCerts, (QStringList{QStringLiteral("AA:BB"), QStringLiteral("CC:DD")}));
    QCOMPARE(record.AccountPswd, a.Password);
    f.store(2).addAccount(account(QStringLiteral("b@x")));
    QVERIFY(f.store(2).accounts().value(0).TrustedCerts.isEmpty());
    // An account written by an older program has no row of its own for them yet.
    f.connection().execCommand(QStringLiteral("DELETE FROM MiniEMailUserSecret WHERE UID = 2"));
    f.store(2).trustCertificate(QStringLiteral("b@x"), QStringLiteral("EE:FF"));
    QCOMPARE(f.store(2).accounts().value(0).TrustedCerts, QStringList{QStringLiteral("EE:FF")});
    QVERIFY_THROWS_EXCEPTION(EMailError, store.trustCertificate(QStringLiteral("gone@x"), QStringLiteral("AA:BB")));
}

void tst_MailStore::olderDatabaseGainsTheTrustColumns()
{
    MailFixture f;
    f.store(1).addAccount(account(QStringLiteral("a@x")));
    // The database as the program before these columns left it.
    f.connection().execCommand(QStringLiteral("ALTER TABLE MiniEMailUserSecret DROP COLUMN TrustedCerts"));
    f.connection().execCommand(QStringLiteral("ALTER TABLE MiniEMailUserSecret DROP COLUMN CaFile"));
    f.connection().execCommand(QStringLiteral("UPDATE qiv_schema_version SET version = 3"));
    qiv::core::ensurePlatformSchema(f.connection().database(), QStringLiteral("aq"));
    MailStore store = f.store(1);
    QCOMPARE(store.accounts().value(0).AccountPswd, QStringLiteral("秘密-pass"));
    QVERIFY(store.accounts().value(0).CaFile.isEmpty());
    store.trustCertificate(QStringLiteral("a@x"), QStringLiteral("AA:BB"));
    QCOMPARE(store.accounts().value(0).TrustedCerts, QStringList{QStringLiteral("AA:BB")});
}

void tst_MailStore::sendOutcomeStoresAndRemovesDraftsTogether()
{
    MailFixture f;
    QObject owner;
    MailStore store = f.store(1);
    const int draft = store.insertDraft(*message(&owner, QStringLiteral("草稿一")));
    const int keptDraft = store.insertDraft(*message(&owner, QStringLiteral("草稿二")));
    f.store(2).insertDraft(*message(&owner, QStringLiteral("别人的草稿")));
    QCOMPARE(count(f, QStringLiteral("Type = 4")), 3);

    std::vector<StoredMail> out = store.outgoing();
    QCOMPARE(out.size(), size_t(2));
    QVERIFY(out[0].Msg->NewMailMsg);
    TSakMsg *fresh = message(&owner, QStringLiteral("新邮件"));
    QList<SendOutcome> outcomes;
    outcomes.append({out[0].InnerID, out[0].Folder, out[0].Msg.get(), true, out[0].Stored});
    outcomes.append({-1, mfDrafts, fresh, false, {}});
    store.storeSendOutcome(outcomes);

    QCOMPARE(count(f, QStringLiteral("InnerID = ?"), {draft}), 0);
    QCOMPARE(count(f, QStringLiteral("InnerID = ?"), {keptDraft}), 1);
    QCOMPARE(count(f, QStringLiteral("UID = 2 AND Type = 4")), 1);
    QCOMPARE(count(f, QStringLiteral("UID = 1 AND Type = 1 AND Subject = ?"), {QStringLiteral("草稿一")}), 1);
    QCOMPARE(count(f, QStringLiteral("UID = 1 AND Type = 0 AND Subject = ?"), {QStringLiteral("新邮件")}), 1);
    // The stored blob says the message has its row now.
    const std::vector<StoredMail> again = store.outgoing();
    for (const StoredMail &m : again) {
        if (m.Folder == mfOutbox)
            QVERIFY(!m.Msg->NewMailMsg);
    }

    // An outbox row sent later moves to the sent folder instead of being stored twice.
    const StoredMail *outboxRow = nullptr;
    for (const StoredMail &m : again)
        if (m.Folder == mfOutbox)
            outboxRow = &m;
    QVERIFY(outboxRow);
    store.storeSendOutcome({{outboxRow->InnerID, mfOutbox, outboxRow->Msg.get(), true, outboxRow->Stored}});
    QCOMPARE(count(f, QStringLiteral("UID = 1 AND Type = 0")), 0);
    QCOMPARE(count(f, QStringLiteral("UID = 1 AND Type = 1")), 2);
}

void tst_MailStore::failedStoreKeepsTheDrafts()
{
    MailFixture f;
    QObject owner;
    MailStore store = f.store(1);
    store.insertDraft(*message(&owner, QStringLiteral("草稿")));
    std::vector<StoredMail> out = store.outgoing();
    // A trigger body holds a ";", which the one-statement rule of the connection refuses.
    QSqlQuery trigger(f.connection().database());
    QVERIFY(trigger.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON MiniEMailData "
                                        "WHEN NEW.Type = 1 BEGIN SELECT RAISE(ABORT, 'full'); END")));
    bool raised = false;
    try {
        store.storeSendOutcome({{out[0].InnerID, out[0].Folder, out[0].Msg.get(), true, out[0].Stored}});
    } catch (const Exception &) {
        raised = true;
    }
    QVERIFY(raised);
    QCOMPARE(count(f, QStringLiteral("Type = 4")), 1);
}

// A message of the outbox sent by a later run goes to the sent folder with the time it went out
// and the text that went out, not as it was before sending.
void tst_MailStore::outboxRowSentLaterKeepsWhatWentOut()
{
    MailFixture f;
    QObject owner;
    MailStore store = f.store(1);
    store.storeSendOutcome({{-1, mfDrafts, message(&owner, QStringLiteral("待发")), false, {}}});
    const std::vector<StoredMail> out = store.outgoing();
    QCOMPARE(out.size(), size_t(1));
    QCOMPARE(out[0].Folder, int(mfOutbox));
    TSakMsg *asSent = message(&owner, QStringLiteral("待发"));
    asSent->assign(*out[0].Msg);
    asSent->Date = QStringLiteral("Tue, 15 Dec 2026 08:33:36 +0000");
    asSent->MessageId = QStringLiteral("<1@qiv.test>");
    asSent->RawLines = {QStringLiteral("Subject: 待发"), QString(), QStringLiteral("正文")};
    store.storeSendOutcome({{out[0].InnerID, mfOutbox, asSent, true, {}}});
    const QList<MailRow> rows = store.folderRows(mfSent);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).InnerID, out[0].InnerID);
    QCOMPARE(rows.at(0).SendTime, MailStore::shownSendTime(asSent->Date));
    QVERIFY(!rows.at(0).ReceiveTime.isEmpty());
    const std::unique_ptr<TSakMsg> stored = store.message(out[0].InnerID);
    QCOMPARE(stored->Date, asSent->Date);
    QCOMPARE(stored->MessageId, asSent->MessageId);
    QCOMPARE(stored->RawLines, asSent->RawLines);
    QVERIFY(store.folderRows(mfOutbox).isEmpty());
}

void tst_MailStore::eachRowHoldsItsMessagesStoredForm_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("smallParts");
    QTest::addColumn<int>("largeBytes");
    for (const QString &driver : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        const QByteArray name = driver.toLatin1();
        QTest::newRow(name + ", no attachment") << driver << 0 << 0;
        QTest::newRow(name + ", thousands of small parts") << driver << 5000 << 0;
        QTest::newRow(name + ", one large and small parts") << driver << 3 << (3 << 20);
    }
}

// A message received, sent as a new row, sent from the outbox and saved as a draft is stored as
// its stored form, byte for byte, however the store writes it.
void tst_MailStore::eachRowHoldsItsMessagesStoredForm()
{
    QFETCH(QString, driver);
    QFETCH(int, smallParts);
    QFETCH(int, largeBytes);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    MailStore store = db.store(1);
    const auto filled = [&](TSakMsg *msg) {
        msg->Text = {QStringLiteral("正文第一行"), QStringLiteral("第二行")};
        QList<TSakAttachment> attachments;
        for (int i = 0; i < smallParts; ++i)
            attachments.append(TSakAttachment{QStringLiteral("附件"), {}, false, QByteArray::number(i), {}});
        if (largeBytes > 0)
            attachments.insert(1, TSakAttachment{QStringLiteral("大.bin"), {}, false, QByteArray(largeBytes, '\xe5'), {}});
        msg->Attachments = attachments;
        return msg;
    };
    const auto storedForm = [](const TSakMsg &msg) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        WriteMailData(buffer, msg);
        return buffer.data();
    };
    const auto rowHolds = [&](const QString &subject, int folder, const TSakMsg &msg) {
        const QByteArray stored = db.connection()
                                      .scalar(QStringLiteral("SELECT MailData FROM MiniEMailData WHERE Subject = ? AND Type = ?"),
                                              {subject, folder})
                                      .toByteArray();
        return stored == storedForm(msg);
    };
    TSakMsg *in = filled(received(&owner, QStringLiteral("收到"), QStringLiteral("id-1")));
    QCOMPARE(store.storeReceived({in}, QStringLiteral("a@x")), 1);
    QVERIFY(rowHolds(QStringLiteral("收到"), mfInbox, *in));
    TSakMsg *sent = filled(message(&owner, QStringLiteral("发出")));
    TSakMsg *waiting = filled(message(&owner, QStringLiteral("待发")));
    store.storeSendOutcome({{-1, mfDrafts, sent, true, {}}, {-1, mfDrafts, waiting, false, {}}});
    QVERIFY(rowHolds(QStringLiteral("发出"), mfSent, *sent));
    QVERIFY(rowHolds(QStringLiteral("待发"), mfOutbox, *waiting));
    const std::vector<StoredMail> out = store.outgoing();
    QCOMPARE(out.size(), size_t(1));
    QCOMPARE(out[0].Msg->Attachments, waiting->Attachments);
    out[0].Msg->Date = QStringLiteral("Tue, 15 Dec 2026 08:33:36 +0000");
    store.storeSendOutcome({{out[0].InnerID, mfOutbox, out[0].Msg.get(), true, out[0].Stored}});
    QVERIFY(rowHolds(QStringLiteral("待发"), mfSent, *out[0].Msg));

    // A draft as its window stores it: anew, then over the version it stored, which it keeps.
    TSakMsg *draft = filled(message(&owner, QStringLiteral("草稿")));
    QByteArray written;
    const int draftId = store.insertDraft(*draft, &written);
    QVERIFY(rowHolds(QStringLiteral("草稿"), mfDrafts, *draft));
    QCOMPARE(written, storedForm(*draft));
    TSakMsg *edited = filled(message(&owner, QStringLiteral("草稿")));
    edited->Text << QStringLiteral("又写了一行");
    QVariantList values;
    const QString asWritten = store.storedCondition(written, values);
    store.updateMessage(draftId, *edited, asWritten, values, &written);
    QVERIFY(rowHolds(QStringLiteral("草稿"), mfDrafts, *edited));
    QCOMPARE(written, storedForm(*edited));
    // Over the version it no longer holds nothing is written.
    values.clear();
    const QString asFirst = store.storedCondition(storedForm(*draft), values);
    QVERIFY_THROWS_EXCEPTION(EMailChanged, store.updateMessage(draftId, *draft, asFirst, values));
    QVERIFY(rowHolds(QStringLiteral("草稿"), mfDrafts, *edited));
}

void tst_MailStore::foldersMoveOnlyTheOwnersRows()
{
    MailFixture f;
    QObject owner;
    const int mine = f.store(1).insertDraft(*message(&owner, QStringLiteral("我的")));
    const int theirs = f.store(2).insertDraft(*message(&owner, QStringLiteral("别人的")));
    f.store(1).moveToDeleted({mine, theirs});
    QCOMPARE(count(f, QStringLiteral("InnerID = ? AND Type = 3"), {mine}), 1);
    QCOMPARE(count(f, QStringLiteral("InnerID = ? AND Type = 4"), {theirs}), 1);
    // Chosen as listed, with another person's row besides: only the owner's goes.
    QList<MailRow> chosen = qiv::test::listedRows(f.store(1), {mine});
    MailRow other;
    other.InnerID = theirs;
    other.Type = mfDrafts;
    other.Version = f.connection().scalar(QStringLiteral("SELECT RowVersion FROM MiniEMailVersion WHERE InnerID = ?"), {theirs}).toLongLong();
    chosen << other;
    f.store(1).deleteRows(chosen);
    QCOMPARE(count(f, QStringLiteral("1 = 1")), 1);
    QVERIFY(!f.store(1).message(theirs));
}

void tst_MailStore::onlyOutgoingRowsAreWrittenOver_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<bool>("written");
    QTest::newRow("drafts") << int(mfDrafts) << true;
    QTest::newRow("outbox") << int(mfOutbox) << true;
    QTest::newRow("inbox") << int(mfInbox) << false;
    QTest::newRow("sent") << int(mfSent) << false;
    QTest::newRow("deleted") << int(mfDeleted) << false;
}

// A draft or an outbox row takes the edited message; a record of mail received, sent or deleted
// is refused with a Chinese reason and keeps its sender, subject and message.
void tst_MailStore::onlyOutgoingRowsAreWrittenOver()
{
    QFETCH(int, folder);
    QFETCH(bool, written);
    MailFixture f;
    QObject owner;
    MailStore store = f.store(1);
    const int id = store.insertDraft(*message(&owner, QStringLiteral("原主题")));
    f.connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Type = ?, SendMan = ? WHERE InnerID = ?"),
                               {folder, QStringLiteral("lisi@qiv.test"), id});
    QCOMPARE(store.folderOf(id), folder);
    TSakMsg *edited = message(&owner, QStringLiteral("新主题"));
    edited->AccountName = QStringLiteral("zhang");
    QString refusal;
    try {
        store.updateMessage(id, *edited);
    } catch (const EMailError &e) {
        refusal = e.Message;
    }
    QCOMPARE(refusal.isEmpty(), written);
    if (!written)
        QVERIFY2(refusal.contains(QStringLiteral("不能改写")), qPrintable(refusal));
    QCOMPARE(count(f, QStringLiteral("InnerID = ? AND Subject = ? AND SendMan = ?"),
                   {id, written ? QStringLiteral("新主题") : QStringLiteral("原主题"),
                    written ? QStringLiteral("zhang") : QStringLiteral("lisi@qiv.test")}),
             1);
    QCOMPARE(store.message(id)->Subject, written ? QStringLiteral("新主题") : QStringLiteral("原主题"));
}

void tst_MailStore::aRowIsWrittenOverOnlyWhileItIsWhatWasRead_data() { addDrivers(); }

// A window reads the row on a thread and connection of its own (folder, blob, message) and stores
// over it on the condition that it still holds that blob: a row another program stored since is
// refused with what it holds now and left as it is; a row gone is refused as gone.
void tst_MailStore::aRowIsWrittenOverOnlyWhileItIsWhatWasRead()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    MailStore store = db.store(1);
    QByteArray written;
    const int id = store.insertDraft(*message(&owner, QStringLiteral("原稿")), &written);
    const LoadedMail loaded = MailLoad::start(store.receivedIdsSource(), id).result();
    QVERIFY2(loaded.Msg, qPrintable(loaded.Error));
    QCOMPARE(loaded.Folder, int(mfDrafts));
    QCOMPARE(loaded.Stored, written);
    QCOMPARE(loaded.Msg->Subject, QStringLiteral("原稿"));

    store.updateMessage(id, *message(&owner, QStringLiteral("别处的修改")));
    const QByteArray theirs = db.connection().scalar(QStringLiteral("SELECT MailData FROM MiniEMailData WHERE InnerID = ?"), {id}).toByteArray();
    QByteArray changedTo;
    try {
        store.updateMessage(id, *message(&owner, QStringLiteral("这里的修改")), QStringLiteral("MailData = ?"), {loaded.Stored});
        QFAIL("stored over another program's version");
    } catch (const EMailChanged &e) {
        changedTo = e.stored;
    }
    QCOMPARE(changedTo, theirs);
    QCOMPARE(store.message(id)->Subject, QStringLiteral("别处的修改"));

    // Over what is stored now it is written, and what it wrote is what a next store expects.
    store.updateMessage(id, *message(&owner, QStringLiteral("这里的修改")), QStringLiteral("MailData = ?"), {changedTo}, &written);
    QCOMPARE(store.message(id)->Subject, QStringLiteral("这里的修改"));
    QCOMPARE(db.connection().scalar(QStringLiteral("SELECT MailData FROM MiniEMailData WHERE InnerID = ?"), {id}).toByteArray(), written);

    store.deleteRows(qiv::test::listedRows(store, {id}));
    QString gone;
    try {
        store.updateMessage(id, *message(&owner, QStringLiteral("还在吗")), QStringLiteral("MailData = ?"), {written});
    } catch (const EMailGone &e) {
        gone = e.Message;
    }
    QVERIFY2(gone.contains(QStringLiteral("已不在邮箱中")), qPrintable(gone));
    QCOMPARE(MailLoad::start(store.receivedIdsSource(), id).result().Error, QStringLiteral("这封邮件已不在邮箱中。"));
    QCOMPARE(db.count(QStringLiteral("1 = 1")), 0);
}

void tst_MailStore::storesOverAnotherProgramsChangeWriteNothing_data() { addDrivers(); }

// Two programs on one database: an account or an address book is stored only over what its
// editor read; what the other program stored since is never overwritten unseen.
void tst_MailStore::storesOverAnotherProgramsChangeWriteNothing()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    const std::unique_ptr<qiv::data::SqlConnection> otherConnection = db.otherProgram();
    QVERIFY(otherConnection);
    MailStore mine = db.store(1);
    MailStore theirs = db.storeOn(*otherConnection, 1);
    const QString mark = mine.addAccount(account(QStringLiteral("a@x"))).MailMark;
    MailAccountSettings read;
    QVERIFY(mine.readAccount(mark, read));
    QVERIFY(!read.StoredVersion.isEmpty());

    MailAccountSettings other;
    QVERIFY(theirs.readAccount(mark, other));
    QCOMPARE(other.StoredVersion, read.StoredVersion);
    other.DisplayName = QStringLiteral("他的");
    const QByteArray theirVersion = theirs.updateAccount(mark, mark, other);
    read.DisplayName = QStringLiteral("我的");
    try {
        mine.updateAccount(mark, mark, read);
        QFAIL("stored over the other program's account");
    } catch (const EMailChanged &e) {
        QCOMPARE(e.stored, theirVersion);
    }
    MailAccountSettings now;
    QVERIFY(theirs.readAccount(mark, now));
    QCOMPARE(now.DisplayName, QStringLiteral("他的"));
    // Over what is stored now, on purpose: written; and stored once, again without another read.
    read.StoredVersion = theirVersion;
    read.StoredVersion = mine.updateAccount(mark, mark, read);
    read.SmtpServ = QStringLiteral("smtp2.qiv.test");
    read.StoredVersion = mine.updateAccount(mark, mark, read);
    QVERIFY(theirs.readAccount(mark, now));
    QCOMPARE(now.DisplayName, QStringLiteral("我的"));
    QCOMPARE(now.SmtpServ, QStringLiteral("smtp2.qiv.test"));
    // A certificate the other program trusts meanwhile changes the account too.
    theirs.trustCertificate(mark, QStringLiteral("AA:BB"));
    QVERIFY_THROWS_EXCEPTION(EMailChanged, mine.updateAccount(mark, mark, read));
    QVERIFY(theirs.readAccount(mark, now));
    QCOMPARE(now.TrustedCerts, QStringList{QStringLiteral("AA:BB")});
    // Nor is an account deleted that the other program stored since it was read.
    MailAccountSettings seen;
    QVERIFY(mine.readAccount(mark, seen));
    theirs.trustCertificate(mark, QStringLiteral("CC:DD"));
    QVERIFY_THROWS_EXCEPTION(EMailChanged, mine.deleteAccount(mark, seen.StoredVersion));
    QVERIFY(theirs.readAccount(mark, now));
    QVERIFY(mine.readAccount(mark, seen));
    // An account the other program deleted is said to be gone.
    theirs.deleteAccount(mark, seen.StoredVersion);
    try {
        mine.updateAccount(mark, mark, read);
        QFAIL("stored an account another program deleted");
    } catch (const EMailChanged &) {
        QFAIL("a deleted account is no changed one");
    } catch (const EMailError &e) {
        QVERIFY(e.Message.contains(QStringLiteral("不存在")));
    }

    // A send run stores over a draft or an outbox row only as it read them: those the other program
    // stored while they went out stay as it stored them, and what went out is recorded as sent.
    QObject owner;
    mine.insertDraft(*message(&owner, QStringLiteral("草稿")));
    mine.storeSendOutcome({{-1, mfDrafts, message(&owner, QStringLiteral("待发")), false, {}}});
    std::vector<StoredMail> sending = mine.outgoing();
    QCOMPARE(sending.size(), size_t(2));
    QList<SendOutcome> outcomes;
    for (const StoredMail &row : sending) {
        theirs.updateMessage(row.InnerID, *message(&owner, QStringLiteral("他改的") + row.Msg->Subject));
        outcomes.append({row.InnerID, row.Folder, row.Msg.get(), true, row.Stored});
    }
    QCOMPARE(mine.storeSendOutcome(outcomes).size(), 2);
    QCOMPARE(db.count(QStringLiteral("Type = ? AND Subject = ?"), {int(mfDrafts), QStringLiteral("他改的草稿")}), 1);
    QCOMPARE(db.count(QStringLiteral("Type = ? AND Subject = ?"), {int(mfOutbox), QStringLiteral("他改的待发")}), 1);
    QCOMPARE(db.count(QStringLiteral("Type = ? AND Subject IN (?, ?)"), {int(mfSent), QStringLiteral("草稿"), QStringLiteral("待发")}), 2);
    // Drafts chosen for deletion go only while they are drafts: one the other program moved stays.
    const int moved = sending.front().Folder == mfDrafts ? sending.front().InnerID : sending.back().InnerID;
    const QList<MailRow> listedDraft = qiv::test::listedRows(mine, {moved});
    otherConnection->execCommand(QStringLiteral("UPDATE MiniEMailData SET Type = ? WHERE InnerID = ?"), {int(mfOutbox), moved});
    mine.deleteRows(listedDraft);
    QCOMPARE(db.count(QStringLiteral("InnerID = ?"), {moved}), 1);
    // Nor do drafts go when the other program changed one since the list read them: nothing of
    // the delete is made, and the one changed keeps what it stored. Over the rows as they are now
    // (仍然删除), the delete is made.
    const int changed = mine.insertDraft(*message(&owner, QStringLiteral("要删的")));
    const int kept = mine.insertDraft(*message(&owner, QStringLiteral("也要删的")));
    const QList<MailRow> chosen = qiv::test::listedRows(mine, {changed, kept});
    QCOMPARE(chosen.size(), 2);
    theirs.updateMessage(changed, *message(&owner, QStringLiteral("他又改的")));
    QByteArray versionsNow;
    try {
        mine.deleteRows(chosen);
        QFAIL("deleted a draft another program changed since it was listed");
    } catch (const EMailChanged &e) {
        QVERIFY(e.Message.contains(QStringLiteral("他又改的")));
        versionsNow = e.stored;
    }
    QCOMPARE(db.count(QStringLiteral("InnerID IN (?, ?)"), {changed, kept}), 2);
    QCOMPARE(theirs.message(changed)->Subject, QStringLiteral("他又改的"));
    mine.deleteRows(MailStore::listedAgain(chosen, versionsNow));
    QCOMPARE(db.count(QStringLiteral("InnerID IN (?, ?)"), {changed, kept}), 0);

    AddressBook book(db.connection(), 1);
    const AddrEntry first{QStringLiteral("张三"), QStringLiteral("zhang@x"), QStringLiteral("张三"), QStringLiteral("张三"), {}};
    book.add(first);
    const QList<AddrEntry> bookRead = book.entries();
    AddressBook(*otherConnection, 1).add({QStringLiteral("李四"), QStringLiteral("li@x"), {}, {}, {}});
    QVERIFY_THROWS_EXCEPTION(EMailChanged, book.replace(bookRead, {}));
    QCOMPARE(AddressBook(*otherConnection, 1).entries().size(), 2);
    // Over the book as stored now: written.
    QCOMPARE(book.replace(book.entries(), {first}).size(), 1);
    QVERIFY(AddressBook(*otherConnection, 1).entries() == QList<AddrEntry>{first});
}

void tst_MailStore::receivedIdsOutliveTheirMessages_data() { addDrivers(); }

void tst_MailStore::receivedIdsOutliveTheirMessages()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    MailStore store = db.store(1);
    const QString mark = store.addAccount(account(QStringLiteral("a@x"))).MailMark;
    QVERIFY(store.knownUidls(mark).isEmpty());
    QCOMPARE(store.storeReceived({received(&owner, QStringLiteral("一"), QStringLiteral("id-1")),
                                  received(&owner, QStringLiteral("二"), QStringLiteral("id-2"))},
                                 mark),
             2);
    // A second run of the person that fetched the same message meanwhile stores it no more.
    QCOMPARE(store.storeReceived({received(&owner, QStringLiteral("一"), QStringLiteral("id-1")),
                                  received(&owner, QStringLiteral("三"), QStringLiteral("id-3"))},
                                 mark),
             1);
    QCOMPARE(db.count(QStringLiteral("Subject = ?"), {QStringLiteral("一")}), 1);
    // Moved to the deleted folder, then deleted for good: the ids stay with the account.
    const QList<int> rows = db.inbox(1);
    QCOMPARE(rows.size(), 3);
    store.moveToDeleted(rows);
    store.deleteRows(qiv::test::listedRows(store, rows));
    QCOMPARE(db.count(QStringLiteral("1 = 1")), 0);
    const QSet<QString> all{QStringLiteral("id-1"), QStringLiteral("id-2"), QStringLiteral("id-3")};
    QCOMPARE(store.knownUidls(mark), all);
    QCOMPARE(idsFromAnotherThread(store.receivedIdsSource(), mark), all);
    // Another person's account of the same mark has received nothing.
    QVERIFY(db.store(2).knownUidls(mark).isEmpty());
    // The ids follow the account to its new mark.
    MailAccountSettings settings;
    QVERIFY(store.readAccount(mark, settings));
    store.updateAccount(mark, QStringLiteral("新名"), settings);
    QCOMPARE(store.knownUidls(QStringLiteral("新名")), all);
    QVERIFY(store.knownUidls(mark).isEmpty());
}

void tst_MailStore::olderDatabaseGetsTheIdsOfItsStoredMail_data() { addDrivers(); }

void tst_MailStore::olderDatabaseGetsTheIdsOfItsStoredMail()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    const QString mark = QStringLiteral("a@x");
    MailStore store = db.store(1);
    store.storeReceived({received(&owner, QStringLiteral("收件箱"), QStringLiteral("old-1")),
                         received(&owner, QStringLiteral("已删除"), QStringLiteral("old-2")),
                         received(&owner, QStringLiteral("没有编号"), QString())},
                        mark);
    store.moveToDeleted({db.inbox(1).at(1)});
    // The database as the program before the table left it: the ids only inside the messages.
    db.connection().execCommand(QStringLiteral("DROP TABLE MiniEMailReceived"));
    db.connection().execCommand(QStringLiteral("UPDATE qiv_schema_version SET version = 4"));
    qiv::core::ensurePlatformSchema(db.connection().database(), QStringLiteral("aq"));
    QCOMPARE(db.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailReceived")).toInt(), 0);

    // The first receive run takes them over, on its own thread.
    const QSet<QString> old{QStringLiteral("old-1"), QStringLiteral("old-2")};
    QCOMPARE(idsFromAnotherThread(store.receivedIdsSource(), mark), old);
    store.deleteRows(qiv::test::listedRows(store, db.inbox(1)));
    QCOMPARE(store.knownUidls(mark), old);
    // A message whose server names no id is never recorded: it is stored whenever it comes.
    QCOMPARE(store.storeReceived({received(&owner, QStringLiteral("没有编号"), QString())}, mark), 1);
    QCOMPARE(store.knownUidls(mark), old);
}

void tst_MailStore::receiveTimeReadsBackAsTheSystemsDateAndTime()
{
    MailFixture f;
    QObject owner;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    f.store(1).storeReceived({received(&owner, QStringLiteral("时间"), QStringLiteral("t-1"))}, QStringLiteral("a@x"));
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QString text = f.connection().scalar(QStringLiteral("SELECT ReceiveTime FROM MiniEMailData")).toString();
    const auto read = qiv::text::parseDateTime(text);
    QVERIFY2(read && read->date.isValid() && read->time.isValid(), qPrintable(text));
    const QDateTime at(read->date, read->time);
    QVERIFY2(at >= before && at <= after, qPrintable(text));
    // The seconds are there: the long time, not the short one.
    QCOMPARE(text.count(QLatin1Char(':')), 2);
}

void tst_MailStore::sentTimeIsListedAsTheReceiveTimeIs_data()
{
    QTest::addColumn<QString>("dateHeader");
    QTest::addColumn<QString>("listed");
    const auto local = [](int hour) {
        return QDateTime(QDate(2026, 12, 15), QTime(hour, 33, 36), Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    QTest::newRow("UTC") << QStringLiteral("Tue, 15 Dec 2026 08:33:36 +0000") << local(8);
    QTest::newRow("Beijing") << QStringLiteral("Tue, 15 Dec 2026 16:33:36 +0800") << local(8);
    QTest::newRow("no weekday") << QStringLiteral("15 Dec 2026 09:33:36 +0100") << local(8);
    QTest::newRow("not a date") << QStringLiteral("昨天下午") << QStringLiteral("昨天下午");
}

// The sent folder lists the time a message went out as the inbox lists the time one came in.
void tst_MailStore::sentTimeIsListedAsTheReceiveTimeIs()
{
    QFETCH(QString, dateHeader);
    QFETCH(QString, listed);
    MailFixture f;
    QObject owner;
    MailStore store = f.store(1);
    TSakMsg *msg = message(&owner, QStringLiteral("已发送"));
    msg->Date = dateHeader;
    store.storeSendOutcome({{-1, mfDrafts, msg, true, {}}});
    const QList<MailRow> rows = store.folderRows(mfSent);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).SendTime, listed);
    // What was stored is the message's own header.
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT SendTime FROM MiniEMailData")).toString(), dateHeader);
}

void tst_MailStore::aFolderListsItsColumnsAndABodyIsReadForOneRow_data() { addDrivers(); }

// The list's rows carry the columns it shows and nothing of the bodies; a body is read for one
// row, as much of it as asked for, with the length of the whole.
void tst_MailStore::aFolderListsItsColumnsAndABodyIsReadForOneRow()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    MailStore store = db.store(1);
    TSakMsg *big = received(&owner, QStringLiteral("长正文"), QStringLiteral("u1"));
    big->Priority = TSakMsg::prHigh;
    big->Date = QStringLiteral("Tue, 15 Dec 2026 08:30:00 +0000");
    const QString line = QStringLiteral("正文第一行，") + QString(300000, QLatin1Char('x'));
    big->Text = {line, QStringLiteral("末行")};
    big->Attachments = {TSakAttachment{QStringLiteral("表.xls"), {}, false, QByteArray("xls"), {}}};
    TSakMsg *small = received(&owner, QStringLiteral("短正文"), QStringLiteral("u2"));
    small->Text = {QStringLiteral("一行")};
    QCOMPARE(store.storeReceived({big, small}, QStringLiteral("zhang@qiv.test")), 2);

    const QList<MailRow> rows = store.folderRows(mfInbox);
    QCOMPARE(rows.size(), 2);
    const MailRow &first = rows.at(0);
    QCOMPARE(first.Subject, QStringLiteral("长正文"));
    QCOMPARE(first.Mark, QStringLiteral("zhang@qiv.test"));
    QCOMPARE(first.Type, int(mfInbox));
    QVERIFY(first.HaveAttach);
    QCOMPARE(first.PRI, int(TSakMsg::prHigh));
    QCOMPARE(first.SendMan, QStringLiteral("zhang@qiv.test"));
    QCOMPARE(first.ReceiveMan, QStringLiteral("li@qiv.test"));
    QCOMPARE(first.SendTime, MailStore::shownSendTime(big->Date));
    QVERIFY(!first.ReceiveTime.isEmpty());
    QVERIFY(!rows.at(1).HaveAttach);

    const QString whole = line + QStringLiteral("\r\n末行\r\n");
    const MailBody head = store.body(first.InnerID, 6);
    QCOMPARE(head.Text, QStringLiteral("正文第一行，"));
    QCOMPARE(head.Length, qint64(whole.size()));
    const MailBody all = store.body(first.InnerID);
    QCOMPARE(all.Text, whole);
    QCOMPARE(all.Length, qint64(whole.size()));
    QCOMPARE(store.body(rows.at(1).InnerID, 100000).Text, QStringLiteral("一行\r\n"));
    // Another person's row, or one gone, has no body here.
    QCOMPARE(db.store(2).body(first.InnerID).Text, QString());
    store.deleteRows(qiv::test::listedRows(store, {first.InnerID}));
    const MailBody gone = store.body(first.InnerID, 6);
    QVERIFY(gone.Text.isEmpty());
    QCOMPARE(gone.Length, qint64(0));
}

void tst_MailStore::aBodyWithANulIsCountedAndPreviewedWhole_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("after");
    QTest::newRow("SQLite, short body") << QStringLiteral("SQLite") << 8;
    // Longer than a preview is read from its row: the beginning kept beside it holds the NUL too.
    QTest::newRow("SQLite, body longer than a preview") << QStringLiteral("SQLite") << 150000;
}

// A NUL in a body is one character of it: the body is stored and previewed whole, and counted
// whole where it is read whole.
void tst_MailStore::aBodyWithANulIsCountedAndPreviewedWhole()
{
    QFETCH(QString, driver);
    QFETCH(int, after);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    MailStore store = db.store(1);
    TSakMsg *msg = received(&owner, QStringLiteral("空字符"), QStringLiteral("n1"));
    msg->Text = {QStringLiteral("正文") + QChar(0) + QStringLiteral("之后") + QString(after, QLatin1Char('z'))};
    QCOMPARE(store.storeReceived({msg}, QStringLiteral("zhang@qiv.test")), 1);
    const QString whole = msg->Text.first() + QStringLiteral("\r\n");
    const int id = db.connection().scalar(QStringLiteral("SELECT MAX(InnerID) FROM MiniEMailData")).toInt();
    const MailBody all = store.body(id);
    QCOMPARE(all.Text, whole);
    QCOMPARE(all.Length, qint64(whole.size()));
    QCOMPARE(store.body(id, 6).Text, whole.left(6));
    QCOMPARE(store.body(id, 100000).Text, whole.left(100000));
}

void tst_MailStore::aPreviewReadsNoMoreOfTheRowThanItShows_data()
{
    QTest::addColumn<int>("bodyChars");
    QTest::addColumn<int>("attachmentBytes");
    QTest::addColumn<QString>("writer");
    QTest::newRow("long body") << 4000000 << 0 << QString();
    QTest::newRow("short body beside a large message") << 20 << 8000000 << QString();
    QTest::newRow("long body written by another program") << 4000000 << 0 << QStringLiteral("other program");
    QTest::newRow("long body stored by an older program") << 4000000 << 0 << QStringLiteral("older program");
}

// The preview of a row shows the beginning of its body and the length of the whole, and reads
// for that no more than a small part of the row: a body of megabytes, or the message stored beside
// a short one, is not read to show its first lines. It holds for a body another program writes
// straight into the table, and for the rows of a database stored before the lengths were kept.
void tst_MailStore::aPreviewReadsNoMoreOfTheRowThanItShows()
{
    QFETCH(int, bodyChars);
    QFETCH(int, attachmentBytes);
    QFETCH(QString, writer);
    constexpr int shown = 100000;
    MailFixture f;
    QObject owner;
    TSakMsg *msg = received(&owner, QStringLiteral("大邮件"), QStringLiteral("u1"));
    QString line = QStringLiteral("正文") + QString(bodyChars - 2, QLatin1Char('x'));
    msg->Text = {line};
    if (attachmentBytes > 0)
        msg->Attachments = {TSakAttachment{QStringLiteral("大.bin"), {}, false, QByteArray(attachmentBytes, 'a'), {}}};
    if (writer == QLatin1String("older program")) {
        for (const char *event : {"insert", "update", "delete"})
            f.connection().execCommand(QStringLiteral("DROP TRIGGER qiv_derive_MiniEMailPreview_%1").arg(QLatin1String(event)));
    }
    QCOMPARE(f.store(1).storeReceived({msg}, QStringLiteral("zhang@qiv.test")), 1);
    const int id = f.store(1).folderRows(mfInbox).first().InnerID;
    if (writer == QLatin1String("other program")) {
        line = QStringLiteral("改过的正文") + QString(bodyChars, QLatin1Char('y'));
        f.otherProgram()->execCommand(QStringLiteral("UPDATE MiniEMailData SET Text = ? WHERE InnerID = ?"),
                                      {line + QStringLiteral("\r\n"), id});
    } else if (writer == QLatin1String("older program")) {
        qiv::core::ensurePlatformSchema(f.connection().database(), QStringLiteral("aq"));
    }
    const QString whole = line + QStringLiteral("\r\n");

    const std::unique_ptr<qiv::data::SqlConnection> fresh = f.otherProgram();
    MailBody preview;
    const int pages = pagesRead(*fresh, [&] { preview = MailStore(*fresh, 1, nullptr).body(id, shown); });
    QCOMPARE(preview.Text, whole.left(shown));
    QCOMPARE(preview.Length, qint64(whole.size()));
    const int rowPages = (whole.toUtf8().size() + attachmentBytes) / 4096;
    QVERIFY2(pages < rowPages / 4, qPrintable(QStringLiteral("%1 of the row's %2 pages read").arg(pages).arg(rowPages)));
    // Asked for all of it, the body is read whole.
    QCOMPARE(MailStore(*fresh, 1, nullptr).body(id).Text, whole);
    f.store(1).deleteRows(qiv::test::listedRows(f.store(1), {id}));
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailPreview")).toInt(), 0);
}

void tst_MailStore::textWithANulIsStoredAndReadBackEqual_data() { addDrivers(); }

// A NUL in a message's text, subject, sender or recipients (a sender's program may put one there)
// is stored as data on both databases and read back equal by the list and the body, beside the
// sign PostgreSQL keeps in its place, which is read back as itself. A value with a NUL that no
// store prepared for it is refused in Chinese, not in the driver's words.
void tst_MailStore::textWithANulIsStoredAndReadBackEqual()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    const QChar nul(0);
    const QChar sign(0x2400);
    QObject owner;
    MailStore store = db.store(1);
    TSakMsg *msg = received(&owner, QStringLiteral("季度") + nul + QStringLiteral("报表 ") + sign + QStringLiteral("0 ") + sign + sign,
                            QStringLiteral("u1"));
    msg->From = QStringLiteral("张三") + nul + QStringLiteral(" <zhang@qiv.test>");
    msg->SendTo = QStringLiteral("li@qiv.test") + nul;
    msg->Text = {QStringLiteral("第一行") + nul + QStringLiteral("后面") + sign, nul + QString(sign) + nul + QStringLiteral("0")};
    QCOMPARE(store.storeReceived({msg}, QStringLiteral("zhang@qiv.test")), 1);
    TSakMsg *draft = message(&owner, QStringLiteral("草稿") + nul);
    draft->Text = {QStringLiteral("草稿正文") + nul};
    store.insertDraft(*draft);

    const QList<MailRow> rows = store.folderRows(mfInbox);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().Subject, msg->Subject);
    QCOMPARE(rows.first().SendMan, msg->From);
    QCOMPARE(rows.first().ReceiveMan, msg->SendTo);
    const QString whole = msg->Text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QCOMPARE(store.body(rows.first().InnerID).Text, whole);
    const QList<MailRow> drafts = store.folderRows(mfDrafts);
    QCOMPARE(drafts.size(), 1);
    QCOMPARE(drafts.first().Subject, draft->Subject);
    QCOMPARE(store.body(drafts.first().InnerID).Text, draft->Text.first() + QStringLiteral("\r\n"));

    try {
        db.connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Subject = ? WHERE InnerID = ?"),
                                    {QStringLiteral("别的") + nul + QStringLiteral("写法"), drafts.first().InnerID});
        QCOMPARE(driver, QStringLiteral("SQLite"));
        QCOMPARE(db.count(QStringLiteral("Subject = ?"), {QStringLiteral("别的") + nul + QStringLiteral("写法")}), 1);
    } catch (const Exception &e) {
        QCOMPARE(driver, QStringLiteral("PostgreSQL"));
        QVERIFY2(e.Message.contains(QStringLiteral("不能有空字符")), qPrintable(e.Message));
        QCOMPARE(store.folderRows(mfDrafts).first().Subject, draft->Subject);
    }
}

void tst_MailStore::workOffTheThreadCarriesItsResultOrItsRefusal_data() { addDrivers(); }

// Work handed to MailWorker runs on another thread with a store of its own connection; what it
// returns, and a refusal it raises with what it carries, reach the thread that takes the result.
void tst_MailStore::workOffTheThreadCarriesItsResultOrItsRefusal()
{
    QFETCH(QString, driver);
    StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QObject owner;
    MailStore store = db.store(1);
    const int id = store.insertDraft(*message(&owner, QStringLiteral("原稿")));
    QThread *const here = QThread::currentThread();
    QFuture<int> folder = MailWorker::start<int>(store.receivedIdsSource(), [here, id](MailStore &other) {
        if (QThread::currentThread() == here)
            throw EMailError(QStringLiteral("在调用者的线程上运行"));
        return other.folderOf(id);
    });
    QCOMPARE(folder.result(), int(mfDrafts));

    QFuture<int> refused = MailWorker::start<int>(store.receivedIdsSource(), [id](MailStore &other) {
        auto mine = std::make_unique<TSakMsg>();
        mine->Subject = QStringLiteral("这里的修改");
        other.updateMessage(id, *mine, QStringLiteral("MailData = ?"), {QByteArray("不是读到的")});
        return 0;
    });
    QByteArray storedNow;
    QString said;
    try {
        refused.result();
        QFAIL("stored over what was not read");
    } catch (const EMailChanged &e) {
        storedNow = e.stored;
        said = e.Message;
    }
    QVERIFY2(said.contains(QStringLiteral("已被其他程序修改")), qPrintable(said));
    QCOMPARE(storedNow, db.connection().scalar(QStringLiteral("SELECT MailData FROM MiniEMailData WHERE InnerID = ?"), {id}).toByteArray());
    QCOMPARE(store.message(id)->Subject, QStringLiteral("原稿"));
}

QTEST_GUILESS_MAIN(tst_MailStore)
#include "tst_MailStore.moc"
