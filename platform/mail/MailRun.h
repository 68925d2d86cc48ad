#pragma once

#include "platform/mail/MailStore.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/ReceivedIds.h"
#include "platform/mail/TSakMsg.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace qiv::mail {

// One send and receive run on a thread of its own, so that the window that shows it never waits
// for a server nor for the database. Given where to store, the run stores what it sent (the sent
// copies, the outbox rows moved to the sent folder, the drafts it sent removed) and what it
// received itself, on its own thread and connection (a message of tens of megabytes takes seconds
// to store); else both come back through queued signals for the receiver to store. The run sends
// the outgoing messages from the last to the first, then polls the accounts in order; stop() ends
// it after the current message.
class MailRun : public QObject
{
    Q_OBJECT

public:
    enum Mode { mrSend = 0, mrReceive = 1, mrSendReceive = 2 };

    // outgoing: copies of the messages to send with the rows they were read from (the run owns
    // them); received: where the run reads, on a connection of its own thread, which messages each
    // account has received already (they are not fetched again) and stores what it receives and
    // the outcome of what it sent; without it every message on the server is fetched and handed
    // over through accountReceived, and what was sent through messageDone.
    MailRun(Mode mode, std::vector<StoredMail> outgoing, QList<TAccountMsg> accounts,
            std::optional<ReceivedIdsSource> received, QObject *parent = nullptr);
    ~MailRun() override;

    Mode mode() const { return m_mode; }
    // One task per message and per account.
    int total() const;

    // Where a received message that cannot be stored is written as it came, before the run goes
    // on with the account's next one: a file of its own (named by its server id) in a folder per
    // account beneath folder, made as needed; the message is then recorded as received and is not
    // fetched again. Without it (or when that write fails) the account's receive ends at such a
    // message, which comes again next time. Set before start.
    void keepUnstoredIn(const QString &folder) { m_unstoredFolder = folder; }

    // Starts the run on its thread; the signals arrive queued in the caller's thread.
    void start();
    // Safe from any thread.
    void stop();
    bool isRunning() const;
    // Waits for the thread to end (for tests and for a window that closes).
    bool wait(int milliseconds);

signals:
    void titleChanged(const QString &title);
    void taskStarted(int number, int total);
    void progressChanged(int percent);
    void stopAllowed(bool allowed);
    // Lines for the error list; each block ends with an empty line.
    void errorLines(const QStringList &lines);
    // The message at index of the outgoing list was sent or refused; asSent (the receiver owns it,
    // nullptr when refused or when the run stores the outcome itself) is the message with the Date
    // and raw text it went out with.
    void messageDone(int index, bool sent, TSakMsg *asSent);
    // Messages of an account, parents cleared and moved to the receiver's thread; the receiver owns
    // them. Only from a run without a place to store them.
    void accountReceived(const QString &mark, const QList<TSakMsg *> &messages);
    // The run stored count new messages of the account in its inbox.
    void accountStored(const QString &mark, int count);
    // A server of the account presented a certificate that failed its check (after its error lines);
    // fingerprint is what the user may trust for the account.
    void certificateRefused(const QString &mark, const QString &host, const QString &fingerprint, const QString &reason);
    void finished(int errors);

private:
    void run();
    // db: where the outcome is stored, nullptr for a run without a place to store.
    void sendAll(data::SqlConnection *db);
    void receiveAll(data::SqlConnection *db);
    // Stores the outcome of a message sent or refused on the run's connection, each outcome in one
    // transaction (the row it was read from and its sent copy together).
    void storeSent(data::SqlConnection &db, const QList<SendOutcome> &outcomes);
    // Stores a message of the account in its inbox on the run's connection as soon as it is read,
    // so that the run holds one message at a time; adds it to stored when it was new. False, with
    // why, when it could not be stored.
    bool store(data::SqlConnection &db, const QString &mark, TSakMsg &message, int &stored, QString &why);
    // Writes the bytes of a message that could not be stored into the account's folder beneath
    // m_unstoredFolder and records its id; the file's name, or nothing with why.
    std::optional<QString> keepUnstored(data::SqlConnection &db, const QString &mark, const QString &uidl, const QByteArray &mime,
                                        QString &why);
    void error(const QStringList &lines);
    // The error lines of a refused certificate, headed by lead, and the signal that offers it.
    void certificateError(const QString &mark, const QString &lead, const EMailCertificateError &e);

    Mode m_mode;
    std::vector<StoredMail> m_outgoing;
    QList<TAccountMsg> m_accounts;
    std::optional<ReceivedIdsSource> m_received;
    QString m_unstoredFolder;
    std::atomic<bool> m_cancel{false};
    QThread *m_thread = nullptr;
    QThread *m_home = nullptr;
    int m_handled = 0;
    int m_errors = 0;
};

} // namespace qiv::mail
