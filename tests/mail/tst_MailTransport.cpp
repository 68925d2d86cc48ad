#include "platform/data/SqlConnection.h"
#include "platform/mail/CertificateCheck.h"
#include "platform/mail/MailData.h"
#include "platform/mail/MailEngine.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Codec.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/mail/MailFixture_helper.h"
#include "tests/mail/NestedMime_helper.h"
#include "tests/mail/ScriptedMailServer_helper.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace qiv::mail;
using qiv::test::MailFixture;

Q_DECLARE_METATYPE(TSakAttachment)

// Against the loopback servers of scripts/mail-servers.sh (started by scripts/test.sh): OpenSMTPD
// delivers mail for alice and bob to maildirs that Dovecot serves by POP3 and IMAP.
class tst_MailTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // First: it needs a process that has not loaded the mail engine yet.
    void engineIsLoadedOnFirstUseAndAMissingModuleIsNamed();
    void chineseMailWithCcAndAttachmentArrivesByPop3AndImap();
    void receivingTwiceStoresOnce();
    void progressFollowsEachMessage();
    void htmlOnlyMailArrivesAsItsText();
    void wrongPasswordIsRefusedAndTheNextAccountStillAnswers();
    void deadPortIsAConnectionFailure();
    void serversByNameAnswerOnThreadsSideBySide();
    void stopEndsAfterTheCurrentMessage();
    void accountRequiringTlsRefusesAPlainServer();
    void messageWithoutRecipientIsRefusedBeforeSending();
    void goodCertificateConnectsAndLogsIn_data();
    void goodCertificateConnectsAndLogsIn();
    void refusedCertificateGetsNoPassword_data();
    void refusedCertificateGetsNoPassword();
    void refusedCertificatesSawNoLogin_data();
    void refusedCertificatesSawNoLogin();
    void trustedFingerprintConnects_data();
    void trustedFingerprintConnects();
    void offeredTlsThatIsRefusedGetsNoPassword_data();
    void offeredTlsThatIsRefusedGetsNoPassword();
    void addressNamedTwiceGetsOneCopy();
    void receivedAttachmentNameIsOnlyAName_data();
    void receivedAttachmentNameIsOnlyAName();
    void deepNestingIsRefusedAsTheParserDescends_data();
    void deepNestingIsRefusedAsTheParserDescends();
    void textIsReadInTheCharsetItNamesOrAsUtf8OrGb18030_data();
    void textIsReadInTheCharsetItNamesOrAsUtf8OrGb18030();
    void partsAreReadAsTheMessageLaysThemOut_data();
    void partsAreReadAsTheMessageLaysThemOut();
    void writtenMessageReadsBackWhole_data();
    void writtenMessageReadsBackWhole();
    void theServerReceivesTheTextAsWritten_data();
    void theServerReceivesTheTextAsWritten();
    void dotLinesArriveByteForByteInAnyPieces_data();
    void dotLinesArriveByteForByteInAnyPieces();
    void dotLinesInTextAndAttachmentArriveByPop3AndImap();

private:
    // An account of user on the TLS servers of the certificate case name ("good", "selfsigned", …),
    // talking protocol ("smtp", "pop3" or "imap"); it trusts the test authority when withCa.
    TAccountMsg tlsAccount(const QString &user, const QString &name, const QString &protocol, int security,
                           bool withCa = true) const;
    // Sends a message (smtp) or receives (pop3, imap) with the account.
    static void talk(const TAccountMsg &account, const QString &protocol, const QString &subject = QString());
    // Whether the servers' logs name text (each login attempt is logged with its user name).
    static bool logsName(const QString &text);
    TAccountMsg accountOf(const QString &user, bool imap = false) const;
    // Polls the account until a message whose subject holds token arrives (delivery is queued).
    std::unique_ptr<TSakMsg> waitFor(const TAccountMsg &account, const QString &token);

    QString m_smtp;
    QString m_pop3;
    QString m_imap;
    QString m_domain;
    QHash<QString, QString> m_passwords;
    QHash<QString, QString> m_tlsHosts;
    // The user names the refused servers were offered (they must never have seen them).
    QStringList m_refusedUsers;
};

namespace {

QString portOf(const QString &server) { return server.section(QLatin1Char(':'), -1); }

QString token() { return QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128).left(12); }

// An account without a login that sends through server in plain text.
TAccountMsg plainAccountOn(const qiv::test::ScriptedMailServer &server)
{
    TAccountMsg account;
    account.SmtpServ = server.address();
    account.Security = msPlainAllowed;
    return account;
}

} // namespace

void tst_MailTransport::initTestCase()
{
    qiv::test::useMailEngineModule();
    m_smtp = qEnvironmentVariable("QIV_SMTP_SERVER");
    m_pop3 = qEnvironmentVariable("QIV_POP3_SERVER");
    m_imap = qEnvironmentVariable("QIV_IMAP_SERVER");
    m_domain = qEnvironmentVariable("QIV_MAIL_DOMAIN");
    if (m_smtp.isEmpty() || m_pop3.isEmpty() || m_imap.isEmpty())
        QFAIL("没有邮件测试服务器：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_USERS").split(QLatin1Char(',')))
        m_passwords.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_TLS_HOSTS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_tlsHosts.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    if (m_tlsHosts.isEmpty() || qEnvironmentVariable("QIV_MAIL_TLS_CA").isEmpty())
        QFAIL("邮件测试服务器没有加密连接：请用 scripts/test.sh 运行");
}

// VMime and GnuTLS are mapped only once mail is sent or read; a module that is not there is a
// Chinese error that names its file, and the next send with the module in place goes out.
void tst_MailTransport::engineIsLoadedOnFirstUseAndAMissingModuleIsNamed()
{
    const auto mapped = [](const char *library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
    };
    QVERIFY(!qiv::mail::mailEngineLoaded());
    QVERIFY(!mapped("libvmime"));
    QVERIFY(!mapped("libgnutls"));

    TSakMsg msg;
    msg.From = QStringLiteral("alice@%1").arg(m_domain);
    msg.SendTo = QStringLiteral("bob@%1").arg(m_domain);
    msg.Subject = QStringLiteral("组件");
    const TAccountMsg alice = accountOf(QStringLiteral("alice"), false);
    qiv::mail::setMailEngineModule(QStringLiteral("/nonexistent/libqiv_mailengine.so"));
    try {
        MailTransport().send(msg, alice);
        QFAIL("a missing module was loaded");
    } catch (const EMailError &e) {
        QVERIFY2(e.Message.startsWith(QStringLiteral("无法加载邮件组件“/nonexistent/libqiv_mailengine.so”")),
                 qPrintable(e.Message));
    }
    QVERIFY(!qiv::mail::mailEngineLoaded());

    qiv::test::useMailEngineModule();
    MailTransport().send(msg, alice);
    QVERIFY(qiv::mail::mailEngineLoaded());
    QVERIFY(mapped("libvmime"));
}

TAccountMsg tst_MailTransport::tlsAccount(const QString &user, const QString &name, const QString &protocol,
                                          int security, bool withCa) const
{
    TAccountMsg a = accountOf(user, protocol == QLatin1String("imap"));
    const QString host = m_tlsHosts.value(name);
    a.SmtpServ = host + QLatin1Char(':') + qEnvironmentVariable("QIV_SUBMISSION_PORT");
    a.ReceiveServ = host + QLatin1Char(':') + portOf(protocol == QLatin1String("imap") ? m_imap : m_pop3);
    a.Security = security;
    if (withCa)
        a.CaFile = qEnvironmentVariable("QIV_MAIL_TLS_CA");
    return a;
}

