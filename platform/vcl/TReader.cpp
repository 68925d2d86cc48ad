/*
 * Reads tagged binary values from a stream, where one type byte says how the bytes after it are
 * laid out. A value reader either consumes the tag with ReadValue or looks at it with NextValue
 * and leaves it in place for the reader it then calls. Errors are raised as EReadError with the
 * path in m_path and a stream offset. Components and collections are handed to a ComponentReader
 * working on this same reader. BeginReferences and EndReferences clear the lists kept for a load,
 * so FixupReferences belongs between them.
 */
#include "platform/vcl/TReader.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ComponentReader.h"
#include "platform/vcl/ExtendedFloat.h"
#include "platform/vcl/TWriter.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include <cstring>

namespace {

// Deeper nesting than this is taken for a damaged stream: it would only exhaust the call stack.
constexpr int maxNesting = 256;

constexpr char signature[4] = {'T', 'P', 'F', '0'};

} // namespace

TReader::TReader(QIODevice *Stream) : m_stream(Stream) {}

TReader::~TReader() = default;

// ---- errors

QString TReader::errorMessage(const QString &detail, qint64 offset) const
{
    QString message;
    // With m_path holding Form1, Font and Name the message begins "Error reading Form1.Font.Name:
    // "; with an empty path it begins with the detail.
    if (!m_path.isEmpty())
        message = QStringLiteral("Error reading %1: ").arg(m_path.join(QLatin1Char('.')));
    return message + detail + QStringLiteral(" (offset %1)").arg(offset);
}

void TReader::raiseError(const QString &detail, qint64 offset) const
{
    throw EReadError(errorMessage(detail, offset));
}

void TReader::wrongValue(const char *expected, TValueType found, qint64 offset) const
{
    raiseError(QStringLiteral("Invalid property value: %1 expected, found %2")
                   .arg(QLatin1String(expected), qiv::vcl::valueTypeName(found)),
               offset);
}

// ---- bytes

qint64 TReader::Position() const
{
    return m_stream->pos();
}

void TReader::SetPosition(qint64 Value)
{
    if (Value < 0 || (!m_stream->isSequential() && Value > m_stream->size()) || !m_stream->seek(Value))
        raiseError(QStringLiteral("Stream read error: position %1 is outside the stream").arg(Value), Position());
}

qint64 TReader::remaining() const
{
    if (m_stream->isSequential())
        return m_stream->bytesAvailable();
    // Clamped to 0 because atEnd tests for exactly 0, which a position past the end would
    // otherwise miss.
    return qMax<qint64>(0, m_stream->size() - m_stream->pos());
}

bool TReader::atEnd() const
{
    return remaining() == 0;
}

void TReader::Read(void *Buf, qint64 Count)
{
    if (Count <= 0)
        return;
    const qint64 left = remaining();
    if (Count > left || m_stream->read(static_cast<char *>(Buf), Count) != Count)
        raiseError(QStringLiteral("Stream read error: %1 bytes expected, %2 left").arg(Count).arg(left), Position());
}

QByteArray TReader::readBytes(qint64 count)
{
    QByteArray bytes;
    if (count <= 0)
        return bytes;
    if (count > remaining())
        Read(nullptr, count); // raises before anything is allocated
    bytes.resize(count);
    Read(bytes.data(), count);
    return bytes;
}

