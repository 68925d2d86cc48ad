/*
 * Turns the published properties of one object into names, type kinds and value texts. The
 * constructor takes the class name and the property list once; GetProp reads the value from the
 * object at each call, so the texts follow the object while the list stays as it was. typeKind
 * steers the rest: valueText picks its format by it, and GetProp gives a class name only where it
 * says tkClass. The static methods need no TObjInfo and work on whatever object and property they
 * are given.
 */
#include "designer/inspector/TObjInfo.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/EListError.h"
#include "platform/vcl/EnumSetTypes.h"
#include "platform/vcl/TDateTime.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QObject>
#include <QtGui/QFont>
#include <QtCore/QStringList>

namespace {

using qiv::vcl::PublishedProperty;

constexpr char nameProperty[] = "Name";
// Sets hold at most 16 members in the property tables.
constexpr int maxSetMembers = 16;

// A meta-object alone is not enough: enum and gadget types can have one too, so it must also
// descend from QObject.
bool isComponentType(const QMetaProperty &meta)
{
    const QMetaObject *target = meta.metaType().metaObject();
    return target && target->inherits(&QObject::staticMetaObject);
}

// A floating-point number as the platform writes one: up to 15 significant digits, an
// exponent only where the plain form would need more, written "1E20" and "1E-5".
QString floatText(double value)
{
    // Qt writes 1e20 as "1e+20" and 0.00001 as "1e-05". The plus sign and the leading zeros of the
    // exponent are dropped below, which gives "1E20" and "1E-5".
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
    // The size test keeps the last digit, so an exponent is never cut down to nothing.
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return text.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
}

// With members A, B and C of masks 1, 2 and 4, the value 5 gives "[A,C]" and 0 gives "[]". A mask
// of several bits counts only when all of them are set.
QString setText(const PublishedProperty &property, int value)
{
    QStringList members;
    for (const TObjInfo::SetMember &member : TObjInfo::setMembers(property)) {
        if ((value & member.mask) == member.mask)
            members << member.name;
    }
    return QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
}

// String lists and fonts are Qt values here, so they are matched first and get their platform
// class names. The others take the name from their meta-object, or else the type name without its
// pointer star.
QString classNameOfType(const QMetaProperty &meta)
{
    if (meta.metaType() == QMetaType::fromType<QStringList>())
        return QStringLiteral("TStrings");
    if (meta.metaType() == QMetaType::fromType<QFont>())
        return QStringLiteral("TFont");
    if (const QMetaObject *target = meta.metaType().metaObject())
        return QString::fromLatin1(target->className());
    return QString::fromLatin1(meta.typeName()).remove(QLatin1Char('*'));
}

} // namespace

// A null object leaves the class name and the list empty, so Count is 0 and every index makes
// GetProp throw.
TObjInfo::TObjInfo(const QObject *Object) : m_object(Object)
{
    if (!Object)
        return;
    m_className = qiv::vcl::ClassRegistry::global().streamClassName(Object);
    m_properties = listedProperties(Object);
}

QList<PublishedProperty> TObjInfo::listedProperties(const QObject *object)
{
    QList<PublishedProperty> result;
    const QList<PublishedProperty> published = qiv::vcl::publishedProperties(object, /*component*/ true);
    bool hasName = false;
    for (const PublishedProperty &p : published)
        hasName = hasName || isNameProperty(p);
    // Name is added only when the class does not publish one itself, so it is not listed twice.
    // The added entry reads QObject's objectName, a string, and so has the kind tkLString.
    if (!hasName) {
        PublishedProperty name;
        name.kind = PublishedProperty::Kind::Value;
        name.name = nameProperty;
        name.meta = QObject::staticMetaObject.property(QObject::staticMetaObject.indexOfProperty("objectName"));
        result << name;
    }
    result << published;
    return result;
}

bool TObjInfo::isNameProperty(const PublishedProperty &property)
{
    return property.name == nameProperty;
}

// Once the object is gone, name, kind and class name are still filled in from the stored list;
// only the value depends on the live object.
void TObjInfo::GetProp(int Index, TMyPropInfo &Info) const
{
    if (Index < 0 || Index >= m_properties.size())
        throw EListError(QStringLiteral("Invalid Index"));
    const PublishedProperty &p = m_properties.at(Index);
    Info.Name = QString::fromLatin1(p.name);
    Info.Kind = typeKind(p);
    Info.Value = m_object ? valueText(m_object, p) : QString();
    Info.ClassName = Info.Kind == tkClass ? classNameOfType(p.meta) : QStringLiteral("Unknown");
}

