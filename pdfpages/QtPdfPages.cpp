#include "pdfpages/QtPdfPages.h"

#include <QtPdf/QPdfDocument>

bool qivRenderPdfPages(const QString &pdfFile, double pixelsPerPoint, const qiv::designtools::PdfPageSink &page)
{
    QPdfDocument document;
    if (document.load(pdfFile) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    // One page at a time: a page's picture is some megabytes, and a workbook may print many.
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF points = document.pagePointSize(i);
        page(points, document.render(i, (points * pixelsPerPoint).toSize()));
    }
    return true;
}
