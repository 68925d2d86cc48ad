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
    // Hands the workbook to a printer: the named one, or the default one when the name is empty,
    // and returns when LibreOffice has handed it on; LibreOffice failing is an error.
    static void print(const QString &fileName, const QString &printerName = QString());
    // Prints the workbook into a PDF file, as the PDF printer does, and returns when the file is
    // written; a file it could not write is an error.
    static void printToPdf(const QString &fileName, const QString &pdfFile);
};

} // namespace qiv::sheet
