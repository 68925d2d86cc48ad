/*
 * Answers a page's request for files with a read-only file dialog and returns the chosen paths.
 * The list stays empty when the dialog is cancelled, and for a save request no dialog is shown.
 */
#include "webviews/ReadingPage.h"

#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/QtWork.h"

#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QFileDialog>

QStringList ReadingPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes)
{
    Q_UNUSED(acceptedMimeTypes);
    QStringList chosen;
    if (mode == FileSelectSave)
        return chosen;
    QWidget *parent = QWebEngineView::forPage(this);
    qiv::ui::guarded(parent, [&] {
        // value(0) gives an empty string when there are no old files, so the list needs no check
        // first.
        QFileDialog dialog(parent, QString(), oldFiles.value(0));
        qiv::ui::makeReadOnlyChooser(dialog);
        dialog.setFileMode(mode == FileSelectOpenMultiple ? QFileDialog::ExistingFiles
                           : mode == FileSelectUploadFolder ? QFileDialog::Directory
                                                            : QFileDialog::ExistingFile);
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles();
    });
    return chosen;
}