int TObjInfo::IndexOf(const QString &Name) const
{
    for (int i = 0; i < m_properties.size(); ++i) {
        if (Name.compare(QLatin1StringView(m_properties.at(i).name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The property's own kind decides first; Value and Unsupported fall through to the type of the
// value. Bool counts as an enumeration and a date as a float, and valueText relies on this by
// testing for both types inside those cases.
quint8 TObjInfo::typeKind(const PublishedProperty &property)
{
    switch (property.kind) {
    case PublishedProperty::Kind::Tag:
    case PublishedProperty::Kind::TabOrder: return tkInteger;
    case PublishedProperty::Kind::TabStop: return tkEnumeration;
    case PublishedProperty::Kind::Enum: return tkEnumeration;
    case PublishedProperty::Kind::Flags: return tkSet;
    case PublishedProperty::Kind::SubObject:
    case PublishedProperty::Kind::Reference: return tkClass;
    case PublishedProperty::Kind::Unsupported:
    case PublishedProperty::Kind::Value: break;
    }
    switch (property.meta.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return tkInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return tkInt64;
    case QMetaType::Bool: return tkEnumeration;
    case QMetaType::QChar:
    case QMetaType::Char: return tkChar;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime: return tkFloat;
    case QMetaType::QString: return tkLString;
    case QMetaType::QStringList: return tkClass;
    // A font kept as a value is still a font object to the one who designs the form.
    case QMetaType::QFont: return tkClass;
    case QMetaType::QVariant: return tkVariant;
    // Set classes have no fixed type id, so they are recognised by having registered elements.
    default: return qiv::vcl::enumSetElements(property.meta.metaType()) ? tkSet : tkUnknown;
    }
}

QList<TObjInfo::SetMember> TObjInfo::setMembers(const PublishedProperty &property)
{
    QList<SetMember> members;
    const std::optional<QMetaEnum> ordinals = qiv::vcl::enumSetElements(property.meta.metaType());
    const QMetaEnum e = ordinals ? *ordinals : property.meta.enumerator();
    // The limit counts the keys looked at, before those without a bit are dropped.
    for (int i = 0, n = qMin(e.keyCount(), maxSetMembers); i < n; ++i) {
        // A Q_FLAG names its masks; a set class holds one bit per ordinal of its elements.
        const int mask = ordinals ? (e.value(i) >= 0 && e.value(i) < 31 ? 1 << e.value(i) : 0) : e.value(i);
        // A zero mask must not get into the list: (value & 0) == 0 holds for any value, so setText
        // would show that member in every set. For set classes, ordinal 3 gives mask 8, while
        // ordinals below 0 or above 30 give 0 and are left out here.
        if (mask != 0)
            members.append({QString::fromLatin1(e.key(i)), mask});
    }
    return members;
}

QString TObjInfo::valueText(const QObject *object, const PublishedProperty &property)
{
    const QVariant value = property.read(object);
    switch (typeKind(property)) {
    case tkInteger: return QString::number(value.toLongLong());
    case tkChar: {
        const QString text = value.toString();
        return text.left(1);
    }
    case tkEnumeration:
        // Bool has no enumerator to look a key up in, so it is handled first. For real
        // enumerations, a number that matches no key gives the empty text.
        if (value.metaType().id() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return QString::fromLatin1(property.meta.enumerator().valueToKey(value.toInt()));
    case tkSet: return setText(property, value.toInt());
    case tkFloat:
        if (value.metaType().id() == QMetaType::QDateTime)
            return floatText(qiv::vcl::toTDateTime(value.toDateTime()));
        return floatText(value.toDouble());
    case tkString:
    case tkLString:
    case tkWString: return value.toString();
    case tkClass:
        // A reference to another component shows that component's name, or nothing when it is
        // null. Other class properties show their class in parentheses, such as "(TFont)".
        if (property.kind == PublishedProperty::Kind::Reference && isComponentType(property.meta)) {
            const QObject *referenced = value.value<QObject *>();
            return referenced ? referenced->objectName() : QString();
        }
        return QStringLiteral("(%1)").arg(classNameOfType(property.meta));
    default: return QStringLiteral("Unknown");
    }
}
