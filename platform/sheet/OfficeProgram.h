#pragma once

#include <QtCore/QString>

#include <functional>

class QProcess;

namespace qiv::sheet {

// LibreOffice, an optional helper: it turns older binary workbooks (.xls) into .xlsx once, on
// import, and prints workbooks. Without it both say so (ESheetError) and change nothing. A wait
// the user gave up ends the call with EAbort.
class OfficeProgram
{
public:
    enum class WaitEnd { Finished, Cancelled, TimedOut };
    // How a run of LibreOffice, which takes seconds, is waited for: given the started process, a
    // line saying what it does and the longest wait, the hook returns how the wait ended. The
    // program's windows install one that keeps them answering; without one the call blocks.
    using WaitHook = std::function<WaitEnd(QProcess &process, const QString &doing, int timeoutMs)>;
    static void setWaitHook(WaitHook hook);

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
