#pragma once

#include "platform/report/PreparedReport.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class QIODevice;

namespace qiv::report {

// The prepared report written as another kind of file. The texts of a page are read in rows (items
// whose tops meet) from left to right, so a list report keeps its columns; HTML and RTF take the
// pictures, bar codes and charts that the PDF draws into the rows as images.
class ReportExport
{
public:
    // Prepared: the pages themselves, which the preview loads back (PreparedReportFile).
    enum Format { Pdf, Text, Rtf, Csv, Html, Prepared };

    struct FormatInfo
    {
        Format format;
        const char *suffix;
        const char *filter; // the file dialog's filter, in Chinese
    };
    static const QList<FormatInfo> &formats();

    // The report in a format written into out as it is made: text and CSV in the system's encoding
    // (CSV fields separated by ";"), the others as their formats require. EReportError when a PDF
    // document cannot be made.
    static void writeTo(const PreparedReport &report, Format format, QIODevice &out);
    // What writeTo writes, in memory.
    static QByteArray toBytes(const PreparedReport &report, Format format);
    // Raises EReportError when the file cannot be written.
    static void write(const PreparedReport &report, Format format, const QString &fileName);
    // Each page's rows of texts (rich text as its plain text), top to bottom.
    static QList<QList<QStringList>> rows(const PreparedReport &report);

private:
    // HTML and RTF: the rows with the pictures, bar codes and charts among the texts, as PNG
    // images (embedded in the page as data: addresses; RTF pictures).
    static void writeWithPictures(const PreparedReport &report, Format format, QIODevice &out);
};

} // namespace qiv::report
