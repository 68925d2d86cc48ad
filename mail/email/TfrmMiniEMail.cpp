#include "mail/email/TfrmMiniEMail.h"

#include "mail/email/FileIcon.h"
#include "mail/email/TfmAddrBook.h"
#include "mail/email/TfmEMailOption.h"
#include "mail/email/TfmSendReceive.h"
#include "mail/email/TfmViewAccount.h"
#include "mail/email/TfmWriteMail.h"

#include "shell/entryform/FormGridBook.h"

#include "designer/stage/TDsnStage.h"

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"
#include "core/TWaitCursor.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/mail/AddressBook.h"
#include "platform/mail/PasswordBox.h"
#include "platform/mail/TSakMsg.h"
#include "platform/os/LocalPath.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace qiv::mail;

namespace {

constexpr int kInnerIdRole = Qt::UserRole + 1;

// The folder and the visible columns of each tab.
struct MailTab
{
    const char16_t *caption;
    int folder;
    bool senderColumns; // SendMan and ReceiveTime, else ReceiveMan and SendTime
};
const MailTab kMailTabs[] = {
    {u"收件箱", mfInbox, true},   {u"发件箱", mfOutbox, false}, {u"已发送邮件", mfSent, false},
    {u"已删除邮件", mfDeleted, true}, {u"草稿", mfDrafts, false},
};

struct MailColumn
{
    const char16_t *title;
    int width; // 0: the default
};
const MailColumn kMailColumns[] = {
    {u"优先级", 20}, {u"附件", 20}, {u"发件人", 150}, {u"收件人", 150},
    {u"主题", 150},  {u"接收时间", 0}, {u"发送时间", 0}, {u"帐户", 200},
};

// The key that seals this person's remembered passwords, in the user's data folder.
QString mailKeyFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("mail.key"));
}

TToolButton *mailButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new TToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->SetShowHint(true);
    button->SetHint(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    const QFontMetrics fm(button->font());
    button->setMinimumSize(std::max(fm.horizontalAdvance(caption) + fm.height(), fm.height() * 4), fm.height() * 2 + 8);
    return button;
}

// The priority's image: 2 (high) for 0 and 1, 3 (low) for 3 and 4, none (-1) for normal.
int priorityImage(int pri)
{
    if (pri == 0 || pri == 1)
        return 2;
    if (pri == 3 || pri == 4)
        return 3;
    return -1;
}

QIcon priorityIcon(int image)
{
    if (image < 0)
        return {};
    return qApp->style()->standardIcon(image == 2 ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
}

// Only the last part of a name that came with received mail: no folder of the sender's choosing.
QString attachmentBaseName(const QString &name)
{
    const QString plain = QFileInfo(qiv::os::localPath(name)).fileName().trimmed();
    if (plain == QLatin1String(".") || plain == QLatin1String(".."))
        return {};
    return plain;
}

} // namespace

const QString &TfrmMiniEMail::templateName()
{
    static const QString name = QStringLiteral("电子邮件");
    return name;
}

std::function<std::shared_ptr<qiv::data::SqlConnection>()> &TfrmMiniEMail::connectionSource()
{
    static std::function<std::shared_ptr<qiv::data::SqlConnection>()> source = []() -> std::shared_ptr<qiv::data::SqlConnection> {
        TDatabase *db = appDatabases().MainDatabase;
        return db ? db->sqlConnection() : nullptr;
    };
    return source;
}

