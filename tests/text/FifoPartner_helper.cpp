/*
 * Sets up FIFOs, links and files that a reader or a save must cope with, and runs the FIFO's other
 * end on a thread. The constructor starts that thread only once the FIFO exists; it opens without
 * blocking, so it sees m_done soon after the destructor sets it. Atomic counters carry its results
 * to the test's thread.
 */
#include "tests/text/FifoPartner_helper.h"

#include <QtCore/QFile>
#include <QtCore/QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qiv::test {

FifoPartner::FifoPartner(const QString &path, End end) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    m_made = ::mkfifo(name.constData(), 0600) == 0;
    if (!m_made)
        return;
    m_thread.reset(QThread::create([this, name, end] {
        if (end == End::Writer) {
            while (!m_done) {
                // A non-blocking open for writing fails while nobody reads, so success proves a
                // reader. One that stays through several rounds is counted in each.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++m_readersMet;
                    ::close(fd);
                }
                QThread::msleep(5);
            }
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        char buffer[4096];
        while (!m_done) {
            // 0 (no writer) and -1 (nothing to read yet) both mean try again later.
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                m_received += n;
            else
                QThread::msleep(5);
        }
        ::close(fd);
    }));
    m_thread->start();
}

FifoPartner::~FifoPartner()
{
    // Must come before wait(), or the thread would never end.
    m_done = true;
    if (m_thread)
        m_thread->wait();
}

std::unique_ptr<FifoPartner> plantUnreadable(QString &name, const QString &kind)
{
    if (kind == QLatin1String("/dev/zero")) {
        name = kind;
        return nullptr;
    }
    const bool linked = kind == QLatin1String("link to a FIFO");
    const QString fifo = linked ? name + QStringLiteral(".fifo") : name;
    auto partner = std::make_unique<FifoPartner>(fifo, FifoPartner::End::Writer);
    if (linked && ::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(name).constData()) != 0)
        return nullptr;
    // Null means failure here, but success for "/dev/zero". The move is needed because a
    // conditional expression does not move a local by itself.
    return partner->made() ? std::move(partner) : nullptr;
}

std::unique_ptr<FifoPartner> plantInTheWay(QString &name, const QString &kind, const QString &other, bool &made)
{
    made = true;
    if (kind == QLatin1String("/dev/zero")) {
        name = kind;
        return nullptr;
    }
    if (kind == QLatin1String("FIFO")) {
        auto partner = std::make_unique<FifoPartner>(name, FifoPartner::End::Reader);
        made = partner->made();
        return partner;
    }
    if (kind == QLatin1String("file")) {
        QFile own(name);
        // sizeof counts the closing zero byte, hence the minus 1.
        made = own.open(QIODevice::WriteOnly) && own.write("旧的") == qint64(sizeof "旧的" - 1);
        return nullptr;
    }
    const QByteArray target = QFile::encodeName(other);
    const QByteArray at = QFile::encodeName(name);
    if (kind != QLatin1String("link to nowhere")) {
        QFile own(other);
        made = own.open(QIODevice::WriteOnly) && own.write("私人的") == qint64(sizeof "私人的" - 1);
    }
    // A hard link needs an existing target, so a failed write above skips it.
    if (kind == QLatin1String("hard link"))
        made = made && ::link(target.constData(), at.constData()) == 0;
    else
        made = made && ::symlink(target.constData(), at.constData()) == 0;
    return nullptr;
}

} // namespace qiv::test
