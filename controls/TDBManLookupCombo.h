#pragma once

#include "platform/widgets/db/TAdvDBLookupCombo.h"

// The lookup editor of a field whose dictionary entry names a lookup SQL: every refresh of the
// lookup dataset (each drop-down when AlwaysRefresh is set) reads its query again and asks its
// parameters, where expressions may refer to the current record of the edited dataset.
class TDBManLookupCombo : public TAdvDBLookupCombo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDBManLookupCombo(QWidget *AOwner = nullptr);

    // A dataset that is no engine query is simply read again.
    void RefreshLookupDataset(TDataSet *ADataset);
    void RefreshLookup(TDataSet *DataSet) override { RefreshLookupDataset(DataSet); }
};
