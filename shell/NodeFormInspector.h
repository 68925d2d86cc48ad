#pragma once

#include "designer/InspectorButtonActions.h"
#include "designer/InspectorEventHost.h"

#include <functional>

class TDsnInspector;
class TNodeForm;

namespace qiv::shell {

// The "..." actions of a node form's inspector: the table's, with the form's routing handlers
// linking the events and the form offering its data sources.
qiv::designer::InspectorButtonActions inspectorActionsFor(
    TNodeForm &form, qiv::designer::InspectorFormProfile profile = qiv::designer::InspectorFormProfile::dataEntry());
// Makes the actions the inspector's OnBtnClick; the grid's values come from its window.
void connectInspectorActions(TDsnInspector &inspector, TNodeForm &form, qiv::designer::InspectorButtonActions actions);

// The events page over the routes of the designed controls: the handler an event names is its
// route's, and unlinking clears the route. The event editor is the scripting library's, which
// app/ hands over.
class NodeFormEventHost : public qiv::designer::InspectorEventHost
{
public:
    QString handlerName(const QObject *component, const QString &event) const override;
    void unlink(QObject *component, const QString &event) override;
    bool showEventDesigner(TCustomDBCell *cell, const QString &eventName) override;

    std::function<bool(TCustomDBCell *cell, const QString &eventName)> openEditor;
};

} // namespace qiv::shell
