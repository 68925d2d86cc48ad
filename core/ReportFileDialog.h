#pragma once

#include <QtCore/QString>

class QWidget;

namespace qiv::core {

// The open-file dialog the print buttons offer when a cell's report file is missing ("请选择报表
// 文件", in the report folder); the file chosen, or empty when cancelled.
QString chooseReportFile(QWidget *parent);

} // namespace qiv::core
