#include "pdfpages/QtPdfPages.h"

#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

namespace {

// The page's words with their boxes, so that the pages keep a text to find and copy.
QList<qiv::designtools::PdfTextRun> wordsOf(QPdfDocument &document, int page)
{
    const QString text = document.getAllText(page).text();
    QList<qiv::designtools::PdfTextRun> words;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        qsizetype end = at;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        if (end > at) {
            const QPdfSelection word = document.getSelectionAtIndex(page, int(at), int(end - at));
            if (word.isValid() && !word.boundingRectangle().isEmpty())
                words.append({text.mid(at, end - at), word.boundingRectangle()});
        }
        at = end;
    }
    return words;
}

} // namespace

bool qivRenderPdfPages(const QString &pdfFile, double pixelsPerPoint, const qiv::designtools::PdfPageSink &page)
{
    QPdfDocument document;
    if (document.load(pdfFile) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    // One page at a time: a page's picture is some megabytes, and a workbook may print many.
    for (int i = 0; i < document.pageCount(); ++i) {
        const QSizeF points = document.pagePointSize(i);
        page(points, document.render(i, (points * pixelsPerPoint).toSize()), wordsOf(document, i));
    }
    return true;
}
