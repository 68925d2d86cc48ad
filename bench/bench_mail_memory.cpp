// The memory a message takes on its way through mail, against the message's own size (the bytes of
// its MIME text): its peer is the message itself. Two messages: one of 50 MB (a few lines of text and
// an attachment of 36 MB) and one of 2 MB in 200,000 parts. For each, on SQLite and on a PostgreSQL
// server (the test command's, else one of scripts/pg-cluster.sh started for the run), these steps
// from a process that holds nothing of it:
//  (a) received: the MIME text as the transport hands it over, read into a message and stored in
//      the inbox;
//  (b) opened alone in its window: the row read, the window's copy of the message and the stored
//      form that a window of an outgoing row keeps beside it;
//  (c) forwarded: the stored row read back, copied as the read window's 发送 copies it, made into
//      the MIME text that goes out and stored as the sent copy (against the larger of the message
//      received and the one that goes out, which carries a header for each part);
//  (d) after each step, once the message is let go and what the allocator holds free is given
//      back (as the e-mail node does after a mail operation): what the process still holds.
// And (e): the message of many parts sent from the outbox by a send run to the test command's SMTP
// server (else one of scripts/mail-servers.sh), against the message, after a send run of a message
// of a line has set up what a process's first send sets up once.
// Each bound sits a quarter above what was measured. The large message: received 1.99 times it
// at the peak (the text as it came beside the attachment decoded), opened 1.46, forwarded 1.74
// (the message and the text that goes out); the stored form goes into the row's pages as it is
// written (SQLite), not held whole beside the database's copy of the row. Before that they took
// 2.23 and 2.21, and before the message was read and written in place 5.0 and 8.8; the sent copy
// kept its raw text beside its parts (2.37 times the attachment, now 1.00). The message of many
// parts: received 1.77-2.05 times it (its text beside its attachments packed in one array: 20.3
// when each part was an object of its own and the row's blob was held twice, some 200 bytes for a
// part of 10; 108, 205 MB, when the parser kept a tree of objects for each part), opened 3.41-3.56
// (its stored form is 2.8 times the message; 3.56-3.65 while the records of its attachments grew by
// copies rather than into room made for them at once; 5.29-5.45 while the row was read through a
// statement, whose result held SQLite's copy of it beside the one read), forwarded 1.03-1.30 times the 38.7 MB
// that go out (2.55 before, 18.1 and some 700 MB before that); the send run 4.61-4.79 times the message,
// 0.23-0.24 times the 38.7 MB that go out, which are written to the server a piece at a time (1.26-1.34
// times them while they were written whole first, 26 times the message; 7.42 times the message
// while the row was compared with what the run read in the statement that moves it, which loaded
// the row's blob whole; the 0.19-0.25 of what goes out kept after it was what the first send of
// the process set up, the run after it keeps 0.05-0.06 times the message). What the other steps
// leave: 0.07 and less.
// On PostgreSQL the stored form goes to the row in pieces the server joins and is read back in
// slices, each as its bytes: the large message received 1.99, opened 1.49, forwarded 1.74-1.83;
// the message of many parts received 2.54-3.30, opened 3.39-3.53, forwarded 1.17-1.21, the send
// run 3.40-3.52 (1.12-1.16 times what goes out while it was written whole; the row compared with
// what the run read by its SHA-256, not sent back as text). The
// message of many parts opened at 4.10-4.61 while each slice came through Qt's driver as text of
// twice its size, was decoded into a copy and copied again: once large messages have passed, the
// allocator takes such blocks from its heap rather than mapping them, and the pages they left
// there stayed beside the blob, 1.7 MB more than on SQLite. Its bound is the goal itself: opening
// a message takes at most four times it. While the stored
// form went as one value, which the driver writes out as text some eight times its size, and came
// back whole as text of twice its size, kept by the client library's buffer while the connection
// is open:
// 11.7, 5.7 (2.11 kept), 5.7 (12.3 before the opening grew that buffer); 38.1, 11.7, 1.6-2.0.
// The message of 200,000 addresses in To (3.4 MB, the field folded into some 50,000 lines), on
// SQLite: received 10.6 times it at the peak (reading it 6.6: the message, its header as it came
// line by line and the recipients as text of twice its bytes; 55 while VMime made an object of
// each address), opened 9.2, forwarded 9.2; what receiving leaves (0.50) is the database's cache
// of the row's pages.
// Exits non-zero when a bound is missed.

#include "bench/PeerComparison.h"
#include "bench/TestServers.h"

#include "core/PlatformSchema.h"
#include "platform/data/SqlConnection.h"
#include "platform/mail/MailEngine.h"
#include "platform/mail/MailRun.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/TSakMsg.h"
#include "platform/os/FreedMemory.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

