// Shows the compose window over a stored Chinese message, or the send and receive window with the
// error lines of a run against servers that do not answer, for looking at them (not a test):
//   mail_email_look compose|run [picture.png]
// With a picture path the window is written there once it has settled, and the program ends.
// It runs with the program's font and locale, so the windows show what users see.

#include "mail/email/TfmSendReceive.h"
#include "mail/email/TfmWriteMail.h"

#include "platform/mail/TSakMsg.h"
#include "platform/ui/ProgramLook.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace qiv::mail;

namespace {

NewMailAccount sampleAccount(const QString &address)
{
    NewMailAccount a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = address;
    a.AccountName = address.section(QLatin1Char('@'), 0, 0);
    a.ReceiveServ = QStringLiteral("127.0.0.1:9");
    a.SmtpServ = QStringLiteral("127.0.0.1:9");
    a.Security = msPlainAllowed;
    return a;
}

void shoot(QWidget *window, const QString &picture)
{
    if (picture.isEmpty())
        return;
    QTimer::singleShot(2500, window, [window, picture] {
        window->grab().save(picture);
        QApplication::exit(0);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("compose");
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    qiv::test::MailFixture fixture;
    MailStore store = fixture.store(1);
    const TAccountMsg first = store.addAccount(sampleAccount(QStringLiteral("zhangsan@qiv.test")));
    const TAccountMsg second = store.addAccount(sampleAccount(QStringLiteral("zhangsan@qiv.test")));

    if (which == QLatin1String("run")) {
        TSakMsg msg;
        msg.From = first.UEmail;
        msg.SendTo = QStringLiteral("lisi@qiv.test");
        msg.Subject = QStringLiteral("季度报表");
        msg.AccountName = first.MailMark;
        msg.SendServ = first.SmtpServ;
        store.insertDraft(msg);
        TfmSendReceive dialog(MailRun::mrSendReceive, store.outgoing(), {first, second}, &store);
        shoot(&dialog, picture);
        dialog.show();
        return app.exec();
    }
    TSakMsg msg;
    msg.AccountName = first.MailMark;
    msg.SendTo = QStringLiteral("lisi@qiv.test, wangwu@qiv.test");
    msg.CC = QStringLiteral("zhaoliu@qiv.test");
    msg.Subject = QStringLiteral("关于下周例会的安排");
    msg.Text = {QStringLiteral("各位同事："), QString(), QStringLiteral("下周一上午九点在三楼会议室召开例会，请准时参加。"),
                QString(), QStringLiteral("张三")};
    msg.Priority = TSakMsg::prHigh;
    TSakAttachment a;
    a.FileName = QStringLiteral("会议议程.docx");
    msg.Attachments = {a, TSakAttachment{QStringLiteral("预算表.xlsx"), {}, false, {}, {}}};
    TfmWriteMail window(&msg, {first, second}, &store);
    window.ShowMessageFields(1);
    shoot(&window, picture);
    window.show();
    return app.exec();
}
