#pragma once

#include <QtCore/QString>

class TTableCell;

namespace qiv::shell {

// What the detail list of a data-entry master does with the cell design dialog of a detail table
// that opened it: the dialog lives in a library above this one and makes itself the current one
// while it is shown (one at a time), so that the list can hand it another detail and confirm it.
class DetailCellDesignDialog
{
public:
    virtual ~DetailCellDesignDialog() = default;

    // The detail cell being designed; the dialog keeps it.
    virtual TTableCell *cell() = 0;
    // Sets the cell's table and reads its dictionary fields again.
    virtual void SetTableName(const QString &AName) = 0;
    // Empties the index-field box.
    virtual void clearIndexFields() = 0;
    // Confirms the dialog: stores the detail and closes.
    virtual void OKClick() = 0;
};

// The dialog shown now, or nullptr.
DetailCellDesignDialog *currentDetailCellDesignDialog();
// The dialog sets itself when it is shown and nullptr when it closes.
void setCurrentDetailCellDesignDialog(DetailCellDesignDialog *ADialog);

} // namespace qiv::shell
