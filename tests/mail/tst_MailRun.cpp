#include "platform/mail/MailRun.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/mail/MailFixture_helper.h"
#include "tests/mail/NestedMime_helper.h"
#include "tests/mail/SilentServer_helper.h"
#include "tests/core/PgDatabase_helper.h"
#include "tests/mail/StoreDatabase_helper.h"

#include "platform/mail/PasswordBox.h"
#include "platform/mail/SessionPasswords.h"


#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace qiv::mail;

namespace {

// The server is told what its mailbox holds now: a message it still lists but cannot read stalls
// the next reader of the box, and messages put in one after another are listed in that order.
void resyncAlicesBox()
{
    QProcess::execute(QStringLiteral("doveadm"),
                      {QStringLiteral("-c"), qEnvironmentVariable("QIV_MAIL_DIR") + QStringLiteral("/dovecot.conf"),
                       QStringLiteral("force-resync"), QStringLiteral("-u"), QStringLiteral("alice"), QStringLiteral("INBOX")});
}

// A message put into Alice's mailbox as the server keeps it, taken out again when this goes,
// wherever the server moved it.
struct DroppedMail
{
    QString maildir;
    QString tag;

    ~DroppedMail()
    {
        for (const QString &sub : {QStringLiteral("new"), QStringLiteral("cur")}) {
            QDir dir(maildir + sub);
            for (const QString &name : dir.entryList({tag + QLatin1Char('*')}, QDir::Files))
                dir.remove(name);
        }
        resyncAlicesBox();
    }
};

} // namespace

// A run against the loopback servers of scripts/mail-servers.sh: its error lines, its titles and
// its outcomes, delivered queued to this (the GUI) thread.
class tst_MailRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedAccountsGiveTheirLinesAndTheNextIsPolled();
    void sendRunCountsDownAndReportsEachMessage();
    void anAccountWithoutItsPasswordIsNotTried_data();
    void anAccountWithoutItsPasswordIsNotTried();
    void aMessageNestedTooDeeplyIsKeptAsItCame_data();
    void aMessageNestedTooDeeplyIsKeptAsItCame();
    void mailShapesArriveAsTheyWereWritten_data();
    void mailShapesArriveAsTheyWereWritten();
    void largeMailIsStoredOnTheRunsThreadAtItsOwnSize();
    void sentMailIsStoredOnTheRunsThread();
    void eachSentMessageGoesOnceItsOutcomeIsStored();
    void wideHeadersAreStoredWholeAndLaterMailArrives_data();
    void wideHeadersAreStoredWholeAndLaterMailArrives();
    void aNulInAReceivedMessageIsStoredAsData_data();
    void aNulInAReceivedMessageIsStoredAsData();
    void aMessageThatCannotBeStoredIsKeptAsItCame_data();
    void aMessageThatCannotBeStoredIsKeptAsItCame();

private:
    TAccountMsg accountOf(const QString &user) const;
    // Puts the message into Alice's mailbox as the server keeps it, its "@TAG@" replaced by a tag
    // of its own that begins with prefix; it is taken out again (and the server told) when the
    // returned guard goes.
    [[nodiscard]] std::unique_ptr<DroppedMail> dropForAlice(const QString &prefix, QByteArray mime) const;
    // A receive run of Alice's account over POP3 or IMAP into the store; its error lines, and the
    // messages whose subject begins with tag (the run's caller owns them).
    // unstoredFolder: where the run keeps a message it cannot store (none: nowhere).
    QStringList receiveForAlice(MailStore &store, bool imap, const QString &tag, std::vector<std::unique_ptr<TSakMsg>> &found,
                                const QString &unstoredFolder = {});

    QString m_smtp;
    QString m_pop3;
    QString m_imap;
    QString m_domain;
    QHash<QString, QString> m_passwords;
};

void tst_MailRun::initTestCase()
{
    qiv::test::useMailEngineModule();
    m_smtp = qEnvironmentVariable("QIV_SMTP_SERVER");
    m_pop3 = qEnvironmentVariable("QIV_POP3_SERVER");
    m_imap = qEnvironmentVariable("QIV_IMAP_SERVER");
    m_domain = qEnvironmentVariable("QIV_MAIL_DOMAIN");
    if (m_smtp.isEmpty() || m_pop3.isEmpty())
        QFAIL("没有邮件测试服务器：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_USERS").split(QLatin1Char(',')))
        m_passwords.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
}

void tst_MailRun::anAccountWithoutItsPasswordIsNotTried_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("what");
    QTest::newRow("remembered, sealed elsewhere")
        << true << QStringLiteral("帐户“%1”记住的密码在这台计算机上无法读取，没有登录邮件服务器。")
        << QStringLiteral("      请在“帐户管理”中打开这个帐户的“属性”，重新输入密码。");
    QTest::newRow("not remembered, after a restart")
        << false << QStringLiteral("帐户“%1”没有记住密码，本次运行程序以来也还没有输入过密码，没有登录邮件服务器。")
        << QStringLiteral("      请在“帐户管理”中打开这个帐户的“属性”，输入密码（不勾选“记住密码”时，密码只保留到程序退出）。");
}