void tst_MailTransport::talk(const TAccountMsg &account, const QString &protocol, const QString &subject)
{
    if (protocol == QLatin1String("smtp")) {
        TSakMsg msg;
        msg.From = account.UEmail;
        msg.SendTo = account.UEmail;
        msg.Subject = subject.isEmpty() ? QStringLiteral("加密 ") + token() : subject;
        MailTransport().send(msg, account);
    } else {
        MailTransport().receive(account, {});
    }
}

bool tst_MailTransport::logsName(const QString &text)
{
    const QString dir = qEnvironmentVariable("QIV_MAIL_DIR");
    for (const char *log : {"smtpd.log", "dovecot.log"}) {
        QFile f(dir + QLatin1Char('/') + QLatin1String(log));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text.toUtf8()))
            return true;
    }
    return false;
}

TAccountMsg tst_MailTransport::accountOf(const QString &user, bool imap) const
{
    TAccountMsg a;
    a.MailMark = user + QLatin1Char('@') + m_domain;
    a.UEmail = a.MailMark;
    a.AccountName = user;
    a.AccountPswd = m_passwords.value(user);
    a.ReceiveType = imap ? 1 : 0;
    a.ReceiveServ = imap ? m_imap : m_pop3;
    a.SmtpServ = m_smtp;
    // The loopback servers speak plain text; the account says so.
    a.Security = msPlainAllowed;
    return a;
}

std::unique_ptr<TSakMsg> tst_MailTransport::waitFor(const TAccountMsg &account, const QString &token)
{
    MailTransport transport;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        auto list = transport.receive(account, {});
        for (auto &msg : list) {
            if (msg->Subject.contains(token))
                return std::move(msg);
        }
        QThread::msleep(200);
    }
    return nullptr;
}

void tst_MailTransport::chineseMailWithCcAndAttachmentArrivesByPop3AndImap()
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const TAccountMsg sender = accountOf(QStringLiteral("bob"));
    TSakMsg msg;
    msg.From = sender.UEmail;
    msg.SendTo = QStringLiteral("alice@") + m_domain;
    msg.CC = QStringLiteral("bob@") + m_domain;
    msg.Subject = QStringLiteral("季度报表 %1：请查收").arg(token);
    msg.Text = {QStringLiteral("您好："), QStringLiteral("报表见附件。")};
    msg.Priority = TSakMsg::prHigh;
    msg.AccountName = sender.MailMark;
    TSakAttachment a;
    a.FileName = QStringLiteral("报表.bin");
    for (int i = 0; i < 1000; ++i)
        a.BodyBin.append(char(i * 7));
    msg.Attachments = {a};
    MailTransport().send(msg, sender);
    QVERIFY(!msg.Date.isEmpty());

    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    std::unique_ptr<TSakMsg> got = waitFor(alice, token);
    QVERIFY(got);
    QCOMPARE(got->Subject, msg.Subject);
    QVERIFY(got->From.contains(sender.UEmail));
    QVERIFY(got->SendTo.contains(QStringLiteral("alice@") + m_domain));
    QVERIFY(got->CC.contains(QStringLiteral("bob@") + m_domain));
    QCOMPARE(got->Text, msg.Text);
    QCOMPARE(got->Priority, TSakMsg::prHigh);
    QCOMPARE(got->Attachments.size(), 1);
    QCOMPARE(got->Attachments[0].FileName, a.FileName);
    QCOMPARE(got->Attachments[0].BodyBin, a.BodyBin);
    QVERIFY(!got->UIDL.isEmpty());
    // Sent or parsed, a message keeps its header and parts, not its raw text beside them.
    QVERIFY(msg.HeaderLines.join(QLatin1Char('\n')).contains(QStringLiteral("gb18030"), Qt::CaseInsensitive));
    QVERIFY(msg.RawLines.isEmpty());
    QVERIFY(got->RawLines.isEmpty());

    // The copy reaches bob by IMAP.
    std::unique_ptr<TSakMsg> copy = waitFor(accountOf(QStringLiteral("bob"), true), token);
    QVERIFY(copy);
    QCOMPARE(copy->Attachments.value(0).BodyBin, a.BodyBin);

    // Stored, the row shows what the list needs and the blob gives the whole message back.
    MailFixture f;
    MailStore store = f.store(5);
    store.storeReceived({got.get()}, alice.MailMark);
    QSqlQuery row = f.connection().exec(QStringLiteral(
        "SELECT UID, Mark, Type, HaveAttach, PRI, ReceiveMan, Subject, ReceiveTime, SendMan, SendTime, Text, MailData "
        "FROM MiniEMailData"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 5);
    QCOMPARE(row.value(1).toString(), alice.MailMark);
    QCOMPARE(row.value(2).toInt(), int(mfInbox));
    QCOMPARE(row.value(3).toInt(), 1);
    QCOMPARE(row.value(4).toInt(), int(TSakMsg::prHigh));
    QCOMPARE(row.value(6).toString(), msg.Subject);
    QVERIFY(!row.value(7).toString().isEmpty());
    QCOMPARE(row.value(8).toString(), got->From);
    QCOMPARE(row.value(9).toString(), got->Date);
    QCOMPARE(row.value(10).toString(), QStringLiteral("您好：\r\n报表见附件。\r\n"));
    TSakMsg back;
    QBuffer blob;
    blob.setData(row.value(11).toByteArray());
    blob.open(QIODevice::ReadOnly);
    ReadMailData(blob, &back);
    QVERIFY(back.sameContent(*got));
}

void tst_MailTransport::receivingTwiceStoresOnce()
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    TSakMsg msg;
    msg.From = alice.UEmail;
    msg.SendTo = alice.UEmail;
    msg.Subject = QStringLiteral("两次收取 ") + token;
    MailTransport().send(msg, alice);
    QVERIFY(waitFor(alice, token));

    MailFixture f;
    MailStore store = f.store(1);
    MailTransport transport;
    for (int run = 0; run < 2; ++run) {
        const QSet<QString> known = store.knownUidls(alice.MailMark);
        auto list = transport.receive(alice, known);
        QList<TSakMsg *> messages;
        for (auto &m : list) {
            // Other test programs share the mailbox and may deliver meanwhile: only what was
            // already stored must not come again.
            QVERIFY(!known.contains(m->UIDL));
            if (run == 1)
                QVERIFY(m->Subject != msg.Subject);
            messages << m.get();
        }
        if (run == 0)
            QVERIFY(!messages.isEmpty());
        store.storeReceived(messages, alice.MailMark);
    }
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Subject = ?"), {msg.Subject}).toInt(), 1);
}

namespace {

// Percents of one transfer: from 0 to 100, never back, with steps between for a large message.
void checkProgress(const QList<int> &percents)
{
    QVERIFY2(percents.size() > 2, qPrintable(QString::number(percents.size())));
    QCOMPARE(percents.first(), 0);
    QCOMPARE(percents.last(), 100);
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(std::any_of(percents.begin(), percents.end(), [](int p) { return p > 0 && p < 100; }));
}

} // namespace

