#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;
class TDataSet;
class TQueryCell;
class TSeSkinEngine;

namespace qiv::core {

// What query, report and chart cells need of the libraries above them: the expression language,
// the visual query designer, the parameter and find dialogs, the report engine and the chart
// window. The program fills it once at start-up; a function left empty is a tool the program does
// not have, and the cells then go on as the comment of each says.
struct QueryCellHost
{
    // Evaluates an expression-language text (bytes in the system's encoding) for its effects;
    // raises on a syntax or run error. Empty: a query command does nothing.
    std::function<void(const QByteArray &)> evaluate;
    // Builds the SQL lines of the cell from its BUILDDATA. Empty: no SQL is generated.
    std::function<QStringList(TQueryCell &)> buildSQL;
    // Runs the query designer for the cell; 1 when the user confirmed. Empty: 0.
    std::function<int(TQueryCell &, TSeSkinEngine *)> executeQueryDesigner;
    // Runs the query-entry designer for the cell (its detail variant for the detail query of a
    // master/detail form); 1 when the user confirmed. Empty: 0.
    std::function<int(TQueryCell &, TSeSkinEngine *, bool detail)> executeQueryTableDesigner;
    // Asks the query's parameter values; true when confirmed. Empty: the stored values are used.
    std::function<bool(TQueryCell &)> editParams;
    // Lets expressions (a parameter named by one, say) read the current record of a dataset until
    // it is withdrawn again. Empty: expressions see only the datasets they already knew.
    std::function<void(TDataSet *)> addGlobalDataset;
    std::function<void(TDataSet *)> removeGlobalDataset;
    // The find dialog over a dataset; mode 2 is filter-only. Empty: nothing is shown.
    std::function<void(TDataSet *, int, TSeSkinEngine *)> showFindDialog;
    // The report window of a layout file over a dataset, not yet shown; the caller owns it.
    // Empty or nullptr: no window.
    std::function<QWidget *(const QString &caption, TDataSet *, const QString &fileName)> showReport;
    // The report designer for a layout file over a dataset; the file name it saved, or empty.
    std::function<QString(const QString &caption, TDataSet *, const QString &fileName)> designReport;
    // The chart window over a dataset, from the series lists (names, classes, X and Y fields), not
    // yet shown; the caller owns it. Empty or nullptr: no window.
    std::function<QWidget *(const QString &caption, TDataSet *, const QStringList &names, const QStringList &types,
                            const QStringList &xValues, const QStringList &yValues, bool designing, TSeSkinEngine *)>
        createChartDlg;
};

QueryCellHost &queryCellHost();
void setQueryCellHost(QueryCellHost host);

} // namespace qiv::core
