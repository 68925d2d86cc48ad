#pragma once

#include <QtCore/QPoint>
#include <QtCore/QStringList>

class TCellDesignDlg;
class TFieldPropList;

namespace qiv::designtools {
class FieldListGrid;
}

namespace qiv::test {

// The names of a field list in order.
QStringList propNames(const TFieldPropList &list);
// The same, "-name" for an entry that is not chosen.
QStringList entriesOf(const TFieldPropList &list);

// The row of the cell property dialog's field grid that shows the field (-1: none), the centre of
// a cell, and a user's double-click on it (the click before it included).
int rowOf(designtools::FieldListGrid *grid, const QString &name);
QPoint cellCentre(designtools::FieldListGrid *grid, int column, int row);
void doubleClickCell(designtools::FieldListGrid *grid, int column, int row);
// The cell property dialog's "..." and a double-click on the table in the chooser it opens.
void browseForTable(TCellDesignDlg *dialog, const QString &table);

} // namespace qiv::test
