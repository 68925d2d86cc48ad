#include "mailengine/TlsOffer.h"

#include "mailengine/VMimeSocket.h"

#include <vmime/exception.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <vector>

namespace qiv::mail::engine {

namespace {

// Enough for any capability list; more is no capability list.
constexpr size_t kMaxLine = 8192;
constexpr int kMaxLines = 200;

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// The server's lines, one at a time, without their line breaks.
class LineReader
{
public:
    explicit LineReader(VMimeSocket &socket) : m_socket(socket) {}

    // Nothing once the answer grows beyond its limits.
    std::optional<std::string> next()
    {
        if (++m_lines > kMaxLines)
            return std::nullopt;
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return line;
            }
            if (m_buffer.size() > kMaxLine)
                return std::nullopt;
            std::string chunk;
            m_socket.receive(chunk); // empty while nothing has come; throws when the wait is over
            m_buffer += chunk;
        }
    }

private:
    VMimeSocket &m_socket;
    std::string m_buffer;
    int m_lines = 0;
};

// The words of an IMAP capability list ("IMAP4rev1 STARTTLS AUTH=PLAIN"), upper case.
void addWords(const std::string &text, std::vector<std::string> &words)
{
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(upper(w));
}

// Whether line is a reply line of code ("250-..." or "250 ..."); more tells whether another follows.
bool isReply(const std::string &line, const char *code, bool &more)
{
    if (line.size() < 3 || line.compare(0, 3, code) != 0 || (line.size() > 3 && line[3] != '-' && line[3] != ' '))
        return false;
    more = line.size() > 3 && line[3] == '-';
    return true;
}

bool smtpOffersTls(VMimeSocket &socket, LineReader &lines)
{
    // The greeting may take several lines: "220-...", ending "220 ...".
    for (bool more = true; more;) {
        const std::optional<std::string> line = lines.next();
        if (!line || !isReply(*line, "220", more))
            return true;
    }
    socket.send("EHLO localhost\r\n");
    bool offered = false;
    // The first line names the server; each further one an extension and its parameters.
    bool first = true;
    for (bool more = true; more;) {
        const std::optional<std::string> line = lines.next();
        if (!line)
            return true;
        if (first && line->size() >= 3 && (*line)[0] == '5') {
            // A server that knows no EHLO knows no extension, STARTTLS among them.
            socket.send("QUIT\r\n");
            return false;
        }
        if (!isReply(*line, "250", more))
            return true;
        if (!first) {
            std::istringstream in(line->substr(std::min<size_t>(4, line->size())));
            std::string name;
            in >> name;
            offered = offered || upper(name) == "STARTTLS";
        }
        first = false;
    }
    socket.send("QUIT\r\n");
    return offered;
}

bool pop3OffersTls(VMimeSocket &socket, LineReader &lines)
{
    const std::optional<std::string> greeting = lines.next();
    if (!greeting || greeting->rfind("+OK", 0) != 0)
        return true;
    socket.send("CAPA\r\n");
    const std::optional<std::string> status = lines.next();
    if (!status)
        return true;
    // A server older than CAPA names no capability at all.
    if (status->rfind("-ERR", 0) == 0)
        return false;
    if (status->rfind("+OK", 0) != 0)
        return true;
    bool offered = false;
    for (;;) {
        const std::optional<std::string> line = lines.next();
        if (!line)
            return true;
        if (*line == ".")
            break;
        std::istringstream in(*line);
        std::string name;
        in >> name;
        offered = offered || upper(name) == "STLS";
    }
    socket.send("QUIT\r\n");
    return offered;
}

bool imapOffersTls(VMimeSocket &socket, LineReader &lines)
{
    const std::optional<std::string> greeting = lines.next();
    if (!greeting || greeting->rfind("* ", 0) != 0)
        return true;
    std::vector<std::string> words;
    // "* OK [CAPABILITY IMAP4rev1 STARTTLS ...] ready"
    const size_t open = upper(*greeting).find("[CAPABILITY ");
    if (open != std::string::npos)
        addWords(greeting->substr(open + 12, greeting->find(']', open) - open - 12), words);
    socket.send("Q1 CAPABILITY\r\n");
    for (;;) {
        const std::optional<std::string> line = lines.next();
        if (!line)
            return true;
        if (line->rfind("Q1 ", 0) == 0)
            break;
        if (upper(*line).rfind("* CAPABILITY ", 0) == 0)
            addWords(line->substr(13), words);
    }
    socket.send("Q2 LOGOUT\r\n");
    return std::find(words.begin(), words.end(), "STARTTLS") != words.end();
}

} // namespace

bool offersTls(const std::string &host, vmime::port_t port, TlsProtocol protocol,
               std::shared_ptr<vmime::net::timeoutHandler> timeout)
{
    try {
        VMimeSocket socket(std::move(timeout));
        socket.connect(host, port);
        LineReader lines(socket);
        const bool offered = protocol == TlsProtocol::Smtp   ? smtpOffersTls(socket, lines)
                             : protocol == TlsProtocol::Imap ? imapOffersTls(socket, lines)
                                                             : pop3OffersTls(socket, lines);
        socket.disconnect();
        return offered;
    } catch (const vmime::exception &) {
        return true;
    }
}

} // namespace qiv::mail::engine
