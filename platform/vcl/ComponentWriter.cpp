/*
 * Turns live objects into the nested value stream of a TWriter, driven by the published properties
 * of each object. A component's record holds its properties, event bindings and defined properties
 * up to one list end, then its children's records up to another, and children recurse through the
 * same routine. Collection items take the same property walk but carry no class name, name or
 * children. The walk filters out what need not be stored and hands each remaining value to a
 * writer chosen by its kind. Every property name must be followed by exactly one value, so
 * anything to be skipped is decided before its name goes out.
 */
#include "platform/vcl/ComponentWriter.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ControlTabProperties.h"
#include "platform/vcl/DefinedProperties.h"
#include "platform/vcl/EventBindings.h"
#include "platform/vcl/GlobalComponents.h"
#include "platform/vcl/PropertyCodec.h"
#include "platform/vcl/PublishedProperties.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QObject>

namespace qiv::vcl {

namespace {

// Clearing the lowest set bit leaves zero only for a single bit: 4 & 3 is 0, while 6 & 5 is 4.
// Zero is excluded because it would pass that test.
bool isSingleBit(int value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Combined masks and zero keys are passed over, so with keys A=1, B=2 and AB=3 the value 3 gives A
// and B. Bits that no single-bit key covers are dropped, and two keys for the same bit are both
// listed.
QStringList flagNames(const QMetaEnum &enumerator, int value)
{
    QStringList names;
    for (int i = 0, n = enumerator.keyCount(); i < n; ++i) {
        const int bit = enumerator.value(i);
        if (isSingleBit(bit) && (value & bit) == bit)
            names << QString::fromLatin1(enumerator.key(i));
    }
    return names;
}

// A control that keeps its child components in inner parts of its own (a page control's pages)
// lists them with GetChildren; any other object's children are its own.
QList<QObject *> streamedChildren(QObject *component)
{
    QList<QObject *> children;
    if (component->metaObject()->indexOfMethod("GetChildren()") >= 0
        && QMetaObject::invokeMethod(component, "GetChildren", Qt::DirectConnection,
                                     Q_RETURN_ARG(QList<QObject *>, children)))
        return children;
    return component->children();
}

} // namespace

void ComponentWriter::writeComponent(QObject *component)
{
    const ClassRegistry &registry = m_writer.registry();
    m_writer.WriteStr(registry.streamClassName(component));
    m_writer.WriteStr(component->objectName());
    writeProperties(component, true, QByteArray(), registry.defaultValues(component->metaObject()));
    for (const EventBinding &binding : eventBindings(component)) {
        m_writer.WriteStr(binding.event);
        m_writer.WriteIdent(binding.handler);
    }
    // These go out as further name and value pairs, so they must precede the list end that closes
    // the properties.
    if (const auto *defined = dynamic_cast<const DefinedProperties *>(component))
        defined->writeDefinedProperties(m_writer, QString());
    m_writer.WriteListEnd();
    const QList<QObject *> children = streamedChildren(component);
    for (QObject *child : children) {
        // A child without a name or a registered class is skipped together with its whole subtree,
        // since the recursion never enters it.
        if (!child->objectName().isEmpty() && registry.findClassOf(child->metaObject()))
            writeComponent(child);
    }
    m_writer.WriteListEnd();
}

void ComponentWriter::writeCollection(const QList<QObject *> &items)
{
    const ClassRegistry &registry = m_writer.registry();
    m_writer.WriteValue(vaCollection);
    for (QObject *item : items) {
        // Each item is bracketed by its own list begin and end; the last list end closes the
        // collection itself.
        m_writer.WriteListBegin();
        writeProperties(item, false, QByteArray(), registry.defaultValues(item->metaObject()));
        if (const auto *defined = dynamic_cast<const DefinedProperties *>(item))
            defined->writeDefinedProperties(m_writer, QString());
        m_writer.WriteListEnd();
    }
    m_writer.WriteListEnd();
}

void ComponentWriter::writeProperties(const QObject *object, bool component, const QByteArray &prefix,
                                      const QHash<QByteArray, QVariant> &defaults)
{
    const QList<PublishedProperty> properties = publishedProperties(object, component);
    for (const PublishedProperty &p : properties) {
        if (!p.stored || p.kind == PublishedProperty::Kind::Unsupported)
            continue;
        const QByteArray path = prefix + p.name;
        if (p.kind == PublishedProperty::Kind::SubObject) {
            if (const QObject *sub = p.subObject(object)) {
                // The defaults stay those of the outermost object, keyed by full path: prefix "A."
                // and property "B" are looked up as "A.B".
                writeProperties(sub, false, path + '.', defaults);
                if (const auto *defined = dynamic_cast<const DefinedProperties *>(sub))
                    defined->writeDefinedProperties(m_writer, QString::fromLatin1(path + '.'));
            }
            continue;
        }
        // Controls nobody placed keep their creation order, which reading the form gives again.
        if (p.kind == PublishedProperty::Kind::TabOrder && !controlTabOrderGiven(object))
            continue;
        const QVariant value = p.read(object);
        // A path with no entry in the defaults is written whatever its value.
        const auto def = defaults.constFind(path);
        if (def != defaults.constEnd() && *def == value)
            continue;
        writeProperty(p, path, value);
    }
}

void ComponentWriter::writeProperty(const PublishedProperty &property, const QByteArray &path,
                                    const QVariant &value)
{
    using Kind = PublishedProperty::Kind;
    switch (property.kind) {
    case Kind::Value:
        // The suffix affects only the written name; the default was already compared under the
        // plain path.
        m_writer.WriteStr(QString::fromLatin1(property.codec->suffix ? path + '.' + property.codec->suffix : path));
        property.codec->write(m_writer, value);
        return;
    case Kind::Tag:
    case Kind::TabOrder:
        m_writer.WriteStr(QString::fromLatin1(path));
        m_writer.WriteInteger(value.toInt());
        return;
    case Kind::TabStop:
        m_writer.WriteStr(QString::fromLatin1(path));
        m_writer.WriteBoolean(value.toBool());
        return;
    case Kind::Enum: {
        m_writer.WriteStr(QString::fromLatin1(path));
        const int number = value.toInt();
        // A value outside the enumeration keeps its number rather than being lost.
        if (const char *key = property.meta.enumerator().valueToKey(number))
            m_writer.WriteIdent(QString::fromLatin1(key));
        else
            m_writer.WriteInteger(number);
        return;
    }
    case Kind::Flags:
        m_writer.WriteStr(QString::fromLatin1(path));
        m_writer.WriteSet(flagNames(property.meta.enumerator(), value.toInt()));
        return;
    case Kind::Reference: {
        // The variant stores the pointer itself, so its data is read as the address of a QObject
        // pointer.
        const auto *target = *static_cast<QObject *const *>(value.constData());
        if (!target) {
            m_writer.WriteStr(QString::fromLatin1(path));
            m_writer.WriteValue(vaNil);
            return;
        }
        // The name is resolved before the path is written, since returning afterwards would leave
        // a property name without a value.
        const QString name = referenceName(target);
        if (name.isEmpty())
            return;
        m_writer.WriteStr(QString::fromLatin1(path));
        m_writer.WriteIdent(name);
        return;
    }
    // writeProperties handles or skips both kinds before it gets here.
    case Kind::SubObject:
    case Kind::Unsupported:
        break;
    }
}

QString ComponentWriter::referenceName(const QObject *target) const
{
    const QObject *root = m_writer.Root();
    if (!root || target->objectName().isEmpty())
        return QString();
    // The climb starts at the target itself, so a reference to the root also yields its plain
    // object name.
    for (const QObject *o = target; o; o = o->parent()) {
        if (o == root)
            return target->objectName();
    }
    // A component of another form is written with its form's name, as the reader finds it again.
    return globalComponentName(target);
}

} // namespace qiv::vcl
