#pragma once

#include <QtCore/QStringList>

class TIniFile;
class TQueryCell;

namespace qiv::designtools {

// The SQL lines a cell's stored design gives, built without any window: none when the cell keeps
// no design. A design that cannot be read is reported naming the node, and the cell's own SQL
// lines come back, so the cell runs what it has.
QStringList buildDesignedSQL(TQueryCell &cell);

// Makes the query, report, chart and query-entry cells build their SQL from their designs and
// open the SQL designers; called once at start-up.
void installSqlDesigners();

// Keeps the SQL functions the query designers offer from the program's settings as the start-up
// read them, so no designer reads the settings file again.
void takeSqlFunctions(const TIniFile &settings);

} // namespace qiv::designtools
