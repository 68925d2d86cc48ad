#include "core/NodeCellRun.h"

#include "core/DataSetReadOnly.h"
#include "core/GlobalState.h"
#include "core/NodeTableBinding.h"
#include "core/TCustomDBCell.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "platform/data/TDataSet.h"
#include "platform/ui/MessageService.h"

#include <QtGui/QGuiApplication>

#include <optional>

namespace qiv::core {

namespace {

// The template name of a cell whose form the user chooses (entry and query-entry nodes), or none
// for the kinds whose window the program itself installs.
std::optional<QString> chosenTemplate(const TAdvCell &cell)
{
    if (const auto *table = qobject_cast<const TTableCell *>(&cell))
        return table->TEMPLATE();
    if (const auto *entry = qobject_cast<const TQueryTableCell *>(&cell))
        return entry->TEMPLATE();
    return std::nullopt;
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

bool prepareCellRun(TAdvCell &cell, int nodeId, const QString &nodeCaption, bool readOnly,
                    const QString &databaseName, QWidget *parent, const QString &context)
{
    const NodeAccess access = nodeAccess(nodeId);
    if (access == NodeAccess::Hidden)
        return false;
    // An entry node's form is the one its template names; a template that no form answers to (none
    // chosen yet, or one that is gone) is the node's setting, which the user mends in "配置属性".
    if (const std::optional<QString> name = chosenTemplate(cell);
        name && !static_cast<TCustomDBCell &>(cell).GetFormClass()) {
        const QString text = name->isEmpty()
                                 ? QStringLiteral("节点“%1”还没有选择窗体模板，无法打开。请先用“配置属性”设置它。").arg(nodeCaption)
                                 : QStringLiteral("节点“%1”的窗体模板“%2”不存在，无法打开。请先用“配置属性”重新选择。")
                                       .arg(nodeCaption, *name);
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
