#pragma once

#include <QtWidgets/QDialog>

namespace qiv::designtools {

class SheetGrid;

// Shows a filled report workbook, read-only, sheet by sheet.
class SheetReportViewer : public QDialog
{
    Q_OBJECT

public:
    // ESheetError when the file is not a readable workbook.
    SheetReportViewer(const QString &caption, const QString &fileName, QWidget *parent = nullptr);
    SheetGrid *grid() const { return m_grid; }

private:
    SheetGrid *m_grid = nullptr;
};

} // namespace qiv::designtools
