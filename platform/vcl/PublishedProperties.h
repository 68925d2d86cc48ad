#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaProperty>
#include <QtCore/QStringView>
#include <QtCore/QVariant>

#include <optional>

class QObject;

namespace qiv::vcl {

struct PropertyCodec;

// One published property of an object as the component streams see it.
// A QObject pointer property is a sub-object when it has no WRITE (the object owns it, as a
// control owns its Font; its properties are streamed with dotted names "Font.Name"), and a
// reference to another component when it is writable (streamed as that component's name).
struct PublishedProperty
{
    enum class Kind {
        Value,      // a type with a PropertyCodec
        Enum,       // Q_ENUM: an identifier
        Flags,      // Q_FLAG: a set of identifiers
        SubObject,
        Reference,
        Tag,        // the dynamic Tag of a class that declares none
        TabOrder,   // a windowed control's place in its parent's tab order (ControlTabProperties.h)
        TabStop,    // whether Tab visits a windowed control (ControlTabProperties.h)
        Unsupported // a type no codec handles yet: never written, an error when read
    };

    Kind kind = Kind::Unsupported;
    QByteArray name;
    QMetaProperty meta; // invalid for Tag, TabOrder and TabStop
    const PropertyCodec *codec = nullptr;
    bool stored = true;

    QVariant read(const QObject *object) const;
    bool write(QObject *object, const QVariant &value) const;
    // The sub-object a SubObject property holds, when the object owns it (is its QObject parent);
    // anything else is not streamed, which also keeps a cycle of pointers from recursing.
    QObject *subObject(const QObject *object) const;
};

// The published properties of the object, base class first. `component` adds Tag where the class
// declares none (sub-objects and collection items have no Tag). They depend on the class alone.
QList<PublishedProperty> publishedProperties(const QObject *object, bool component);
QList<PublishedProperty> publishedProperties(const QMetaObject *metaObject, bool component);
std::optional<PublishedProperty> findPublishedProperty(const QObject *object, QStringView name, bool component);
std::optional<PublishedProperty> findPublishedProperty(const QMetaObject *metaObject, QStringView name, bool component);

// The published properties as scripts reach them, for the script engine's hook (the engine sits
// below this library and takes these three functions at start-up): every object a script holds
// is a component, so Tag is there, and Name is the objectName. Names in any case.
struct ScriptPublishedProperties
{
    static bool publishes(const QMetaObject *metaObject, QByteArrayView name);
    // None when the object publishes no such property.
    static std::optional<QVariant> read(const QObject *object, QByteArrayView name);
    // None when the object publishes no such property; false when the property refuses the value.
    static std::optional<bool> write(QObject *object, QByteArrayView name, const QVariant &value);
};

// The values of every stored published property by path ("Caption", "Font.Name"); sub-objects
// are walked, references give their pointer.
QHash<QByteArray, QVariant> publishedValues(const QObject *object, bool component);

} // namespace qiv::vcl
