#pragma once

#include "design-tools/sheet/PdfPagesModule.h"

// The module's entry (qiv::designtools::PdfPagesEntry), found by name when the design tools load
// it: the pages of a PDF file rendered with Qt PDF.
extern "C" Q_DECL_EXPORT bool qivRenderPdfPages(const QString &pdfFile, double pixelsPerPoint,
                                                const qiv::designtools::PdfPageSink &page);
