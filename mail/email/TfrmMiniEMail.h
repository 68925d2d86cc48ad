#pragma once

#include "shell/entryform/TNodeForm.h"

#include "mail/email/StepwiseText.h"

#include "platform/mail/MailStore.h"
#include "platform/data/DbTypes.h"
#include "platform/mail/ReceivedIds.h"

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class TClientDataSet;
class TDBGridEh;
class TDataSource;
class TImageList;
class TLabel;
class TMemo;
class TMenuItem;
class TPopupMenu;
class TSakMsg;
class TSeSkinTabControl;
class TSeSkinItem;
class TSeSkinMenuBar;
class TSeSkinPanel;
class TToolBar;
class TToolButton;
template <typename T>
class QFutureWatcher;

namespace qiv::data {
class SqlConnection;
}
namespace qiv::mail {
class PasswordBox;
}

// The run form of e-mail nodes (template "电子邮件"): the logged-in person's mail in five folder
// tabs, a message list with a preview of the current row, and the mail buttons: new mail, send and
// receive, delete, accounts and the address book. Below the mail page sits the design stage on
// which the administrator places further controls whose events run the node's scripts.
class TfrmMiniEMail : public TNodeForm
{
    Q_OBJECT

public:
    static const QString &templateName();
    // Where the form finds the platform database; the main database object unless a test says
    // otherwise.
    static std::function<std::shared_ptr<qiv::data::SqlConnection>()> &connectionSource();
    // The save dialog for an attachment: the path chosen, empty when cancelled.
    static std::function<QString(QWidget *, const QString &)> &savePathChooser();
    // The folder dialog for saving every attachment, started in the folder given: the folder
    // chosen, empty when cancelled.
    static std::function<QString(QWidget *, const QString &)> &saveFolderChooser();

    Q_INVOKABLE TfrmMiniEMail(QWidget *Owner, TCustomDBCell *ACell);
    ~TfrmMiniEMail() override;

    // The list's columns in order.
    enum Column { colPRI, colHaveAttach, colSendMan, colReceiveMan, colSubject, colReceiveTime, colSendTime, colMark, ColumnCount };

    // The administrator's design menu: "编辑事件", "开始设计"/"结束设计", "撤销设计" (kept hidden,
    // enabled while designing) and "工具栏".
    TSeSkinMenuBar *DesignMenuBar = nullptr;
    TSeSkinItem *miDesignEvent = nullptr;
    TSeSkinItem *start = nullptr;
    TSeSkinItem *Cancel = nullptr;
    TSeSkinItem *miShowDesignBar = nullptr;
    TSeSkinPanel *BkPanel = nullptr;
    TToolBar *ToolBar = nullptr;
    TToolButton *BtnNewMail = nullptr;
    TToolButton *tbSendReceive = nullptr;
    TToolButton *BtnDel = nullptr;
    TToolButton *BtnAccount = nullptr;
    TToolButton *BtnOption = nullptr;
    TToolButton *tbAddrBook = nullptr;
    TSeSkinTabControl *TabControl = nullptr;
    QSplitter *MailSplitter = nullptr;
    // The current folder's rows (read only: the list changes the store, then reads it again).
    TClientDataSet *QryMailData = nullptr;
    TDataSource *DsMailData = nullptr;
    // 14 x 14: the titles of the priority and attachment columns, then high and low priority.
    TImageList *MailImages = nullptr;
    TDBGridEh *EMailList = nullptr;
    QLabel *lblSendCaption = nullptr;
    QLabel *lblReceiveCaption = nullptr;
    TLabel *lblSend = nullptr;
    TLabel *lblReceive = nullptr;
    TLabel *lblSubject = nullptr;
    TToolButton *BtnAttach = nullptr;
    TMemo *MailText = nullptr;
    // Under a body longer than the preview lays out at once: shows the whole of it.
    QPushButton *BtnWholeText = nullptr;
    TPopupMenu *PopupReceiveSend = nullptr;
    TMenuItem *miSendReceiveAll = nullptr;
    TMenuItem *miReceiveMail = nullptr;
    TMenuItem *miSendMail = nullptr;
    // "保存附件...", a line, then one entry per attachment of the current message with its icon.
    TPopupMenu *PopupSaveAttach = nullptr;
    TMenuItem *miSaveAttach = nullptr;
    TImageList *AttachImages = nullptr;

