/*
 * Carries mail traffic over a non-blocking TCP descriptor, using poll for every wait so that the
 * timeout handler is asked at least about every 100 ms. Connecting resolves the name, tries the
 * addresses in turn and keeps the first that answers. Reads and writes then share that descriptor,
 * where -1 means not connected, and a status flag that tells "nothing yet" from real data. Errors
 * leave as VMime exceptions, and progress restarts the handler's clock.
 */
#include "mailengine/VMimeSocket.h"

#include <vmime/exception.hpp>
#include <vmime/net/tracer.hpp>
#include <vmime/utility/stringUtils.hpp>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>

namespace qiv::mail::engine {

namespace {

// How long one wait lasts before the timeout handler is asked again.
constexpr int kSliceMs = 100;

// These errors mean "try again later", not a broken connection. EINPROGRESS comes from a
// non-blocking connect that is still under way.
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == EINPROGRESS;
}

} // namespace

VMimeSocket::VMimeSocket(std::shared_ptr<vmime::net::timeoutHandler> timeout) : m_timeout(std::move(timeout)) {}

VMimeSocket::~VMimeSocket()
{
    if (m_fd != -1)
        ::close(m_fd);
}

[[noreturn]] void VMimeSocket::throwError(int error)
{
    throw vmime::exceptions::socket_exception(std::strerror(error));
}

// Without a handler no time limit applies. When the time is up, handleTimeOut decides: false ends
// the operation, true restarts the clock and the wait goes on.
bool VMimeSocket::timedOut()
{
    if (!m_timeout || !m_timeout->isTimeOut())
        return false;
    if (!m_timeout->handleTimeOut())
        return true;
    m_timeout->resetTimeOut();
    return false;
}

void VMimeSocket::connect(const std::string &address, vmime::port_t port)
{
    // The address loop below runs only while m_fd is -1, so an earlier connection has to be closed
    // first.
    disconnect();
    m_address = address;
    if (m_tracer)
        m_tracer->traceSend("Connecting to " + address + ", port " + std::to_string(port));

    addrinfo hints{};
    // Both IPv4 and IPv6 addresses are wanted; the port is passed as digits, so no service name is
    // looked up.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found); failed != 0) {
        throw vmime::exceptions::connection_error(std::string("Cannot resolve address: ") + ::gai_strerror(failed));
    }
    // The lookup blocks without asking the handler, so the time it took is not counted against
    // connecting.
    if (m_timeout)
        m_timeout->resetTimeOut();

    int error = EHOSTUNREACH;
    for (const addrinfo *a = found; a && m_fd == -1; a = a->ai_next) {
        // SOCK_NONBLOCK is what makes connect, recv and send return at once and leave the waiting
        // to pollFor. SOCK_CLOEXEC keeps the descriptor out of programs this process starts.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            error = errno;
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        int result = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (wouldBlock(result)) {
            // Writable once the connection is made or refused; SO_ERROR tells which.
            result = pollFor(fd, POLLOUT, -1);
            // getsockopt overwrites result with the connection's own outcome, so 0 afterwards
            // means connected. It is asked only after a successful wait, which keeps an ETIMEDOUT
            // from pollFor intact.
            socklen_t length = sizeof result;
            if (result == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) < 0)
                result = errno;
        }
        if (result == 0) {
            m_fd = fd;
        } else {
            // The last address's error is the one reported if none connects.
            error = result;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (m_fd == -1) {
        throw vmime::exceptions::connection_error("Error while connecting socket.",
                                                  vmime::exceptions::socket_exception(std::strerror(error)));
    }
}

void VMimeSocket::disconnect()
{
    if (m_fd == -1)
        return;
    if (m_tracer)
        m_tracer->traceSend("Disconnecting");
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    // Marks the descriptor as gone, so that neither the destructor nor a second call closes a
    // number the system may have given to another file.
    m_fd = -1;
}

bool VMimeSocket::isConnected() const
{
    if (m_fd == -1)
        return false;
    char byte;
    // MSG_PEEK leaves the byte in place for the next read. A result of 0 means the peer has closed
    // its side; having no data yet still counts as connected.
    const ssize_t n = ::recv(m_fd, &byte, 1, MSG_PEEK);
    return n > 0 || (n < 0 && wouldBlock(errno));
}

int VMimeSocket::pollFor(int fd, short events, int msecs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(msecs, 0));
    for (;;) {
        // With a negative msecs, left stays at one slice and never runs out, so only readiness, an
        // error or the handler ends the wait. With 250 ms the polls last about 100, 100 and 50 ms,
        // then one of 0 ms makes the final check before EAGAIN.
        const long long left =
            msecs < 0 ? kSliceMs : std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, int(std::max<long long>(0, std::min<long long>(left, kSliceMs))));
        // An error or a hang-up counts as ready: the call that follows reports it.
        if (ready > 0)
            return 0;
        // An interrupted poll is no failure: the handler is asked and the loop goes on with the
        // time that remains.
        if (ready < 0 && errno != EINTR && errno != EAGAIN)
            return errno;
        if (timedOut())
            return ETIMEDOUT;
        if (left <= 0)
            return EAGAIN;
    }
}

