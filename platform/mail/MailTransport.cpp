/*
 * Passes transfers and MIME conversions on to mailEngine(), adding the cancel flag to send and
 * receive only. The flag is held by pointer, so it must outlive the transport.
 */
#include "platform/mail/MailTransport.h"

#include "platform/mail/MailEngine.h"

#include <QtCore/QRegularExpression>

namespace qiv::mail {

QStringList splitAddresses(const QString &text)
{
    QStringList out;
    // Full-width commas and semicolons separate too: "a@x， b@y;;c@z" gives three addresses, as the
    // empty piece between the two semicolons is dropped.
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("[,;，；]")))) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

MailTransport::MailTransport(const std::atomic<bool> *cancel) : m_cancel(cancel) {}

QByteArray MailTransport::toMime(TSakMsg &msg)
{
    return mailEngine().toMime(msg);
}

void MailTransport::fromMime(const QByteArray &mime, TSakMsg &msg)
{
    mailEngine().fromMime(mime, msg);
}

void MailTransport::send(TSakMsg &msg, const TAccountMsg &account, const TransferEvents &events)
{
    mailEngine().send(msg, account, events, m_cancel);
}

std::vector<std::unique_ptr<TSakMsg>> MailTransport::receive(const TAccountMsg &account, const QSet<QString> &known,
                                                             const TransferEvents &events)
{
    return mailEngine().receive(account, known, events, m_cancel);
}

} // namespace qiv::mail
