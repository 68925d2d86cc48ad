#include "mail/email/TfmWriteMail.h"

#include "platform/data/SqlConnection.h"
#include "platform/mail/TSakMsg.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/core/PgDatabase_helper.h"
#include "tests/mail/MailFixture_helper.h"
#include "tests/mail/StoreDatabase_helper.h"

#include <QtTest/QSignalSpy>
#include <QtGui/QClipboard>
#include <QtTest/QTest>

#include <memory>
#include <QtWidgets/QComboBox>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtCore/QTimer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include "mail/email/AttachmentList.h"
#include "tests/core/ModalDriver_helper.h"
#include "mail/email/BoundedText.h"

#include "core/DesignStore.h"

#include <QtCore/QThreadPool>
#include <QtWidgets/QLabel>

using namespace qiv::mail;
using qiv::test::MailFixture;
using qiv::ui::ScriptedAnswers;

class tst_TfmWriteMail : public QObject
{
    Q_OBJECT

private slots:
    void buttonsDecideWhatIsStored_data();
    void buttonsDecideWhatIsStored();
    void fieldChecksKeepTheWindowOpen_data();
    void fieldChecksKeepTheWindowOpen();
    void sendFillsTheMessageFromTheSenderAccount();
    void failedStoreAtClosingIsToldAndTheUserChooses_data();
    void failedStoreAtClosingIsToldAndTheUserChooses();
    void aDraftToManyPeopleIsStoredWholeAndCloses_data();
    void aDraftToManyPeopleIsStoredWholeAndCloses();
    void aLargeMessageOpensBoundedAndKeepsItsBody();
    void longFieldsAreShownCutAndKeptWhole_data();
    void longFieldsAreShownCutAndKeptWhole();
    void aStoredMessageIsReadOffTheWindowsThread();
    void theWholeBodyIsLaidInWhileTheWindowAnswers();
    void closingWhileTheWholeBodyIsLaidInIsSafe();
    void aRowThatCannotBeReadSaysWhy();
    void closingWhileReadingDropsWhatIsRead();
    void aDraftStoredElsewhereMeanwhileIsAskedAbout_data();
    void aDraftStoredElsewhereMeanwhileIsAskedAbout();
    void aDraftDeletedElsewhereMayBeStoredAsNew();
    void aLargeDraftIsStoredOffTheWindowsThread_data();
    void aLargeDraftIsStoredOffTheWindowsThread();
    void aStoreThatFailsOffTheWindowsThreadIsToldInChinese();
    void theSenderBoxShowsWhoSentTheMessage_data();
    void theSenderBoxShowsWhoSentTheMessage();
    void aMessageWrittenFromAReceivedOneNamesNoSender_data();
    void aMessageWrittenFromAReceivedOneNamesNoSender();
};

namespace {

MailAccountSettings accountFor(const QString &address)
{
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = address;
    a.AccountName = QStringLiteral("zhang");
    a.ReceiveServ = QStringLiteral("pop.qiv.test");
    a.SmtpServ = QStringLiteral("smtp.qiv.test");
    return a;
}

int rows(MailFixture &f, const QString &where, const QVariantList &values = {})
{
    return f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE ") + where, values).toInt();
}

void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

// Reads the stored row into the window as a double click on the list does, and waits until it shows.
bool load(TfmWriteMail &window, int id)
{
    QSignalSpy loaded(&window, &TfmWriteMail::messageLoaded);
    window.LoadMessage(id);
    return loaded.wait(60000) && loaded.first().first().toBool();
}

// A draft of the account, stored; its id.
int storeDraft(MailStore &store, const TAccountMsg &account, const QString &subject)
{
    TSakMsg draft;
    draft.Subject = subject;
    draft.AccountName = account.MailMark;
    return store.insertDraft(draft);
}

// A draft whose body is of megabytes: reading and decoding it takes a while.
int storeLargeDraft(MailStore &store, const QString &subject)
{
    TSakMsg msg;
    msg.Subject = subject;
    const QString line = QStringLiteral("一行又一行的正文，写了很多很多遍。");
    msg.Text = QStringList(400000, line);
    return store.insertDraft(msg);
}

// A row of the folder as a receive run stores it, its message naming the account mark and sender.
int storeInFolder(MailFixture &f, MailStore &store, int folder, const QString &accountName, const QString &from)
{
    TSakMsg msg;
    msg.From = from;
    msg.SendTo = QStringLiteral("zhang@qiv.test");
    msg.Subject = QStringLiteral("来信");
    msg.Text = {QStringLiteral("正文")};
    msg.AccountName = accountName;
    store.storeReceived({&msg}, QStringLiteral("zhang@qiv.test"));
    const int id = f.connection().scalar(QStringLiteral("SELECT MAX(InnerID) FROM MiniEMailData")).toInt();
    f.connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Type = ? WHERE InnerID = ?"), {folder, id});
    return id;
}

} // namespace

