#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <utility>

class QObject;

namespace qiv::vcl {

// The event properties of components: an event ("OnClick") names a handler that the root (the
// form) publishes, and a component stream keeps that name. The forms that route their controls'
// events live above this library and install these functions at start-up; without them no event
// is written, and one read is passed over.
struct EventBindings
{
    // The component's bound events as (event, handler name), in a fixed order.
    std::function<QList<std::pair<QString, QString>>(const QObject *component)> handlersOf;
    // Binds the event to the root's handler of that name; false when the root publishes no such
    // handler or the component fires no such event (the event then stays unbound).
    std::function<bool(QObject *root, QObject *component, const QString &event, const QString &handler)> bind;
};

const EventBindings &eventBindings();
void setEventBindings(EventBindings bindings);

} // namespace qiv::vcl
