#include "mail/email/TfmSendReceive.h"

#include "core/DatabaseObjects.h"

#include "platform/mail/TSakMsg.h"
#include "platform/os/FreedMemory.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

using namespace qiv::mail;

namespace {

const QString bottomText = QStringLiteral("已完成 %1 项任务（共 %2 项任务）");

QString captionOf(MailRun::Mode mode)
{
    switch (mode) {
    case MailRun::mrSend: return QStringLiteral("发送邮件");
    case MailRun::mrReceive: return QStringLiteral("接收邮件");
    case MailRun::mrSendReceive: break;
    }
    return QStringLiteral("发送/接收邮件");
}

QString titleOf(MailRun::Mode mode)
{
    switch (mode) {
    case MailRun::mrSend: return QStringLiteral("邮件发送中...");
    case MailRun::mrReceive: return QStringLiteral("邮件收取中...");
    case MailRun::mrSendReceive: break;
    }
    return QStringLiteral("邮件发送/接收中...");
}

QString securityText(const TAccountMsg &a)
{
    QString text = a.Security == msPlainAllowed ? QStringLiteral("服务器不提供加密时允许明文") : QStringLiteral("只用加密连接");
    if (!a.CaFile.isEmpty())
        text += QStringLiteral("，CA 证书文件 %1").arg(a.CaFile);
    if (!a.TrustedCerts.isEmpty())
        text += QStringLiteral("，另外信任 %1 个证书").arg(a.TrustedCerts.size());
    return text;
}

// Asks for the password of an account whose password was given for another place than the
// account has now; the answer is stored for the account as it is (sealed when remembered).
void askPasswordAgain(MailStore &store, TAccountMsg &account, QWidget *parent)
{
    const QString prompt =
        QStringLiteral("邮件帐户“%1”记住的密码是为另一组服务器、端口、用户名或安全设置输入的（共享数据库的每个成员都能改动这些设置），"
                       "所以没有把它发往现在的服务器。\n\n现在的设置：\n接收邮件服务器（%2）：%3\n发送邮件服务器（SMTP）：%4\n"
                       "用户名：%5\n安全：%6\n\n只有确认这些设置是您自己的，才在这里输入这个帐户的密码；否则请取消，"
                       "并在“帐户管理”中检查这个帐户。")
            .arg(account.MailMark, account.ReceiveType == 1 ? QStringLiteral("IMAP") : QStringLiteral("POP3"),
                 account.ReceiveServ, account.SmtpServ, account.AccountName, securityText(account));
    const std::optional<QString> typed =
        qiv::ui::passwordBox(parent, QStringLiteral("sendReceive.passwordAgain"), QStringLiteral("邮件帐户密码"), prompt);
    if (!typed || typed->isEmpty())
        return;
    qiv::ui::guarded(parent, [&] { account = store.confirmPassword(account.MailMark, *typed); });
}

// The accounts of a run as they are stored now (servers, security, what they trust), each with a
// password only where it was given for that place; the user is asked again where it was not. An
// account no longer stored runs as it was read.
QList<TAccountMsg> accountsAsStored(MailStore *store, QList<TAccountMsg> accounts, QWidget *parent)
{
    if (!store)
        return accounts;
    for (TAccountMsg &a : accounts) {
        TAccountMsg stored;
        if (!store->readRecord(a.MailMark, stored))
            continue;
        a = stored;
        if (a.PlaceChanged && !a.AccountName.isEmpty())
            askPasswordAgain(*store, a, parent);
    }
    return accounts;
}

} // namespace

