#pragma once

#include <vmime/net/socket.hpp>
#include <vmime/net/timeoutHandler.hpp>

#include <memory>
#include <string>

// The connection VMime speaks POP3, IMAP and SMTP over (and wraps in TLS): a TCP socket that finds
// the server's addresses with a plain getaddrinfo on the calling thread. VMime's own socket asks
// glibc's asynchronous lookup and, when the wait for it ends early, returns while the lookup still
// writes into its stack frame, which breaks the thread's stack later. Every wait on this socket, and
// every read and write, asks the timeout handler, as VMime's sockets do, and never blocks without it.
namespace qiv::mail::engine {

class VMimeSocket : public vmime::net::socket
{
public:
    explicit VMimeSocket(std::shared_ptr<vmime::net::timeoutHandler> timeout);
    ~VMimeSocket() override;

    void connect(const std::string &address, vmime::port_t port) override;
    void disconnect() override;
    bool isConnected() const override;

    bool waitForRead(int msecs = 30000) override;
    bool waitForWrite(int msecs = 30000) override;

    void receive(std::string &buffer) override;
    size_t receiveRaw(vmime::byte_t *buffer, size_t count) override;
    void send(const std::string &buffer) override;
    void send(const char *str) override;
    void sendRaw(const vmime::byte_t *buffer, size_t count) override;
    size_t sendRawNonBlocking(const vmime::byte_t *buffer, size_t count) override;

    size_t getBlockSize() const override { return 16384; }
    unsigned int getStatus() const override { return m_status; }
    // The server as the account names it: never a name found by reverse lookup.
    const std::string getPeerName() const override { return m_address; }
    const std::string getPeerAddress() const override;

    std::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return m_timeout; }
    void setTracer(std::shared_ptr<vmime::net::tracer> tracer) override { m_tracer = std::move(tracer); }
    std::shared_ptr<vmime::net::tracer> getTracer() override { return m_tracer; }

private:
    // Waits in slices until fd is ready for events, msecs have passed (-1: no limit) or the timeout
    // handler gives up: 0, EAGAIN or ETIMEDOUT; else poll's error.
    int pollFor(int fd, short events, int msecs);
    // pollFor on the connected socket; false when msecs have passed, throws when the handler gives up.
    bool waitFor(short events, int msecs);
    // True when the handler's time is up and it does not want to go on waiting.
    bool timedOut();
    [[noreturn]] static void throwError(int error);

    std::shared_ptr<vmime::net::timeoutHandler> m_timeout;
    std::shared_ptr<vmime::net::tracer> m_tracer;
    std::string m_address;
    int m_fd = -1;
    unsigned int m_status = 0;
    vmime::byte_t m_buffer[65536];
};

class VMimeSocketFactory : public vmime::net::socketFactory
{
public:
    std::shared_ptr<vmime::net::socket> create() override;
    std::shared_ptr<vmime::net::socket> create(std::shared_ptr<vmime::net::timeoutHandler> timeout) override;
};

} // namespace qiv::mail::engine
