#include "mail/email/TfrmMiniEMail.h"

#include "mail/email/AttachmentFolder.h"
#include "mail/email/AttachmentNames.h"
#include "mail/email/AttachmentList.h"
#include "mail/email/BoundedText.h"

#include "mail/email/FileIcon.h"
#include "platform/mail/PoolTask.h"
#include "mail/email/PreviewLabel.h"
#include "mail/email/TfmAddrBook.h"
#include "mail/email/TfmEMailOption.h"
#include "mail/email/TfmSendReceive.h"
#include "mail/email/TfmViewAccount.h"
#include "mail/email/TfmWriteMail.h"

#include "shell/entryform/FormGridBook.h"

#include "designer/stage/TDsnStage.h"

#include "core/CurrentCell.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"
#include "core/TWaitCursor.h"

#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TQivColumn.h"

#include "platform/data/ControlsGuard.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TDatabase.h"
#include "platform/mail/AddressBook.h"
#include "platform/mail/MailLoad.h"
#include "platform/mail/MailWorker.h"
#include "platform/mail/PasswordBox.h"
#include "platform/mail/TSakMsg.h"
#include "platform/os/FreedMemory.h"
#include "platform/os/LocalPath.h"
#include "platform/pascal/NativeCall.h"
#include "platform/text/LookAlikeNames.h"
#include "platform/text/RegularFile.h"
#include "platform/pascal/TIFPSPascalCompiler.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/Component.h"
#include "platform/widgets/db/TColCellParamsEh.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/TApplication.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFutureWatcher>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QHash>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace qiv::mail;

