#pragma once

#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QObject;

// The type kinds of published properties, in the order and with the numbers that property
// tables and scripts give them.
enum TTypeKind : quint8 {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};

// One published property of an object as the inspector and the design menu show it: its value as
// text and its type kind; ClassName names the class of a class property, "Unknown" otherwise.
struct TMyPropInfo
{
    QString Name;
    QString Value;
    quint8 Kind = tkUnknown;
    QString ClassName;
};

// The class name and published properties of one object, Name first, then in the order the
// classes declare them (ancestors first). The object is watched, not owned: once it is gone
// every value reads as the empty text.
class TObjInfo
{
public:
    // nullptr gives no properties.
    explicit TObjInfo(const QObject *Object);

    QString ClassName() const { return m_className; }
    int Count() const { return int(m_properties.size()); }
    // Raises EListError "Invalid Index" for an index without a property.
    void GetProp(int Index, TMyPropInfo &Info) const;
    // Any case; -1 when the class has no such property.
    int IndexOf(const QString &Name) const;

    // The kind a published property has; what the value texts and setting from text go by.
    static quint8 typeKind(const qiv::vcl::PublishedProperty &property);
    // The members of a set property with the bits each stands for, at most 16 of them.
    struct SetMember
    {
        QString name;
        int mask = 0;
    };
    static QList<SetMember> setMembers(const qiv::vcl::PublishedProperty &property);
    // The value text of a property of the object, by the rules of its kind.
    static QString valueText(const QObject *object, const qiv::vcl::PublishedProperty &property);
    // The properties an object lists: Name (its objectName) first, then the published ones.
    static QList<qiv::vcl::PublishedProperty> listedProperties(const QObject *object);
    // A published property whose name is Name stands for the objectName.
    static bool isNameProperty(const qiv::vcl::PublishedProperty &property);

private:
    QPointer<const QObject> m_object;
    QString m_className;
    QList<qiv::vcl::PublishedProperty> m_properties;
};
