#include "platform/mail/MailRun.h"

#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"

#include "platform/data/TransactionGuard.h"
#include "platform/text/RegularFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

namespace qiv::mail {

namespace {

QString hostOf(const QString &server)
{
    const QString t = server.trimmed();
    const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    if (colon > 0)
        t.mid(colon + 1).toInt(&ok);
    return ok ? t.left(colon) : t;
}

// A header's text as one line of the error list: a subject of megabytes shows its beginning.
QString shownLine(const QString &text)
{
    constexpr qsizetype longest = 200;
    QString line = text.left(longest + 1);
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.size() > longest ? line.left(longest) + QStringLiteral("…") : line;
}

// Why an account whose remembered password cannot be opened is not tried, and what to do.
QStringList lostPasswordLines(const QString &lead, const QString &mark)
{
    return {lead + QStringLiteral("帐户“%1”记住的密码在这台计算机上无法读取，没有登录邮件服务器。").arg(mark),
            QStringLiteral("      请在“帐户管理”中打开这个帐户的“属性”，重新输入密码。"), QString()};
}

// Why an account that logs in has no password this session (not remembered, and not typed since
// the program started), and what to do: an empty password is never offered in its place.
QStringList missingPasswordLines(const QString &lead, const QString &mark)
{
    return {lead + QStringLiteral("帐户“%1”没有记住密码，本次运行程序以来也还没有输入过密码，没有登录邮件服务器。").arg(mark),
            QStringLiteral("      请在“帐户管理”中打开这个帐户的“属性”，输入密码（不勾选“记住密码”时，密码只保留到程序退出）。"),
            QString()};
}

// Why an account whose password was given for other servers or security is not tried: the
// user did not type it again for the account as it is now.
QStringList movedPasswordLines(const QString &lead, const QString &mark)
{
    return {lead + QStringLiteral("帐户“%1”的服务器、端口、用户名或安全设置与输入密码时不同，密码没有发出，没有登录邮件服务器。").arg(mark),
            QStringLiteral("      请在“帐户管理”中检查这个帐户的设置；设置无误时，在“发送/接收”询问时输入密码。"), QString()};
}

// The lines that say why the account is not tried, empty when it may be.
QStringList withoutPasswordLines(const QString &lead, const TAccountMsg &account)
{
    if (account.PasswordLost)
        return lostPasswordLines(lead, account.MailMark);
    if (account.PlaceChanged)
        return movedPasswordLines(lead, account.MailMark);
    if (!account.AccountName.isEmpty() && account.AccountPswd.isEmpty())
        return missingPasswordLines(lead, account.MailMark);
    return {};
}

} // namespace

MailRun::MailRun(Mode mode, std::vector<StoredMail> outgoing, QList<TAccountMsg> accounts,
                 std::optional<ReceivedIdsSource> received, QObject *parent)
    : QObject(parent), m_mode(mode), m_outgoing(std::move(outgoing)), m_accounts(std::move(accounts)),
      m_received(std::move(received))
{
    qRegisterMetaType<QList<TSakMsg *>>();
}

MailRun::~MailRun()
{
    if (m_thread) {
        stop();
        m_thread->wait();
        delete m_thread;
    }
}

int MailRun::total() const
{
    int n = 0;
    if (m_mode != mrReceive)
        n += int(m_outgoing.size());
    if (m_mode != mrSend)
        n += int(m_accounts.size());
    return n;
}

void MailRun::start()
{
    if (m_thread)
        return;
    m_home = thread();
    m_thread = QThread::create([this] { run(); });
    m_thread->start();
}

void MailRun::stop()
{
    m_cancel = true;
}

bool MailRun::isRunning() const { return m_thread && m_thread->isRunning(); }

bool MailRun::wait(int milliseconds) { return !m_thread || m_thread->wait(QDeadlineTimer(milliseconds)); }

// The signals are emitted from the run's thread; the receivers live in the caller's thread, so
// each arrives queued there.
void MailRun::run()
{
    // One connection of the run's own thread for all it reads and stores: an account with a large
    // mailbox or a message of megabytes never holds up the window.
    std::unique_ptr<data::SqlConnection> db;
    if (m_received) {
        try {
            db = data::SqlConnection::openPrivate(m_received->Target, m_received->Settings);
        } catch (const Exception &e) {
            // Without it nothing sent could be recorded (it would go again) and every message on
            // the server would come again: nothing is sent or received.
            error({QStringLiteral("错误：无法打开邮件数据库，本次不发送也不接收邮件：%1").arg(e.Message), QString()});
            emit progressChanged(0);
            emit titleChanged(QStringLiteral("操作执行完毕"));
            emit finished(m_errors);
            return;
        }
    }
    if (m_mode != mrReceive)
        sendAll(db.get());
    if (m_mode != mrSend && !m_cancel)
        receiveAll(db.get());
    emit finished(m_errors);
}

void MailRun::error(const QStringList &lines)
{
    ++m_errors;
    emit errorLines(lines);
}

void MailRun::certificateError(const QString &mark, const QString &lead, const EMailCertificateError &e)
{
    QStringList lines = e.Message.split(QLatin1Char('\n'));
    QStringList block{lead + lines.takeFirst()};
    for (const QString &line : std::as_const(lines))
        block << QStringLiteral("      ") + line;
    block << QString();
    error(block);
    if (!e.Fingerprint.isEmpty())
        emit certificateRefused(mark, e.Host, e.Fingerprint, e.Message);
}

void MailRun::storeSent(data::SqlConnection &db, const QList<SendOutcome> &outcomes)
{
    if (outcomes.isEmpty())
        return;
    emit titleChanged(QStringLiteral("正在保存发出的邮件..."));
    try {
        // A row another program changed while it was sent keeps that program's version.
        for (const QString &subject : MailStore(db, m_received->Uid, nullptr).storeSendOutcome(outcomes))
            emit errorLines({QStringLiteral("邮件“%1”在发送期间已被其他程序修改或移走：那边的修改留在原处，发出的邮件记入“已发送邮件”。")
                                 .arg(shownLine(subject)),
                             QString()});
    } catch (const Exception &e) {
        // One transaction: the outbox and the drafts stay as they were.
        error({QStringLiteral("错误：发出的邮件没有记入“已发送邮件”：%1").arg(e.Message), QString()});
    } catch (const std::exception &e) {
        error({QStringLiteral("错误：发出的邮件没有记入“已发送邮件”：%1").arg(QString::fromLocal8Bit(e.what())), QString()});
    }
}

void MailRun::sendAll(data::SqlConnection *db)
{
    if (m_outgoing.empty())
        return;
    MailTransport transport(&m_cancel);
    TransferEvents events;
    events.progress = [this](int percent) { emit progressChanged(percent); };
    const int count = int(m_outgoing.size());
    // A message that failed leaves the outgoing list: the title counts the messages still in it.
    int failed = 0;
    // The outcome of the message at index: with a place to store, stored as soon as it is known,
    // in a transaction of its own (the row it was read from and its copy in the sent folder go
    // together), and the message let go, so that a run of many large messages holds one at a
    // time; else handed over.
    const auto done = [&](int index, bool sent) {
        StoredMail &m = m_outgoing[size_t(index)];
        if (db) {
            storeSent(*db, {SendOutcome{m.InnerID, m.Folder, m.Msg.get(), sent, m.Stored}});
            m.Msg.reset();
            m.Stored = QByteArray();
            emit messageDone(index, sent, nullptr);
            return;
        }
        TSakMsg *asSent = nullptr;
        if (sent) {
            asSent = new TSakMsg;
            asSent->assign(*m.Msg);
            asSent->moveToThread(m_home);
        }
        emit messageDone(index, sent, asSent);
    };
    for (int i = count - 1; i >= 0; --i) {
        if (m_cancel)
            break;
        emit titleChanged(QStringLiteral("邮件发送中（共%1封，第%2封）...").arg(count - failed).arg(i + 1));
        emit taskStarted(++m_handled, total());
        emit progressChanged(0);
        StoredMail &row = m_outgoing[size_t(i)];
        // A row listed without its message is read now, on the run's connection.
        if (!row.Msg) {
            const LoadedMail loaded = db ? MailStore(*db, m_received->Uid, nullptr).load(row.InnerID) : LoadedMail();
            if (!loaded.Msg) {
                error({QStringLiteral("邮件没有发出：%1").arg(loaded.Error.isEmpty() ? QStringLiteral("没有读到这封邮件。") : loaded.Error),
                       QString()});
                emit messageDone(i, false, nullptr);
                ++failed;
                continue;
            }
            row.Msg = std::make_unique<TSakMsg>();
            row.Msg->assign(*loaded.Msg);
            row.Stored = loaded.Stored;
        }
        TSakMsg &msg = *row.Msg;
        // What the error lines name once the message is gone with its outcome.
        const QString subject = shownLine(msg.Subject);
        // A message of no account of the person goes out through the server it names, without a
        // login; an account's message only through the account's own server (the one its password
        // was given for, never one the stored message names).
        TAccountMsg account;
        account.SmtpServ = msg.SendServ;
        for (const TAccountMsg &a : m_accounts) {
            if (a.MailMark == msg.AccountName)
                account = a;
        }
        // An empty password would be offered in its place, and a server may lock the account.
        if (const QStringList why = withoutPasswordLines(QStringLiteral("邮件“%1”没有发出：").arg(subject), account);
            !why.isEmpty()) {
            error(why);
            done(i, false);
            ++failed;
            continue;
        }
        try {
            // The message as it was sent (Date, raw text) is the outcome.
            transport.send(msg, account, events);
            done(i, true);
        } catch (const EMailConnectError &) {
            done(i, false);
            ++failed;
            // Stopped during its transfer: it waits for the next run, and that is no error.
            if (m_cancel)
                emit errorLines({QStringLiteral("邮件“%1”没有发出：已停止。").arg(subject), QString()});
            else
                error({QStringLiteral("错误：连接失败(在%1)！").arg(hostOf(account.SmtpServ)),
                       QStringLiteral("      邮件服务器没有响应"), QString()});
        } catch (const EMailCertificateError &e) {
            certificateError(account.MailMark, QStringLiteral("邮件“%1”没有发出：").arg(subject), e);
            done(i, false);
            ++failed;
        } catch (const Exception &e) {
            // A refused message is kept as failed with its reason, and the run goes on.
            error({QStringLiteral("邮件“%1”没有发出：%2").arg(subject, e.Message), QString()});
            done(i, false);
            ++failed;
        }
    }
    emit progressChanged(0);
    emit titleChanged(QStringLiteral("操作执行完毕"));
}

bool MailRun::store(data::SqlConnection &db, const QString &mark, TSakMsg &message, int &stored, QString &why)
{
    emit titleChanged(QStringLiteral("正在保存收到的邮件..."));
    try {
        // No password is read or sealed here: the store only writes the inbox. The message and
        // its id go in one transaction: one not stored is fetched again by the next run.
        stored += MailStore(db, m_received->Uid, nullptr).storeReceived({&message}, mark);
        return true;
    } catch (const Exception &e) {
        // PostgreSQL's DETAIL only repeats the row (the message's fields, its blob's bytes).
        why = e.Message.section(QStringLiteral("\nDETAIL:"), 0, 0).trimmed();
    } catch (const std::exception &e) {
        why = QString::fromLocal8Bit(e.what());
    }
    return false;
}

std::optional<QString> MailRun::keepUnstored(data::SqlConnection &db, const QString &mark, const QString &uidl,
                                             const QByteArray &mime, QString &why)
{
    // The account's folder and the file are named by the account and the server's id with every
    // character a file name cannot carry (or that would lead elsewhere) left out.
    const auto fileName = [](const QString &name) {
        QString safe;
        for (const QChar c : name)
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('@')
                || c == QLatin1Char('.'))
                safe += c;
        // No name of its own that begins with a dot ("..", a hidden file).
        return safe.startsWith(QLatin1Char('.')) ? QLatin1Char('_') + safe.left(99) : safe.left(100);
    };
    const QString folder = QDir::cleanPath(m_unstoredFolder);
    const QString accountFolder = folder + QLatin1Char('/') + (fileName(mark).isEmpty() ? QStringLiteral("帐户") : fileName(mark));
    const QString base = fileName(uidl).isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"))
                                                  : fileName(uidl);
    const QString path = accountFolder + QLatin1Char('/') + base + QStringLiteral(".eml");
    if (!text::makeFolder(folder, &why) || !text::makeFolder(accountFolder, &why))
        return std::nullopt;
    // A file of that name is this message's from a run that wrote it and then could not record
    // it: it is kept as it is.
    if (text::writeNewFile(path, mime, false, &why) == text::NewFile::Failed)
        return std::nullopt;
    try {
        data::TransactionGuard guard(db);
        ReceivedIds(db, m_received->Uid).record(mark, uidl);
        guard.commit();
    } catch (const Exception &e) {
        why = e.Message;
        return std::nullopt;
    }
    return path;
}

