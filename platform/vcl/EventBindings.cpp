/*
 * Holds the process's one set of event functions, whose members are empty until setEventBindings
 * replaces them.
 */
#include "platform/vcl/EventBindings.h"

namespace qiv::vcl {

namespace {

EventBindings &installed()
{
    static EventBindings bindings;
    return bindings;
}

} // namespace

const EventBindings &eventBindings()
{
    return installed();
}

void setEventBindings(EventBindings bindings)
{
    installed() = std::move(bindings);
}

} // namespace qiv::vcl
