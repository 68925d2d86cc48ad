#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <utility>

namespace qiv::controls {

// One object of a form in text form ("object Name: TClass ... end"): its property assignments in
// the order written and its child objects. Values are int, bool, QString (quoted strings and
// #nnn character codes), QStringList (sets) or, for identifiers, a QString marked by isIdent.
struct TextFormObject
{
    struct Property
    {
        QString name;
        QVariant value;
        bool isIdent = false;
    };

    QString name;
    QString className;
    QList<Property> properties;
    QList<TextFormObject> children;

    const Property *find(QStringView propertyName) const;
};

// Reads the text form of a layout resource. The bytes are GB18030 (a superset of the GB2312 the
// layouts were written in). Binary blocks ({...}) and item lists ((...)) are skipped. Raises
// EParserError with the line number on text it cannot read.
TextFormObject readTextForm(const QByteArray &bytes);

} // namespace qiv::controls
