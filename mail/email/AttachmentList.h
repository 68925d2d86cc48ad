#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QListView;
class QPushButton;
class QStringListModel;

// All attachments of a message in one list, for a message with more of them than the attachment
// menu shows: the list holds only their names and draws the rows in view, so that a message of
// hundreds of thousands of parts opens it at once. "保存(&S)..." (or a double click) saves the
// chosen attachment, "全部保存(&A)..." all of them, through the callbacks the caller gives; without
// them the list only shows the names.
class AttachmentList : public QDialog
{
    Q_OBJECT

public:
    AttachmentList(const QStringList &names, std::function<void(int)> saveOne, std::function<void()> saveAll,
                   QWidget *parent = nullptr);

    QListView *List = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnSaveAll = nullptr;
    QPushButton *BtnClose = nullptr;

private:
    void saveCurrent();

    QStringListModel *m_model = nullptr;
    std::function<void(int)> m_saveOne;
    std::function<void()> m_saveAll;
};