void tst_TfmWriteMail::buttonsDecideWhatIsStored_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("newSubjectRows");
    QTest::newRow("new, send") << false << QStringList{"send"} << true << 0;
    QTest::newRow("new, save, cancel") << false << QStringList{"save", "cancel"} << false << 1;
    QTest::newRow("new, save twice, close") << false << QStringList{"save", "save", "close"} << false << 1;
    QTest::newRow("new, save, send") << false << QStringList{"save", "send"} << true << 0;
    QTest::newRow("new, cancel") << false << QStringList{"cancel"} << false << 0;
    QTest::newRow("stored, send") << true << QStringList{"send"} << true << 1;
    QTest::newRow("stored, save, close") << true << QStringList{"save", "close"} << false << 1;
    QTest::newRow("stored, cancel") << true << QStringList{"cancel"} << false << 0;
}

void tst_TfmWriteMail::buttonsDecideWhatIsStored()
{
    QFETCH(bool, stored);
    QFETCH(QStringList, buttons);
    QFETCH(bool, sent);
    QFETCH(int, newSubjectRows);
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    TSakMsg msg;
    int id = -1;
    if (stored) {
        msg.Subject = QStringLiteral("旧主题");
        msg.AccountName = account.MailMark;
        id = store.insertDraft(msg);
    }
    TfmWriteMail window(&msg, {account}, &store);
    if (stored)
        QVERIFY(load(window, id));
    window.show();
    window.EdtR->setText(QStringLiteral("li@qiv.test"));
    window.EdtT->setText(QStringLiteral("新主题"));
    ScriptedAnswers answers;
    for (const QString &b : buttons) {
        if (b == QLatin1String("send"))
            press(window.BtnSend);
        else if (b == QLatin1String("cancel"))
            press(window.BtnCancelSend);
        else if (b == QLatin1String("close"))
            window.close();
        else {
            answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
            press(window.BtnSave);
        }
    }
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result() == QDialog::Accepted, sent);
    QCOMPARE(rows(f, QStringLiteral("Subject = ?"), {QStringLiteral("新主题")}), newSubjectRows);
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), stored ? 1 : newSubjectRows);
    if (newSubjectRows)
        QCOMPARE(rows(f, QStringLiteral("Type = 4 AND Mark = ? AND SendMan = ? AND PRI = 2"),
                      {account.MailMark, account.MailMark}),
                 1);
}

void tst_TfmWriteMail::fieldChecksKeepTheWindowOpen_data()
{
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no accounts") << false << QString() << QStringLiteral("li@qiv.test")
                                 << QStringLiteral("mail.compose.noSender") << QStringLiteral("CombAddr");
    QTest::newRow("sender typed by hand") << true << QStringLiteral("other@qiv.test") << QStringLiteral("li@qiv.test")
                                          << QStringLiteral("mail.compose.badSender") << QStringLiteral("CombAddr");
    QTest::newRow("no recipients") << true << QString() << QString() << QStringLiteral("mail.compose.noRecipient")
                                   << QStringLiteral("EdtR");
}

void tst_TfmWriteMail::fieldChecksKeepTheWindowOpen()
{
    QFETCH(bool, withAccount);
    QFETCH(QString, sender);
    QFETCH(QString, recipients);
    QFETCH(QString, context);
    QFETCH(QString, focused);
    MailFixture f;
    MailStore store = f.store(1);
    QList<TAccountMsg> accounts;
    if (withAccount)
        accounts << store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    TSakMsg msg;
    TfmWriteMail window(&msg, accounts, &store);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (!sender.isEmpty())
        window.CombAddr->setEditText(sender);
    window.EdtR->setText(recipients);
    ScriptedAnswers answers;
    answers.answer(context, qiv::ui::IDOK);
    press(window.BtnSend);
    QCOMPARE(answers.askedContexts(), QStringList{context});
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(msg.SendTo.isEmpty());
}

void tst_TfmWriteMail::sendFillsTheMessageFromTheSenderAccount()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg first = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    MailAccountSettings second = accountFor(QStringLiteral("zhang@qiv.test"));
    second.SmtpServ = QStringLiteral("smtp2.qiv.test");
    const TAccountMsg other = store.addAccount(second);
    QCOMPARE(other.MailMark, QStringLiteral("zhang@qiv.test1"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
    TSakMsg msg;
    TfmWriteMail window(&msg, {first, other}, &store);
    window.show();
    window.CombAddr->setCurrentIndex(1);
    window.EdtR->setText(QStringLiteral("li@qiv.test"));
    window.EdtCC->setText(QStringLiteral("wang@qiv.test"));
    window.EdtT->setText(QStringLiteral("主题"));
    window.Editor->setPlainText(QStringLiteral("第一行\n第二行"));
    QTest::mouseClick(window.RbLow, Qt::LeftButton);
    window.AddAttachmentItem(path, true);
    press(window.BtnSend);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(msg.From, QStringLiteral("zhang@qiv.test"));
    QCOMPARE(msg.AccountName, other.MailMark);
    QCOMPARE(msg.SendServ, QStringLiteral("smtp2.qiv.test"));
    QCOMPARE(msg.CC, QStringLiteral("wang@qiv.test"));
    QCOMPARE(msg.Text, (QStringList{QStringLiteral("第一行"), QStringLiteral("第二行")}));
    QCOMPARE(msg.Priority, TSakMsg::prLow);
    QCOMPARE(msg.Attachments.size(), 1);
    QCOMPARE(msg.Attachments[0].FileName, QStringLiteral("报表.txt"));
    QCOMPARE(msg.Attachments[0].BodyBin, QByteArray("data"));
}

void tst_TfmWriteMail::failedStoreAtClosingIsToldAndTheUserChooses_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("answer");
    for (const char *driver : {"SQLite", "PostgreSQL"}) {
        QTest::addRow("%s, back to editing", driver) << QString::fromLatin1(driver) << int(qiv::ui::IDNO);
        QTest::addRow("%s, close without storing", driver) << QString::fromLatin1(driver) << int(qiv::ui::IDYES);
    }
}

