#include "core/NodeCellRun.h"

#include "core/ChartHost.h"
#include "core/DataSetReadOnly.h"
#include "core/GlobalState.h"
#include "core/NodeKinds.h"
#include "core/NodeTableBinding.h"
#include "core/ReportHost.h"
#include "core/TChartCell.h"
#include "core/TCustomDBCell.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/MessageService.h"

#include <QtGui/QGuiApplication>

namespace qiv::core {

namespace {

// Whether the cell's kind has its run form in this program: a data cell finds its form class in
// the registries, a report or chart cell needs the report or chart window, a query command
// needs none.
bool hasRunForm(TAdvCell *cell)
{
    if (qobject_cast<TReportCell *>(cell))
        return bool(reportHost().showReport);
    if (qobject_cast<TChartCell *>(cell))
        return bool(chartHost().createChartDlg);
    if (auto *query = qobject_cast<TQueryCell *>(cell); query && !query->GetCommandStr().isEmpty())
        return true;
    if (auto *data = qobject_cast<TCustomDBCell *>(cell))
        return bool(data->GetFormClass());
    return true;
}

} // namespace

NodeAccess nodeAccess(int nodeId)
{
    if (appUser().IsAdmin)
        return NodeAccess::Full;
    if (isHiddenNode(nodeId))
        return NodeAccess::Hidden;
    return IsBrowseOnlyNode(nodeId) ? NodeAccess::BrowseOnly : NodeAccess::Full;
}

void setCellRunReadOnly(TCustomDBCell &cell, bool readOnly)
{
    cell.setReadOnlyRun(readOnly);
    TDataSet *dataSet = cell.DATASET();
    if (!dataSet)
        return;
    const bool entryCell = qobject_cast<TTableCell *>(&cell) || qobject_cast<TQueryTableCell *>(&cell);
    if (!readOnly && !entryCell)
        return;
    if (!dataSet->Active())
        setDataSetReadOnly(dataSet, readOnly);
    else if (readOnly && dataSet->CanModify())
        reopenReadOnly(dataSet, true);
}

bool prepareCellRun(TAdvCell &cell, int nodeId, quint8 kind, const QString &nodeCaption, bool readOnly,
                    const QString &databaseName, QWidget *parent, const QString &context)
{
    const NodeAccess access = nodeAccess(nodeId);
    if (access == NodeAccess::Hidden)
        return false;
    if (!hasRunForm(&cell)) {
        QString kindName = KindCaption(kind);
        if (kindName.isEmpty())
            kindName = QString::fromLatin1(cell.metaObject()->className());
        // A new entry node has no form template until its cell is set up: its form exists, the
        // node only lacks the choice.
        const auto *table = qobject_cast<TTableCell *>(&cell);
        const QString text = table && table->TEMPLATE().isEmpty()
                                 ? QStringLiteral("节点“%1”还没有选择窗体模板，无法打开。请先用“配置属性”设置它。").arg(nodeCaption)
                                 : QStringLiteral("“%1”类节点的运行窗体在本程序中还没有提供，无法打开节点“%2”。").arg(kindName, nodeCaption);
        ui::messageBox(parent, context, text,
                       QGuiApplication::applicationDisplayName(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    if (auto *data = qobject_cast<TCustomDBCell *>(&cell)) {
        // The database first: switching it closes the dataset, which then takes the read-only switch.
        data->SetDatabaseName(databaseName);
        setCellRunReadOnly(*data, readOnly || access == NodeAccess::BrowseOnly);
    }
    return true;
}

} // namespace qiv::core
