#pragma once

#include "platform/mail/AddressBook.h"

#include <QtWidgets/QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The person's address book: the entries by display name on the left, the fields of the entry
// clicked beside them with "新建", "保存" and "删除". Opened as a picker it also shows the
// picking panel: ">" and ">>" move entries into the result list, "<" and "<<" back, and "确定"
// gives their addresses joined with ",".
class TfmAddrBook : public QDialog
{
    Q_OBJECT

public:
    TfmAddrBook(qiv::mail::AddressBook &book, bool picking, QWidget *parent = nullptr);

    QListWidget *SourceList = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditEMailAddr = nullptr;
    QLineEdit *EditDisplay = nullptr;
    QLineEdit *EditPetName = nullptr;
    QPlainTextEdit *MemoOthers = nullptr;
    QPushButton *BtnNew = nullptr;
    QPushButton *BtnSaveEntry = nullptr;
    QPushButton *BtnDelete = nullptr;
    QWidget *PanelExport = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnAddAll = nullptr;
    QPushButton *BtnRemove = nullptr;
    QPushButton *BtnRemoveAll = nullptr;
    QListWidget *ResultList = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    // The picked addresses in the result list's order, joined with ",".
    QString pickedAddresses() const;

    void FillSourceList();
    void SourceListClick();
    void BtnNewClick();
    void BtnSaveEntryClick();
    void BtnDeleteClick();
    void BtnAddClick();
    void BtnAddAllClick();
    void BtnRemoveClick();
    void BtnRemoveAllClick();

private:
    void build(bool picking);
    void moveSelected(QListWidget *from, QListWidget *to, bool all);
    void updatePickButtons();
    QListWidgetItem *itemFor(const qiv::mail::AddrEntry &entry) const;

    qiv::mail::AddressBook &m_book;
    QList<qiv::mail::AddrEntry> m_entries;
};

// The address book for editing only.
void ShowAddressBook(qiv::mail::AddressBook &book, QWidget *parent = nullptr);
// The address book as a picker: the picked addresses joined with ",", empty when cancelled.
QString PickAddresses(qiv::mail::AddressBook &book, QWidget *parent = nullptr);