// A store at closing that fails (the table gone on SQLite, a check of the office's refusing the
// row on PostgreSQL) is said in Chinese with its reason, without the server's repetition of the
// row, once a close; the window closes without storing when the user says so, else it stays with
// what it holds and may be closed again.
void tst_TfmWriteMail::failedStoreAtClosingIsToldAndTheUserChooses()
{
    QFETCH(QString, driver);
    QFETCH(int, answer);
    qiv::test::StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    MailStore store = db.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    window.EdtT->setText(QStringLiteral("草稿"));
    db.connection().execCommand(driver == QLatin1String("SQLite")
                                    ? QStringLiteral("DROP TABLE MiniEMailData")
                                    : QStringLiteral("ALTER TABLE MiniEMailData ADD CONSTRAINT no_drafts CHECK (Type <> 4)"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("mail.compose.notStored"), answer);
    press(window.BtnSave);
    press(window.BtnCancelSend);
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("mail.compose.saved"), QStringLiteral("mail.compose.notStored")}));
    const QString said = answers.asked().back().text;
    QVERIFY2(said.startsWith(QStringLiteral("邮件“草稿”没能保存：")) && said.contains(QStringLiteral("MiniEMailData"), Qt::CaseInsensitive)
                 && !said.contains(QStringLiteral("DETAIL")) && said.contains(QStringLiteral("按“是”：不保存，关闭窗口。")),
             qPrintable(said));
    if (answer == qiv::ui::IDYES) {
        QVERIFY(!window.isVisible());
        return;
    }
    QVERIFY(window.isVisible());
    QCOMPARE(window.EdtT->text(), QStringLiteral("草稿"));
    // The close box closes it the same way.
    answers.answer(QStringLiteral("mail.compose.notStored"), qiv::ui::IDYES);
    window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(answers.pending(), 0);
}

void tst_TfmWriteMail::aDraftToManyPeopleIsStoredWholeAndCloses_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("closeBox");
    for (const char *driver : {"SQLite", "PostgreSQL"}) {
        QTest::addRow("%s, 取消", driver) << QString::fromLatin1(driver) << false;
        QTest::addRow("%s, close box", driver) << QString::fromLatin1(driver) << true;
    }
}

// A draft to eight people and more, with a long subject and a sender typed by hand, is stored
// whole when the window closes, on both databases, and the window closes without a word.
void tst_TfmWriteMail::aDraftToManyPeopleIsStoredWholeAndCloses()
{
    QFETCH(QString, driver);
    QFETCH(bool, closeBox);
    qiv::test::StoreDatabase db(driver);
    if (!db.available())
        QFAIL(qiv::test::kPgUnavailable);
    MailStore store = db.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    QStringList people;
    for (int i = 1; i <= 40; ++i)
        people << QStringLiteral("colleague.%1@finance-department.qiv.test").arg(i);
    const QString recipients = people.join(QLatin1Char(','));
    const QString subject = QStringLiteral("第四季度的预算和决算，请各位在周五之前看完并回复。").repeated(12);
    const QString sender = QStringLiteral("手写的发件人 <") + QString(60, QLatin1Char('s')) + QStringLiteral("@qiv.test>");
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    window.EdtR->setText(recipients);
    window.EdtT->setText(subject);
    window.CombAddr->setEditText(sender);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    // Asked only when the store fails: the test then says what was asked.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("mail.compose.notStored"), qiv::ui::IDNO);
    press(window.BtnSave);
    if (closeBox)
        window.close();
    else
        press(window.BtnCancelSend);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("mail.compose.saved")});
    QVERIFY(!window.isVisible());
    QCOMPARE(db.count(QStringLiteral("Type = 4 AND ReceiveMan = ? AND Subject = ? AND Mark = ? AND SendMan = ?"),
                      {recipients, subject, sender, sender}),
             1);
}

void tst_TfmWriteMail::longFieldsAreShownCutAndKeptWhole_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("as read") << QString();
    QTest::newRow("last shown character removed") << QStringLiteral("backspace at end");
    QTest::newRow("typed at the beginning") << QStringLiteral("type at home");
    QTest::newRow("pasted over the whole subject") << QStringLiteral("paste");
}