using qiv::mail::MailStore;
using qiv::mail::MailTransport;
using qiv::mail::TAccountMsg;

// The peaks of a message's steps, in times the message, and what opening it may leave.
struct Bounds
{
    double received;
    double opened;
    double forwarded;
    double keptOpened;
    double keptReceived = 0.25;
};

constexpr double kKeptBound = 0.25;
constexpr Bounds kLargeBounds{2.5, 1.85, 2.2, kKeptBound};
constexpr Bounds kPartsBounds{2.6, 4.0, 1.65, kKeptBound};
constexpr Bounds kPgLargeBounds{2.5, 1.9, 2.3, kKeptBound};
constexpr Bounds kPgPartsBounds{4.0, 4.0, 1.55, kKeptBound};
constexpr Bounds kAddressesBounds{13.3, 11.5, 11.5, kKeptBound, 0.65};
constexpr double kSendRunBound = 5.8;
constexpr double kPgSendRunBound = 4.4;
constexpr double kStoredBound = 1.05;
constexpr int kAttachmentBytes = 36 * 1024 * 1024;
constexpr int kParts = 200000;
constexpr int kAddresses = 200000;

// A message of a few lines and one attachment of random bytes, as another mailer sends it; made a
// line at a time, so that making it holds nothing but the message.
QByteArray largeMessage()
{
    QByteArray mime = "From: li@qiv.test\r\nTo: zhang@qiv.test\r\nSubject: large\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
                      "The figures are attached.\r\n--b\r\nContent-Type: application/octet-stream; name=\"figures.bin\"\r\n"
                      "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"figures.bin\"\r\n\r\n";
    // 57 bytes are a line of 76 characters.
    constexpr int kLine = 57;
    mime.reserve(mime.size() + qsizetype(kAttachmentBytes) / kLine * 78 + 128);
    QRandomGenerator generator(88);
    quint32 words[15];
    for (int done = 0; done < kAttachmentBytes; done += kLine) {
        generator.fillRange(words);
        const int bytes = std::min(kLine, kAttachmentBytes - done);
        mime += QByteArray::fromRawData(reinterpret_cast<const char *>(words), bytes).toBase64() + "\r\n";
    }
    return mime + "--b--\r\n";
}

// A message of 2 MB in kParts parts, each a part of its own without a header.
QByteArray manyPartsMessage()
{
    QByteArray mime = "From: li@qiv.test\r\nTo: zhang@qiv.test\r\nSubject: parts\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
    for (int i = 0; i < kParts; ++i)
        mime += "--b\r\n\r\nx\r\n";
    return mime + "--b--\r\n";
}

// A message of a line to kAddresses people, all of them in To, the field folded as a mailer folds
// it: some 3.6 MB, nearly all of it the field.
QByteArray manyAddressesMessage()
{
    QByteArray mime = "From: li@qiv.test\r\nTo: ";
    mime.reserve(qsizetype(kAddresses) * 20 + 256);
    qsizetype line = 4;
    for (int i = 0; i < kAddresses; ++i) {
        const QByteArray address = "u" + QByteArray::number(i) + "@qiv.test";
        if (i > 0) {
            mime += ',';
            if (line + address.size() + 2 > 76) {
                mime += "\r\n";
                line = 0;
            }
            mime += ' ';
            line += 2;
        }
        mime += address;
        line += address.size();
    }
    return mime + "\r\nSubject: addresses\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n\r\nTo all of you.\r\n";
}

long residentKb()
{
    return qiv::bench::statusKb("VmRSS");
}

struct StepMemory
{
    double peak = 0;
    double kept = 0;
};

// The peak of what step holds above what the process held before it, and what it holds after it
// once the freed memory is given back, both in times the message's bytes.
StepMemory measure(qsizetype messageBytes, const std::function<void()> &step)
{
    qiv::os::returnFreedMemory();
    qiv::bench::resetPeak();
    const long before = residentKb();
    step();
    const long peak = qiv::bench::statusKb("VmHWM");
    qiv::os::returnFreedMemory();
    const long after = residentKb();
    const double bytes = double(messageBytes);
    return {double(peak - before) * 1024.0 / bytes, double(std::max(0L, after - before)) * 1024.0 / bytes};
}

class Bench
{
public:
    // where: the database's name in what is printed.
    Bench(qiv::data::SqlConnection &connection, const char *where)
        : m_connection(connection), m_store(connection, 1, nullptr), m_where(where)
    {
    }