// The account was stored with a key that this computer does not have, or without its password and
// the program started again since: it is neither polled nor used to send (no server hears of it, no
// empty password is offered), and the error list says why.
void tst_MailRun::anAccountWithoutItsPasswordIsNotTried()
{
    QFETCH(bool, remember);
    QFETCH(QString, why);
    QFETCH(QString, what);
    // A server that only listens: whatever connects waits in its queue, to be counted at the end.
    qiv::test::SilentServer silent;
    QVERIFY(silent.listening());
    const QString address = silent.address();
    qiv::test::MailFixture f;
    MailAccountSettings settings;
    settings.DisplayName = QStringLiteral("张三");
    settings.UEmail = QStringLiteral("zhang@qiv.test");
    settings.AccountName = QStringLiteral("zhang");
    settings.Password = QStringLiteral("秘密");
    settings.ReceiveServ = address;
    settings.SmtpServ = address;
    settings.RememberPswd = remember;
    const QString mark = f.store(1).addAccount(settings).MailMark;
    // The password typed works until the program ends.
    QCOMPARE(f.store(1).accounts().value(0).AccountPswd, settings.Password);
    PasswordBox elsewhere(f.keyFile() + QStringLiteral(".elsewhere"));
    if (!remember)
        SessionPasswords::forgetAll();
    const QList<TAccountMsg> accounts = MailStore(f.connection(), 1, &elsewhere).accounts();

    std::vector<StoredMail> outgoing(1);
    outgoing.back().Msg = std::make_unique<TSakMsg>();
    outgoing.back().Msg->From = settings.UEmail;
    outgoing.back().Msg->SendTo = settings.UEmail;
    outgoing.back().Msg->Subject = QStringLiteral("待发");
    outgoing.back().Msg->AccountName = mark;
    outgoing.back().Msg->SendServ = address;
    MailRun run(MailRun::mrSendReceive, std::move(outgoing), accounts, {});
    QStringList lines;
    QList<bool> sent;
    connect(&run, &MailRun::errorLines, this, [&](const QStringList &l) { lines += l; });
    connect(&run, &MailRun::messageDone, this, [&](int, bool ok, TSakMsg *asSent) {
        sent << ok;
        delete asSent;
    });
    QSignalSpy finished(&run, &MailRun::finished);
    run.start();
    QVERIFY(finished.wait(30000));
    QVERIFY(run.wait(5000));
    QCoreApplication::processEvents();
    QCOMPARE(silent.count(), 0);
    QCOMPARE(finished.at(0).at(0).toInt(), 2);
    QCOMPARE(sent, QList<bool>{false});
    why = why.arg(mark);
    QCOMPARE(lines, (QStringList{QStringLiteral("邮件“待发”没有发出：") + why, what, QString(),
                                 QStringLiteral("错误：") + why, what, QString()}));
}

void tst_MailRun::aMessageNestedTooDeeplyIsKeptAsItCame_data()
{
    QTest::addColumn<QByteArray>("mime");
    QTest::addColumn<bool>("imap");
    QTest::addColumn<QString>("reason");
    const QString parts = QStringLiteral("邮件的各部分嵌套超过");
    for (const bool imap : {false, true}) {
        const char *protocol = imap ? "IMAP" : "POP3";
        for (const qiv::test::NestShape shape : qiv::test::allNestShapes())
            QTest::addRow("%s, %s", protocol, qiv::test::nestShapeName(shape))
                << qiv::test::nestedMime(5000, "@TAG@", shape) << imap << parts;
        QTest::addRow("%s, address groups", protocol) << qiv::test::groupedMime(20000, "@TAG@") << imap << QStringLiteral("分组嵌套");
    }
}