// A subject and a recipient list longer than a field shows are shown in part, and the field says
// so; the message made from the window keeps the rest after what the user left in the field, and
// a long text pasted into a field is taken whole.
void tst_TfmWriteMail::longFieldsAreShownCutAndKeptWhole()
{
    QFETCH(QString, edit);
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    TSakMsg msg;
    msg.AccountName = account.MailMark;
    msg.Subject = QStringLiteral("主题") + QString(40000, QLatin1Char('s')) + QStringLiteral("尾");
    QStringList recipients;
    for (int i = 0; i < 3000; ++i)
        recipients << QStringLiteral("li%1@qiv.test").arg(i);
    msg.SendTo = recipients.join(QLatin1Char(','));
    msg.Text = {QStringLiteral("正文")};
    const int id = store.insertDraft(msg);
    TSakMsg shown;
    TfmWriteMail window(&shown, {account}, &store);
    QVERIFY(load(window, id));
    window.show();
    for (QLineEdit *field : {window.EdtT, window.EdtR}) {
        QVERIFY(field->text().size() < (field == window.EdtT ? msg.Subject : msg.SendTo).size());
        QVERIFY2(field->toolTip().contains(QString::number((field == window.EdtT ? msg.Subject : msg.SendTo).size())),
                 qPrintable(field->toolTip()));
    }
    const qsizetype visible = window.EdtT->text().size();
    QString subject = msg.Subject;
    window.EdtT->setFocus();
    if (edit == QLatin1String("backspace at end")) {
        QTest::keyClick(window.EdtT, Qt::Key_End);
        QTest::keyClick(window.EdtT, Qt::Key_Backspace);
        subject.remove(visible - 1, 1);
    } else if (edit == QLatin1String("type at home")) {
        QTest::keyClick(window.EdtT, Qt::Key_Home);
        QTest::keyClicks(window.EdtT, QStringLiteral("Re: "));
        subject.prepend(QStringLiteral("Re: "));
    } else if (edit == QLatin1String("paste")) {
        // What the field shows is replaced; what it does not show stays after it.
        subject = QString(50000, QLatin1Char('p')) + msg.Subject.mid(visible);
        QApplication::clipboard()->setText(QString(50000, QLatin1Char('p')));
        QTest::keyClick(window.EdtT, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.EdtT, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.EdtT->text().size(), 50000);
    }
    window.FillMessage();
    QCOMPARE(shown.Subject.size(), subject.size());
    QCOMPARE(shown.Subject, subject);
    QCOMPARE(shown.SendTo, msg.SendTo);
}

// A received message of one line of 1.5 million characters and 2,000 parts: the window lays out a
// bounded text in lines of bounded length and lists a bounded number of attachments; the rest is
// a click away, and what the window stores keeps the body whole. Every list names the attachments
// as the message list does, the unnamed and those of one name each under a name of its own.
void tst_TfmWriteMail::aLargeMessageOpensBoundedAndKeepsItsBody()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    TSakMsg msg;
    msg.Subject = QStringLiteral("大邮件");
    msg.AccountName = account.MailMark;
    const QString line(1500000, QLatin1Char('&'));
    msg.Text = {QStringLiteral("开头"), line};
    QList<TSakAttachment> attachments;
    for (int i = 0; i < 2000; ++i)
        attachments.append(TSakAttachment{QStringLiteral("附件%1.txt").arg(i), QString(), false, QByteArray("x"), QString()});
    for (const int unnamed : {0, 1, 1999})
        attachments[unnamed].FileName.clear();
    attachments[3].FileName = attachments[2].FileName;
    msg.Attachments = attachments;
    const QStringList first{QStringLiteral("附件1"), QStringLiteral("附件2"), QStringLiteral("附件2.txt"),
                            QStringLiteral("附件2 (2).txt")};
    const int id = store.insertDraft(msg);
    TfmWriteMail window(&msg, {account}, &store);
    QVERIFY(load(window, id));
    window.show();
    const QTextDocument *shown = window.Editor->document();
    QVERIFY2(shown->characterCount() <= kMostShownChars + kMostShownChars / kLongestShownLine + 2,
             qPrintable(QString::number(shown->characterCount())));
    for (QTextBlock b = shown->begin(); b.isValid(); b = b.next())
        QVERIFY(b.length() <= kLongestShownLine + 1);
    QVERIFY(window.Editor->isReadOnly());
    // The body's length is the one the message list gives it.
    QCOMPARE(window.BtnWholeText->text(), wholeTextCaption(store.body(id, 10).Length));
    QCOMPARE(window.AttachView->count(), kListedAttachments);
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(window.AttachView->item(i)->text(), first[i]);
    QVERIFY(window.BtnAllAttach->isVisible());

    // Answered from inside the list's own loop, which opens once the names are made.
    QStringList listed;
    qiv::test::onModal<AttachmentList>([&](AttachmentList *list) {
        for (int row = 0; row < list->List->model()->rowCount(); ++row)
            listed << list->List->model()->index(row, 0).data().toString();
        list->reject();
    });
    QTest::mouseClick(window.BtnAllAttach, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(listed.size(), 2000, 30000);
    QCOMPARE(listed.mid(0, first.size()), first);
    QCOMPARE(listed.last(), QStringLiteral("附件2000"));

    QVERIFY(window.BtnWholeText->isVisible());
    QTest::mouseClick(window.BtnWholeText, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.BtnWholeText->isVisible(), 60000);
    // The whole body is shown in a document of its own, its lines as bounded.
    shown = window.Editor->document();
    QVERIFY(shown->characterCount() > 1500000);
    for (QTextBlock b = shown->begin(); b.isValid(); b = b.next())
        QVERIFY(b.length() <= kLongestShownLine + 1);

    // Stored again as a draft: the body as it came, not the lines the window broke.
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    window.close();
    const auto kept = store.message(id);
    QVERIFY(kept);
    QCOMPARE(kept->Text, (QStringList{QStringLiteral("开头"), line}));
    QCOMPARE(kept->Attachments.size(), 2000);
}

