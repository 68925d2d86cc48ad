#pragma once

#include <QtCore/QString>

namespace qiv::users {

// Salted slow hashes of passwords: Argon2id through libsodium, kept as its text form with the
// scheme prefix ("$argon2id$v=19$m=…"), which carries the salt and the costs it was made with.
// The whole password counts, whatever its length, every character and its letter case; the
// text is hashed as UTF-8.

// A new hash with the interactive costs (about a tenth of a second). Raises Exception when the
// library cannot work (out of memory).
QString hashPassword(const QString &password);
// Whether password is the one hash was made from; false for anything that is not a hash.
bool verifyPassword(const QString &hash, const QString &password);
// A person's password counts without regard to ASCII letter case ("li" and "LI" are one
// password): its hash is made of the password with the letters A to Z lowered. A hash an earlier
// program made of the password as typed still lets its owner in with the case he typed; such a
// match says so, and the caller replaces that hash.
enum class PersonPasswordCheck
{
    Wrong,
    Right,
    RightByAnOlderHash,
};
QString hashPersonPassword(const QString &password);
PersonPasswordCheck verifyPersonPassword(const QString &hash, const QString &password);
// Whether the stored value is a hash of ours, as opposed to a plain or scrambled value that an
// older program stored.
bool isPasswordHash(const QString &stored);

} // namespace qiv::users
