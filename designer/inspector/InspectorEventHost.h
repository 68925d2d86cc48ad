#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QObject;
class TCustomDBCell;

namespace qiv::designer {

// What the inspector's events page needs of the libraries above it: which events a control
// fires, the routing handler each event names, and the event editor over the cell's scripts.
// The node forms' library installs one at start-up; without it the page shows the events of
// the built-in list, none of them linked, and no editor opens.
class InspectorEventHost
{
public:
    virtual ~InspectorEventHost() = default;

    // The events of the control, in the order the page lists them.
    virtual QStringList eventNames(const QObject *component) const;
    // The handler that the control's event names; empty when the event is not linked.
    virtual QString handlerName(const QObject *component, const QString &event) const;
    // Leaves the event without a handler.
    virtual void unlink(QObject *component, const QString &event);
    // Opens the event editor of the cell at the script of that name ("Button1.OnClick"),
    // creating the script when the cell has none of that name. False when no editor is there.
    virtual bool showEventDesigner(TCustomDBCell *cell, const QString &eventName);
};

InspectorEventHost &inspectorEventHost();
// app/ (or a test) installs the host once; nullptr puts the built-in one back.
void setInspectorEventHost(std::unique_ptr<InspectorEventHost> host);

// The events that the page lists for a control when the host knows no better: those a designed
// control may route to its scripts, and a grid's own.
QStringList defaultEventNames(const QObject *component);

} // namespace qiv::designer
