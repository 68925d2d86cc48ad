#pragma once

#include <functional>

class TDataSet;
class TQueryCell;
class TSeSkinEngine;

namespace qiv::core {

// The dialogs query cells open, which live with the node forms above them: the parameter dialog
// and the find dialog. The node forms' library fills it at start-up.
struct QueryDialogHost
{
    // Asks the query's parameter values; true when confirmed. Empty: the stored values are used.
    std::function<bool(TQueryCell &)> editParams;
    // The find dialog over a dataset; mode 2 is filter-only. Empty: nothing is shown.
    std::function<void(TDataSet *, int, TSeSkinEngine *)> showFindDialog;
};

QueryDialogHost &queryDialogHost();
void setQueryDialogHost(QueryDialogHost host);

} // namespace qiv::core
