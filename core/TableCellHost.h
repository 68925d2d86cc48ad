#pragma once

#include <functional>

class TSeSkinEngine;
class TTableCell;

namespace qiv::core {

// The design dialogs of table cells, which live in a library above the cells. The program fills
// this once at start-up.
struct TableCellHost
{
    // The cell design dialog of an entry node; true when the design was confirmed and saved.
    std::function<bool(TTableCell &, bool shown, TSeSkinEngine *)> executeCellDesignDlg;
    // The same for the detail table of a master/detail form, whose layout the master keeps.
    std::function<bool(TTableCell &, bool shown, TSeSkinEngine *)> executeDetailCellDesignDlg;
};

TableCellHost &tableCellHost();
void setTableCellHost(TableCellHost host);

} // namespace qiv::core
