#include "platform/mail/AddressBook.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"
#include "platform/mail/EMailError.h"
#include "platform/text/LookAlikeNames.h"

#include <QtSql/QSqlQuery>

#include <algorithm>
#include <tuple>
#include <utility>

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
    // The names the lists and the address fields show: none may show as another or break over
    // lines (a direction override, a zero-width space).
    for (const auto &[what, name] : {std::pair{QStringLiteral("姓名"), &entry.Name}, std::pair{QStringLiteral("显示名称"), &entry.Display},
                                     std::pair{QStringLiteral("昵称"), &entry.PetName}})
        if (const QString problem = text::invisibleCharacterProblem(what, *name); !problem.isEmpty())
            throw EMailError(problem);
    if (entry.Display.isEmpty())
        entry.Display = entry.Name;
    if (entry.PetName.isEmpty())
        entry.PetName = entry.Name;
    m_connection.execCommand(
        QStringLiteral("INSERT INTO MiniEMailAddrBook (UID, Name, EMailAddr, Display, PetName, Others) VALUES (?, ?, ?, ?, ?, ?)"),
        {m_uid, entry.Name, entry.EMailAddr, entry.Display, entry.PetName, entry.Others});
    return entry;
}

QList<AddrEntry> AddressBook::replace(const QList<AddrEntry> &read, QList<AddrEntry> entries)
{
    // The table has no key, so the book is written as a whole: what was read must still be there,
    // row for row, or another window's change would be lost unseen.
    const auto sorted = [](QList<AddrEntry> list) {
        const auto key = [](const AddrEntry &e) { return std::tie(e.Name, e.EMailAddr, e.Display, e.PetName, e.Others); };
        std::sort(list.begin(), list.end(), [&](const AddrEntry &a, const AddrEntry &b) { return key(a) < key(b); });
        return list;
    };
    data::TransactionGuard guard(m_connection);
    // The person's rows are taken first (SQLite: the whole file), so that a book another program
    // stores meanwhile either waits for this one or shows in the comparison below.
    m_connection.execCommand(QStringLiteral("UPDATE MiniEMailAddrBook SET UID = UID WHERE UID = ?"), {m_uid});
    if (sorted(this->entries()) != sorted(read))
        throw EMailChanged(QStringLiteral("地址簿在打开之后已被其他程序修改并保存，这里的修改没有保存。"), QByteArray());
    m_connection.execCommand(QStringLiteral("DELETE FROM MiniEMailAddrBook WHERE UID = ?"), {m_uid});
    for (AddrEntry &entry : entries)
        entry = add(entry);
    guard.commit();
    return entries;
}

} // namespace qiv::mail
