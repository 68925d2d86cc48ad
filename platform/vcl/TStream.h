#pragma once

#include "platform/text/HeldShare.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QObject>

// The byte streams scripts and filers use, each over a Qt device that the filer's TReader and
// TWriter take directly. Read, Write and Seek are the virtual operations a subclass may change;
// ReadBuffer and WriteBuffer raise EReadError "Stream read error" / EWriteError "Stream write
// error" when fewer bytes move than asked.
class TStream : public QObject
{
    Q_OBJECT

public:
    enum Origin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

    virtual QIODevice *device() const = 0;

    virtual qint64 Read(char *Buffer, qint64 Count);
    virtual qint64 Write(const char *Buffer, qint64 Count);
    // The new position; a position before the start raises EStreamError.
    virtual qint64 Seek(qint64 Offset, int Origin);

    qint64 Position() const { return device()->pos(); }
    void SetPosition(qint64 Value) { Seek(Value, soFromBeginning); }
    qint64 Size() const { return device()->size(); }

    void ReadBuffer(char *Buffer, qint64 Count);
    void WriteBuffer(const char *Buffer, qint64 Count);
    // Count 0 copies the whole source from its start.
    qint64 CopyFrom(TStream *Source, qint64 Count);

protected:
    explicit TStream(QObject *parent) : QObject(parent) {}
};

// A stream over bytes in memory. Its bytes count against what scripts may hold together
// (HeldBytes): they are taken before the stream grows and given back when it shrinks or goes.
class TCustomMemoryStream : public TStream
{
    Q_OBJECT

public:
    QIODevice *device() const override { return const_cast<QBuffer *>(&m_buffer); }
    const QByteArray &data() const { return m_buffer.data(); }

    // A write or seek past the end grows the bytes: the size it would reach is refused past the
    // bound on what one call may build, before any is taken.
    qint64 Write(const char *Buffer, qint64 Count) override;
    qint64 Seek(qint64 Offset, int Origin) override;

    void SaveToStream(TStream *Stream) const;
    void SaveToFile(const QString &FileName) const;

protected:
    explicit TCustomMemoryStream(QObject *parent);
    // The bytes are about to be (or have become) size long: the share held follows, before a
    // growth is allocated and after a shrink.
    void hold(qint64 size) { m_held.resize(size); }

    qiv::text::HeldShare m_held{"流"};
    QBuffer m_buffer;
};

class TMemoryStream : public TCustomMemoryStream
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TMemoryStream(QObject *parent = nullptr) : TCustomMemoryStream(parent) {}

    void Clear();
    void LoadFromStream(TStream *Stream);
    void LoadFromFile(const QString &FileName);
    // Cuts or extends (with zero bytes) the data; the position stays unless it was past the end.
    void SetSize(qint64 NewSize);
};

// A stream over an open file handle (a POSIX descriptor here), which it does not close.
class THandleStream : public TStream
{
    Q_OBJECT

public:
    explicit THandleStream(int AHandle, QObject *parent = nullptr);

    QIODevice *device() const override { return const_cast<QFile *>(&m_file); }
    int Handle() const { return m_file.handle(); }

protected:
    explicit THandleStream(QObject *parent) : TStream(parent) {}

    QFile m_file;
};

// A stream over a named file. Mode is the VCL's: fmCreate ($FFFF) creates or empties the file,
// otherwise its low bits choose fmOpenRead (0), fmOpenWrite (1) or fmOpenReadWrite (2); the share
// bits have no meaning here. A file that cannot be opened raises EFOpenError or EFCreateError.
class TFileStream : public THandleStream
{
    Q_OBJECT

public:
    static constexpr int fmCreate = 0xFFFF;

    TFileStream(const QString &FileName, int Mode, QObject *parent = nullptr);
};
