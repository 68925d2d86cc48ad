#pragma once

#include "platform/mail/AddressBook.h"

#include <QtCore/QMap>
#include <QtWidgets/QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class QWidget;
class TBiDiDBNavigator;
class TClientDataSet;
class TDBEdit;
class TDataSet;
class TDataSource;
class TField;
class TNewDBMemo;

// The person's address book: the entries by display name on the left, the current entry's fields
// beside them, moved through and changed with the data navigator, and the refresh button. Every
// post and delete stores the book in one transaction, only over the book as read here: when
// another program or window of the person changed it meanwhile, the user is asked
// (DesignStore::askChanged): 重新载入 reads the book anew, 覆盖 stores this window's book over it,
// 取消 leaves the edit as it is, not stored. Opened as a picker it also shows the picking
// panel: ">" and ">>" move entries into the result list, "<" and "<<" back, and "确定" gives
// their addresses joined with ",".
class TfmAddrBook : public QDialog
{
    Q_OBJECT

public:
    TfmAddrBook(qiv::mail::AddressBook &book, bool picking, QWidget *parent = nullptr);
    ~TfmAddrBook() override;

    // The entries being edited, one record each, in the list's order.
    TClientDataSet *QryAddrBook = nullptr;
    TDataSource *DsAddrBook = nullptr;
    QListWidget *SourceList = nullptr;
    TDBEdit *EditName = nullptr;
    TDBEdit *EditEMailAddr = nullptr;
    TDBEdit *EditDisplay = nullptr;
    TDBEdit *EditPetName = nullptr;
    TNewDBMemo *MemoOthers = nullptr;
    TBiDiDBNavigator *BiDiDBNavigator1 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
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

    void FormShow();
    void SourceListClick();
    void SpeedButton5Click();
    void BtnAddClick();
    void BtnAddAllClick();
    void BtnRemoveClick();
    void BtnRemoveAllClick();

private:
    void build(bool picking);
    // Reads the book into the records; the current record is the one holding keep's values when
    // there is one, else the first.
    void loadRecords(const qiv::mail::AddrEntry *keep = nullptr);
    qiv::mail::AddrEntry currentEntry() const;
    void QryAddrBookBeforePost(TDataSet *dataSet);
    void QryAddrBookAfterPost(TDataSet *dataSet);
    void QryAddrBookBeforeDelete(TDataSet *dataSet);
    void QryAddrBookAfterDelete(TDataSet *dataSet);
    void QryAddrBookNameChange(TField *field);
    // Stores the book as it will be; what is stored becomes what was read. Raises EAbort when
    // another program's book was taken or the user went back to the edit.
    void store(const QMap<int, qiv::mail::AddrEntry> &entries);
    QListWidgetItem *sourceItem(const qiv::mail::AddrEntry &entry) const;
    void moveSelected(QListWidget *from, QListWidget *to, bool all);
    void updatePickButtons();

    qiv::mail::AddressBook &m_book;
    // What the database holds, by the key each record carries in its hidden field "Key".
    QMap<int, qiv::mail::AddrEntry> m_stored;
    // The entries as read, in the book's order (display name, then address).
    QList<qiv::mail::AddrEntry> m_order;
    int m_nextKey = 1;
    // Filling the records from the book: nothing is stored.
    bool m_loading = false;
    // The entry as stored before the post or delete under way (empty key: a new one).
    int m_changingKey = 0;
    qiv::mail::AddrEntry m_before;
};

// The address book for editing only.
void ShowAddressBook(qiv::mail::AddressBook &book, QWidget *parent = nullptr);
// The address book as a picker: the picked addresses joined with ",", empty when cancelled.
QString PickAddresses(qiv::mail::AddressBook &book, QWidget *parent = nullptr);
