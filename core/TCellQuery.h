#pragma once

#include "core/CellDataSet.h"

#include "platform/data/TQuery.h"

// A database-engine query whose events run its cell's scripts; after a delete and on refresh it
// reloads its cell's dataset in place.
class TCellQuery : public qiv::core::CellDataSet<TQuery>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCellQuery(QObject *AOwner = nullptr);

    // Run the event named after the dataset followed by ".OnValidate", ".OnSetDefault" (a record's
    // default values) and ".OnCellDblClick" (a cell of its grid double-clicked).
    void DoValidate() { DoValidateEvent(); }
    void DoSetDefault() { fire(QStringLiteral(".OnSetDefault"), qiv::core::CellEventPolicy::Plain); }
    void DoCellDblClick() { fire(QStringLiteral(".OnCellDblClick"), qiv::core::CellEventPolicy::Plain); }
};
