#pragma once

#include <QtCore/QString>

class QWidget;
class TCustomDBCell;

namespace qiv::core {

// The open-file dialog the print buttons offer when a cell's report file is missing ("请选择报表
// 文件", in the report folder); the file chosen, or empty when cancelled. A file whose name
// reportFileNameProblem refuses is said in a box and another asked for.
QString chooseReportFile(QWidget *parent);
// What the print buttons of the node forms do first: when the cell's report file is missing, the
// dialog above asks for one and the cell keeps the name chosen. The administrator's choice is
// marked as the node's design, so that the node stores it when its form closes and does not ask
// again after a restart. True when the cell's report file is there.
bool askForMissingReportFile(QWidget *parent, TCustomDBCell &cell);

// Why a report file cannot be stored under fileName: the cells and the report folder's lists show
// layouts by their file names, so none may hold a control character, a line break or a character
// that shows nothing (it would show as another's). Empty when it can.
QString reportFileNameProblem(const QString &fileName);

} // namespace qiv::core
