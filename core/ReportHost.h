#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::core {

// What report cells and the forms' print commands need of the report engine above them. Filled
// at start-up by the library that has the report window and designer; the commands that open one
// call them through required().
struct ReportHost
{
    // The report window of a layout file over a dataset, not yet shown; the caller owns it.
    // Empty or nullptr: no window.
    std::function<QWidget *(const QString &caption, TDataSet *, const QString &fileName)> showReport;
    // The report designer for a layout file over all records of a dataset (a missing file starts
    // from a framed list of the dataset's fields); the file name the report had when the designer
    // closed, or empty when the file could not be read.
    std::function<QString(const QString &caption, TDataSet *, const QString &fileName)> designReport;
    // The same over the dataset's current record only (the cell property dialog's report).
    std::function<QString(const QString &caption, TDataSet *, const QString &fileName)> designRecordReport;
};

ReportHost &reportHost();
void setReportHost(ReportHost host);

} // namespace qiv::core
