/*
 * Keeps the table that pairs each streamed value type with one function writing it to a TWriter
 * and one reading it back from a TReader. Callers look an entry up by its meta type and call
 * through its pointers. Both functions of an entry must agree on the stored form, so a change to
 * one needs the matching change to the other.
 */
#include "platform/vcl/PropertyCodec.h"

#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

namespace qiv::vcl {

namespace {

void writeStrings(TWriter &writer, const QVariant &value)
{
    // No count is stored: the markers alone bound the list, so an empty one is just begin and end.
    writer.WriteListBegin();
    const QStringList lines = value.toStringList();
    for (const QString &line : lines)
        writer.WriteString(line);
    writer.WriteListEnd();
}

QVariant readStrings(TReader &reader)
{
    QStringList lines;
    reader.ReadListBegin();
    // The end is tested before each read, so an empty list reads no string. ReadListEnd then takes
    // the end marker, leaving the reader at whatever follows the list.
    while (!reader.EndOfList())
        lines << reader.ReadString();
    reader.ReadListEnd();
    return lines;
}

// QColor and QFont are to follow: the inspector and the layout streams need them with the VCL's
// forms (a colour as an integer or clXxx identifier, a font as a sub-object).
const PropertyCodec codecs[] = {
    {QMetaType::fromType<int>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteInteger(v.toInt()); },
     [](TReader &r) { return QVariant(r.ReadInteger()); }},
    {QMetaType::fromType<qint64>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteInteger(v.toLongLong()); },
     [](TReader &r) { return QVariant(r.ReadInt64()); }},
    {QMetaType::fromType<bool>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteBoolean(v.toBool()); },
     [](TReader &r) { return QVariant(r.ReadBoolean()); }},
    {QMetaType::fromType<QString>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteString(v.toString()); },
     [](TReader &r) { return QVariant(r.ReadString()); }},
    {QMetaType::fromType<double>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteFloat(v.toDouble()); },
     [](TReader &r) { return QVariant(r.ReadFloat()); }},
    {QMetaType::fromType<float>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteSingle(v.toFloat()); },
     [](TReader &r) { return QVariant(r.ReadSingle()); }},
    {QMetaType::fromType<QByteArray>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteBinary(v.toByteArray()); },
     [](TReader &r) { return QVariant(r.ReadBinary()); }},
    {QMetaType::fromType<QDateTime>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteDate(toTDateTime(v.toDateTime())); },
     [](TReader &r) { return QVariant(fromTDateTime(r.ReadDate())); }},
    {QMetaType::fromType<QStringList>(), "Strings", writeStrings, readStrings},
    {QMetaType::fromType<QVariant>(), nullptr,
     [](TWriter &w, const QVariant &v) { w.WriteVariant(v); },
     [](TReader &r) { return r.ReadVariant(); }},
};

} // namespace

const PropertyCodec *findPropertyCodec(QMetaType type)
{
    // The match is exact, with no conversion between types: the QVariant entry serves only
    // properties declared as QVariant and is no fallback for others. The result points into the
    // static table, so callers must not delete it.
    for (const PropertyCodec &codec : codecs) {
        if (codec.type == type)
            return &codec;
    }
    return nullptr;
}

} // namespace qiv::vcl