template <typename T>
T TReader::readLittleEndian()
{
    // The value is assembled from single bytes, so the host's byte order does not matter: 10 27 00
    // 00 (hex) read as qint32 gives 10000.
    uchar bytes[sizeof(T)];
    Read(bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
}

quint8 TReader::readByte()
{
    return readLittleEndian<quint8>();
}

quint8 TReader::peekByte()
{
    char c = 0;
    if (m_stream->peek(&c, 1) != 1)
        raiseError(QStringLiteral("Stream read error: 1 bytes expected, 0 left"), Position());
    return quint8(c);
}

// Returns the length in units, not bytes, so a caller with 2-byte units must double it. A length
// of 5 with unitSize 2 needs 10 bytes; testing that here, in 64 bits, stops a damaged length
// before anything is allocated for it.
qint64 TReader::readLength(int unitSize)
{
    const qint64 offset = Position();
    const qint64 length = readLittleEndian<qint32>();
    if (length < 0)
        raiseError(QStringLiteral("Invalid stream format: negative length %1").arg(length), offset);
    if (length * unitSize > remaining())
        raiseError(QStringLiteral("Stream read error: %1 bytes expected, %2 left").arg(length * unitSize).arg(remaining()),
                   Position());
    return length;
}

void TReader::skip(qint64 count)
{
    if (count > remaining())
        Read(nullptr, count); // raises
    if (m_stream->skip(count) != count)
        raiseError(QStringLiteral("Stream read error: %1 bytes expected").arg(count), Position());
}

// ---- tags

TValueType TReader::ReadValue()
{
    const qint64 offset = Position();
    const quint8 tag = readByte();
    if (!qiv::vcl::isValueType(tag))
        raiseError(QStringLiteral("Invalid stream format: unknown value type %1").arg(qiv::vcl::valueTypeName(tag)), offset);
    return TValueType(tag);
}

TValueType TReader::NextValue()
{
    const quint8 tag = peekByte();
    if (!qiv::vcl::isValueType(tag))
        raiseError(QStringLiteral("Invalid stream format: unknown value type %1").arg(qiv::vcl::valueTypeName(tag)),
                   Position());
    return TValueType(tag);
}

// Looks without consuming, so the vaNull that ends the list must still be read, by ReadListEnd or
// ReadValue.
bool TReader::EndOfList()
{
    return peekByte() == vaNull;
}

void TReader::CheckValue(TValueType Value)
{
    const qint64 offset = Position();
    const TValueType found = ReadValue();
    if (found != Value)
        wrongValue(qiv::vcl::valueTypeNames[Value].latin1(), found, offset);
}

void TReader::SkipValue()
{
    skipValue(0);
}

// Steps over one whole value, tag included, without building it. Nested values recurse with depth
// + 1, and a depth of 256 is the deepest accepted.
void TReader::skipValue(int depth)
{
    if (depth > maxNesting)
        raiseError(QStringLiteral("Invalid stream format: values nested too deeply"), Position());
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        return;
    case vaList:
        while (!EndOfList())
            skipValue(depth + 1);
        ReadValue();
        return;
    case vaInt8:
        skip(1);
        return;
    case vaInt16:
        skip(2);
        return;
    case vaInt32:
    case vaSingle:
        skip(4);
        return;
    case vaInt64:
    case vaDouble:
    case vaCurrency:
    case vaDate:
        skip(8);
        return;
    case vaExtended:
        skip(10);
        return;
    case vaString:
    case vaIdent:
        skip(readByte());
        return;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        skip(readLength(1));
        return;
    case vaWString:
        skip(readLength(2) * 2);
        return;
    case vaSet:
        // Element names run until one of length 0, which closes the set; that byte is already
        // consumed when the loop ends.
        while (const quint8 length = readByte())
            skip(length);
        return;
    case vaCollection:
        // An item is an optional integer, then vaList, pairs of name and value, and a vaNull; one
        // more vaNull closes the collection. The tag alone tells whether the integer is there.
        while (!EndOfList()) {
            const TValueType next = NextValue();
            if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                skipValue(depth + 1); // the item's order index
            CheckValue(vaList);
            while (!EndOfList()) {
                skip(readByte()); // property name
                skipValue(depth + 1);
            }
            ReadValue();
        }
        ReadValue();
        return;
    }
}

// Finds the extent of the value by skipping it, then goes back and copies the same bytes, tag
// included. Nothing is decoded, so no precision or text encoding can change, but the stream must
// be able to seek back.
void TReader::CopyValue(TWriter &Writer)
{
    const qint64 start = Position();
    SkipValue();
    const qint64 end = Position();
    SetPosition(start);
    const QByteArray bytes = readBytes(end - start);
    Writer.Write(bytes.constData(), bytes.size());
}

void TReader::ReadSignature()
{
    const qint64 offset = Position();
    char bytes[4];
    Read(bytes, 4);
    if (std::memcmp(bytes, signature, 4) != 0)
        raiseError(QStringLiteral("Invalid stream format: signature TPF0 expected"), offset);
}

