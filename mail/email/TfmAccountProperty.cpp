/*
 * Runs a two-page dialog over one mail account that is found in the store by its mark. build()
 * makes the widgets once and load() fills them from the store. What the user changes goes through
 * edited(), which sets m_dirty and turns the apply button on. Post() checks the fields, lays them
 * over a copy of m_settings and stores that. m_settings also carries the StoredVersion of the last
 * read or store, so it and m_mark must move on together after each successful store, or the next
 * one would be compared with an outdated state.
 */
#include "mail/email/TfmAccountProperty.h"

#include "mail/email/MailStoreSettle.h"

#include "platform/mail/CertificateCheck.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/ui/PasswordEcho.h"
#include "platform/ui/QtWork.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

using qiv::mail::MailAccountSettings;

namespace {

// The receive type as the dialog names it; empty for a number it does not know.
QString receiveTypeName(int type)
{
    switch (type) {
    case 0: return QStringLiteral("POP3");
    case 1: return QStringLiteral("IMAP");
    case 2: return QStringLiteral("HTTP");
    default: return QString();
    }
}

} // namespace

// build() has to come first, since load() writes into the widgets it makes. If reading the account
// raises, m_found keeps its initial false, so edited() ignores typing and the apply button stays
// off.
TfmAccountProperty::TfmAccountProperty(qiv::mail::MailStore &store, const QString &mark, QWidget *parent)
    : QDialog(parent), m_store(store), m_mark(mark)
{
    build();
    qiv::ui::guarded(this, [&] { load(); });
}

