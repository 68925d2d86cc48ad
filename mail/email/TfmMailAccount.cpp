/*
 * Collects the data of a new mail account step by step and hands it to the store. The page shown
 * decides what a click does: BtnNextClick and BtnPrevClick switch on it, change the page and set
 * up focus and buttons for the new one. Typing in the server and account edits can change whether
 * the next button is enabled, and eventFilter sends Enter down the same path as that button.
 * NewMailAccount reads the settings only after the wizard was accepted, so cancelling adds no
 * account.
 */
#include "mail/email/TfmMailAccount.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PasswordEcho.h"
#include "platform/ui/QtWork.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

using qiv::mail::MailAccountSettings;

namespace {

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit *labelledEdit(QVBoxLayout *page, const QString &label, const char *name, QWidget *parent)
{
    auto *caption = new QLabel(label, parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The limit holds for text set by code as well as for typed text: a display name of 60
    // characters passed to the constructor keeps its first 50.
    edit->setMaxLength(50);
    caption->setBuddy(edit);
    page->addWidget(caption);
    page->addWidget(edit);
    return edit;
}

} // namespace

TfmMailAccount::TfmMailAccount(const QString &displayName, QWidget *parent) : QDialog(parent)
{
    build();
    EdtName->setText(displayName);
    showPage(pgDisplayName);
}

void TfmMailAccount::build()
{
    setObjectName(QStringLiteral("fmMailAccount"));
    setWindowTitle(QStringLiteral("新增帐户"));
    auto *layout = new QVBoxLayout(this);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    layout->addWidget(Notebook, 1);
    // Pages must be made in the order of the enum Page, because showPage uses the enum's value as
    // the index and the click handlers compare the index with it: "Sevr", made third, has index 2,
    // the value of pgSevr.
    const auto page = [this](const char *name) {
        auto *w = new QWidget(Notebook);
        w->setObjectName(QLatin1String(name));
        Notebook->addWidget(w);
        auto *v = new QVBoxLayout(w);
        return std::pair{w, v};
    };

    auto [name, nameLayout] = page("DisplayName");
    nameLayout->addWidget(textLabel(QStringLiteral("当您发送电子邮件时，您的姓名将会出现在发送邮件的“发件人”\n字段。键入您想显示的姓名："), name));
    EdtName = labelledEdit(nameLayout, QStringLiteral("显示姓名(&D)："), "EdtName", name);
    EdtName->setToolTip(QStringLiteral("在发送邮件时您的姓名将出现在“发件人”字段"));
    nameLayout->addWidget(new QLabel(QStringLiteral("例如：张三"), name));
    nameLayout->addStretch();

    auto [mail, mailLayout] = page("Mail");
    mailLayout->addWidget(textLabel(QStringLiteral("您的电子邮件地址是别人用来给您发送电子邮件的地址。"), mail));
    EdtMailAddr = labelledEdit(mailLayout, QStringLiteral("电子邮件地址(&A)："), "EdtMailAddr", mail);
    lblExaAddr = new QLabel(QStringLiteral("例如：zhangsan@example.com"), mail);
    lblExaAddr->setObjectName(QStringLiteral("lblExaAddr"));
    mailLayout->addWidget(lblExaAddr);
    mailLayout->addStretch();

    auto [sevr, sevrLayout] = page("Sevr");
    auto *typeRow = new QHBoxLayout;
    auto *typeLabel = new QLabel(QStringLiteral("我的邮件接收服务器是(&S)"), sevr);
    CombType = new QComboBox(sevr);
    CombType->setObjectName(QStringLiteral("CombType"));
    // The position in this list is what settings gives as ReceiveType: 0 for POP3, 1 for IMAP, 2
    // for HTTP. Reordering the items would change what the number means.
    CombType->addItems({QStringLiteral("POP3"), QStringLiteral("IMAP"), QStringLiteral("HTTP")});
    typeLabel->setBuddy(CombType);
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(CombType);
    typeRow->addWidget(new QLabel(QStringLiteral("服务器"), sevr));
    typeRow->addStretch();
    sevrLayout->addLayout(typeRow);
    EdtPop3 = labelledEdit(sevrLayout, QStringLiteral("邮件接收(POP3、IMAP或者HTTP)服务器(&I)："), "EdtPop3", sevr);
    EdtSmtp = labelledEdit(sevrLayout, QStringLiteral("邮件发送服务器(SMTP)(&O)："), "EdtSmtp", sevr);
    // Mail goes over TLS unless the account allows a server that offers none.
    ChkPlainText = new QCheckBox(QStringLiteral("服务器不提供加密连接时允许明文传送(&T)"), sevr);
    ChkPlainText->setObjectName(QStringLiteral("ChkPlainText"));
    sevrLayout->addWidget(ChkPlainText);
    sevrLayout->addStretch();

    auto [account, accountLayout] = page("Name");
    accountLayout->addWidget(textLabel(QStringLiteral("键入Internet服务提供商给您的Internt帐户名称和密码。"), account));
    EdtAccount = labelledEdit(accountLayout, QStringLiteral("帐户名(&A)："), "EdtAccount", account);
    EdtPswd = labelledEdit(accountLayout, QStringLiteral("密码(&P)："), "EdtPswd", account);
    qiv::ui::echoAsStars(EdtPswd);
    ChkRegister = new QCheckBox(QStringLiteral("记住密码(&W)"), account);
    ChkRegister->setObjectName(QStringLiteral("ChkRegister"));
    ChkRegister->setChecked(true);
    accountLayout->addWidget(ChkRegister);
    accountLayout->addStretch();

    auto [done, doneLayout] = page("Msg");
    doneLayout->addWidget(textLabel(QStringLiteral("您已经成功输入了设置帐户所需的所有信息。\n\n要保存设置请单击“完成”。"), done));
    doneLayout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnPrev = new QPushButton(QStringLiteral("< 上一步(&B)"), this);
    BtnNext = new QPushButton(QStringLiteral("下一步(&N) >"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnPrev->setObjectName(QStringLiteral("BtnPrev"));
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnPrev->setEnabled(false);
    for (QPushButton *b : {BtnPrev, BtnNext, BtnCancel}) {
        // Enter belongs to the edits, which step on as the next button does.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    const QFontMetrics fm(font());
    resize(403 * fm.height() / 12, 228 * fm.height() / 12);

    connect(BtnNext, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnNextClick(); }); });
    connect(BtnPrev, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnPrevClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtPop3, &QLineEdit::textChanged, this, &TfmMailAccount::EdtPop3Change);
    connect(EdtSmtp, &QLineEdit::textChanged, this, &TfmMailAccount::EdtPop3Change);
    connect(EdtAccount, &QLineEdit::textChanged, this, &TfmMailAccount::EdtAccountChange);
    for (QLineEdit *e : {EdtName, EdtMailAddr, EdtPop3, EdtSmtp, EdtAccount, EdtPswd})
        e->installEventFilter(this);
}

int TfmMailAccount::currentPage() const
{
    return Notebook->currentIndex();
}

void TfmMailAccount::showPage(int page)
{
    Notebook->setCurrentIndex(page);
}

// Keeps the flag and the button's text in step. It is called with true on entering the last page
// and with false on stepping back from it; BtnNextClick accepts the dialog only while the flag is
// set.
void TfmMailAccount::setFinishing(bool finishing)
{
    m_finishing = finishing;
    BtnNext->setText(finishing ? QStringLiteral("完成") : QStringLiteral("下一步(&N) >"));
}

// Sees the events of the six edits that build installed it on before they do. Returning true ends
// the key press here, so neither the edit nor the dialog reacts to Enter a second time.
bool TfmMailAccount::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is taken either way; it steps on only where the button would.
            if (BtnNext->isEnabled())
                qiv::ui::guarded(this, [&] { BtnNextClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Where a page has a check, it runs before showPage: on failure the page stays and the focus
// returns to the edit concerned. Otherwise the next page is shown first and its edit focused
// afterwards, since a hidden edit can't take the focus at once.
void TfmMailAccount::BtnNextClick()
{
    switch (currentPage()) {
    case pgDisplayName:
        if (EdtName->text().isEmpty()) {
            qiv::ui::messageBox(this, QStringLiteral("mailAccount.noName"), QStringLiteral("显示姓名不能为空！"),
                                QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
            EdtName->setFocus();
            return;
        }
        showPage(pgMail);
        BtnPrev->setEnabled(true);
        EdtMailAddr->setFocus();
        return;
    case pgMail:
        if (!EdtMailAddr->text().contains(QLatin1Char('@'))) {
            qiv::ui::messageBox(this, QStringLiteral("mailAccount.badAddress"),
                                QStringLiteral("请检查是否输入了一个正确的EMail地址\r\n") + lblExaAddr->text(),
                                QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
            EdtMailAddr->setFocus();
            return;
        }
        showPage(pgSevr);
        BtnNext->setEnabled(!EdtPop3->text().isEmpty() || !EdtSmtp->text().isEmpty());
        CombType->setCurrentIndex(0);
        EdtPop3->setFocus();
        return;
    case pgSevr:
        showPage(pgName);
        EdtAccount->setText(EdtMailAddr->text().section(QLatin1Char('@'), 0, 0));
        EdtAccount->setFocus();
        EdtAccount->selectAll();
        return;
    case pgName:
        showPage(pgMsg);
        setFinishing(true);
        return;
    case pgMsg:
        if (m_finishing)
            accept();
        return;
    default:
        return;
    }
}

// Steps back without checks and clears no input. Going forward again, BtnNextClick still sets the
// server type back to POP3 and proposes the account name anew; the other entries stay. The first
// page has no case, as BtnPrev is disabled there.
void TfmMailAccount::BtnPrevClick()
{
    switch (currentPage()) {
    case pgMail:
        showPage(pgDisplayName);
        EdtName->setFocus();
        BtnPrev->setEnabled(false);
        return;
    case pgSevr:
        showPage(pgMail);
        // The server page may have left the button disabled. The address page checks its input on
        // the click, so it needs the button enabled.
        BtnNext->setEnabled(true);
        EdtMailAddr->setFocus();
        return;
    case pgName:
        showPage(pgSevr);
        EdtPop3->setFocus();
        return;
    case pgMsg:
        showPage(pgName);
        setFinishing(false);
        EdtAccount->setFocus();
        return;
    default:
        return;
    }
}

// Serves both server edits, so whichever is filled in second enables the next button.
void TfmMailAccount::EdtPop3Change()
{
    if (!EdtPop3->text().isEmpty() && !EdtSmtp->text().isEmpty())
        BtnNext->setEnabled(true);
}

// Runs also when BtnNextClick fills in the name, not just on typing. An empty name disables the
// next button and, through eventFilter, Enter as well.
void TfmMailAccount::EdtAccountChange()
{
    BtnNext->setEnabled(!EdtAccount->text().isEmpty());
}

// Copies the controls as they stand, without trimming or checking, so the result has passed the
// page checks only once the wizard was accepted.
MailAccountSettings TfmMailAccount::settings() const
{
    MailAccountSettings s;
    s.DisplayName = EdtName->text();
    s.UEmail = EdtMailAddr->text();
    s.AccountName = EdtAccount->text();
    s.Password = EdtPswd->text();
    s.RememberPswd = ChkRegister->isChecked();
    s.ReceiveType = CombType->currentIndex();
    s.ReceiveServ = EdtPop3->text();
    s.SmtpServ = EdtSmtp->text();
    s.Security = ChkPlainText->isChecked() ? qiv::mail::msPlainAllowed : qiv::mail::msTlsRequired;
    return s;
}

// record is assigned only after addAccount has returned: on cancel, or when storing throws, it
// keeps its former content. The wizard is a local object that outlives exec, so its edits can
// still be read afterwards.
bool NewMailAccount(qiv::mail::MailStore &store, qiv::mail::TAccountMsg &record, QWidget *parent)
{
    TfmMailAccount wizard(store.firstDisplayName(), parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (wizard.exec() != QDialog::Accepted)
        return false;
    record = store.addAccount(wizard.settings());
    return true;
}
