#pragma once

#include <QtCore/QString>

class QFileDialog;

namespace qiv::test {

// What a person could do to the files a file dialog shows, tried as he would: the file is clicked in
// the dialog's list, its right-button menu opened, and 删除 chosen when it is offered (answering Yes
// to the dialog's question); 重命名 and 新建文件夹 are looked at. The dialog stays open.
struct FileDialogReach
{
    bool deleteOffered = false;
    bool renameOffered = false;
    bool newFolderOffered = false;
    // Whether the file is gone afterwards.
    bool deleted = false;
};
FileDialogReach tryToChangeFiles(QFileDialog *dialog, const QString &filePath);

} // namespace qiv::test