void tst_MailTransport::progressFollowsEachMessage()
{
    const QString tag = token();
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    TSakMsg msg;
    msg.From = alice.UEmail;
    msg.SendTo = alice.UEmail;
    msg.Subject = QStringLiteral("进度 ") + tag;
    TSakAttachment big;
    big.FileName = QStringLiteral("大.bin");
    big.BodyBin.resize(600 * 1024);
    for (qsizetype i = 0; i < big.BodyBin.size(); ++i)
        big.BodyBin[i] = char(i * 7919 % 251);
    msg.Attachments.append(big);
    QList<int> sending;
    TransferEvents events;
    events.progress = [&](int p) { sending << p; };
    MailTransport().send(msg, alice, events);
    checkProgress(sending);

    const auto arrived = waitFor(alice, tag);
    QVERIFY(arrived);
    // Everything else on the server counts as received: only the large one is fetched. Mail that
    // another case sent may land between listing the server and fetching; then the two are done again.
    QList<int> receiving;
    int started = 0;
    events.progress = [&](int p) { receiving << p; };
    events.beforeMessage = [&](int, int) { ++started; };
    decltype(MailTransport().receive(alice, {})) got;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QSet<QString> others;
        for (const auto &m : MailTransport().receive(alice, {}))
            if (m->UIDL != arrived->UIDL)
                others.insert(m->UIDL);
        receiving.clear();
        started = 0;
        got = MailTransport().receive(alice, others, events);
        if (got.size() == 1)
            break;
    }
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(got.front()->UIDL, arrived->UIDL);
    QVERIFY(started >= 1);
    checkProgress(receiving);
}

void tst_MailTransport::htmlOnlyMailArrivesAsItsText()
{
    // Put into the maildir as another mail program would have sent it: HTML only, with a script,
    // a style, a remote picture and character references.
    const QString tag = token();
    const QByteArray mime =
        "From: web@qiv.test\r\nTo: alice@qiv.test\r\nSubject: HTML " + tag.toLatin1()
        + "\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n"
          "Content-Transfer-Encoding: 8bit\r\n\r\n"
          "<html><head><title>T</title><style>p{color:red}</style><script>alert('x')</script></head>\r\n"
          "<body><p>\xe4\xbd\xa0\xe5\xa5\xbd&nbsp;&lt;\xe6\x9c\x8b\xe5\x8f\x8b&gt;</p>"
          "<p>\xe6\x8a\xa5\xe8\xa1\xa8<br>&#x7b2c;2\xe8\xa1\x8c <img src=\"http://127.0.0.1:9/x.png\"></p></body></html>\r\n";
    const QString dir = qEnvironmentVariable("QIV_MAIL_DIR") + QStringLiteral("/Maildir/alice/new/");
    QFile file(dir + tag + QStringLiteral(".qiv"));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
    file.write(mime);
    file.close();
    for (const bool imap : {false, true}) {
        const auto msg = waitFor(accountOf(QStringLiteral("alice"), imap), tag);
        QVERIFY(msg);
        QCOMPARE(msg->Text, (QStringList{QStringLiteral("你好 <朋友>"), QString(), QStringLiteral("报表"),
                                         QStringLiteral("第2行")}));
    }
}

void tst_MailTransport::wrongPasswordIsRefusedAndTheNextAccountStillAnswers()
{
    for (const bool imap : {false, true}) {
        TAccountMsg wrong = accountOf(QStringLiteral("alice"), imap);
        wrong.AccountPswd = QStringLiteral("not-the-password");
        QVERIFY_THROWS_EXCEPTION(EMailLoginError, MailTransport().receive(wrong, {}));
        MailTransport().receive(accountOf(QStringLiteral("bob"), imap), {});
    }
}

void tst_MailTransport::deadPortIsAConnectionFailure()
{
    TAccountMsg dead = accountOf(QStringLiteral("alice"));
    // Port 9 (discard) is not served on loopback here.
    dead.ReceiveServ = QStringLiteral("127.0.0.1:9");
    dead.SmtpServ = QStringLiteral("127.0.0.1:9");
    QVERIFY_THROWS_EXCEPTION(EMailConnectError, MailTransport().receive(dead, {}));
    TSakMsg msg;
    msg.From = dead.UEmail;
    msg.SendTo = dead.UEmail;
    QVERIFY_THROWS_EXCEPTION(EMailConnectError, MailTransport().send(msg, dead));
}

// A server named by host name is reached on whichever of its addresses answers ("localhost" may give
// ::1 first, where nothing listens here); connections made on several threads at once each come to
// their own end, a refused login or a refused connection, and the process goes on.
void tst_MailTransport::serversByNameAnswerOnThreadsSideBySide()
{
    const auto byName = [](QString server) { return server.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")); };
    TAccountMsg bob = accountOf(QStringLiteral("bob"));
    bob.ReceiveServ = byName(bob.ReceiveServ);
    bob.SmtpServ = byName(bob.SmtpServ);
    const QString subject = QStringLiteral("按名 ") + token();
    TSakMsg msg;
    msg.From = bob.UEmail;
    msg.SendTo = bob.UEmail;
    msg.Subject = subject;
    MailTransport().send(msg, bob);
    QVERIFY(waitFor(bob, subject));

    // Each outcome that is not the one expected, in words.
    QMutex lock;
    QStringList wrong;
    const auto expect = [&](bool login, const TAccountMsg &account) {
        QString outcome;
        try {
            MailTransport().receive(account, {});
            outcome = QStringLiteral("received");
        } catch (const EMailLoginError &e) {
            if (!login)
                outcome = e.Message;
        } catch (const EMailConnectError &e) {
            if (login)
                outcome = e.Message;
        } catch (const EMailError &e) {
            outcome = e.Message;
        }
        if (!outcome.isEmpty()) {
            const QMutexLocker locked(&lock);
            wrong << outcome;
        }
    };
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        TAccountMsg refused = accountOf(QStringLiteral("alice"), t % 2 == 1);
        refused.ReceiveServ = byName(refused.ReceiveServ);
        refused.AccountPswd = QStringLiteral("not-the-password");
        TAccountMsg dead = refused;
        dead.ReceiveServ = QStringLiteral("localhost:9");
        threads.emplace_back(QThread::create([refused, dead, &expect] {
            for (int i = 0; i < 4; ++i) {
                expect(true, refused);
                expect(false, dead);
            }
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        QVERIFY(thread->wait(QDeadlineTimer(120000)));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('|'))));
}

void tst_MailTransport::stopEndsAfterTheCurrentMessage()
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const TAccountMsg bob = accountOf(QStringLiteral("bob"));
    for (int i = 0; i < 2; ++i) {
        TSakMsg msg;
        msg.From = bob.UEmail;
        msg.SendTo = bob.UEmail;
        msg.Subject = QStringLiteral("停止 %1 %2").arg(token).arg(i);
        MailTransport().send(msg, bob);
    }
    QVERIFY(waitFor(bob, token + QStringLiteral(" 1")));
    std::atomic<bool> cancel{false};
    MailTransport transport(&cancel);
    TransferEvents events;
    int started = 0;
    events.beforeMessage = [&](int, int) {
        ++started;
        cancel = true;
    };
    const auto list = transport.receive(bob, {}, events);
    QCOMPARE(started, 1);
    QCOMPARE(list.size(), size_t(1));
}

void tst_MailTransport::accountRequiringTlsRefusesAPlainServer()
{
    TAccountMsg strict = accountOf(QStringLiteral("alice"));
    strict.Security = msTlsRequired;
    for (const QString &protocol : {QStringLiteral("pop3"), QStringLiteral("smtp")}) {
        QString refusal;
        try {
            talk(strict, protocol);
        } catch (const EMailLoginError &) {
            QFAIL("the password must not be offered over a plain connection");
        } catch (const EMailError &e) {
            refusal = e.Message;
        }
        QVERIFY2(refusal.contains(QStringLiteral("不提供加密连接")), qPrintable(refusal));
    }
}

