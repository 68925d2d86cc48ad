#pragma once

class TDataSet;

namespace qiv::core {

// Makes a closed dataset read-only, or writable again, whatever its kind: a table through its
// ReadOnly, an ADO query through its lock type, an engine query through its live-result switch.
// The script procedures Readonly and Readonly1 of the node forms use it, so that the flag a
// script sets is the one the dataset consults when it is asked to edit.
void setDataSetReadOnly(TDataSet *ADataSet, bool AReadOnly);

// Closes the dataset, switches it as above and opens it again; nothing without a dataset.
void reopenReadOnly(TDataSet *ADataSet, bool AReadOnly);

} // namespace qiv::core
