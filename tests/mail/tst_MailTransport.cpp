#include "platform/data/SqlConnection.h"
#include "platform/mail/MailData.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>

using namespace qiv::mail;
using qiv::test::MailFixture;

// Against the loopback servers of scripts/mail-servers.sh (started by scripts/test.sh): OpenSMTPD
// delivers mail for alice and bob to maildirs that Dovecot serves by POP3 and IMAP.
class tst_MailTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chineseMailWithCcAndAttachmentArrivesByPop3AndImap();
    void receivingTwiceStoresOnce();
    void wrongPasswordIsRefusedAndTheNextAccountStillAnswers();
    void deadPortIsAConnectionFailure();
    void stopEndsAfterTheCurrentMessage();
    void accountRequiringTlsRefusesAPlainServer();
    void messageWithoutRecipientIsRefusedBeforeSending();

private:
    TAccountMsg accountOf(const QString &user, bool imap = false) const;
    // Polls the account until a message whose subject holds token arrives (delivery is queued).
    std::unique_ptr<TSakMsg> waitFor(const TAccountMsg &account, const QString &token);

    QString m_smtp;
    QString m_pop3;
    QString m_imap;
    QString m_domain;
    QHash<QString, QString> m_passwords;
};

void tst_MailTransport::initTestCase()
{
    m_smtp = qEnvironmentVariable("QIV_SMTP_SERVER");
    m_pop3 = qEnvironmentVariable("QIV_POP3_SERVER");
    m_imap = qEnvironmentVariable("QIV_IMAP_SERVER");
    m_domain = qEnvironmentVariable("QIV_MAIL_DOMAIN");
    if (m_smtp.isEmpty() || m_pop3.isEmpty() || m_imap.isEmpty())
        QFAIL("没有邮件测试服务器：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_USERS").split(QLatin1Char(',')))
        m_passwords.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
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
    QVERIFY(got->RawLines.join(QLatin1Char('\n')).contains(QStringLiteral("gb18030"), Qt::CaseInsensitive));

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
    bool refused = false;
    try {
        MailTransport().receive(strict, {});
    } catch (const EMailLoginError &) {
        QFAIL("the password must not be offered over a plain connection");
    } catch (const EMailError &) {
        refused = true;
    }
    QVERIFY(refused);
}

void tst_MailTransport::messageWithoutRecipientIsRefusedBeforeSending()
{
    TSakMsg msg;
    msg.From = QStringLiteral("alice@") + m_domain;
    QVERIFY_THROWS_EXCEPTION(EMailError, MailTransport().send(msg, accountOf(QStringLiteral("alice"))));
}

QTEST_GUILESS_MAIN(tst_MailTransport)
#include "tst_MailTransport.moc"
