#pragma once

#include "core/DesignVersion.h"

#include "platform/mail/MailStore.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class StepwiseText;
class TSakMsg;
template <typename T>
class QFutureWatcher;

// The window that writes a new message or opens a stored one. "发送(&S)" checks the fields, fills
// the message and closes with OK, handing the message to the caller to send; "保存(&H)" marks the
// message to be stored when the window closes: a new one as a draft, a stored one over its row.
// The window never frees the message. The store at closing runs off the window's thread while the
// window says "正在保存…" (writeMessage); one that fails is said with its reason, and the user
// closes the window without storing or goes back to it, so nothing typed is lost unasked. A record of mail received, sent or deleted is never sent
// again or written over: "发送(&S)" or "保存(&H)" in its window turns the message into a new one
// (the window's fields, the record's attachments), which the caller sends as new mail or the
// window stores as a new draft. A stored message is read and decoded off the window's thread
// (LoadMessage): the window shows at once with "正在载入…" and fills when it is read. A row of the
// outbox or the drafts is stored over only while it is what the window read: when another program
// stored it since, the user chooses between its version (重新载入), this one (覆盖) and going back
// to the window (取消); one deleted or sent since may be stored again as a new draft.
class TfmWriteMail : public QDialog
{
    Q_OBJECT

public:
    // accounts: the person's accounts, offered as senders in their order.
    TfmWriteMail(TSakMsg *msg, const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store,
                 QWidget *parent = nullptr);
    ~TfmWriteMail() override;

    // Reads the stored row off the window's thread into the message and then shows it
    // (ShowMessageFields); until then the window says "正在载入…" and only 取消 works. A window
    // closed meanwhile drops what is read.
    void LoadMessage(int innerId);
    bool isLoading() const { return m_load != nullptr; }
    // The message as read from its row: the caption, the fields and the attachments from it.
    void ShowMessageFields(const qiv::mail::LoadedMail &loaded);
    bool CheckFields();
    // The message from the window's fields and the files chosen (read now).
    void FillMessage();
    // Adds a file; keepPath false for an attachment that came with the stored message, listed
    // under shownName (the name it is saved under) when given.
    void AddAttachmentItem(const QString &file, bool keepPath, const QString &shownName = QString());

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
    // Under a body longer than the window lays out at once: shows the whole of it.
    QPushButton *BtnWholeText = nullptr;
    QListWidget *AttachView = nullptr;
    // Beside the attachments of a message with more of them than the list shows: all of them.
    QPushButton *BtnAllAttach = nullptr;
    QToolButton *BtnInsAttach = nullptr;
    QPushButton *BtnSend = nullptr;
    QPushButton *BtnCancelSend = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnAddR = nullptr;
    QPushButton *BtnAddCC = nullptr;
    QPushButton *BtnAddBCC = nullptr;
    QMenu *PopupAttach = nullptr;
    // Above the fields while a stored message is read, or why it could not be.
    QLabel *LblLoading = nullptr;

    bool isNew() const { return m_new; }
    // The window shows a record (see above) that it has not yet turned into a new message.
    bool showsRecord() const { return m_record; }
    bool saveAtClose() const { return m_saveAtClose; }
    // The message is being stored at closing (off the window's thread; see writeMessage).
    bool isSaving() const { return m_saving; }

    void done(int result) override;

signals:
    // The stored message was read and shown, or could not be read (LblLoading says why).
    void messageLoaded(bool ok);

private:
    void build();
    int checkedPriority() const;
    // The stored body in the editor: bounded (see BoundedText), or whole, laid in without holding
    // the window (see StepwiseText).
    void showBody(bool whole);
    // Stores at closing when asked; false when the user chose to stay in the window (after a store
    // that failed) or to take another program's version; true when stored, or when the user
    // chose to close without storing.
    bool storeAtClose();
    // The store itself, on a thread of the pool (MailWorker) while the window says "正在保存…"
    // and answers: a new draft, or the row over what the window read (raising EMailChanged when
    // another program stored it since; settleMailStore asks about it). The files chosen are read
    // there too; the message takes them once stored.
    void writeMessage();
    void setSaving(bool saving);
    // The message from the window's fields, without the files chosen.
    void fillFields();
    // The files chosen that the message does not hold yet, each once.
    QStringList newAttachmentFiles() const;
    // Asks (context "mail.compose.gone") whether a row gone since the window read it is stored
    // again as a new draft.
    bool storeAsNewDraft(const QString &what);
    // Says why the store at closing failed (context "mail.compose.notStored") and asks whether the
    // window closes without storing (true) or stays with what it holds.
    bool closeUnstored(const QString &what, const QString &reason);
    void loadFinished();
    // While a stored message is read, the fields and the buttons but 取消 wait.
    void setLoading(bool loading);
    // The message becomes a new one with the record's attachments only; the record's row and
    // identity (its sender, server id, raw text) stay with the record.
    void detachFromRecord();

    TSakMsg *m_msg = nullptr;
    QList<qiv::mail::TAccountMsg> m_accounts;
    qiv::mail::MailStore *m_store = nullptr;
    bool m_new = true;
    bool m_saveAtClose = false;
    bool m_record = false;
    bool m_saving = false;
    int m_innerId = -1;
    // The stored body, while the editor shows it bounded or with its long lines broken: the editor
    // is read-only then and the message keeps this body.
    std::optional<QStringList> m_keptBody;
    // The row's blob as read or last stored: a store over the row is conditional on it.
    qiv::core::DesignVersion m_version;
    // The read under way, nullptr when none.
    QFutureWatcher<qiv::mail::LoadedMail> *m_load = nullptr;
    // The whole body while it is laid into the editor and shown there (see StepwiseText).
    std::unique_ptr<StepwiseText> m_wholeText;
    // The names of every attachment of the stored message while "全部附件" makes them (nullptr
    // when it does not).
    QFutureWatcher<QStringList> *m_naming = nullptr;
};

// The attachments of a stored message that the window's list shows; the rest are in "全部附件".
inline constexpr int kListedAttachments = 100;

// "新邮件": true when the user chose to send.
bool ComposeMail(TSakMsg *msg, const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store,
                 QWidget *parent = nullptr);
// A stored row's message; true when the user chose to send: a row of the outbox or the drafts is
// then updated and goes with the next send run, a record's message is a new one to send as new
// mail (isOutgoingFolder tells which).
bool OpenMail(int innerId, TSakMsg *msg, const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store,
              QWidget *parent = nullptr);