// A prefix is one byte with its upper four bits set and the flags in the lower four: 0xF2 gives
// Flags 2. Any other byte stays unread for the next call, and both results are 0.
void TReader::ReadPrefix(int &Flags, int &AChildPos)
{
    Flags = 0;
    AChildPos = 0;
    if ((peekByte() & 0xF0) != 0xF0)
        return;
    Flags = readByte() & 0x0F;
    if (Flags & ffChildPos)
        AChildPos = ReadInteger();
}

// ---- values

QString TReader::ReadStr()
{
    const quint8 length = readByte();
    return qiv::text::fromAnsi(readBytes(length));
}

// Narrow values widen with their sign, so a vaInt8 byte of 0xFF gives -1. A vaInt64 is refused
// even when its value would fit; ReadInt64 takes all four sizes.
qint32 TReader::ReadInteger()
{
    const qint64 offset = Position();
    switch (const TValueType tag = ReadValue()) {
    case vaInt8:
        return readLittleEndian<qint8>();
    case vaInt16:
        return readLittleEndian<qint16>();
    case vaInt32:
        return readLittleEndian<qint32>();
    default:
        wrongValue("Integer", tag, offset);
    }
}

qint64 TReader::ReadInt64()
{
    // Only peeks, because ReadInteger has to find the tag still in place.
    if (NextValue() == vaInt64) {
        ReadValue();
        return readLittleEndian<qint64>();
    }
    return ReadInteger();
}

bool TReader::ReadBoolean()
{
    const qint64 offset = Position();
    const TValueType tag = ReadValue();
    if (tag != vaTrue && tag != vaFalse)
        wrongValue("Boolean", tag, offset);
    return tag == vaTrue;
}

char TReader::ReadChar()
{
    const qint64 offset = Position();
    const TValueType tag = ReadValue();
    if (tag != vaString)
        wrongValue("Char", tag, offset);
    if (readByte() != 1)
        raiseError(QStringLiteral("Invalid property value: Char expected, found a longer string"), offset);
    return char(readByte());
}

double TReader::ReadFloat()
{
    const qint64 offset = Position();
    switch (const TValueType tag = NextValue()) {
    case vaExtended: {
        ReadValue();
        qiv::vcl::Extended80 bytes;
        Read(bytes.data(), qint64(bytes.size()));
        return qiv::vcl::extendedToDouble(bytes);
    }
    case vaDouble:
        ReadValue();
        return readLittleEndian<double>();
    case vaSingle:
        ReadValue();
        return readLittleEndian<float>();
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        // The tag is still unread here, so ReadInt64 can consume it. Beyond 2 to the power 53 a
        // double cannot hold every integer exactly.
        return double(ReadInt64());
    default:
        wrongValue("Float", tag, offset);
    }
}

float TReader::ReadSingle()
{
    return float(ReadFloat());
}

double TReader::ReadDouble()
{
    return ReadFloat();
}

// Reads either an integer of one of the four sizes or a value tagged own whose payload is a T. The
// tag is only peeked at first, since ReadInt64 needs it unread.
template <typename T>
double TReader::readTaggedOrInteger(TValueType own, const char *expected)
{
    const qint64 offset = Position();
    switch (const TValueType tag = NextValue()) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
        return double(ReadInt64());
    default:
        if (tag != own)
            wrongValue(expected, tag, offset);
        ReadValue();
        return double(readLittleEndian<T>());
    }
}

double TReader::ReadCurrency()
{
    // This must be asked before the next line consumes the tag. A vaCurrency payload of 12500
    // gives 1.25, while a vaInt16 of 12500 stays 12500.
    const bool inUnits = NextValue() == vaCurrency; // stored in ten-thousandths
    const double value = readTaggedOrInteger<qint64>(vaCurrency, "Currency");
    return inUnits ? value / 10000.0 : value;
}

TDateTime TReader::ReadDate()
{
    // An integer counts whole days here, so 2 gives 1900-01-01 at midnight.
    return readTaggedOrInteger<double>(vaDate, "Date");
}

