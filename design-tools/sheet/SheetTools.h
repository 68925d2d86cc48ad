#pragma once

namespace qiv::designtools {

// Makes the spreadsheet-report module of this process and fills the hosts through which the
// node forms (template manager, printed form) and the scripts (template reports, dataset list)
// reach it. Called once at start-up.
void installSheetTools();

} // namespace qiv::designtools
