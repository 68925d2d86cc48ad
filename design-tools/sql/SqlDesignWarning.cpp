/*
 * Shows the warning box for a stored query design that cannot be read, with the node's name and
 * the error's message.
 */
#include "design-tools/sql/SqlDesignWarning.h"

#include "core/TQueryCell.h"

#include "platform/ui/MessageService.h"

namespace qiv::designtools {

void warnDamagedDesign(QWidget *parent, TQueryCell &cell, const std::exception &error)
{
    // A node without a caption is named by its cell number instead.
    const QString node = cell.Caption().isEmpty() ? QStringLiteral("编号 %1").arg(cell.GetCellID()) : cell.Caption();
    qiv::ui::messageBox(parent, QStringLiteral("sqlDesign.damagedDesign"),
                        QStringLiteral("节点“%1”保存的查询设计已损坏，读不出来（%2）。\n仍使用原来保存的 SQL 语句。")
                            .arg(node, qiv::ui::exceptionMessage(error)),
                        QStringLiteral("设计查询"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
}

} // namespace qiv::designtools
