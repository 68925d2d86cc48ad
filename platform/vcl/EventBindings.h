#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QObject;

namespace qiv::vcl {

// An event property of a component ("OnClick") and the name of the handler a stream gives it
// ("AOnClick"). Controls publish no event properties of their own: the streams keep these on the
// component, in the order read, and write them back after its other properties, so a layout read
// and written again is the same bytes. What the handlers do is for the form that owns the
// component to wire (a name alone runs nothing).
struct EventBinding
{
    QString event;
    QString handler;
};

QList<EventBinding> eventBindings(const QObject *component);
// Replaces the handler of the event (any case), or adds the event at the end; an empty handler
// removes it.
void setEventBinding(QObject *component, const QString &event, const QString &handler);
// "On" followed by a capital letter, as event properties are named.
bool isEventPropertyName(QStringView name);

} // namespace qiv::vcl