    // Steps (a) to (c) for the message made by make, with the bounds of the two peaks.
    void run(const char *name, const std::function<QByteArray()> &make, const Bounds &bounds)
    {
        qsizetype size = 0;
        {
            const QByteArray mime = make();
            size = mime.size();
        }
        const QString subject = QString::fromLatin1(name);
        const StepMemory received = measure(size, [&] {
            QByteArray mime = make();
            auto msg = std::make_unique<TSakMsg>();
            MailTransport::fromMime(mime, *msg);
            // As the receive run does: read, the message's bytes go before it is stored.
            mime = QByteArray();
            msg->UIDL = subject;
            if (m_store.storeReceived({msg.get()}, QStringLiteral("zhang")) != 1)
                throw std::runtime_error("the message was not stored");
        });
        const int row = rowOf(subject, qiv::mail::mfInbox);
        // The window that shows it alone: its copy of the message, and the stored form that a
        // window of an outgoing row keeps beside it (to store over the row only as it read it).
        const StepMemory opened = measure(size, [&] {
            const qiv::mail::LoadedMail loaded = m_store.load(row);
            if (!loaded.Msg)
                throw std::runtime_error(qPrintable(loaded.Error));
            TSakMsg window;
            window.assign(*loaded.Msg);
            const QByteArray kept = loaded.Stored;
        });
        int sentRow = -1;
        qsizetype sentSize = 0;
        StepMemory forwarded = measure(size, [&] {
            // The window hands over its copy and goes with what it read.
            auto msg = std::make_unique<TSakMsg>();
            {
                const qiv::mail::LoadedMail loaded = m_store.load(row);
                if (!loaded.Msg)
                    throw std::runtime_error(qPrintable(loaded.Error));
                msg->assign(*loaded.Msg);
            }
            msg->From = QStringLiteral("zhang@qiv.test");
            msg->SendTo = QStringLiteral("wang@qiv.test");
            msg->Subject = QStringLiteral("转发: ") + subject;
            sentSize = MailTransport::toMime(*msg).size();
            m_store.storeSendOutcome({qiv::mail::SendOutcome{-1, qiv::mail::mfDrafts, msg.get(), true, {}}});
        });
        // The message forwarded is the one that goes out, with a header for each part.
        const double sentScale = double(size) / double(std::max(size, sentSize));
        forwarded.peak *= sentScale;
        forwarded.kept *= sentScale;
        sentRow = rowOf(QStringLiteral("转发: ") + subject, qiv::mail::mfSent);
        const qint64 stored =
            m_connection.scalar(QStringLiteral("SELECT length(MailData) FROM MiniEMailData WHERE InnerID = ?"), {sentRow}).toLongLong();
        std::printf("%s, %s, %.1f MB (%.1f MB as it goes out): received peak %.2f, kept %.2f; opened peak %.2f, kept %.2f; "
                    "forwarded peak %.2f, kept %.2f (times the message); sent copy stored in %.1f MB\n",
                    m_where, name, double(size) / 1048576.0, double(sentSize) / 1048576.0, received.peak, received.kept, opened.peak,
                    opened.kept, forwarded.peak, forwarded.kept, double(stored) / 1048576.0);
        check(name, "received peak", received.peak, bounds.received);
        check(name, "opened peak", opened.peak, bounds.opened);
        check(name, "forwarded peak", forwarded.peak, bounds.forwarded);
        check(name, "kept after receiving", received.kept, bounds.keptReceived);
        check(name, "kept after opening", opened.kept, bounds.keptOpened);
        check(name, "kept after forwarding", forwarded.kept, kKeptBound);
        m_stored = stored;
    }

