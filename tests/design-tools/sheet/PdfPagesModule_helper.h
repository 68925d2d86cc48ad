#pragma once

namespace qiv::test {

// Points the design tools at the PDF module of this build, as the start-up points them at the one
// beside the program. Every test that shows a workbook's printed pages calls it first.
void usePdfPagesModule();

} // namespace qiv::test
