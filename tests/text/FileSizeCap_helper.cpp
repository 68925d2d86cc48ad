/*
 * Lowers the process's file size limit and later restores it.
 */
#include "tests/text/FileSizeCap_helper.h"

#include <csignal>

namespace qiv::test {

FileSizeCap::FileSizeCap(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The hard limit stays, so the destructor may raise the soft one again.
    rlimit cap = m_old;
    cap.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &cap);
}

FileSizeCap::~FileSizeCap()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace qiv::test