QString TReader::ReadString()
{
    const qint64 offset = Position();
    switch (const TValueType tag = ReadValue()) {
    case vaString:
        return qiv::text::fromAnsi(readBytes(readByte()));
    case vaLString:
        return qiv::text::fromAnsi(readBytes(readLength(1)));
    case vaUTF8String:
        return QString::fromUtf8(readBytes(readLength(1)));
    case vaWString: {
        const QByteArray bytes = readBytes(readLength(2) * 2);
        QString text(bytes.size() / 2, Qt::Uninitialized);
        // The units are converted one by one because they are little-endian whatever the host; a
        // surrogate pair passes through as two units.
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return text;
    }
    default:
        wrongValue("String", tag, offset);
    }
}

QString TReader::ReadWideString()
{
    return ReadString();
}

QString TReader::ReadIdent()
{
    const qint64 offset = Position();
    switch (const TValueType tag = ReadValue()) {
    case vaIdent:
        return ReadStr();
    // These values are stored as a bare tag with no text after it, so the spelling is supplied
    // here.
    case vaNil:
        return QStringLiteral("nil");
    case vaFalse:
        return QStringLiteral("False");
    case vaTrue:
        return QStringLiteral("True");
    case vaNull:
        return QStringLiteral("Null");
    default:
        wrongValue("Ident", tag, offset);
    }
}

void TReader::ReadListBegin()
{
    CheckValue(vaList);
}

void TReader::ReadListEnd()
{
    CheckValue(vaNull);
}

QStringList TReader::ReadSet()
{
    CheckValue(vaSet);
    QStringList elements;
    // The empty name that closes the set is consumed but not added.
    for (QString element = ReadStr(); !element.isEmpty(); element = ReadStr())
        elements << element;
    return elements;
}

QByteArray TReader::ReadBinary()
{
    CheckValue(vaBinary);
    return readBytes(readLength(1));
}

QVariant TReader::ReadVariant()
{
    const qint64 offset = Position();
    // Peeks at the tag so that the reader chosen below can consume it; vaNil and vaNull have no
    // payload and are consumed on the spot.
    switch (const TValueType tag = NextValue()) {
    case vaNil:
        ReadValue();
        return QVariant();
    case vaNull:
        ReadValue();
        // Stays distinct from vaNil, which gives an invalid QVariant; this one is valid and holds
        // a null pointer.
        return QVariant::fromValue(nullptr);
    case vaFalse:
    case vaTrue:
        return ReadBoolean();
    case vaInt8:
    case vaInt16:
    case vaInt32:
        return ReadInteger();
    case vaInt64:
        return ReadInt64();
    case vaExtended:
    case vaDouble:
        return ReadFloat();
    case vaSingle:
        return ReadSingle();
    case vaCurrency:
        return ReadCurrency();
    case vaDate:
        return qiv::vcl::fromTDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
        return ReadString();
    default:
        wrongValue("Variant", tag, offset);
    }
}

// ---- components

QObject *TReader::ReadComponent(QObject *Component)
{
    // The ComponentReader lives only for this call, so nothing kept inside it reaches the next
    // one.
    return qiv::vcl::ComponentReader(*this).readComponent(Component);
}

QObject *TReader::ReadRootComponent(QObject *ARoot)
{
    return qiv::vcl::ComponentReader(*this).readRootComponent(ARoot);
}

void TReader::ReadComponents(QObject *AOwner, QObject *AParent, const std::function<void(QObject *)> &Proc)
{
    qiv::vcl::ComponentReader(*this).readComponents(AOwner, AParent, Proc);
}

void TReader::CheckComponents()
{
    qiv::vcl::ComponentReader(*this).checkComponents();
}

void TReader::ReadCollection(const std::function<QObject *()> &AddItem)
{
    qiv::vcl::ComponentReader(*this).readCollection(AddItem);
}

// Empties both lists so that entries from an earlier load, such as one that an exception ended
// before EndReferences, cannot mix with the new ones.
void TReader::BeginReferences()
{
    m_fixups.clear();
    m_tabOrders.clear();
}

void TReader::FixupReferences()
{
    qiv::vcl::ComponentReader(*this).fixupReferences();
}

void TReader::EndReferences()
{
    m_fixups.clear();
    m_tabOrders.clear();
}

// Falls back to the global registry when none is set. The result is a reference, not a copy, so it
// must not be used after that registry is gone.
const qiv::vcl::ClassRegistry &TReader::registry() const
{
    return m_registry ? *m_registry : qiv::vcl::ClassRegistry::global();
}
