#pragma once

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <functional>
#include <memory>

// Bytes that `write` produces through a TWriter on an empty buffer.
QByteArray writtenBytes(const std::function<void(TWriter &)> &write);

// "06 41 42" -> bytes; spaces and line breaks are ignored.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A short string as the filer stores names: one length byte, then the bytes.
QByteArray shortStr(const QByteArray &bytes);

// A TReader over its own copy of some bytes.
class BufferReader
{
public:
    explicit BufferReader(const QByteArray &bytes);
    TReader &operator*() { return *m_reader; }
    TReader *operator->() { return m_reader.get(); }
    QBuffer &buffer() { return m_buffer; }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<TReader> m_reader;
};
