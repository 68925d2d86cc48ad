#include "users/UserPasswords.h"

#include "users/PasswordHash.h"
#include "users/UserTables.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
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

void storePersonHash(data::SqlConnection &c, int gid, const QString &hash)
{
    // The plain value is dropped in the same statement that writes its replacement.
    if (c.execCommand(QStringLiteral("UPDATE %1 SET PswdHash = ?, Pswd = NULL WHERE GID = ? AND GType = ?")
                          .arg(c.quote(userTable())),
                      {hash, gid, int(gtPerson)})
        == 0)
        throw Exception(QStringLiteral("找不到这个用户，口令没有修改。"));
}

void refuseEmptyPassword(const QString &password)
{
    if (password.isEmpty())
        throw Exception(QStringLiteral("口令不能为空，口令没有修改。"));
}

// A person's password as the row holds it: the hash of ours, or the plain value an older program
// wrote (also after our hash: it is what the person was last given, so it wins over the hash).
struct StoredPassword
{
    std::optional<QString> plain;
    QString hash;

    // An empty plain value, or no value at all, is no password: nobody logs in with it.
    bool isSet() const { return plain ? !plain->isEmpty() : !hash.isEmpty(); }
    bool isPlain() const { return plain.has_value(); }
    bool matches(const QString &password) const { return check(password) != PersonPasswordCheck::Wrong; }
    // A plain value counts as an older hash: it is kept only as a hash of ours once it matched.
    PersonPasswordCheck check(const QString &password) const
    {
        if (!isSet())
            return PersonPasswordCheck::Wrong;
        if (plain)
            return sameNameIgnoringAsciiCase(*plain, password) ? PersonPasswordCheck::RightByAnOlderHash
                                                               : PersonPasswordCheck::Wrong;
        return verifyPersonPassword(hash, password);
    }
};

StoredPassword readStored(const data::SqlRows &rows, int plainColumn, int hashColumn)
{
    StoredPassword stored;
    if (!rows.isNull(plainColumn))
        stored.plain = rows.value(plainColumn).toString();
    stored.hash = rows.value(hashColumn).toString();
    return stored;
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

PersonCheck checkPerson(const QString &name, const QString &password)
{
    const auto c = userConnection();
    struct Row
    {
        PersonMatch person;
        StoredPassword stored;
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
            r.stored = readStored(rows, 2, 4);
            candidates << r;
        }
    }
    PersonCheck result;
    for (const Row &r : candidates) {
        // A hash of the empty password (an earlier version stored one for an empty older value)
        // is no password either.
        if (!r.stored.isSet() || (password.isEmpty() && r.stored.matches(password))) {
            if (result.outcome == PersonCheck::Rejected) {
                result.outcome = PersonCheck::NoPassword;
                result.person = r.person;
            }
            continue;
        }
        const PersonPasswordCheck check = r.stored.check(password);
        if (check == PersonPasswordCheck::Wrong)
            continue;
        // A value an older program stored is kept only as a hash of ours from now on.
        if (check == PersonPasswordCheck::RightByAnOlderHash)
            storePersonHash(*c, r.person.gid, hashPersonPassword(password));
        return {PersonCheck::Matched, r.person};
    }
    return result;
}

QString givenPasswordHash(const QString &password)
{
    // Whoever sets a password without knowing the current one takes the account over.
    if (!appUser().IsAdmin)
        throw Exception(QStringLiteral("只有系统管理员才能设置其他用户的口令。\r\n修改自己的口令请在登录时选择“登陆成功后修改用户口令”。"));
    refuseEmptyPassword(password);
    return hashPersonPassword(password);
}

void setPersonPassword(int gid, const QString &password)
{
    const QString hash = givenPasswordHash(password);
    const auto c = userConnection();
    storePersonHash(*c, gid, hash);
}

void changeOwnPassword(int gid, const QString &current, const QString &password)
{
    const auto c = userConnection();
    data::TransactionGuard transaction(*c);
    data::SqlRows rows = c->select(
        QStringLiteral("SELECT Pswd, PswdHash FROM %1 WHERE GID = ? AND GType = ?").arg(c->quote(userTable())),
        {gid, int(gtPerson)});
    if (!rows.next())
        throw Exception(QStringLiteral("找不到这个用户，口令没有修改。"));
    const StoredPassword stored = readStored(rows, 0, 1);
    rows.finish();
    if (current.isEmpty() || !stored.matches(current))
        throw Exception(QStringLiteral("原口令不正确，口令没有修改。"));
    refuseEmptyPassword(password);
    storePersonHash(*c, gid, hashPersonPassword(password));
    transaction.commit();
}

} // namespace qiv::users
