/*
 * Gives the query cell host its parameter editor and find dialog as callbacks without captures, so
 * they depend on no object's lifetime.
 */
#include "shell/QueryDialogs.h"

#include "shell/TDBFindForm.h"
#include "shell/TParamDialog.h"

#include "core/QueryCellHost.h"

namespace qiv::shell {

void installQueryDialogs(qiv::core::QueryCellHost &host)
{
    host.editParams = [](TQueryCell &cell) { return EditQueryCellParams(&cell); };
    host.showFindDialog = [](TDataSet *dataSet, int mode, TSeSkinEngine *skin) { ShowDBFindDialog(dataSet, mode, skin); };
}

} // namespace qiv::shell
