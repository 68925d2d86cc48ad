#include "users/UserPasswords.h"

#include "users/PasswordHash.h"
#include "users/UserTables.h"

#include "core/DatabaseObjects.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/Exception.h"

#include <QtCore/QList>

namespace qiv::users {

namespace {

QChar asciiLower(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

void storeAdminHash(data::SqlConnection &c, const QString &hash)
{
    data::TransactionGuard transaction(c);
    const QString table = c.quote(setupTable());
    if (c.execCommand(QStringLiteral("UPDATE %1 SET lastvalue = ? WHERE key_name = ?").arg(table),
                      {hash, AdminPasswordKey})
        == 0)
        c.execCommand(QStringLiteral("INSERT INTO %1 (key_name, lastvalue) VALUES (?, ?)").arg(table),
                      {AdminPasswordKey, hash});
    transaction.commit();
}

void storePersonHash(data::SqlConnection &c, int gid, const QString &password)
{
    // The plain value is dropped in the same statement that writes its replacement.
    if (c.execCommand(QStringLiteral("UPDATE %1 SET PswdHash = ?, Pswd = NULL WHERE GID = ? AND GType = ?")
                          .arg(c.quote(userTable())),
                      {hashPassword(password), gid, int(gtPerson)})
        == 0)
        throw Exception(QStringLiteral("找不到这个用户，口令没有修改。"));
}

} // namespace

bool sameNameIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a.at(i)) != asciiLower(b.at(i)))
            return false;
    return true;
}

AdminCheck checkAdminPassword(const QString &password)
{
    const auto c = userConnection();
    const QVariant stored = c->scalar(
        QStringLiteral("SELECT lastvalue FROM %1 WHERE key_name = ?").arg(c->quote(setupTable())), {AdminPasswordKey});
    const QString value = stored.toString();
    if (value.isEmpty())
        return AdminCheck::NotSet;
    if (isPasswordHash(value))
        return verifyPassword(value, password) ? AdminCheck::Accepted : AdminCheck::Rejected;
    // Scrambled by an older program: compared once as it did, then kept only as a hash.
    if (ScrambleIniValue(value, QString()) != password)
        return AdminCheck::Rejected;
    storeAdminHash(*c, hashPassword(password));
    return AdminCheck::Accepted;
}

void setAdminPassword(const QString &password)
{
    if (password.isEmpty())
        throw Exception(QStringLiteral("管理员口令不能为空。"));
    const auto c = userConnection();
    storeAdminHash(*c, hashPassword(password));
}

std::optional<PersonMatch> checkPerson(const QString &name, const QString &password)
{
    const auto c = userConnection();
    struct Row
    {
        PersonMatch person;
        std::optional<QString> plain;
        QString hash;
    };
    QList<Row> candidates;
    {
        data::SqlRows rows = c->select(
            QStringLiteral("SELECT GID, GroupName, Pswd, GroupFlag, PswdHash FROM %1 WHERE GType = ? ORDER BY GID")
                .arg(c->quote(userTable())),
            {int(gtPerson)});
        while (rows.next()) {
            const QString stored = rows.value(1).toString();
            if (!sameNameIgnoringAsciiCase(stored, name))
                continue;
            Row r;
            r.person.gid = rows.value(0).toInt();
            r.person.name = stored;
            r.person.flags = int(qint64(rows.value(3).toDouble()));
            if (!rows.isNull(2))
                r.plain = rows.value(2).toString();
            r.hash = rows.value(4).toString();
            candidates << r;
        }
    }
    for (const Row &r : candidates) {
        // A plain Pswd is a value an older program wrote (also after our hash): it is what the
        // person was last given, so it wins over the hash, once.
        if (r.plain || r.hash.isEmpty()) {
            if (r.plain.value_or(QString()) != password)
                continue;
            storePersonHash(*c, r.person.gid, password);
            return r.person;
        }
        if (verifyPassword(r.hash, password))
            return r.person;
    }
    return std::nullopt;
}

void setPersonPassword(int gid, const QString &password)
{
    const auto c = userConnection();
    storePersonHash(*c, gid, password);
}

} // namespace qiv::users