std::function<QString(QWidget *, const QString &)> &TfrmMiniEMail::savePathChooser()
{
    static std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *parent, const QString &suggested) {
        // The overwrite question is the form's own, so that it is asked the same way everywhere.
        return QFileDialog::getSaveFileName(parent, QStringLiteral("保存附件"), suggested, QStringLiteral("所有文件 (*)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
    return chooser;
}

TfrmMiniEMail::TfrmMiniEMail(QWidget *Owner, TCustomDBCell *ACell) : TNodeForm(Owner, ACell)
{
    setObjectName(QStringLiteral("frmMiniEMail"));
    setWindowTitle(templateName());
    // A mail page: no data source, no record toolbar, no grid page.
    delete DataSource1;
    DataSource1 = nullptr;
    PanelToolBar->hide();
    Book->removeTab(Book->indexOf(GridPage));
    GridPage->hide();
    // Design mode is the menu's here, not the caption bar's.
    Captionbtn->hide();
    for (QToolButton *b : Captionbtn->findChildren<QToolButton *>())
        disconnect(b, &QToolButton::clicked, nullptr, nullptr);
    buildDesignMenu();
    buildMailPage();

    m_connection = connectionSource() ? connectionSource()() : nullptr;
    if (m_connection) {
        m_box = std::make_unique<PasswordBox>(mailKeyFile());
        m_store = std::make_unique<MailStore>(*m_connection, appUser().CurrentUserID, m_box.get());
    }
    qiv::ui::guarded(this, [&] {
        LoadAccounts();
        TabControl->setCurrentIndex(0);
        TabControlChange();
    });
}

TfrmMiniEMail::~TfrmMiniEMail() = default;

void TfrmMiniEMail::buildDesignMenu()
{
    DesignMenuBar = new TSeSkinMenuBar(this);
    DesignMenuBar->setObjectName(QStringLiteral("DesignMenuBar"));
    const auto item = [this](TSeSkinItem *&member, const char *name, const QString &caption, void (TfrmMiniEMail::*handler)()) {
        member = qiv::shell::addMenuItem(DesignMenuBar, this, name, caption, [this, handler] { (this->*handler)(); });
    };
    item(miDesignEvent, "miDesignEvent", QStringLiteral("编辑事件"), &TfrmMiniEMail::miDesignEventClick);
    item(start, "start", QStringLiteral("开始设计"), &TfrmMiniEMail::startClick);
    item(Cancel, "Cancel", QStringLiteral("撤销设计"), &TfrmMiniEMail::CancelClick);
    Cancel->SetEnabled(false);
    Cancel->SetVisible(false);
    item(miShowDesignBar, "miShowDesignBar", QStringLiteral("工具栏"), &TfrmMiniEMail::miShowDesignBarClick);
    DesignMenuBar->hide();
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, DesignMenuBar);
}

void TfrmMiniEMail::miDesignEventClick()
{
    if (!appUser().IsAdmin || !CELL())
        return;
    SpeedButton1Click();
    CELL()->SetISDESIGN(true);
}

void TfrmMiniEMail::startClick()
{
    if (!appUser().IsAdmin)
        return;
    StartClick();
    start->SetCaption(designMode() ? QStringLiteral("结束设计") : QStringLiteral("开始设计"));
    Cancel->SetEnabled(designMode());
}

void TfrmMiniEMail::CancelClick()
{
    if (!appUser().IsAdmin)
        return;
    cancelDesign();
    start->SetCaption(QStringLiteral("开始设计"));
    Cancel->SetEnabled(false);
}

void TfrmMiniEMail::miShowDesignBarClick()
{
    CustomItem2Click();
}

void TfrmMiniEMail::buildMailPage()
{
    BkPanel = new TSeSkinPanel;
    BkPanel->setObjectName(QStringLiteral("BkPanel"));
    auto *layout = new QVBoxLayout(BkPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new TToolBar(BkPanel);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto *bar = new QHBoxLayout(ToolBar);
    bar->setContentsMargins(2, 2, 2, 2);
    BtnNewMail = mailButton(ToolBar, "BtnNewMail", QStringLiteral("新邮件"));
    tbSendReceive = mailButton(ToolBar, "tbSendReceive", QStringLiteral("发送/接收"));
    BtnDel = mailButton(ToolBar, "BtnDel", QStringLiteral("删除"));
    BtnAccount = mailButton(ToolBar, "BtnAccount", QStringLiteral("帐户管理"));
    BtnOption = mailButton(ToolBar, "BtnOption", QStringLiteral("选项"));
    BtnOption->hide();
    tbAddrBook = mailButton(ToolBar, "tbAddrBook", QStringLiteral("地址簿"));
    auto *separator = new QFrame(ToolBar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    for (QWidget *w : {static_cast<QWidget *>(BtnNewMail), static_cast<QWidget *>(tbSendReceive),
                       static_cast<QWidget *>(BtnDel), static_cast<QWidget *>(separator),
                       static_cast<QWidget *>(BtnAccount), static_cast<QWidget *>(BtnOption),
                       static_cast<QWidget *>(tbAddrBook)})
        bar->addWidget(w);
    bar->addStretch();
    layout->addWidget(ToolBar);

    PopupReceiveSend = new QMenu(this);
    PopupReceiveSend->setObjectName(QStringLiteral("PopupReceiveSend"));
    miSendReceiveAll = PopupReceiveSend->addAction(QStringLiteral("发送和接收全部邮件"));
    miSendReceiveAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    miReceiveMail = PopupReceiveSend->addAction(QStringLiteral("接收全部邮件(&R)"));
    miSendMail = PopupReceiveSend->addAction(QStringLiteral("发送全部邮件(&S)"));
    PopupReceiveSend->addSeparator();
    // The short cut works while the menu is closed too.
    addAction(miSendReceiveAll);
    tbSendReceive->setMenu(PopupReceiveSend);
    tbSendReceive->setPopupMode(QToolButton::MenuButtonPopup);

    TabControl = new QTabBar(BkPanel);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setExpanding(false);
    for (const MailTab &tab : kMailTabs)
        TabControl->addTab(QString::fromUtf16(tab.caption));
    layout->addWidget(TabControl);

    MailSplitter = new QSplitter(Qt::Vertical, BkPanel);
    MailSplitter->setObjectName(QStringLiteral("MailSplitter"));
    EMailList = new QTableWidget(0, ColumnCount, MailSplitter);
    EMailList->setObjectName(QStringLiteral("EMailList"));
    EMailList->setSelectionBehavior(QAbstractItemView::SelectRows);
    EMailList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EMailList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EMailList->verticalHeader()->hide();
    EMailList->horizontalHeader()->setStretchLastSection(true);
    EMailList->setWordWrap(false);
    {
        QPalette p = EMailList->palette();
        // The selected rows in the list's own blue (BGR 14765396) with white text.
        p.setColor(QPalette::Highlight, QColor(0x54, 0x4E, 0xE1));
        p.setColor(QPalette::HighlightedText, Qt::white);
        EMailList->setPalette(p);
    }
    const QFontMetrics fm(font());
    for (int c = 0; c < ColumnCount; ++c) {
        auto *title = new QTableWidgetItem(c <= colHaveAttach ? QString() : QString::fromUtf16(kMailColumns[c].title));
        title->setToolTip(QString::fromUtf16(kMailColumns[c].title));
        if (c == colPRI)
            title->setIcon(qApp->style()->standardIcon(QStyle::SP_MessageBoxWarning));
        else if (c == colHaveAttach)
            title->setIcon(qApp->style()->standardIcon(QStyle::SP_FileIcon));
        EMailList->setHorizontalHeaderItem(c, title);
        if (kMailColumns[c].width == 20)
            EMailList->setColumnWidth(c, fm.height() + 12);
        else if (kMailColumns[c].width > 0)
            EMailList->setColumnWidth(c, kMailColumns[c].width * fm.height() / 12);
        else
            EMailList->setColumnWidth(c, fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + fm.height());
    }

    auto *preview = new QWidget(MailSplitter);
    preview->setObjectName(QStringLiteral("PreviewPanel"));
    auto *pv = new QVBoxLayout(preview);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *header = new QFrame(preview);
    header->setObjectName(QStringLiteral("PreviewHeader"));
    header->setFrameShape(QFrame::StyledPanel);
    auto *hl = new QGridLayout(header);
    const auto bold = [header](const QString &text) {
        auto *label = new QLabel(text, header);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        return label;
    };
    const auto value = [header](const char *name) {
        auto *label = new TLabel(header);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    lblSendCaption = bold(QStringLiteral("发件人："));
    lblReceiveCaption = bold(QStringLiteral("收件人："));
    lblSend = value("lblSend");
    lblReceive = value("lblReceive");
    lblSubject = value("lblSubject");
    auto *line1 = new QHBoxLayout;
    line1->addWidget(lblSendCaption);
    line1->addWidget(lblSend);
    line1->addSpacing(5);
    line1->addWidget(lblReceiveCaption);
    line1->addWidget(lblReceive, 1);
    hl->addLayout(line1, 0, 0);
    auto *line2 = new QHBoxLayout;
    line2->addWidget(bold(QStringLiteral("主题：")));
    line2->addWidget(lblSubject, 1);
    hl->addLayout(line2, 1, 0);
    BtnAttach = new TToolButton(header);
    BtnAttach->setObjectName(QStringLiteral("BtnAttach"));
    BtnAttach->SetShowHint(true);
    BtnAttach->SetHint(QStringLiteral("附件"));
    BtnAttach->setIcon(qApp->style()->standardIcon(QStyle::SP_FileIcon));
    BtnAttach->setIconSize(QSize(32, 32));
    BtnAttach->setAutoRaise(true);
    BtnAttach->hide();
    hl->addWidget(BtnAttach, 0, 1, 2, 1);
    pv->addWidget(header);
    MailText = new TMemo(preview);
    MailText->setObjectName(QStringLiteral("MailText"));
    MailText->setReadOnly(true);
    // A long message scrolls.
    MailText->SetScrollBars(TMemo::ssVertical);
    pv->addWidget(MailText, 1);
    MailSplitter->setStretchFactor(0, 1);
    MailSplitter->setStretchFactor(1, 1);
    layout->addWidget(MailSplitter, 1);

    PopupSaveAttach = new QMenu(this);
    PopupSaveAttach->setObjectName(QStringLiteral("PopupSaveAttach"));
    QAction *saveItem = PopupSaveAttach->addAction(QStringLiteral("保存附件..."));
    saveItem->setData(-1);
    PopupSaveAttach->addSeparator()->setData(-1);
    connect(saveItem, &QAction::triggered, this, [this] { SaveAttachment(-1, QString()); });

    // The mail page above the administrator's stage, which shows only when it holds controls or
    // is being designed.
    auto *pageLayout = static_cast<QVBoxLayout *>(FormPage->layout());
    pageLayout->removeWidget(ScrollBox1);
    auto *split = new QSplitter(Qt::Vertical, FormPage);
    split->setObjectName(QStringLiteral("StageSplitter"));
    split->addWidget(BkPanel);
    split->addWidget(ScrollBox1);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    pageLayout->addWidget(split);
    resize(674 * fm.height() / 12, 467 * fm.height() / 12);

    const auto on = [this](QObject *sender, auto signal, void (TfrmMiniEMail::*handler)()) {
        connect(static_cast<typename QtPrivate::FunctionPointer<decltype(signal)>::Object *>(sender), signal, this,
                [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    on(BtnNewMail, &QToolButton::clicked, &TfrmMiniEMail::BtnNewMailClick);
    on(tbSendReceive, &QToolButton::clicked, &TfrmMiniEMail::tbSendReceiveClick);
    on(miSendReceiveAll, &QAction::triggered, &TfrmMiniEMail::tbSendReceiveClick);
    on(miReceiveMail, &QAction::triggered, &TfrmMiniEMail::miReceiveMailClick);
    on(miSendMail, &QAction::triggered, &TfrmMiniEMail::miSendMailClick);
    on(BtnDel, &QToolButton::clicked, &TfrmMiniEMail::BtnDelClick);
    on(BtnAccount, &QToolButton::clicked, &TfrmMiniEMail::BtnAccountClick);
    on(BtnOption, &QToolButton::clicked, &TfrmMiniEMail::BtnOptionClick);
    on(tbAddrBook, &QToolButton::clicked, &TfrmMiniEMail::tbAddrBookClick);
    on(BtnAttach, &QToolButton::clicked, &TfrmMiniEMail::BtnAttachClick);
    on(TabControl, &QTabBar::currentChanged, &TfrmMiniEMail::TabControlChange);
    on(EMailList, &QTableWidget::itemSelectionChanged, &TfrmMiniEMail::EMailListCurrentChanged);
    on(EMailList, &QTableWidget::cellDoubleClicked, &TfrmMiniEMail::EMailListDblClick);
}

int TfrmMiniEMail::PrepareData()
{
    return 1;
}

void TfrmMiniEMail::FormShow()
{
    TWaitCursor wait;
    QPointer<TfrmMiniEMail> self(this);
    qiv::core::currentCell().setCell(CELL());
    DesignMenuBar->setVisible(appUser().IsAdmin);
    runCellEvent(QStringLiteral("OnBeforeFormShow"));
    if (!self)
        return;
    if (takeRedesignRequest(CELL())) {
        setLayoutStream(QByteArray());
        CELL()->SetISDESIGN(true);
    }
    applyTemplateProps();
    const bool hasLayout = loadStoredLayout();
    ScrollBox1->setVisible(hasLayout || appUser().IsAdmin);
    runCellEvent(QStringLiteral("OnFormShow"));
}

bool TfrmMiniEMail::FormClose()
{
    if (designMode())
        startClick();
    return TNodeForm::FormClose();
}

void TfrmMiniEMail::applyTemplateProps()
{
    try {
        TNodeForm::applyTemplateProps();
    } catch (const std::exception &e) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.templateProps"),
                            QStringLiteral("电子邮件窗体保存的组件属性读取出错，已按默认属性打开：\n") + qiv::ui::exceptionMessage(e),
                            windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    }
}

bool TfrmMiniEMail::handlePreviewKey(QWidget *, QKeyEvent *)
{
    return false;
}

QList<qiv::shell::FormScriptObject> TfrmMiniEMail::scriptObjects()
{
    return {{"Application", "TApplication", qApp}, {"Self", "TForm", this}, {"Cell", "TTableCell", CELL()}};
}

void TfrmMiniEMail::DeclareScriptObjects(TIFPSPascalCompiler &ACompiler)
{
    QStringList taken = qiv::shell::declareFormObjects(ACompiler, scriptObjects());
    declareReDesign(ACompiler);
    declareComponents(ACompiler, taken << QStringLiteral("REDESIGN"));
}

// The list ----------------------------------------------------------------------------------------

void TfrmMiniEMail::guardedMail(const std::function<void()> &work)
{
    if (!m_store) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.noDatabase"), QStringLiteral("没有打开平台数据库，不能处理邮件。"),
                            windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        return;
    }
    work();
}

void TfrmMiniEMail::TabControlChange()
{
    const int index = TabControl->currentIndex();
    if (index < 0 || index >= int(std::size(kMailTabs)))
        return;
    const MailTab &tab = kMailTabs[index];
    EMailList->setColumnHidden(colSendMan, !tab.senderColumns);
    EMailList->setColumnHidden(colReceiveTime, !tab.senderColumns);
    EMailList->setColumnHidden(colReceiveMan, tab.senderColumns);
    EMailList->setColumnHidden(colSendTime, tab.senderColumns);
    SelectFolder(tab.folder);
}

void TfrmMiniEMail::SelectFolder(int Type)
{
    m_folder = Type;
    fillList(-1);
}

void TfrmMiniEMail::RefreshList()
{
    fillList(-1);
}

void TfrmMiniEMail::RefreshListKeepRow()
{
    fillList(innerIdAt(EMailList->currentRow()));
}

void TfrmMiniEMail::fillList(int keepInnerId)
{
    const QSignalBlocker block(EMailList);
    EMailList->clearContents();
    EMailList->setRowCount(0);
    QList<MailRow> rows;
    if (m_store)
        rows = m_store->folderRows(m_folder);
    EMailList->setRowCount(int(rows.size()));
    int current = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        const MailRow &row = rows[r];
        const QStringList texts = {QString(),      QString(),       row.SendMan,  row.ReceiveMan,
                                   row.Subject,    row.ReceiveTime, row.SendTime, row.Mark};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setData(kInnerIdRole, row.InnerID);
            if (c == colPRI) {
                const int image = priorityImage(row.PRI);
                item->setIcon(priorityIcon(image));
                item->setData(TfrmMiniEMail::ImageRole, image);
            } else if (c == colHaveAttach) {
                if (row.HaveAttach)
                    item->setIcon(qApp->style()->standardIcon(QStyle::SP_FileIcon));
                item->setData(Qt::UserRole, row.HaveAttach);
            } else if (c == colSubject) {
                item->setData(Qt::UserRole, row.Text);
            }
            EMailList->setItem(r, c, item);
        }
        if (row.InnerID == keepInnerId)
            current = r;
    }
    if (current >= 0)
        EMailList->selectRow(current);
    EMailListCurrentChanged();
}

int TfrmMiniEMail::innerIdAt(int row) const
{
    QTableWidgetItem *item = row >= 0 ? EMailList->item(row, colSubject) : nullptr;
    return item ? item->data(kInnerIdRole).toInt() : -1;
}

void TfrmMiniEMail::EMailListCurrentChanged()
{
    const int row = EMailList->currentRow();
    const auto text = [this, row](int column) {
        QTableWidgetItem *item = row >= 0 ? EMailList->item(row, column) : nullptr;
        return item ? item->text() : QString();
    };
    lblSend->setText(text(colSendMan));
    lblReceive->setText(text(colReceiveMan));
    lblSubject->setText(text(colSubject));
    QTableWidgetItem *subject = row >= 0 ? EMailList->item(row, colSubject) : nullptr;
    MailText->setPlainText(subject ? subject->data(Qt::UserRole).toString() : QString());
    QTableWidgetItem *attach = row >= 0 ? EMailList->item(row, colHaveAttach) : nullptr;
    BtnAttach->setVisible(attach && attach->data(Qt::UserRole).toBool());
}

QList<int> TfrmMiniEMail::selectedInnerIds() const
{
    QList<int> ids;
    const QModelIndexList rows = EMailList->selectionModel()->selectedRows(colSubject);
    for (const QModelIndex &index : rows)
        ids.append(index.data(kInnerIdRole).toInt());
    return ids;
}

bool TfrmMiniEMail::LoadCurrentMessage()
{
    const int innerId = innerIdAt(EMailList->currentRow());
    if (innerId < 0 || !m_store)
        return false;
    std::unique_ptr<TSakMsg> msg = m_store->message(innerId);
    // A row without a stored message leaves the current message as it was.
    if (!msg)
        return false;
    m_current = std::move(msg);
    return true;
}

// The mail buttons --------------------------------------------------------------------------------

void TfrmMiniEMail::EMailListDblClick()
{
    guardedMail([this] {
        const int innerId = innerIdAt(EMailList->currentRow());
        if (innerId < 0 || !LoadCurrentMessage())
            return;
        if (OpenMail(innerId, m_current.get(), m_accounts, m_store.get(), this))
            SendMails(*m_store, m_accounts, nullptr, this);
        RefreshListKeepRow();
    });
}

void TfrmMiniEMail::BtnNewMailClick()
{
    guardedMail([this] {
        TSakMsg msg;
        if (ComposeMail(&msg, m_accounts, m_store.get(), this))
            SendMails(*m_store, m_accounts, &msg, this);
        // A draft saved meanwhile, or a message now sent or waiting, shows in its folder.
        RefreshListKeepRow();
    });
}

void TfrmMiniEMail::tbSendReceiveClick()
{
    guardedMail([this] {
        SendAndReceiveMails(*m_store, m_accounts, this);
        RefreshListKeepRow();
    });
}

void TfrmMiniEMail::miReceiveMailClick()
{
    guardedMail([this] {
        ReceiveMails(*m_store, m_accounts, this);
        RefreshListKeepRow();
    });
}

void TfrmMiniEMail::miSendMailClick()
{
    guardedMail([this] {
        SendMails(*m_store, m_accounts, nullptr, this);
        RefreshListKeepRow();
    });
}

void TfrmMiniEMail::AccountEntryClick(const QString &mark)
{
    guardedMail([this, &mark] {
        // The entry's account only: its waiting mail goes out and its new mail comes in.
        QList<TAccountMsg> one;
        for (const TAccountMsg &a : std::as_const(m_accounts))
            if (a.MailMark.compare(mark, Qt::CaseInsensitive) == 0)
                one.append(a);
        if (one.isEmpty())
            return;
        SendAndReceiveMails(*m_store, one, this, true);
        RefreshListKeepRow();
    });
}

void TfrmMiniEMail::BtnDelClick()
{
    if (EMailList->rowCount() == 0 || !m_store)
        return;
    const QList<int> ids = selectedInnerIds();
    if (ids.isEmpty())
        return;
    const bool toBin = m_folder == mfInbox || m_folder == mfOutbox || m_folder == mfSent;
    const QString question = toBin ? QStringLiteral("要将已选中的邮件删除到回收站中吗？") : QStringLiteral("要彻底删除选中的邮件吗？");
    if (qiv::ui::messageBox(this, QStringLiteral("miniEMail.delete"), question, QStringLiteral("询问"),
                            qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
        != qiv::ui::IDOK)
        return;
    if (toBin)
        m_store->moveToDeleted(ids);
    else
        m_store->deleteRows(ids);
    RefreshList();
}

void TfrmMiniEMail::BtnAccountClick()
{
    guardedMail([this] {
        QList<TAccountMsg> added;
        QStringList deleted;
        ViewMailAccounts(*m_store, &added, &deleted, this);
        ApplyAccountChanges(added, deleted);
    });
}

void TfrmMiniEMail::ApplyAccountChanges(const QList<TAccountMsg> &added, const QStringList &deleted)
{
    for (const QString &mark : deleted) {
        const auto record = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const TAccountMsg &a) {
            return a.MailMark.compare(mark, Qt::CaseInsensitive) == 0;
        });
        if (record == m_accounts.end())
            continue;
        const auto entry = std::find_if(m_accountEntries.begin(), m_accountEntries.end(), [&](QAction *a) {
            return a->text().compare(record->MailMark, Qt::CaseInsensitive) == 0;
        });
        // A mark whose entry is gone stays in the list.
        if (entry == m_accountEntries.end())
            continue;
        delete *entry;
        m_accountEntries.erase(entry);
        m_accounts.erase(record);
    }
    for (const TAccountMsg &record : added) {
        addAccountEntry(record.MailMark);
        m_accounts.append(record);
    }
}

void TfrmMiniEMail::BtnOptionClick()
{
    ShowMailOptions(this);
}

void TfrmMiniEMail::tbAddrBookClick()
{
    guardedMail([this] {
        AddressBook book(*m_connection, appUser().CurrentUserID);
        ShowAddressBook(book, this);
    });
}

void TfrmMiniEMail::LoadAccounts()
{
    for (QAction *entry : std::as_const(m_accountEntries))
        delete entry;
    m_accountEntries.clear();
    m_accounts.clear();
    if (!m_store)
        return;
    m_accounts = m_store->accounts();
    for (const TAccountMsg &a : std::as_const(m_accounts))
        addAccountEntry(a.MailMark);
}

void TfrmMiniEMail::addAccountEntry(const QString &mark)
{
    QAction *entry = PopupReceiveSend->addAction(mark);
    entry->setObjectName(QString());
    connect(entry, &QAction::triggered, this, [this, mark] { qiv::ui::guarded(this, [&] { AccountEntryClick(mark); }); });
    m_accountEntries.append(entry);
}

// Attachments -------------------------------------------------------------------------------------

void TfrmMiniEMail::BtnAttachClick()
{
    if (fillAttachMenu())
        PopupSaveAttach->popup(QCursor::pos());
}

bool TfrmMiniEMail::fillAttachMenu()
{
    if (!LoadCurrentMessage())
        return false;
    const QList<QAction *> items = PopupSaveAttach->actions();
    for (QAction *item : items)
        if (item->data().toInt() != -1)
            delete item;
    for (int i = 0; i < m_current->Attachments.size(); ++i) {
        const QString name = m_current->Attachments[i].FileName;
        QAction *item = PopupSaveAttach->addAction(name);
        item->setData(i);
        if (!name.isEmpty())
            item->setIcon(GetFileIcon(attachmentBaseName(name), 1));
        connect(item, &QAction::triggered, this, [this, i, name] { qiv::ui::guarded(this, [&] { SaveAttachment(i, name); }); });
    }
    return !m_current->Attachments.isEmpty();
}

void TfrmMiniEMail::SaveAttachment(int Index, const QString &Name)
{
    if (!m_current || Index < 0 || Index >= m_current->Attachments.size() || Name.isEmpty())
        return;
    const QString base = attachmentBaseName(Name);
    if (base.isEmpty())
        return;
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(base);
    const QString path = savePathChooser()(this, suggested);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && qiv::ui::messageBox(this, QStringLiteral("miniEMail.overwrite"),
                               QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(path)),
                               QStringLiteral("保存附件"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
               != qiv::ui::IDYES)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(m_current->Attachments[Index].BodyBin) != m_current->Attachments[Index].BodyBin.size()) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.saveFailed"),
                            QStringLiteral("不能保存附件到文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()),
                            QStringLiteral("保存附件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
}
