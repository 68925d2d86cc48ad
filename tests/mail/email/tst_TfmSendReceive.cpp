#include "mail/email/TfmSendReceive.h"

#include "platform/data/SqlConnection.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtCore/QElapsedTimer>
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

private:
    TAccountMsg accountOf(const QString &user) const;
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
            store.deleteRows({row});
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

QTEST_MAIN(tst_TfmSendReceive)
#include "tst_TfmSendReceive.moc"
