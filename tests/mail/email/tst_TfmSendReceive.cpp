#include "mail/email/TfmSendReceive.h"

#include <sys/socket.h>
#include <unistd.h>

#include "platform/data/SqlConnection.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/PasswordBox.h"
#include "platform/mail/SessionPasswords.h"
#include "platform/mail/TSakMsg.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/mail/MailFixture_helper.h"
#include "tests/mail/ScriptedMailServer_helper.h"
#include "tests/mail/SilentServer_helper.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

using namespace qiv::mail;
using qiv::test::MailFixture;

// The progress window over a real run against the loopback servers of scripts/mail-servers.sh.
class tst_TfmSendReceive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sendAndReceiveStoresTheOutcomeAndKeepsTheErrors();
    void runWithoutErrorsClosesItselfAndStoresEachMessageOnce();
    void refusedCertificateMayBeTrustedForTheAccount();
    void anAccountsRunSendsOnlyItsOwnMail();
    void aMovedAccountAsksAndSendsItsPasswordNowhere_data();
    void aMovedAccountAsksAndSendsItsPasswordNowhere();
    void aPasswordTypedAgainServesTheAccountFromThenOn();
    void aMessagesOwnServerNeverHearsTheLogin();
    void closingDuringARunNeverWaitsForIt();
    void stopEndsATransferInTheMiddleOfAMessage_data();
    void stopEndsATransferInTheMiddleOfAMessage();

private:
    TAccountMsg accountOf(const QString &user) const;
    // Alice's account on the TLS servers with the good certificate, TLS required, as stored.
    MailAccountSettings tlsSettings() const;
    // Sends a message to user and waits until the server holds it.
    QString deliver(const QString &user);

    QHash<QString, QString> m_passwords;
};

void tst_TfmSendReceive::initTestCase()
{
    qiv::test::useMailEngineModule();
    if (qEnvironmentVariable("QIV_SMTP_SERVER").isEmpty())
        QFAIL("没有邮件测试服务器：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_USERS").split(QLatin1Char(',')))
        m_passwords.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
}

TAccountMsg tst_TfmSendReceive::accountOf(const QString &user) const
{
    TAccountMsg a;
    a.MailMark = user + QLatin1Char('@') + qEnvironmentVariable("QIV_MAIL_DOMAIN");
    a.UEmail = a.MailMark;
    a.AccountName = user;
    a.AccountPswd = m_passwords.value(user);
    a.ReceiveServ = qEnvironmentVariable("QIV_POP3_SERVER");
    a.SmtpServ = qEnvironmentVariable("QIV_SMTP_SERVER");
    a.Security = msPlainAllowed;
    return a;
}

QString tst_TfmSendReceive::deliver(const QString &user)
{
    const TAccountMsg a = accountOf(user);
    const QString subject = QStringLiteral("窗口 ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    TSakMsg msg;
    msg.From = a.UEmail;
    msg.SendTo = a.UEmail;
    msg.Subject = subject;
    MailTransport().send(msg, a);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        for (const auto &m : MailTransport().receive(a, {}))
            if (m->Subject == subject)
                return subject;
        QThread::msleep(200);
    }
    return {};
}

