/*
 * Moves bytes between callers and a Qt device, and keeps in-memory streams within a size bound and
 * a counted share. ReadBuffer and WriteBuffer go through the virtual Read and Write, so a
 * subclass's override takes part in them. A memory stream raises its share before its buffer grows
 * and afterwards sets it to the size really reached. Handle and file streams differ in how the
 * descriptor is obtained and in who closes it.
 */
#include "platform/vcl/TStream.h"

#include "platform/vcl/FileOpenErrors.h"
#include "platform/text/BuildSize.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"

#include <cerrno>
#include <unistd.h>

// A device error (-1) is reported as 0 bytes moved, which ReadBuffer then turns into an exception.
qint64 TStream::Read(char *Buffer, qint64 Count)
{
    if (Count <= 0)
        return 0;
    const qint64 n = device()->read(Buffer, Count);
    return n < 0 ? 0 : n;
}

qint64 TStream::Write(const char *Buffer, qint64 Count)
{
    if (Count <= 0)
        return 0;
    const qint64 n = device()->write(Buffer, Count);
    return n < 0 ? 0 : n;
}

qint64 TStream::Seek(qint64 Offset, int Origin)
{
    // An Origin that is neither soFromCurrent nor soFromEnd counts from the start.
    qint64 to = Offset;
    if (Origin == soFromCurrent)
        to += Position();
    else if (Origin == soFromEnd)
        to += Size();
    if (to < 0 || !device()->seek(to))
        throw EStreamError(QStringLiteral("Stream seek error"));
    return to;
}

