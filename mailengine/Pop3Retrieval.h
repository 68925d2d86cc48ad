#pragma once

#include <QtCore/QByteArray>

#include <vmime/net/pop3/POP3Store.hpp>
#include <vmime/utility/progressListener.hpp>

#include <cstddef>

namespace qiv::mail::engine {

// Undoes a POP3 server's byte-stuffing of a multi-line answer as it arrives, in pieces of any size:
// a line that begins with "." loses that one dot, and the line "." alone ends the answer. VMime
// 0.9.2 undoes it only for the first such line of a message and adds a dot to the later ones; the
// bytes read through this are the message's own, byte for byte, up to its last line break.
class DotUnstuffing
{
public:
    // Appends what bytes hold of the message to out; true once the closing line has come (whatever
    // follows it in bytes is no part of the answer).
    bool feed(const char *bytes, std::size_t count, QByteArray &out);
    bool finished() const { return m_state == State::Finished; }

private:
    enum class State {
        LineStart, // at the beginning of a line
        InLine,    // inside a line, its first byte handled
        Dot,       // a line began with ".", which is not written
        DotCr,     // a line began with ".\r"
        Finished
    };
    State m_state = State::LineStart;
};

// Retrieves message number of the POP3 store's open session (RETR) into out, byte for byte, as its
// bytes arrive; progress learns the count read against predicted. Raises VMime's exceptions: the
// server's refusal (command_error), a time-out or a stopped run (operation_timed_out), a socket
// failure.
void retrievePop3Message(vmime::net::pop3::POP3Store &store, std::size_t number, QByteArray &out,
                         vmime::utility::progressListener *progress, std::size_t predicted);

} // namespace qiv::mail::engine
