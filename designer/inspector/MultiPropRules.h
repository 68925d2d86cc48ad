#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QObject;

// A value text a property cannot take: "<value> is illegal (<property>)".
QIV_DECLARE_EXCEPTION(EPropertyError, Exception)

// The rules by which the inspector and the design menu show and change the published properties
// of one or many selected components. Property names are compared without regard to case.

// Splits "Name|Caption" lines; a line without a bar is both name and caption.
void SplitPropList(const QStringList &Lines, QStringList &Names, QStringList &Captions);
// Reorders the common names, and their values with them, into their order in Names.
void OrderByNames(const QStringList &Names, QStringList &CommonNames, QStringList &CommonValues);
// The caption at the name's place in Names; raises EListError for a name not listed.
QString CaptionOf(const QString &Name, const QStringList &Names, const QStringList &Captions);
// Sets the property from the text on each component in turn. An empty text changes only string
// properties; sets, classes and methods are never changed. A component without the property, a
// text that does not convert or an unknown member raises EPropertyError; the components set
// before keep their new value.
void SetPropOnSelection(const QList<QObject *> &Components, const QString &PropName, const QString &Value);
// The allowed names that every component publishes (without the left-out ones once there are two
// or more components), in the allowed order, and one value text each: the first component's,
// blanked where a further component shows another value (strings keep the first component's,
// classes and methods are always blank for two or more).
void CommonPropsOfList(const QList<QObject *> &Components, const QStringList &Allowed,
                       const QStringList &LeftOut, QStringList &Values, QStringList &CommonNames);
