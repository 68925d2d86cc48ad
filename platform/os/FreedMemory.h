#pragma once

namespace qiv::os {

// Hands what the allocator holds free back to the system. A message of tens of megabytes that was
// read, received or sent leaves its pages with the allocator when it is freed, and the process
// would stay as large as it was at its peak; called once such a message is let go.
void returnFreedMemory();

} // namespace qiv::os
