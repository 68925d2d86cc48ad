#pragma once

#include "platform/data/TDataSet.h"

// What TDataset.Create gives a script: a dataset of the base class, with no records of its own.
// It holds fields, definitions, events and data sources like any dataset, and refuses to open.
class PlainDataSet : public TDataSet
{
public:
    explicit PlainDataSet(QObject *AOwner = nullptr) : TDataSet(AOwner) {}

protected:
    // Raises EDatabaseError: nothing gives this dataset records.
    std::unique_ptr<qiv::data::RecordStore> CreateStore() override;
};
