#include "core/NodeCellRun.h"

#include "core/ChartHost.h"
#include "core/NodeKinds.h"
#include "core/ReportHost.h"
#include "core/TChartCell.h"
#include "core/TCustomDBCell.h"
#include "core/TQueryCell.h"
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

bool prepareCellRun(TAdvCell &cell, quint8 kind, const QString &nodeCaption, bool readOnly, const QString &databaseName,
                    QWidget *parent, const QString &context)
{
    if (!hasRunForm(&cell)) {
        QString kindName = KindCaption(kind);
        if (kindName.isEmpty())
            kindName = QString::fromLatin1(cell.metaObject()->className());
        // A new entry node has no form template until its cell is set up: its form exists, the
        // node only lacks the choice.
        const auto *table = qobject_cast<TTableCell *>(&cell);
        const QString text = table && table->TEMPLATE().isEmpty()
                                 ? QStringLiteral("节点“%1”还没有选择窗体模板，无法打开。").arg(nodeCaption)
                                 : QStringLiteral("“%1”类节点的运行窗体在本程序中还没有提供，无法打开节点“%2”。").arg(kindName, nodeCaption);
        ui::messageBox(parent, context, text,
                       QGuiApplication::applicationDisplayName(), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    if (auto *data = qobject_cast<TCustomDBCell *>(&cell)) {
        if (qobject_cast<TTableCell *>(&cell) && data->DATASET()) {
            TDataSet *table = data->DATASET();
            if (!table->Active() && table->metaObject()->indexOfProperty("ReadOnly") >= 0)
                table->setProperty("ReadOnly", readOnly);
        }
        data->SetDatabaseName(databaseName);
    }
    return true;
}

} // namespace qiv::core
