#include "platform/vcl/PublishedProperties.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/ControlTabProperties.h"
#include "platform/vcl/PersistentAssign.h"
#include "platform/vcl/PropertyCodec.h"
#include "platform/vcl/TStrings.h"

#include "platform/text/BuildSize.h"


#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QPair>
#include <QtCore/QObject>

namespace qiv::vcl {

namespace {

constexpr char tagName[] = "Tag";

// Index of the first property that our classes declare: everything before it belongs to Qt.
int firstPublishedIndex(const QMetaObject *metaObject)
{
    for (const QMetaObject *m = metaObject; m; m = m->superClass()) {
        if (isQtClass(m))
            return m->propertyCount();
    }
    return 0;
}

std::optional<PublishedProperty> describe(const QMetaProperty &meta)
{
    if (!meta.isReadable())
        return std::nullopt;
    PublishedProperty p;
    p.name = meta.name();
    p.meta = meta;
    p.stored = meta.isStored();
    if (meta.isEnumType()) {
        p.kind = meta.isFlagType() ? PublishedProperty::Kind::Flags : PublishedProperty::Kind::Enum;
    } else if (meta.metaType().flags() & QMetaType::PointerToQObject) {
        p.kind = meta.isWritable() ? PublishedProperty::Kind::Reference : PublishedProperty::Kind::SubObject;
        return p;
    } else if ((p.codec = findPropertyCodec(meta.metaType()))) {
        p.kind = PublishedProperty::Kind::Value;
    } else {
        p.kind = PublishedProperty::Kind::Unsupported;
    }
    // A value nobody can set again cannot be read back from a stream.
    if (!meta.isWritable())
        return std::nullopt;
    return p;
}

PublishedProperty dynamicProperty(PublishedProperty::Kind kind, const char *name)
{
    PublishedProperty p;
    p.kind = kind;
    p.name = name;
    return p;
}

void collectValues(const QObject *object, bool component, const QByteArray &prefix,
                   QHash<QByteArray, QVariant> &out)
{
    const QList<PublishedProperty> properties = publishedProperties(object, component);
    for (const PublishedProperty &p : properties) {
        if (!p.stored)
            continue;
        const QByteArray path = prefix + p.name;
        if (p.kind == PublishedProperty::Kind::SubObject) {
            if (const QObject *sub = p.subObject(object))
                collectValues(sub, false, path + '.', out);
        } else {
            out.insert(path, p.read(object));
        }
    }
}

} // namespace

QVariant PublishedProperty::read(const QObject *object) const
{
    switch (kind) {
    case Kind::Tag: return QVariant(componentTag(object));
    case Kind::TabOrder: return QVariant(controlTabOrder(object));
    case Kind::TabStop: return QVariant(controlTabStop(object));
    default: return meta.read(object);
    }
}

bool PublishedProperty::write(QObject *object, const QVariant &value) const
{
    if (kind == Kind::Tag) {
        setComponentTag(object, value.toInt());
        return true;
    }
    if (kind == Kind::TabOrder) {
        setControlTabOrder(object, value.toInt());
        return true;
    }
    if (kind == Kind::TabStop) {
        setControlTabStop(object, value.toBool());
        return true;
    }
    // The object a control owns stays its own: what is given is copied in.
    if (kind == Kind::SubObject) {
        QObject *sub = meta.read(object).value<QObject *>();
        if (!sub)
            return false;
        assignPersistent(sub, value.value<QObject *>());
        return true;
    }
    // A script's set arrives as the list of its members' ordinals; a property that keeps a set as
    // an integer takes it as bits, as reading gives them back.
    if (value.typeId() == QMetaType::QVariantList) {
        const int type = meta.metaType().id();
        if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
            || type == QMetaType::ULongLong || (meta.isFlagType() && meta.isEnumType())) {
            quint64 bits = 0;
            for (const QVariant &m : value.toList())
                if (const int o = m.toInt(); o >= 0 && o < 64)
                    bits |= quint64(1) << o;
            return meta.write(object, type == QMetaType::LongLong || type == QMetaType::ULongLong
                                          ? QVariant(qulonglong(bits))
                                          : QVariant(uint(bits)));
        }
    }
    return meta.write(object, value);
}

QObject *PublishedProperty::subObject(const QObject *object) const
{
    if (kind != Kind::SubObject)
        return nullptr;
    auto *sub = meta.read(object).value<QObject *>();
    return sub && sub->parent() == object ? sub : nullptr;
}

QList<PublishedProperty> publishedProperties(const QObject *object, bool component)
{
    return publishedProperties(object->metaObject(), component);
}

