#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::scripting {

// What the scripts' spreadsheet-template functions need of the spreadsheet-report module, which
// lives above this library: its dataset list, its page settings, the template report and the
// printed form. The program fills it once at start-up; the script functions call it through
// core::required().
struct SheetReportHost {
    // The direct child controls of a control printed as a page over the dataset (one page per
    // record, or the current record only).
    std::function<void(QWidget *control, TDataSet *dataSet, bool multiRecord)> printForm;
    // The datasets a template finds by their component names.
    std::function<void()> clearDataSets;
    std::function<void(TDataSet *dataSet)> addDataSet;
    // The dataset and field that make one sheet per record in the next template report.
    std::function<void(TDataSet *dataSet, const QString &fieldName)> setPage;
    // Fills and shows (preview) or prints the template of the id; afterwards the report has no
    // page dataset and page field any more.
    std::function<void(int templateId, bool preview, bool automatic)> runTemplateReport;
};

const SheetReportHost &sheetReportHost();
void setSheetReportHost(SheetReportHost host);

} // namespace qiv::scripting