void tst_TfmSendReceive::sendAndReceiveStoresTheOutcomeAndKeepsTheErrors()
{
    const QString waiting = deliver(QStringLiteral("bob"));
    QVERIFY(!waiting.isEmpty());
    MailFixture f;
    MailStore store = f.store(1);
    TAccountMsg wrong = accountOf(QStringLiteral("alice"));
    wrong.AccountPswd = QStringLiteral("wrong");
    const TAccountMsg bob = accountOf(QStringLiteral("bob"));
    TSakMsg draft;
    draft.From = bob.UEmail;
    draft.SendTo = accountOf(QStringLiteral("alice")).UEmail;
    draft.Subject = QStringLiteral("草稿发出");
    draft.AccountName = bob.MailMark;
    draft.SendServ = bob.SmtpServ;
    store.insertDraft(draft);

    TfmSendReceive dialog(MailRun::mrSendReceive, store.outgoing(), {wrong, bob}, &store);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 60000);
    QCOMPARE(dialog.errors(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.detailOpen());
    QVERIFY(dialog.MemoErr->toPlainText().contains(QStringLiteral("错误：不能够登陆服务器！请检查是否有存取权限在")));
    QCOMPARE(dialog.lblTitle->text(), QStringLiteral("操作执行完毕"));
    QCOMPARE(dialog.LblBottom->text(), QStringLiteral("已完成 3 项任务（共 3 项任务）"));
    const auto count = [&](const QString &where, const QVariantList &values) {
        return f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE ") + where, values).toInt();
    };
    QCOMPARE(count(QStringLiteral("Type = 4"), {}), 0);
    QCOMPARE(count(QStringLiteral("Type = 1 AND Subject = ? AND SendTime <> ''"), {draft.Subject}), 1);
    QCOMPARE(count(QStringLiteral("Type = 2 AND Subject = ? AND Mark = ?"), {waiting, bob.MailMark}), 1);
    dialog.BtnClose->click();
    QVERIFY(!dialog.isVisible());
}

void tst_TfmSendReceive::runWithoutErrorsClosesItselfAndStoresEachMessageOnce()
{
    const QString subject = deliver(QStringLiteral("alice"));
    QVERIFY(!subject.isEmpty());
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    const auto stored = [&] {
        return f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Subject = ?"), {subject}).toInt();
    };
    for (int run = 0; run < 3; ++run) {
        if (run == 2) {
            // Deleted for good while it stays on the server: the next run leaves it there.
            const int row = f.connection().scalar(QStringLiteral("SELECT InnerID FROM MiniEMailData WHERE Subject = ?"), {subject}).toInt();
            store.moveToDeleted({row});
            store.deleteRows(qiv::test::listedRows(store, {row}));
            QCOMPARE(stored(), 0);
        }
        TfmSendReceive dialog(MailRun::mrReceive, {}, {alice}, &store);
        // No task has begun before the window shows.
        QCOMPARE(dialog.LblBottom->text(), QStringLiteral("已完成 0 项任务（共 0 项任务）"));
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 60000);
        QCOMPARE(dialog.errors(), 0);
        QCOMPARE(dialog.LblBottom->text(), QStringLiteral("已完成 1 项任务（共 1 项任务）"));
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(stored(), run < 2 ? 1 : 0);
    }
}

