/*
 * Runs a modal dialog that picks one existing file, and asks before a file is replaced. The dialog
 * lives on the stack, so only the chosen path and filter outlast the call.
 */
#include "platform/ui/FileChooser.h"

#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <QtWidgets/QFileDialog>

namespace qiv::ui {

void makeReadOnlyChooser(QFileDialog &dialog)
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
}

QString chooseFileToRead(QWidget *parent, const QString &caption, const QString &start, const QString &filter, QString *selectedFilter)
{
    QFileDialog dialog(parent, caption, start, filter);
    makeReadOnlyChooser(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Reached only after a choice: cancelling leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

bool mayReplaceFile(QWidget *parent, const QString &context, const QString &path, const QString &title)
{
    // exists() follows links, so it is false for a link whose target is gone; isSymLink() has that
    // link asked about too.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return true;
    // Any answer other than IDYES keeps the file.
    return messageBox(parent, context, QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(path)),
                      title, Buttons::YesNo, Icon::Question)
           == IDYES;
}

} // namespace qiv::ui