    // The folder of the current tab (MailFolder).
    int currentFolder() const { return m_folder; }
    const QList<qiv::mail::TAccountMsg> &accounts() const { return m_accounts; }
    qiv::mail::MailStore *store() const { return m_store.get(); }
    // The InnerID of the list's current row, -1 for none.
    int currentInnerId() const;
    // The message whose attachments were read last (nullptr before one was).
    TSakMsg *currentMessage() const { return m_current.get(); }
    // The current row's attachments are being read (ReadAttachments).
    bool isReadingAttachments() const { return m_attachRead != nullptr; }
    // The current message's attachments are being saved ("保存附件...", SaveAllAttachments).
    bool isSavingAttachments() const { return m_attachSave != nullptr; }
    // The rows chosen for 删除 are being moved to the deleted folder or deleted for good.
    bool isDeleting() const { return m_deleting != nullptr; }
    // The whole body asked for with BtnWholeText is being read or laid in (see StepwiseText).
    bool isShowingWholeText() const { return m_wholeText && !m_wholeText->isFinished(); }

    // What the attachment button reads: the stored row with its message, and the names the
    // message's attachments are saved under (see attachmentNames), both made on a thread of the
    // pool: a message of hundreds of thousands of parts takes a second to name.
    struct MessageRead
    {
        qiv::mail::LoadedMail Loaded;
        QStringList Names;
    };
    static QFuture<MessageRead> readMessage(const qiv::mail::ReceivedIdsSource &where, int innerId);

    int PrepareData() override;
    void FormShow() override;
    // Closing is not refused in design mode: design mode ends, and the layout is kept as usual.
    bool FormClose() override;
    QList<qiv::shell::FormScriptObject> scriptObjects() override;
    void DeclareScriptObjects(TIFPSPascalCompiler &ACompiler) override;

    // The design menu. "编辑事件" also marks the cell changed; "撤销设计" leaves design mode
    // without the layout being stored at close.
    void miDesignEventClick();
    void startClick();
    void CancelClick();
    void miShowDesignBarClick();

    void TabControlChange();
    void EMailListCurrentChanged();
    void EMailListDblClick();
    void BtnNewMailClick();
    void tbSendReceiveClick();
    void miReceiveMailClick();
    void miSendMailClick();
    void AccountEntryClick(const QString &mark);
    // Asks, then moves the chosen rows to the deleted folder (or deletes them for good there and in
    // the drafts) off the form's thread; the list leaves them out at once and shows the folder as
    // stored when the database is done (rowsDeleted). A second 删除 meanwhile does nothing.
    void BtnDelClick();
    void rowsDeleted();
    // Moves the rows to 已删除 (toBin) or deletes them for good, off this thread; the list leaves
    // them out meanwhile.
    void startDelete(const QList<qiv::mail::MailRow> &rows, bool toBin);
    void BtnAccountClick();
    // Brings the account list and the send and receive menu up to date with what the account
    // dialog added and deleted.
    void ApplyAccountChanges(const QList<qiv::mail::TAccountMsg> &added, const QStringList &deleted);
    // Takes the stored settings of the listed accounts again, so that a password typed again in
    // an account's "属性" counts from now on; a password the store does not keep stays as the
    // session knows it.
    void RefreshAccountSettings();
    void BtnOptionClick();
    void tbAddrBookClick();
    void BtnAttachClick();
    // Reads the current row's stored message off the form's thread and then offers its attachments
    // in the attachment menu at the mouse (fillAttachMenu); meanwhile the button waits and the
    // form shows the busy cursor. A read the user moved away from is dropped; one that failed says
    // why.
    void ReadAttachments();
    // Fills the attachment menu from the message read last; false when it has no attachments.
    bool fillAttachMenu();
    // Offers the attachment for saving under its base name (made distinct among the message's
    // attachments, see attachmentNames); an existing file is replaced only when the user says so.
    // Index -1 or an empty name does nothing.
    void SaveAttachment(int Index, const QString &Name);
    // "保存附件...": one attachment is offered as its own entry does; several go together into a
    // folder the user chooses, each under a name of its own; those that cannot be written are named
    // in one message and the others saved. Several are written off the form's thread (hundreds of
    // thousands of files take seconds) while the attachment button waits; a name already there
    // is asked about when they are written.
    void SaveAllAttachments();
    // Every attachment of the current message in one list (a message with more than the menu lists).
    void ShowAllAttachments();