void TfmAccountProperty::build()
{
    setObjectName(QStringLiteral("fmAccountProperty"));
    setWindowTitle(QStringLiteral("属性"));
    auto *layout = new QVBoxLayout(this);
    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->addTab(QStringLiteral("用户信息"));
    TabControl->addTab(QStringLiteral("服务器信息"));
    TabControl->setExpanding(false);
    layout->addWidget(TabControl);
    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    layout->addWidget(Notebook, 1);

    // Takes the member pointer by reference, so the new field lands in the dialog's own member.
    // textEdited reports only the user's typing, not setText(), which lets load() fill the fields
    // without marking the dialog as changed.
    const auto edit = [this](QFormLayout *form, QWidget *page, QLineEdit *&e, const char *name, const QString &label) {
        e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(50);
        form->addRow(label, e);
        connect(e, &QLineEdit::textEdited, this, &TfmAccountProperty::edited);
    };
    auto *user = new QWidget(Notebook);
    auto *userForm = new QFormLayout(user);
    edit(userForm, user, EdtMailMark, "EdtMailMark", QStringLiteral("邮件帐户："));
    edit(userForm, user, EdtDisplayName, "EdtDisplayName", QStringLiteral("名称："));
    edit(userForm, user, EdtUEmail, "EdtUEmail", QStringLiteral("电子邮件地址："));
    Notebook->addWidget(user);

    auto *server = new QWidget(Notebook);
    auto *serverLayout = new QVBoxLayout(server);
    auto *serverForm = new QFormLayout;
    edit(serverForm, server, EdtAccountName, "EdtAccountName", QStringLiteral("帐户名："));
    edit(serverForm, server, EdtAccountPswd, "EdtAccountPswd", QStringLiteral("密码："));
    qiv::ui::echoAsStars(EdtAccountPswd);
    edit(serverForm, server, EdtReceiveServ, "EdtReceiveServ", QStringLiteral("接收邮件服务器："));
    edit(serverForm, server, EdtSmtpServ, "EdtSmtpServ", QStringLiteral("发送邮件服务器："));
    serverLayout->addLayout(serverForm);
    auto *typeRow = new QHBoxLayout;
    // For display only: Post() never reads this field, so the account keeps the ReceiveType it was
    // read with.
    EdtReceiveServType = new QLineEdit(server);
    EdtReceiveServType->setObjectName(QStringLiteral("EdtReceiveServType"));
    EdtReceiveServType->setReadOnly(true);
    typeRow->addWidget(new QLabel(QStringLiteral("我的邮件接收服务器是"), server));
    typeRow->addWidget(EdtReceiveServType);
    typeRow->addWidget(new QLabel(QStringLiteral("服务器"), server));
    typeRow->addStretch();
    serverLayout->addLayout(typeRow);
    ChkRememberPswd = new QCheckBox(QStringLiteral("记住密码"), server);
    ChkRememberPswd->setObjectName(QStringLiteral("ChkRememberPswd"));
    ChkPlainText = new QCheckBox(QStringLiteral("服务器不提供加密连接时允许明文传送(&T)"), server);
    ChkPlainText->setObjectName(QStringLiteral("ChkPlainText"));
    for (QCheckBox *c : {ChkRememberPswd, ChkPlainText}) {
        serverLayout->addWidget(c);
        // clicked, not toggled: toggled would also fire on the setChecked() calls in load() and
        // make a freshly read account count as edited.
        connect(c, &QCheckBox::clicked, this, &TfmAccountProperty::edited);
    }
    auto *caRow = new QHBoxLayout;
    // Not made with the helper above, so a path is not held to its 50 characters.
    EdtCaFile = new QLineEdit(server);
    EdtCaFile->setObjectName(QStringLiteral("EdtCaFile"));
    connect(EdtCaFile, &QLineEdit::textEdited, this, &TfmAccountProperty::edited);
    BtnCaFile = new QPushButton(QStringLiteral("浏览(&B)..."), server);
    BtnCaFile->setObjectName(QStringLiteral("BtnCaFile"));
    BtnCaFile->setAutoDefault(false);
    caRow->addWidget(new QLabel(QStringLiteral("CA 证书文件："), server));
    caRow->addWidget(EdtCaFile, 1);
    caRow->addWidget(BtnCaFile);
    serverLayout->addLayout(caRow);
    serverLayout->addWidget(new QLabel(QStringLiteral("信任的服务器证书（SHA-256 指纹）："), server));
    auto *trustRow = new QHBoxLayout;
    LstTrustedCerts = new QListWidget(server);
    LstTrustedCerts->setObjectName(QStringLiteral("LstTrustedCerts"));
    // Each certificate takes two text lines in the list, so five lines' height shows about two of
    // them before it scrolls.
    LstTrustedCerts->setMaximumHeight(QFontMetrics(font()).height() * 5);
    BtnUntrust = new QPushButton(QStringLiteral("取消信任(&U)"), server);
    BtnUntrust->setObjectName(QStringLiteral("BtnUntrust"));
    BtnUntrust->setAutoDefault(false);
    BtnUntrust->setEnabled(false);
    trustRow->addWidget(LstTrustedCerts, 1);
    trustRow->addWidget(BtnUntrust, 0, Qt::AlignTop);
    serverLayout->addLayout(trustRow);
    // The row is -1 when nothing is current, for instance after load() clears the list, and that
    // turns the button off.
    connect(LstTrustedCerts, &QListWidget::currentRowChanged, this,
            [this](int row) { BtnUntrust->setEnabled(m_found && row >= 0); });
    // The handlers run inside guarded() because an exception must not leave a slot and pass
    // through Qt's event loop.
    connect(BtnCaFile, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnCaFileClick(); }); });
    connect(BtnUntrust, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnUntrustClick(); }); });
    serverLayout->addStretch();
    Notebook->addWidget(server);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnApply->setObjectName(QStringLiteral("BtnApply"));
    BtnApply->setEnabled(false);
    for (QPushButton *b : {BtnOK, BtnCancel, BtnApply}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and one that has the
        // focus would then take the Return key from the OK button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    BtnOK->setDefault(true);
    layout->addLayout(buttons);
    const QFontMetrics fm(font());
    // The size is meant for a font 12 pixels high and grows with the real one: at 18 pixels it
    // becomes 649 by 570, the fraction being dropped.
    resize(433 * fm.height() / 12, 380 * fm.height() / 12);

    // Connected this late on purpose: QTabBar already emits currentChanged when its first tab is
    // added, and Notebook was still null then.
    connect(TabControl, &QTabBar::currentChanged, this, &TfmAccountProperty::TabControlChange);
    connect(BtnApply, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnApplyClick(); }); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { qiv::ui::guarded(this, [&] { BtnOKClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    TabControl->setCurrentIndex(0);
    Notebook->setCurrentIndex(0);
}

// Runs when the dialog opens and again from Post() when the user chose the account as another
// program stored it.
void TfmAccountProperty::load()
{
    // Read anew (重新载入 after another program's store): nothing typed here stays.
    LstTrustedCerts->clear();
    m_dirty = false;
    BtnApply->setEnabled(false);
    m_found = m_store.readAccount(m_mark, m_settings);
    if (!m_found) {
        // Nothing to edit: the fields stay empty and read-only.
        for (QLineEdit *e : findChildren<QLineEdit *>())
            e->setReadOnly(true);
        // A check box has no read-only state, so these are disabled instead.
        for (QCheckBox *c : {ChkRememberPswd, ChkPlainText})
            c->setEnabled(false);
        BtnCaFile->setEnabled(false);
        return;
    }
    EdtMailMark->setText(m_mark);
    EdtDisplayName->setText(m_settings.DisplayName);
    EdtUEmail->setText(m_settings.UEmail);
    EdtAccountName->setText(m_settings.AccountName);
    EdtAccountPswd->setText(m_settings.Password);
    // A placeholder shows only while the field is empty, so neither hint hides a password that
    // could be read. PasswordLost wins when both flags are set.
    if (m_settings.PasswordLost)
        EdtAccountPswd->setPlaceholderText(QStringLiteral("记住的密码在这台计算机上无法读取，请重新输入"));
    else if (m_settings.PlaceChanged)
        EdtAccountPswd->setPlaceholderText(QStringLiteral("服务器或安全设置与输入密码时不同，请核对后重新输入密码"));
    EdtReceiveServ->setText(m_settings.ReceiveServ);
    EdtSmtpServ->setText(m_settings.SmtpServ);
    EdtReceiveServType->setText(receiveTypeName(m_settings.ReceiveType));
    ChkRememberPswd->setChecked(m_settings.RememberPswd);
    // Any setting other than msPlainAllowed shows as unchecked, and Post() writes an unchecked box
    // back as msTlsRequired.
    ChkPlainText->setChecked(m_settings.Security == qiv::mail::msPlainAllowed);
    EdtCaFile->setText(m_settings.CaFile);
    for (const QString &fingerprint : std::as_const(m_settings.TrustedCerts)) {
        // A fingerprint is too long for one line of the list: its two halves stand one above the other.
        auto *item = new QListWidgetItem(fingerprint.left(48) + QLatin1Char('\n') + fingerprint.mid(48), LstTrustedCerts);
        // The visible text has a line break in it, so Post() takes the unbroken fingerprint from
        // here.
        item->setData(Qt::UserRole, fingerprint);
        item->setToolTip(fingerprint);
    }
}

void TfmAccountProperty::BtnCaFileClick()
{
    if (!m_found)
        return;
    TOpenDialog dialog(this);
    dialog.SetTitle(QStringLiteral("选择 CA 证书文件"));
    dialog.SetFilter(QStringLiteral("证书文件|*.crt;*.pem;*.cer;*.der|所有文件|*"));
    dialog.SetFileName(EdtCaFile->text());
    if (!dialog.Execute())
        return;
    EdtCaFile->setText(dialog.FileName());
    // setText() emits no textEdited, so the change has to be reported by hand.
    edited();
}

void TfmAccountProperty::BtnUntrustClick()
{
    // Deleting an item takes it out of its list, and deleting null does nothing. The store still
    // holds the certificate until Post() rebuilds TrustedCerts from the rows that are left.
    delete LstTrustedCerts->currentItem();
    BtnUntrust->setEnabled(LstTrustedCerts->currentRow() >= 0);
    edited();
}

// Without an account nothing counts as an edit, so m_dirty stays false and BtnOKClick() closes
// without calling Post().
void TfmAccountProperty::edited()
{
    if (!m_found)
        return;
    m_dirty = true;
    BtnApply->setEnabled(true);
}

void TfmAccountProperty::TabControlChange()
{
    Notebook->setCurrentIndex(TabControl->currentIndex() == 1 ? 1 : 0);
}

// Every check comes before the store, and the first one that fails ends the attempt with nothing
// written.
bool TfmAccountProperty::Post()
{
    const QString newMark = EdtMailMark->text().trimmed();
    if (newMark.isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("accountProperty.noMark"), QStringLiteral("邮件帐户不能为空！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        // Switching the tab brings the page forward through TabControlChange(), so the user sees
        // the field that gets the focus.
        TabControl->setCurrentIndex(0);
        EdtMailMark->setFocus();
        return false;
    }
    // The account's own mark is no duplicate; another account's is, and marks are the accounts' keys.
    if (newMark != m_mark && m_store.markTaken(newMark)) {
        qiv::ui::messageBox(this, QStringLiteral("accountProperty.duplicate"),
                            QStringLiteral("邮件帐户\"%1\"已经存在！").arg(newMark), QStringLiteral("错误"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        TabControl->setCurrentIndex(0);
        EdtMailMark->setFocus();
        return false;
    }
    const QString caFile = EdtCaFile->text().trimmed();
    // An empty path means no CA file and is accepted unchecked; otherwise an empty answer from the
    // check means no problem was found.
    const QString caProblem = caFile.isEmpty() ? QString() : qiv::mail::caFileProblem(caFile);
    if (!caProblem.isEmpty()) {
        qiv::ui::messageBox(this, QStringLiteral("accountProperty.caFile"), caProblem + QStringLiteral("！"),
                            QStringLiteral("错误"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
        TabControl->setCurrentIndex(1);
        EdtCaFile->setFocus();
        return false;
    }
    // Starts from the settings as read, so values without an editable field here, such as
    // ReceiveType and StoredVersion, are carried along. m_settings itself stays untouched in case
    // the store fails.
    MailAccountSettings s = m_settings;
    s.DisplayName = EdtDisplayName->text();
    s.UEmail = EdtUEmail->text();
    s.AccountName = EdtAccountName->text();
    s.Password = EdtAccountPswd->text();
    s.RememberPswd = ChkRememberPswd->isChecked();
    s.ReceiveServ = EdtReceiveServ->text();
    s.SmtpServ = EdtSmtpServ->text();
    s.Security = ChkPlainText->isChecked() ? qiv::mail::msPlainAllowed : qiv::mail::msTlsRequired;
    s.CaFile = caFile;
    s.TrustedCerts.clear();
    for (int i = 0; i < LstTrustedCerts->count(); ++i)
        s.TrustedCerts << LstTrustedCerts->item(i)->data(Qt::UserRole).toString();
    using qiv::core::DesignStore;
    DesignStore::Settle settle;
    // 覆盖: stored over the account as another program stored it.
    settle.keepMine = [&s](const QByteArray &stored) { s.StoredVersion = stored; };
    // Nothing to do while settling: the reload follows below, once the outcome is known.
    settle.takeTheirs = [] {};
    DesignStore::Outcome outcome = DesignStore::Outcome::NotStored;
    QByteArray stored;
    if (!qiv::ui::guarded(this, [&] {
            outcome = qiv::mail::settleMailStore(this, QStringLiteral("邮件帐户“%1”").arg(m_mark), settle,
                                                 [&] { stored = m_store.updateAccount(m_mark, newMark, s); });
        }))
        return false;
    // load() has cleared m_dirty by the time false is returned, so the dialog stays open on the
    // reloaded account and a second OK closes it without storing.
    if (outcome == DesignStore::Outcome::TheirsTaken)
        qiv::ui::guarded(this, [&] { load(); });
    if (outcome != DesignStore::Outcome::Stored)
        return false;
    // From here the stored state is the new starting point. After a rename from "home" to "work",
    // the next store looks the account up as "work" and is compared with the version just written.
    s.StoredVersion = stored;
    m_mark = newMark;
    m_settings = s;
    m_dirty = false;
    EdtMailMark->setText(newMark);
    return true;
}

void TfmAccountProperty::BtnApplyClick()
{
    // On failure the button is not touched: it stays on for another try, unless load() has turned
    // it off.
    if (Post())
        BtnApply->setEnabled(false);
}

void TfmAccountProperty::BtnOKClick()
{
    if (!m_dirty || Post())
        accept();
}

QString ShowAccountProperty(qiv::mail::MailStore &store, const QString &mark, QWidget *parent)
{
    TfmAccountProperty dialog(store, mark, parent);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog.exec();
    // The result of exec() is ignored because a rename made with the apply button stands even if
    // the dialog is then cancelled.
    return dialog.mark();
}
