#include "mail/email/TfmWriteMail.h"

#include "mail/email/MailStoreSettle.h"

#include "mail/email/AttachmentFolder.h"
#include "mail/email/AttachmentList.h"
#include "mail/email/AttachmentNames.h"
#include "mail/email/BoundedText.h"
#include "mail/email/FileIcon.h"
#include "mail/email/StepwiseText.h"
#include "mail/email/TfmAddrBook.h"

#include "core/DesignStore.h"

#include "platform/mail/AddressBook.h"
#include "platform/mail/EMailError.h"
#include "platform/mail/MailLoad.h"
#include "platform/mail/MailWorker.h"
#include "platform/mail/PoolTask.h"
#include "platform/mail/TSakMsg.h"
#include "platform/text/Exception.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QFileInfo>
#include <QtCore/QEventLoop>
#include <QtCore/QFutureWatcher>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

using qiv::mail::TAccountMsg;

namespace {

// The item's full path, empty for an attachment that came with the stored message.
constexpr int kPathRole = Qt::UserRole + 1;

// The most of a value a field shows: a line of a million characters would hold the window while
// it is laid out, at every key the user presses in it.
constexpr qsizetype kShownChars = 32767;
// What a field does not show of a longer value: it stays after what the field holds.
const char *const kRestProperty = "qivFieldRest";
// The field's own tip, shown while it holds its whole value.
const char *const kHintProperty = "qivFieldHint";

// Shows value in the field: a longer value shows its beginning, the field says so, and the rest
// stays behind what the user leaves in the field, so that an edited field is carried whole.
void showField(QLineEdit *edit, const QString &value)
{
    qsizetype shown = value.size();
    if (shown > kShownChars) {
        shown = kShownChars;
        // A character of two UTF-16 units stays whole on one side.
        if (value.at(shown - 1).isHighSurrogate())
            --shown;
    }
    edit->setText(value.left(shown));
    edit->setProperty(kRestProperty, shown < value.size() ? value.mid(shown) : QString());
    edit->setToolTip(shown < value.size()
                         ? QStringLiteral("共 %1 个字符，这里只显示前 %2 个；其余 %3 个接在这里的内容之后，保存和发送的是完整的内容。")
                               .arg(value.size())
                               .arg(shown)
                               .arg(value.size() - shown)
                         : edit->property(kHintProperty).toString());
}

// What the field holds for the message: what the user left in it and the rest it does not show.
QString fieldValue(const QLineEdit *edit)
{
    return edit->text() + edit->property(kRestProperty).toString();
}

// What a store on the pool's thread wrote: the row and its blob.
struct StoredDraft
{
    int InnerID = -1;
    QByteArray Stored;
};

// A subject of any length as one short line.
QString shortSubject(const QString &subject)
{
    constexpr qsizetype longest = 200;
    QString line = subject.left(longest + 1).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return line.size() > longest ? line.left(longest) + QStringLiteral("…") : line;
}

// A question about the store at closing whose 是 goes on and whose 否 goes back to the window;
// nothing is lost by a hasty Enter: the window stays with what it holds.
bool askStoreQuestion(QWidget *parent, const QString &context, const QString &text)
{
    qiv::ui::Question question;
    question.context = context;
    question.caption = QStringLiteral("保存邮件");
    question.icon = qiv::ui::Icon::Warning;
    question.text = text;
    question.buttons = qiv::ui::buttonIds(qiv::ui::Buttons::YesNo);
    question.defaultButton = qiv::ui::IDNO;
    return qiv::ui::ask(parent, question) == qiv::ui::IDYES;
}

} // namespace

TfmWriteMail::TfmWriteMail(TSakMsg *msg, const QList<TAccountMsg> &accounts, qiv::mail::MailStore *store, QWidget *parent)
    : QDialog(parent), m_msg(msg), m_accounts(accounts), m_store(store)
{
    build();
    for (const TAccountMsg &a : m_accounts)
        CombAddr->addItem(a.MailMark);
    CombAddr->setCurrentIndex(m_accounts.isEmpty() ? -1 : 0);
}

