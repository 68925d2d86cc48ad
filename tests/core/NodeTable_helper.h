#pragma once

#include "SqliteDatabases_helper.h"

#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

namespace qiv::test {

// The platform database "aq" on a temporary SQLite file with every platform table, and its node
// table aq_Cells bound as the main window binds it: a closed table and a data source over it.
// SysDatabaseName is "aq" while the fixture lives; it and HiddenNodes are cleared when it goes.
class NodeTableFixture
{
public:
    NodeTableFixture();
    ~NodeTableFixture();

private:
    SqliteDatabases m_files;

public:
    TTable table;
    TDataSource source;
};

} // namespace qiv::test
