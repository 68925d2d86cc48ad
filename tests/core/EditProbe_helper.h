#pragma once

class TDataSet;

namespace qiv::test {

// Whether the dataset takes an edit (it is opened first when closed): its own refusal, a
// read-only dataset's error, says no. The edit is cancelled again.
bool takesAnEdit(TDataSet *ds);

} // namespace qiv::test
