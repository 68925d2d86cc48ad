#pragma once

#include "platform/mail/MailStore.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TSakMsg;

// The window that writes a new message or opens a stored one. "发送(&S)" checks the fields, fills
// the message and closes with OK, handing the message to the caller to send; "保存(&H)" marks the
// message to be stored when the window closes: a new one as a draft, a stored one over its row.
// The window never frees the message. A store that fails at closing is reported and the window
// stays open, so nothing typed is lost.
class TfmWriteMail : public QDialog
{
    Q_OBJECT

public:
    // accounts: the person's accounts, offered as senders in their order.
    TfmWriteMail(TSakMsg *msg, const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store,
                 QWidget *parent = nullptr);

    // A stored message: the caption, the fields and the attachments from it.
    void ShowMessageFields(int innerId);
    bool CheckFields();
    void FillMessage();
    // Adds a file; keepPath false for an attachment that came with the stored message.
    void AddAttachmentItem(const QString &file, bool keepPath);

    void BtnSendClick();
    void BtnSaveClick();
    void BtnInsAttachClick();
    // "添加" beside a recipient field: the addresses picked in the address book join the field.
    void AddFromAddressBook(QLineEdit *edit);
    void miDelAttachClick();

    QComboBox *CombAddr = nullptr;
    QLineEdit *EdtR = nullptr;
    QLineEdit *EdtCC = nullptr;
    QLineEdit *EdtBCC = nullptr;
    QLineEdit *EdtT = nullptr;
    QRadioButton *RbHigh = nullptr;
    QRadioButton *RbMiddle = nullptr;
    QRadioButton *RbLow = nullptr;
    QPlainTextEdit *Editor = nullptr;
    QListWidget *AttachView = nullptr;
    QToolButton *BtnInsAttach = nullptr;
    QPushButton *BtnSend = nullptr;
    QPushButton *BtnCancelSend = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnAddR = nullptr;
    QPushButton *BtnAddCC = nullptr;
    QPushButton *BtnAddBCC = nullptr;
    QMenu *PopupAttach = nullptr;

    bool isNew() const { return m_new; }
    bool saveAtClose() const { return m_saveAtClose; }

    void done(int result) override;

private:
    void build();
    int checkedPriority() const;
    // Stores at closing when asked; false (after telling the user) when the store failed.
    bool storeAtClose();

    TSakMsg *m_msg = nullptr;
    QList<qiv::mail::TAccountMsg> m_accounts;
    qiv::mail::MailStore *m_store = nullptr;
    bool m_new = true;
    bool m_saveAtClose = false;
    int m_innerId = -1;
};

// "新邮件": true when the user chose to send.
bool ComposeMail(TSakMsg *msg, const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store,
                 QWidget *parent = nullptr);
// A stored row's message; true when the user chose to send.
bool OpenMail(int innerId, TSakMsg *msg, const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store,
              QWidget *parent = nullptr);
