/*
 * Translates between components and dotted names in both directions, through one finder shared by
 * the whole process. A name is handed out only after looking it up has led back to the same
 * component.
 */
#include "platform/vcl/GlobalComponents.h"

#include "platform/vcl/Component.h"

#include <QtCore/QObject>

namespace qiv::vcl {

namespace {

GlobalFormFinder &globalFormFinder()
{
    static GlobalFormFinder finder;
    return finder;
}

} // namespace

void setGlobalFormFinder(GlobalFormFinder finder)
{
    globalFormFinder() = std::move(finder);
}

QObject *findGlobalComponent(QStringView qualifiedName)
{
    const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
    const GlobalFormFinder &finder = globalFormFinder();
    // An index of 0 means an empty form name and -1 no dot; only the first dot splits, so "A.B.C"
    // asks form A for "B.C".
    if (dot <= 0 || !finder)
        return nullptr;
    QObject *form = finder(qualifiedName.left(dot));
    return form ? findOwnedComponent(form, qualifiedName.mid(dot + 1)) : nullptr;
}

QString globalComponentName(const QObject *component)
{
    if (!component || component->objectName().isEmpty())
        return QString();
    const QObject *form = component;
    while (form->parent())
        form = form->parent();
    if (form == component || form->objectName().isEmpty())
        return QString();
    const QString name = form->objectName() + QLatin1Char('.') + component->objectName();
    return findGlobalComponent(name) == component ? name : QString();
}

} // namespace qiv::vcl
