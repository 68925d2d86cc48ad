#pragma once

#include <QtCore/QString>

class QFileDialog;
class QWidget;

namespace qiv::ui {

// Every dialog of the program that only picks a file to read is one of these: it changes no file.
// Qt's own dialog is shown (a platform dialog would bring its own menu back), read-only: its
// right-button menu offers neither 删除 nor 重命名, "新建文件夹" is disabled and the Delete key
// does nothing, whoever uses it.
void makeReadOnlyChooser(QFileDialog &dialog);

// A read-only dialog (above) for one existing file; the file chosen, or empty when cancelled.
// selectedFilter, when given, is the filter shown first and afterwards the one chosen.
QString chooseFileToRead(QWidget *parent, const QString &caption, const QString &start = QString(),
                         const QString &filter = QString(), QString *selectedFilter = nullptr);

// Whether the file at path may be written over: true when nothing is there, else the answer to
// the program's one question about replacing a file, asked under context with the title. Save
// dialogs leave that question to this (QFileDialog::DontConfirmOverwrite), so every road that
// writes a chosen file asks it in the same words, about the name that is written.
bool mayReplaceFile(QWidget *parent, const QString &context, const QString &path, const QString &title);

} // namespace qiv::ui