// A message whose parts (or address groups) nest thousands deep, written in any of the ways that
// got past a reader of its own beside the parser (deeper than the parser's stack allows), is kept as
// it came, the error list says so, and its id is recorded like any other's: the next run does not
// fetch it, by POP3 or IMAP.
void tst_MailRun::aMessageNestedTooDeeplyIsKeptAsItCame()
{
    QFETCH(QByteArray, mime);
    QFETCH(bool, imap);
    QFETCH(QString, reason);
    const auto dropped = dropForAlice(QStringLiteral("nested"), mime);
    QVERIFY(dropped);
    const QString tag = dropped->tag;
    qiv::test::MailFixture f;
    MailStore store = f.store(1);
    TAccountMsg alice = accountOf(QStringLiteral("alice"));
    if (imap) {
        alice.ReceiveType = 1;
        alice.ReceiveServ = m_imap;
    }
    int kept = 0;
    int lastRow = 0;
    for (int round = 0; round < 2; ++round) {
        MailRun run(MailRun::mrReceive, {}, {alice}, store.receivedIdsSource());
        QStringList lines;
        QList<QStringList> raw;
        connect(&run, &MailRun::errorLines, this, [&](const QStringList &l) { lines += l; });
        QSignalSpy finished(&run, &MailRun::finished);
        run.start();
        QVERIFY(finished.wait(60000));
        QVERIFY(run.wait(5000));
        QCoreApplication::processEvents();
        // The rows this round stored: the run stored them on its own thread.
        for (const MailRow &row : store.folderRows(mfInbox)) {
            if (row.InnerID <= lastRow)
                continue;
            lastRow = row.InnerID;
            if (const auto m = store.message(row.InnerID); m->RawLines.contains(QStringLiteral("Subject: ") + tag))
                raw << m->RawLines;
        }
        if (round == 1) {
            QCOMPARE(lines, QStringList());
            QCOMPARE(raw.size(), 0);
            break;
        }
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QCOMPARE(raw.size(), 1);
        QCOMPARE(raw.at(0).size(), int(mime.count("\r\n")));
        QVERIFY(raw.at(0).contains(QStringLiteral("innermost")));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("错误：帐户“%1”的第").arg(alice.MailMark)), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(0).contains(QStringLiteral("无法解析：")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(0).contains(reason), qPrintable(lines.at(0)));
        QCOMPARE(lines.at(1), QStringLiteral("      它已按原文保存在收件箱中，不会再次接收。"));
        kept = f.connection()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Text LIKE ? AND Type = ?"),
                           {QStringLiteral("%Subject: ") + tag + QLatin1Char('%'), int(mfInbox)})
                   .toInt();
    }
    QCOMPARE(kept, 1);
}

TAccountMsg tst_MailRun::accountOf(const QString &user) const
{
    TAccountMsg a;
    a.MailMark = user + QLatin1Char('@') + m_domain;
    a.UEmail = a.MailMark;
    a.AccountName = user;
    a.AccountPswd = m_passwords.value(user);
    a.ReceiveServ = m_pop3;
    a.SmtpServ = m_smtp;
    a.Security = msPlainAllowed;
    return a;
}

void tst_MailRun::failedAccountsGiveTheirLinesAndTheNextIsPolled()
{
    const TAccountMsg bob = accountOf(QStringLiteral("bob"));
    TSakMsg note;
    note.From = bob.UEmail;
    note.SendTo = bob.UEmail;
    note.Subject = QStringLiteral("轮询 ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    MailTransport().send(note, bob);

    TAccountMsg wrong = accountOf(QStringLiteral("alice"));
    wrong.AccountPswd = QStringLiteral("wrong");
    TAccountMsg dead = accountOf(QStringLiteral("alice"));
    dead.MailMark = QStringLiteral("dead");
    dead.ReceiveServ = QStringLiteral("127.0.0.1:9");

    // Delivery is queued by the SMTP server: poll until bob's message is there.
    QStringList lines;
    QStringList marks;
    int errors = -1;
    for (int attempt = 0; attempt < 50 && !marks.contains(bob.MailMark); ++attempt) {
        lines.clear();
        MailRun run(MailRun::mrReceive, {}, {wrong, dead, bob}, {});
        QCOMPARE(run.total(), 3);
        connect(&run, &MailRun::errorLines, this, [&](const QStringList &l) { lines += l; });
        connect(&run, &MailRun::accountReceived, this, [&](const QString &mark, const QList<TSakMsg *> &msgs) {
            marks << mark;
            qDeleteAll(msgs);
        });
        QSignalSpy finished(&run, &MailRun::finished);
        run.start();
        QVERIFY(finished.wait(30000));
        errors = finished.at(0).at(0).toInt();
        QVERIFY(run.wait(5000));
        QCoreApplication::processEvents();
    }
    QCOMPARE(errors, 2);
    QVERIFY(marks.contains(bob.MailMark));
    const qsizetype login = lines.indexOf(QStringLiteral("错误：不能够登陆服务器！请检查是否有存取权限在"));
    QVERIFY2(login > 0, qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.at(login + 1), QStringLiteral("      127.0.0.1"));
    QCOMPARE(lines.at(login + 2), QString());
    // The server's own reply comes first.
    QVERIFY(!lines.at(0).isEmpty());
    const qsizetype deadAt = lines.indexOf(QStringLiteral("错误：连接失败(在127.0.0.1)！"));
    QVERIFY(deadAt > login);
    QCOMPARE(lines.mid(deadAt, 3), (QStringList{QStringLiteral("错误：连接失败(在127.0.0.1)！"),
                                                QStringLiteral("      邮件服务器没有响应"), QString()}));
}

void tst_MailRun::sendRunCountsDownAndReportsEachMessage()
{
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    std::vector<StoredMail> outgoing;
    for (int i = 0; i < 3; ++i) {
        auto msg = std::make_unique<TSakMsg>();
        msg->From = alice.UEmail;
        // The middle one has no recipient: refused, the others still go.
        msg->SendTo = i == 1 ? QString() : alice.UEmail;
        msg->Subject = QStringLiteral("发送 %1").arg(i);
        msg->AccountName = alice.MailMark;
        msg->SendServ = alice.SmtpServ;
        outgoing.push_back({-1, mfDrafts, std::move(msg)});
    }
    MailRun run(MailRun::mrSend, std::move(outgoing), {alice}, {});
    QStringList titles;
    QList<QPair<int, bool>> outcomes;
    QList<int> tasks;
    connect(&run, &MailRun::titleChanged, this, [&](const QString &t) { titles << t; });
    connect(&run, &MailRun::taskStarted, this, [&](int n, int) { tasks << n; });
    connect(&run, &MailRun::messageDone, this, [&](int index, bool sent, TSakMsg *asSent) {
        outcomes.append({index, sent});
        QCOMPARE(asSent != nullptr, sent);
        if (asSent)
            QVERIFY(!asSent->Date.isEmpty());
        delete asSent;
    });
    QSignalSpy finished(&run, &MailRun::finished);
    run.start();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.at(0).at(0).toInt(), 1);
    // The refused one leaves the messages to send: the last title counts two.
    QCOMPARE(titles.mid(0, 3), (QStringList{QStringLiteral("邮件发送中（共3封，第3封）..."),
                                            QStringLiteral("邮件发送中（共3封，第2封）..."),
                                            QStringLiteral("邮件发送中（共2封，第1封）...")}));
    QCOMPARE(titles.last(), QStringLiteral("操作执行完毕"));
    QCOMPARE(tasks, (QList<int>{1, 2, 3}));
    QCOMPARE(outcomes, (QList<QPair<int, bool>>{{2, true}, {1, false}, {0, true}}));
}

