/*
 * Runs a chart cell: it prepares the query, asks for parameters, opens the data and passes the
 * series lists to the chart host's factory. A missing dataset, refused parameters or an empty
 * series list ends the run with nullptr.
 */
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
    // Any result but 1 counts as not designed, and DesignItem then leaves its loop without
    // storing.
    return runQueryDesigner(ASkinEngine) == 1;
}

QWidget *TChartCell::RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm)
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
    // Tested only after the parameters were asked for and the dataset opened.
    if (SERIESNAME.isEmpty()) {
        qiv::core::showCellError(QStringLiteral("chartCell.notDesigned"), QStringLiteral("图表尚未设计！"));
        return nullptr;
    }
    const auto &create = qiv::core::chartHost().createChartDlg;
    // The chart is titled with the cell's caption; a node of the tree keeps its caption itself and
    // hands it over here.
    const QString title = Caption().isEmpty() ? ACaption : Caption();
    // With no factory set, window is nullptr and goes to showOrHandOver as such.
    QWidget *window = create ? create(title, DATASET(), SERIESNAME, SERIESTYPE, SERIESXVALUE, SERIESYVALUE, false, ASkinEngine)
                             : nullptr;
    return qiv::core::showOrHandOver(window, AShowForm);
}
