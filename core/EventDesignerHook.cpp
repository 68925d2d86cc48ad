/*
 * One process-wide factory sits here, and a request for an event editor window is handed to
 * whichever was installed last.
 */
#include "core/EventDesignerHook.h"

#include "core/RequiredHook.h"

namespace qiv::core {

namespace {
// The function-local static is built on first call, so an early installer finds it ready.
EventDesignerFactory &factory()
{
    static EventDesignerFactory f;
    return f;
}
} // namespace

void setEventDesignerFactory(EventDesignerFactory f)
{
    factory() = std::move(f);
}

const EventDesignerFactory &eventDesignerFactory()
{
    return factory();
}

QWidget *CreateEventDesigner(TCustomDBCell &cell, TFieldPropList *fields, TSeSkinEngine *skin, bool flag,
                             const QString &eventName)
{
    return required(factory(), "EventDesignerFactory")(cell, fields, skin, flag, eventName);
}

} // namespace qiv::core
