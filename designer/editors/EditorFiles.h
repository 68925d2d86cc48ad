#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class QWidget;

// The file steps the designer's editors share. A failure is shown in the error box above parent
// and gives nothing, so the editor keeps what it had.
namespace qiv::designer {

// The file chosen in a read-only open dialog (it changes no file), or nothing when cancelled.
std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &title, const QString &filter);
// The file chosen in a save dialog, or nothing when cancelled; the caller holds its folder for the
// save (writeLines does).
std::optional<QString> chooseFileToSave(QWidget *parent, const QString &title, const QString &filter,
                                        const QString &defaultSuffix = QString(), const QString &start = QString());
// The lines of a text file, read as every text file is (UTF-8, else GB18030), and only from a plain
// file.
std::optional<QStringList> readLines(QWidget *parent, const QString &fileName);
bool writeLines(QWidget *parent, const QString &fileName, const QStringList &lines);

} // namespace qiv::designer