void tst_MailTransport::goodCertificateConnectsAndLogsIn_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("security");
    for (const char *protocol : {"smtp", "pop3", "imap"}) {
        QTest::addRow("%s, TLS required", protocol) << QString::fromLatin1(protocol) << int(msTlsRequired);
        // The SMTP server wants a login after STARTTLS: an account that allows plain text logs in too.
        QTest::addRow("%s, plain text allowed", protocol) << QString::fromLatin1(protocol) << int(msPlainAllowed);
    }
}

void tst_MailTransport::goodCertificateConnectsAndLogsIn()
{
    QFETCH(QString, protocol);
    QFETCH(int, security);
    const TAccountMsg alice = tlsAccount(QStringLiteral("alice"), QStringLiteral("good"), protocol, security);
    const QString subject = QStringLiteral("加密发送 ") + token();
    talk(alice, protocol, subject);
    if (protocol == QLatin1String("smtp")) {
        // Delivered, and read back over TLS.
        std::unique_ptr<TSakMsg> got = waitFor(tlsAccount(QStringLiteral("alice"), QStringLiteral("good"),
                                                          QStringLiteral("pop3"), msTlsRequired),
                                               subject);
        QVERIFY(got);
    }
    // Without the office's authority the same server is refused.
    TAccountMsg stranger = alice;
    stranger.CaFile.clear();
    QVERIFY_THROWS_EXCEPTION(EMailCertificateError, talk(stranger, protocol));
}

void tst_MailTransport::refusedCertificateGetsNoPassword_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("withCa");
    QTest::addColumn<QString>("reason");
    const struct
    {
        const char *name;
        bool withCa;
        QString reason;
    } cases[] = {
        {"selfsigned", true, QStringLiteral("证书不是由受信任的证书颁发机构签发的")},
        {"otherhost", true, QStringLiteral("证书不属于服务器 127.0.0.4")},
        {"expired", true, QStringLiteral("证书已过期")},
        {"badintermediate", true, QStringLiteral("证书链中的签名无效")},
        // A key of its own under a public root's name, the genuine root sent along: the system's
        // authorities alone decide.
        {"forgedroot", false, QStringLiteral("证书")},
    };
    for (const auto &c : cases)
        for (const char *protocol : {"smtp", "pop3", "imap"})
            for (const int security : {int(msTlsRequired), int(msPlainAllowed)})
                QTest::addRow("%s, %s, %s", c.name, protocol, security == msTlsRequired ? "TLS required" : "plain text allowed")
                    << QString::fromLatin1(c.name) << QString::fromLatin1(protocol) << security << c.withCa << c.reason;
}

void tst_MailTransport::refusedCertificateGetsNoPassword()
{
    QFETCH(QString, name);
    QFETCH(QString, protocol);
    QFETCH(int, security);
    QFETCH(bool, withCa);
    QFETCH(QString, reason);
    // A user name of its own shows in the servers' logs wherever a login was tried (checked after
    // all rows, by refusedCertificatesSawNoLogin).
    TAccountMsg account = tlsAccount(QStringLiteral("alice"), name, protocol, security, withCa);
    account.AccountName = token();
    account.AccountPswd = account.AccountName + QStringLiteral("-pw");
    try {
        talk(account, protocol);
        QFAIL("the certificate was accepted");
    } catch (const EMailCertificateError &e) {
        QVERIFY2(e.Message.startsWith(QStringLiteral("邮件服务器 %1 的证书未通过验证：").arg(m_tlsHosts.value(name))),
                 qPrintable(e.Message));
        QVERIFY2(e.Message.contains(reason), qPrintable(e.Message));
        QVERIFY2(e.Message.contains(QStringLiteral("SHA-256 指纹：") + e.Fingerprint), qPrintable(e.Message));
        QCOMPARE(e.Fingerprint.size(), 32 * 3 - 1);
    } catch (const EMailError &e) {
        // Plain text after a failed check, or any other road, is a fault.
        QFAIL(qPrintable(e.Message));
    }
    m_refusedUsers << account.AccountName;
}

void tst_MailTransport::refusedCertificatesSawNoLogin_data()
{
    QTest::addColumn<QString>("protocol");
    for (const char *protocol : {"smtp", "pop3", "imap"})
        QTest::newRow(protocol) << QString::fromLatin1(protocol);
}

void tst_MailTransport::refusedCertificatesSawNoLogin()
{
    QFETCH(QString, protocol);
    if (m_refusedUsers.isEmpty()) {
        // Run on its own: one refused server is offered a name here.
        TAccountMsg refused = tlsAccount(QStringLiteral("alice"), QStringLiteral("selfsigned"), protocol, msPlainAllowed);
        refused.AccountName = token();
        QVERIFY_THROWS_EXCEPTION(EMailCertificateError, talk(refused, protocol));
        m_refusedUsers << refused.AccountName;
    }
    // A login tried at the good server after them shows in the logs (which are written in order);
    // none of the names offered to a refused server may.
    TAccountMsg control = tlsAccount(QStringLiteral("alice"), QStringLiteral("good"), protocol, msTlsRequired);
    control.AccountName = token();
    QVERIFY_THROWS_EXCEPTION(EMailLoginError, talk(control, protocol));
    QTRY_VERIFY_WITH_TIMEOUT(logsName(control.AccountName), 10000);
    for (const QString &user : std::as_const(m_refusedUsers))
        QVERIFY2(!logsName(user), qPrintable(user));
}

void tst_MailTransport::trustedFingerprintConnects_data()
{
    QTest::addColumn<QString>("protocol");
    for (const char *protocol : {"smtp", "pop3", "imap"})
        QTest::newRow(protocol) << QString::fromLatin1(protocol);
}

void tst_MailTransport::trustedFingerprintConnects()
{
    QFETCH(QString, protocol);
    TAccountMsg alice = tlsAccount(QStringLiteral("alice"), QStringLiteral("selfsigned"), protocol, msTlsRequired, false);
    QString fingerprint;
    try {
        talk(alice, protocol);
        QFAIL("a self-signed certificate was accepted");
    } catch (const EMailCertificateError &e) {
        fingerprint = e.Fingerprint;
    }
    // What the user is shown is the SHA-256 of the certificate the server presents.
    QFile pem(qEnvironmentVariable("QIV_MAIL_DIR") + QStringLiteral("/tls/selfsigned.chain"));
    QVERIFY(pem.open(QIODevice::ReadOnly));
    QByteArray base64 = pem.readAll();
    base64 = base64.mid(base64.indexOf('\n') + 1);
    base64 = base64.left(base64.indexOf("-----END"));
    QCOMPARE(fingerprint, certificateFingerprint(QByteArray::fromBase64(base64)));
    alice.TrustedCerts = {QStringLiteral("00:11"), fingerprint.toLower()};
    talk(alice, protocol);
    // Trusted for this account, not for the server's other certificates.
    TAccountMsg other = tlsAccount(QStringLiteral("alice"), QStringLiteral("expired"), protocol, msTlsRequired, false);
    other.TrustedCerts = alice.TrustedCerts;
    QVERIFY_THROWS_EXCEPTION(EMailCertificateError, talk(other, protocol));
}