// A draft of megabytes opens at once: the window says it is reading, only 取消 works, and the
// window answers (a timer of its thread ticks) while the row is read and decoded elsewhere; then
// the fields fill and the window works.
void tst_TfmWriteMail::aStoredMessageIsReadOffTheWindowsThread()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const int id = storeLargeDraft(store, QStringLiteral("大草稿"));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    QSignalSpy loaded(&window, &TfmWriteMail::messageLoaded);
    window.LoadMessage(id);
    // Nothing is read on this thread: the call returns before the message is there.
    QVERIFY(window.isLoading());
    QVERIFY(window.EdtT->text().isEmpty());
    QVERIFY(window.LblLoading->isVisible());
    QCOMPARE(window.LblLoading->text(), QStringLiteral("正在载入…"));
    QCOMPARE(window.cursor().shape(), Qt::BusyCursor);
    QVERIFY(!window.BtnSave->isEnabled());
    QVERIFY(!window.BtnSend->isEnabled());
    QVERIFY(!window.Editor->isEnabled());
    QVERIFY(window.BtnCancelSend->isEnabled());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (window.isLoading())
            ++ticks;
    });
    timer.start(0);
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY2(ticks > 0, "the window's thread was held while the message was read");
    QCOMPARE(window.EdtT->text(), QStringLiteral("大草稿"));
    QCOMPARE(msg.Text.size(), 400000);
    QVERIFY(!window.LblLoading->isVisible());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(window.BtnSave->isEnabled());
    QVERIFY(window.BtnSend->isEnabled());
}

// "显示全部" under a body of 400,000 lines returns before the body is laid in, the button says
// that the whole is coming, and the window's thread turns (a timer ticks) while the body is made
// ready and laid in a piece at a time; then the editor holds every line, and the message still
// keeps the body as it came.
void tst_TfmWriteMail::theWholeBodyIsLaidInWhileTheWindowAnswers()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const int id = storeLargeDraft(store, QStringLiteral("大草稿"));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    QVERIFY(load(window, id));
    QVERIFY(window.BtnWholeText->isVisible());
    const QTextDocument *own = window.Editor->document();
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (!window.BtnWholeText->isEnabled())
            ++ticks;
    });
    timer.start(0);
    QTest::mouseClick(window.BtnWholeText, Qt::LeftButton);
    QVERIFY(window.Editor->document()->blockCount() < 400000);
    QVERIFY(!window.BtnWholeText->isEnabled());
    QCOMPARE(window.BtnWholeText->text(), QStringLiteral("正在显示全部…"));
    QTRY_VERIFY_WITH_TIMEOUT(!window.BtnWholeText->isVisible(), 60000);
    timer.stop();
    QVERIFY2(ticks > 1, "the window's thread was held while the whole body was laid in");
    QVERIFY(window.BtnWholeText->isEnabled());
    const QTextDocument *whole = window.Editor->document();
    QVERIFY(whole != own);
    QCOMPARE(whole->blockCount(), 400000);
    QCOMPARE(whole->lastBlock().text(), QStringLiteral("一行又一行的正文，写了很多很多遍。"));
    QVERIFY(window.Editor->isReadOnly());
    QCOMPARE(msg.Text.size(), 400000);
}

// The window closed while its whole body is laid in: it goes at once, and the body half laid in
// is taken apart after it without touching the window.
void tst_TfmWriteMail::closingWhileTheWholeBodyIsLaidInIsSafe()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const int id = storeLargeDraft(store, QStringLiteral("大草稿"));
    TSakMsg msg;
    auto window = std::make_unique<TfmWriteMail>(&msg, QList<TAccountMsg>{account}, &store);
    window->show();
    QVERIFY(load(*window, id));
    const QTextDocument *own = window->Editor->document();
    QTest::mouseClick(window->BtnWholeText, Qt::LeftButton);
    // One turn at a time, so that the window closes with the body half laid in.
    const QDeadlineTimer deadline(60000);
    while (window->Editor->document() == own && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QVERIFY(window->Editor->document() != own);
    QVERIFY(window->Editor->document()->blockCount() < 400000);
    QTest::mouseClick(window->BtnCancelSend, Qt::LeftButton);
    window.reset();
    QTest::qWait(500);
    QCOMPARE(msg.Text.size(), 400000);
}

