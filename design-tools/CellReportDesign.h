#pragma once

#include <QtCore/QString>

#include <functional>

class TCustomDBCell;
class TDataSet;

namespace qiv::designtools {

// The report buttons of the design dialogs: opens the report designer (one of the report host's
// functions) on the cell's report file and keeps the file it saved under, when that is another
// existing file. True when the cell's report file changed.
bool designCellReport(const std::function<QString(const QString &, TDataSet *, const QString &)> &design,
                      TCustomDBCell &cell);

} // namespace qiv::designtools
