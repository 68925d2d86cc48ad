#pragma once

namespace qiv::core {
struct ExpressionHost;
}

namespace qiv::expr {

// Lets query cells run their ":" commands in the expression language, and the lookup helpers
// show a dataset to it while they ask parameters; app/ calls it once at start-up. A command sees
// the process-wide datasets and variables.
void registerQueryCommands(qiv::core::ExpressionHost &host);

} // namespace qiv::expr
