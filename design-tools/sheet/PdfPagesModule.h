#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

namespace qiv::designtools {

// Takes the pages of a PDF file in turn as the PDF module renders them: the page's size in points
// and its picture (the paper left transparent; null when the page could not be rendered).
using PdfPageSink = std::function<void(const QSizeF &points, const QImage &picture)>;

// Renders the pages of the file at pixelsPerPoint one at a time, handing each to page; false, with
// no page handed over, when the file cannot be read or holds none.
using PdfPagesFunction = bool (*)(const QString &pdfFile, double pixelsPerPoint, const PdfPageSink &page);

// What reads PDF files (Qt PDF, with Qt Network and the Kerberos and proxy libraries under it) lives
// in a module of its own, loaded when the first workbook's printed pages are shown: a start that
// shows none maps none of it. The start-up names the module's file (setPdfPagesModule).

// The file name of the module, which the build puts beside the program.
inline constexpr char PdfPagesModuleName[] = "libqiv_pdfpages.so";
// The module's renderer (extern "C", a PdfPagesFunction).
inline constexpr char PdfPagesEntry[] = "qivRenderPdfPages";

// The renderer, loading the module on the first call; a module that cannot be loaded raises
// ESheetError with a Chinese message that names its file and the reason.
PdfPagesFunction pdfPages();
// Where the module is; the start-up names the file beside the program.
void setPdfPagesModule(const QString &path);
// Whether the module has been loaded into this process.
bool pdfPagesLoaded();

} // namespace qiv::designtools
