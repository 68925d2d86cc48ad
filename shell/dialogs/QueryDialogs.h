#pragma once

namespace qiv::core {
struct QueryDialogHost;
}

namespace qiv::shell {

// Lets the cells below ask query parameters and open the find dialog; app/ calls it once at
// start-up.
void installQueryDialogs(qiv::core::QueryDialogHost &host);

} // namespace qiv::shell
