/*
 * Plays a small SMTP, POP3 or IMAP server on a loopback port, so that mail code can be tested
 * against refused logins, refused TLS, held messages and messages without an end. One thread
 * accepts, and each connection gets a thread running serve(), which splits the input into lines,
 * records them and sends what answer() gives. answer() keeps no state: what a connection is in the
 * middle of lives in the local variables of serve(). The recorded lines are shared between the
 * threads under a mutex, and the destructor stops and joins them.
 */
#include "tests/mail/ScriptedMailServer_helper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace qiv::test {

namespace {

// At the end of the line the word stays empty, which matches no command and leads to the unknown
// command answer.
std::string upperWord(std::istringstream &in)
{
    std::string w;
    in >> w;
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return w;
}

void sendAll(int fd, const std::string &text)
{
    // send may take only part of the text, so the loop goes on from what was sent. MSG_NOSIGNAL
    // keeps a client that hung up from ending the test process with SIGPIPE; the failure just ends
    // the sending, and serve() notices the closed connection when it next reads.
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

// A message as a POP3 answer carries it: a line that begins with "." gets one more, and the line
// "." ends it.
std::string stuffed(const std::string &content)
{
    std::string out = "+OK message follows\r\n";
    // True from the start, so a dot as the very first character is doubled too: ".a\nb" goes out
    // as "..a\nb" with a line break and the closing "." line behind it.
    bool lineStart = true;
    for (const char c : content) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    // The closing "." counts only on a line of its own, so content without a final line break gets
    // one.
    if (!lineStart)
        out += "\r\n";
    return out + ".\r\n";
}

} // namespace

// Call it before a client connects: the connection threads read both members without the mutex. An
// empty content leaves the server without a held message.
void ScriptedMailServer::holdMessage(const QByteArray &content, int chunkBytes)
{
    m_message = content.toStdString();
    // At least 1, since serve() advances by this amount and would not move on with 0.
    m_chunkBytes = std::size_t(std::max(1, chunkBytes));
}

ScriptedMailServer::ScriptedMailServer(Protocol protocol, bool offersTls, bool lowerCase, bool endless)
    : m_protocol(protocol), m_offersTls(offersTls), m_lowerCase(lowerCase), m_endless(endless)
{
    // The port in the address is left at 0, so the system picks a free one and getsockname reads
    // it back; servers running side by side do not collide. m_port is set only when bind, listen
    // and getsockname all succeed.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_listener, 8) == 0
        && ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &length) == 0)
        m_port = ntohs(a.sin_port);
    // Started last, because the loop uses the listener at once.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

// The order matters. The acceptor is joined first because it is the one that adds to
// m_connections; after that the list can be walked. The listener is closed last, when nobody polls
// it any more.
ScriptedMailServer::~ScriptedMailServer()
{
    m_stop = true;
    m_acceptor.join();
    for (std::thread &t : m_connections)
        t.join();
    ::close(m_listener);
}

QString ScriptedMailServer::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

QStringList ScriptedMailServer::received() const
{
    // Returns a copy made under the lock, since connection threads may still be appending.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

QStringList ScriptedMailServer::credentials() const
{
    QStringList found;
    // SMTP and POP3 commands start the line, while IMAP puts a tag first: "a1 LOGIN ..." is found
    // by its second word. value() gives an empty string for a missing word, so short lines need no
    // check.
    for (const QString &line : received()) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString first = words.value(0).toUpper();
        const QString second = words.value(1).toUpper();
        if (first == QLatin1String("USER") || first == QLatin1String("PASS") || first == QLatin1String("APOP")
            || first == QLatin1String("AUTH") || second == QLatin1String("LOGIN") || second == QLatin1String("AUTHENTICATE"))
            found << line;
    }
    return found;
}

void ScriptedMailServer::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The 50 ms limit is what lets the loop see m_stop; a plain accept would block the
        // destructor's join until another client came.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // Counted before the thread starts, so the matching decrement at the end of serve()
            // cannot come first.
            ++m_open;
            m_connections.emplace_back([this, fd] { serve(fd); });
        }
    }
}

