#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

namespace qiv::designtools {

// A word of a page's text (a run without white space) and the box it stands in, in points from
// the page's top left corner.
struct PdfTextRun
{
    QString text;
    QRectF box;
};

// Takes the pages of a PDF file in turn as the PDF module renders them: the page's size in points,
// its picture (the paper left transparent; null when the page could not be rendered) and its text.
using PdfPageSink = std::function<void(const QSizeF &points, const QImage &picture, const QList<PdfTextRun> &text)>;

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