    // (d) A send run of the message from the outbox, as 发送 starts it: the run reads the row on a
    // connection of its own thread, hands the message to the SMTP server (mail's, to Alice) and
    // moves the row to the sent folder; against the message.
    void send(const char *name, const std::function<QByteArray()> &make, const qiv::bench::TestServers &mail, double bound)
    {
        const QString domain = mail.value(QStringLiteral("QIV_MAIL_DOMAIN"));
        TAccountMsg account;
        account.MailMark = QStringLiteral("alice@") + domain;
        account.UEmail = account.MailMark;
        account.AccountName = QStringLiteral("alice");
        for (const QString &pair : mail.value(QStringLiteral("QIV_MAIL_USERS")).split(QLatin1Char(',')))
            if (pair.section(QLatin1Char(':'), 0, 0) == account.AccountName)
                account.AccountPswd = pair.section(QLatin1Char(':'), 1);
        account.SmtpServ = mail.value(QStringLiteral("QIV_SMTP_SERVER"));
        account.Security = qiv::mail::msPlainAllowed;
        const QString subject = QStringLiteral("sent-%1-%2").arg(QString::fromLatin1(name)).arg(QCoreApplication::applicationPid());
        // What the first send run of a process and a database sets up once (the transport's
        // services and what it trusts, the run's connection) is there before the step is measured:
        // a message of a line goes first.
        {
            TSakMsg warm;
            warm.From = account.UEmail;
            warm.SendTo = account.UEmail;
            warm.Subject = subject + QStringLiteral("-warm");
            warm.AccountName = account.MailMark;
            warm.SendServ = account.SmtpServ;
            warm.Text = {QStringLiteral("warm")};
            m_store.storeSendOutcome({qiv::mail::SendOutcome{-1, qiv::mail::mfDrafts, &warm, false, {}}});
            QStringList lines;
            sendRun(account, lines);
            removeDelivered(mail, warm.Subject);
        }
        qsizetype size = 0;
        qsizetype sentSize = 0;
        {
            const QByteArray mime = make();
            size = mime.size();
            TSakMsg msg;
            MailTransport::fromMime(mime, msg);
            msg.From = account.UEmail;
            msg.SendTo = account.UEmail;
            msg.Subject = subject;
            msg.AccountName = account.MailMark;
            msg.SendServ = account.SmtpServ;
            sentSize = MailTransport::toMime(msg).size();
            m_store.storeSendOutcome({qiv::mail::SendOutcome{-1, qiv::mail::mfDrafts, &msg, false, {}}});
        }
        const int row = rowOf(subject, qiv::mail::mfOutbox);
        QStringList lines;
        const StepMemory sent = measure(size, [&] { sendRun(account, lines); });
        const bool moved =
            m_connection.scalar(QStringLiteral("SELECT Type FROM MiniEMailData WHERE InnerID = ?"), {row}).toInt() == qiv::mail::mfSent;
        removeDelivered(mail, subject);
        std::printf("%s, %s, sent by a send run, %.1f MB (%.1f MB as it goes out): peak %.2f, kept %.2f (times the message; "
                    "%.2f and %.2f times what goes out)\n",
                    m_where, name, double(size) / 1048576.0, double(sentSize) / 1048576.0, sent.peak, sent.kept,
                    sent.peak * double(size) / double(sentSize), sent.kept * double(size) / double(sentSize));
        if (!moved) {
            std::printf("%s, %s: NOT SENT: %s\n", m_where, name, qPrintable(lines.join(QLatin1Char(' '))));
            m_status = 1;
        }
        check(name, "send run peak", sent.peak, bound);
        check(name, "kept after the send run", sent.kept, kKeptBound);
    }

    qint64 lastStored() const { return m_stored; }
    int status() const { return m_status; }

    void check(const char *name, const char *what, double value, double bound)
    {
        if (value <= bound)
            return;
        std::printf("%s, %s: %s %.2f OVER THE BOUND %.2f\n", m_where, name, what, value, bound);
        m_status = 1;
    }

private:
    // A send run of the outbox, as 发送 starts it; what it says of failures goes to lines.
    void sendRun(const TAccountMsg &account, QStringList &lines)
    {
        qiv::mail::MailRun run(qiv::mail::MailRun::mrSend, m_store.outgoingRows(), {account}, m_store.receivedIdsSource());
        QObject::connect(&run, &qiv::mail::MailRun::errorLines, &run, [&](const QStringList &l) { lines += l; }, Qt::DirectConnection);
        run.start();
        if (!run.wait(600000))
            throw std::runtime_error("the send run did not end");
    }

    // Takes the message the server delivered to Alice out of her mailbox again (the mail tests
    // read it), and tells the server.
    static void removeDelivered(const qiv::bench::TestServers &mail, const QString &subject)
    {
        const QString box = mail.value(QStringLiteral("QIV_MAIL_DIR")) + QStringLiteral("/Maildir/alice/");
        const QByteArray header = "Subject: " + subject.toLatin1();
        QElapsedTimer waited;
        waited.start();
        for (bool removed = false; !removed && waited.elapsed() < 60000; QThread::msleep(100)) {
            for (const QString &sub : {QStringLiteral("new/"), QStringLiteral("cur/")}) {
                QDir dir(box + sub);
                for (const QString &name : dir.entryList(QDir::Files)) {
                    QFile file(dir.filePath(name));
                    if (file.open(QIODevice::ReadOnly) && file.read(65536).contains(header)) {
                        file.close();
                        removed = dir.remove(name);
                    }
                }
            }
        }
        QProcess::execute(QStringLiteral("doveadm"), {QStringLiteral("-c"), mail.value(QStringLiteral("QIV_MAIL_DIR")) + QStringLiteral("/dovecot.conf"),
                                                      QStringLiteral("force-resync"), QStringLiteral("-u"), QStringLiteral("alice"),
                                                      QStringLiteral("INBOX")});
    }

