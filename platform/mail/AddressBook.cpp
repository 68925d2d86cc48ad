#include "platform/mail/AddressBook.h"

#include "platform/data/SqlConnection.h"

#include <QtSql/QSqlQuery>

namespace qiv::mail {

QList<AddrEntry> AddressBook::entries()
{
    QSqlQuery query = m_connection.exec(QStringLiteral("SELECT Name, EMailAddr, Display, PetName, Others FROM MiniEMailAddrBook "
                                                       "WHERE UID = ? ORDER BY Display, EMailAddr"),
                                        {m_uid});
    QList<AddrEntry> list;
    while (query.next())
        list.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toString()});
    return list;
}

AddrEntry AddressBook::add(AddrEntry entry)
{
    if (entry.Display.isEmpty())
        entry.Display = entry.Name;
    if (entry.PetName.isEmpty())
        entry.PetName = entry.Name;
    m_connection.execCommand(
        QStringLiteral("INSERT INTO MiniEMailAddrBook (UID, Name, EMailAddr, Display, PetName, Others) VALUES (?, ?, ?, ?, ?, ?)"),
        {m_uid, entry.Name, entry.EMailAddr, entry.Display, entry.PetName, entry.Others});
    return entry;
}

void AddressBook::remove(const AddrEntry &entry)
{
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailAddrBook WHERE UID = ? AND COALESCE(Name, '') = ? AND "
                                            "COALESCE(EMailAddr, '') = ? AND COALESCE(Display, '') = ?"),
                             {m_uid, entry.Name, entry.EMailAddr, entry.Display});
}

} // namespace qiv::mail
