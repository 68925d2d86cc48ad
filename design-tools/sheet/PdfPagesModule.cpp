/*
 * Keeps one process-wide module entry, made on first use and shared by the functions here: the
 * path set on it serves pdfPages, which turns a null lookup into an ESheetError carrying the
 * reason the entry gave.
 */
#include "design-tools/sheet/PdfPagesModule.h"

#include "platform/sheet/ESheetError.h"
#include "platform/vcl/ModuleFunction.h"

namespace qiv::designtools {

namespace {

qiv::vcl::ModuleEntry &pdfModule()
{
    static qiv::vcl::ModuleEntry entry(PdfPagesEntry);
    return entry;
}

} // namespace

PdfPagesFunction pdfPages()
{
    QString reason;
    if (const auto function = reinterpret_cast<PdfPagesFunction>(pdfModule().function(&reason)))
        return function;
    throw ESheetError(pdfModule().failure(QStringLiteral("打印页面组件"), reason) + QStringLiteral("。"));
}

void setPdfPagesModule(const QString &path)
{
    pdfModule().setPath(path);
}

bool pdfPagesLoaded()
{
    return pdfModule().loaded();
}

} // namespace qiv::designtools