void tst_TfmWriteMail::aRowThatCannotBeReadSaysWhy()
{
    MailFixture f;
    MailStore store = f.store(1);
    TSakMsg msg;
    TfmWriteMail window(&msg, {}, &store);
    window.show();
    QSignalSpy loaded(&window, &TfmWriteMail::messageLoaded);
    window.LoadMessage(4711);
    QVERIFY(loaded.wait(60000));
    QCOMPARE(loaded.first().first().toBool(), false);
    QVERIFY(window.LblLoading->isVisible());
    QCOMPARE(window.LblLoading->text(), QStringLiteral("邮件没有载入：这封邮件已不在邮箱中。"));
    QVERIFY(!window.BtnSave->isEnabled());
    press(window.BtnCancelSend);
    QVERIFY(!window.isVisible());
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 0);
}

// 取消 while the row is read closes the window at once; what the reading thread brings later is
// dropped, and the caller's message stays as it was.
void tst_TfmWriteMail::closingWhileReadingDropsWhatIsRead()
{
    MailFixture f;
    MailStore store = f.store(1);
    const int id = storeLargeDraft(store, QStringLiteral("大草稿"));
    TSakMsg msg;
    auto window = std::make_unique<TfmWriteMail>(&msg, QList<TAccountMsg>{}, &store);
    window->show();
    window->LoadMessage(id);
    QVERIFY(window->isLoading());
    press(window->BtnCancelSend);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Rejected));
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(msg.Subject.isEmpty());
    QVERIFY(msg.Text.isEmpty());
    QCOMPARE(rows(f, QStringLiteral("Subject = ?"), {QStringLiteral("大草稿")}), 1);
}

void tst_TfmWriteMail::aDraftStoredElsewhereMeanwhileIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("覆盖") << int(qiv::core::DesignStore::Overwrite) << true << QStringLiteral("这里的修改") << QString();
    QTest::newRow("重新载入") << int(qiv::core::DesignStore::Reload) << false << QStringLiteral("别处的修改")
                          << QStringLiteral("别处的修改");
    QTest::newRow("取消") << int(qiv::core::DesignStore::BackToEdit) << false << QStringLiteral("别处的修改")
                        << QStringLiteral("这里的修改");
}

// A draft opened here and then stored by another program: 保存 and closing here asks before
// anything is written over. 覆盖 stores this window's message, 重新载入 shows the other program's,
// 取消 goes back to the window with this one; the draft stays one row.
void tst_TfmWriteMail::aDraftStoredElsewhereMeanwhileIsAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const int id = storeDraft(store, account, QStringLiteral("原稿"));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    QVERIFY(load(window, id));

    // The other program: a connection of its own to the same database.
    {
        const auto other = qiv::data::SqlConnection::openPrivate(f.connection().target());
        TSakMsg theirs;
        theirs.Subject = QStringLiteral("别处的修改");
        theirs.AccountName = account.MailMark;
        MailStore(*other, 1, nullptr).updateMessage(id, theirs);
    }

    window.EdtT->setText(QStringLiteral("这里的修改"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    press(window.BtnSave);
    press(window.BtnCancelSend);
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("mail.compose.saved"), QStringLiteral("design.changedElsewhere")}));
    QCOMPARE(!window.isVisible(), closed);
    if (!closed) {
        QTRY_VERIFY_WITH_TIMEOUT(!window.isLoading(), 60000);
        QCOMPARE(window.EdtT->text(), shown);
    }
    QCOMPARE(store.message(id)->Subject, stored);
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 1);
    if (closed)
        return;
    // Closed again: 重新载入 left nothing to store; 取消 kept the window's message to be stored,
    // and the question comes again.
    if (answer == qiv::core::DesignStore::BackToEdit)
        answers.answer(QStringLiteral("design.changedElsewhere"), qiv::core::DesignStore::Overwrite);
    press(window.BtnCancelSend);
    QVERIFY(!window.isVisible());
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(store.message(id)->Subject, shown);
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 1);
}

