#pragma once

#include "platform/report/PreparedReport.h"

#include <QtCore/QString>

namespace qiv::designtools {

// A workbook's pages as LibreOffice prints them (fonts, borders, fills, merged cells, column
// widths, row heights, pictures, the sheets' page setup), each page one picture over the whole
// page, so the report preview shows, prints and saves what the printer would get; the page's words
// lie over it drawn without colour, so its text can still be found and copied.
class SheetPrintedPages
{
public:
    // ESheetError when LibreOffice is missing or fails, or its pages cannot be read.
    static qiv::report::PreparedReport of(const QString &workbookFile, const QString &title);
    // The pages of a PDF file; ESheetError when it cannot be read.
    static qiv::report::PreparedReport fromPdf(const QString &pdfFile, const QString &title);
};

} // namespace qiv::designtools
