#pragma once

#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorEventHost.h"

#include <functional>

class QWidget;
class TCustomInspector;
class TDsnInspector;
class TNodeForm;

namespace qiv::shell {

// The "..." actions of a node form's inspector: the table's, with the form's routing handlers
// linking the events and the form offering its data sources.
qiv::designer::InspectorButtonActions inspectorActionsFor(
    TNodeForm &form, qiv::designer::InspectorFormProfile profile = qiv::designer::InspectorFormProfile::dataEntry());
// Makes the actions the inspector's OnBtnClick over the form's data sources and dialogs; the
// grid's values come from the inspector's window.
void connectInspectorActions(TDsnInspector &inspector, QWidget &form, qiv::designer::InspectorButtonActions actions);
// What the form's "..." actions differ in: the query-entry, mail, navigation and custom forms
// have their own, every other node form the data-entry form's.
qiv::designer::InspectorFormProfile inspectorProfileOf(const TNodeForm &form);

// The inspector of a designable form of this library (a node form, the start screen): owned by
// the form, with the node forms' property lists, the form's cell and "..." actions, and the
// program folder for its icons.
TCustomInspector *makeFormInspector(QWidget *form, TCustomDBCell *cell, const QString &programFolder);
// Installs makeFormInspector as the designer's inspector factory and the events page over the
// designed controls' routes, whose double-click opens the script event editor (modal) at the
// event's script. app/ calls it once at start-up.
void installFormInspector();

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
