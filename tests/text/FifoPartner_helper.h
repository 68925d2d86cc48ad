#pragma once

#include <QtCore/QString>

#include <atomic>
#include <memory>

class QThread;

namespace qiv::test {

// Makes a FIFO at path and keeps its other end busy for the life of the object, so that code which
// waits on the FIFO (opening it blocks until both ends are open) is let go instead of waiting for
// good. As a writer it opens and closes the writing end over and over: a reader stuck in open gets
// an empty file. As a reader it holds the reading end open and counts what arrives.
class FifoPartner
{
public:
    enum class End { Writer, Reader };

    FifoPartner(const QString &path, End end);
    ~FifoPartner();
    FifoPartner(const FifoPartner &) = delete;
    FifoPartner &operator=(const FifoPartner &) = delete;

    bool made() const { return m_made; }
    // Bytes written into the FIFO so far (reader only).
    qint64 received() const { return m_received; }
    // How often the writing end could be opened: each time somebody had the FIFO open to read
    // (writer only).
    int readersMet() const { return m_readersMet; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic_bool m_done = false;
    std::atomic<qint64> m_received = 0;
    std::atomic_int m_readersMet = 0;
    std::unique_ptr<QThread> m_thread;
};

// Puts at name what a reader must never wait on nor read without end, as kind says: "FIFO" (a FIFO
// there, with a writing partner that lets a waiting reader go and counts it), "link to a FIFO" (a
// link there to such a FIFO beside it) or "/dev/zero" (name becomes that device; no partner).
std::unique_ptr<FifoPartner> plantUnreadable(QString &name, const QString &kind);
// Every kind plantUnreadable puts, for a test's table of rows.
inline constexpr const char *kUnreadableKinds[] = {"FIFO", "link to a FIFO", "/dev/zero"};

// Puts at name what a save meets there, as kind says: "file" (a plain file of its own holding "旧的",
// which a save may replace), or what it must never write through: "link" and "hard link" (to the
// file other, made with "私人的" in it), "link to nowhere" (a link to other, which is not made),
// "FIFO" (a FIFO there, with a reading partner that counts what arrives) or "/dev/zero" (name
// becomes that device). The partner when there is one; made tells whether all went right.
std::unique_ptr<FifoPartner> plantInTheWay(QString &name, const QString &kind, const QString &other, bool &made);

} // namespace qiv::test
