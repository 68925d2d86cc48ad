#pragma once

#include "platform/mail/MailRun.h"
#include "platform/mail/MailStore.h"

#include <QtCore/QSet>
#include <QtWidgets/QDialog>

#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TSakMsg;

// The progress window of a send and receive run: the state line, the progress of the current
// message, the count of tasks and the error lines. The transfers run on their own thread from the
// first showing (once, however often the window is activated); what was sent and what was
// received the run stores on its own thread and connection, so that a message of tens of
// megabytes never holds the window. Without errors the window closes
// itself; otherwise it stays open with the error lines until "关闭(&C)". An account whose password
// was given for other servers or security than it has now is asked for it again first (question
// "sendReceive.passwordAgain"). A server certificate that
// failed its check is shown once a run with its fingerprint, and the user may trust it for the
// account (question "sendReceive.trustCertificate").
class TfmSendReceive : public QDialog
{
    Q_OBJECT

public:
    // outgoing: the person's outbox and drafts (and a message composed now, InnerID -1), in the
    // order read; the run sends them from the last to the first.
    TfmSendReceive(qiv::mail::MailRun::Mode mode, std::vector<qiv::mail::StoredMail> outgoing,
                   const QList<qiv::mail::TAccountMsg> &accounts, qiv::mail::MailStore *store, QWidget *parent = nullptr);
    ~TfmSendReceive() override;

    QLabel *lblTitle = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BtnClose = nullptr;
    QPushButton *BtnStop = nullptr;
    QPushButton *BtnDetail = nullptr;
    QTabWidget *TabControl = nullptr;
    QPlainTextEdit *MemoErr = nullptr;
    QLabel *LblBottom = nullptr;

    int errors() const { return m_errors; }
    bool isFinished() const { return m_finished; }
    bool detailOpen() const;

    void BtnStopClick();
    void BtnDetailClick();
    void ShowDetail();

    // Closing stops the run and never waits for it: the run ends on its own thread at its next
    // read or write, and what it did until then is still stored.
    void done(int result) override;
    // For the entry routines once the window has closed: frees it now when its run has ended, else
    // as soon as it ends (its parent frees it earlier, waiting for the run, when it goes first).
    void dismiss();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void runFinished(int errors);
    void appendErrorLines(const QStringList &lines);
    // Shows the refused certificate and, when the user says so, trusts it for the account.
    void offerTrust(const QString &mark, const QString &host, const QString &fingerprint, const QString &reason);

    qiv::mail::MailRun::Mode m_mode;
    qiv::mail::MailStore *m_store = nullptr;
    std::unique_ptr<qiv::mail::MailRun> m_run;
    bool m_started = false;
    bool m_finished = false;
    bool m_dismissed = false;
    int m_errors = 0;
    QSet<QString> m_offered;
};

// The three entries of the e-mail node. SendMails opens nothing when there is nothing to send;
// a message composed now (may be nullptr) joins the person's outbox and drafts.
void SendMails(qiv::mail::MailStore &store, const QList<qiv::mail::TAccountMsg> &accounts, const TSakMsg *composed,
               QWidget *parent = nullptr);
void ReceiveMails(qiv::mail::MailStore &store, const QList<qiv::mail::TAccountMsg> &accounts, QWidget *parent = nullptr);
// With onlyTheirMail, only the waiting mail of the accounts given goes out (an account entry of the
// menu sends its own mail, never another account's with its settings).
void SendAndReceiveMails(qiv::mail::MailStore &store, const QList<qiv::mail::TAccountMsg> &accounts,
                         QWidget *parent = nullptr, bool onlyTheirMail = false);
