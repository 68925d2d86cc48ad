#pragma once

#include <QtCore/QString>

#include <optional>

namespace qiv::users {

// The passwords of the administrator (setup row "id") and of the persons (user table). Both are
// stored as hashes (PasswordHash) and checked with case and every character counting. A value an
// older program stored (the administrator's scrambled, a person's plain Pswd) is accepted once,
// at the login that matches it, and replaced there by its hash. Database errors pass to the caller.

enum class AdminCheck {
    NotSet,   // no administrator password yet (no row, or an empty one): one must be set first
    Accepted,
    Rejected,
};

AdminCheck checkAdminPassword(const QString &password);
// Stores the hash of a new administrator password, creating the row when there is none. An empty
// password raises Exception: it would leave the database without one.
void setAdminPassword(const QString &password);

// The person whose name and password matched.
struct PersonMatch
{
    int gid = 0;
    QString name; // as stored
    int flags = 0; // GroupFlag as an integer
};

// The first person (in GID order) whose name equals name without regard to ASCII letter case and
// whose password is password exactly; nothing when none.
std::optional<PersonMatch> checkPerson(const QString &name, const QString &password);
// Stores the hash of a person's new password in the row with that GID (never found by name);
// raises Exception when no person has the GID.
void setPersonPassword(int gid, const QString &password);

// Whether two names are equal when only the ASCII letters A-Z and a-z are taken as one.
bool sameNameIgnoringAsciiCase(const QString &a, const QString &b);

} // namespace qiv::users
