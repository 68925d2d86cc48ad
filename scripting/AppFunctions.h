#pragma once

namespace qiv::pascal {
class ApiBuilder;
}

// Registers the application library's routines, after the run-time library: for now the user
// picker of the users and workflow administration (GetSendUser).
void RegisterAppFunctions(qiv::pascal::ApiBuilder &x);
