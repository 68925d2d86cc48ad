#pragma once

namespace qiv::controls {

// The default beep of the edits (a refused character, a page key at the end of the records).
// Counted, so that tests can tell a refusal from silence without a sound device.
void beep();
int beepCount();

} // namespace qiv::controls
