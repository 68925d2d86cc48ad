// Shows the compose window over a stored Chinese message, the send and receive window with the
// error lines of a run against servers that do not answer, or the e-mail node form over a few
// stored messages, for looking at them (not a test):
//   mail_email_look compose|run|form [picture.png]
// With a picture path the window is written there once it has settled, and the program ends.
// It runs with the program's font and locale, so the windows show what users see.

#include "mail/email/TfmSendReceive.h"
#include "mail/email/TfrmMiniEMail.h"
#include "mail/email/TfmWriteMail.h"

#include "core/GlobalState.h"
#include "platform/data/SqlConnection.h"
#include "platform/mail/TSakMsg.h"
#include "platform/ui/ProgramLook.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/mail/MailFixture_helper.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

using namespace qiv::mail;

namespace {

// Both servers are on the local machine, so a run with this account contacts no real mail server.
MailAccountSettings sampleAccount(const QString &address)
{
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = address;
    a.AccountName = address.section(QLatin1Char('@'), 0, 0);
    a.ReceiveServ = QStringLiteral("127.0.0.1:9");
    a.SmtpServ = QStringLiteral("127.0.0.1:9");
    a.Security = msPlainAllowed;
    return a;
}

// Call it before app.exec(): the timer fires only in the event loop, 2.5 seconds in, when the
// window has been painted. The window is also the timer's context, so nothing is grabbed from one
// already destroyed. With an empty path no timer is set and the program runs until the window is
// closed.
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
    // The application object has to exist before the look is applied and before any widget is
    // made.
    QApplication app(argc, argv);
    qiv::ui::applyProgramLook();
    qiv::test::useMailEngineModule();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("compose");
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    qiv::test::MailFixture fixture;
    MailStore store = fixture.store(1);
    // The returned records are kept because the messages below are filed under the first one's
    // MailMark.
    const TAccountMsg first = store.addAccount(sampleAccount(QStringLiteral("zhangsan@qiv.test")));
    const TAccountMsg second = store.addAccount(sampleAccount(QStringLiteral("zhangsan@qiv.test")));

    // "form" and "run" each return from their own block; any other word ends up at the compose
    // window.
    if (which == QLatin1String("form")) {
        struct Sample
        {
            const char16_t *from;
            const char16_t *subject;
            const char16_t *text;
            TSakMsg::TPriority priority;
            bool attachment;
        };
        const Sample samples[] = {
            {u"李四 <lisi@qiv.test>", u"季度报表已经整理好了", u"张三：\n\n第三季度的报表已经整理好，请查收附件。\n\n李四", TSakMsg::prHigh, true},
            {u"王五 <wangwu@qiv.test>", u"周五聚餐", u"大家好，周五晚上六点在老地方聚餐。", TSakMsg::prNormal, false},
            {u"赵六 <zhaoliu@qiv.test>", u"设备维修通知", u"三楼打印机明天上午维修。", TSakMsg::prLow, false},
        };
        for (const Sample &s : samples) {
            TSakMsg msg;
            msg.From = QString::fromUtf16(s.from);
            msg.SendTo = first.UEmail;
            msg.Subject = QString::fromUtf16(s.subject);
            // The text is kept as a list of lines. split keeps empty parts, so "\n\n" leaves a
            // blank line between paragraphs.
            msg.Text = QString::fromUtf16(s.text).split(QLatin1Char('\n'));
            msg.Priority = s.priority;
            msg.Date = QStringLiteral("2026-12-14 08:30:00");
            if (s.attachment)
                msg.Attachments = {TSakAttachment{QStringLiteral("季度报表.xlsx"), {}, false, QByteArray("x"), {}}};
            store.storeReceived({&msg}, first.MailMark);
        }
        appUser().CurrentUserID = 1;
        // The form is given no store, so the user, the same 1 the store was opened for, and the
        // source of connections are set before it is built. The lambda holds the fixture by
        // reference, which works because the fixture is declared earlier and outlives the form.
        TfrmMiniEMail::connectionSource() = [&fixture] {
            return qiv::data::SqlConnection::acquire(fixture.connection().target());
        };
        TfrmMiniEMail form(nullptr, nullptr);
        form.resize(900, 600);
        shoot(&form, picture);
        form.show();
        return app.exec();
    }
    if (which == QLatin1String("run")) {
        TSakMsg msg;
        msg.From = first.UEmail;
        msg.SendTo = QStringLiteral("lisi@qiv.test");
        msg.Subject = QStringLiteral("季度报表");
        msg.AccountName = first.MailMark;
        msg.SendServ = first.SmtpServ;
        // Stored first, since store.outgoing() is read while the dialog is being built.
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
    LoadedMail shown;
    // insertDraft returns the id and fills shown.Stored, so the window is told which stored draft
    // it shows before it appears.
    shown.InnerID = store.insertDraft(msg, &shown.Stored);
    shown.Folder = mfDrafts;
    window.ShowMessageFields(shown);
    shoot(&window, picture);
    window.show();
    return app.exec();
}
