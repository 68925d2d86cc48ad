#include "core/ReportFileDialog.h"

#include "core/GlobalState.h"

#include <QtWidgets/QFileDialog>

namespace qiv::core {

QString chooseReportFile(QWidget *parent)
{
    QFileDialog OpenDialog1(parent, QStringLiteral("请选择报表文件"), appPaths().ReportPath, QStringLiteral("报表文件 (*.qrp);;所有文件 (*)"));
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    if (OpenDialog1.exec() == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty())
        return OpenDialog1.selectedFiles().constFirst();
    return QString();
}

} // namespace qiv::core
