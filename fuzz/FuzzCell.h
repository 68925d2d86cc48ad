#pragma once

#include "core/TCustomDBCell.h"

// A data cell that streams the base part of the cell stream and then its event block, the two
// parts every data cell's stream holds. It has no dataset, so reading it touches no database.
class FuzzCell : public TCustomDBCell
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit FuzzCell(QObject *parent = nullptr) : TCustomDBCell(parent) {}

    TDataSet *CreateDataset() override { return nullptr; }
    void Store(TWriter &AWriter) override;
    void Load(TReader &AReader) override;
};
