#pragma once

#include <exception>

class QWidget;
class TQueryCell;

namespace qiv::designtools {

// Tells the user that the stored SQL design of the cell's node cannot be read (context
// "sqlDesign.damagedDesign"), naming the node; the cell goes on with the SQL it has.
void warnDamagedDesign(QWidget *parent, TQueryCell &cell, const std::exception &error);

} // namespace qiv::designtools