// A draft opened here and then deleted (or sent) by another program: closing after 保存 asks
// whether the window's message becomes a new draft. 否 keeps the window open with it; 是 stores it.
void tst_TfmWriteMail::aDraftDeletedElsewhereMayBeStoredAsNew()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const int id = storeDraft(store, account, QStringLiteral("原稿"));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    QVERIFY(load(window, id));
    qiv::data::SqlConnection::openPrivate(f.connection().target())
        ->execCommand(QStringLiteral("DELETE FROM MiniEMailData WHERE InnerID = ?"), {id});

    window.EdtT->setText(QStringLiteral("这里的修改"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("mail.compose.gone"), qiv::ui::IDNO);
    answers.answer(QStringLiteral("mail.compose.gone"), qiv::ui::IDYES);
    press(window.BtnSave);
    press(window.BtnCancelSend);
    QVERIFY(window.isVisible());
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 0);
    press(window.BtnCancelSend);
    QVERIFY(!window.isVisible());
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("mail.compose.saved"), QStringLiteral("mail.compose.gone"),
                                                   QStringLiteral("mail.compose.gone")}));
    QCOMPARE(rows(f, QStringLiteral("Type = 4 AND Subject = ? AND InnerID <> ?"), {QStringLiteral("这里的修改"), id}), 1);
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 1);
}

void tst_TfmWriteMail::aLargeDraftIsStoredOffTheWindowsThread_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("new draft") << false;
    QTest::newRow("stored draft") << true;
}

// A draft with an attachment of tens of megabytes, stored at closing: the window says it is
// saving and answers (a timer of its thread ticks) while the file is read and the draft stored
// elsewhere; a close meanwhile waits for the store. The draft is stored whole and opens again
// with its attachment.
void tst_TfmWriteMail::aLargeDraftIsStoredOffTheWindowsThread()
{
    QFETCH(bool, stored);
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("大文件.bin"));
    QByteArray content(40 << 20, '\0');
    for (qsizetype i = 0; i < content.size(); i += 4096)
        content[i] = char(i / 4096);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    const int old = stored ? storeDraft(store, account, QStringLiteral("原稿")) : -1;
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    if (stored)
        QVERIFY(load(window, old));
    window.show();
    window.EdtR->setText(QStringLiteral("li@qiv.test"));
    window.EdtT->setText(QStringLiteral("带大附件的草稿"));
    window.AddAttachmentItem(path, true);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    press(window.BtnSave);

    int ticks = 0;
    bool stayedOpen = false;
    QString said;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (!window.isSaving())
            return;
        if (ticks++ == 0) {
            said = window.LblLoading->isVisible() ? window.LblLoading->text() : QString();
            QVERIFY(!window.BtnCancelSend->isEnabled());
            QVERIFY(!window.BtnSend->isEnabled());
            QCOMPARE(window.cursor().shape(), Qt::BusyCursor);
            // Esc or the window's close button while it stores: the window stays until the store ends.
            window.reject();
            stayedOpen = window.isVisible();
        }
    });
    timer.start(0);
    press(window.BtnCancelSend);
    timer.stop();
    QVERIFY2(ticks > 0, "the window's thread was held while the draft was stored");
    QCOMPARE(said, QStringLiteral("正在保存…"));
    QVERIFY(stayedOpen);
    QVERIFY(!window.isVisible());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("mail.compose.saved")});

    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 1);
    const int id = f.connection().scalar(QStringLiteral("SELECT InnerID FROM MiniEMailData WHERE Type = 4 AND Subject = ? AND HaveAttach = ?"),
                                         {QStringLiteral("带大附件的草稿"), true}).toInt();
    if (stored)
        QCOMPARE(id, old);
    // The caller's message holds what was stored.
    QCOMPARE(msg.Attachments.size(), 1);
    QVERIFY(msg.Attachments[0].BodyBin == content);
    const auto kept = store.message(id);
    QVERIFY(kept);
    QCOMPARE(kept->Attachments.size(), 1);
    QCOMPARE(kept->Attachments[0].FileName, QStringLiteral("大文件.bin"));
    QVERIFY(kept->Attachments[0].BodyBin == content);

    TSakMsg again;
    TfmWriteMail reopened(&again, {account}, &store);
    QVERIFY(load(reopened, id));
    QCOMPARE(reopened.EdtT->text(), QStringLiteral("带大附件的草稿"));
    QCOMPARE(reopened.AttachView->count(), 1);
    QCOMPARE(reopened.AttachView->item(0)->text(), QStringLiteral("大文件.bin"));
    QVERIFY(again.Attachments[0].BodyBin == content);
}

// What fails on the store's thread (here the file chosen, gone before it was read) is told in
// Chinese; the window stays with what it holds and stores it once the file is back.
void tst_TfmWriteMail::aStoreThatFailsOffTheWindowsThreadIsToldInChinese()
{
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("报表.txt"));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    window.EdtT->setText(QStringLiteral("草稿"));
    window.AddAttachmentItem(path, true);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("mail.compose.notStored"), qiv::ui::IDNO);
    press(window.BtnSave);
    press(window.BtnCancelSend);
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("mail.compose.saved"), QStringLiteral("mail.compose.notStored")}));
    const QString said = answers.asked().back().text;
    QVERIFY2(said.contains(QStringLiteral("没能保存")) && said.contains(QStringLiteral("无法读取附件文件"))
                 && said.contains(QStringLiteral("报表.txt")),
             qPrintable(said));
    QVERIFY(window.isVisible());
    QVERIFY(!window.isSaving());
    QVERIFY(!window.LblLoading->isVisible());
    QVERIFY(window.BtnCancelSend->isEnabled());
    QVERIFY(window.EdtT->isEnabled());
    QCOMPARE(window.EdtT->text(), QStringLiteral("草稿"));
    QCOMPARE(rows(f, QStringLiteral("1 = 1")), 0);

    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
    press(window.BtnCancelSend);
    QVERIFY(!window.isVisible());
    QCOMPARE(rows(f, QStringLiteral("Type = 4 AND Subject = ? AND HaveAttach = ?"), {QStringLiteral("草稿"), true}), 1);
}