void tst_TfmSendReceive::refusedCertificateMayBeTrustedForTheAccount()
{
    // The submission server of the "selfsigned" address presents a self-signed certificate and
    // wants a login after STARTTLS.
    QString host;
    for (const QString &entry : qEnvironmentVariable("QIV_MAIL_TLS_HOSTS").split(QLatin1Char(',')))
        if (entry.startsWith(QLatin1String("selfsigned=")))
            host = entry.section(QLatin1Char('='), 1);
    QVERIFY(!host.isEmpty());
    MailFixture f;
    MailStore store = f.store(1);
    MailAccountSettings settings;
    settings.DisplayName = QStringLiteral("爱丽丝");
    settings.UEmail = accountOf(QStringLiteral("alice")).UEmail;
    settings.AccountName = QStringLiteral("alice");
    settings.Password = m_passwords.value(QStringLiteral("alice"));
    settings.SmtpServ = host + QLatin1Char(':') + qEnvironmentVariable("QIV_SUBMISSION_PORT");
    settings.ReceiveServ = qEnvironmentVariable("QIV_POP3_SERVER");
    settings.CaFile = qEnvironmentVariable("QIV_MAIL_TLS_CA");
    const TAccountMsg account = store.addAccount(settings);
    TSakMsg msg;
    msg.From = account.UEmail;
    msg.SendTo = account.UEmail;
    msg.Subject = QStringLiteral("自签名证书 ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    msg.AccountName = account.MailMark;
    msg.SendServ = account.SmtpServ;
    store.insertDraft(msg);

    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("sendReceive.trustCertificate"), qiv::ui::IDYES);
    {
        TfmSendReceive dialog(MailRun::mrSend, store.outgoing(), {account}, &store);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 60000);
        QTRY_COMPARE(answers.askedContexts(), QStringList{QStringLiteral("sendReceive.trustCertificate")});
        QCOMPARE(dialog.errors(), 1);
        const QString question = answers.asked().first().text;
        QVERIFY(question.contains(QStringLiteral("证书未通过验证")));
        const QStringList trusted = store.accounts().value(0).TrustedCerts;
        QCOMPARE(trusted.size(), 1);
        QVERIFY(question.contains(trusted.first()));
        QVERIFY(dialog.MemoErr->toPlainText().contains(QStringLiteral("没有发出")));
        QVERIFY(dialog.MemoErr->toPlainText().contains(QStringLiteral("SHA-256 指纹：") + trusted.first()));
        dialog.BtnClose->click();
    }
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = 0")).toInt(), 1);
    // The next run (from the account list as it was read before) trusts it and the message goes out.
    TfmSendReceive again(MailRun::mrSend, store.outgoing(), {account}, &store);
    again.show();
    QTRY_VERIFY_WITH_TIMEOUT(again.isFinished(), 60000);
    QCOMPARE(again.errors(), 0);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = 1 AND Subject = ?"),
                                   {msg.Subject}).toInt(),
             1);
}

void tst_TfmSendReceive::anAccountsRunSendsOnlyItsOwnMail()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    const TAccountMsg bob = accountOf(QStringLiteral("bob"));
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    for (const TAccountMsg &from : {alice, bob}) {
        TSakMsg draft;
        draft.From = from.UEmail;
        draft.SendTo = from.UEmail;
        draft.Subject = from.AccountName + QLatin1Char(' ') + tag;
        draft.AccountName = from.MailMark;
        draft.SendServ = from.SmtpServ;
        store.insertDraft(draft);
    }
    // Bob's entry of the menu: his mail goes out with his settings; Alice's waits for hers.
    SendAndReceiveMails(store, {bob}, nullptr, true);
    const auto waiting = [&](const QString &who) {
        return f.connection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type IN (0, 4) AND Subject = ?"), {who + QLatin1Char(' ') + tag})
            .toInt();
    };
    QCOMPARE(waiting(QStringLiteral("bob")), 0);
    QCOMPARE(waiting(QStringLiteral("alice")), 1);
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = 1 AND Subject = ?"),
                                   {QStringLiteral("bob ") + tag}).toInt(),
             1);
}

// An account that names no SMTP server of its own: its waiting message names one (the message's
// blob, which any member of the database may change). The message may go there, but the
// account's login never does.
void tst_TfmSendReceive::aMessagesOwnServerNeverHearsTheLogin()
{
    qiv::test::ScriptedMailServer smtpSpy(qiv::test::ScriptedMailServer::Protocol::Smtp, false);
    MailFixture f;
    MailAccountSettings settings = tlsSettings();
    settings.SmtpServ = QStringLiteral("");
    settings.Security = msPlainAllowed;
    const TAccountMsg account = f.store(1).addAccount(settings);
    TSakMsg draft;
    draft.From = account.UEmail;
    draft.SendTo = account.UEmail;
    draft.Subject = QStringLiteral("没有发信服务器");
    draft.AccountName = account.MailMark;
    draft.SendServ = smtpSpy.address();
    f.store(1).insertDraft(draft);
    MailStore store = f.store(1);
    TfmSendReceive dialog(MailRun::mrSend, store.outgoing(), store.accounts(), &store);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 60000);
    QVERIFY2(smtpSpy.received().contains(QStringLiteral("DATA")), qPrintable(smtpSpy.received().join(QLatin1Char('|'))));
    QCOMPARE(smtpSpy.credentials(), QStringList());
}

