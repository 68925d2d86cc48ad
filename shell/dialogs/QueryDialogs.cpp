/*
 * Fills two callbacks of the host with the shell's dialogs, so that the cells below open them
 * through the host alone.
 */
#include "shell/dialogs/QueryDialogs.h"

#include "shell/dialogs/TDBFindForm.h"
#include "shell/dialogs/TParamDialog.h"

#include "core/QueryDialogHost.h"

namespace qiv::shell {

void installQueryDialogs(qiv::core::QueryDialogHost &host)
{
    host.editParams = [](TQueryCell &cell) { return EditQueryCellParams(&cell); };
    host.showFindDialog = [](TDataSet *dataSet, int mode, TSeSkinEngine *skin) { ShowDBFindDialog(dataSet, mode, skin); };
}

} // namespace qiv::shell
