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
    // Removes the person's rows with the entry's name, address and display name.
    void remove(const AddrEntry &entry);

private:
    data::SqlConnection &m_connection;
    int m_uid = 0;
};

} // namespace qiv::mail
