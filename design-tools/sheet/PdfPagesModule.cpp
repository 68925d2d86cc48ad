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
    if (pdfModule().path().isEmpty())
        throw ESheetError(QStringLiteral("无法加载打印页面组件：程序没有指明它的位置。"));
    throw ESheetError(QStringLiteral("无法加载打印页面组件“%1”：%2。").arg(pdfModule().path(), reason));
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
