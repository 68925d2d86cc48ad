#pragma once

class TDataSet;

namespace qiv::data {

// CreateDataSet of the datasets that can hold their records in memory: a closed dataset without
// FieldDefs takes them from its persistent data fields (raising when it has none either), then
// opens with `creating` set, by which its CreateStore makes an empty store of FieldDefs.
void createDataSet(TDataSet &dataSet, bool &creating);

} // namespace qiv::data
