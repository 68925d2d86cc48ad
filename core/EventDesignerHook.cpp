#include "core/EventDesignerHook.h"

namespace qiv::core {

namespace {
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

QWidget *CreateEventDesigner(TCustomDBCell &cell, TFieldPropList *fields, TSeSkinEngine *skin, bool flag,
                             const QString &eventName)
{
    return factory() ? factory()(cell, fields, skin, flag, eventName) : nullptr;
}

} // namespace qiv::core
