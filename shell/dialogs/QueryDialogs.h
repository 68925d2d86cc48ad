#pragma once

namespace qiv::core {
struct QueryCellHost;
}

namespace qiv::shell {

// Lets the cells below ask query parameters and open the find dialog; app/ calls it once at
// start-up.
void installQueryDialogs(qiv::core::QueryCellHost &host);

} // namespace qiv::shell
