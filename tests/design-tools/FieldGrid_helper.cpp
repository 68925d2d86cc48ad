/*
 * Drives the cell property dialog's field grid and table chooser with mouse events, as a user
 * would, and turns field lists into strings that a test can compare. rowOf finds a field's row,
 * and doubleClickCell goes through cellCentre to turn a column and row into a point on the
 * viewport.
 */
#include "tests/design-tools/FieldGrid_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "design-tools/FieldListGrid.h"
#include "design-tools/TCellDesignDlg.h"

#include "core/TFieldProp.h"
#include "core/TSelectTableDlg.h"

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace qiv::test {

QStringList propNames(const TFieldPropList &list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.GetProp(i)->NAME();
    return names;
}

QStringList entriesOf(const TFieldPropList &list)
{
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        entries << (list.GetProp(i)->SELECTED() ? QString() : QStringLiteral("-")) + list.GetProp(i)->NAME();
    return entries;
}

int rowOf(designtools::FieldListGrid *grid, const QString &name)
{
    // Field rows run from 1 up to and including fieldCount; row 0 is not searched.
    for (int row = 1; row <= grid->fieldCount(); ++row)
        if (grid->fieldAt(row)->NAME() == name)
            return row;
    return -1;
}

QPoint cellCentre(designtools::FieldListGrid *grid, int column, int row)
{
    // The parameters come column first, while the model's index takes the row first. The point is
    // in viewport coordinates, so clicks go to the viewport and not to the grid.
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void doubleClickCell(designtools::FieldListGrid *grid, int column, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, column, row));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, column, row));
}

void browseForTable(TCellDesignDlg *dialog, const QString &table)
{
    // Set up before the click below, since a modal chooser holds up the code after that click.
    onModal<TSelectTableDlg>(
        [table](TSelectTableDlg *chooser) {
            auto *tables = chooser->findChild<QListWidget *>(QStringLiteral("lstTables"));
            QVERIFY(tables);
            const QList<QListWidgetItem *> found = tables->findItems(table, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            const QPoint at = tables->visualItemRect(found.first()).center();
            QTest::mouseClick(tables->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tables->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        },
        dialog);
    QTest::mouseClick(dialog->Browse, Qt::LeftButton);
}

} // namespace qiv::test