void ScriptedMailServer::serve(int fd)
{
    sendAll(fd, greeting());
    std::string buffer;
    bool close = false;
    // Between an SMTP DATA and its closing "." the lines are the message: no answer until its end.
    bool inData = false;
    // An endless message is being retrieved.
    bool retrieving = false;
    while (!m_stop && !close) {
        pollfd p{fd, POLLIN, 0};
        // Silence from the client is what paces an endless message: each 100 ms without input
        // sends one more line. Otherwise the timeout only gives the loop a chance to see m_stop.
        if (::poll(&p, 1, retrieving ? 100 : 50) <= 0) {
            if (retrieving)
                sendAll(fd, "X-Endless: one more line of a message that never ends\r\n");
            continue;
        }
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // 0 means the client closed the connection, a negative value an error; both end the
        // session.
        if (n <= 0)
            break;
        buffer.append(chunk, size_t(n));
        // One read may bring several lines or a part of one. Complete lines are taken off the
        // front, and a rest such as "NO" waits for its "OP\r\n". Once a quit has set close, lines
        // behind it are left unread.
        for (size_t end; !close && (end = buffer.find('\n')) != std::string::npos;) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            {
                // Held only for the append, so received() does not wait while an answer is being
                // sent.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received << QString::fromStdString(line);
            }
            if (inData) {
                // The line "." ends the message and is the one that gets an answer. In endless
                // mode even that is withheld, so the client is left waiting for it.
                inData = line != ".";
                if (!inData && !m_endless)
                    sendAll(fd, "250 2.0.0 queued\r\n");
                continue;
            }
            // Served here and not in answer(), because the message goes out in pieces with pauses.
            // The first four letters decide, in any case, and the message number is ignored.
            if (!m_message.empty() && m_protocol == Protocol::Pop3 && line.size() >= 4
                && std::equal(line.begin(), line.begin() + 4, "RETR",
                              [](char a, char b) { return std::toupper((unsigned char)a) == b; })) {
                // Without this the system may join small pieces into one packet, and the client
                // would not see the chunks apart.
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                const std::string wire = stuffed(m_message);
                // The cut falls wherever the count says, even inside a line break or the closing
                // ".": 10 bytes in chunks of 4 go out as 4, 4 and 2. The pause is skipped when one
                // chunk holds everything.
                for (std::size_t at = 0; at < wire.size(); at += m_chunkBytes) {
                    sendAll(fd, wire.substr(at, m_chunkBytes));
                    if (m_chunkBytes < wire.size())
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                continue;
            }
            const std::string reply = answer(line, close);
            // A reply that starts with 354 is the go-ahead for DATA, so the following lines are
            // message text and not commands.
            inData = reply.rfind("354", 0) == 0;
            // Once set it stays set for the rest of the connection.
            retrieving = retrieving || beginsEndlessMessage(reply);
            sendAll(fd, reply);
        }
    }
    ::close(fd);
    // Lowered after the close, so a connection no longer counted has its socket closed.
    --m_open;
}

bool ScriptedMailServer::beginsEndlessMessage(const std::string &reply) const
{
    // Recognises the replies by their text, so these strings must match what answer() returns for
    // RETR and for a body FETCH; a change on one side alone would stop the endless lines.
    return m_endless && (reply == "+OK message follows\r\n" || reply.find("BODY[] {") != std::string::npos);
}

std::string ScriptedMailServer::greeting() const
{
    switch (m_protocol) {
    case Protocol::Smtp:
        return "220 fake.test ESMTP\r\n";
    case Protocol::Pop3:
        return "+OK fake.test ready\r\n";
    case Protocol::Imap:
        // IMAP announces its capabilities in the greeting already, so the spelling switch has to
        // apply here as well as to CAPABILITY.
        return "* OK [CAPABILITY " + spelled(m_offersTls ? "IMAP4rev1 STARTTLS AUTH=PLAIN" : "IMAP4rev1 AUTH=PLAIN") + "] ready\r\n";
    }
    return std::string();
}