void TStream::ReadBuffer(char *Buffer, qint64 Count)
{
    if (Count != 0 && Read(Buffer, Count) != Count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const char *Buffer, qint64 Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

qint64 TStream::CopyFrom(TStream *Source, qint64 Count)
{
    if (!Source)
        throw EStreamError(QStringLiteral("Stream is nil"));
    // Rewinding first makes the size equal to what is left to read, so the check below passes for
    // a whole copy.
    if (Count == 0) {
        Source->SetPosition(0);
        Count = Source->Size();
    }
    // Checked against what is left before reading, so an oversized Count raises without being
    // allocated.
    if (Count < 0 || Count > Source->device()->bytesAvailable())
        throw EReadError(QStringLiteral("Stream read error"));
    const QByteArray bytes = Source->device()->read(Count);
    if (bytes.size() != Count)
        throw EReadError(QStringLiteral("Stream read error"));
    WriteBuffer(bytes.constData(), bytes.size());
    return Count;
}

// TCustomMemoryStream

TCustomMemoryStream::TCustomMemoryStream(QObject *parent) : TStream(parent), m_buffer(this)
{
    m_buffer.open(QIODevice::ReadWrite);
}

qint64 TCustomMemoryStream::Write(const char *Buffer, qint64 Count)
{
    if (Count > 0) {
        // A Count already over the bound is tested alone, so that Position() + Count cannot
        // overflow.
        qiv::text::checkBuildSize(Count > qiv::text::kMaxBuildBytes ? Count : Position() + Count, "流");
        // With 10 bytes and the position at 8, writing 5 holds 13; writing 5 at position 2 stays
        // inside and holds 10.
        hold(std::max(Size(), Position() + Count));
    }
    const qint64 written = TStream::Write(Buffer, Count);
    hold(Size());
    return written;
}

// A seek past the end fills the gap with zero bytes.
qint64 TCustomMemoryStream::Seek(qint64 Offset, int Origin)
{
    const qint64 from = Origin == soFromCurrent ? Position() : Origin == soFromEnd ? Size() : 0;
    // Only a positive Offset can lead past the end, so other seeks need no share beforehand.
    if (Offset > 0) {
        qiv::text::checkBuildSize(Offset > qiv::text::kMaxBuildBytes ? Offset : from + Offset, "流");
        hold(std::max(Size(), from + Offset));
    }
    try {
        const qint64 to = TStream::Seek(Offset, Origin);
        hold(Size());
        return to;
    } catch (...) {
        // The share was raised for a size the seek did not reach; it returns to the real size
        // before the error goes on.
        hold(Size());
        throw;
    }
}

void TCustomMemoryStream::SaveToStream(TStream *Stream) const
{
    if (Stream)
        Stream->WriteBuffer(data().constData(), data().size());
}

void TCustomMemoryStream::SaveToFile(const QString &FileName) const
{
    qiv::vcl::saveFileOrRaise(FileName, data());
}

// TMemoryStream

void TMemoryStream::Clear() { SetSize(0); }

void TMemoryStream::LoadFromStream(TStream *Stream)
{
    if (!Stream)
        return;
    Stream->SetPosition(0);
    // Loading a stream from itself only rewinds it; going on would clear the bytes about to be
    // read.
    if (Stream == this)
        return;
    const qint64 size = Stream->Size();
    // A size refused here leaves the old bytes in place, as they are cleared only afterwards.
    qiv::text::checkBuildSize(size, "流");
    // The old bytes go before the new ones come, as the share does.
    m_buffer.buffer().clear();
    hold(size);
    m_buffer.buffer() = Stream->device()->readAll();
    // readAll may return another number of bytes than Size() announced, so the share follows what
    // arrived.
    hold(Size());
    m_buffer.seek(0);
}

void TMemoryStream::LoadFromFile(const QString &FileName)
{
    // The file is read in full before the old bytes are dropped, so a read that raises leaves the
    // stream as it was.
    QByteArray bytes = qiv::vcl::readFileOrRaise(FileName);
    m_buffer.buffer().clear();
    hold(bytes.size());
    m_buffer.buffer() = std::move(bytes);
    m_buffer.seek(0);
}

void TMemoryStream::SetSize(qint64 NewSize)
{
    if (NewSize < 0)
        throw EStreamError(QStringLiteral("Stream seek error"));
    qiv::text::checkBuildSize(NewSize, "流");
    const qint64 at = m_buffer.pos();
    QByteArray &bytes = m_buffer.buffer();
    if (NewSize < bytes.size()) {
        bytes.truncate(NewSize);
        // A stream emptied gives its room back, as a stream cut short keeps it for its growth.
        if (NewSize == 0)
            bytes.squeeze();
        hold(NewSize);
    } else {
        // Growth takes its share before the zero bytes are allocated, while the branch above gives
        // back only after cutting.
        hold(NewSize);
        bytes.append(QByteArray(NewSize - bytes.size(), '\0'));
    }
    // With 10 bytes and the position at 8, SetSize(4) moves the position to 4, while SetSize(20)
    // leaves it at 8.
    m_buffer.seek(std::min(at, NewSize));
}

// THandleStream

THandleStream::THandleStream(int AHandle, QObject *parent) : TStream(parent)
{
    // A handle that does not open for reading and writing is tried again for reading only.
    if (!m_file.open(AHandle, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)
        && !m_file.open(AHandle, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw EFOpenError(QStringLiteral("Cannot open handle %1. %2").arg(AHandle).arg(m_file.errorString()));
}

// TFileStream

TFileStream::TFileStream(const QString &FileName, int Mode, QObject *parent) : THandleStream(parent)
{
    // Only a plain file, never waited on (a FIFO) nor read without end (a device); one written is
    // reached without a link and has no other name, which could be another account's file.
    QString reason;
    // The two low bits choose the access: $40 gives 0 and opens for reading, $42 gives 2 and goes
    // on to the writing branch.
    if (Mode != fmCreate && (Mode & 3) == 0) {
        qiv::text::RegularFile file(FileName);
        if (!file.isOpen())
            qiv::vcl::raiseOpenError(FileName, file.errorString());
        const int fd = file.release();
        // The descriptor belongs to m_file only once this open succeeds; until then it has to be
        // closed here.
        if (!m_file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            qiv::vcl::raiseOpenError(FileName, m_file.errorString());
        }
        return;
    }
    const int fd = qiv::text::openPlainFileForWriting(FileName, Mode == fmCreate, &reason);
    if (fd < 0)
        Mode == fmCreate ? qiv::vcl::raiseCreateError(FileName, reason) : qiv::vcl::raiseOpenError(FileName, reason);
    // The file is emptied only after it has been opened and accepted, so a refused one keeps its
    // contents.
    if (Mode == fmCreate && ::ftruncate(fd, 0) != 0) {
        // The reason is taken before close, which may overwrite errno.
        reason = qiv::text::fileErrorText(errno);
        ::close(fd);
        qiv::vcl::raiseCreateError(FileName, reason);
    }
    // Writing opens for reading too, as the VCL's open modes do.
    if (!m_file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        qiv::vcl::raiseOpenError(FileName, m_file.errorString());
    }
}