bool VMimeSocket::waitFor(short events, int msecs)
{
    switch (const int result = pollFor(m_fd, events, msecs)) {
    case 0:
        return true;
    case EAGAIN:
        return false;
    case ETIMEDOUT:
        throw vmime::exceptions::operation_timed_out();
    default:
        throwError(result);
    }
}

bool VMimeSocket::waitForRead(int msecs) { return waitFor(POLLIN, msecs); }

bool VMimeSocket::waitForWrite(int msecs) { return waitFor(POLLOUT, msecs); }

void VMimeSocket::receive(std::string &buffer)
{
    // When nothing arrived in time the size is 0 and buffer becomes empty; STATUS_WOULDBLOCK tells
    // the caller why.
    const size_t size = receiveRaw(m_buffer, sizeof m_buffer);
    buffer = vmime::utility::stringUtils::makeStringFromBytes(m_buffer, size);
}

size_t VMimeSocket::receiveRaw(vmime::byte_t *buffer, size_t count)
{
    m_status &= ~unsigned(STATUS_WOULDBLOCK);
    if (m_fd == -1)
        throwError(ENOTCONN);
    // Asked before every read, not only while waiting: a stopped transfer ends though data flows.
    if (timedOut())
        throw vmime::exceptions::operation_timed_out();
    // A short wait spares a caller that reads in a loop from spinning; after about 50 ms without
    // data it gets 0 and the flag.
    if (!waitForRead(50)) {
        m_status |= STATUS_WOULDBLOCK;
        return 0;
    }
    const ssize_t n = ::recv(m_fd, buffer, count, 0);
    if (n < 0) {
        // Readiness reported by poll does not guarantee data, so recv may still find nothing.
        if (!wouldBlock(errno))
            throwError(errno);
        if (timedOut())
            throw vmime::exceptions::operation_timed_out();
        m_status |= STATUS_WOULDBLOCK;
        return 0;
    }
    // The server closed the connection.
    if (n == 0)
        throwError(ENOTCONN);
    if (m_timeout)
        m_timeout->resetTimeOut();
    return size_t(n);
}

void VMimeSocket::send(const std::string &buffer)
{
    sendRaw(reinterpret_cast<const vmime::byte_t *>(buffer.data()), buffer.size());
}

void VMimeSocket::send(const char *str) { sendRaw(reinterpret_cast<const vmime::byte_t *>(str), std::strlen(str)); }

void VMimeSocket::sendRaw(const vmime::byte_t *buffer, size_t count)
{
    m_status &= ~unsigned(STATUS_WOULDBLOCK);
    if (m_fd == -1)
        throwError(ENOTCONN);
    if (timedOut())
        throw vmime::exceptions::operation_timed_out();
    // send may take only part of the data: of 10000 bytes it might accept 4000, and the loop goes
    // on with the remaining 6000. It returns only when all are handed to the system, or throws.
    while (count > 0) {
        // MSG_NOSIGNAL turns writing to a closed connection into an EPIPE error instead of a
        // SIGPIPE that could end the process.
        const ssize_t n = ::send(m_fd, buffer, count, MSG_NOSIGNAL);
        if (n > 0) {
            buffer += n;
            count -= size_t(n);
        } else if (n < 0 && !wouldBlock(errno)) {
            throwError(errno);
        } else {
            // The result can be ignored, as the next send finds out whether there is room; a
            // handler that gives up throws from here.
            waitForWrite(50);
        }
    }
    if (m_timeout)
        m_timeout->resetTimeOut();
}

// Makes a single attempt without waiting and may accept fewer than count bytes, so the caller has
// to send the rest. The handler is asked only when nothing could be sent.
size_t VMimeSocket::sendRawNonBlocking(const vmime::byte_t *buffer, size_t count)
{
    m_status &= ~unsigned(STATUS_WOULDBLOCK);
    if (m_fd == -1)
        throwError(ENOTCONN);
    const ssize_t n = ::send(m_fd, buffer, count, MSG_NOSIGNAL);
    if (n > 0) {
        if (m_timeout)
            m_timeout->resetTimeOut();
        return size_t(n);
    }
    if (n < 0 && !wouldBlock(errno))
        throwError(errno);
    if (timedOut())
        throw vmime::exceptions::operation_timed_out();
    m_status |= STATUS_WOULDBLOCK;
    return 0;
}

const std::string VMimeSocket::getPeerAddress() const
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        throwError(errno);
    char text[INET6_ADDRSTRLEN] = {};
    // The address lies at a different offset in the IPv4 and IPv6 structures, and inet_ntop needs
    // a pointer to the address itself.
    const void *where = peer.ss_family == AF_INET6 ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 &>(peer).sin6_addr)
                                                   : static_cast<const void *>(&reinterpret_cast<const sockaddr_in &>(peer).sin_addr);
    if (!::inet_ntop(peer.ss_family, where, text, sizeof text))
        throwError(errno);
    return text;
}

// With no handler, waits are bounded by their msecs alone, and connecting by the system's own
// limit.
std::shared_ptr<vmime::net::socket> VMimeSocketFactory::create() { return std::make_shared<VMimeSocket>(nullptr); }

std::shared_ptr<vmime::net::socket> VMimeSocketFactory::create(std::shared_ptr<vmime::net::timeoutHandler> timeout)
{
    return std::make_shared<VMimeSocket>(std::move(timeout));
}

} // namespace qiv::mail::engine