    void LoadAccounts();
    void SelectFolder(int Type);
    void RefreshList();
    void RefreshListKeepRow();

protected:
    bool handlePreviewKey(QWidget *AFocus, QKeyEvent *AEvent) override;
    void applyTemplateProps() override;

private:
    // The current row's body in the preview: bounded (see BoundedText), or whole, read and laid in
    // without holding the form (see StepwiseText).
    void showMailText(bool whole);
    // The attachment button waits while the attachments are read or saved, saying which.
    void setAttachmentsBusy(const QString &doing);
    void attachmentsRead();
    struct AttachmentsSaved;
    // Writes the attachments of job off the form's thread, new names first, then (job.Replacing)
    // those the user chose to write over; attachmentsSaved follows.
    void startAttachmentSave(AttachmentsSaved job);
    void attachmentsSaved();
    // Asks once about the plain files already there under the attachments' names: one by its
    // name (replace it or keep it), several together (replace all, skip them, or stop writing).
    enum class Existing { Replace, Skip, Stop };
    Existing askAboutExisting(const AttachmentsSaved &job);
    void dropAttachmentRead();
    // The names the current message's attachments are saved under, no two alike.
    const QStringList &attachmentNames();
    void buildDesignMenu();
    void buildMailPage();
    void buildMailList(QWidget *parent);
    void showMailOnPage(int index);
    void buildSendReceiveMenu();
    void fillList(int keepInnerId);
    // The chosen rows follow the current one unless the click that moved it held Ctrl (the grid
    // added or removed the row) or Shift (the rows from the last plain click's to it).
    void followCurrentRow();
    void chooseRowsFromAnchor();
    // The image the current row shows in an icon column, -1 for none.
    int listImage(int column) const;
    void addAccountEntry(const QString &mark);
    QList<int> selectedInnerIds();
    // Runs a mail operation, telling the user what failed; the memory it freed (a message of tens
    // of megabytes) goes back to the system after it.
    void guardedMail(const std::function<void()> &work);

    std::shared_ptr<qiv::data::SqlConnection> m_connection;
    std::unique_ptr<qiv::mail::PasswordBox> m_box;
    std::unique_ptr<qiv::mail::MailStore> m_store;
    QStringList m_attachNames;
    const TSakMsg *m_attachNamesOf = nullptr;
    QList<qiv::mail::TAccountMsg> m_accounts;
    QList<QPointer<TMenuItem>> m_accountEntries;
    // The modifiers of the last key or mouse press on the list.
    Qt::KeyboardModifiers m_inputModifiers;
    // The row a plain click chose last, where a Shift click's choice of rows begins.
    TBookmark m_selectionAnchor;
    // While the form moves through the rows itself, the preview and the choice stay.
    bool m_listQuiet = false;
    std::unique_ptr<TSakMsg> m_current;
    // The read of the attachments under way and its row; nullptr and -1 when none.
    QFutureWatcher<MessageRead> *m_attachRead = nullptr;
    // The save of every attachment under way; nullptr when none.
    QFutureWatcher<AttachmentsSaved> *m_attachSave = nullptr;
    // The move or delete of the rows chosen for 删除 under way (nullptr when none), and those rows,
    // which the list leaves out meanwhile.
    QFutureWatcher<int> *m_deleting = nullptr;
    QSet<int> m_leaving;
    // The rows deleted for good under way, as listed: a delete another program's change refused is
    // asked about and, with 仍然删除, made again over those rows as they are now.
    QList<qiv::mail::MailRow> m_deletingRows;
    // The version of each listed row (MailRow::Version), what a delete of it goes over.
    QHash<int, qint64> m_listedVersions;
    int m_attachReadOf = -1;
    // The whole body of the current row while it is read and shown; the preview's length of it.
    std::unique_ptr<StepwiseText> m_wholeText;
    qint64 m_bodyLength = 0;
    int m_folder = qiv::mail::mfInbox;
};
