#pragma once

#include <QtCore/QList>

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::core {

// What the node forms need of the spreadsheet tools above them: the template manager over the
// form's datasets and the printed form. Filled at start-up by the library that has them; the
// commands call them through required().
struct SheetHost
{
    // Makes the datasets the ones templates find by name (in this order) and opens the template
    // manager modally.
    std::function<void(QWidget *parent, const QList<TDataSet *> &dataSets)> executeTemplateManager;
    // Prints the direct child controls of the container as a page over the dataset: one page
    // per record, or the current record only.
    std::function<void(QWidget *container, TDataSet *dataSet, bool allRecords)> printForm;
};

SheetHost &sheetHost();
void setSheetHost(SheetHost host);

} // namespace qiv::core
