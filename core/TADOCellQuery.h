#pragma once

#include "core/CellDataSet.h"

#include "platform/data/TADOQuery.h"

// The query-entry cells' dataset: its dataset events run the cell's scripts of the same names.
class TADOCellQuery : public qiv::core::CellDataSet<TADOQuery>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TADOCellQuery(QObject *AOwner = nullptr);
};
