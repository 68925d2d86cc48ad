#pragma once

#include "platform/pascal/NativeCall.h"

#include <span>

namespace qiv::pascal {
class ApiBuilder;
}

namespace qiv::scripting {

// One registration of the run-time library: the declaration as scripts see it and the routine.
struct RtlRegistration {
    const char *heading;
    pascal::NativeFnPtr fn;
    const char *recordType = nullptr; // the record type the routine fills, handed to it as its datum
};

// The 178 registrations in their order. A name registered twice for one number of parameters
// reaches its first registration, for another number the call of that many arguments reaches the
// second; the names of the engine's own routines (IntToStr, Copy, Pos, Trim, ...) reach the engine's.
std::span<const RtlRegistration> rtlRegistrations();

} // namespace qiv::scripting

// Registers the run-time library's routines, first of the function libraries.
void RegisterRtlFunctions(qiv::pascal::ApiBuilder &x);
