#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qiv::test {

// A mail server on loopback that follows a script, for what the real servers never do: it names
// STARTTLS (SMTP, IMAP) or STLS (POP3) among its capabilities, or not, and refuses every request
// for TLS all the same. Logins are refused; SMTP mail without a login is taken and thrown away. Every line a client sends is noted; each connection is
// served on a thread of its own until the client leaves or the server is destroyed. lowerCase: the
// capabilities are written in lower case ("250-starttls"), as a server may.
class ScriptedMailServer
{
public:
    enum class Protocol { Smtp, Pop3, Imap };

    // endless: the login is taken. POP3 and IMAP: the box holds one message whose retrieval never
    // ends: a line of it every tenth of a second, for as long as the client reads. SMTP: a message
    // is taken in, and the answer to its end never comes.
    ScriptedMailServer(Protocol protocol, bool offersTls, bool lowerCase = false, bool endless = false);
    ~ScriptedMailServer();
    ScriptedMailServer(const ScriptedMailServer &) = delete;
    ScriptedMailServer &operator=(const ScriptedMailServer &) = delete;

    // POP3: the login is taken and the box holds the one message content, which a retrieval sends
    // byte-stuffed as the protocol wants it, in pieces of chunkBytes with a pause after each, so that
    // the client reads it in those pieces.
    void holdMessage(const QByteArray &content, int chunkBytes);

    // "127.0.0.1:port"
    QString address() const;
    QStringList received() const;
    // The lines that carry a name or a password: USER, PASS, APOP, AUTH, LOGIN, AUTHENTICATE.
    QStringList credentials() const;
    // The connections the clients have not closed yet.
    int openConnections() const { return m_open; }

private:
    void acceptLoop();
    void serve(int fd);
    std::string greeting() const;
    // The answer to one line; close is set when the server hangs up after it.
    std::string answer(const std::string &line, bool &close) const;
    // Whether reply begins the endless retrieval of a message.
    bool beginsEndlessMessage(const std::string &reply) const;
    // The capability text as this server writes it.
    std::string spelled(std::string capabilities) const;

    Protocol m_protocol;
    bool m_offersTls;
    bool m_lowerCase;
    bool m_endless;
    std::string m_message;
    std::size_t m_chunkBytes = 0;
    std::atomic<int> m_open{0};
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QStringList m_received;
    std::vector<std::thread> m_connections; // touched only by the accepting thread, then joined
    std::thread m_acceptor;
};

} // namespace qiv::test
