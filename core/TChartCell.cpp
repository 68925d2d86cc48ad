#include "core/TChartCell.h"

#include "core/ChartHost.h"
#include "core/QueryWindow.h"

#include "platform/ui/MessageService.h"

TChartCell::TChartCell(QObject *parent) : TQueryCell(parent) {}

TChartCell::~TChartCell()
{
    closeMadeDataset();
}

bool TChartCell::Design(TSeSkinEngine *ASkinEngine)
{
    return runQueryDesigner(ASkinEngine) == 1;
}

QWidget *TChartCell::RunForm(const QString &, TSeSkinEngine *ASkinEngine, bool AShowForm)
{
    if (!DATASET()) {
        qiv::ui::messageBox(nullptr, QStringLiteral("chartCell.noDataset"), QStringLiteral("数据源有问题！"), QString(),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return nullptr;
    }
    PrepareQuery();
    if (!askParams())
        return nullptr;
    OpenDataset();
    if (SERIESNAME.isEmpty()) {
        qiv::core::showCellError(QStringLiteral("chartCell.notDesigned"), QStringLiteral("图表尚未设计！"));
        return nullptr;
    }
    const auto &create = qiv::core::chartHost().createChartDlg;
    QWidget *window = create ? create(Caption(), DATASET(), SERIESNAME, SERIESTYPE, SERIESXVALUE, SERIESYVALUE, false, ASkinEngine)
                             : nullptr;
    return qiv::core::showOrHandOver(window, AShowForm);
}
