/*
 * Puts typed values on a device as a tag byte followed by a little-endian payload. Typed methods
 * send the tag through WriteValue and the payload through writeLittleEndian, WriteStr or Write,
 * and all of these end in Write, the one place that hands bytes to the device and notices a short
 * write. Nothing is buffered or taken back, so a failure part way leaves the earlier bytes in the
 * stream. Component records and collections go to a ComponentWriter built on this same writer.
 */
#include "platform/vcl/TWriter.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ComponentWriter.h"
#include "platform/vcl/ExtendedFloat.h"

#include "platform/text/Codec.h"
#include "platform/text/Exception.h"

#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QtEndian>

#include <cmath>
#include <limits>

namespace {
// A char array without a terminating zero, so its sizeof is exactly the four bytes WriteSignature
// sends.
constexpr char streamSignature[4] = {'T', 'P', 'F', '0'};
} // namespace

TWriter::TWriter(QIODevice *Stream) : m_stream(Stream) {}

TWriter::~TWriter() = default;

qint64 TWriter::Position() const
{
    return m_stream->pos();
}

void TWriter::Write(const void *Buf, qint64 Count)
{
    // Empty strings and empty binary data arrive here with a count of 0 and add nothing after
    // their length.
    if (Count <= 0)
        return;
    // A device error (-1) and a partial write both differ from Count; the offset in the message is
    // the position after the attempt.
    if (m_stream->write(static_cast<const char *>(Buf), Count) != Count)
        throw EWriteError(QStringLiteral("Stream write error (offset %1)").arg(Position()));
}

template <typename T>
void TWriter::writeLittleEndian(T value)
{
    // The width on the stream is that of T, which is why callers cast to the exact field type
    // first.
    uchar bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    Write(bytes, sizeof(T));
}

void TWriter::WriteValue(TValueType Value)
{
    const auto tag = quint8(Value);
    Write(&tag, 1);
}

void TWriter::WriteInteger(qint64 Value)
{
    // The ranges are tried from narrowest to widest: 200 fails the first test and goes out as
    // vaInt16 with the bytes C8 00.
    if (Value >= -128 && Value <= 127) {
        WriteValue(vaInt8);
        writeLittleEndian(qint8(Value));
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValue(vaInt16);
        writeLittleEndian(qint16(Value));
    } else if (Value >= std::numeric_limits<qint32>::min() && Value <= std::numeric_limits<qint32>::max()) {
        WriteValue(vaInt32);
        writeLittleEndian(qint32(Value));
    } else {
        WriteValue(vaInt64);
        writeLittleEndian(Value);
    }
}

void TWriter::WriteBoolean(bool Value)
{
    WriteValue(Value ? vaTrue : vaFalse);
}

void TWriter::WriteChar(char Value)
{
    WriteValue(vaString);
    const quint8 length = 1;
    Write(&length, 1);
    Write(&Value, 1);
}

void TWriter::WriteString(const QString &Value)
{
    // The length that picks the tag counts encoded bytes, not characters, so the conversion must
    // come first.
    const QByteArray bytes = qiv::text::toAnsi(Value);
    if (bytes.size() <= 255) {
        WriteValue(vaString);
        writeLittleEndian(quint8(bytes.size()));
    } else {
        WriteValue(vaLString);
        writeLittleEndian(qint32(bytes.size()));
    }
    Write(bytes.constData(), bytes.size());
}

void TWriter::WriteWideString(const QString &Value)
{
    WriteValue(vaWString);
    // This counts UTF-16 units, so a character stored as a surrogate pair counts as two.
    writeLittleEndian(qint32(Value.size()));
    for (const QChar c : Value)
        writeLittleEndian(quint16(c.unicode()));
}

void TWriter::WriteUTF8Str(const QString &Value)
{
    const QByteArray bytes = Value.toUtf8();
    WriteValue(vaUTF8String);
    writeLittleEndian(qint32(bytes.size()));
    Write(bytes.constData(), bytes.size());
}

void TWriter::WriteFloat(double Value)
{
    WriteValue(vaExtended);
    const qiv::vcl::Extended80 bytes = qiv::vcl::doubleToExtended(Value);
    Write(bytes.data(), qint64(bytes.size()));
}

void TWriter::WriteSingle(float Value)
{
    WriteValue(vaSingle);
    writeLittleEndian(Value);
}

void TWriter::WriteDouble(double Value)
{
    WriteValue(vaDouble);
    writeLittleEndian(Value);
}