std::string ScriptedMailServer::spelled(std::string capabilities) const
{
    if (m_lowerCase)
        std::transform(capabilities.begin(), capabilities.end(), capabilities.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
    return capabilities;
}

std::string ScriptedMailServer::answer(const std::string &line, bool &close) const
{
    std::istringstream in(line);
    switch (m_protocol) {
    case Protocol::Smtp: {
        const std::string command = upperWord(in);
        // In a multi-line SMTP reply "250-" says more follows and "250 " marks the last line, so
        // the STARTTLS line has to come before AUTH.
        if (command == "EHLO")
            return "250-fake.test\r\n" + spelled(m_offersTls ? "250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n" : "250 AUTH PLAIN LOGIN\r\n");
        if (command == "HELO" || command == "RSET" || command == "NOOP")
            return "250 fake.test\r\n";
        // Refused even when offered, so a test can see what a client does when the promised TLS
        // fails.
        if (command == "STARTTLS")
            return "454 4.7.0 TLS not available now\r\n";
        // The login succeeds only in endless mode, where the client has to get as far as DATA. It
        // is answered in one step, without a challenge.
        if (command == "AUTH")
            return m_endless ? "235 2.7.0 logged in\r\n" : "535 5.7.8 authentication failed\r\n";
        // Mail without a login is taken (and thrown away).
        if (command == "MAIL" || command == "RCPT")
            return "250 2.1.0 ok\r\n";
        if (command == "DATA")
            return "354 go ahead\r\n";
        if (command == "QUIT") {
            close = true;
            return "221 bye\r\n";
        }
        return "502 5.5.2 unknown command\r\n";
    }
    case Protocol::Pop3: {
        const std::string command = upperWord(in);
        if (command == "CAPA")
            return "+OK\r\n" + spelled(m_offersTls ? "USER\r\nSTLS\r\nSASL PLAIN\r\n" : "USER\r\nSASL PLAIN\r\n") + ".\r\n";
        if (command == "STLS")
            return "-ERR TLS not available now\r\n";
        if (command == "USER")
            return "+OK\r\n";
        // Checked before the endless block, so a held message wins if both are set. The size is
        // that of the content itself, without the doubled dots and the closing line. RETR is
        // missing because serve() handles it earlier.
        if (!m_message.empty()) {
            const std::string size = std::to_string(m_message.size());
            if (command == "PASS")
                return "+OK logged in\r\n";
            if (command == "STAT")
                return "+OK 1 " + size + "\r\n";
            if (command == "UIDL")
                return "+OK\r\n1 held-1\r\n.\r\n";
            if (command == "LIST")
                return "+OK\r\n1 " + size + "\r\n.\r\n";
            if (command == "NOOP")
                return "+OK\r\n";
        }
        if (m_endless) {
            if (command == "PASS")
                return "+OK logged in\r\n";
            if (command == "STAT")
                return "+OK 1 1000000\r\n";
            if (command == "UIDL")
                return "+OK\r\n1 endless-1\r\n.\r\n";
            if (command == "LIST")
                return "+OK\r\n1 1000000\r\n.\r\n";
            if (command == "RETR")
                return "+OK message follows\r\n";
            if (command == "NOOP")
                return "+OK\r\n";
        }
        // PASS comes here only without a held or endless message; APOP and AUTH are refused in all
        // modes, which leaves USER and PASS as the way in.
        if (command == "PASS" || command == "APOP" || command == "AUTH")
            return "-ERR [AUTH] authentication failed\r\n";
        if (command == "QUIT") {
            close = true;
            return "+OK bye\r\n";
        }
        return "-ERR unknown command\r\n";
    }
    case Protocol::Imap: {
        // The tag is read first and with its case kept, because the final line of the reply must
        // repeat it.
        std::string tag;
        in >> tag;
        const std::string command = upperWord(in);
        if (command == "CAPABILITY")
            return "* CAPABILITY " + spelled(m_offersTls ? "IMAP4rev1 STARTTLS AUTH=PLAIN" : "IMAP4rev1 AUTH=PLAIN") + "\r\n"
                + tag + " OK done\r\n";
        if (command == "STARTTLS")
            return tag + " NO TLS not available now\r\n";
        if (m_endless) {
            if (command == "LOGIN")
                return tag + " OK logged in\r\n";
            if (command == "SELECT" || command == "EXAMINE")
                return "* 1 EXISTS\r\n* 0 RECENT\r\n* OK [UIDVALIDITY 1] ok\r\n* FLAGS (\\Seen)\r\n" + tag
                    + " OK [READ-ONLY] done\r\n";
            // Takes both "FETCH" and "UID FETCH"; the next word is read only when the command is
            // UID.
            if (command == "FETCH" || (command == "UID" && upperWord(in) == "FETCH")) {
                // Announces a literal of 1000000 bytes and sends neither its content nor the
                // tagged end, so the client keeps reading. serve() then adds 55 bytes per 100 ms,
                // which would take about half an hour to fill it.
                if (line.find("BODY") != std::string::npos)
                    return "* 1 FETCH (UID 1 BODY[] {1000000}\r\n";
                return "* 1 FETCH (UID 1 RFC822.SIZE 1000000)\r\n" + tag + " OK done\r\n";
            }
            if (command == "LIST")
                return "* LIST (\\Noselect) \"/\" \"\"\r\n" + tag + " OK done\r\n";
            if (command == "NOOP" || command == "CLOSE")
                return tag + " OK done\r\n";
        }
        // Reached by LOGIN only outside endless mode, while AUTHENTICATE is refused in both.
        if (command == "LOGIN" || command == "AUTHENTICATE")
            return tag + " NO [AUTHENTICATIONFAILED] authentication failed\r\n";
        if (command == "LOGOUT") {
            close = true;
            return "* BYE\r\n" + tag + " OK done\r\n";
        }
        return tag + " BAD unknown command\r\n";
    }
    }
    return std::string();
}

} // namespace qiv::test