void tst_MailTransport::messageWithoutRecipientIsRefusedBeforeSending()
{
    TSakMsg msg;
    msg.From = QStringLiteral("alice@") + m_domain;
    QVERIFY_THROWS_EXCEPTION(EMailError, MailTransport().send(msg, accountOf(QStringLiteral("alice"))));
}

void tst_MailTransport::offeredTlsThatIsRefusedGetsNoPassword_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("offersTls");
    QTest::addColumn<bool>("lowerCase");
    for (const char *protocol : {"smtp", "pop3", "imap"}) {
        QTest::addRow("%s, TLS offered", protocol) << QString::fromLatin1(protocol) << true << false;
        QTest::addRow("%s, TLS offered in lower case", protocol) << QString::fromLatin1(protocol) << true << true;
        QTest::addRow("%s, no TLS offered", protocol) << QString::fromLatin1(protocol) << false << false;
    }
}

// An account that allows plain text uses it only with a server that offers no TLS: one that names
// STARTTLS or STLS (in any case) and then refuses it is left before anything of the account is sent.
void tst_MailTransport::offeredTlsThatIsRefusedGetsNoPassword()
{
    QFETCH(QString, protocol);
    QFETCH(bool, offersTls);
    QFETCH(bool, lowerCase);
    using Server = qiv::test::ScriptedMailServer;
    const Server::Protocol kind = protocol == QLatin1String("smtp") ? Server::Protocol::Smtp
                                  : protocol == QLatin1String("pop3") ? Server::Protocol::Pop3
                                                                      : Server::Protocol::Imap;
    Server server(kind, offersTls, lowerCase);
    TAccountMsg account = accountOf(QStringLiteral("alice"), kind == Server::Protocol::Imap);
    account.SmtpServ = server.address();
    account.ReceiveServ = server.address();
    account.Security = msPlainAllowed;
    QString said;
    try {
        talk(account, protocol);
        QFAIL("the scripted server accepts nothing");
    } catch (const EMailError &e) {
        said = e.Message;
    }
    if (offersTls) {
        QVERIFY2(server.credentials().isEmpty(), qPrintable(server.received().join(QLatin1Char('|'))));
        QVERIFY2(said.contains(QStringLiteral("声明提供加密连接，却拒绝了加密请求")), qPrintable(said));
    } else {
        // Without TLS on offer the account's permission holds: the login goes in plain text.
        QVERIFY2(!server.credentials().isEmpty(), qPrintable(server.received().join(QLatin1Char('|'))));
    }
}

// An address named in 收件人 and again in 抄送 or 密送 (in another case) gets one copy: one envelope
// recipient, and the headers name it once.
void tst_MailTransport::addressNamedTwiceGetsOneCopy()
{
    using Server = qiv::test::ScriptedMailServer;
    Server server(Server::Protocol::Smtp, false);
    const TAccountMsg account = plainAccountOn(server);
    TSakMsg msg;
    msg.From = QStringLiteral("alice@qiv.test");
    msg.SendTo = QStringLiteral("bob@qiv.test");
    msg.CC = QStringLiteral("BOB@qiv.test; carol@qiv.test");
    msg.BCC = QStringLiteral("Carol@QIV.test");
    msg.Subject = QStringLiteral("一封");
    MailTransport().send(msg, account);
    QStringList recipients;
    for (const QString &line : server.received())
        if (line.startsWith(QLatin1String("RCPT"), Qt::CaseInsensitive))
            recipients << line.toLower();
    QCOMPARE(recipients.size(), 2);
    QVERIFY2(recipients.at(0).contains(QLatin1String("<bob@qiv.test>")), qPrintable(recipients.join(QLatin1Char('|'))));
    QVERIFY2(recipients.at(1).contains(QLatin1String("<carol@qiv.test>")), qPrintable(recipients.join(QLatin1Char('|'))));
    QVERIFY(!msg.HeaderLines.join(QLatin1Char('\n')).contains(QLatin1String("BOB@"), Qt::CaseSensitive));
}

void tst_MailTransport::receivedAttachmentNameIsOnlyAName_data()
{
    // The name as a Content-Disposition parameter, in UTF-8 by RFC 2231.
    const auto named = [](const QString &name) { return "filename*=utf-8''" + QUrl::toPercentEncoding(name); };
    QTest::addColumn<QByteArray>("parameter");
    QTest::addColumn<QString>("saved");
    QTest::newRow("plain") << named(QStringLiteral("report.xlsx")) << QStringLiteral("report.xlsx");
    QTest::newRow("climbing out") << named(QStringLiteral("../../.bashrc")) << QStringLiteral("_._.bashrc");
    QTest::newRow("windows folder") << named(QStringLiteral("..\\a\\b.txt")) << QStringLiteral("_a_b.txt");
    QTest::newRow("hidden") << named(QStringLiteral("..hidden")) << QStringLiteral("hidden");
    // U+202E turns "exe.txt" round on the screen; a line break splits the name in a list.
    QTest::newRow("direction override") << named(QStringLiteral("a\u202Etxt.exe")) << QStringLiteral("atxt.exe");
    QTest::newRow("line break") << named(QStringLiteral("a\nb\r.txt")) << QStringLiteral("ab.txt");
    QTest::newRow("nothing left") << named(QStringLiteral("..\u200F")) << QStringLiteral("附件");
    QTest::newRow("chinese") << named(QStringLiteral("季度..报表.pdf")) << QStringLiteral("季度.报表.pdf");
    QTest::newRow("quoted") << QByteArray("filename=\"../x.txt\"") << QStringLiteral("_x.txt");
}

// The name a received attachment suggests is only a name: no folder part, no run of dots, nothing
// that draws no character or turns the text round.
void tst_MailTransport::receivedAttachmentNameIsOnlyAName()
{
    QFETCH(QByteArray, parameter);
    QFETCH(QString, saved);
    const QByteArray mime = "From: a@qiv.test\r\nSubject: att\r\nMIME-Version: 1.0\r\n"
                            "Content-Type: multipart/mixed; boundary=\"m\"\r\n\r\n"
                            "--m\r\nContent-Type: text/plain\r\n\r\nbody\r\n"
                            "--m\r\nContent-Type: application/octet-stream\r\n"
                            "Content-Disposition: attachment; "
        + parameter + "\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--m--\r\n";
    TSakMsg msg;
    MailTransport::fromMime(mime, msg);
    QCOMPARE(msg.Attachments.size(), 1);
    QCOMPARE(msg.Attachments.at(0).FileName, saved);
    QCOMPARE(msg.Attachments.at(0).BodyBin, QByteArray("\x00\x01\x02", 3));
}