namespace {

// Room for the longest address lists and subjects that mail brings.
constexpr int kTextSize = 4000;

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
    const char *field;
    const char16_t *title;
    int width; // 0: the default
};
const MailColumn kMailColumns[] = {
    {"PRI", u"优先级", 20},   {"HaveAttach", u"附件", 20},      {"SendMan", u"发件人", 150},  {"ReceiveMan", u"收件人", 150},
    {"Subject", u"主题", 150}, {"ReceiveTime", u"接收时间", 0}, {"SendTime", u"发送时间", 0}, {"Mark", u"帐户", 200},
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

// How many attachments the attachment menu lists; a message with more lists them all in a window
// of their own (AttachmentList).
constexpr int kMenuAttachments = 30;

// A name as a message quotes it: a very long one is cut in the middle.
QString shownFileName(const QString &name)
{
    constexpr int kShown = 60;
    return name.size() <= kShown ? name : name.left(kShown - 20) + QStringLiteral("…") + name.right(19);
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

std::function<QString(QWidget *, const QString &)> &TfrmMiniEMail::saveFolderChooser()
{
    static std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *parent, const QString &start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("保存全部附件到文件夹"), start);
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

TfrmMiniEMail::~TfrmMiniEMail()
{
    // A run whose window was closed may still go on: it ends (and stores what it did, on its own
    // connection) before the form's mail store, which its window holds, goes.
    qDeleteAll(findChildren<TfmSendReceive *>(Qt::FindDirectChildrenOnly));
}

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

    buildSendReceiveMenu();

    TabControl = new TSeSkinTabControl(BkPanel);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->SetRaggedRight(true);
    QStringList tabs;
    for (const MailTab &tab : kMailTabs)
        tabs << QString::fromUtf16(tab.caption);
    TabControl->SetTabs(tabs);
    layout->addWidget(TabControl, 1);

    MailSplitter = new QSplitter(Qt::Vertical, TabControl);
    MailSplitter->setObjectName(QStringLiteral("MailSplitter"));
    showMailOnPage(0);
    // A page that a script's tab lines drop gives the list and preview back before it goes.
    if (auto *pages = TabControl->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly))
        connect(pages, &QStackedWidget::widgetRemoved, this, [this, pages] {
            if (pages->indexOf(MailSplitter->parentWidget()) < 0)
                showMailOnPage(TabControl->currentIndex());
        });
    buildMailList(MailSplitter);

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
    // A sender, recipient list or subject of any length is cut to fit, never widening the window.
    const auto value = [header](const char *name) {
        auto *label = new PreviewLabel(header);
        label->setObjectName(QLatin1String(name));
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
    BtnWholeText = new QPushButton(preview);
    BtnWholeText->setObjectName(QStringLiteral("BtnWholeText"));
    BtnWholeText->setFlat(true);
    BtnWholeText->hide();
    pv->addWidget(BtnWholeText, 0, Qt::AlignLeft);
    MailSplitter->setStretchFactor(0, 1);
    MailSplitter->setStretchFactor(1, 1);

    PopupSaveAttach = new TPopupMenu(this);
    PopupSaveAttach->setObjectName(QStringLiteral("PopupSaveAttach"));
    AttachImages = new TImageList(this);
    AttachImages->setObjectName(QStringLiteral("AttachImages"));
    PopupSaveAttach->SetImages(AttachImages);
    miSaveAttach = new TMenuItem(this);
    miSaveAttach->setObjectName(QStringLiteral("miSaveAttach"));
    miSaveAttach->SetCaption(QStringLiteral("保存附件..."));
    miSaveAttach->OnClick = [this](QObject *) { qiv::ui::guarded(this, [&] { SaveAllAttachments(); }); };
    auto *attachLine = new TMenuItem(this);
    attachLine->SetCaption(QStringLiteral("-"));
    // The fixed entries carry the tag -1; the attachments' entries their index.
    for (TMenuItem *fixed : {miSaveAttach, attachLine}) {
        qiv::vcl::setComponentTag(fixed, -1);
        PopupSaveAttach->Items()->Add(fixed);
    }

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
    const QFontMetrics fm(font());
    resize(674 * fm.height() / 12, 467 * fm.height() / 12);

    const auto on = [this](QObject *sender, auto signal, void (TfrmMiniEMail::*handler)()) {
        connect(static_cast<typename QtPrivate::FunctionPointer<decltype(signal)>::Object *>(sender), signal, this,
                [this, handler] { qiv::ui::guarded(this, [&] { (this->*handler)(); }); });
    };
    on(BtnNewMail, &QToolButton::clicked, &TfrmMiniEMail::BtnNewMailClick);
    on(tbSendReceive, &QToolButton::clicked, &TfrmMiniEMail::tbSendReceiveClick);
    on(BtnDel, &QToolButton::clicked, &TfrmMiniEMail::BtnDelClick);
    on(BtnAccount, &QToolButton::clicked, &TfrmMiniEMail::BtnAccountClick);
    on(BtnOption, &QToolButton::clicked, &TfrmMiniEMail::BtnOptionClick);
    on(tbAddrBook, &QToolButton::clicked, &TfrmMiniEMail::tbAddrBookClick);
    on(BtnAttach, &QToolButton::clicked, &TfrmMiniEMail::BtnAttachClick);
    connect(BtnWholeText, &QPushButton::clicked, this, [this] { showMailText(true); });
    on(TabControl, &QTabWidget::currentChanged, &TfrmMiniEMail::TabControlChange);
}

void TfrmMiniEMail::buildSendReceiveMenu()
{
    PopupReceiveSend = new TPopupMenu(this);
    PopupReceiveSend->setObjectName(QStringLiteral("PopupReceiveSend"));
    const auto item = [this](TMenuItem *&member, const char *name, const QString &caption, void (TfrmMiniEMail::*handler)()) {
        member = new TMenuItem(this);
        member->setObjectName(QLatin1String(name));
        member->SetCaption(caption);
        member->OnClick = [this, handler](QObject *) { qiv::ui::guarded(this, [&] { (this->*handler)(); }); };
        PopupReceiveSend->Items()->Add(member);
    };
    item(miSendReceiveAll, "miSendReceiveAll", QStringLiteral("发送和接收全部邮件"), &TfrmMiniEMail::tbSendReceiveClick);
    miSendReceiveAll->SetShortCut(0x4000 | 'M');
    item(miReceiveMail, "miReceiveMail", QStringLiteral("接收全部邮件(&R)"), &TfrmMiniEMail::miReceiveMailClick);
    item(miSendMail, "miSendMail", QStringLiteral("发送全部邮件(&S)"), &TfrmMiniEMail::miSendMailClick);
    auto *line = new TMenuItem(this);
    line->SetCaption(QStringLiteral("-"));
    PopupReceiveSend->Items()->Add(line);

    // The tool button's drop-down shows the menu's items as they are now.
    auto *dropDown = new QMenu(tbSendReceive);
    connect(dropDown, &QMenu::aboutToShow, this, [this, dropDown] {
        dropDown->clear();
        if (PopupReceiveSend->OnPopup)
            qiv::ui::guarded(this, [&] { PopupReceiveSend->OnPopup(PopupReceiveSend); });
        PopupReceiveSend->Items()->fillMenu(dropDown);
    });
    tbSendReceive->setMenu(dropDown);
    tbSendReceive->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu's short cuts work while it is closed too.
    auto *shortCut = new QShortcut(this);
    shortCut->setKey(qiv::controls::keySequence(miSendReceiveAll->ShortCut()));
    connect(shortCut, &QShortcut::activated, this,
            [this] { qiv::ui::guarded(this, [this] { PopupReceiveSend->IsShortCut(miSendReceiveAll->ShortCut()); }); });
}

void TfrmMiniEMail::buildMailList(QWidget *parent)
{
    QryMailData = new TClientDataSet(this);
    QryMailData->setObjectName(QStringLiteral("QryMailData"));
    TFieldDefs *defs = QryMailData->FieldDefs();
    defs->Add(QStringLiteral("InnerID"), ftInteger);
    defs->Add(QStringLiteral("Mark"), ftString, kTextSize);
    defs->Add(QStringLiteral("Type"), ftInteger);
    defs->Add(QStringLiteral("HaveAttach"), ftBoolean);
    defs->Add(QStringLiteral("PRI"), ftInteger);
    defs->Add(QStringLiteral("ReceiveMan"), ftString, kTextSize);
    defs->Add(QStringLiteral("Subject"), ftString, kTextSize);
    defs->Add(QStringLiteral("ReceiveTime"), ftString, 40);
    defs->Add(QStringLiteral("SendMan"), ftString, kTextSize);
    defs->Add(QStringLiteral("SendTime"), ftString, 40);
    QryMailData->CreateDataSet();
    QryMailData->SetReadOnly(true);
    QryMailData->AfterScroll = [this](TDataSet *) {
        if (m_listQuiet)
            return;
        followCurrentRow();
        EMailListCurrentChanged();
    };
    DsMailData = new TDataSource(this);
    DsMailData->setObjectName(QStringLiteral("DsMailData"));
    DsMailData->SetDataSet(QryMailData);

    const QFontMetrics fm(font());
    MailImages = new TImageList(this);
    MailImages->setObjectName(QStringLiteral("MailImages"));
    MailImages->SetWidth(14);
    MailImages->SetHeight(14);
    for (QStyle::StandardPixmap image : {QStyle::SP_MessageBoxWarning, QStyle::SP_FileIcon, QStyle::SP_ArrowUp, QStyle::SP_ArrowDown})
        MailImages->Add(qApp->style()->standardIcon(image).pixmap(14, 14).toImage());

    EMailList = new TDBGridEh(parent);
    EMailList->setObjectName(QStringLiteral("EMailList"));
    EMailList->SetOptions(TDBGridOptions{dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                                         dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect});
    EMailList->SetReadOnly(true);
    EMailList->SetAllowedOperations(0);
    // The chosen rows in the list's own blue with white text.
    EMailList->SetSelectedColor(14765396);
    EMailList->SetSelectedFontColor(0xFFFFFF);
    EMailList->SetTitleImages(MailImages);
    EMailList->SetDataSource(DsMailData);
    // The list's own columns in place of one per field.
    EMailList->Columns()->Clear();
    for (int c = 0; c < ColumnCount; ++c) {
        auto *column = static_cast<TQivColumn *>(EMailList->Columns()->Add());
        const QString title = QString::fromUtf16(kMailColumns[c].title);
        column->SetFieldName(QLatin1String(kMailColumns[c].field));
        column->SetHint(title);
        if (kMailColumns[c].width == 20)
            column->SetWidth(fm.height() + 12);
        else if (kMailColumns[c].width > 0)
            column->SetWidth(kMailColumns[c].width * fm.height() / 12);
        else
            column->SetWidth(fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + fm.height());
        if (c > colHaveAttach) {
            column->Title()->SetCaption(title);
            continue;
        }
        // The two icon columns show an image of the list, or nothing, never their values; their
        // titles are their images, the caption only a hint.
        column->Title()->SetCaption(QString());
        column->SetAlignment(taCenter);
        column->SetImageIndex(c);
        column->SetImageList(MailImages);
        column->OnGetCellParams = [this, c](QObject *, bool, TColCellParamsEh *params) {
            params->SetImageIndex(listImage(c));
        };
    }
    EMailList->OnMouseDown = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers shift, int, int) { m_inputModifiers = shift; };
    EMailList->OnKeyDown = [this](QObject *, int &, Qt::KeyboardModifiers shift) { m_inputModifiers = shift; };
    EMailList->OnCellClick = [this](TColumn *) { qiv::ui::guarded(this, [&] { followCurrentRow(); }); };
    EMailList->OnDblClick = [this](QObject *) { qiv::ui::guarded(this, [&] { EMailListDblClick(); }); };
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
    runFormShowEvent();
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
    return {{"Application", "TApplication", TApplication::instance()}, {"Self", "TForm", this}, {"Cell", "TTableCell", CELL()}};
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
    // A message opened, received or sent leaves its megabytes with the allocator once it is freed.
    const auto giveBack = qScopeGuard([] { qiv::os::returnFreedMemory(); });
    work();
}

