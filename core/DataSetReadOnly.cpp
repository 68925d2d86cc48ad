/*
 * Finds a dataset's kind by trying casts in turn and sets that kind's own switch, either directly
 * or between a close and an open.
 */
#include "core/DataSetReadOnly.h"

#include "platform/data/TADOTable.h"
#include "platform/data/TCustomADODataSet.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

namespace qiv::core {

void setDataSetReadOnly(TDataSet *ADataSet, bool AReadOnly)
{
    // TADOTable is tried before its more general base TCustomADODataSet, which would otherwise
    // catch it; null or another kind matches nothing and is left alone.
    if (auto *adoTable = qobject_cast<TADOTable *>(ADataSet))
        adoTable->SetReadOnly(AReadOnly);
    else if (auto *table = qobject_cast<TTable *>(ADataSet))
        table->SetReadOnly(AReadOnly);
    else if (auto *ado = qobject_cast<TCustomADODataSet *>(ADataSet))
        ado->SetLockType(AReadOnly ? ltReadOnly : ltOptimistic);
    else if (auto *query = qobject_cast<TQuery *>(ADataSet))
        query->SetRequestLive(!AReadOnly);
}

void reopenReadOnly(TDataSet *ADataSet, bool AReadOnly)
{
    if (!ADataSet)
        return;
    ADataSet->Close();
    setDataSetReadOnly(ADataSet, AReadOnly);
    // Runs even if the dataset was closed on entry, so it ends up open.
    ADataSet->Open();
}

} // namespace qiv::core
