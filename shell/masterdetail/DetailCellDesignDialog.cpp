/*
 * Keeps one pointer for the whole program, null until set; it does not own the dialog.
 */
#include "shell/masterdetail/DetailCellDesignDialog.h"

namespace qiv::shell {

namespace {
DetailCellDesignDialog *g_current = nullptr;
}

DetailCellDesignDialog *currentDetailCellDesignDialog()
{
    return g_current;
}

void setCurrentDetailCellDesignDialog(DetailCellDesignDialog *ADialog)
{
    g_current = ADialog;
}

} // namespace qiv::shell