TfmSendReceive::TfmSendReceive(MailRun::Mode mode, std::vector<StoredMail> outgoing, const QList<TAccountMsg> &accounts,
                               MailStore *store, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_store(store)
{
    build();
    // The run owns the messages it sends and stores their outcome itself.
    m_run = std::make_unique<MailRun>(mode, std::move(outgoing), accountsAsStored(store, accounts, parent),
                                      store ? std::optional(store->receivedIdsSource()) : std::nullopt);
    // A received message the database cannot take is kept as it came beneath the data folder,
    // where the person (or whoever looks after the installation) finds it, instead of blocking
    // the account's later mail.
    if (const QString data = qiv::core::dataFolder(); !data.isEmpty())
        m_run->keepUnstoredIn(data + QStringLiteral("未能保存的邮件"));
    // No task has begun: the count of tasks shows with the first one.
    LblBottom->setText(bottomText.arg(0).arg(0));
    connect(m_run.get(), &MailRun::titleChanged, lblTitle, &QLabel::setText);
    connect(m_run.get(), &MailRun::progressChanged, ProgressBar, &QProgressBar::setValue);
    connect(m_run.get(), &MailRun::stopAllowed, BtnStop, &QPushButton::setEnabled);
    connect(m_run.get(), &MailRun::taskStarted, this,
            [this](int number, int total) { LblBottom->setText(bottomText.arg(number).arg(total)); });
    connect(m_run.get(), &MailRun::errorLines, this, &TfmSendReceive::appendErrorLines);
    // With the person's store the run stores what it sent itself; without, nothing is kept.
    connect(m_run.get(), &MailRun::messageDone, this, [](int, bool, TSakMsg *asSent) { delete asSent; });
    connect(m_run.get(), &MailRun::accountReceived, this, [this](const QString &mark, const QList<TSakMsg *> &messages) {
        std::vector<std::unique_ptr<TSakMsg>> owned(messages.begin(), messages.end());
        if (m_store)
            qiv::ui::guarded(this, [&] { m_store->storeReceived(messages, mark); });
    });
    connect(m_run.get(), &MailRun::certificateRefused, this, &TfmSendReceive::offerTrust);
    connect(m_run.get(), &MailRun::finished, this, &TfmSendReceive::runFinished);
}

TfmSendReceive::~TfmSendReceive()
{
    if (m_run && !m_finished) {
        // Freed with its parent while the run goes on: the run ends after its current message
        // and stores what it did on its own connection.
        m_run->stop();
        m_run->wait(-1);
        QCoreApplication::sendPostedEvents(this);
    }
    // The messages the run sent or received go with it: their megabytes go back to the system,
    // also when the window was dismissed and goes after the form's mail operation.
    m_run.reset();
    qiv::os::returnFreedMemory();
}

void TfmSendReceive::dismiss()
{
    if (!m_run->isRunning()) {
        delete this;
        return;
    }
    m_dismissed = true;
}

void TfmSendReceive::build()
{
    setWindowTitle(captionOf(m_mode));
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(titleOf(m_mode), this);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setItalic(true);
    // The program's font may be sized in pixels or in points.
    if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(titleFont.pixelSize() * 14 / 10);
    else
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    lblTitle->setFont(titleFont);
    layout->addWidget(lblTitle);
    auto *row = new QHBoxLayout;
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    row->addWidget(ProgressBar, 1);
    auto *buttons = new QVBoxLayout;
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BtnStop = new QPushButton(QStringLiteral("停止(&S)"), this);
    BtnDetail = new QPushButton(QStringLiteral("详细资料(&D) >>"), this);
    BtnStop->setEnabled(false);
    for (QPushButton *b : {BtnClose, BtnStop, BtnDetail}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    row->addLayout(buttons);
    layout->addLayout(row);
    LblBottom = new QLabel(this);
    layout->addWidget(LblBottom);
    TabControl = new QTabWidget(this);
    MemoErr = new QPlainTextEdit(this);
    MemoErr->setReadOnly(true);
    TabControl->addTab(MemoErr, QStringLiteral("错误"));
    TabControl->setVisible(false);
    layout->addWidget(TabControl, 1);
    connect(BtnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(BtnStop, &QPushButton::clicked, this, [this] { BtnStopClick(); });
    connect(BtnDetail, &QPushButton::clicked, this, [this] { BtnDetailClick(); });
    const QFontMetrics fm(font());
    setFixedWidth(fm.horizontalAdvance(QLatin1Char('M')) * 50);
}

bool TfmSendReceive::detailOpen() const { return TabControl->isVisible(); }

void TfmSendReceive::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The run starts once, at the first showing; a later activation starts nothing.
    if (!m_started) {
        m_started = true;
        m_run->start();
    }
}

void TfmSendReceive::BtnStopClick()
{
    m_run->stop();
    lblTitle->setText(QStringLiteral("正在完成当前邮件..."));
}

void TfmSendReceive::ShowDetail()
{
    if (TabControl->isVisible())
        return;
    TabControl->setVisible(true);
    BtnDetail->setText(QStringLiteral("<< 详细资料(&D)"));
}

void TfmSendReceive::BtnDetailClick()
{
    if (TabControl->isVisible()) {
        TabControl->setVisible(false);
        BtnDetail->setText(QStringLiteral("详细资料(&D) >>"));
        adjustSize();
    } else {
        ShowDetail();
    }
}

void TfmSendReceive::appendErrorLines(const QStringList &lines)
{
    for (const QString &line : lines)
        MemoErr->appendPlainText(line);
    ShowDetail();
}

void TfmSendReceive::offerTrust(const QString &mark, const QString &host, const QString &fingerprint, const QString &reason)
{
    // Once a run for each certificate of an account, however many messages met it; a window the
    // user closed asks nothing more.
    if (!m_store || !isVisible() || mark.isEmpty() || m_offered.contains(mark + QLatin1Char(' ') + fingerprint))
        return;
    m_offered.insert(mark + QLatin1Char(' ') + fingerprint);
    const QString text =
        QStringLiteral("%1\n\n只有确认这正是邮件服务器 %2 的证书时（例如已与服务器管理员核对过 SHA-256 指纹），才应信任它。"
                       "\n\n要为邮件帐户“%3”信任这个证书吗？")
            .arg(reason, host, mark);
    qiv::ui::Question q;
    q.context = QStringLiteral("sendReceive.trustCertificate");
    q.text = text;
    q.caption = QStringLiteral("证书未通过验证");
    q.icon = qiv::ui::Icon::Warning;
    q.buttons = qiv::ui::buttonIds(qiv::ui::Buttons::YesNo);
    q.defaultButton = qiv::ui::IDNO;
    if (qiv::ui::ask(this, q) != qiv::ui::IDYES)
        return;
    if (qiv::ui::guarded(this, [&] { m_store->trustCertificate(mark, fingerprint); }))
        appendErrorLines({QStringLiteral("已为邮件帐户“%1”信任证书 %2，下次发送/接收时起生效。").arg(mark, fingerprint), QString()});
}

void TfmSendReceive::runFinished(int errors)
{
    m_finished = true;
    m_errors = errors;
    BtnStop->setEnabled(false);
    if (m_dismissed)
        deleteLater();
    else if (errors == 0 && isVisible())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                accept();
        });
}