QList<PublishedProperty> publishedProperties(const QMetaObject *metaObject, bool component)
{
    QList<PublishedProperty> result;
    if (component && metaObject->indexOfProperty(tagName) < 0)
        result << dynamicProperty(PublishedProperty::Kind::Tag, tagName);
    for (int i = firstPublishedIndex(metaObject), n = metaObject->propertyCount(); i < n; ++i) {
        if (auto p = describe(metaObject->property(i)))
            result << *p;
    }
    if (component && hasControlTabProperties(metaObject)) {
        if (metaObject->indexOfProperty("TabOrder") < 0)
            result << dynamicProperty(PublishedProperty::Kind::TabOrder, "TabOrder");
        if (metaObject->indexOfProperty("TabStop") < 0)
            result << dynamicProperty(PublishedProperty::Kind::TabStop, "TabStop");
    }
    return result;
}

std::optional<PublishedProperty> findPublishedProperty(const QObject *object, QStringView name, bool component)
{
    return findPublishedProperty(object->metaObject(), name, component);
}

std::optional<PublishedProperty> findPublishedProperty(const QMetaObject *metaObject, QStringView name, bool component)
{
    const QList<PublishedProperty> properties = publishedProperties(metaObject, component);
    for (const PublishedProperty &p : properties) {
        if (name.compare(QLatin1StringView(p.name), Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

namespace {

constexpr char nameProperty[] = "Name";

// Scripts reach a property on every access, so each class's look-up is kept (classes never change).
std::optional<PublishedProperty> scriptProperty(const QMetaObject *metaObject, QByteArrayView name)
{
    static QMutex lock;
    static QHash<QPair<const QMetaObject *, QByteArray>, std::optional<PublishedProperty>> cache;
    const QPair<const QMetaObject *, QByteArray> key(metaObject, name.toByteArray().toUpper());
    const QMutexLocker guard(&lock);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    const std::optional<PublishedProperty> p =
        findPublishedProperty(metaObject, QString::fromLatin1(name), /*component*/ true);
    cache.insert(key, p);
    return p;
}

bool isName(QByteArrayView name) { return name.compare(nameProperty, Qt::CaseInsensitive) == 0; }

bool isLines(const PublishedProperty &p) { return p.meta.metaType().id() == QMetaType::QStringList; }

// Lines a class keeps as a plain list are a string list to scripts: a live view whose every read
// and change goes through the property, so the class's own setter rules apply.
QObject *linesView(QObject *object, const PublishedProperty &p)
{
    const QMetaProperty meta = p.meta;
    QPointer<QObject> guard(object);
    return TStringsProxy::of(
        object, meta.name(), [guard, meta] { return guard ? meta.read(guard.data()).toStringList() : QStringList(); },
        [guard, meta](const QStringList &lines) {
            if (guard)
                meta.write(guard.data(), lines);
        });
}

// A string list given for lines is copied in, as its Assign copies; it refuses nil and what is no
// string list in its own words.
QVariant linesValue(const QVariant &value)
{
    if (value.isValid() && !value.canConvert<QObject *>())
        return value;
    TStringList lines;
    lines.Assign(value.value<QObject *>());
    return lines.toStringList();
}

// The PopupMenu every control has (see Component.h), where its class declares none.
bool isPopupMenu(const QMetaObject *metaObject, QByteArrayView name)
{
    return name.compare("PopupMenu", Qt::CaseInsensitive) == 0 && isControlClass(metaObject);
}

// A control shows the text it is given: no line of it may be longer than a control lays out.
void checkShown(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        text::checkShownLines(value.toString());
    else if (value.typeId() == QMetaType::QStringList)
        for (const QString &line : value.toStringList())
            text::checkShownLines(line);
}

} // namespace

bool ScriptPublishedProperties::publishes(const QMetaObject *metaObject, QByteArrayView name)
{
    return scriptProperty(metaObject, name) || isName(name) || isPopupMenu(metaObject, name);
}

std::optional<QVariant> ScriptPublishedProperties::read(const QObject *object, QByteArrayView name)
{
    if (const std::optional<PublishedProperty> p = scriptProperty(object->metaObject(), name))
        return isLines(*p) ? QVariant::fromValue(linesView(const_cast<QObject *>(object), *p)) : p->read(object);
    if (isName(name))
        return QVariant(object->objectName());
    if (isPopupMenu(object->metaObject(), name))
        return QVariant::fromValue(controlPopupMenu(object));
    return std::nullopt;
}

std::optional<bool> ScriptPublishedProperties::write(QObject *object, QByteArrayView name, const QVariant &value)
{
    if (const std::optional<PublishedProperty> p = scriptProperty(object->metaObject(), name)) {
        const QVariant given = isLines(*p) ? linesValue(value) : value;
        if (object->isWidgetType())
            checkShown(given);
        return p->write(object, given);
    }
    if (isPopupMenu(object->metaObject(), name)) {
        setControlPopupMenu(object, value.value<QObject *>());
        return true;
    }
    if (!isName(name))
        return std::nullopt;
    // FindComponent answers by name, so a name already taken in the same owner is refused.
    checkComponentName(object, value.toString());
    object->setObjectName(value.toString());
    return true;
}

QHash<QByteArray, QVariant> publishedValues(const QObject *object, bool component)
{
    QHash<QByteArray, QVariant> values;
    collectValues(object, component, QByteArray(), values);
    return values;
}

} // namespace qiv::vcl
