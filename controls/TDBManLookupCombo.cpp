/*
 * Refreshes a lookup list: a TQuery together with the edited dataset, null when there is no data
 * source, and anything else through the base class.
 */
#include "controls/TDBManLookupCombo.h"

#include "core/LookupQueries.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TQuery.h"

TDBManLookupCombo::TDBManLookupCombo(QWidget *AOwner) : TAdvDBLookupCombo(AOwner) {}

void TDBManLookupCombo::RefreshLookupDataset(TDataSet *ADataset)
{
    auto *query = qobject_cast<TQuery *>(ADataset);
    if (!query) {
        TAdvDBLookupCombo::RefreshLookup(ADataset);
        return;
    }
    RefreshLookupQuery(DataSource() ? DataSource()->DataSet() : nullptr, query);
}
