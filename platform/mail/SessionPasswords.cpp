/*
 * Keeps typed passwords in the memory of the process, in one hash shared by all callers. Each
 * entry holds the place its password was given for, and of() hands the password out only when the
 * caller names the same place. Every operation holds the one mutex throughout, so a rename is
 * never seen half done.
 */
#include "platform/mail/SessionPasswords.h"

#include <QtCore/QHash>

#include <mutex>

namespace qiv::mail {

namespace {

struct TypedPasswords
{
    std::mutex mutex;
    struct Typed
    {
        QString password;
        QByteArray place;
    };
    QHash<QString, Typed> byAccount;
};

TypedPasswords &typedPasswords()
{
    static TypedPasswords passwords;
    return passwords;
}

QString accountKey(const QString &database, int uid, const QString &mark)
{
    // The zero characters keep the parts apart: without them person 1 with mark "23" and person 12
    // with mark "3" would share a key.
    return database + QChar(0) + QString::number(uid) + QChar(0) + mark;
}

} // namespace

void SessionPasswords::keep(const QString &database, int uid, const QString &mark, const QString &password,
                            const QByteArray &place)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    if (password.isEmpty())
        p.byAccount.remove(accountKey(database, uid, mark));
    else
        p.byAccount.insert(accountKey(database, uid, mark), {password, place});
}

QString SessionPasswords::of(const QString &database, int uid, const QString &mark, const QByteArray &place,
                             bool *otherPlace)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    const auto found = p.byAccount.constFind(accountKey(database, uid, mark));
    const bool there = found != p.byAccount.cend();
    const bool samePlace = there && found->place == place;
    // Tells an entry kept for a different place from no entry at all; both return an empty string.
    if (otherPlace)
        *otherPlace = there && !samePlace;
    return samePlace ? found->password : QString();
}

void SessionPasswords::rename(const QString &database, int uid, const QString &from, const QString &to)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    const auto found = p.byAccount.constFind(accountKey(database, uid, from));
    if (found == p.byAccount.cend())
        return;
    // Copied first, because the remove makes found invalid. An entry already under the new mark is
    // replaced.
    const TypedPasswords::Typed typed = *found;
    p.byAccount.remove(accountKey(database, uid, from));
    p.byAccount.insert(accountKey(database, uid, to), typed);
}

void SessionPasswords::forget(const QString &database, int uid, const QString &mark)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    p.byAccount.remove(accountKey(database, uid, mark));
}

void SessionPasswords::forgetAll()
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    p.byAccount.clear();
}

} // namespace qiv::mail
