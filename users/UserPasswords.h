#pragma once

#include <QtCore/QString>

#include <optional>

namespace qiv::users {

// The passwords of the administrator (setup row "id") and of the persons (user table). Both are
// stored as hashes (PasswordHash) and checked with every character counting; a person's without
// regard to ASCII letter case, the administrator's with it. A value an
// older program stored (the administrator's scrambled, a person's plain Pswd) is accepted once,
// at the login that matches it, and replaced there by its hash. Nobody logs in with an empty
// password: a person without one is refused until the administrator gives him one. Database
// errors pass to the caller.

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

// What a person's check found: the person, nobody with that name and password, or only persons
// of that name who have no password at all (nobody has given them one yet: they cannot log in).
struct PersonCheck
{
    enum Outcome { Matched, Rejected, NoPassword };
    Outcome outcome = Rejected;
    PersonMatch person; // the one matched; for NoPassword the first without one
};

// The first person (in GID order) whose name equals name without regard to ASCII letter case and
// whose password is password, also without regard to ASCII letter case (a hash an earlier program
// made keeps the case as typed until that login replaces it). A person without any password (neither a hash nor a
// non-empty value an older program stored) never matches, whatever was typed.
PersonCheck checkPerson(const QString &name, const QString &password);
// The administrator gives a person a password (a first one, or a new one for a forgotten one);
// nobody else may, and an empty password is refused. Stores its hash in the row with that GID
// (never found by name); raises Exception when no person has the GID.
void setPersonPassword(int gid, const QString &password);
// The hash setPersonPassword stores, after the same checks, for a store that writes it together
// with other columns of the person's row.
QString givenPasswordHash(const QString &password);
// A person changes his own password: only when current is his password now, checked again here;
// an empty new password is refused. Raises Exception with the reason otherwise.
void changeOwnPassword(int gid, const QString &current, const QString &password);

// Whether two names are equal when only the ASCII letters A-Z and a-z are taken as one.
bool sameNameIgnoringAsciiCase(const QString &a, const QString &b);

} // namespace qiv::users
