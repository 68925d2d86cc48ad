/*
 * Wraps file choosing and the reading and writing of text lines, so that a cancelled dialog or a
 * failure comes back as an empty optional or false. Reading and writing go through a TStringList
 * inside guarded, which turns an exception into the returned result.
 */
#include "designer/editors/EditorFiles.h"

#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/vcl/TStrings.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QFileDialog>

namespace qiv::designer {

std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &title, const QString &filter)
{
    const QString file = qiv::ui::chooseFileToRead(parent, title, QString(), filter);
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

std::optional<QString> chooseFileToSave(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix,
                                        const QString &start)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    // This has to come before exec, which runs an event loop of its own.
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QStringList> readLines(QWidget *parent, const QString &fileName)
{
    TStringList list;
    // The lambda fills the list outside it by reference; after a failure whatever was read is
    // dropped with it.
    if (!qiv::ui::guarded(parent, [&] { list.LoadFromFile(fileName); }))
        return std::nullopt;
    return list.toStringList();
}

bool writeLines(QWidget *parent, const QString &fileName, const QStringList &lines)
{
    TStringList list;
    list.setStringList(lines);
    return qiv::ui::guarded(parent, [&] {
        // The folder chosen is held while the file goes in: a link in its place leads nowhere.
        const qiv::text::ChosenFileFolder folder(fileName);
        // The exception is thrown inside guarded, so a folder that cannot be held ends like a
        // failed save, with false.
        if (!folder.isHeld())
            throw Exception(QStringLiteral("文件“%1”不能保存：%2").arg(fileName, folder.errorString()));
        list.SaveToFile(fileName);
    });
}

} // namespace qiv::designer
