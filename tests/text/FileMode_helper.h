#pragma once

#include <QtCore/QString>

#include <sys/types.h>

namespace qiv::test {

// The permission bits of a file (0644, 0600, ...), or -1 when it is not there.
int fileMode(const QString &path);

// Sets the process's umask for the life of the object: files made meanwhile get what the program
// asks for, less that mask, as on a system whose users' umask it is.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_saved;
};

} // namespace qiv::test
