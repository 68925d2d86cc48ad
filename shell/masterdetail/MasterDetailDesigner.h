#pragma once

#include <QtCore/QString>

class QWidget;
class TSeSkinEngine;
class TTableCell;

// Records the detail table of a data-entry master as the cell design dialog confirms it: the row of
// that master and detail table gets the detail cell's stream (its alias and layout stay), or, when
// there is none, a new row is added under the alias the user gives (the table name when the box is
// cancelled). Nothing without a detail table name or a master id. An error while writing is shown,
// and the dialog that called goes on. The row goes only over what the detail was read from
// (MasterDetailLinks::rowReadOf), asking when another program stored it since; false when the user
// chose 取消 there, to go on editing the detail.
bool ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, const QString &ADetailTableName, QWidget *parent = nullptr);
// The entry of the cell design dialog of a detail table: with AShowList the list of the master's
// details (the detail's MasterName and AMasterId) is shown modally; otherwise the detail is
// recorded as above under its own table name (false: go on editing).
bool ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, bool AShowList, TSeSkinEngine *ASkinEngine);
