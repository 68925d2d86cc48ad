/*
 * Runs filer code against memory: a writer's output is collected as bytes, and a reader keeps its
 * private copy alive beneath the buffer it reads from.
 */
#include "tests/vcl/FilerTest_helper.h"

QByteArray writtenBytes(const std::function<void(TWriter &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    write(writer);
    return buffer.data();
}

QByteArray shortStr(const QByteArray &bytes)
{
    return char(bytes.size()) + bytes;
}

BufferReader::BufferReader(const QByteArray &bytes) : m_bytes(bytes), m_buffer(&m_bytes)
{
    m_buffer.open(QIODevice::ReadOnly);
    m_reader = std::make_unique<TReader>(&m_buffer);
}