void TfrmMiniEMail::TabControlChange()
{
    const int index = TabControl->currentIndex();
    if (index < 0 || index >= int(std::size(kMailTabs)))
        return;
    showMailOnPage(index);
    const MailTab &tab = kMailTabs[index];
    TDBGridColumns *columns = EMailList->Columns();
    columns->Items(colSendMan)->SetVisible(tab.senderColumns);
    columns->Items(colReceiveTime)->SetVisible(tab.senderColumns);
    columns->Items(colReceiveMan)->SetVisible(!tab.senderColumns);
    columns->Items(colSendTime)->SetVisible(!tab.senderColumns);
    SelectFolder(tab.folder);
}

void TfrmMiniEMail::showMailOnPage(int index)
{
    // Every tab shows the one list and preview: they move onto the page of the tab chosen (a page
    // a script's tab lines made gets its layout here); without a tab they wait on the control.
    QWidget *page = TabControl->widget(index);
    if (!page) {
        MailSplitter->hide();
        MailSplitter->setParent(TabControl);
        return;
    }
    if (MailSplitter->parentWidget() == page)
        return;
    if (!page->layout()) {
        auto *fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(MailSplitter);
    MailSplitter->show();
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
    fillList(currentInnerId());
}

void TfrmMiniEMail::fillList(int keepInnerId)
{
    QList<MailRow> rows;
    if (m_store)
        rows = m_store->folderRows(m_folder);
    {
        const QScopedValueRollback quiet(m_listQuiet, true);
        const qiv::data::ControlsGuard controls(*QryMailData);
        QryMailData->SetReadOnly(false);
        const auto readOnly = qScopeGuard([this] { QryMailData->SetReadOnly(true); });
        QryMailData->EmptyDataSet();
        m_listedVersions.clear();
        for (const MailRow &row : std::as_const(rows))
            if (!m_leaving.contains(row.InnerID)) {
                QryMailData->AppendRecord({row.InnerID, row.Mark, row.Type, row.HaveAttach, row.PRI, row.ReceiveMan, row.Subject,
                                           row.ReceiveTime, row.SendMan, row.SendTime});
                m_listedVersions.insert(row.InnerID, row.Version);
            }
        if (keepInnerId < 0 || !QryMailData->Locate(QStringLiteral("InnerID"), keepInnerId, {}))
            QryMailData->First();
    }
    m_inputModifiers = Qt::NoModifier;
    followCurrentRow();
    EMailListCurrentChanged();
}

void TfrmMiniEMail::followCurrentRow()
{
    // Ctrl adds or removes the row itself (the grid did); Shift chooses the rows from the one
    // chosen last by a plain click to this one.
    if (m_inputModifiers & Qt::ControlModifier)
        return;
    if ((m_inputModifiers & Qt::ShiftModifier) && !QryMailData->IsEmpty() && !m_selectionAnchor.isEmpty()
        && QryMailData->BookmarkValid(m_selectionAnchor)) {
        chooseRowsFromAnchor();
        return;
    }
    EMailList->clearSelectedRows();
    m_selectionAnchor.clear();
    if (!QryMailData->IsEmpty()) {
        m_selectionAnchor = QryMailData->GetBookmark();
        EMailList->selectRow(m_selectionAnchor, true);
    }
}

void TfrmMiniEMail::chooseRowsFromAnchor()
{
    const QScopedValueRollback quiet(m_listQuiet, true);
    const qiv::data::ControlsGuard controls(*QryMailData);
    const TBookmark here = QryMailData->GetBookmark();
    const auto back = qScopeGuard([&] { QryMailData->GotoBookmark(here); });
    EMailList->clearSelectedRows();
    const bool forward = QryMailData->CompareBookmarks(m_selectionAnchor, here) < 0;
    QryMailData->GotoBookmark(m_selectionAnchor);
    // Bounded by the rows there are, whatever the bookmarks compare.
    for (int n = QryMailData->RecordCount(); n > 0; --n) {
        const TBookmark mark = QryMailData->GetBookmark();
        EMailList->selectRow(mark, true);
        if (QryMailData->CompareBookmarks(mark, here) == 0 || (forward ? QryMailData->Eof() : QryMailData->Bof()))
            break;
        if (forward)
            QryMailData->Next();
        else
            QryMailData->Prior();
    }
}

int TfrmMiniEMail::listImage(int column) const
{
    // An empty folder's blank row shows nothing.
    if (QryMailData->IsEmpty())
        return -1;
    if (column == colPRI)
        return priorityImage(QryMailData->FieldByName(QStringLiteral("PRI"))->AsInteger());
    if (column == colHaveAttach && QryMailData->FieldByName(QStringLiteral("HaveAttach"))->AsBoolean())
        return colHaveAttach;
    return -1;
}

int TfrmMiniEMail::currentInnerId() const
{
    return QryMailData->IsEmpty() ? -1 : QryMailData->FieldByName(QStringLiteral("InnerID"))->AsInteger();
}

void TfrmMiniEMail::EMailListCurrentChanged()
{
    const bool row = !QryMailData->IsEmpty();
    const auto text = [this, row](const char *field) {
        return row ? QryMailData->FieldByName(QLatin1String(field))->AsString() : QString();
    };
    lblSend->setText(text("SendMan"));
    lblReceive->setText(text("ReceiveMan"));
    lblSubject->setText(text("Subject"));
    showMailText(false);
    BtnAttach->setVisible(row && QryMailData->FieldByName(QStringLiteral("HaveAttach"))->AsBoolean());
    // The attachments read for another row are not offered for this one.
    if (m_attachRead && m_attachReadOf != currentInnerId())
        dropAttachmentRead();
}

void TfrmMiniEMail::showMailText(bool whole)
{
    // Whatever the preview shows next, a whole body laid in before leaves it (and its read stops).
    m_wholeText.reset();
    BtnWholeText->setEnabled(true);
    const int innerId = currentInnerId();
    if (whole) {
        if (innerId < 0 || !m_store)
            return;
        // Read and broken off the form's thread, laid in a piece a turn: a body of tens of megabytes
        // takes seconds.
        m_wholeText = std::make_unique<StepwiseText>(
            MailText, MailWorker::start<QString>(m_store->receivedIdsSource(), [innerId](MailStore &store) {
                // A row another program deleted since has no body to show, not an empty one.
                if (store.folderOf(innerId) < 0)
                    throw EMailGone(QStringLiteral("这封邮件已不在邮箱中。"));
                return boundedText(store.body(innerId).Text, true).Text;
            }));
        BtnWholeText->setEnabled(false);
        BtnWholeText->setText(QStringLiteral("正在显示全部…"));
        connect(m_wholeText.get(), &StepwiseText::finished, this, [this](bool shown) {
            BtnWholeText->setEnabled(true);
            BtnWholeText->setText(wholeTextCaption(m_bodyLength));
            BtnWholeText->setVisible(!shown);
            if (shown)
                return;
            // Told after the signal: the question's loop may let the user choose another row,
            // which lets the whole text go.
            QTimer::singleShot(0, this, [this, why = m_wholeText->errorString()] {
                qiv::ui::messageBox(this, QStringLiteral("miniEMail.wholeTextFailed"), QStringLiteral("正文没有全部读出：%1").arg(why),
                                    windowTitle(), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
            });
        });
        return;
    }
    // The list holds no bodies: the current row's is read here, no more of it than is shown.
    MailBody body;
    if (innerId >= 0 && m_store)
        qiv::ui::guarded(this, [&] { body = m_store->body(innerId, kMostShownChars); });
    const BoundedText shown = boundedText(body.Text, false);
    MailText->setPlainText(shown.Text);
    m_bodyLength = body.Length;
    BtnWholeText->setText(wholeTextCaption(body.Length));
    BtnWholeText->setVisible(shown.Cut || body.Length > body.Text.size());
}

QList<int> TfrmMiniEMail::selectedInnerIds()
{
    QList<int> ids;
    const QList<TBookmark> rows = EMailList->SelectedRows();
    if (rows.isEmpty() || QryMailData->IsEmpty())
        return ids;
    const QScopedValueRollback quiet(m_listQuiet, true);
    const qiv::data::ControlsGuard controls(*QryMailData);
    const TBookmark here = QryMailData->GetBookmark();
    const auto back = qScopeGuard([&] { QryMailData->GotoBookmark(here); });
    for (const TBookmark &mark : rows) {
        QryMailData->GotoBookmark(mark);
        ids.append(QryMailData->FieldByName(QStringLiteral("InnerID"))->AsInteger());
    }
    return ids;
}

// The mail buttons --------------------------------------------------------------------------------

void TfrmMiniEMail::EMailListDblClick()
{
    guardedMail([this] {
        const int innerId = currentInnerId();
        if (innerId < 0)
            return;
        const bool outgoing = isOutgoingFolder(m_store->folderOf(innerId));
        // The window reads the stored message itself, off this thread: a message of tens of
        // megabytes never holds the form. An outbox or draft row was updated and goes with the
        // waiting mail; a record's window made a new message of it, sent as new mail while the
        // record stays as it was.
        TSakMsg msg;
        if (OpenMail(innerId, &msg, m_accounts, m_store.get(), this))
            SendMails(*m_store, m_accounts, outgoing ? nullptr : &msg, this);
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
    if (QryMailData->IsEmpty() || !m_store || m_deleting)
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
    QList<MailRow> rows;
    for (int id : ids) {
        MailRow row;
        row.InnerID = id;
        row.Type = m_folder;
        row.Version = m_listedVersions.value(id);
        rows.append(row);
    }
    startDelete(rows, toBin);
}

void TfrmMiniEMail::startDelete(const QList<MailRow> &rows, bool toBin)
{
    // The rows leave the list at once and the database moves or frees them off this thread: the
    // database writes a row of a hundred megabytes anew to change its folder, and reads it to free it.
    m_deleting = new QFutureWatcher<int>(this);
    m_deletingRows = toBin ? QList<MailRow>() : rows;
    m_leaving.clear();
    QList<int> ids;
    for (const MailRow &row : rows) {
        m_leaving.insert(row.InnerID);
        ids.append(row.InnerID);
    }
    connect(m_deleting, &QFutureWatcherBase::finished, this, [this] { qiv::ui::guarded(this, [&] { rowsDeleted(); }); });
    // Deleted for good only while still where they were chosen and as they were listed: a draft
    // another program sent meanwhile is no longer a draft, and one it changed is asked about.
    m_deleting->setFuture(MailWorker::start<int>(m_store->receivedIdsSource(), [ids, rows, toBin](MailStore &store) {
        if (toBin)
            store.moveToDeleted(ids);
        else
            store.deleteRows(rows);
        return 0;
    }));
    RefreshList();
}

void TfrmMiniEMail::rowsDeleted()
{
    QFutureWatcher<int> *deleting = std::exchange(m_deleting, nullptr);
    deleting->deleteLater();
    std::exception_ptr failure;
    try {
        deleting->future().result();
    } catch (const EMailChanged &e) {
        // Nothing was deleted: 仍然删除 deletes the rows as they are now, 重新载入 and 取消 leave
        // them, and the list shows them as stored.
        using qiv::core::DesignStore;
        if (DesignStore::askChanged(this, QStringLiteral("邮件"), false, e.Message, DesignStore::Act::Delete) == DesignStore::Overwrite) {
            startDelete(MailStore::listedAgain(m_deletingRows, e.stored), false);
            return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    m_deletingRows.clear();
    m_leaving.clear();
    // Moved or not, the list shows the folder as stored; what failed is said.
    RefreshListKeepRow();
    if (failure)
        std::rethrow_exception(failure);
}

void TfrmMiniEMail::BtnAccountClick()
{
    guardedMail([this] {
        QList<TAccountMsg> added;
        QStringList deleted;
        ViewMailAccounts(*m_store, &added, &deleted, this);
        ApplyAccountChanges(added, deleted);
        RefreshAccountSettings();
    });
}

void TfrmMiniEMail::RefreshAccountSettings()
{
    const QList<TAccountMsg> stored = m_store->accounts();
    for (TAccountMsg &account : m_accounts) {
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [&](const TAccountMsg &s) { return s.MailMark == account.MailMark; });
        if (found == stored.end())
            continue;
        const QString session = account.AccountPswd;
        account = *found;
        if (account.AccountPswd.isEmpty() && !account.PasswordLost && !account.PlaceChanged)
            account.AccountPswd = session;
    }
}

void TfrmMiniEMail::ApplyAccountChanges(const QList<TAccountMsg> &added, const QStringList &deleted)
{
    for (const QString &mark : deleted) {
        const auto record = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const TAccountMsg &a) {
            return a.MailMark.compare(mark, Qt::CaseInsensitive) == 0;
        });
        if (record == m_accounts.end())
            continue;
        TMenuItem *entry = nullptr;
        for (int i = 0; i < PopupReceiveSend->Items()->Count() && !entry; ++i)
            if (PopupReceiveSend->Items()->Items(i)->Caption().compare(record->MailMark, Qt::CaseInsensitive) == 0)
                entry = PopupReceiveSend->Items()->Items(i);
        // A mark whose entry is gone stays in the list.
        if (!entry)
            continue;
        m_accountEntries.removeAll(entry);
        delete entry;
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
    for (const QPointer<TMenuItem> &entry : std::as_const(m_accountEntries))
        delete entry.data();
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
    auto *entry = new TMenuItem(this);
    entry->SetCaption(mark);
    entry->OnClick = [this, mark](QObject *) { qiv::ui::guarded(this, [&] { AccountEntryClick(mark); }); };
    PopupReceiveSend->Items()->Add(entry);
    m_accountEntries.append(entry);
}

// Attachments -------------------------------------------------------------------------------------

void TfrmMiniEMail::BtnAttachClick()
{
    guardedMail([this] { ReadAttachments(); });
}

QFuture<TfrmMiniEMail::MessageRead> TfrmMiniEMail::readMessage(const ReceivedIdsSource &where, int innerId)
{
    // The continuation runs where the read ends, on the pool's thread.
    return MailLoad::start(where, innerId).then([](LoadedMail loaded) {
        MessageRead read;
        if (loaded.Msg)
            read.Names = distinctAttachmentNames(loaded.Msg->Attachments);
        read.Loaded = std::move(loaded);
        return read;
    });
}

void TfrmMiniEMail::ReadAttachments()
{
    const int innerId = currentInnerId();
    if (innerId < 0 || m_attachRead || m_attachSave)
        return;
    // The stored message is read and decoded off this thread, as the read window reads it.
    m_attachRead = new QFutureWatcher<MessageRead>(this);
    m_attachReadOf = innerId;
    connect(m_attachRead, &QFutureWatcherBase::finished, this, [this] { qiv::ui::guarded(this, [&] { attachmentsRead(); }); });
    setAttachmentsBusy(QStringLiteral("正在读取附件…"));
    m_attachRead->setFuture(readMessage(m_store->receivedIdsSource(), innerId));
}

void TfrmMiniEMail::setAttachmentsBusy(const QString &doing)
{
    const bool busy = !doing.isEmpty();
    BtnAttach->setEnabled(!busy);
    BtnAttach->SetHint(busy ? doing : QStringLiteral("附件"));
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TfrmMiniEMail::dropAttachmentRead()
{
    // What the pool's thread brings later goes with the watcher.
    delete std::exchange(m_attachRead, nullptr);
    m_attachReadOf = -1;
    setAttachmentsBusy(QString());
}

void TfrmMiniEMail::attachmentsRead()
{
    QFutureWatcher<MessageRead> *read = std::exchange(m_attachRead, nullptr);
    read->deleteLater();
    m_attachReadOf = -1;
    setAttachmentsBusy(QString());
    const MessageRead result = read->future().result();
    const LoadedMail &loaded = result.Loaded;
    if (!loaded.Msg) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.attachFailed"), QStringLiteral("附件没有读出：%1").arg(loaded.Error),
                            QStringLiteral("附件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    // The message belongs to the pool's thread: the form keeps a copy of its own.
    auto msg = std::make_unique<TSakMsg>();
    msg->assign(*loaded.Msg);
    m_current = std::move(msg);
    m_attachNames = result.Names;
    m_attachNamesOf = m_current.get();
    if (fillAttachMenu()) {
        const QPoint at = QCursor::pos();
        PopupSaveAttach->Popup(at.x(), at.y());
    }
}

bool TfrmMiniEMail::fillAttachMenu()
{
    if (!m_current)
        return false;
    TMenuItem *items = PopupSaveAttach->Items();
    for (int i = items->Count() - 1; i >= 0; --i)
        if (qiv::vcl::componentTag(items->Items(i)) != -1)
            delete items->Items(i);
    AttachImages->Clear();
    const QStringList &names = attachmentNames();
    const int count = int(m_current->Attachments.size());
    for (int i = 0; i < std::min(count, kMenuAttachments); ++i) {
        // The name as it came where it is saved so; else (no name, or one another attachment has)
        // the name it is saved under.
        const QString name = m_current->Attachments[i].FileName;
        const QString caption = name.isEmpty() || names[i] != attachmentBaseName(name, i) ? names[i] : name;
        auto *item = new TMenuItem(this);
        item->SetCaption(caption);
        qiv::vcl::setComponentTag(item, i);
        item->OnClick = [this, i, caption](QObject *) { qiv::ui::guarded(this, [&] { SaveAttachment(i, caption); }); };
        // A name of no known kind has no icon.
        const QIcon icon = GetFileIcon(names[i], 1);
        if (!icon.isNull())
            item->SetImageIndex(AttachImages->Add(icon.pixmap(AttachImages->Width(), AttachImages->Height()).toImage()));
        items->Add(item);
    }
    if (count > kMenuAttachments) {
        auto *all = new TMenuItem(this);
        all->SetCaption(QStringLiteral("全部附件（共 %1 个）...").arg(count));
        qiv::vcl::setComponentTag(all, count);
        all->OnClick = [this](QObject *) { qiv::ui::guarded(this, [&] { ShowAllAttachments(); }); };
        items->Add(all);
    }
    return count > 0;
}

const QStringList &TfrmMiniEMail::attachmentNames()
{
    if (m_attachNamesOf != m_current.get() || m_attachNames.size() != (m_current ? m_current->Attachments.size() : 0)) {
        m_attachNames = m_current ? distinctAttachmentNames(m_current->Attachments) : QStringList();
        m_attachNamesOf = m_current.get();
    }
    return m_attachNames;
}

void TfrmMiniEMail::ShowAllAttachments()
{
    if (!m_current || m_current->Attachments.isEmpty())
        return;
    AttachmentList list(
        attachmentNames(), [this](int index) { qiv::ui::guarded(this, [&] { SaveAttachment(index, attachmentNames().value(index)); }); },
        [this] { qiv::ui::guarded(this, [&] { SaveAllAttachments(); }); }, this);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    list.exec();
}

// What "保存附件..." writes, and what became of it: the plain files already there under their
// names (asked about once the others are written), those to write over, and why the ones that
// failed did.
struct TfrmMiniEMail::AttachmentsSaved
{
    QString Folder;
    // Held until the names already there have been written too.
    std::shared_ptr<qiv::text::HeldFolder> Held;
    TSakAttachments Attachments;
    QStringList Names;
    QList<int> Existing;
    // Written over in the second pass: those the user chose, and what is there that is no plain
    // file of one name (the save refuses it in its words, whatever the answer would be).
    QList<int> Replace;
    bool Replacing = false;
    QList<std::pair<int, QString>> Failures;
    // The file the user named for one attachment, or empty for "保存附件...".
    QString Chosen;
};

void TfrmMiniEMail::SaveAttachment(int Index, const QString &Name)
{
    if (!m_current || Index < 0 || Index >= m_current->Attachments.size() || Name.isEmpty() || m_attachSave)
        return;
    const QString path = savePathChooser()(this, QDir(attachmentStartFolder()).filePath(attachmentNames()[Index]));
    if (path.isEmpty())
        return;
    // The folder chosen is held while the file goes in, and while the question before a replace
    // names it: a link in its place leads nowhere.
    auto folder = std::make_shared<qiv::text::ChosenFileFolder>(path);
    if (!folder->isHeld()) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.saveFailed"),
                            QStringLiteral("不能保存附件到文件“%1”：%2").arg(shownFileName(QDir::toNativeSeparators(path)), folder->errorString()),
                            QStringLiteral("保存附件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    // Written off the form's thread as "保存附件..." writes them all: an attachment of a hundred
    // megabytes held the window for more than a second.
    const QFileInfo chosen(path);
    AttachmentsSaved job;
    job.Folder = chosen.absolutePath();
    job.Held = std::move(folder);
    job.Attachments = {m_current->Attachments[Index]};
    job.Names = {chosen.fileName()};
    job.Chosen = path;
    startAttachmentSave(std::move(job));
}

void TfrmMiniEMail::SaveAllAttachments()
{
    if (!m_current || m_current->Attachments.isEmpty() || m_attachSave)
        return;
    if (m_current->Attachments.size() == 1) {
        SaveAttachment(0, attachmentNames().first());
        return;
    }
    const QString folder = saveFolderChooser()(this, attachmentStartFolder());
    if (folder.isEmpty())
        return;
    // The folder chosen is held as it is now, never as what a link put in its place points at,
    // and the attachments go only into it.
    auto chosen = std::make_shared<qiv::text::ChosenFolder>(folder);
    if (!chosen->isHeld()) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.saveFailed"),
                            QStringLiteral("不能保存附件到文件夹“%1”：%2").arg(QDir::toNativeSeparators(folder), chosen->errorString()),
                            QStringLiteral("保存附件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    AttachmentsSaved job;
    job.Folder = folder;
    job.Held = std::move(chosen);
    job.Attachments = m_current->Attachments;
    job.Names = attachmentNames();
    startAttachmentSave(std::move(job));
}

void TfrmMiniEMail::startAttachmentSave(AttachmentsSaved job)
{
    m_attachSave = new QFutureWatcher<AttachmentsSaved>(this);
    connect(m_attachSave, &QFutureWatcherBase::finished, this, [this] { qiv::ui::guarded(this, [&] { attachmentsSaved(); }); });
    setAttachmentsBusy(QStringLiteral("正在保存附件…"));
    // One attachment that cannot be written stops none of the others; a name already there is
    // left for the question, which only this thread asks.
    m_attachSave->setFuture(poolTask<AttachmentsSaved>([job = std::move(job)]() mutable {
        const QDir folder(job.Folder);
        if (job.Replacing) {
            for (const int i : std::as_const(job.Replace)) {
                QString reason;
                if (qiv::text::writeNewFile(folder.filePath(job.Names[i]), job.Attachments[i].BodyBin, true, &reason)
                    == qiv::text::NewFile::Failed)
                    job.Failures.append({i, reason});
            }
            return std::move(job);
        }
        for (int i = 0; i < job.Attachments.size(); ++i) {
            QString reason;
            const QString path = folder.filePath(job.Names[i]);
            const qiv::text::NewFile written = qiv::text::writeNewFile(path, job.Attachments[i].BodyBin, false, &reason);
            if (written == qiv::text::NewFile::Exists)
                (qiv::text::plainFileOfOneName(path) ? job.Existing : job.Replace).append(i);
            else if (written == qiv::text::NewFile::Failed)
                job.Failures.append({i, reason});
        }
        return std::move(job);
    }));
}

TfrmMiniEMail::Existing TfrmMiniEMail::askAboutExisting(const AttachmentsSaved &job)
{
    const auto shown = [&](int i) { return shownFileName(QDir::toNativeSeparators(QDir(job.Folder).filePath(job.Names[i]))); };
    if (job.Existing.size() == 1)
        return qiv::ui::messageBox(this, QStringLiteral("miniEMail.overwrite"),
                                   QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(shown(job.Existing.first())),
                                   QStringLiteral("保存附件"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
                       == qiv::ui::IDYES
                   ? Existing::Replace
                   : Existing::Skip;
    // The first few names, so that a question over two hundred thousand files still fits the screen.
    constexpr int kNamed = 5;
    QStringList names;
    for (int n = 0; n < std::min<qsizetype>(kNamed, job.Existing.size()); ++n)
        names << QStringLiteral("“%1”").arg(shownFileName(job.Names[job.Existing[n]]));
    if (job.Existing.size() > kNamed)
        names << QStringLiteral("……");
    const int answer = qiv::ui::messageBox(
        this, QStringLiteral("miniEMail.overwriteAll"),
        QStringLiteral("文件夹“%1”中已经有 %2 个同名文件：\n%3\n\n要替换它们吗？\n"
                       "“是”：全部替换；“否”：跳过这些文件，保留原有的；“取消”：停止保存（其余附件已经保存）。")
            .arg(QDir::toNativeSeparators(job.Folder))
            .arg(job.Existing.size())
            .arg(names.join(QLatin1Char('\n'))),
        QStringLiteral("保存附件"), qiv::ui::Buttons::YesNoCancel, qiv::ui::Icon::Question);
    return answer == qiv::ui::IDYES ? Existing::Replace : answer == qiv::ui::IDNO ? Existing::Skip : Existing::Stop;
}

void TfrmMiniEMail::attachmentsSaved()
{
    QFutureWatcher<AttachmentsSaved> *save = std::exchange(m_attachSave, nullptr);
    save->deleteLater();
    setAttachmentsBusy(QString());
    AttachmentsSaved job = save->future().result();
    if (!job.Replacing) {
        const Existing answer = job.Existing.isEmpty() ? Existing::Skip : askAboutExisting(job);
        // Stopped, nothing more is written; what failed before is still said.
        if (answer == Existing::Stop)
            job.Replace.clear();
        if (answer == Existing::Replace)
            job.Replace += job.Existing;
        if (!job.Replace.isEmpty()) {
            job.Replacing = true;
            startAttachmentSave(std::move(job));
            return;
        }
    }
    if (job.Failures.isEmpty())
        return;
    if (!job.Chosen.isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("miniEMail.saveFailed"),
                            QStringLiteral("不能保存附件到文件“%1”：%2")
                                .arg(shownFileName(QDir::toNativeSeparators(job.Chosen)), job.Failures.first().second),
                            QStringLiteral("保存附件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
        return;
    }
    std::sort(job.Failures.begin(), job.Failures.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList failures;
    for (const auto &[i, failure] : std::as_const(job.Failures))
        failures << QStringLiteral("“%1”：%2").arg(shownFileName(job.Names[i]), failure);
    qiv::ui::messageBox(this, QStringLiteral("miniEMail.saveFailed"),
                        QStringLiteral("以下附件没有保存到文件夹“%1”：\n%2")
                            .arg(QDir::toNativeSeparators(job.Folder), failures.join(QLatin1Char('\n'))),
                        QStringLiteral("保存附件"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Error);
}

