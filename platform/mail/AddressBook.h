#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace qiv::data {
class SqlConnection;
}

namespace qiv::mail {

// One entry of a person's address book.
struct AddrEntry
{
    QString Name;
    QString EMailAddr;
    QString Display;
    QString PetName;
    QString Others;

    bool operator==(const AddrEntry &) const = default;
};

// The address book of one person (MiniEMailAddrBook). Every value is bound.
class AddressBook
{
public:
    AddressBook(data::SqlConnection &connection, int uid) : m_connection(connection), m_uid(uid) {}

    // By display name, then address.
    QList<AddrEntry> entries();
    // Stores the entry; an empty display name or nickname takes the name.
    AddrEntry add(AddrEntry entry);
    // Replaces the person's entries by entries in one transaction, each empty display name or
    // nickname taking the name. read is what the caller read (or last stored): when the book holds
    // anything else now (another program or window of the person changed it) nothing is written
    // and EMailChanged says so; the caller keeps its edit. Returns the entries as stored.
    QList<AddrEntry> replace(const QList<AddrEntry> &read, QList<AddrEntry> entries);

private:
    data::SqlConnection &m_connection;
    int m_uid = 0;
};

} // namespace qiv::mail