// "关闭(&C)" while the run waits for a server that never answers: the window closes at once, without
// waiting for the run (which has not ended when the click returns), and the run, stopped, leaves
// the server soon after rather than at the end of its minute of patience.
void tst_TfmSendReceive::closingDuringARunNeverWaitsForIt()
{
    qiv::test::SilentServer server;
    QVERIFY(server.listening());
    TAccountMsg silent = accountOf(QStringLiteral("alice"));
    silent.ReceiveServ = server.address();
    MailFixture f;
    MailStore store = f.store(1);
    TfmSendReceive dialog(MailRun::mrReceive, {}, {silent}, &store);
    dialog.show();
    // The run has connected and waits for the greeting.
    int connection = -1;
    for (int wait = 0; wait < 200 && connection < 0; ++wait) {
        QTest::qWait(50);
        connection = server.next();
    }
    QVERIFY(connection >= 0);
    const auto closeConnection = qScopeGuard([&] { ::close(connection); });
    QVERIFY(!dialog.isFinished());
    QTest::mouseClick(dialog.BtnClose, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 20000);
    char byte = 0;
    QTRY_COMPARE_WITH_TIMEOUT(::recv(connection, &byte, 1, 0), ssize_t(0), 5000);
    // Stopped by the user, the run reports no failure of the server.
    QCOMPARE(dialog.errors(), 0);
}

// "停止(&S)" while a message comes in line by line without end (POP3, IMAP), "关闭(&C)" while one sent
// is never answered (SMTP; a send has no stop of its own). The run leaves the server in the middle
// of the message and ends without an error; nothing half-received is stored or counts as received,
// and a message not sent waits for the next run.
void tst_TfmSendReceive::stopEndsATransferInTheMiddleOfAMessage_data()
{
    using Server = qiv::test::ScriptedMailServer;
    QTest::addColumn<Server::Protocol>("protocol");
    // A line the client sends once the message is under way.
    QTest::addColumn<QString>("underway");
    QTest::newRow("POP3 receive") << Server::Protocol::Pop3 << QStringLiteral("^RETR 1$");
    QTest::newRow("IMAP receive") << Server::Protocol::Imap << QStringLiteral("FETCH.*BODY");
    QTest::newRow("SMTP send") << Server::Protocol::Smtp << QStringLiteral("^\\.$");
}

