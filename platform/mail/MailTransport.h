#pragma once

#include "platform/mail/EMailError.h"
#include "platform/mail/MailStore.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <atomic>
#include <functional>
#include <memory>

class TSakMsg;

namespace qiv::mail {

// The server could not be reached (refused, no answer, name unknown).
class EMailConnectError : public EMailError
{
public:
    using EMailError::EMailError;
};

// The server refused the user name or password; Message holds the server's reply.
class EMailLoginError : public EMailError
{
public:
    using EMailError::EMailError;
};

// The server's certificate failed its check: Message holds the reason and the certificate's
// description; Fingerprint (SHA-256, "AB:CD:…", empty when no certificate could be read) is what
// the user may trust for the account.
class EMailCertificateError : public EMailError
{
public:
    EMailCertificateError(const QString &message, QString host, QString fingerprint)
        : EMailError(message), Host(std::move(host)), Fingerprint(std::move(fingerprint))
    {
    }

    QString Host;
    QString Fingerprint;
};

// What a transfer reports while it runs; called on the thread that runs the transfer.
struct TransferEvents
{
    std::function<void(int number, int count)> beforeMessage;
    std::function<void(int percent)> progress;
    // A received message that could not be read (number of count, its subject and sender where
    // the header gives them, why): it is kept as its raw text and its id recorded all the same.
    std::function<void(int number, const QString &subject, const QString &from, const QString &reason)> keptAsRaw;
    // When set, each message received goes here as soon as it is read (the receiver keeps it or
    // stores it and lets it go) and receive returns none, so that a mailbox of large messages is
    // held one message at a time; false stops the receive after that message.
    std::function<bool(std::unique_ptr<TSakMsg> message)> received;
    // When set, a message received refused (false) is fetched again (its bytes went before it was
    // handed over, so that only one form of it is held at a time) and its bytes as the server gives
    // them go here; true goes on with the next message, false stops the receive.
    std::function<bool(const QByteArray &mime)> notStored;
};

// SMTP, POP3 and IMAP through VMime. Servers are "host" or "host:port"; an account that requires
// TLS speaks implicit TLS on the ports 465, 995 and 993 and STARTTLS elsewhere and refuses a server
// without it; one that allows plain text goes on in plain text only with a server that offers no
// TLS. Certificates are checked with GnuTLS (whole chain, dates, the server's name as the account
// gives it) against the system's authorities and what the account trusts (CaFile, TrustedCerts);
// a refused one ends the connection before any login. SMTP logs in whenever the server asks for a
// login (and the account names a user). Every call blocks;
// the cancel flag is read at every wait for a server and every read and write: a transfer under way
// when it is set may end within a few seconds, else it is left, so a stop never waits for a server
// that does not answer or a message that does not end. Safe to
// call from any thread, one transfer per thread at a time.
class MailTransport
{
public:
    explicit MailTransport(const std::atomic<bool> *cancel = nullptr);

    // Sends the message from its From to every address of SendTo, CC and BCC (separated by "," or
    // ";"), through the account's SMTP server; sets its Date, MessageId, header and raw lines.
    // Raises EMailConnectError, EMailLoginError or EMailError with the server's reply. events.progress
    // follows the message's transfer in percent.
    void send(TSakMsg &msg, const TAccountMsg &account, const TransferEvents &events = {});

    // Reads the messages the account's server holds (POP3, or IMAP for ReceiveType 1), skipping those
    // whose UIDL is in known, and leaves them on the server. Stops after the current message when the
    // cancel flag is set (a message left unfinished is not returned and comes again next time). events.beforeMessage names each message, events.progress follows the
    // transfer of each one fetched in percent. The caller owns the messages.
    std::vector<std::unique_ptr<TSakMsg>> receive(const TAccountMsg &account, const QSet<QString> &known,
                                                  const TransferEvents &events = {});

    // The MIME text of a message as it is sent, and a message read back from MIME text. Reading
    // fails with EMailError, never anything else: a message the parser cannot read, one whose
    // parts nest deeper than MaxMimeNesting or whose address fields nest groups too deep (refused
    // as the parser descends, before it runs out of stack).
    static QByteArray toMime(TSakMsg &msg);
    static void fromMime(const QByteArray &mime, TSakMsg &msg);

private:
    const std::atomic<bool> *m_cancel = nullptr;
};

// The deepest nesting of multipart parts a received message may have; deeper ones are kept as
// their raw text only.
inline constexpr int MaxMimeNesting = 64;

// Splits "a@x, b@y; c@z" into addresses, dropping empty pieces.
QStringList splitAddresses(const QString &text);

} // namespace qiv::mail
