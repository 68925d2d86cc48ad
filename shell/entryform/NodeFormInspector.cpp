/*
 * Joins the property inspector to the forms it edits. installFormInspector registers
 * makeFormInspector as the factory and a NodeFormEventHost for event properties. Each inspector
 * made gets button actions chosen by the kind of form; linking an event goes through the node
 * form, while the event host reads and clears links on the control's ControlEventRoute. The
 * callbacks hold forms and inspectors by QPointer, because they can outlive them.
 */
#include "shell/entryform/NodeFormInspector.h"

#include "shell/entryform/ControlEventRoute.h"
#include "shell/userforms/TAPNavigatorForm.h"
#include "shell/entryform/TCellQueryForm.h"
#include "shell/userforms/TMailForm.h"
#include "shell/entryform/TNodeForm.h"
#include "shell/userforms/TNullForm.h"
#include "shell/mainwin/TfmSplash.h"

#include "designer/inspector/InspectorFactory.h"
#include "designer/inspector/StandardInspectorLists.h"
#include "designer/inspector/TDsnInspector.h"
#include "designer/inspector/TInspectorFm.h"

#include "core/EventDesignerHook.h"
#include "core/TCustomDBCell.h"
#include "platform/widgets/db/TDataSetAction.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace qiv::shell {

qiv::designer::InspectorButtonActions inspectorActionsFor(TNodeForm &form, qiv::designer::InspectorFormProfile profile)
{
    qiv::designer::InspectorButtonActions actions(std::move(profile));
    QPointer<TNodeForm> self(&form);
    actions.linkEvent = [self](QObject *target, const QString &event, const QString &handler) {
        auto *control = qobject_cast<QWidget *>(target);
        // Linking fails with false when the form is gone or the target is no widget, before any
        // route is touched.
        return self && control && self->routeControlEvent(control, event, self->stageHandlerName(handler));
    };
    // The engine the form was run with: "SkinEngine" and "SeSkinEngine" hand it to the targets.
    actions.skinEngine = [self]() -> QObject * { return self ? self->SKINENGINE() : nullptr; };
    // Its record actions (DataSetFirst1 to DataSetRefresh1), which "Action" gives a button.
    actions.actionList = [self] {
        // The list follows the numeric order of RecordAction, from 0 up to ActionCount, and is
        // empty once the form is gone.
        QList<TBasicAction *> list;
        for (int i = 0; self && i < TNodeForm::ActionCount; ++i)
            list << self->dataSetAction(TNodeForm::RecordAction(i));
        return list;
    };
    return actions;
}

void connectInspectorActions(TDsnInspector &inspector, QWidget &form, qiv::designer::InspectorButtonActions actions)
{
    QPointer<TDsnInspector> watched(&inspector);
    QPointer<QWidget> self(&form);
    inspector.OnBtnClick = [watched, self, actions](QObject *, const QList<QObject *> &targets, const QString &name,
                                                    QString &value) {
        if (!self)
            return;
        qiv::designer::InspectorButtonActions::Call call;
        call.parent = self;
        call.form = self;
        call.targets = targets;
        call.propName = name;
        // Points at the caller's string, so an action can change the value in place; the pointer
        // is good only during this call.
        call.value = &value;
        // Lets an action read another property's value from the inspector's grid; without the
        // inspector or its window it gets an empty string.
        call.gridValue = [watched](const QString &propName) {
            return watched && watched->window() ? watched->window()->gridValue(propName) : QString();
        };
        actions.run(call);
    };
}

qiv::designer::InspectorFormProfile inspectorProfileOf(const TNodeForm &form)
{
    using Profile = qiv::designer::InspectorFormProfile;
    // Most derived first: the mail and custom forms are data-entry forms too.
    if (qobject_cast<const TMailForm *>(&form))
        return Profile::mail();
    if (qobject_cast<const TNullForm *>(&form))
        return Profile::customForm();
    if (qobject_cast<const TAPNavigatorForm *>(&form))
        return Profile::navigation();
    if (qobject_cast<const TCellQueryForm *>(&form))
        return Profile::queryEntry();
    return Profile::dataEntry();
}

// Gives null without a form. A form that is neither a node form nor the start screen still gets an
// inspector, but its buttons have no actions connected here.
TCustomInspector *makeFormInspector(QWidget *form, TCustomDBCell *cell, const QString &programFolder)
{
    if (!form)
        return nullptr;
    auto *inspector = new TDsnInspector(form);
    qiv::designer::applyNodeFormInspectorSettings(*inspector);
    inspector->SetCell(cell);
    inspector->SetDllPath(programFolder);
    if (auto *node = qobject_cast<TNodeForm *>(form)) {
        connectInspectorActions(*inspector, *node, inspectorActionsFor(*node, inspectorProfileOf(*node)));
    } else if (qobject_cast<TfmSplash *>(form)) {
        // The start screen links no events: its actions are colours, pictures, files and fonts.
        connectInspectorActions(*inspector, *form,
                                qiv::designer::InspectorButtonActions(qiv::designer::InspectorFormProfile::startScreenForm()));
    }
    return inspector;
}

namespace {

// The event editor over the cell, at the event's script, until the user closes it.
bool openEventEditor(TCustomDBCell *cell, const QString &eventName)
{
    // False means that no editor was opened; true tells only that one was shown, not that the
    // script was changed.
    if (!cell)
        return false;
    QPointer<QWidget> editor = qiv::core::CreateEventDesigner(*cell, cell->FIELDPROPS(), nullptr, true, eventName);
    if (!editor)
        return false;
    // Closing must merely hide the editor: the loop below watches its visibility, and deleteLater
    // disposes of it afterwards.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Ends the wait also when the editor is destroyed instead of closed; the QPointer is null by
    // then, so the loop stops.
    QObject::connect(editor, &QObject::destroyed, &loop, &QEventLoop::quit);
    editor->show();
    // Events are processed in batches and the editor is checked after each, so the function
    // returns soon after the editor closes while the application keeps running.
    while (editor && editor->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (editor)
        editor->deleteLater();
    return true;
}

} // namespace

void installFormInspector()
{
    qiv::designer::setInspectorFactory(makeFormInspector);
    auto host = std::make_unique<NodeFormEventHost>();
    host->openEditor = openEventEditor;
    qiv::designer::setInspectorEventHost(std::move(host));
}

// Uses find, not of, so that asking for a name does not create a route. A component that is no
// widget has no route and gives an empty name.
QString NodeFormEventHost::handlerName(const QObject *component, const QString &event) const
{
    const ControlEventRoute *route = ControlEventRoute::find(qobject_cast<const QWidget *>(component));
    return route ? route->handlerName(event) : QString();
}

// An empty handler replaces the stored one. Signals and callbacks stay linked, but the lookup at
// the next firing finds nothing to call, and handlerName gives an empty string.
void NodeFormEventHost::unlink(QObject *component, const QString &event)
{
    if (ControlEventRoute *route = ControlEventRoute::find(qobject_cast<QWidget *>(component)))
        route->setHandler(event, ControlEventRoute::Handler());
}

// False also when no openEditor function has been set.
bool NodeFormEventHost::showEventDesigner(TCustomDBCell *cell, const QString &eventName)
{
    return openEditor && openEditor(cell, eventName);
}

} // namespace qiv::shell
