#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QVariant>

class TReader;
class TWriter;

namespace qiv::vcl {

// How a Q_PROPERTY of one value type is stored as a filer value. A type without an entry is not
// streamed; adding an entry here is all a new property type needs (enums, flags and QObject
// pointers are kinds of property, handled by the component walk, not types listed here).
struct PropertyCodec
{
    QMetaType type;
    // Appended to the property name in the stream ("Lines.Strings" for a string list), or nullptr.
    const char *suffix;
    void (*write)(TWriter &writer, const QVariant &value);
    // Returns the value to assign: of exactly `type`, or for a QVariant property the variant read.
    QVariant (*read)(TReader &reader);
};

// nullptr for a type that is not streamed.
const PropertyCodec *findPropertyCodec(QMetaType type);

} // namespace qiv::vcl
