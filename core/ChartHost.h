#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;
class TDataSet;
class TSeSkinEngine;

namespace qiv::core {

// What chart cells, the query result form and the SQL designers need of the chart windows above
// them. Filled at start-up by the library that has the charts; the commands that open a chart
// window call them through required().
struct ChartHost
{
    // The chart window over a dataset, from the series lists (names, classes, X and Y fields), not
    // yet shown; the caller owns it. Empty or nullptr: no window.
    std::function<QWidget *(const QString &caption, TDataSet *, const QStringList &names, const QStringList &types,
                            const QStringList &xValues, const QStringList &yValues, bool designing, TSeSkinEngine *)>
        createChartDlg;
    // The chart window with its design panel, shown modally over the dataset: when the
    // administrator changed the series, the four lists take the new definition and the answer is
    // true; otherwise they stay as they were.
    std::function<bool(const QString &caption, TDataSet *, QStringList &names, QStringList &types,
                       QStringList &xValues, QStringList &yValues, TSeSkinEngine *)>
        designChart;
    // The four-chart window over the dataset, shown modally with an empty definition that is
    // dropped when it closes.
    std::function<void(const QString &caption, TDataSet *, TSeSkinEngine *)> showChartDlg4;
};

ChartHost &chartHost();
void setChartHost(ChartHost host);

} // namespace qiv::core
