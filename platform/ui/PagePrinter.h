#pragma once

#include <QtCore/QString>

class QImage;
class QTextDocument;

namespace qiv::ui {

// The program's printing: a job goes to the system's default printer, or, once a PDF file is
// chosen, into that file instead. Each call is one job and answers with the reason it failed in
// Chinese, empty when the pages went out; nothing fails quietly.
class PagePrinter
{
public:
    // How a picture meets the page: as many printer dots as it has pixels, at the size it has on
    // a screen of screenDpi, or as large as the page allows (the form's TPrintScale).
    enum Scale { AsPixels, Proportional, FitToPage };

    // Every later job is written into this PDF file (through a PrintSpool, asking before it replaces
    // a file there); an empty name sends jobs to the printer again.
    static void setPdfFile(const QString &fileName);
    static QString pdfFile();
    // The printer later jobs go to (chosen in a printer setup); empty for the system's default.
    static void setPrinterName(const QString &name);
    static QString printerName();
    // Whether the system offers a printer at all.
    static bool hasPrinter();

    // The picture on one page, at the top left of the printable area.
    static QString printImage(const QImage &image, Scale scale, int screenDpi, const QString &jobName);
    // The document over as many pages as it needs.
    static QString printDocument(const QTextDocument &document, const QString &jobName);
};

} // namespace qiv::ui