void tst_TfmWriteMail::theSenderBoxShowsWhoSentTheMessage_data()
{
    // "@account" stands for the mark of the window's one account.
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("accountName");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("accountChosen");
    const QString bob = QStringLiteral("鲍勃 <bob@qiv.test>");
    const QString zhang = QStringLiteral("zhang@qiv.test");
    const QString account = QStringLiteral("@account");
    QTest::newRow("received") << int(mfInbox) << QString() << bob << bob << false;
    QTest::newRow("received, deleted") << int(mfDeleted) << QString() << bob << bob << false;
    QTest::newRow("sent") << int(mfSent) << account << zhang << account << true;
    QTest::newRow("sent from an account since removed") << int(mfSent) << QStringLiteral("old@qiv.test") << zhang << zhang
                                                        << false;
    QTest::newRow("draft") << int(mfDrafts) << account << zhang << account << true;
    QTest::newRow("draft of an account since removed") << int(mfDrafts) << QStringLiteral("old@qiv.test") << zhang
                                                       << QString() << false;
    QTest::newRow("outbox, no account") << int(mfOutbox) << QString() << QString() << QString() << false;
}

// The read window's 发件人 shows who sent a stored message: the sending account when it is one of
// ours, else the sender the message names; an unsent message without its account shows none.
void tst_TfmWriteMail::theSenderBoxShowsWhoSentTheMessage()
{
    QFETCH(int, folder);
    QFETCH(QString, accountName);
    QFETCH(QString, from);
    QFETCH(QString, shown);
    QFETCH(bool, accountChosen);
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const auto mark = [&](const QString &text) { return text == QLatin1String("@account") ? account.MailMark : text; };
    const int id = storeInFolder(f, store, folder, mark(accountName), from);
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    QVERIFY(load(window, id));
    QCOMPARE(window.CombAddr->currentText(), mark(shown));
    QCOMPARE(window.CombAddr->currentIndex() >= 0, accountChosen);
    QCOMPARE(window.CombAddr->count(), 1);
}

void tst_TfmWriteMail::aMessageWrittenFromAReceivedOneNamesNoSender_data()
{
    QTest::addColumn<bool>("chooseAccount");
    QTest::addColumn<QString>("button");
    QTest::newRow("send") << false << QStringLiteral("send");
    QTest::newRow("save") << false << QStringLiteral("save");
    QTest::newRow("account chosen, save") << true << QStringLiteral("save");
}

// The sender a received message shows is not taken for the sending account of what is written
// from it: 发送 asks for a sender, 保存 stores a draft without one, unless an account was chosen.
void tst_TfmWriteMail::aMessageWrittenFromAReceivedOneNamesNoSender()
{
    QFETCH(bool, chooseAccount);
    QFETCH(QString, button);
    MailFixture f;
    MailStore store = f.store(1);
    const TAccountMsg account = store.addAccount(accountFor(QStringLiteral("zhang@qiv.test")));
    const int received = storeInFolder(f, store, mfInbox, QString(), QStringLiteral("鲍勃 <bob@qiv.test>"));
    TSakMsg msg;
    TfmWriteMail window(&msg, {account}, &store);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(load(window, received));
    if (chooseAccount)
        window.CombAddr->setCurrentIndex(0);
    window.EdtT->setText(QStringLiteral("回复"));
    ScriptedAnswers answers;
    if (button == QLatin1String("send")) {
        answers.answer(QStringLiteral("mail.compose.noSender"), qiv::ui::IDOK);
        press(window.BtnSend);
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("mail.compose.noSender")});
        QVERIFY(window.isVisible());
        QCOMPARE(QApplication::focusWidget(), window.CombAddr);
        return;
    }
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    press(window.BtnSave);
    press(window.BtnCancelSend);
    QVERIFY(!window.isVisible());
    const QString sender = chooseAccount ? account.MailMark : QStringLiteral("");
    QCOMPARE(rows(f, QStringLiteral("Type = ? AND Subject = ? AND COALESCE(Mark, '') = ? AND COALESCE(SendMan, '') = ?"),
                  {int(mfDrafts), QStringLiteral("回复"), sender, sender}),
             1);
    // The received row keeps who sent it.
    QCOMPARE(rows(f, QStringLiteral("InnerID = ? AND Type = ? AND SendMan = ?"),
                  {received, int(mfInbox), QStringLiteral("鲍勃 <bob@qiv.test>")}),
             1);
}

QTEST_MAIN(tst_TfmWriteMail)
#include "tst_TfmWriteMail.moc"
