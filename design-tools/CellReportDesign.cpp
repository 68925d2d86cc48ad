#include "design-tools/CellReportDesign.h"

#include "core/TCustomDBCell.h"

#include <QtCore/QFileInfo>

namespace qiv::designtools {

bool designCellReport(const std::function<QString(const QString &, TDataSet *, const QString &)> &design,
                      TCustomDBCell &cell)
{
    const QString saved = design(cell.Caption(), cell.DATASET(), cell.REPORTFILE());
    if (saved.isEmpty() || !QFileInfo::exists(saved) || saved == cell.REPORTFILE())
        return false;
    cell.SetREPORTFILE(saved);
    return true;
}

} // namespace qiv::designtools
