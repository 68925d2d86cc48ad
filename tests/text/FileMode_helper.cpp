/*
 * Reads file permissions and swaps the process's umask for tests.
 */
#include "tests/text/FileMode_helper.h"

#include <QtCore/QFile>

#include <sys/stat.h>

namespace qiv::test {

int fileMode(const QString &path)
{
    struct stat st = {};
    // stat follows links, so a link gives its target's bits.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

ScopedUmask::ScopedUmask(mode_t mask) : m_saved(::umask(mask)) {}

ScopedUmask::~ScopedUmask() { ::umask(m_saved); }

} // namespace qiv::test
