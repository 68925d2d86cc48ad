#pragma once

namespace qiv::test {

// Points the test program at the X display the test command starts (QIV_TEST_DISPLAY), before
// its application is made; false, with the reason said, when there is none.
bool useTestDisplay();

} // namespace qiv::test