void TfmSendReceive::done(int result)
{
    if (!m_finished) {
        m_run->stop();
        lblTitle->setText(QStringLiteral("正在完成当前邮件..."));
    }
    QDialog::done(result);
}

namespace {

// Shows the window of a run modally; a window closed while its run goes on frees itself when the run ends.
void runDialog(TfmSendReceive *dialog)
{
    const auto dismiss = qScopeGuard([dialog] { dialog->dismiss(); });
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    dialog->exec();
}

} // namespace

void SendMails(MailStore &store, const QList<TAccountMsg> &accounts, const TSakMsg *composed, QWidget *parent)
{
    // Listed only: the run reads each message when it sends it, off the window's thread.
    std::vector<StoredMail> outgoing = store.outgoingRows();
    if (composed) {
        StoredMail m;
        m.Folder = mfDrafts;
        m.Msg = std::make_unique<TSakMsg>();
        m.Msg->assign(*composed);
        m.Msg->NewMailMsg = true;
        outgoing.push_back(std::move(m));
    }
    if (outgoing.empty())
        return;
    runDialog(new TfmSendReceive(MailRun::mrSend, std::move(outgoing), accounts, &store, parent));
}

void ReceiveMails(MailStore &store, const QList<TAccountMsg> &accounts, QWidget *parent)
{
    runDialog(new TfmSendReceive(MailRun::mrReceive, {}, accounts, &store, parent));
}

void SendAndReceiveMails(MailStore &store, const QList<TAccountMsg> &accounts, QWidget *parent, bool onlyTheirMail)
{
    std::vector<StoredMail> outgoing = store.outgoingRows();
    if (onlyTheirMail)
        std::erase_if(outgoing, [&](const StoredMail &m) {
            return std::none_of(accounts.begin(), accounts.end(), [&](const TAccountMsg &a) { return a.MailMark == m.Mark; });
        });
    if (outgoing.empty() && accounts.isEmpty())
        return;
    runDialog(new TfmSendReceive(MailRun::mrSendReceive, std::move(outgoing), accounts, &store, parent));
}
