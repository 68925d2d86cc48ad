#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QVariant>

class QObject;
class TWriter;

namespace qiv::vcl {

struct PublishedProperty;

// The walk that writes components and their properties through a TWriter's values. A property
// is written when it is stored and differs from a fresh instance's value (all stored properties
// when the class cannot be made); a reference that cannot be named from the writer's Root and a
// property of a type without codec are left out.
class ComponentWriter
{
public:
    explicit ComponentWriter(TWriter &writer) : m_writer(writer) {}

    // [prefix] class name, name, properties, list end, children, list end.
    void writeComponent(QObject *component);
    void writeCollection(const QList<QObject *> &items);

private:
    void writeProperties(const QObject *object, bool component, const QByteArray &prefix,
                         const QHash<QByteArray, QVariant> &defaults);
    void writeProperty(const PublishedProperty &property, const QByteArray &path, const QVariant &value);
    // The name under which a reference is written, empty when it cannot be resolved on reading.
    QString referenceName(const QObject *target) const;

    TWriter &m_writer;
};

} // namespace qiv::vcl