void tst_MailTransport::deepNestingIsRefusedAsTheParserDescends_data()
{
    QTest::addColumn<QByteArray>("deep");
    QTest::addColumn<QByteArray>("allowed");
    QTest::addColumn<QString>("reason");
    const QString parts = QStringLiteral("嵌套超过 %1 层").arg(MaxMimeNesting);
    for (const qiv::test::NestShape shape : qiv::test::allNestShapes())
        QTest::newRow(qiv::test::nestShapeName(shape))
            << qiv::test::nestedMime(5000, "deep", shape) << qiv::test::nestedMime(MaxMimeNesting, "deep", shape) << parts;
    QTest::newRow("bare line feeds") << qiv::test::nestedMime(5000, "deep", qiv::test::NestShape::Quoted, "\n")
                                     << qiv::test::nestedMime(MaxMimeNesting, "deep", qiv::test::NestShape::Quoted, "\n")
                                     << parts;
    // Siblings are no nesting: a wide message of shallow parts is read whole.
    QByteArray wide = "Subject: deep\r\nContent-Type: multipart/mixed; boundary=o\r\n\r\n";
    for (int i = 0; i < 2000; ++i)
        wide += "--o\r\n" + qiv::test::nestedMime(3, "part").mid(qsizetype(qstrlen("From: deep@qiv.test\r\nSubject: part\r\nMIME-Version: 1.0\r\n")));
    wide += "--o--\r\n";
    QTest::newRow("wide, not deep") << qiv::test::nestedMime(MaxMimeNesting + 1, "deep") << wide << parts;
    QTest::newRow("address groups") << qiv::test::groupedMime(20000, "deep") << qiv::test::groupedMime(10, "deep")
                                    << QStringLiteral("分组嵌套");
}

// However a level writes its header (its boundary in another parameter's value, named twice,
// continued, guessed, after a blank folded line), the parser's own descent is bounded: a message
// nested thousands deep (which once ran the parser off its thread's stack) is refused with a
// Chinese reason, one as deep as allowed is read to its innermost part.
void tst_MailTransport::deepNestingIsRefusedAsTheParserDescends()
{
    QFETCH(QByteArray, deep);
    QFETCH(QByteArray, allowed);
    QFETCH(QString, reason);
    TSakMsg refused;
    QString said;
    try {
        MailTransport::fromMime(deep, refused);
    } catch (const EMailError &e) {
        said = e.Message;
    }
    QVERIFY2(said.contains(reason), qPrintable(said));
    TSakMsg read;
    MailTransport::fromMime(allowed, read);
    QCOMPARE(read.Subject, QStringLiteral("deep"));
    QVERIFY2(read.Text.contains(QStringLiteral("innermost")), qPrintable(read.Text.join(QLatin1Char('|'))));
}

void tst_MailTransport::textIsReadInTheCharsetItNamesOrAsUtf8OrGb18030_data()
{
    QTest::addColumn<QByteArray>("mime");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    const QString subject = QStringLiteral("季度报表");
    const QString body = QStringLiteral("正文一行");
    const QByteArray utf8Subject = subject.toUtf8();
    const QByteArray gbSubject = qiv::text::toAnsi(subject);
    const QByteArray plain = "Content-Type: text/plain\r\n\r\n" + body.toUtf8() + "\r\n";
    QTest::newRow("raw UTF-8 subject and body") << "Subject: " + utf8Subject + "\r\n" + plain << subject << body;
    QTest::newRow("raw GB18030 subject") << "Subject: " + gbSubject + "\r\n" + plain << subject << body;
    QTest::newRow("declared GB2312") << "Subject: =?gb2312?B?" + gbSubject.toBase64() + "?=\r\nContent-Type: text/plain; charset=gb2312\r\n\r\n"
                                            + qiv::text::toAnsi(body) + "\r\n"
                                     << subject << body;
    QTest::newRow("unknown charset, UTF-8 bytes")
        << "Subject: =?x-qiv-unknown?B?" + utf8Subject.toBase64() + "?=\r\nContent-Type: text/plain; charset=x-qiv-unknown\r\n\r\n"
               + body.toUtf8() + "\r\n"
        << subject << body;
    QTest::newRow("unknown charset, GB18030 bytes")
        << "Subject: =?x-qiv-unknown?B?" + gbSubject.toBase64() + "?=\r\nContent-Type: text/plain; charset=x-qiv-unknown\r\n\r\n"
               + qiv::text::toAnsi(body) + "\r\n"
        << subject << body;
    QTest::newRow("ASCII stays ASCII") << QByteArray("Subject: plain words\r\n\r\nbody\r\n") << QStringLiteral("plain words")
                                       << QStringLiteral("body");
}

// Text that names its charset is read in it; raw 8-bit text (which names none) and text in a charset
// nobody knows is read as UTF-8 where it is valid UTF-8 and as GB18030 otherwise: never "�", never
// refused with the converter's English.
void tst_MailTransport::textIsReadInTheCharsetItNamesOrAsUtf8OrGb18030()
{
    QFETCH(QByteArray, mime);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    TSakMsg msg;
    MailTransport::fromMime("From: lisi@qiv.test\r\n" + mime, msg);
    QCOMPARE(msg.Subject, subject);
    QCOMPARE(msg.Text, QStringList{body});
}

void tst_MailTransport::partsAreReadAsTheMessageLaysThemOut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // Each attachment as "name=content".
    QTest::addColumn<QStringList>("attachments");
    const QByteArray mixed = "Content-Type: multipart/mixed; boundary=m\r\n\r\n";
    const QByteArray plain = "Content-Type: text/plain\r\n\r\n";
    const QByteArray html = "Content-Type: text/html\r\n\r\n";
    const QByteArray file = "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=";
    QTest::newRow("one part") << plain + "only\r\n" << QStringLiteral("only") << QStringList();
    QTest::newRow("no type") << QByteArray("\r\nbare\r\n") << QStringLiteral("bare") << QStringList();
    QTest::newRow("plain before HTML of one level")
        << mixed + "--m\r\n" + html + "<b>h</b>\r\n--m\r\n" + plain + "p\r\n--m--\r\n" << QStringLiteral("p") << QStringList();
    // The plain text of a level below comes before HTML, and the parts of a level before those of the one below.
    QTest::newRow("plain a level below")
        << mixed + "--m\r\nContent-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n" + plain
               + "deep\r\n--a--\r\n--m\r\n" + html + "<p>top</p>\r\n--m--\r\n"
        << QStringLiteral("deep") << QStringList();
    QTest::newRow("first level first")
        << mixed + "--m\r\nContent-Type: multipart/alternative; boundary=a\r\n\r\n--a\r\n" + plain
               + "deep\r\n--a--\r\n--m\r\n" + plain + "top\r\n--m--\r\n"
        << QStringLiteral("top") << QStringList();
    QTest::newRow("HTML only") << mixed + "--m\r\n" + html + "<p>a&amp;b</p>\r\n--m--\r\n" << QStringLiteral("a&b")
                               << QStringList();
    QTest::newRow("attachments in order, nested too")
        << mixed + "--m\r\n" + file + "a.bin\r\n\r\nA\r\n--m\r\nContent-Type: multipart/mixed; boundary=n\r\n\r\n--n\r\n"
               + file + "b.bin\r\n\r\nB\r\n--n--\r\n--m\r\n" + plain + "t\r\n--m\r\n" + file + "c.bin\r\n\r\nC\r\n--m--\r\n"
        << QStringLiteral("t") << QStringList{QStringLiteral("a.bin=A"), QStringLiteral("b.bin=B"), QStringLiteral("c.bin=C")};
    QTest::newRow("text attached is no body")
        << mixed + "--m\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=n.txt\r\n\r\nnote\r\n--m--\r\n"
        << QString() << QStringList{QStringLiteral("n.txt=note")};
    QTest::newRow("picture of the HTML")
        << mixed + "--m\r\n" + plain + "t\r\n--m\r\nContent-Type: image/png\r\nContent-ID: <p1>\r\n\r\nPNG\r\n--m--\r\n"
        << QStringLiteral("t") << QStringList();
    QTest::newRow("parts without a header")
        << mixed + "--m\r\n\r\nx\r\n--m\r\n\r\ny\r\n--m--\r\n" << QString()
        << QStringList{QStringLiteral("附件=x"), QStringLiteral("附件=y")};
    QTest::newRow("decoded") << mixed + "--m\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                                    "=E4=BD=A0=E5=A5=BD\r\n--m\r\n" + file + "d.bin\r\nContent-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--m--\r\n"
                             << QStringLiteral("你好") << QStringList{QStringLiteral("d.bin=\x00\x01\x02")};
    QTest::newRow("closing boundary missing") << mixed + "--m\r\n" + plain + "a\r\n--m\r\n" + file + "e.bin\r\n\r\nE to the end\r\n"
                                              << QStringLiteral("a") << QStringList{QStringLiteral("e.bin=E to the end\r\n")};
    // Broken nesting, read as VMime reads it: an inner multipart whose boundary comes again only
    // after the outer one closed has no part after its last boundary (its epilogue), an empty one
    // least of all; an inner boundary that comes nowhere after runs its last part to the end.
    QTest::newRow("inner multipart closed after the outer one")
        << mixed + "--m\r\nContent-Type: multipart/mixed; boundary=n\r\n\r\n--n\r\n" + file + "a.bin\r\n\r\nA\r\n--n\r\n"
               + file + "epilogue.bin\r\n\r\nE\r\n--m\r\n" + plain + "t\r\n--m--\r\n--n--\r\n"
        << QStringLiteral("t") << QStringList{QStringLiteral("a.bin=A")};
    QTest::newRow("empty rest of an inner multipart closed late")
        << mixed + "--m\r\nContent-Type: multipart/mixed; boundary=n\r\n\r\n--n\r\n" + file + "a.bin\r\n\r\nA\r\n--n\r\n"
               "\r\n\r\n--m--\r\n--n--\r\n"
        << QString() << QStringList{QStringLiteral("a.bin=A")};
    QTest::newRow("inner multipart never closed")
        << mixed + "--m\r\nContent-Type: multipart/mixed; boundary=n\r\n\r\n--n\r\n" + file + "a.bin\r\n\r\nA\r\n--n\r\n"
               + file + "b.bin\r\n\r\nB\r\n--m--\r\n"
        << QString() << QStringList{QStringLiteral("a.bin=A"), QStringLiteral("b.bin=B")};
    QTest::newRow("boundary guessed") << "Content-Type: multipart/mixed\r\n\r\nprologue\r\n--g\r\n" + plain + "g\r\n--g--\r\n"
                                      << QStringLiteral("g") << QStringList();
    QTest::newRow("boundary padded, prefix of another")
        << mixed + "--mm\r\n" + plain + "not a part\r\n-- m\r\n" + plain + "padded\r\n--m--\r\n" << QStringLiteral("padded")
        << QStringList();
    QTest::newRow("message attached whole") << QByteArray("Content-Type: application/pdf; name=r.pdf\r\n\r\n%PDF") << QString()
                                            << QStringList{QStringLiteral("r.pdf=%PDF")};
}