void tst_TfmSendReceive::stopEndsATransferInTheMiddleOfAMessage()
{
    QFETCH(qiv::test::ScriptedMailServer::Protocol, protocol);
    QFETCH(QString, underway);
    const bool sending = protocol == qiv::test::ScriptedMailServer::Protocol::Smtp;
    qiv::test::ScriptedMailServer endless(protocol, false, false, true);
    TAccountMsg account = accountOf(QStringLiteral("alice"));
    account.ReceiveType = protocol == qiv::test::ScriptedMailServer::Protocol::Imap ? 1 : 0;
    (sending ? account.SmtpServ : account.ReceiveServ) = endless.address();
    MailFixture f;
    MailStore store = f.store(1);
    const QString subject = QStringLiteral("停止时未发出");
    if (sending) {
        TSakMsg draft;
        draft.From = account.UEmail;
        draft.SendTo = account.UEmail;
        draft.Subject = subject;
        draft.AccountName = account.MailMark;
        store.insertDraft(draft);
    }
    TfmSendReceive dialog(sending ? MailRun::mrSend : MailRun::mrReceive, sending ? store.outgoing() : std::vector<StoredMail>{},
                          {account}, &store);
    dialog.show();
    const QRegularExpression line(underway);
    QTRY_VERIFY2_WITH_TIMEOUT(!endless.received().filter(line).isEmpty(), qPrintable(endless.received().join(QLatin1Char('|'))),
                              20000);
    if (sending) {
        QTest::mouseClick(dialog.BtnClose, Qt::LeftButton);
    } else {
        QTRY_VERIFY(dialog.BtnStop->isEnabled());
        QTest::mouseClick(dialog.BtnStop, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(endless.openConnections(), 0, 5000);
    QCOMPARE(dialog.errors(), 0);
    // The message not sent is the only row; it still waits in the outbox.
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData")).toInt(), sending ? 1 : 0);
    QCOMPARE(store.knownUidls(account.MailMark), QSet<QString>());
    int waiting = 0;
    for (const StoredMail &m : store.outgoing())
        waiting += m.Msg->Subject == subject ? 1 : 0;
    QCOMPARE(waiting, sending ? 1 : 0);
}

MailAccountSettings tst_TfmSendReceive::tlsSettings() const
{
    QString host;
    for (const QString &entry : qEnvironmentVariable("QIV_MAIL_TLS_HOSTS").split(QLatin1Char(',')))
        if (entry.startsWith(QLatin1String("good=")))
            host = entry.section(QLatin1Char('='), 1);
    MailAccountSettings settings;
    settings.DisplayName = QStringLiteral("爱丽丝");
    settings.UEmail = accountOf(QStringLiteral("alice")).UEmail;
    settings.AccountName = QStringLiteral("alice");
    settings.Password = m_passwords.value(QStringLiteral("alice"));
    settings.SmtpServ = host + QLatin1Char(':') + qEnvironmentVariable("QIV_SUBMISSION_PORT");
    settings.ReceiveServ = host + QLatin1Char(':') + qEnvironmentVariable("QIV_POP3_SERVER").section(QLatin1Char(':'), -1);
    settings.Security = msTlsRequired;
    settings.CaFile = qEnvironmentVariable("QIV_MAIL_TLS_CA");
    return settings;
}

void tst_TfmSendReceive::aMovedAccountAsksAndSendsItsPasswordNowhere_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("value");
    // The server named in the waiting message (its blob) is no server of the account: the account
    // goes to its own, without a question.
    QTest::newRow("only the message's server") << QString() << QString();
    QTest::newRow("receiving server, security lowered")
        << QStringLiteral("UPDATE MiniEMailUser SET ReceiveServ = ?; UPDATE MiniEMailUserSecret SET Security = 1")
        << QStringLiteral("pop3-spy");
    QTest::newRow("SMTP server") << QStringLiteral("UPDATE MiniEMailUser SET SmtpServ = ?") << QStringLiteral("smtp-spy");
    QTest::newRow("user name") << QStringLiteral("UPDATE MiniEMailUser SET AccountName = ?") << QStringLiteral("bob");
    QTest::newRow("a certificate trusted") << QStringLiteral("UPDATE MiniEMailUserSecret SET TrustedCerts = ?")
                                           << QStringLiteral("AB:CD:EF");
}

// A member of the shared database points a colleague's account at his own servers (plain text),
// or changes its user name or what it trusts: at the colleague's next send and receive the program
// asks for the password, showing the servers as they are now, and when the colleague declines,
// no server hears from the account (the spies meet no connection) and the error list says why.
void tst_TfmSendReceive::aMovedAccountAsksAndSendsItsPasswordNowhere()
{
    QFETCH(QString, change);
    QFETCH(QString, value);
    qiv::test::ScriptedMailServer pop3Spy(qiv::test::ScriptedMailServer::Protocol::Pop3, false);
    qiv::test::ScriptedMailServer smtpSpy(qiv::test::ScriptedMailServer::Protocol::Smtp, false);
    if (value == QLatin1String("pop3-spy"))
        value = pop3Spy.address();
    if (value == QLatin1String("smtp-spy"))
        value = smtpSpy.address();
    MailFixture f;
    const TAccountMsg account = f.store(1).addAccount(tlsSettings());
    TSakMsg draft;
    draft.From = account.UEmail;
    draft.SendTo = account.UEmail;
    draft.Subject = QStringLiteral("不该发出 ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    draft.AccountName = account.MailMark;
    draft.SendServ = smtpSpy.address();
    f.store(1).insertDraft(draft);
    for (const QString &statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        f.connection().execCommand(statement, statement.contains(QLatin1Char('?')) ? QVariantList{value} : QVariantList{});
    const bool moved = !change.isEmpty();

    // The program starts again: the account list is read from the database.
    MailStore store = f.store(1);
    qiv::ui::ScriptedAnswers answers;
    if (moved)
        answers.answerInput(QStringLiteral("sendReceive.passwordAgain"), std::nullopt);
    TfmSendReceive dialog(MailRun::mrSendReceive, store.outgoing(), store.accounts(), &store);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 60000);
    QCOMPARE(pop3Spy.received(), QStringList());
    QCOMPARE(smtpSpy.received(), QStringList());
    if (!moved) {
        QVERIFY2(dialog.errors() == 0, qPrintable(dialog.MemoErr->toPlainText()));
        QCOMPARE(answers.askedContexts(), QStringList());
        QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = 1")).toInt(), 1);
        return;
    }
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("sendReceive.passwordAgain")});
    TAccountMsg now;
    QVERIFY(store.readRecord(account.MailMark, now));
    const QString question = answers.asked().first().text;
    for (const QString &shown : {now.ReceiveServ, now.SmtpServ, now.AccountName})
        QVERIFY2(question.contains(shown), qPrintable(question));
    QCOMPARE(dialog.errors(), 2);
    const QString lines = dialog.MemoErr->toPlainText();
    const QString why = QStringLiteral("帐户“%1”的服务器、端口、用户名或安全设置与输入密码时不同，密码没有发出，没有登录邮件服务器。")
                            .arg(account.MailMark);
    QVERIFY2(lines.contains(QStringLiteral("邮件“%1”没有发出：").arg(draft.Subject) + why), qPrintable(lines));
    QVERIFY2(lines.contains(QStringLiteral("错误：") + why), qPrintable(lines));
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = 1")).toInt(), 0);
    dialog.BtnClose->click();
}

