#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSeSkinEngine;

// The item list dialog of "Items" properties: a memo with its line count, "确定" and "取消", and a
// context menu to load the lines from a file or save them to one.
class TItemEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TItemEditDlg(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    QStringList lines() const;

    QPlainTextEdit *Memo = nullptr;
    QLabel *LineCount = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QAction *FileOpen = nullptr;
    QAction *FileSave = nullptr;

private:
    void UpdateStatus();
    void FileOpenClick();
    void FileSaveClick();

    QString m_lastFile;
};

// Edits the list in place: true, and the list replaced, only after "确定".
bool ExecuteItemEditDlg(QStringList &List, TSeSkinEngine *SkinEngine = nullptr);
