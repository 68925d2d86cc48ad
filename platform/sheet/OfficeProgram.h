#pragma once

#include <QtCore/QString>

namespace qiv::sheet {

// LibreOffice, an optional helper: it turns older binary workbooks (.xls) into .xlsx once, on
// import, and prints workbooks. Without it both say so (ESheetError) and change nothing.
class OfficeProgram
{
public:
    // The program found on the search path ("soffice" or "libreoffice"); empty when there is none.
    static QString path();
    // Converts the workbook into an .xlsx file in the folder and returns that file's path.
    static QString convertToXlsx(const QString &fileName, const QString &folder);
    // Hands the workbook to the default printer.
    static void print(const QString &fileName);
};

} // namespace qiv::sheet
