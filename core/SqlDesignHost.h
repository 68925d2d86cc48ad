#pragma once

#include <QtCore/QStringList>

#include <functional>

class TQueryCell;
class TSeSkinEngine;

namespace qiv::core {

// What query cells need of the SQL designers above them: the SQL built from a cell's design and
// the two visual designers. Filled at start-up by the library that has the designers; the design
// commands call the designers through required().
struct SqlDesignHost
{
    // Builds the SQL lines of the cell from its BUILDDATA. Empty: no SQL is generated.
    std::function<QStringList(TQueryCell &)> buildSQL;
    // Runs the query designer for the cell; 1 when it wrote into the cell.
    std::function<int(TQueryCell &, TSeSkinEngine *)> executeQueryDesigner;
    // Runs the query-entry designer for the cell (its detail variant for the detail query of a
    // master/detail form); 1 when the user confirmed.
    std::function<int(TQueryCell &, TSeSkinEngine *, bool detail)> executeQueryTableDesigner;
};

SqlDesignHost &sqlDesignHost();
void setSqlDesignHost(SqlDesignHost host);

} // namespace qiv::core
