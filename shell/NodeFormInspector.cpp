/*
 * Joins the property inspector to the event routing of a node form. Two functions build the button
 * actions and hang them on the inspector's OnBtnClick, while the event host looks up and clears
 * handlers in each control's route. The closures can outlive the form and the inspector, so they
 * hold both by QPointer and test them before use.
 */
#include "shell/NodeFormInspector.h"

#include "shell/ControlEventRoute.h"
#include "shell/TNodeForm.h"

#include "designer/TDsnInspector.h"
#include "designer/TInspectorFm.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace qiv::shell {

qiv::designer::InspectorButtonActions inspectorActionsFor(TNodeForm &form, qiv::designer::InspectorFormProfile profile)
{
    qiv::designer::InspectorButtonActions actions(std::move(profile));
    QPointer<TNodeForm> self(&form);
    // False when the form is gone or the target is no widget; otherwise the handler name passes
    // through stageHandlerName before it is routed.
    actions.linkEvent = [self](QObject *target, const QString &event, const QString &handler) {
        auto *control = qobject_cast<QWidget *>(target);
        return self && control && self->routeControlEvent(control, event, self->stageHandlerName(handler));
    };
    return actions;
}

void connectInspectorActions(TDsnInspector &inspector, TNodeForm &form, qiv::designer::InspectorButtonActions actions)
{
    QPointer<TDsnInspector> watched(&inspector);
    QPointer<TNodeForm> self(&form);
    inspector.OnBtnClick = [watched, self, actions](QObject *, const QList<QObject *> &targets, const QString &name,
                                                    QString &value) {
        if (!self)
            return;
        qiv::designer::InspectorButtonActions::Call call;
        call.parent = self;
        call.form = self;
        call.targets = targets;
        call.propName = name;
        // Points at the caller's own string, so an action can change the value but must not keep
        // the pointer after this handler returns.
        call.value = &value;
        call.gridValue = [watched](const QString &propName) {
            return watched && watched->window() ? watched->window()->gridValue(propName) : QString();
        };
        actions.run(call);
    };
}

QString NodeFormEventHost::handlerName(const QObject *component, const QString &event) const
{
    const ControlEventRoute *route = ControlEventRoute::find(qobject_cast<const QWidget *>(component));
    return route ? route->handlerName(event) : QString();
}

void NodeFormEventHost::unlink(QObject *component, const QString &event)
{
    // An empty handler is what clears the event; a control without a route is left as it is.
    if (ControlEventRoute *route = ControlEventRoute::find(qobject_cast<QWidget *>(component)))
        route->setHandler(event, ControlEventRoute::Handler());
}

bool NodeFormEventHost::showEventDesigner(TCustomDBCell *cell, const QString &eventName)
{
    // The test comes first because calling an empty std::function throws; with no editor set the
    // answer is false.
    return openEditor && openEditor(cell, eventName);
}

} // namespace qiv::shell
