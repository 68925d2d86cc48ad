#include "tests/design-tools/FieldGrid_helper.h"

#include "design-tools/FieldListGrid.h"

#include "core/TFieldProp.h"

#include <QtTest/QTest>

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
    for (int row = 1; row <= grid->fieldCount(); ++row)
        if (grid->fieldAt(row)->NAME() == name)
            return row;
    return -1;
}

QPoint cellCentre(designtools::FieldListGrid *grid, int column, int row)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void doubleClickCell(designtools::FieldListGrid *grid, int column, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, column, row));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, column, row));
}

} // namespace qiv::test
