#pragma once

#include <QtCore/QStringList>

class TQueryCell;

namespace qiv::designtools {

// The SQL lines a cell's stored design gives, built without any window: none when the cell keeps
// no design. A design that cannot be read is reported naming the node, and the cell's own SQL
// lines come back, so the cell runs what it has.
QStringList buildDesignedSQL(TQueryCell &cell);

// Makes the query, report, chart and query-entry cells build their SQL from their designs and
// open the SQL designers; called once at start-up.
void installSqlDesigners();

} // namespace qiv::designtools