// The account's security was changed since its password was remembered: asked once, the owner
// types the password, the run goes through on the real servers, and from then on (the program
// started again) the password is sealed for the account as it is: nothing more is asked.
void tst_TfmSendReceive::aPasswordTypedAgainServesTheAccountFromThenOn()
{
    MailFixture f;
    const TAccountMsg account = f.store(1).addAccount(tlsSettings());
    f.connection().execCommand(QStringLiteral("UPDATE MiniEMailUserSecret SET Security = 1"));
    qiv::ui::ScriptedAnswers answers;
    answers.answerInput(QStringLiteral("sendReceive.passwordAgain"), m_passwords.value(QStringLiteral("alice")));
    for (int start = 0; start < 2; ++start) {
        SessionPasswords::forgetAll();
        PasswordBox box(f.keyFile());
        MailStore store(f.connection(), 1, &box);
        TSakMsg msg;
        msg.From = account.UEmail;
        msg.SendTo = account.UEmail;
        msg.Subject = QStringLiteral("再次输入 %1 ").arg(start) + QUuid::createUuid().toString(QUuid::Id128).left(8);
        msg.AccountName = account.MailMark;
        store.insertDraft(msg);
        TfmSendReceive dialog(MailRun::mrSendReceive, store.outgoing(), store.accounts(), &store);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isFinished(), 60000);
        QVERIFY2(dialog.errors() == 0, qPrintable(dialog.MemoErr->toPlainText()));
        QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = 1 AND Subject = ?"),
                                       {msg.Subject}).toInt(),
                 1);
        QCOMPARE(answers.asked().size(), 1);
    }
    QCOMPARE(answers.pending(), 0);
}

QTEST_MAIN(tst_TfmSendReceive)
#include "tst_TfmSendReceive.moc"
