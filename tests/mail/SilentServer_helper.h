#pragma once

#include <QtCore/QString>

namespace qiv::test {

// A server on loopback that listens and never says a word: whatever connects waits in its queue
// until the test takes it (next) or counts what came (count).
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    bool listening() const { return m_port > 0; }
    // "127.0.0.1:port"
    QString address() const;
    // The next connection in the queue (non-blocking, the caller closes it), -1 when none waits.
    int next();
    // Takes and closes every connection that waits; how many there were.
    int count();

private:
    int m_listener = -1;
    int m_port = 0;
};

} // namespace qiv::test
