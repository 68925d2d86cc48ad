#include "core/TReportCell.h"

#include "core/QueryWindow.h"
#include "core/ReportHost.h"

#include "platform/text/RegularFile.h"
#include "platform/ui/MessageService.h"

TReportCell::TReportCell(QObject *parent) : TQueryCell(parent) {}

TReportCell::~TReportCell()
{
    closeMadeDataset();
}

bool TReportCell::Design(TSeSkinEngine *ASkinEngine)
{
    // The designer's own report button may have made the report: the file asked about is the one
    // the cell names after it.
    const QString before = REPORTFILE();
    const bool result = runQueryDesigner(ASkinEngine) == 1 || REPORTFILE() != before;
    const QString fileName = REPORTFILE();
    if (!qiv::text::nothingAt(fileName))
        return result;
    if (qiv::ui::messageBox(nullptr, QStringLiteral("reportCell.designReport"),
                            QStringLiteral("未设计报表,程序功能无法实现\r是否设计报表？"), QString(), qiv::ui::Buttons::YesNo,
                            qiv::ui::Icon::Question)
        != qiv::ui::IDYES)
        return result;
    if (!prepareToRun())
        return result;
    OpenDataset();
    const auto &design = qiv::core::reportHost().designReport;
    if (!design)
        return result;
    // A new report: the designer starts without a name, so its first save asks for one rather than
    // writing over the name of a file that is gone.
    const QString saved = design(NodeCaption(), DATASET(), QString());
    if (!saved.isEmpty() && !qiv::text::nothingAt(saved) && saved != REPORTFILE()) {
        SetREPORTFILE(saved);
        return true;
    }
    return result;
}

QWidget *TReportCell::RunForm(const QString &, TSeSkinEngine *, bool AShowForm)
{
    if (!prepareToRun())
        return nullptr;
    OpenDataset();
    if (qiv::text::nothingAt(REPORTFILE())) {
        qiv::core::showCellError(QStringLiteral("reportCell.noFile"), QStringLiteral("报表文件不存在！"));
        return nullptr;
    }
    const auto &show = qiv::core::reportHost().showReport;
    QWidget *window = show ? show(NodeCaption(), DATASET(), REPORTFILE()) : nullptr;
    return qiv::core::showOrHandOver(window, AShowForm);
}
