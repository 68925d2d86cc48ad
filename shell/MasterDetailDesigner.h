#pragma once

#include <QtCore/QString>

class QWidget;
class TTableCell;

// Records the detail table of a data-entry master as the cell design dialog confirms it: the row of
// that master and detail table gets the detail cell's stream (its alias and layout stay), or, when
// there is none, a new row is added under the alias the user gives (the table name when the box is
// cancelled). Nothing without a detail table name or a master id. An error while writing is shown,
// and the dialog that called goes on.
void ShowMasterDetailDesigner(TTableCell *ADetail, int AMasterId, const QString &ADetailTableName, QWidget *parent = nullptr);