// A message of megabytes of 8-bit text is in the inbox once the run's thread has ended, while this
// (the window's) thread handled none of the run's signals: the run stored it, on its own thread.
// Its blob is about its own size (its raw bytes once, and its text).
void tst_MailRun::largeMailIsStoredOnTheRunsThreadAtItsOwnSize()
{
    QByteArray body;
    const QByteArray line = QStringLiteral("大邮件的正文，一行又一行。").toUtf8() + "\r\n";
    while (body.size() < (3 << 20))
        body += line;
    const QByteArray mime = "From: zhang@qiv.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\nMIME-Version: 1.0\r\n"
                            "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
        + body;
    const auto dropped = dropForAlice(QStringLiteral("large"), mime);
    QVERIFY(dropped);
    qiv::test::MailFixture f;
    MailStore store = f.store(1);
    MailRun run(MailRun::mrReceive, {}, {accountOf(QStringLiteral("alice"))}, store.receivedIdsSource());
    QSignalSpy handedOver(&run, &MailRun::accountReceived);
    run.start();
    QVERIFY(run.wait(110000));
    const QVariant size = f.connection().scalar(
        QStringLiteral("SELECT LENGTH(MailData) FROM MiniEMailData WHERE Subject = ? AND Type = ?"), {dropped->tag, int(mfInbox)});
    QVERIFY2(!size.isNull(), "not stored by the time the run's thread ended");
    QVERIFY2(size.toLongLong() < mime.size() * 5 / 4,
             qPrintable(QStringLiteral("%1 bytes for %2").arg(size.toLongLong()).arg(mime.size())));
    QCoreApplication::processEvents();
    QCOMPARE(handedOver.size(), 0);
    // Read back, the message shows its whole text.
    int found = 0;
    for (const MailRow &row : store.folderRows(mfInbox))
        if (row.Subject == dropped->tag) {
            ++found;
            QCOMPARE(store.message(row.InnerID)->Text.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", body);
        }
    QCOMPARE(found, 1);
}

// What a send run sent is in the sent folder once the run's thread has ended, while this (the
// window's) thread handled none of the run's signals: the run stored it, on its own thread and
// connection. The draft sent is gone for its copy in the sent folder, the outbox row sent moved
// there, and a message refused stays where it was.
void tst_MailRun::sentMailIsStoredOnTheRunsThread()
{
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    qiv::test::MailFixture f;
    MailStore store = f.store(1);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
    const auto stored = [&](const QString &subject, int folder, bool withRecipient) {
        TSakMsg msg;
        msg.From = alice.UEmail;
        msg.SendTo = withRecipient ? alice.UEmail : QString();
        msg.Subject = subject + tag;
        msg.Text = {QStringLiteral("正文")};
        msg.AccountName = alice.MailMark;
        msg.SendServ = alice.SmtpServ;
        const int id = store.insertDraft(msg);
        f.connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Type = ? WHERE InnerID = ?"), {folder, id});
        return id;
    };
    const int draft = stored(QStringLiteral("草稿 "), mfDrafts, true);
    const int waiting = stored(QStringLiteral("待发 "), mfOutbox, true);
    const int refused = stored(QStringLiteral("没有收件人 "), mfOutbox, false);
    const auto folderOf = [&](const QString &where, const QVariantList &values) {
        return f.connection().scalar(QStringLiteral("SELECT Type FROM MiniEMailData WHERE ") + where, values);
    };

    const int gone = stored(QStringLiteral("已删除 "), mfDrafts, true);
    // Listed without their messages: the run reads each on its own connection; one deleted since
    // is not sent, nor stored again.
    std::vector<StoredMail> rows = store.outgoingRows();
    QCOMPARE(rows.size(), size_t(4));
    QVERIFY(!rows.front().Msg);
    store.deleteRows(qiv::test::listedRows(store, {gone}));
    MailRun run(MailRun::mrSend, std::move(rows), {alice}, store.receivedIdsSource());
    QSignalSpy done(&run, &MailRun::messageDone);
    QStringList lines;
    connect(&run, &MailRun::errorLines, this, [&](const QStringList &l) { lines += l; });
    run.start();
    QVERIFY(run.wait(110000));
    QVERIFY(folderOf(QStringLiteral("InnerID = ?"), {draft}).isNull());
    QCOMPARE(folderOf(QStringLiteral("Subject = ? AND InnerID <> ?"), {QStringLiteral("草稿 ") + tag, draft}).toInt(), int(mfSent));
    QCOMPARE(folderOf(QStringLiteral("InnerID = ?"), {waiting}).toInt(), int(mfSent));
    QCOMPARE(folderOf(QStringLiteral("InnerID = ?"), {refused}).toInt(), int(mfOutbox));
    QVERIFY(!f.connection()
                 .scalar(QStringLiteral("SELECT SendTime FROM MiniEMailData WHERE InnerID = ?"), {waiting})
                 .toString()
                 .isEmpty());
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Subject = ?"), {QStringLiteral("已删除 ") + tag}).toInt(), 0);
    // Each outcome is still told, with nothing handed over to store.
    QCoreApplication::processEvents();
    QVERIFY2(lines.contains(QStringLiteral("邮件没有发出：这封邮件已不在邮箱中。")), qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(done.size(), 4);
    for (const QList<QVariant> &outcome : std::as_const(done))
        QCOMPARE(outcome.at(2).value<TSakMsg *>(), nullptr);
}

// A send run with a place to store holds one message at a time: each goes as soon as its outcome
// is stored, before the next is sent, rather than with the run.
void tst_MailRun::eachSentMessageGoesOnceItsOutcomeIsStored()
{
    const TAccountMsg alice = accountOf(QStringLiteral("alice"));
    qiv::test::MailFixture f;
    MailStore store = f.store(1);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
    const auto fill = [&](TSakMsg &msg, const QString &subject) {
        msg.From = alice.UEmail;
        msg.SendTo = alice.UEmail;
        msg.Subject = subject + tag;
        msg.Text = {QStringLiteral("正文")};
        msg.AccountName = alice.MailMark;
        msg.SendServ = alice.SmtpServ;
    };
    TSakMsg draft;
    fill(draft, QStringLiteral("草稿 "));
    store.insertDraft(draft);
    std::vector<StoredMail> rows = store.outgoingRows();
    QCOMPARE(rows.size(), size_t(1));
    // The message composed now is the last: the run sends it first.
    StoredMail composed;
    composed.Msg = std::make_unique<TSakMsg>();
    fill(*composed.Msg, QStringLiteral("新写的 "));
    const TSakMsg *composedMsg = composed.Msg.get();
    rows.push_back(std::move(composed));
    // In the order the run's thread does it; outlives the run, which may let the message go last.
    QMutex mutex;
    QStringList steps;
    const auto step = [&](const QString &what) {
        const QMutexLocker locker(&mutex);
        steps << what;
    };
    MailRun run(MailRun::mrSend, std::move(rows), {alice}, store.receivedIdsSource());
    connect(composedMsg, &QObject::destroyed, this, [&] { step(QStringLiteral("gone")); }, Qt::DirectConnection);
    connect(&run, &MailRun::messageDone, this, [&](int index, bool sent) { step(QStringLiteral("done %1 %2").arg(index).arg(sent)); },
            Qt::DirectConnection);
    run.start();
    QVERIFY(run.wait(110000));
    const QStringList seen = [&] {
        const QMutexLocker locker(&mutex);
        return steps;
    }();
    QCOMPARE(seen, (QStringList{QStringLiteral("gone"), QStringLiteral("done 1 1"), QStringLiteral("done 0 1")}));
    for (const QString &subject : {QStringLiteral("草稿 "), QStringLiteral("新写的 ")})
        QCOMPARE(f.connection()
                     .scalar(QStringLiteral("SELECT Type FROM MiniEMailData WHERE Subject = ?"), {subject + tag})
                     .toInt(),
                 int(mfSent));
}

std::unique_ptr<DroppedMail> tst_MailRun::dropForAlice(const QString &prefix, QByteArray mime) const
{
    auto dropped = std::make_unique<DroppedMail>();
    dropped->maildir = qEnvironmentVariable("QIV_MAIL_DIR") + QStringLiteral("/Maildir/alice/");
    dropped->tag = prefix + QUuid::createUuid().toString(QUuid::Id128).left(10);
    mime.replace("@TAG@", dropped->tag.toLatin1());
    QFile file(dropped->maildir + QStringLiteral("new/") + dropped->tag + QStringLiteral(".qiv"));
    if (!file.open(QIODevice::WriteOnly) || file.write(mime) != mime.size())
        return nullptr;
    return dropped;
}

QStringList tst_MailRun::receiveForAlice(MailStore &store, bool imap, const QString &tag,
                                         std::vector<std::unique_ptr<TSakMsg>> &found, const QString &unstoredFolder)
{
    TAccountMsg alice = accountOf(QStringLiteral("alice"));
    if (imap) {
        alice.ReceiveType = 1;
        alice.ReceiveServ = m_imap;
    }
    MailRun run(MailRun::mrReceive, {}, {alice}, store.receivedIdsSource());
    if (!unstoredFolder.isEmpty())
        run.keepUnstoredIn(unstoredFolder);
    QStringList lines;
    connect(&run, &MailRun::errorLines, this, [&](const QStringList &l) { lines += l; });
    QSignalSpy finished(&run, &MailRun::finished);
    run.start();
    if (!finished.wait(110000))
        lines << QStringLiteral("<the run did not end>");
    run.wait(5000);
    QCoreApplication::processEvents();
    // The run stored what it received: the messages are read back as the window reads them.
    for (const MailRow &row : store.folderRows(mfInbox))
        if (row.Subject.startsWith(tag))
            found.push_back(store.message(row.InnerID));
    return lines;
}

void tst_MailRun::mailShapesArriveAsTheyWereWritten_data()
{
    QTest::addColumn<QByteArray>("mime");
    QTest::addColumn<bool>("imap");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");
    // A body only in HTML of megabytes of '&': read once (looked ahead from every '&' to the
    // end, it held the receive for an hour).
    const QByteArray ampersands = "<html><body><p>" + QByteArray(4 << 20, '&') + "</p></body></html>";
    QByteArray html = "From: zhang@qiv.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: text/html; charset=us-ascii\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = ampersands.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        html += encoded.mid(at, 76) + "\r\n";
    // A comment in front of the sender is no part of the address.
    const QByteArray commented = "From: (Mallory) mallory@evil.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\n"
                                 "Content-Type: text/plain\r\n\r\nbody\r\n";
    // A hundred recipients at IPv6 address literals: five colons each, no group among them.
    QByteArray cc;
    QStringList literals;
    for (int i = 1; i <= 100; ++i) {
        const QString address = QStringLiteral("u%1@[IPv6:2001:db8:0:1::%2]").arg(i).arg(i, 0, 16);
        literals << address;
        cc += (i > 1 ? ",\r\n " : "") + (i % 2 ? address.toLatin1() : "\"U " + QByteArray::number(i) + "\" <" + address.toLatin1() + ">");
    }
    const QByteArray ipv6 = "From: zhang@qiv.test\r\nTo: alice@qiv.test\r\nCc: " + cc
        + "\r\nSubject: @TAG@\r\nContent-Type: text/plain\r\n\r\nbody\r\n";
    // An address field nested too deep to be read: the message is kept as it came, with its
    // subject and its sender.
    QByteArray to;
    for (int i = 0; i < 20000; ++i)
        to += "g" + QByteArray::number(i) + ":";
    to += "x@qiv.test" + QByteArray(20000, ';');
    const QByteArray grouped = "From: =?UTF-8?B?" + QStringLiteral("张三").toUtf8().toBase64()
        + "?= <zhang@qiv.test>\r\nTo: " + to + "\r\nSubject: @TAG@\r\nContent-Type: text/plain\r\n\r\nbody\r\n";
    for (const bool imap : {false, true}) {
        const char *protocol = imap ? "IMAP" : "POP3";
        QTest::addRow("%s, HTML of megabytes of '&'", protocol)
            << html << imap << QStringLiteral("Text") << QString::fromLatin1(QByteArray(4 << 20, '&')) << false;
        QTest::addRow("%s, a comment before the sender", protocol)
            << commented << imap << QStringLiteral("From") << QStringLiteral("mallory@evil.test") << false;
        QTest::addRow("%s, IPv6 literals in the Cc", protocol)
            << ipv6 << imap << QStringLiteral("Cc") << literals.join(QLatin1Char('|')) << false;
        QTest::addRow("%s, an address field refused", protocol)
            << grouped << imap << QStringLiteral("From") << QStringLiteral("张三 <zhang@qiv.test>") << true;
    }
}

// Messages of the shapes that held up, broke or misread the receive arrive as they were written,
// over POP3 and IMAP: a megabyte HTML body whole, the sender's address without the comment before
// it, every recipient at an IPv6 literal as an address, and a message refused for its address
// field with its subject and sender, in the list and in the error line.
void tst_MailRun::mailShapesArriveAsTheyWereWritten()
{
    QFETCH(QByteArray, mime);
    QFETCH(bool, imap);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    const auto dropped = dropForAlice(QStringLiteral("shape"), mime);
    QVERIFY(dropped);
    const QString tag = dropped->tag;
    qiv::test::MailFixture f;
    MailStore store = f.store(1);
    std::vector<std::unique_ptr<TSakMsg>> found;
    const QStringList lines = receiveForAlice(store, imap, tag, found);
    QCOMPARE(found.size(), size_t(1));
    const TSakMsg &msg = *found.front();
    QCOMPARE(msg.Subject, tag);
    if (field == QLatin1String("Text"))
        QCOMPARE(msg.Text.join(QLatin1Char('\n')), expected);
    else if (field == QLatin1String("From"))
        QCOMPARE(msg.From, expected);
    else
        QCOMPARE(msg.CC.split(QLatin1Char(','), Qt::SkipEmptyParts).size(), expected.count(QLatin1Char('|')) + 1);
    for (const QString &address : expected.split(QLatin1Char('|')))
        if (field == QLatin1String("Cc"))
            QVERIFY2(msg.CC.contains(address), qPrintable(address));
    // The list shows the row with its subject and sender.
    QCOMPARE(f.connection().scalar(QStringLiteral("SELECT SendMan FROM MiniEMailData WHERE Subject = ?"), {tag}).toString(),
             msg.From);
    const QString errors = lines.join(QLatin1Char('\n'));
    if (!refused) {
        QVERIFY2(!errors.contains(tag), qPrintable(errors.left(2000)));
        return;
    }
    QVERIFY2(errors.contains(QStringLiteral("邮件“%1”（发件人：%2）无法解析：").arg(tag, expected)), qPrintable(errors.left(2000)));
    QVERIFY2(errors.contains(QStringLiteral("分组嵌套")), qPrintable(errors.left(2000)));
}

void tst_MailRun::wideHeadersAreStoredWholeAndLaterMailArrives_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("imap");
    for (const char *driver : {"SQLite", "PostgreSQL"})
        for (const bool imap : {false, true})
            QTest::addRow("%s, %s", driver, imap ? "IMAP" : "POP3") << QString::fromLatin1(driver) << imap;
}

// A message to nine people, with a subject and a sender name of hundreds of characters, is stored
// with its headers whole on both databases, and the ordinary message after it arrives in the same
// run, over POP3 and IMAP: no header is too wide for its column.
void tst_MailRun::wideHeadersAreStoredWholeAndLaterMailArrives()
{
    QFETCH(QString, driver);
    QFETCH(bool, imap);
    qiv::test::StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    QStringList to;
    for (int i = 1; i <= 9; ++i)
        to << QStringLiteral("\"Colleague %1 of Finance\" <colleague.%1@finance-department.qiv.test>").arg(i);
    const QString longName = QStringLiteral("The Regional Office of Accounts and Budgets ").repeated(7).trimmed();
    const QByteArray wide = "From: \"" + longName.toLatin1() + "\" <office@qiv.test>\r\nTo: " + to.join(QStringLiteral(",\r\n ")).toLatin1()
        + "\r\nSubject: @TAG@ " + QByteArray("quarterly figures ").repeated(17)
        + "\r\nDate: Fri, 18 Dec 2026 09:30:00 +0800\r\nContent-Type: text/plain\r\n\r\nbody\r\n";
    const auto first = dropForAlice(QStringLiteral("wide"), wide);
    QVERIFY(first);
    resyncAlicesBox();
    const auto second = dropForAlice(QStringLiteral("after"), "From: li@qiv.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\n"
                                                              "Content-Type: text/plain\r\n\r\nordinary\r\n");
    QVERIFY(second);
    MailStore store = db.store(1);
    std::vector<std::unique_ptr<TSakMsg>> found;
    const QStringList lines = receiveForAlice(store, imap, first->tag, found);
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n')).left(2000)));
    QCOMPARE(found.size(), size_t(1));
    const TSakMsg &msg = *found.front();
    QVERIFY2(msg.SendTo.size() > 255 && msg.Subject.size() > 255 && msg.From.size() > 255,
             qPrintable(QStringLiteral("%1 %2 %3").arg(msg.SendTo.size()).arg(msg.Subject.size()).arg(msg.From.size())));
    for (int i = 1; i <= 9; ++i)
        QVERIFY2(msg.SendTo.contains(QStringLiteral("colleague.%1@finance-department.qiv.test").arg(i)), qPrintable(msg.SendTo));
    QVERIFY2(msg.From.contains(longName), qPrintable(msg.From));
    // The row the list shows holds them whole.
    QCOMPARE(db.count(QStringLiteral("ReceiveMan = ? AND Subject = ? AND SendMan = ?"), {msg.SendTo, msg.Subject, msg.From}), 1);
    QCOMPARE(db.count(QStringLiteral("Subject = ? AND Text LIKE ?"), {second->tag, QStringLiteral("ordinary%")}), 1);
}

void tst_MailRun::aNulInAReceivedMessageIsStoredAsData_data()
{
    wideHeadersAreStoredWholeAndLaterMailArrives_data();
}

// A NUL in a received message's text and in its decoded subject is stored as data on both
// databases, the list and the body read it back, and the ordinary message after it arrives.
void tst_MailRun::aNulInAReceivedMessageIsStoredAsData()
{
    QFETCH(QString, driver);
    QFETCH(bool, imap);
    qiv::test::StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    const auto first = dropForAlice(QStringLiteral("nul"), "From: li@qiv.test\r\nTo: alice@qiv.test\r\n"
                                                           "Subject: =?utf-8?q?@TAG@_a=00b?=\r\nMIME-Version: 1.0\r\n"
                                                           "Content-Type: text/plain; charset=utf-8\r\n"
                                                           "Content-Transfer-Encoding: quoted-printable\r\n\r\nbefore=00after\r\n");
    QVERIFY(first);
    resyncAlicesBox();
    const auto second = dropForAlice(QStringLiteral("after"), "From: li@qiv.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\n"
                                                              "Content-Type: text/plain\r\n\r\nordinary\r\n");
    QVERIFY(second);
    MailStore store = db.store(1);
    std::vector<std::unique_ptr<TSakMsg>> found;
    const QStringList lines = receiveForAlice(store, imap, first->tag, found);
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n')).left(2000)));
    const QString subject = first->tag + QStringLiteral(" a") + QChar(0) + QLatin1Char('b');
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found.front()->Subject, subject);
    int rows = 0;
    for (const MailRow &row : store.folderRows(mfInbox))
        if (row.Subject.startsWith(first->tag)) {
            ++rows;
            QCOMPARE(row.Subject, subject);
            QVERIFY2(store.body(row.InnerID).Text.startsWith(QStringLiteral("before") + QChar(0) + QStringLiteral("after")),
                     qPrintable(store.body(row.InnerID).Text));
        }
    QCOMPARE(rows, 1);
    QCOMPARE(db.count(QStringLiteral("Subject = ?"), {second->tag}), 1);
}

