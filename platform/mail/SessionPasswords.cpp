#include "platform/mail/SessionPasswords.h"

#include <QtCore/QHash>

#include <mutex>

namespace qiv::mail {

namespace {

struct TypedPasswords
{
    std::mutex mutex;
    QHash<QString, QString> byAccount;
};

TypedPasswords &typedPasswords()
{
    static TypedPasswords passwords;
    return passwords;
}

QString accountKey(const QString &database, int uid, const QString &mark)
{
    return database + QChar(0) + QString::number(uid) + QChar(0) + mark;
}

} // namespace

void SessionPasswords::keep(const QString &database, int uid, const QString &mark, const QString &password)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    if (password.isEmpty())
        p.byAccount.remove(accountKey(database, uid, mark));
    else
        p.byAccount.insert(accountKey(database, uid, mark), password);
}

QString SessionPasswords::of(const QString &database, int uid, const QString &mark)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    return p.byAccount.value(accountKey(database, uid, mark));
}

void SessionPasswords::rename(const QString &database, int uid, const QString &from, const QString &to)
{
    TypedPasswords &p = typedPasswords();
    std::lock_guard<std::mutex> guard(p.mutex);
    const QString password = p.byAccount.take(accountKey(database, uid, from));
    if (!password.isEmpty())
        p.byAccount.insert(accountKey(database, uid, to), password);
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
