#pragma once

#include "platform/report/PreparedReport.h"

#include <QtCore/QString>
#include <QtGui/QImage>

class QIODevice;
class QPainter;
class QPrinter;

namespace qiv::report {

// The one painting road of prepared pages: the preview's images, the PDF file and the printer
// all draw through paintPage, so what is seen is what is printed.
class ReportPainter
{
public:
    // Paints the page in design units; the caller's transform maps them onto its device.
    static void paintPage(QPainter &painter, const PreparedPage &page);
    // One item, as paintPage draws it (the designer draws its objects so).
    static void paintItem(QPainter &painter, const PreparedItem &item);
    // The page as an image, zoom 1 being 96 dots per inch, on white paper.
    static QImage pageImage(const PreparedPage &page, double zoom);
    // The pages as a PDF document written into out as they are painted; EReportError when it
    // cannot be made.
    static void writePdf(const PreparedReport &report, QIODevice &out);
    // Raise EReportError when the file cannot be written.
    static void writePdf(const PreparedReport &report, const QString &fileName);
    // The pages from..to (1-based, 0 for all) onto a printer set up by the caller.
    static void print(const PreparedReport &report, QPrinter &printer, int fromPage = 0, int toPage = 0);
};

} // namespace qiv::report
