/*
 * Keeps the ids each account has received as rows of MiniEMailReceived, keyed by person and mark.
 * A marker row with an empty id tells whether the older stored messages have been read: of() looks
 * for it first and has seed() fill the table when it is missing. Later ids come in singly through
 * record().
 */
#include "platform/mail/ReceivedIds.h"

#include "platform/data/TransactionGuard.h"
#include "platform/mail/MailData.h"
#include "platform/mail/MailStore.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Exception.h"

#include <QtCore/QBuffer>

namespace qiv::mail {

namespace {

// The row that says an account's ids were taken over from its stored messages: no server names a
// message with an empty id, so it never matches one.
const QString kSeeded = QStringLiteral("");

// An id already there is skipped without an error: seed() may meet ids that record() put in
// earlier, and record() tells a new id by the count of rows changed.
const QString kInsert =
    QStringLiteral("INSERT INTO MiniEMailReceived (UID, Mark, UIDL) VALUES (?, ?, ?) ON CONFLICT DO NOTHING");

} // namespace

QSet<QString> ReceivedIds::of(const QString &mark)
{
    if (m_connection
            .scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailReceived WHERE UID = ? AND Mark = ? AND UIDL = ?"),
                    {m_uid, mark, kSeeded})
            .toInt()
        == 0)
        seed(mark);
    QSet<QString> ids;
    QSqlQuery query = m_connection.exec(
        QStringLiteral("SELECT UIDL FROM MiniEMailReceived WHERE UID = ? AND Mark = ?"), {m_uid, mark});
    while (query.next())
        ids.insert(query.value(0).toString());
    ids.remove(kSeeded);
    return ids;
}

void ReceivedIds::seed(const QString &mark)
{
    QSet<QString> ids;
    {
        // The inner scope ends this query before the transaction below begins.
        QSqlQuery query = m_connection.exec(
            QStringLiteral("SELECT MailData FROM MiniEMailData WHERE UID = ? AND Mark = ? AND Type IN (?, ?)"),
            {m_uid, mark, int(mfInbox), int(mfDeleted)});
        while (query.next()) {
            QBuffer buffer;
            buffer.setData(query.value(0).toByteArray());
            buffer.open(QIODevice::ReadOnly);
            TSakMsg msg;
            try {
                ReadMailData(buffer, &msg);
            } catch (const Exception &) {
                // A damaged blob names no id; its message may come once more.
                continue;
            }
            if (!msg.UIDL.isEmpty())
                ids.insert(msg.UIDL);
        }
    }
    // Added even when no message gave an id, so an account with nothing stored is not scanned
    // again at every call.
    ids.insert(kSeeded);
    data::TransactionGuard guard(m_connection);
    for (const QString &id : std::as_const(ids))
        m_connection.execCommand(kInsert, {m_uid, mark, id});
    guard.commit();
}

bool ReceivedIds::record(const QString &mark, const QString &uidl)
{
    // An empty id would be written as the marker row itself, and of() would then skip the seeding.
    if (uidl.isEmpty())
        return true;
    return m_connection.execCommand(kInsert, {m_uid, mark, uidl}) > 0;
}

void ReceivedIds::rename(const QString &mark, const QString &newMark)
{
    if (mark == newMark)
        return;
    m_connection.execCommand(QStringLiteral("UPDATE MiniEMailReceived SET Mark = ? WHERE UID = ? AND Mark = ?"),
                             {newMark, m_uid, mark});
}

} // namespace qiv::mail
