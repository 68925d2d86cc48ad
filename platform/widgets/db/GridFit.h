#pragma once

#include <QtCore/QList>

namespace qiv::controls {

// What fitting the columns of a grid to its client width needs to know.
struct ColumnFit
{
    QList<int> widths;      // every data column, in order
    int first = 0;          // the first column that is scaled; those before it keep their widths
    int lineWidth = 0;      // the grid line width when vertical lines are drawn, else 0
    int clientWidth = 0;
    int indicatorOffset = 0; // 1 when the indicator column is shown
};

// Scales the columns from `first` on so that all columns end exactly at the client's right edge.
// The column that takes the rounding remainder rotates with `counter` (advanced on every call that
// scales), so repeated fitting does not always widen the same column. When the fixed part leaves
// less than a pixel per scaled column, the column before `first` gives up the difference. Nothing
// changes when the columns already end at the edge or there is no width left to scale.
QList<int> fitColumns(const ColumnFit &fit, int &counter);

} // namespace qiv::controls
