#pragma once

#include "platform/pascal/NativeCall.h"

#include <span>

namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

// One registration of the application library: the declaration as scripts see it and the routine.
struct AppRegistration {
    const char *heading;
    pascal::NativeFnPtr fn;
};

// The 99 registrations in their order. A name registered before (LastDelimiter, by the run-time
// library) keeps its first registration.
std::span<const AppRegistration> appRegistrations();

} // namespace qiv::scripting

// Registers the application library's routines, after the run-time library: opening nodes,
// queries and reports, SQL statements, deferred errors, the workflow, the users, mail information,
// settings and the values scripts share with each other and with the rest of the system.
void RegisterAppFunctions(qiv::pascal::ApiBuilder &x);
