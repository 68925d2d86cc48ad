#pragma once

#include "platform/data/SqlConnection.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::mail {

// Where a thread of its own reads the received ids: the platform database's target, the session
// settings of the program's connection to it (see SqlConnection::openPrivate) and the person.
struct ReceivedIdsSource
{
    data::ConnectionTarget Target;
    QStringList Settings;
    int Uid = 0;
};

// The server ids (POP3 UIDL, IMAP UID) of the messages a person's accounts have received, kept in a
// table of their own that outlives the messages: a message deleted for good is not received again
// while it stays on the server. Works on whatever connection it is given, so the receive run
// checks against it on its own thread and connection.
class ReceivedIds
{
public:
    ReceivedIds(data::SqlConnection &connection, int uid) : m_connection(connection), m_uid(uid) {}

    // The ids the account has received. A database of an older program kept them only inside the
    // stored messages: the first call for an account reads them once from its inbox and deleted
    // rows and records them (in a transaction of its own).
    QSet<QString> of(const QString &mark);
    // Records the id inside the caller's transaction; false when the account had it already (the
    // message came in meanwhile through another run and must not be stored twice). An empty id (a
    // server that names none) is never recorded and always new.
    bool record(const QString &mark, const QString &uidl);
    // The account's ids follow it to its new mark.
    void rename(const QString &mark, const QString &newMark);

private:
    void seed(const QString &mark);

    data::SqlConnection &m_connection;
    int m_uid = 0;
};

} // namespace qiv::mail
