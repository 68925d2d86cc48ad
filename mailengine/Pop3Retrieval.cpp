#include "mailengine/Pop3Retrieval.h"

#include <vmime/exception.hpp>
#include <vmime/net/pop3/POP3Command.hpp>
#include <vmime/net/pop3/POP3Connection.hpp>
#include <vmime/net/socket.hpp>
#include <vmime/net/timeoutHandler.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace qiv::mail::engine {

namespace {

// What one read takes from the connection at most.
constexpr std::size_t kReadBytes = 64 * 1024;
// How long one wait for the server lasts before the time-out is asked again.
constexpr int kWaitMs = 100;
// A status line longer than this is no server's answer.
constexpr std::size_t kLongestStatus = 4096;

std::string withoutLineBreak(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

bool DotUnstuffing::feed(const char *bytes, std::size_t count, QByteArray &out)
{
    const char *at = bytes;
    const char *const end = bytes + count;
    while (at < end && m_state != State::Finished) {
        switch (m_state) {
        case State::LineStart:
            if (*at == '.') {
                m_state = State::Dot;
                ++at;
                break;
            }
            m_state = State::InLine;
            break;
        case State::InLine: {
            // The rest of the line goes as it is, in one piece up to its line feed.
            const auto *lf = static_cast<const char *>(std::memchr(at, '\n', std::size_t(end - at)));
            const char *stop = lf ? lf + 1 : end;
            out.append(at, qsizetype(stop - at));
            at = stop;
            if (lf)
                m_state = State::LineStart;
            break;
        }
        case State::Dot:
            if (*at == '\r') {
                m_state = State::DotCr;
                ++at;
            } else if (*at == '\n') {
                // The closing line with a bare line feed, as a careless server ends it.
                m_state = State::Finished;
                ++at;
            } else {
                // The stuffed dot is gone; this byte is the line's own.
                m_state = State::InLine;
            }
            break;
        case State::DotCr:
            if (*at == '\n') {
                m_state = State::Finished;
                ++at;
            } else {
                // "." and a carriage return that ends no line: the line's own bytes after the dot.
                out.append('\r');
                m_state = State::InLine;
            }
            break;
        case State::Finished:
            break;
        }
    }
    return m_state == State::Finished;
}

void retrievePop3Message(vmime::net::pop3::POP3Store &store, std::size_t number, QByteArray &out,
                         vmime::utility::progressListener *progress, std::size_t predicted)
{
    const std::shared_ptr<vmime::net::pop3::POP3Connection> connection = store.getConnection();
    const std::shared_ptr<vmime::net::socket> socket = connection ? connection->getSocket() : nullptr;
    if (!socket)
        throw vmime::exceptions::not_connected();
    const std::shared_ptr<vmime::net::timeoutHandler> timeout = connection->getTimeoutHandler();
    vmime::net::pop3::POP3Command::RETR(number)->send(connection);
    if (timeout)
        timeout->resetTimeOut();
    if (progress)
        progress->start(predicted);
    const qsizetype before = out.size();
    std::string status;
    bool statusRead = false;
    DotUnstuffing body;
    const std::unique_ptr<vmime::byte_t[]> buffer(new vmime::byte_t[kReadBytes]);
    while (!body.finished()) {
        const std::size_t n = socket->receiveRaw(buffer.get(), kReadBytes);
        if (n == 0) {
            if (timeout && timeout->isTimeOut()) {
                if (!timeout->handleTimeOut())
                    throw vmime::exceptions::operation_timed_out();
                timeout->resetTimeOut();
            }
            socket->waitForRead(kWaitMs);
            continue;
        }
        if (timeout)
            timeout->resetTimeOut();
        const char *at = reinterpret_cast<const char *>(buffer.get());
        std::size_t left = n;
        if (!statusRead) {
            const auto *lf = static_cast<const char *>(std::memchr(at, '\n', left));
            const std::size_t taken = lf ? std::size_t(lf - at) + 1 : left;
            status.append(at, taken);
            at += taken;
            left -= taken;
            if (!lf) {
                if (status.size() > kLongestStatus)
                    throw vmime::exceptions::invalid_response("RETR", status.substr(0, kLongestStatus));
                continue;
            }
            statusRead = true;
            if (status.compare(0, 3, "+OK") != 0)
                throw vmime::exceptions::command_error("RETR", withoutLineBreak(status));
        }
        body.feed(at, left, out);
        if (progress) {
            const std::size_t current = std::size_t(out.size() - before);
            progress->progress(current, std::max(predicted, current));
        }
    }
    if (progress)
        progress->stop(std::size_t(out.size() - before));
}

} // namespace qiv::mail::engine
