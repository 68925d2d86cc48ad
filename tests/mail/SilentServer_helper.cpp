/*
 * Opens a non-blocking listening socket on a loopback port and leaves the kernel to complete the
 * connections, so a client gets connected but no answer. m_port stays 0 unless the whole setup
 * succeeded, which is what listening() tells.
 */
#include "tests/mail/SilentServer_helper.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qiv::test {

SilentServer::SilentServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    // The bind asks for port 0, any free one, so getsockname comes last to learn which.
    if (m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr *>(&at), length) == 0 && ::listen(m_listener, 8) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&at), &length) == 0)
        m_port = ntohs(at.sin_port);
}

SilentServer::~SilentServer()
{
    if (m_listener >= 0)
        ::close(m_listener);
}

QString SilentServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

int SilentServer::next()
{
    return ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

int SilentServer::count()
{
    int connections = 0;
    for (int c; (c = next()) >= 0; ++connections)
        ::close(c);
    return connections;
}

} // namespace qiv::test
