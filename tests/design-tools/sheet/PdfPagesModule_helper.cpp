/*
 * Hands the design tools the PDF module path compiled in as QIV_PDFPAGES_MODULE.
 */
#include "tests/design-tools/sheet/PdfPagesModule_helper.h"

#include "design-tools/sheet/PdfPagesModule.h"

namespace qiv::test {

void usePdfPagesModule()
{
    qiv::designtools::setPdfPagesModule(QStringLiteral(QIV_PDFPAGES_MODULE));
}

} // namespace qiv::test