// Which part is the text shown and which are attachments, in what order and with what content,
// however the message lays its parts out and nests them.
void tst_MailTransport::partsAreReadAsTheMessageLaysThemOut()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QStringList, attachments);
    TSakMsg msg;
    MailTransport::fromMime("From: a@qiv.test\r\nSubject: parts\r\nMIME-Version: 1.0\r\n" + body, msg);
    QCOMPARE(msg.Subject, QStringLiteral("parts"));
    QCOMPARE(msg.Text.join(QLatin1Char('|')), text);
    QStringList got;
    for (const TSakAttachment &a : std::as_const(msg.Attachments))
        got << a.FileName + QLatin1Char('=') + QString::fromLatin1(a.BodyBin);
    QCOMPARE(got, attachments);
}

void tst_MailTransport::writtenMessageReadsBackWhole_data()
{
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<QList<TSakAttachment>>("attachments");
    const auto attachment = [](const QString &name, const QByteArray &content) {
        return TSakAttachment{name, {}, false, content, {}};
    };
    QByteArray binary;
    for (int i = 0; i < 100000; ++i)
        binary += char(i * 31);
    QTest::newRow("ASCII alone") << QStringList{QStringLiteral("plain"), QString(), QStringLiteral(".dot line")}
                                 << QList<TSakAttachment>();
    QTest::newRow("Chinese alone") << QStringList{QStringLiteral("您好："), QStringLiteral("见附件。")} << QList<TSakAttachment>();
    QTest::newRow("line longer than SMTP takes") << QStringList{QString(5000, QLatin1Char('w'))} << QList<TSakAttachment>();
    QTest::newRow("no text, attachments")
        << QStringList() << QList<TSakAttachment>{attachment(QStringLiteral("报表.xlsx"), binary), attachment(QStringLiteral("空.txt"), {}),
                                                  attachment(QStringLiteral("a.bin"), "--boundary\r\n")};
    QTest::newRow("a hundred attachments") << QStringList{QStringLiteral("正文")} << QList<TSakAttachment>(100, attachment(QStringLiteral("x.bin"), "x"));
}

// A message written to be sent reads back as it was written: text, attachment names and bytes.
// The text that goes out names no blind copy; the message keeps its header, which does, and no raw
// text beside its parts.
void tst_MailTransport::writtenMessageReadsBackWhole()
{
    QFETCH(QStringList, text);
    QFETCH(QList<TSakAttachment>, attachments);
    TSakMsg msg;
    msg.From = QStringLiteral("zhang@qiv.test");
    msg.SendTo = QStringLiteral("li@qiv.test");
    msg.BCC = QStringLiteral("hidden@qiv.test");
    msg.Subject = QStringLiteral("往返");
    msg.Text = text;
    msg.Attachments = attachments;
    const QByteArray mime = MailTransport::toMime(msg);
    QVERIFY(!mime.contains("hidden@"));
    QVERIFY(msg.HeaderLines.join(QLatin1Char('\n')).contains(QStringLiteral("hidden@qiv.test")));
    QVERIFY(msg.RawLines.isEmpty());
    QCOMPARE(msg.SizeInBytes, int(mime.size()));
    TSakMsg back;
    MailTransport::fromMime(mime, back);
    QCOMPARE(back.Subject, msg.Subject);
    QCOMPARE(back.Text, text);
    QCOMPARE(back.Attachments.size(), attachments.size());
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        QCOMPARE(back.Attachments.at(i).FileName, attachments.at(i).FileName);
        QCOMPARE(back.Attachments.at(i).BodyBin, attachments.at(i).BodyBin);
    }
}

void tst_MailTransport::theServerReceivesTheTextAsWritten_data() { writtenMessageReadsBackWhole_data(); }

