/*
 * Finds a report layout for a cell whose own is missing. askForMissingReportFile opens the chooser
 * only when nothing is at the cell's path, then writes the choice into the cell. The chooser in
 * turn checks each pick with reportFileNameProblem and returns just an accepted name or an empty
 * string.
 */
#include "core/ReportFileDialog.h"

#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"

#include "platform/text/LookAlikeNames.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace qiv::core {

QString chooseReportFile(QWidget *parent)
{
    const QString title = QStringLiteral("请选择报表文件");
    // Each refused name starts a fresh dialog, again in ReportPath; cancelling is the other way
    // out.
    for (;;) {
        QFileDialog OpenDialog1(parent, title, appPaths().ReportPath, QStringLiteral("报表文件 (*.qrp);;所有文件 (*)"));
        OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
        qiv::ui::makeReadOnlyChooser(OpenDialog1);
        OpenDialog1.setFileMode(QFileDialog::ExistingFile);
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
            return QString();
        const QString chosen = OpenDialog1.selectedFiles().constFirst();
        const QString problem = reportFileNameProblem(chosen);
        if (problem.isEmpty())
            return chosen;
        qiv::ui::messageBox(parent, QStringLiteral("reportFile.badFileName"), problem, title, qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    }
}

bool askForMissingReportFile(QWidget *parent, TCustomDBCell &cell)
{
    if (!qiv::text::nothingAt(cell.REPORTFILE()))
        return true;
    const QString chosen = chooseReportFile(parent);
    if (chosen.isEmpty())
        return false;
    cell.SetREPORTFILE(chosen);
    if (appUser().IsAdmin)
        cell.SetISDESIGN(true);
    // The file is looked for again, so the cell can hold the new name although the result is
    // false.
    return !qiv::text::nothingAt(chosen);
}

QString reportFileNameProblem(const QString &fileName)
{
    // Only the last part of the path is checked, so folder names do not matter.
    return qiv::text::invisibleCharacterProblem(QStringLiteral("报表文件名"), QFileInfo(fileName).fileName());
}

} // namespace qiv::core
