/*
 * Turns the published properties of a selection into one shared list of names and value texts, and
 * writes an edited text back to the selected objects. For reading, SplitPropList,
 * CommonPropsOfList and OrderByNames keep names beside their captions or values by position, so
 * entry i of one list belongs to entry i of the other. For writing, SetPropOnSelection finds the
 * property on each object and setFromText converts the text by the type kind TObjInfo reports. A
 * text that does not fit travels up as false or an empty optional and becomes an exception only in
 * SetPropOnSelection.
 */
#include "designer/inspector/MultiPropRules.h"

#include "designer/inspector/TObjInfo.h"

#include "platform/vcl/Component.h"
#include "platform/vcl/EListError.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QObject>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

using qiv::vcl::PublishedProperty;

// The first match wins, so a later duplicate is never reached. Callers must test for -1 before
// using the result as an index.
int indexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Searches the object's own listing, so objects of different classes each yield their own
// descriptor for the same name.
std::optional<PublishedProperty> findListed(const QObject *object, const QString &name)
{
    const QList<PublishedProperty> properties = TObjInfo::listedProperties(object);
    for (const PublishedProperty &p : properties) {
        if (name.compare(QLatin1StringView(p.name), Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

[[noreturn]] void illegal(const QString &value, const QString &propName)
{
    throw EPropertyError(value + QStringLiteral(" is illegal (") + propName + QLatin1Char(')'));
}

// An integer as the platform reads one: decimal with an optional sign, or hexadecimal after "$".
std::optional<qint64> integerFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    // "$1F" reads as 31 and "-$10" as -16. The minus is applied after parsing because only the
    // digits behind the "$" are converted.
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toLongLong(&ok, 16);
    else if (trimmed.startsWith(QLatin1String("-$")))
        value = -trimmed.mid(2).toLongLong(&ok, 16);
    else
        value = trimmed.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Accepts exactly one key in any case. The text is not trimmed, unlike that of numbers, and a
// numeric text matches no key.
std::optional<int> enumFromText(const QMetaEnum &enumerator, const QString &text)
{
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (text.compare(QLatin1StringView(enumerator.key(i)), Qt::CaseInsensitive) == 0)
            return enumerator.value(i);
    }
    return std::nullopt;
}

// The root whose names must stay unique: the top of the object's parent chain.
const QObject *nameRoot(const QObject *object)
{
    // An object without a parent is its own root. The object must not be null, since the loop
    // reads its parent at once.
    const QObject *root = object;
    while (root->parent())
        root = root->parent();
    return root;
}

// Both refusals come before the write, so a rejected name leaves the component with its old one.
bool setName(QObject *component, const QString &value)
{
    if (value.isEmpty() || qiv::vcl::findOwnedComponent(nameRoot(component), value, component))
        return false;
    component->setObjectName(value);
    return true;
}

// False when the text does not fit the property.
bool setFromText(QObject *component, const PublishedProperty &p, const QString &value)
{
    const quint8 kind = TObjInfo::typeKind(p);
    const bool stringKind = kind == tkString || kind == tkLString || kind == tkWString;
    // CommonPropsOfList shows a blank where components differ, so writing that blank back must
    // leave their values alone. This also has to stay ahead of the switch, because the tkChar case
    // reads the first character.
    if (value.isEmpty() && !stringKind)
        return true;
    switch (kind) {
    case tkInteger:
    case tkInt64: {
        const std::optional<qint64> number = integerFromText(value);
        if (!number)
            return false;
        if (kind == tkInt64)
            return p.write(component, QVariant(*number));
        // Checked before narrowing to int: 2147483648 parses as a 64-bit number but is refused
        // here instead of wrapping to a negative value.
        if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
            return false;
        return p.write(component, QVariant(int(*number)));
    }
    case tkChar:
        // Only the first character counts. A property declared as QChar gets a QChar, any other a
        // string of one character.
        if (p.meta.metaType().id() == QMetaType::QChar)
            return p.write(component, QVariant(value.at(0)));
        return p.write(component, QVariant(QString(value.at(0))));
    case tkEnumeration: {
        // This type kind also covers properties that have no enumerator to search; they take
        // "True" or "False" in any case, and "1" is refused.
        if (p.kind != PublishedProperty::Kind::Enum) {
            if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return p.write(component, true);
            if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return p.write(component, false);
            return false;
        }
        const std::optional<int> member = enumFromText(p.meta.enumerator(), value);
        // The test asks whether a member was found, not for its value, so a member whose value is
        // 0 is still written.
        return member && p.write(component, *member);
    }
    case tkFloat: {
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        return ok && p.write(component, number);
    }
    case tkString:
    case tkLString:
    case tkWString:
        if (TObjInfo::isNameProperty(p))
            return setName(component, value);
        return p.write(component, value);
    // Other kinds report success with nothing written, so no exception follows.
    default: return true;
    }
}

} // namespace

void SplitPropList(const QStringList &Lines, QStringList &Names, QStringList &Captions)
{
    Names.clear();
    Captions.clear();
    for (const QString &line : Lines) {
        // Only the first bar divides the line: "Tag|A|B" gives the name "Tag" and the caption
        // "A|B".
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        Names << (bar < 0 ? line : line.left(bar));
        Captions << (bar < 0 ? line : line.mid(bar + 1));
    }
}

void OrderByNames(const QStringList &Names, QStringList &CommonNames, QStringList &CommonValues)
{
    // Positions are sorted rather than strings, so names and values move by the same permutation.
    // With Names A, B, C and common names C, X, A the ranks are 2, 3, 0 and the result is A, C, X.
    QList<int> order(CommonNames.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto rank = [&](int i) {
        const int at = indexOfName(Names, CommonNames.at(i));
        return at < 0 ? int(Names.size()) : at;
    };
    // Names missing from the list share the last rank; the stable sort keeps them in their earlier
    // order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    QStringList names;
    QStringList values;
    for (int i : order) {
        names << CommonNames.at(i);
        // Yields an empty text when there are fewer values than names, so both results have the
        // same length.
        values << CommonValues.value(i);
    }
    CommonNames = names;
    CommonValues = values;
}

QString CaptionOf(const QString &Name, const QStringList &Names, const QStringList &Captions)
{
    const int at = indexOfName(Names, Name);
    // An unknown name arrives as -1 and is reported with that index. The second test covers a
    // caption list shorter than the name list.
    if (at < 0 || at >= Captions.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(at));
    return Captions.at(at);
}

void SetPropOnSelection(const QList<QObject *> &Components, const QString &PropName, const QString &Value)
{
    if (PropName.isEmpty())
        return;
    for (QObject *component : Components) {
        // CommonPropsOfList skips null entries too, so the values shown and the values written
        // concern the same components.
        if (!component)
            continue;
        const std::optional<PublishedProperty> p = findListed(component, PropName);
        if (!p || !setFromText(component, *p, Value))
            illegal(Value, PropName);
    }
}

void CommonPropsOfList(const QList<QObject *> &Components, const QStringList &Allowed,
                       const QStringList &LeftOut, QStringList &Values, QStringList &CommonNames)
{
    Values.clear();
    CommonNames.clear();
    QList<const QObject *> live;
    for (const QObject *component : Components) {
        if (component)
            live << component;
    }
    // Without this an empty selection would pass the size comparison below with 0 on both sides,
    // and live.first() would read an empty list.
    if (live.isEmpty())
        return;
    for (const QString &name : Allowed) {
        // The allowed list may repeat a name, as the node forms' list does with "Layout"; only its
        // first place counts.
        if (indexOfName(CommonNames, name) >= 0)
            continue;
        if (live.size() > 1 && indexOfName(LeftOut, name) >= 0)
            continue;
        QList<PublishedProperty> found;
        for (const QObject *component : live) {
            const std::optional<PublishedProperty> p = findListed(component, name);
            if (!p)
                break;
            found << *p;
        }
        // The search stops at the first component without the property, so a shorter list means
        // the name is not common. Equal sizes also let found.at(i) pair with live.at(i).
        if (found.size() != live.size())
            continue;
        QString value = TObjInfo::valueText(live.first(), found.first());
        // Ends as soon as the text is blank: for widths 80, 120 and 80 the second component clears
        // it and the third is not read.
        for (int i = 1; i < live.size() && !value.isEmpty(); ++i) {
            switch (TObjInfo::typeKind(found.at(i))) {
            case tkInteger:
            case tkChar:
            case tkEnumeration:
            case tkFloat:
            case tkSet:
                if (TObjInfo::valueText(live.at(i), found.at(i)) != value)
                    value.clear();
                break;
            case tkString:
            case tkLString:
            case tkWString: break;
            case tkClass:
                // A component all of them name (their data source) shows, so that the actions that
                // read it from the grid (the field chooser of "DataField") work on a selection.
                if (found.at(i).kind != PublishedProperty::Kind::Reference
                    || TObjInfo::valueText(live.at(i), found.at(i)) != value)
                    value.clear();
                break;
            default: value.clear(); break;
            }
        }
        CommonNames << name;
        Values << value;
    }
}
