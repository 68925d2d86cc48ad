#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::core {

// What report cells and the forms' print commands need of the report engine above them. Filled
// at start-up by the library that has the report window and designer; an empty function is a tool
// the program lacks.
struct ReportHost
{
    // The report window of a layout file over a dataset, not yet shown; the caller owns it.
    // Empty or nullptr: no window.
    std::function<QWidget *(const QString &caption, TDataSet *, const QString &fileName)> showReport;
    // The report designer for a layout file over a dataset; the file name it saved, or empty.
    std::function<QString(const QString &caption, TDataSet *, const QString &fileName)> designReport;
};

ReportHost &reportHost();
void setReportHost(ReportHost host);

} // namespace qiv::core