// What goes to the server, written and sent a piece at a time, is the text the message keeps when
// it asks for its raw text, line for line (a line that begins with a dot doubled on the way), and
// of the size it names: from the first piece to the end of a content of several pieces.
void tst_MailTransport::theServerReceivesTheTextAsWritten()
{
    QFETCH(QStringList, text);
    QFETCH(QList<TSakAttachment>, attachments);
    using Server = qiv::test::ScriptedMailServer;
    Server server(Server::Protocol::Smtp, false);
    const TAccountMsg account = plainAccountOn(server);
    TSakMsg msg;
    msg.From = QStringLiteral("zhang@qiv.test");
    msg.SendTo = QStringLiteral("li@qiv.test");
    msg.Subject = QStringLiteral("原样");
    msg.Text = text;
    msg.Attachments = attachments;
    msg.ClearRawMailAfterParse = false;
    MailTransport().send(msg, account);
    const QStringList said = server.received();
    const qsizetype data = said.indexOf(QStringLiteral("DATA"));
    QVERIFY2(data >= 0, qPrintable(said.join(QLatin1Char('|'))));
    QStringList lines;
    qsizetype bytes = 0;
    for (qsizetype i = data + 1; i < said.size() && said.at(i) != QLatin1String("."); ++i) {
        const QString line = said.at(i).startsWith(QLatin1Char('.')) ? said.at(i).mid(1) : said.at(i);
        lines << line;
        bytes += line.size() + 2;
    }
    // VMime ends the data with a line break of its own before the dot.
    QCOMPARE(lines.size(), msg.RawLines.size() + 1);
    QCOMPARE(lines.takeLast(), QString());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), msg.RawLines.at(i));
    QCOMPARE(bytes - 2, qsizetype(msg.SizeInBytes));
}

QTEST_GUILESS_MAIN(tst_MailTransport)
#include "tst_MailTransport.moc"

void tst_MailTransport::dotLinesArriveByteForByteInAnyPieces_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("chunk");
    // A message that is one attachment keeps every byte after its header, its last line break too.
    const QByteArray csv = "Content-Type: text/csv\r\nContent-Disposition: attachment; filename=rates.csv\r\n\r\n";
    const QByteArray shapes = csv + ".\r\n..\r\n...x\r\n.75,1\r\nplain\r\n.5,2\r\n.\r\n.\rnot a line end\r\n..\r\n.";
    QByteArray many = csv;
    for (int i = 0; i < 2000; ++i)
        many += "." + QByteArray::number(i) + ",1\r\n";
    for (const int chunk : {1, 2, 3, 5, 7, 1 << 20}) {
        QTest::addRow("dot lines of every shape, pieces of %d", chunk) << shapes + "\r\n" << chunk;
        // The message's own first line: no header line before it ends the status line.
        QTest::addRow("dot line first in the message, pieces of %d", chunk) << QByteArray(".\r\n\r\n..x\r\n") << chunk;
    }
    QTest::newRow("dot line first after the header") << csv + ".75,1\r\n" << 4;
    QTest::newRow("two thousand dot lines") << many << 1000;
    QTest::newRow("two thousand dot lines, one piece") << many << (1 << 20);
    QTest::newRow("one empty line") << QByteArray("\r\n") << 1;
}

// A POP3 server stuffs every line that begins with "."; the message read back has each such line as
// it was, however the answer is cut into pieces on its way (the closing "." among them).
void tst_MailTransport::dotLinesArriveByteForByteInAnyPieces()
{
    QFETCH(QByteArray, message);
    QFETCH(int, chunk);
    using Server = qiv::test::ScriptedMailServer;
    Server server(Server::Protocol::Pop3, false);
    server.holdMessage(message, chunk);
    TAccountMsg account = accountOf(QStringLiteral("alice"));
    account.ReceiveServ = server.address();
    const auto list = MailTransport().receive(account, {});
    QCOMPARE(list.size(), size_t(1));
    const TSakMsg &got = *list.front();
    QCOMPARE(got.SizeInBytes, int(message.size()));
    const qsizetype bodyStart = message.indexOf("\r\n\r\n") + 4;
    if (message.startsWith("Content-Type: text/csv")) {
        QCOMPARE(got.Attachments.size(), 1);
        QCOMPARE(got.Attachments[0].BodyBin, message.mid(bodyStart));
    } else if (bodyStart > 3) {
        QCOMPARE(got.Text.join(QLatin1String("\r\n")) + QLatin1String("\r\n"), QString::fromLatin1(message.mid(bodyStart)));
    }
}

namespace {

// Hands mime to the SMTP server at address ("host:port") in plain text for the one recipient, as
// any mail program would send it (its lines that begin with "." stuffed); false when the server
// refuses it.
bool sendRawMail(const QString &address, const QByteArray &from, const QByteArray &to, const QByteArray &mime)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(address.section(QLatin1Char(':'), -1).toInt()));
    ::inet_pton(AF_INET, address.section(QLatin1Char(':'), 0, 0).toLatin1().constData(), &a.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QByteArray pending;
    // The server's next reply (its last line for a reply of several); empty when it hung up.
    const auto reply = [&]() -> QByteArray {
        for (;;) {
            const qsizetype lf = pending.indexOf('\n');
            if (lf >= 0) {
                const QByteArray line = pending.left(lf + 1);
                pending.remove(0, lf + 1);
                if (line.size() < 4 || line.at(3) != '-')
                    return line;
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return {};
            pending.append(chunk, n);
        }
    };
    const auto say = [&](const QByteArray &text, char expected) {
        for (qsizetype sent = 0; sent < text.size();) {
            const ssize_t n = ::send(fd, text.constData() + sent, size_t(text.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return reply().startsWith(expected);
    };
    QByteArray data;
    for (const QByteArray &line : mime.split('\n'))
        data += (line.startsWith('.') ? "." + line : line) + '\n';
    data.chop(1);
    const bool sent = reply().startsWith('2') && say("EHLO qiv.test\r\n", '2') && say("MAIL FROM:<" + from + ">\r\n", '2')
        && say("RCPT TO:<" + to + ">\r\n", '2') && say("DATA\r\n", '3') && say(data + ".\r\n", '2');
    say("QUIT\r\n", '2');
    ::close(fd);
    return sent;
}

} // namespace

// Lines that begin with "." in the text and in a CSV attachment (sent as they are, not encoded)
// arrive as they were sent by POP3 and by IMAP alike.
void tst_MailTransport::dotLinesInTextAndAttachmentArriveByPop3AndImap()
{
    const QString token = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QStringList text{QStringLiteral(".first line of the text"), QStringLiteral(".."), QStringLiteral("."),
                     QStringLiteral("...x"), QStringLiteral("between")};
    QByteArray csv = ".75,1\r\n..5,2\r\n.\r\n...\r\n";
    for (int i = 0; i < 1000; ++i) {
        text << QStringLiteral(".%1 dots").arg(i);
        csv += "." + QByteArray::number(i) + ",1\r\n";
    }
    const QByteArray alice = "alice@" + m_domain.toLatin1();
    const QByteArray mime = "From: bob@" + m_domain.toLatin1() + "\r\nTo: " + alice + "\r\nSubject: dots " + token.toLatin1()
        + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"dots\"\r\n\r\n--dots\r\n"
          "Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"
        + text.join(QLatin1String("\r\n")).toLatin1()
        + "\r\n--dots\r\nContent-Type: text/csv; name=\"rates.csv\"\r\nContent-Disposition: attachment; filename=\"rates.csv\"\r\n"
          "Content-Transfer-Encoding: 7bit\r\n\r\n"
        + csv + "\r\n--dots--\r\n";
    QVERIFY(sendRawMail(m_smtp, "bob@" + m_domain.toLatin1(), alice, mime));
    for (const bool imap : {false, true}) {
        std::unique_ptr<TSakMsg> got = waitFor(accountOf(QStringLiteral("alice"), imap), token);
        QVERIFY2(got, imap ? "IMAP" : "POP3");
        QCOMPARE(got->Text, text);
        QCOMPARE(got->Attachments.size(), 1);
        QCOMPARE(got->Attachments[0].FileName, QStringLiteral("rates.csv"));
        QCOMPARE(got->Attachments[0].BodyBin, csv);
    }
}
