#include "design-tools/sql/TQueryDesignForm.h"

#include "shell/dialogs/TParamDialog.h"

#include "core/TChartCell.h"
#include "core/TQueryCell.h"
#include "core/TReportCell.h"

#include "controls/grid/TDBGridEh.h"

#include "platform/data/TDataSet.h"
#include "platform/widgets/db/GridTypes.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

TQueryDesignForm::TQueryDesignForm(QWidget *AOwner, TQueryCell *ACell) : TQueryDesignerBase(AOwner, ACell)
{
    // The result grid of the query, report and chart nodes: a light orange footer, light grey
    // lines, and the selection in the system's highlight with white text.
    BrowseGrid->SetFooterColor(0xA2D0FF);
    BrowseGrid->SetlineColor(0xD4D4D4);
    BrowseGrid->SetSelectedColor(qiv::controls::clHighlight);
    BrowseGrid->SetSelectedFontColor(qiv::controls::clWhite);
    finishConstruction(SqlPage);
}

TQueryDesignForm::~TQueryDesignForm() = default;

void TQueryDesignForm::resultPageArrived()
{
    TQueryCell *cell = m_cell;
    if (!prepareResultQuery([cell] { return EditQueryCellParams(cell); }))
        return;
    try {
        cell->DATASET()->Open();
    } catch (const std::exception &) {
        // A statement that does not open sends the user back to it; the editor shows what to fix.
        backToSqlPage();
        return;
    }
    const bool report = qobject_cast<TReportCell *>(cell);
    const bool chart = qobject_cast<TChartCell *>(cell);
    btnSetReport->setEnabled(report || !chart);
    btnSetChart->setEnabled(chart || !report);
}

int ExecuteQueryDesigner(TQueryCell *Cell, TSeSkinEngine *SkinEngine)
{
    if (!Cell)
        return QDialog::Rejected;
    TQueryDesignForm designer(nullptr, Cell);
    designer.setSkinEngine(SkinEngine);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return designer.exec() == QDialog::Accepted ? 1 : 2;
}