void TfmWriteMail::build()
{
    setWindowTitle(QStringLiteral("写邮件"));
    setObjectName(QStringLiteral("fmWriteMail"));
    auto *layout = new QVBoxLayout(this);
    LblLoading = new QLabel(this);
    LblLoading->setObjectName(QStringLiteral("LblLoading"));
    LblLoading->setWordWrap(true);
    LblLoading->hide();
    layout->addWidget(LblLoading);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    const QString hint = QStringLiteral("可以增加多个EMail地址，已\",\"做分隔符");
    CombAddr = new QComboBox(this);
    CombAddr->setObjectName(QStringLiteral("CombAddr"));
    CombAddr->setEditable(true);
    grid->addWidget(new QLabel(QStringLiteral("发件人："), this), 0, 0);
    grid->addWidget(CombAddr, 0, 1);
    const auto addEdit = [&](QLineEdit *&edit, const char *name, const QString &label, int row, bool withHint) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        // What is typed or pasted is taken whole; only a value given to show is shown in part.
        edit->setMaxLength(std::numeric_limits<int>::max());
        if (withHint) {
            edit->setProperty(kHintProperty, hint);
            edit->setToolTip(hint);
        }
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(edit, row, 1);
    };
    addEdit(EdtR, "EdtR", QStringLiteral("收件人："), 1, true);
    addEdit(EdtCC, "EdtCC", QStringLiteral("抄送："), 2, true);
    addEdit(EdtBCC, "EdtBCC", QStringLiteral("暗送："), 3, true);
    addEdit(EdtT, "EdtT", QStringLiteral("主题："), 4, false);
    const auto addPick = [&](QPushButton *&button, const char *name, QLineEdit *edit, int row) {
        button = new QPushButton(QStringLiteral("添加"), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QStringLiteral("从地址簿引入"));
        button->setAutoDefault(false);
        grid->addWidget(button, row, 2);
        connect(button, &QPushButton::clicked, this, [this, edit] { qiv::ui::guarded(this, [&] { AddFromAddressBook(edit); }); });
    };
    addPick(BtnAddR, "BtnAddR", EdtR, 1);
    addPick(BtnAddCC, "BtnAddCC", EdtCC, 2);
    addPick(BtnAddBCC, "BtnAddBCC", EdtBCC, 3);

    auto *priority = new QHBoxLayout;
    priority->addWidget(new QLabel(QStringLiteral("优先级："), this));
    RbHigh = new QRadioButton(QStringLiteral("高"), this);
    RbMiddle = new QRadioButton(QStringLiteral("中"), this);
    RbLow = new QRadioButton(QStringLiteral("低"), this);
    auto *group = new QButtonGroup(this);
    int tag = 1;
    for (QRadioButton *rb : {RbHigh, RbMiddle, RbLow}) {
        group->addButton(rb, tag++);
        priority->addWidget(rb);
    }
    RbMiddle->setChecked(true);
    priority->addStretch();
    grid->addLayout(priority, 5, 1);

    Editor = new QPlainTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    layout->addWidget(Editor, 1);
    BtnWholeText = new QPushButton(this);
    BtnWholeText->setObjectName(QStringLiteral("BtnWholeText"));
    BtnWholeText->setFlat(true);
    BtnWholeText->setAutoDefault(false);
    BtnWholeText->hide();
    layout->addWidget(BtnWholeText, 0, Qt::AlignLeft);
    connect(BtnWholeText, &QPushButton::clicked, this, [this] { showBody(true); });

    auto *attachRow = new QHBoxLayout;
    attachRow->addWidget(new QLabel(QStringLiteral("附件："), this));
    AttachView = new QListWidget(this);
    AttachView->setObjectName(QStringLiteral("AttachView"));
    AttachView->setViewMode(QListView::ListMode);
    AttachView->setFlow(QListView::LeftToRight);
    AttachView->setMaximumHeight(AttachView->fontMetrics().height() * 3);
    AttachView->setContextMenuPolicy(Qt::CustomContextMenu);
    attachRow->addWidget(AttachView, 1);
    BtnInsAttach = new QToolButton(this);
    BtnInsAttach->setText(QStringLiteral("添加"));
    BtnInsAttach->setToolTip(QStringLiteral("添加一个附件"));
    attachRow->addWidget(BtnInsAttach);
    BtnAllAttach = new QPushButton(this);
    BtnAllAttach->setObjectName(QStringLiteral("BtnAllAttach"));
    BtnAllAttach->setAutoDefault(false);
    BtnAllAttach->hide();
    attachRow->addWidget(BtnAllAttach);
    connect(BtnAllAttach, &QPushButton::clicked, this, [this] {
        if (m_naming)
            return;
        // Listed under the names they are saved under, as the message list names them; hundreds
        // of thousands take a second to name, off the window's thread.
        m_naming = new QFutureWatcher<QStringList>(this);
        connect(m_naming, &QFutureWatcherBase::finished, this, [this] {
            QFutureWatcher<QStringList> *naming = std::exchange(m_naming, nullptr);
            naming->deleteLater();
            BtnAllAttach->setEnabled(true);
            unsetCursor();
            qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
            AttachmentList(naming->future().result(), {}, {}, this).exec();
        });
        BtnAllAttach->setEnabled(false);
        setCursor(Qt::BusyCursor);
        m_naming->setFuture(qiv::mail::poolTask<QStringList>(
            [attachments = m_msg->Attachments] { return distinctAttachmentNames(attachments); }));
    });
    layout->addLayout(attachRow);

    PopupAttach = new QMenu(this);
    for (const QString &caption : {QStringLiteral("打开(&O)"), QStringLiteral("另存为(&A)..."), QStringLiteral("全部保存(&L)..."),
                                   QStringLiteral("快速查看(&Q)")})
        PopupAttach->addAction(caption)->setEnabled(false);
    PopupAttach->addSeparator();
    QAction *add = PopupAttach->addAction(QStringLiteral("添加(&D)..."));
    QAction *remove = PopupAttach->addAction(QStringLiteral("删除(&M)"));
    remove->setObjectName(QStringLiteral("miDelAttach"));
    remove->setEnabled(false);
    connect(add, &QAction::triggered, this, [this] { qiv::ui::guarded(this, [&] { BtnInsAttachClick(); }); });
    connect(remove, &QAction::triggered, this, [this] { miDelAttachClick(); });
    connect(AttachView, &QWidget::customContextMenuRequested, this, [this, remove](const QPoint &at) {
        remove->setEnabled(AttachView->count() > 0 && AttachView->currentItem() && AttachView->currentItem()->isSelected());
        PopupAttach->popup(AttachView->viewport()->mapToGlobal(at));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSend = new QPushButton(QStringLiteral("发送(&S)"), this);
    BtnSave = new QPushButton(QStringLiteral("保存(&H)"), this);
    BtnCancelSend = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnSend->setObjectName(QStringLiteral("BtnSend"));
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnCancelSend->setObjectName(QStringLiteral("BtnCancelSend"));
    BtnSend->setAutoDefault(false);
    BtnSave->setAutoDefault(false);
    BtnCancelSend->setAutoDefault(false);
    buttons->addWidget(BtnSend);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancelSend);
    layout->addLayout(buttons);
    connect(BtnSend, &QPushButton::clicked, this, [this] { BtnSendClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnCancelSend, &QPushButton::clicked, this, [this] { reject(); });
    connect(BtnInsAttach, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnInsAttachClick(); }); });

    const QFontMetrics fm(font());
    resize(fm.horizontalAdvance(QLatin1Char('M')) * 60, fm.height() * 28);
}

