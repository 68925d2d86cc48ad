#pragma once

#include "mailengine/MimeWriter.h"

#include <QtCore/QByteArray>

#include <vmime/utility/inputStream.hpp>

#include <algorithm>
#include <cstring>

namespace qiv::mail::engine {

// A VMime input stream that reads the MIME text of a MimeWriter as the writer writes it, a piece
// at a time: what goes to the server is never held whole. Reads from the text's beginning.
class MimeWriterStream : public vmime::utility::inputStream
{
public:
    explicit MimeWriterStream(MimeWriter &writer) : m_writer(writer) { reset(); }

    bool eof() const override { return m_at == m_piece.size(); }
    void reset() override
    {
        m_writer.rewind();
        m_piece = m_writer.next();
        m_at = 0;
    }
    size_t read(vmime::byte_t *const data, const size_t count) override { return take(data, count); }
    size_t skip(const size_t count) override { return take(nullptr, count); }

private:
    // Copies (to data, unless it is null) up to count bytes of the text, taking the writer's next
    // piece where the one at hand ends.
    size_t take(vmime::byte_t *data, size_t count)
    {
        size_t done = 0;
        while (done < count && m_at < m_piece.size()) {
            const qsizetype bytes = std::min(qsizetype(count - done), m_piece.size() - m_at);
            if (data)
                std::memcpy(data + done, m_piece.constData() + m_at, size_t(bytes));
            done += size_t(bytes);
            m_at += bytes;
            if (m_at == m_piece.size()) {
                m_piece = m_writer.next();
                m_at = 0;
            }
        }
        return done;
    }

    MimeWriter &m_writer;
    QByteArray m_piece;
    qsizetype m_at = 0;
};

} // namespace qiv::mail::engine
