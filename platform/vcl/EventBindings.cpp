#include "platform/vcl/EventBindings.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace qiv::vcl {

namespace {

// Event and handler names in turns; a dynamic property, so it is no published property of the
// component and nothing streams it by itself.
constexpr char kBindings[] = "qivEventBindings";

} // namespace

QList<EventBinding> eventBindings(const QObject *component)
{
    QList<EventBinding> bindings;
    if (!component)
        return bindings;
    const QStringList pairs = component->property(kBindings).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        bindings.push_back({pairs[i], pairs[i + 1]});
    return bindings;
}

void setEventBinding(QObject *component, const QString &event, const QString &handler)
{
    if (!component || event.isEmpty())
        return;
    QStringList pairs = component->property(kBindings).toStringList();
    qsizetype at = -1;
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i].compare(event, Qt::CaseInsensitive) == 0)
            at = i;
    if (handler.isEmpty()) {
        if (at < 0)
            return;
        pairs.remove(at, 2);
    } else if (at >= 0) {
        pairs[at + 1] = handler;
    } else {
        pairs << event << handler;
    }
    component->setProperty(kBindings, pairs.isEmpty() ? QVariant() : QVariant(pairs));
}

bool isEventPropertyName(QStringView name)
{
    return name.size() > 2 && name.startsWith(QLatin1String("On")) && name.at(2).isUpper();
}

} // namespace qiv::vcl