TfmWriteMail::~TfmWriteMail() = default;

void TfmWriteMail::LoadMessage(int innerId)
{
    m_new = false;
    m_innerId = innerId;
    m_saveAtClose = false;
    delete m_load;
    m_load = nullptr;
    if (!m_store) {
        LblLoading->setText(QStringLiteral("邮件没有载入：没有打开平台数据库。"));
        LblLoading->show();
        setLoading(true);
        return;
    }
    m_load = new QFutureWatcher<qiv::mail::LoadedMail>(this);
    connect(m_load, &QFutureWatcherBase::finished, this, [this] { loadFinished(); });
    LblLoading->setText(QStringLiteral("正在载入…"));
    LblLoading->show();
    setLoading(true);
    setCursor(Qt::BusyCursor);
    m_load->setFuture(qiv::mail::MailLoad::start(m_store->receivedIdsSource(), innerId));
}

void TfmWriteMail::setLoading(bool loading)
{
    for (QWidget *w : std::initializer_list<QWidget *>{CombAddr, EdtR, EdtCC, EdtBCC, EdtT, RbHigh, RbMiddle, RbLow, Editor,
                                                      AttachView, BtnInsAttach, BtnAllAttach, BtnSend, BtnSave, BtnAddR,
                                                      BtnAddCC, BtnAddBCC, BtnWholeText})
        w->setEnabled(!loading);
}

