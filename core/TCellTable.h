#pragma once

#include "core/CellDataSet.h"

#include "platform/data/TTable.h"

// A database-engine table whose events run its cell's scripts: a free dataset on a designed form.
class TCellTable : public qiv::core::CellDataSet<TTable>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCellTable(QObject *AOwner = nullptr);

    // Runs the event named after the dataset followed by ".OnValidate".
    void DoValidate() { DoValidateEvent(); }
};
