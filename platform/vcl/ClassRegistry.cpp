/*
 * Keeps one entry per registered name, held by unique pointer, with two hashes pointing into the
 * entries: one by lower-cased name, one by meta-object. Registering a class adds it and then
 * climbs its ancestors, and lookups read only the hashes. Default values are captured on first
 * request from a fresh instance, made by the entry's factory or, for an unregistered class, by its
 * invokable constructor; class infos then override single values.
 */
#include "platform/vcl/ClassRegistry.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/EFilerError.h"
#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QMetaMethod>

namespace qiv::vcl {

ClassRegistry &ClassRegistry::global()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::RegisterClass(const QMetaObject *metaObject, Factory factory, const QString &name)
{
    add(metaObject, std::move(factory), name);
    for (const QMetaObject *m = metaObject->superClass(); m && !isQtClass(m); m = m->superClass()) {
        if (Factory f = invokableFactory(m))
            add(m, std::move(f), QString());
    }
}

const ClassRegistry::Entry *ClassRegistry::add(const QMetaObject *metaObject, Factory factory, const QString &name)
{
    const QString entryName = name.isEmpty() ? QString::fromLatin1(metaObject->className()) : name;
    const QString key = entryName.toLower();
    // The first registration of a name wins: "tedit" after "TEdit" finds the same key, and the new
    // factory is dropped.
    if (const Entry *existing = m_byName.value(key))
        return existing;
    // Each entry is allocated on its own, so its address stays good while the vector grows; both
    // hashes hold that address.
    auto entry = std::make_unique<Entry>(Entry{entryName, metaObject, std::move(factory)});
    const Entry *added = entry.get();
    m_entries.push_back(std::move(entry));
    m_byName.insert(key, added);
    // A class registered under a second name gets a second entry, but this hash keeps the first,
    // so streamClassName goes on writing the first name.
    if (!m_byMeta.contains(metaObject))
        m_byMeta.insert(metaObject, added);
    return added;
}

const ClassRegistry::Entry *ClassRegistry::FindClass(QStringView name) const
{
    return m_byName.value(name.toString().toLower());
}

const ClassRegistry::Entry &ClassRegistry::GetClass(QStringView name) const
{
    if (const Entry *entry = FindClass(name))
        return *entry;
    throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
}

const ClassRegistry::Entry *ClassRegistry::findClassOf(const QMetaObject *metaObject) const
{
    return m_byMeta.value(metaObject);
}

QString ClassRegistry::streamClassName(const QObject *object) const
{
    if (const Entry *entry = findClassOf(object->metaObject()))
        return entry->name;
    return QString::fromLatin1(object->metaObject()->className());
}

// The result refers into m_defaults, whose values may move when another class is captured: use it
// before asking for a different class.
const QHash<QByteArray, QVariant> &ClassRegistry::defaultValues(const QMetaObject *metaObject) const
{
    auto it = m_defaults.constFind(metaObject);
    if (it != m_defaults.constEnd())
        return *it;
    QHash<QByteArray, QVariant> values;
    const Entry *entry = findClassOf(metaObject);
    const Factory factory = entry ? entry->factory : invokableFactory(metaObject);
    if (factory) {
        if (std::unique_ptr<QObject> fresh{factory(nullptr)})
            values = publishedValues(fresh.get(), true);
    }
    // A reference the fresh instance holds points into that instance, which is gone now; its
    // address could be reused by a live component and so hide a real reference from the writer.
    values.removeIf([](const QHash<QByteArray, QVariant>::iterator it) {
        // The variant's data is the stored pointer itself, so it is read as a plain address and
        // compared with null. A null reference stays in the map as a real default.
        return (it->metaType().flags() & QMetaType::PointerToQObject)
            && *static_cast<void *const *>(it->constData()) != nullptr; // never dereferenced
    });
    applyStreamingDefaults(metaObject, values);
    return *m_defaults.insert(metaObject, values);
}

void applyStreamingDefaults(const QMetaObject *metaObject, QHash<QByteArray, QVariant> &values)
{
    static constexpr QByteArrayView prefix = kStreamingDefaultPrefix;
    // Inherited class infos are counted too, base class first, so a derived class's info for the
    // same property replaces its ancestor's.
    for (int i = 0, n = metaObject->classInfoCount(); i < n; ++i) {
        const QMetaClassInfo info = metaObject->classInfo(i);
        const QByteArrayView name(info.name());
        if (!name.startsWith(prefix))
            continue;
        const QByteArray property = name.sliced(prefix.size()).toByteArray();
        const int index = metaObject->indexOfProperty(property.constData());
        if (index < 0)
            continue;
        QVariant value(QString::fromLatin1(info.value()));
        // The text becomes the property's own type, "true" a bool for instance; text that does not
        // convert leaves the captured value in place.
        if (value.convert(metaObject->property(index).metaType()))
            values.insert(property, value);
    }
}

ClassRegistry::Factory invokableFactory(const QMetaObject *metaObject)
{
    for (int i = 0, n = metaObject->constructorCount(); i < n; ++i) {
        const QMetaMethod constructor = metaObject->constructor(i);
        if (constructor.parameterCount() != 1)
            continue;
        const QMetaType parameter = constructor.parameterMetaType(0);
        if (!(parameter.flags() & QMetaType::PointerToQObject) || !parameter.metaObject())
            continue;
        const QMetaObject *parentClass = parameter.metaObject();
        const QByteArray typeName = parameter.name();
        // The type name is captured by value because QGenericArgument keeps only a pointer to its
        // characters.
        return [metaObject, parentClass, typeName](QObject *parent) -> QObject * {
            if (parent && !parent->metaObject()->inherits(parentClass))
                return nullptr;
            // QObject is the first base of every QObject class, so the pointer needs no adjusting.
            void *argument = parent;
            return metaObject->newInstance(QGenericArgument(typeName.constData(), &argument));
        };
    }
    return {};
}

} // namespace qiv::vcl
