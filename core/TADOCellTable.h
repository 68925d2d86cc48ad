#pragma once

#include "core/CellDataSet.h"

#include "platform/data/TADOTable.h"

// The data-entry cells' table: its dataset events run the cell's scripts of the same names.
class TADOCellTable : public qiv::core::CellDataSet<TADOTable>
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TADOCellTable(QObject *AOwner = nullptr);
};

namespace qiv::core {
// The connection string of the cells' ADO datasets: the platform database, the file DBFilePath or,
// when the settings put the main database on a server, that server's database (the string holds
// no password: the main database object lends its own). Datasets on the same database share one
// underlying connection.
QString platformConnectionString();
}
