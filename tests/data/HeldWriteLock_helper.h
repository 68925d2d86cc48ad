#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>

namespace qiv::test {

// Another program writing the SQLite file: the sqlite3 shell holding its write lock (BEGIN
// IMMEDIATE) from construction until release(), or, with bursts, taking the lock for a while and
// letting go of it in turn, as a busy office's programs do. The lock goes with the object, so a
// failing test never leaves the file held.
class HeldWriteLock
{
public:
    // bursts 0: held until release(); otherwise that many turns of holdMs held and a short pause.
    explicit HeldWriteLock(const QString &database, int bursts = 0, int holdMs = 1500);
    ~HeldWriteLock();
    HeldWriteLock(const HeldWriteLock &) = delete;
    HeldWriteLock &operator=(const HeldWriteLock &) = delete;

    // Whether the shell took the lock (false when sqlite3 is not installed or the file was held).
    bool held() const { return m_held; }
    // Lets go of the lock and waits for the shell to end.
    void release();

private:
    QProcess m_shell;
    bool m_held = false;
};

} // namespace qiv::test
