/*
 * Writes a control's published property by name, either as text or as an object pointer. Both
 * setters look the property up first and check its kind, so text never reaches an object property
 * and an object reaches nothing else.
 */
#include "platform/widgets/db/ControlProps.h"

#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QMetaProperty>
#include <QtCore/QObject>

using qiv::vcl::PublishedProperty;

bool SetControlStrProp(QObject *AControl, const QString &APropName, const QString &AValue)
{
    if (!AControl)
        return false;
    const auto property = qiv::vcl::findPublishedProperty(AControl, APropName, false);
    if (!property || property->kind == PublishedProperty::Kind::SubObject
        || property->kind == PublishedProperty::Kind::Reference)
        return false;
    // Qt converts the text to the property's type here; its result reports a failed conversion.
    return property->meta.write(AControl, AValue);
}

bool SetControlObjectProp(QObject *AControl, const QString &APropName, QObject *AObject)
{
    if (!AControl)
        return false;
    const auto property = qiv::vcl::findPublishedProperty(AControl, APropName, false);
    if (!property || property->kind != PublishedProperty::Kind::Reference)
        return false;
    const QMetaType type = property->meta.metaType();
    const QMetaObject *cls = type.metaObject();
    // A pointer of the wrong class would be stored as if it were the right one.
    if (AObject && (!cls || !AObject->metaObject()->inherits(cls)))
        return false;
    // The variant carries the property's own pointer type, so a null AObject is written as a typed
    // null.
    return property->meta.write(AControl, QVariant(type, &AObject));
}
