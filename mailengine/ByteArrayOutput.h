#pragma once

#include <QtCore/QByteArray>

#include <vmime/utility/outputStream.hpp>

namespace qiv::mail::engine {

// A VMime output stream that writes straight to the end of a byte array: what VMime decodes or
// receives is held once, where it is kept.
class ByteArrayOutput : public vmime::utility::outputStream
{
public:
    explicit ByteArrayOutput(QByteArray &out) : m_out(out) {}
    void flush() override {}

protected:
    void writeImpl(const vmime::byte_t *const data, const size_t count) override
    {
        m_out.append(reinterpret_cast<const char *>(data), qsizetype(count));
    }

private:
    QByteArray &m_out;
};

} // namespace qiv::mail::engine
