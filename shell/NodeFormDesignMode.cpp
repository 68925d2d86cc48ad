#include "shell/NodeFormDesignMode.h"

#include "shell/ControlEventRoute.h"
#include "shell/TNodeForm.h"

#include "designer/FormDesignMode.h"

#include "platform/vcl/EventBindings.h"

#include <QtWidgets/QWidget>

namespace qiv::shell {

bool NodeFormDesignMode::startDesign(TNodeForm &form, TDsnStage &stage)
{
    return qiv::designer::startFormDesign(&form, &stage, form.CELL());
}

void NodeFormDesignMode::endDesign(TNodeForm &form, TDsnStage &)
{
    qiv::designer::endFormDesign(&form, form.CELL());
}

void NodeFormDesignMode::toggleInspector(TNodeForm &form)
{
    qiv::designer::toggleFormDesignTools(&form);
}

void installFormEventBindings()
{
    qiv::vcl::EventBindings bindings;
    bindings.handlersOf = [](const QObject *component) {
        QList<std::pair<QString, QString>> bound;
        const auto *control = qobject_cast<const QWidget *>(component);
        const ControlEventRoute *route = control ? ControlEventRoute::find(control) : nullptr;
        if (!route)
            return bound;
        for (const char *event : {"OnChange", "OnClick", "OnKeyDown", "OnKeyPress", "OnMouseMove", "OnCellClick"}) {
            const QString name = QString::fromLatin1(event);
            const QString handler = route->handlerName(name);
            if (!handler.isEmpty())
                bound.append({name, handler});
        }
        return bound;
    };
    bindings.bind = [](QObject *root, QObject *component, const QString &event, const QString &handler) {
        auto *form = qobject_cast<TNodeForm *>(root);
        auto *control = qobject_cast<QWidget *>(component);
        return form && control && form->routeControlEvent(control, event, handler);
    };
    qiv::vcl::setEventBindings(std::move(bindings));
}

} // namespace qiv::shell
