#pragma once

#include <QtWidgets/QDialog>

class QLabel;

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
    // A line above the sheet, such as why the report is not shown as it will print; hidden when empty.
    void setNote(const QString &note);
    QString note() const;

private:
    SheetGrid *m_grid = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace qiv::designtools