void MailRun::receiveAll(data::SqlConnection *db)
{
    // The ids are read here, on the run's thread and its connection.
    std::optional<ReceivedIds> received;
    if (db)
        received.emplace(*db, m_received->Uid);
    MailTransport transport(&m_cancel);
    for (const TAccountMsg &account : std::as_const(m_accounts)) {
        if (m_cancel)
            break;
        emit taskStarted(++m_handled, total());
        emit titleChanged(QStringLiteral("邮件收取中..."));
        const QString host = hostOf(account.ReceiveServ);
        TransferEvents events;
        events.beforeMessage = [this](int number, int count) {
            emit stopAllowed(true);
            emit titleChanged(QStringLiteral("邮件收取中（共%1封，第%2封）...").arg(count).arg(number));
            emit progressChanged(0);
        };
        events.progress = [this](int percent) { emit progressChanged(percent); };
        events.keptAsRaw = [this, &account](int number, const QString &subject, const QString &from, const QString &reason) {
            const QString sender = from.isEmpty() ? QString() : QStringLiteral("（发件人：%1）").arg(shownLine(from));
            error({QStringLiteral("错误：帐户“%1”的第%2封邮件“%3”%4无法解析：%5")
                       .arg(account.MailMark)
                       .arg(number)
                       .arg(shownLine(subject), sender, reason),
                   QStringLiteral("      它已按原文保存在收件箱中，不会再次接收。"), QString()});
        };
        if (const QStringList why = withoutPasswordLines(QStringLiteral("错误："), account); !why.isEmpty()) {
            error(why);
            continue;
        }
        // With a place to store, each message is stored as soon as it is read and let go. One
        // that cannot be stored is kept as it came in a file and recorded as received, and the
        // account's next messages follow; without a folder for it, or when that fails too, it
        // ends the account's receive (the rest come next time).
        // What was stored is said whichever way the receive ends.
        int fetched = 0;
        int stored = 0;
        QString why;
        QString uidl;
        QString subject;
        const auto said = qScopeGuard([&] {
            if (fetched > 0)
                emit accountStored(account.MailMark, stored);
        });
        if (db)
            events.received = [&](std::unique_ptr<TSakMsg> message) {
                ++fetched;
                uidl = message->UIDL;
                subject = message->Subject;
                if (store(*db, account.MailMark, *message, stored, why))
                    return true;
                if (m_unstoredFolder.isEmpty())
                    error({QStringLiteral("错误：帐户“%1”收到的邮件没有保存：%2").arg(account.MailMark, why), QString()});
                return false;
            };
        if (db && !m_unstoredFolder.isEmpty())
            events.notStored = [&](const QByteArray &mime) {
                QString keptWhy;
                const std::optional<QString> path = keepUnstored(*db, account.MailMark, uidl, mime, keptWhy);
                if (!path) {
                    error({QStringLiteral("错误：帐户“%1”收到的邮件“%2”没有保存：%3").arg(account.MailMark, shownLine(subject), why),
                           QStringLiteral("      它的原文也没能存成文件（%1），下次收取时会再次接收。").arg(keptWhy), QString()});
                    return false;
                }
                error({QStringLiteral("错误：帐户“%1”收到的邮件“%2”没有保存：%3").arg(account.MailMark, shownLine(subject), why),
                       QStringLiteral("      它的原文已存为文件“%1”，不会再次接收。").arg(*path), QString()});
                return true;
            };
        try {
            const QSet<QString> known = received ? received->of(account.MailMark) : QSet<QString>();
            auto messages = transport.receive(account, known, events);
            emit stopAllowed(false);
            if (db)
                continue;
            QList<TSakMsg *> list;
            for (auto &m : messages) {
                m->moveToThread(m_home);
                list << m.release();
            }
            if (!list.isEmpty())
                emit accountReceived(account.MailMark, list);
        } catch (const EMailConnectError &) {
            emit stopAllowed(false);
            // Stopped while it waited for the server: no failure of the server's.
            if (m_cancel)
                break;
            error({QStringLiteral("错误：连接失败(在%1)！").arg(host), QStringLiteral("      邮件服务器没有响应"), QString()});
        } catch (const EMailCertificateError &e) {
            emit stopAllowed(false);
            certificateError(account.MailMark, QStringLiteral("错误："), e);
        } catch (const EMailLoginError &e) {
            emit stopAllowed(false);
            emit errorLines({e.Message, QString()});
            error({QStringLiteral("错误：不能够登陆服务器！请检查是否有存取权限在"), QStringLiteral("      ") + host, QString()});
        } catch (const Exception &e) {
            emit stopAllowed(false);
            error({QStringLiteral("错误：%1（在%2）").arg(e.Message, host), QString()});
        }
    }
    emit progressChanged(0);
    emit titleChanged(QStringLiteral("操作执行完毕"));
}

} // namespace qiv::mail