void TWriter::WriteCurrency(double Value)
{
    // Scaling and rounding come before the range test, so the number tested is the number stored:
    // 1.5 becomes 15000. The test is written negated because every comparison with NaN is false,
    // which makes NaN raise as well.
    const double units = std::nearbyint(Value * 10000.0);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(units >= -9223372036854775808.0 && units < 9223372036854775808.0))
        throw EWriteError(QStringLiteral("Stream write error: currency value %1 out of range (offset %2)")
                              .arg(Value)
                              .arg(Position()));
    // The tag follows the range test, so a refused amount leaves no lone tag in the stream.
    WriteValue(vaCurrency);
    writeLittleEndian(qint64(units));
}

void TWriter::WriteDate(TDateTime Value)
{
    WriteValue(vaDate);
    writeLittleEndian(Value);
}

void TWriter::WriteIdent(const QString &Ident)
{
    if (Ident.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        WriteValue(vaNil);
    else if (Ident.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        WriteValue(vaFalse);
    else if (Ident.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        WriteValue(vaTrue);
    else if (Ident.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteStr(const QString &Value)
{
    // The cut keeps the size within its one length byte; 300 bytes uncut would be announced as 44
    // and the rest read as the next value.
    const QByteArray bytes = qiv::text::cutAnsi(qiv::text::toAnsi(Value), 255);
    writeLittleEndian(quint8(bytes.size()));
    Write(bytes.constData(), bytes.size());
}

void TWriter::WriteListBegin()
{
    WriteValue(vaList);
}

void TWriter::WriteListEnd()
{
    // The end marker is the same zero byte that stands for Null. Begin and end calls are not
    // counted here, so the caller must pair them.
    WriteValue(vaNull);
}

void TWriter::WriteSet(const QStringList &Elements)
{
    WriteValue(vaSet);
    for (const QString &element : Elements) {
        // An empty name would end the set early and shift every value after it.
        if (!element.isEmpty())
            WriteStr(element);
    }
    // An empty name is a single zero length byte, which closes the set: "a" and "b" give 01 61 01
    // 62 00 after the tag.
    WriteStr(QString());
}

void TWriter::WriteBinary(const QByteArray &Data)
{
    WriteValue(vaBinary);
    writeLittleEndian(qint32(Data.size()));
    Write(Data.constData(), Data.size());
}

void TWriter::WriteVariant(const QVariant &Value)
{
    if (!Value.isValid()) {
        WriteValue(vaNil);
        return;
    }
    switch (Value.metaType().id()) {
    case QMetaType::Nullptr:
        WriteValue(vaNull);
        return;
    case QMetaType::Bool:
        WriteBoolean(Value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        // The tag follows the value and not the variant's type, so a LongLong holding 5 is stored
        // as vaInt8.
        WriteInteger(Value.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Unsigned values from 2^63 up do not fit vaInt64 and go out as vaExtended, rounded to the
        // precision of a double.
        if (Value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            WriteInteger(Value.toLongLong());
        else
            WriteFloat(Value.toDouble());
        return;
    case QMetaType::Float:
        WriteSingle(Value.toFloat());
        return;
    case QMetaType::Double:
        WriteFloat(Value.toDouble());
        return;
    case QMetaType::QDateTime:
        WriteDate(qiv::vcl::toTDateTime(Value.toDateTime()));
        return;
    case QMetaType::QString:
        WriteString(Value.toString());
        return;
    // Types without a case above, such as QByteArray or QStringList, are refused before any byte
    // is written.
    default:
        throw EWriteError(QStringLiteral("Stream write error: a %1 value cannot be stored (offset %2)")
                              .arg(QString::fromLatin1(Value.metaType().name()))
                              .arg(Position()));
    }
}

void TWriter::WriteSignature()
{
    Write(streamSignature, sizeof(streamSignature));
}

void TWriter::WriteComponent(QObject *Component)
{
    // A root already set is kept, so a component written under it does not become the root itself.
    if (m_root) {
        qiv::vcl::ComponentWriter(*this).writeComponent(Component);
        return;
    }
    // Without a root the component written is its own, so references inside it keep their names.
    const QScopedValueRollback root(m_root, QPointer<QObject>(Component));
    // The rollback restores the null root on return or throw, so the next component written alone
    // stands as its own root.
    qiv::vcl::ComponentWriter(*this).writeComponent(Component);
}

void TWriter::WriteRootComponent(QObject *ARoot)
{
    // The root must be set before WriteComponent looks at it, and it stays set after this call.
    SetRoot(ARoot);
    WriteSignature();
    WriteComponent(ARoot);
}

void TWriter::WriteCollection(const QList<QObject *> &Items)
{
    qiv::vcl::ComponentWriter(*this).writeCollection(Items);
}

const qiv::vcl::ClassRegistry &TWriter::registry() const
{
    // Looked up on each call, so setting a null registry goes back to the global one.
    return m_registry ? *m_registry : qiv::vcl::ClassRegistry::global();
}
