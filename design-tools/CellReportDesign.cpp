#include "design-tools/CellReportDesign.h"

#include "core/TCustomDBCell.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>

namespace qiv::designtools {

bool designCellReport(QWidget *parent, const QString &messageContext,
                      const std::function<QString(const QString &, TDataSet *, const QString &)> &design,
                      TCustomDBCell &cell)
{
    if (!design) {
        qiv::ui::messageBox(parent, messageContext, QStringLiteral("报表设计器在本程序中还没有提供。"),
                            parent ? parent->windowTitle() : QString(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
        return false;
    }
    const QString saved = design(cell.Caption(), cell.DATASET(), cell.REPORTFILE());
    if (saved.isEmpty() || !QFileInfo::exists(saved) || saved == cell.REPORTFILE())
        return false;
    cell.SetREPORTFILE(saved);
    return true;
}

} // namespace qiv::designtools
