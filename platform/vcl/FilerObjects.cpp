/*
 * Ties a reader or writer to a stream it does not own: construction refuses a null stream, and
 * reader() and writer() check that the stream still exists.
 */
#include "platform/vcl/FilerObjects.h"

#include "platform/text/Exception.h"

namespace qiv::vcl {

namespace {
TStream *needStream(TStream *Stream)
{
    if (!Stream)
        throw EStreamError(QStringLiteral("Stream is nil"));
    return Stream;
}
} // namespace

// needStream runs in the base initializer, so a null Stream throws before a derived constructor
// calls Stream->device().
FilerObject::FilerObject(TStream *Stream, QObject *parent) : QObject(parent), m_stream(needStream(Stream)) {}

TStream *FilerObject::stream() const
{
    if (!m_stream)
        throw EStreamError(QStringLiteral("The filer's stream has been freed"));
    return m_stream;
}

ReaderObject::ReaderObject(TStream *Stream, QObject *parent)
    : FilerObject(Stream, parent), m_reader(std::make_unique<TReader>(Stream->device()))
{
}

TReader &ReaderObject::reader() const
{
    // Called only for its throw: m_reader was built on the stream's device.
    stream();
    return *m_reader;
}

WriterObject::WriterObject(TStream *Stream, QObject *parent)
    : FilerObject(Stream, parent), m_writer(std::make_unique<TWriter>(Stream->device()))
{
}

TWriter &WriterObject::writer() const
{
    stream();
    return *m_writer;
}

} // namespace qiv::vcl