    int rowOf(const QString &subject, int folder)
    {
        for (const qiv::mail::MailRow &row : m_store.folderRows(folder))
            if (row.Subject == subject)
                return row.InnerID;
        throw std::runtime_error("the row was not stored");
    }

    qiv::data::SqlConnection &m_connection;
    MailStore m_store;
    const char *m_where;
    qint64 m_stored = 0;
    int m_status = 0;
};

// The platform tables on a PostgreSQL server, in a schema of this run's own dropped at the end.
class PgMailDatabase
{
public:
    explicit PgMailDatabase(const qiv::bench::TestServers &server)
    {
        qiv::data::ConnectionTarget target;
        target.driver = qiv::data::SqlDriver::PostgreSQL;
        target.database = server.value(QStringLiteral("QIV_PG_DB"));
        target.host = server.value(QStringLiteral("QIV_PG_HOST"));
        target.port = server.value(QStringLiteral("QIV_PG_PORT")).toInt();
        target.user = server.value(QStringLiteral("QIV_PG_USER"));
        target.password = server.value(QStringLiteral("QIV_PG_PASSWORD"));
        m_connection = qiv::data::SqlConnection::acquire(target);
        m_schema = QStringLiteral("qiv_bench_mail_%1").arg(QCoreApplication::applicationPid());
        m_connection->execCommand(QStringLiteral("CREATE SCHEMA %1").arg(m_schema));
        m_connection->execCommand(QStringLiteral("SET search_path TO %1").arg(m_schema));
        qiv::core::ensurePlatformSchema(m_connection->database(), QStringLiteral("aq"));
    }
    ~PgMailDatabase() { m_connection->execCommand(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema)); }

    qiv::data::SqlConnection &connection() { return *m_connection; }

private:
    std::shared_ptr<qiv::data::SqlConnection> m_connection;
    QString m_schema;
};

int measureAll()
{
    QTemporaryDir dir;
    qiv::data::ConnectionTarget target;
    target.driver = qiv::data::SqlDriver::SQLite;
    target.database = dir.filePath(QStringLiteral("aq.db"));
    const std::shared_ptr<qiv::data::SqlConnection> connection = qiv::data::SqlConnection::acquire(target);
    qiv::core::ensurePlatformSchema(connection->database(), QStringLiteral("aq"));
    // The engine and the database are made ready before anything is measured.
    {
        TSakMsg warm;
        MailTransport::fromMime("From: li@qiv.test\r\n\r\nwarm\r\n", warm);
    }
    const qiv::bench::TestServers mail(QStringLiteral("mail-servers.sh"), QStringLiteral("QIV_SMTP_SERVER"),
                                       QStringLiteral("QIV_MAIL_DIR"));
    if (!mail.available()) {
        std::printf("send run: MISSED, no SMTP server (scripts/mail-servers.sh could not start one)\n");
        return 1;
    }
    int status = 0;
    {
        Bench bench(*connection, "SQLite");
        bench.run("large", largeMessage, kLargeBounds);
        bench.check("large", "sent copy stored, times its attachment", double(bench.lastStored()) / kAttachmentBytes, kStoredBound);
        bench.run("parts", manyPartsMessage, kPartsBounds);
        bench.send("parts", manyPartsMessage, mail, kSendRunBound);
        bench.run("addresses", manyAddressesMessage, kAddressesBounds);
        status |= bench.status();
    }
    const qiv::bench::TestServers server(QStringLiteral("pg-cluster.sh"), QStringLiteral("QIV_PG_HOST"),
                                         QStringLiteral("QIV_PG_DIR"), QStringLiteral("QIV_PG_PORT"));
    if (!server.available()) {
        std::printf("PostgreSQL: MISSED, no server (scripts/pg-cluster.sh could not start one)\n");
        return 1;
    }
    {
        PgMailDatabase pg(server);
        Bench bench(pg.connection(), "PostgreSQL");
        bench.run("large", largeMessage, kPgLargeBounds);
        bench.run("parts", manyPartsMessage, kPgPartsBounds);
        bench.send("parts", manyPartsMessage, mail, kPgSendRunBound);
        status |= bench.status();
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qiv::mail::setMailEngineModule(QStringLiteral(QIV_MAILENGINE_MODULE));
    // Caught here, so that the servers the bench started are stopped on the way.
    try {
        return measureAll();
    } catch (const std::exception &e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
}
