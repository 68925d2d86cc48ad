#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::mail {

// The passwords typed during this run of the program for accounts that do not remember theirs, so
// that such an account works until the program ends while its password is never written anywhere.
// An account is known by its database (ConnectionTarget::key), its person and its mark; a password
// is kept with the place it was typed for (passwordPlace) and given out for that place only. Safe
// from any thread.
class SessionPasswords
{
public:
    static void keep(const QString &database, int uid, const QString &mark, const QString &password,
                     const QByteArray &place);
    // The password typed for the account this run, empty when none was or when it was typed for
    // another place (then otherPlace, when given, is set).
    static QString of(const QString &database, int uid, const QString &mark, const QByteArray &place,
                      bool *otherPlace = nullptr);
    // The account's mark changed: its password follows it.
    static void rename(const QString &database, int uid, const QString &from, const QString &to);
    static void forget(const QString &database, int uid, const QString &mark);
    // Every password typed so far, as at the start of the program.
    static void forgetAll();
};

} // namespace qiv::mail