void tst_MailRun::aMessageThatCannotBeStoredIsKeptAsItCame_data()
{
    wideHeadersAreStoredWholeAndLaterMailArrives_data();
}

// A message the database refuses is written as it came into a file of the account's folder and
// said once, the account's next message arrives in the same run, and the next run neither fetches
// it again nor says it again, over POP3 and IMAP on both databases.
void tst_MailRun::aMessageThatCannotBeStoredIsKeptAsItCame()
{
    QFETCH(QString, driver);
    QFETCH(bool, imap);
    qiv::test::StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    // A trigger's body has statements of its own: it goes to the database as it stands.
    QSqlQuery refuse(db.connection().database());
    QVERIFY2(refuse.exec(driver == QLatin1String("SQLite")
                                    ? QStringLiteral("CREATE TRIGGER refuse_it BEFORE INSERT ON MiniEMailData WHEN NEW.Subject "
                                                     "LIKE 'refused%' BEGIN SELECT RAISE(ABORT, '办公室的规则拒绝了这封邮件'); END")
                                    : QStringLiteral("ALTER TABLE MiniEMailData ADD CONSTRAINT refuse_it CHECK (Subject NOT LIKE 'refused%')")),
             qPrintable(refuse.lastError().text()));
    const auto first = dropForAlice(QStringLiteral("refused"), "From: li@qiv.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\n"
                                                               "Content-Type: text/plain\r\n\r\n原样保存的正文\r\n");
    QVERIFY(first);
    resyncAlicesBox();
    const auto second = dropForAlice(QStringLiteral("after"), "From: li@qiv.test\r\nTo: alice@qiv.test\r\nSubject: @TAG@\r\n"
                                                              "Content-Type: text/plain\r\n\r\nordinary\r\n");
    QVERIFY(second);
    QTemporaryDir data;
    const QString kept = data.path() + QStringLiteral("/未能保存的邮件");
    MailStore store = db.store(1);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<TSakMsg>> found;
        const QStringList lines = receiveForAlice(store, imap, second->tag, found, kept);
        const QString said = lines.join(QLatin1Char('\n'));
        QCOMPARE(said.count(first->tag), round == 0 ? 1 : 0);
        if (round == 0)
            QVERIFY2(said.contains(QStringLiteral("没有保存")) && said.contains(QStringLiteral("原文已存为文件")), qPrintable(said));
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(db.count(QStringLiteral("Subject = ?"), {second->tag}), 1);
        QCOMPARE(db.count(QStringLiteral("Subject = ?"), {first->tag}), 0);
        const QString account = accountOf(QStringLiteral("alice")).MailMark;
        const QFileInfoList files = QDir(kept + QLatin1Char('/') + account).entryInfoList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(files.first().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes.contains("Subject: " + first->tag.toLatin1()) && bytes.contains(QStringLiteral("原样保存的正文").toUtf8()),
                 bytes.constData());
    }
}

QTEST_GUILESS_MAIN(tst_MailRun)
#include "tst_MailRun.moc"
