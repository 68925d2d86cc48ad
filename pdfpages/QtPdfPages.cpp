#include "pdfpages/QtPdfPages.h"

#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

#include <algorithm>

namespace {

bool onlyLineBreaks(QStringView between)
{
    if (between.isEmpty())
        return false;
    for (const QChar c : between)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    return true;
}

// Whether the next piece goes on the same line right after the word: the two share most of
// their height, and the next starts where the word ends, within a third of a line.
bool goesOn(const QRectF &word, const QRectF &next)
{
    const double height = std::min(word.height(), next.height());
    const double shared = std::min(word.bottom(), next.bottom()) - std::max(word.top(), next.top());
    const double gap = next.left() - word.right();
    return shared >= height / 2 && gap >= -height / 4 && gap <= height / 3;
}

// The page's words with their boxes, so that the pages keep a text to find and copy. The text
// ends a line wherever the printed font changes, also inside a word ("第" in one font, "1" in
// another): a piece that goes on the same line right after the one before, with nothing but a
// line break between them, belongs to the same word.
QList<qiv::designtools::PdfTextRun> wordsOf(QPdfDocument &document, int page)
{
    const QString text = document.getAllText(page).text();
    QList<qiv::designtools::PdfTextRun> words;
    qsizetype at = 0;
    qsizetype lastEnd = -1;
    while (at < text.size()) {
        const qsizetype gapStart = at;
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        qsizetype end = at;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        if (end > at) {
            const QPdfSelection piece = document.getSelectionAtIndex(page, int(at), int(end - at));
            if (piece.isValid() && !piece.boundingRectangle().isEmpty()) {
                const QRectF box = piece.boundingRectangle();
                const bool joined = !words.isEmpty() && lastEnd == gapStart
                    && onlyLineBreaks(QStringView(text).mid(gapStart, at - gapStart)) && goesOn(words.last().box, box);
                if (joined) {
                    words.last().text += text.mid(at, end - at);
                    words.last().box |= box;
                } else {
                    words.append({text.mid(at, end - at), box});
                }
                lastEnd = end;
            }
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