void TfmWriteMail::setSaving(bool saving)
{
    m_saving = saving;
    LblLoading->setText(QStringLiteral("正在保存…"));
    LblLoading->setVisible(saving);
    setLoading(saving);
    BtnCancelSend->setEnabled(!saving);
    if (saving)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TfmWriteMail::loadFinished()
{
    // The watcher goes once its result is taken: a window closed before never gets here.
    QFutureWatcher<qiv::mail::LoadedMail> *load = m_load;
    m_load = nullptr;
    load->deleteLater();
    unsetCursor();
    const qiv::mail::LoadedMail loaded = load->future().result();
    if (!loaded.Msg) {
        LblLoading->setText(QStringLiteral("邮件没有载入：%1").arg(loaded.Error));
        emit messageLoaded(false);
        return;
    }
    m_msg->assign(*loaded.Msg);
    ShowMessageFields(loaded);
    LblLoading->hide();
    setLoading(false);
    emit messageLoaded(true);
}

void TfmWriteMail::ShowMessageFields(const qiv::mail::LoadedMail &loaded)
{
    m_new = false;
    m_innerId = loaded.InnerID;
    m_record = !qiv::mail::isOutgoingFolder(loaded.Folder);
    // Only a row of the outbox or the drafts is ever stored over; a record's blob is not kept.
    m_version.setRead(m_record ? QByteArray() : loaded.Stored);
    m_keptBody.reset();
    setWindowTitle(QStringLiteral("读邮件-\"%1\"").arg(shortSubject(m_msg->Subject)));
    CombAddr->setCurrentIndex(CombAddr->findText(m_msg->AccountName, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // A record that names no account of ours (mail received, or sent from an account since
    // removed) shows who sent it; a draft or outbox row without its account shows no sender.
    if (CombAddr->currentIndex() < 0)
        CombAddr->setEditText(m_record ? m_msg->From : QString());
    showField(EdtR, m_msg->SendTo);
    showField(EdtCC, m_msg->CC);
    showField(EdtBCC, m_msg->BCC);
    showField(EdtT, m_msg->Subject);
    showBody(false);
    if (m_msg->Priority < TSakMsg::prNormal)
        RbHigh->setChecked(true);
    else if (m_msg->Priority == TSakMsg::prNormal)
        RbMiddle->setChecked(true);
    else
        RbLow->setChecked(true);
    // A message of hundreds of thousands of parts lists a few; "全部附件" lists them all at once.
    AttachView->clear();
    const qsizetype count = m_msg->Attachments.size();
    // A name depends only on those before it: the first few are named alone.
    const QStringList listed = distinctAttachmentNames(m_msg->Attachments.mid(0, kListedAttachments));
    for (qsizetype i = 0; i < listed.size(); ++i)
        AddAttachmentItem(m_msg->Attachments[i].FileName, false, listed[i]);
    BtnAllAttach->setText(QStringLiteral("全部附件（共 %1 个）...").arg(count));
    BtnAllAttach->setVisible(count > kListedAttachments);
}

void TfmWriteMail::showBody(bool whole)
{
    // Whatever the editor shows next, a whole body laid in before leaves it.
    m_wholeText.reset();
    BtnWholeText->setEnabled(true);
    const QStringList &body = m_keptBody ? *m_keptBody : m_msg->Text;
    if (whole && m_keptBody) {
        // Broken off the window's thread and laid in a piece a turn: a body of tens of megabytes
        // takes seconds. The message keeps the body as it came (m_keptBody).
        m_wholeText = std::make_unique<StepwiseText>(Editor, StepwiseText::prepare(body));
        const QString caption = BtnWholeText->text();
        BtnWholeText->setEnabled(false);
        BtnWholeText->setText(QStringLiteral("正在显示全部…"));
        connect(m_wholeText.get(), &StepwiseText::finished, this, [this, caption](bool shown) {
            BtnWholeText->setEnabled(true);
            BtnWholeText->setText(caption);
            BtnWholeText->setVisible(!shown);
        });
        return;
    }
    const QString text = body.join(QLatin1Char('\n'));
    const BoundedText shown = boundedText(text, whole);
    if (shown.Cut || shown.Broken)
        m_keptBody = body;
    Editor->setReadOnly(m_keptBody.has_value());
    Editor->setPlainText(shown.Text);
    // The length the message list names for the same body.
    BtnWholeText->setText(wholeTextCaption(qiv::mail::MailStore::bodyLength(body)));
    BtnWholeText->setVisible(shown.Cut);
}

void TfmWriteMail::AddAttachmentItem(const QString &file, bool keepPath, const QString &shownName)
{
    const QString shown = shownName.isEmpty() ? QFileInfo(file).fileName() : shownName;
    auto *item = new QListWidgetItem(GetFileIcon(shown, 1), shown, AttachView);
    item->setData(kPathRole, keepPath ? file : QString());
}

bool TfmWriteMail::CheckFields()
{
    const QString sender = CombAddr->currentText();
    if (sender.isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("mail.compose.noSender"), QStringLiteral("必须填写发件人地址！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        CombAddr->setFocus();
        return false;
    }
    if (CombAddr->findText(sender, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        qiv::ui::messageBox(this, QStringLiteral("mail.compose.badSender"), QStringLiteral("无效的发件人！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        CombAddr->setFocus();
        return false;
    }
    if (fieldValue(EdtR).isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("mail.compose.noRecipient"), QStringLiteral("必须填写收件人地址！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        EdtR->setFocus();
        return false;
    }
    return true;
}

int TfmWriteMail::checkedPriority() const
{
    return RbHigh->isChecked() ? 1 : RbLow->isChecked() ? 3 : 2;
}

void TfmWriteMail::FillMessage()
{
    fillFields();
    for (const QString &path : newAttachmentFiles())
        m_msg->addAttachmentFile(path);
}

QStringList TfmWriteMail::newAttachmentFiles() const
{
    // Each chosen file is attached once, also when "发送(&S)" is pressed again.
    QStringList files;
    for (int i = 0; i < AttachView->count(); ++i) {
        const QString path = AttachView->item(i)->data(kPathRole).toString();
        if (path.isEmpty() || files.contains(path))
            continue;
        const bool present = std::any_of(m_msg->Attachments.cbegin(), m_msg->Attachments.cend(),
                                         [&path](const TSakAttachment &a) { return a.UNCFileName == path; });
        if (!present)
            files << path;
    }
    return files;
}

void TfmWriteMail::fillFields()
{
    const QString sender = CombAddr->currentText();
    TAccountMsg account;
    for (const TAccountMsg &a : std::as_const(m_accounts)) {
        if (a.MailMark == sender)
            account = a;
    }
    m_msg->From = account.UEmail;
    m_msg->SendTo = fieldValue(EdtR);
    m_msg->CC = fieldValue(EdtCC);
    m_msg->BCC = fieldValue(EdtBCC);
    m_msg->Subject = fieldValue(EdtT);
    // A body shown bounded or broken is not what the editor holds.
    m_msg->Text = m_keptBody ? *m_keptBody : Editor->toPlainText().split(QLatin1Char('\n'));
    m_msg->Priority = TSakMsg::TPriority(checkedPriority());
    m_msg->SendServ = account.SmtpServ;
    m_msg->AccountName = sender;
}

void TfmWriteMail::detachFromRecord()
{
    if (!m_record)
        return;
    // Who sent the message read here is no account of ours: a message written from it names no
    // sender until the user chooses an account.
    if (CombAddr->currentIndex() < 0 && CombAddr->currentText() == m_msg->From)
        CombAddr->setEditText(QString());
    const TSakAttachments attachments = m_msg->Attachments;
    m_msg->clear();
    m_msg->Attachments = attachments;
    m_record = false;
    m_new = true;
    m_innerId = -1;
}

void TfmWriteMail::BtnSendClick()
{
    detachFromRecord();
    // A send the fields refuse leaves the window open as it was: a draft the user was told is
    // saved stays saved when the window is then closed.
    if (!CheckFields())
        return;
    m_saveAtClose = !m_new;
    // A stored row is filled by the store at closing, which reads the files off this thread.
    if (m_saveAtClose || qiv::ui::guarded(this, [&] { FillMessage(); }))
        accept();
}

void TfmWriteMail::BtnSaveClick()
{
    detachFromRecord();
    m_saveAtClose = true;
    qiv::ui::messageBox(this, QStringLiteral("mail.compose.saved"),
                        QStringLiteral("邮件\"%1\"将保存到草稿箱中。").arg(EdtT->text()), QStringLiteral("提示"),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
}

void TfmWriteMail::BtnInsAttachClick()
{
    const QString path = qiv::ui::chooseFileToRead(this, QString(), attachmentStartFolder(), QStringLiteral("所有文件 (*)"));
    if (!path.isEmpty())
        AddAttachmentItem(path, true);
}

void TfmWriteMail::miDelAttachClick()
{
    delete AttachView->currentItem();
}

bool TfmWriteMail::storeAtClose()
{
    if (!m_saveAtClose || !m_store)
        return true;
    using qiv::core::DesignStore;
    DesignStore::Outcome outcome = DesignStore::Outcome::NotStored;
    DesignStore::Settle settle;
    // 覆盖: the next store writes over what the other program stored.
    settle.keepMine = [this](const QByteArray &stored) { m_version.setRead(stored); };
    // 重新载入: the window shows the other program's version; nothing of this one is stored.
    settle.takeTheirs = [this] { LoadMessage(m_innerId); };
    QString what = QStringLiteral("邮件“%1”").arg(shortSubject(m_msg->Subject));
    // Asked once the failure is left: the question runs the window's events.
    std::optional<QString> failure;
    try {
        fillFields();
        what = QStringLiteral("邮件“%1”").arg(shortSubject(m_msg->Subject));
        try {
            outcome = qiv::mail::settleMailStore(this, what, settle, [&] { writeMessage(); });
        } catch (const qiv::mail::EMailGone &) {
            // Deleted, or sent by a send run, since the window read it: what the window holds is
            // stored again as a new draft when the user says so, else the window stays.
            if (!storeAsNewDraft(what))
                return false;
            m_new = true;
            writeMessage();
            outcome = DesignStore::Outcome::Stored;
        }
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        failure = qiv::ui::exceptionMessage(e);
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }
    if (failure)
        return closeUnstored(what, *failure);
    return outcome == DesignStore::Outcome::Stored;
}

bool TfmWriteMail::closeUnstored(const QString &what, const QString &reason)
{
    // A close is never refused for a store that fails (the window could not be closed while the
    // cause stays), nor is what the window holds dropped without the user's word. The server's
    // DETAIL only repeats the row (the message's fields, its blob's bytes): it is left out.
    const QString said = reason.section(QStringLiteral("\nDETAIL:"), 0, 0).trimmed();
    if (!askStoreQuestion(this, QStringLiteral("mail.compose.notStored"),
                          QStringLiteral("%1没能保存：%2\n\n"
                                         "按“是”：不保存，关闭窗口。\n"
                                         "按“否”：回到编辑中。")
                              .arg(what, said)))
        return false;
    m_saveAtClose = false;
    return true;
}

bool TfmWriteMail::storeAsNewDraft(const QString &what)
{
    return askStoreQuestion(this, QStringLiteral("mail.compose.gone"),
                            QStringLiteral("%1在这里打开之后，已被其他程序删除或发出。\n\n"
                                           "按“是”：把这里的邮件另存为新的草稿。\n"
                                           "按“否”：这次不保存，回到编辑中。")
                                .arg(what));
}

void TfmWriteMail::writeMessage()
{
    // The pool's thread reads the files chosen and writes the blob into a copy of the message;
    // nothing here touches the copy until the store has ended. The store is one statement: a
    // program ended meanwhile leaves the row as it was, or stored whole.
    const auto msg = std::make_shared<TSakMsg>();
    msg->assign(*m_msg);
    const QStringList files = newAttachmentFiles();
    const bool isNew = m_new;
    const int innerId = m_innerId;
    QVariantList values;
    // A version forgotten matches nothing.
    const QString read = isNew              ? QString()
                         : m_version.known() ? m_store->storedCondition(m_version.read(), values)
                                             : m_version.sqlCondition(QStringLiteral("MailData"), values);
    QFuture<StoredDraft> store = qiv::mail::MailWorker::start<StoredDraft>(
        m_store->receivedIdsSource(), [msg, files, isNew, innerId, read, values](qiv::mail::MailStore &mail) {
            for (const QString &file : files)
                msg->addAttachmentFile(file);
            StoredDraft stored;
            stored.InnerID = innerId;
            if (isNew)
                stored.InnerID = mail.insertDraft(*msg, &stored.Stored);
            else
                mail.updateMessage(innerId, *msg, read, values, &stored.Stored);
            return stored;
        });
    {
        // The window answers and says it is saving; closing it waits for the store.
        setSaving(true);
        const auto saved = qScopeGuard([this] { setSaving(false); });
        QFutureWatcher<StoredDraft> watcher;
        QEventLoop loop;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(store);
        if (!store.isFinished()) {
            qiv::ui::refuseEventLoop(QStringLiteral("等待"));
            loop.exec();
        }
        // Left early only when the program ends: the store is let finish, so that it is not lost.
        store.waitForFinished();
    }
    // Raises what the store raised (EMailChanged, EMailGone, a file or the database that failed).
    const StoredDraft stored = store.result();
    m_msg->assign(*msg);
    m_innerId = stored.InnerID;
    // Stored once: a later close stores over the same row.
    m_new = false;
    m_version.setRead(stored.Stored);
    m_saveAtClose = false;
}

void TfmWriteMail::done(int result)
{
    // A close while the window stores (Esc, the window's close button) waits for the store.
    if (m_saving)
        return;
    if (!storeAtClose())
        return;
    QDialog::done(result);
}

bool ComposeMail(TSakMsg *msg, const QList<TAccountMsg> &accounts, qiv::mail::MailStore *store, QWidget *parent)
{
    TfmWriteMail window(msg, accounts, store, parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return window.exec() == QDialog::Accepted;
}

bool OpenMail(int innerId, TSakMsg *msg, const QList<TAccountMsg> &accounts, qiv::mail::MailStore *store, QWidget *parent)
{
    TfmWriteMail window(msg, accounts, store, parent);
    window.LoadMessage(innerId);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    return window.exec() == QDialog::Accepted;
}

void TfmWriteMail::AddFromAddressBook(QLineEdit *edit)
{
    if (!m_store || !edit)
        return;
    qiv::mail::AddressBook book(m_store->connection(), m_store->uid());
    const QString picked = PickAddresses(book, this);
    // Nothing picked leaves the field as it was.
    if (picked.isEmpty())
        return;
    const QString current = fieldValue(edit).trimmed();
    showField(edit, current.isEmpty() || current.endsWith(QLatin1Char(',')) ? current + picked : current + QLatin1Char(',') + picked);
}
