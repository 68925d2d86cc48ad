#include "mail/email/TfmSendReceive.h"

#include "platform/mail/TSakMsg.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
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

// The accounts with what they trust as stored now: a certificate trusted or a CA file chosen since the
// list was read counts at once.
QList<TAccountMsg> withStoredTrust(MailStore *store, QList<TAccountMsg> accounts)
{
    if (!store)
        return accounts;
    for (TAccountMsg &a : accounts) {
        MailAccountSettings stored;
        if (store->readAccount(a.MailMark, stored)) {
            a.CaFile = stored.CaFile;
            a.TrustedCerts = stored.TrustedCerts;
        }
    }
    return accounts;
}

} // namespace

TfmSendReceive::TfmSendReceive(MailRun::Mode mode, std::vector<StoredMail> outgoing, const QList<TAccountMsg> &accounts,
                               MailStore *store, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_outgoing(std::move(outgoing)), m_store(store)
{
    build();
    std::vector<std::unique_ptr<TSakMsg>> copies;
    for (const StoredMail &m : m_outgoing) {
        auto copy = std::make_unique<TSakMsg>();
        copy->assign(*m.Msg);
        copies.push_back(std::move(copy));
    }
    m_run = std::make_unique<MailRun>(mode, std::move(copies), withStoredTrust(store, accounts),
                                      store ? std::optional(store->receivedIdsSource()) : std::nullopt);
    // No task has begun: the count of tasks shows with the first one.
    LblBottom->setText(bottomText.arg(0).arg(0));
    connect(m_run.get(), &MailRun::titleChanged, lblTitle, &QLabel::setText);
    connect(m_run.get(), &MailRun::progressChanged, ProgressBar, &QProgressBar::setValue);
    connect(m_run.get(), &MailRun::stopAllowed, BtnStop, &QPushButton::setEnabled);
    connect(m_run.get(), &MailRun::taskStarted, this,
            [this](int number, int total) { LblBottom->setText(bottomText.arg(number).arg(total)); });
    connect(m_run.get(), &MailRun::errorLines, this, &TfmSendReceive::appendErrorLines);
    connect(m_run.get(), &MailRun::messageDone, this, [this](int index, bool sent, TSakMsg *asSent) {
        const StoredMail &m = m_outgoing[size_t(index)];
        SendOutcome outcome;
        outcome.InnerID = m.InnerID;
        outcome.Folder = m.Folder;
        outcome.Sent = sent;
        if (asSent) {
            m_sent.emplace_back(asSent);
            outcome.Msg = asSent;
        } else {
            outcome.Msg = m.Msg.get();
        }
        m_outcomes.append(outcome);
    });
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
    if (m_run) {
        m_run->stop();
        m_run->wait(-1);
    }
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
    // Once a run for each certificate of an account, however many messages met it.
    if (!m_store || mark.isEmpty() || m_offered.contains(mark + QLatin1Char(' ') + fingerprint))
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

void TfmSendReceive::storeOutcome()
{
    if (m_stored || !m_store || m_outcomes.isEmpty())
        return;
    m_stored = true;
    // The outcome and the removal of the drafts sent go in one transaction: a failure keeps both.
    qiv::ui::guarded(this, [&] { m_store->storeSendOutcome(m_outcomes); });
}

void TfmSendReceive::runFinished(int errors)
{
    m_finished = true;
    m_errors = errors;
    BtnStop->setEnabled(false);
    storeOutcome();
    if (errors == 0)
        QTimer::singleShot(0, this, [this] { accept(); });
}

void TfmSendReceive::done(int result)
{
    if (!m_finished) {
        // Closing stops the run after the current message; what it did is still stored.
        m_run->stop();
        m_run->wait(-1);
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
    storeOutcome();
    QDialog::done(result);
}

void SendMails(MailStore &store, const QList<TAccountMsg> &accounts, const TSakMsg *composed, QWidget *parent)
{
    std::vector<StoredMail> outgoing = store.outgoing();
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
    TfmSendReceive dialog(MailRun::mrSend, std::move(outgoing), accounts, &store, parent);
    dialog.exec();
}

void ReceiveMails(MailStore &store, const QList<TAccountMsg> &accounts, QWidget *parent)
{
    TfmSendReceive dialog(MailRun::mrReceive, {}, accounts, &store, parent);
    dialog.exec();
}

void SendAndReceiveMails(MailStore &store, const QList<TAccountMsg> &accounts, QWidget *parent, bool onlyTheirMail)
{
    std::vector<StoredMail> outgoing = store.outgoing();
    if (onlyTheirMail)
        std::erase_if(outgoing, [&](const StoredMail &m) {
            return std::none_of(accounts.begin(), accounts.end(),
                                [&](const TAccountMsg &a) { return a.MailMark == m.Msg->AccountName; });
        });
    if (outgoing.empty() && accounts.isEmpty())
        return;
    TfmSendReceive dialog(MailRun::mrSendReceive, std::move(outgoing), accounts, &store, parent);
    dialog.exec();
}
