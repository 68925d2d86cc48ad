#pragma once

namespace qiv::shell {

// Registers the node forms in the form-template registries (the entry and query-entry forms as
// "浏览编辑", their master/detail forms as "主副表") and gives the expression function
// RecordLocate the find dialog's locate; app/ calls it once at start-up, before any node runs.
void registerNodeForms();

} // namespace qiv::shell
