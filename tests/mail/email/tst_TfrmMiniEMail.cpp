#include "mail/email/TfrmMiniEMail.h"

#include "mail/email/AttachmentList.h"
#include "mail/email/BoundedText.h"

#include "mail/email/MailForms.h"
#include "mail/email/TfmEMailOption.h"
#include "mail/email/TfmMailAccount.h"
#include "mail/email/TfmSendReceive.h"
#include "mail/email/TfmAccountProperty.h"
#include "mail/email/TfmViewAccount.h"
#include "mail/email/TfmWriteMail.h"

#include "shell/entryform/NodeFormDesigner.h"

#include "controls/ControlClasses.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/PublishedProperties.h"
#include "platform/pascal/PublishedProperty.h"

#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "scripting/api/FullScriptApi.h"
#include "designer/stage/TDsnStage.h"
#include "core/DesignStore.h"
#include "core/EventDesignerHook.h"
#include "core/GlobalState.h"
#include "core/TDBTemplate.h"
#include "core/ScriptHost.h"
#include "core/TEvent.h"
#include "core/TUserDefinedCell.h"
#include "platform/data/SqlConnection.h"
#include "platform/mail/MailTransport.h"
#include "platform/mail/PasswordBox.h"
#include "platform/mail/TSakMsg.h"
#include "platform/ui/ScriptedAnswers.h"
#include "tests/core/ModalDriver_helper.h"
#include "tests/mail/email/AccountWizard_helper.h"
#include "tests/mail/MailEngineModule_helper.h"
#include "tests/mail/MailFixture_helper.h"
#include "tests/shell/RecordingDesigner_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFuture>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtWidgets/QDialog>
#include <QtGui/QAction>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QTest>

#include <unistd.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTableWidget>

#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TQivColumn.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TDataLink.h"
#include "platform/widgets/db/TColCellParamsEh.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"
#include "platform/widgets/vcl/TMenus.h"
#include <QtWidgets/QToolButton>

using namespace qiv::mail;
using qiv::test::MailFixture;
using qiv::ui::ScriptedAnswers;
using qiv::core::DesignStore;

namespace {

// What the design menu shows, in order.
QStringList menuTexts(TfrmMiniEMail &form)
{
    QStringList texts;
    for (QAction *a : form.DesignMenuBar->actions())
        if (a->isVisible())
            texts << a->text() + (a->isEnabled() ? QString() : QStringLiteral("(off)"));
    return texts;
}

// A click on the menu bar's entry of that caption, as the administrator clicks it.
void clickMenu(TfrmMiniEMail &form, const QString &caption)
{
    for (QAction *a : form.DesignMenuBar->actions())
        if (a->text() == caption && a->isVisible()) {
            QTest::mouseClick(form.DesignMenuBar, Qt::LeftButton, {}, form.DesignMenuBar->actionGeometry(a).center());
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no menu entry ") + caption));
}

// The next send and receive run: waits for its end, keeps its error count and lines, closes it.
void awaitSendReceive(int &errors, QString &report)
{
    qiv::test::onModal<TfmSendReceive>([&errors, &report](TfmSendReceive *run) {
        QTRY_VERIFY_WITH_TIMEOUT(run->isFinished(), 60000);
        errors = run->errors();
        report = run->MemoErr->toPlainText();
        if (run->isVisible())
            run->BtnClose->click();
    });
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the file holds, or "<none>".
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

// The e-mail node form over a platform database of its own, for the person with id 7.
class tst_TfrmMiniEMail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedDraftIsInTheDraftsTabAndOpensAgain_data();
    void savedDraftIsInTheDraftsTabAndOpensAgain();
    void tabsShowTheirFolderAndColumns_data();
    void tabsShowTheirFolderAndColumns();
    void tabsMadeAgainStillShowTheList();
    void previewFollowsTheCurrentRow();
    void previewLaysOutABoundedText();
    void theWholeBodyIsLaidInWhileTheFormAnswers();
    void movingAwayDropsTheWholeBodyReadOrLaidIn();
    void theWholeBodyOfARowGoneSaysWhy();
    void priorityIconsByLevel_data();
    void priorityIconsByLevel();
    void emptyFolderShowsNoIcons();
    void deleteMovesOrRemovesTheSelectedRows_data();
    void deleteMovesOrRemovesTheSelectedRows();
    void deleteWithoutSelectionAsksNothing();
    void deleteOfADraftAnotherProgramChangedIsAskedAbout_data();
    void deleteOfADraftAnotherProgramChangedIsAskedAbout();
    void deletingALargeRowLeavesTheFormAnswering_data();
    void deletingALargeRowLeavesTheFormAnswering();
    void keysMoveTheChosenRow();
    void titleClickSortsTheRows();
    void doubleClickOpensTheRowsMessage();
    void closingALargeMessageWhileItIsReadIsSafe();
    void longCaptionsNeverWidenTheWindow();
    void aRecordIsNeverWrittenOver_data();
    void aRecordIsNeverWrittenOver();
    void accountEntriesFollowTheFixedOnes();
    void accountDialogChangesReachTheMenu();
    void passwordTypedAgainInThePropertiesCountsAtOnce();
    void ctrlMRunsTheMenusFirstItem();
    void accountEntryReceivesThatAccountsMail();
    void optionButtonOpensTheOptions();
    void attachmentIsSavedUnderItsBaseName_data();
    void attachmentIsSavedUnderItsBaseName();
    void saveAttachmentsEntrySavesThemAll_data();
    void saveAttachmentsEntrySavesThemAll();
    void savedNamesAreCleanedAndExistingOnesAsked();
    void savingAllAsksOnceAboutTheNamesAlreadyThere_data();
    void savingAllAsksOnceAboutTheNamesAlreadyThere();
    void duplicateAndUnnamedAttachmentsKeepNamesOfTheirOwn();
    void allAttachmentsGoOnlyIntoTheFolderChosen();
    void manyAttachmentsOpenAsOneList();
    void savingAllAttachmentsLeavesTheFormAnswering();
    void attachmentsAreReadOffTheFormsThread();
    void attachmentNamesComeWithTheRead();
    void movingToAnotherRowDropsTheAttachmentsRead();
    void attachmentsOfARowGoneSayWhy();
    void theListHoldsItsColumnsAndThePreviewOneBody();
    void aSubjectOfMegabytesShowsAsOneCutLine();
    void savesIntoAFolderHoldingALinkAndAFifo();
    void oneAttachmentGoesNowhereThroughAFolderLink();
    void eMailNodesOpenTheForm();
    void designMenuStoresOrDropsTheLayout_data();
    void designMenuStoresOrDropsTheLayout();
    void designMenuEditsEventsAndTogglesTheInspector();
    void designMenuIsTheAdministratorsOnly();
    void scriptsReachTheMailPage();
    void scriptsReachTheListTabsAndMenu();

private:
    // Stores a message in the folder for the person and returns its InnerID.
    int storeIn(int folder, const QString &subject, int uid = 7, int pri = TSakMsg::prNormal,
                const QList<TSakAttachment> &attachments = {});
    // Stores "很多附件" in the inbox with that many attachments, "第N部分.txt" holding N.
    void storeManyAttachments(int parts);
    std::unique_ptr<TfrmMiniEMail> openForm(TUserDefinedCell *cell = nullptr);
    QStringList subjects(TfrmMiniEMail &form) const;
    void clickTab(TfrmMiniEMail &form, int index);
    void clickRow(TfrmMiniEMail &form, int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // The captions of a menu's entries, "-" for a line.
    static QStringList menuCaptions(TPopupMenu &menu);
    // A click on the attachment button, as the user clicks it: waits until the current row's
    // message is read and the menu shows, closes the menu; whether it lists attachments.
    static bool listAttachments(TfrmMiniEMail &form);
    // A click on "保存附件...": waits until what it saves is written and asked about.
    static bool saveAll(TfrmMiniEMail &form);
    // The image of the list the grid draws in a cell of an icon column (-1 none, -2 when the
    // column draws no images of the list).
    static int cellImage(TfrmMiniEMail &form, int column, int row);
    // The full script API, as the program installs it.
    static void useScriptApi();
    // The form of an e-mail node cell whose OnFormShow runs the script, shown; a question the
    // script leads to fails the test.
    std::unique_ptr<TfrmMiniEMail> openScripted(TUserDefinedCell &cell, const QString &script);

    std::unique_ptr<MailFixture> m_fixture;
};

void tst_TfrmMiniEMail::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Mail goes through the mail engine's module, as in the program.
    qiv::test::useMailEngineModule();
    // The controls a designed page may hold, as the program registers them.
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
}

void tst_TfrmMiniEMail::init()
{
    m_fixture = std::make_unique<MailFixture>();
    appUser().CurrentUserID = 7;
    TfrmMiniEMail::connectionSource() = [this] { return qiv::data::SqlConnection::acquire(m_fixture->connection().target()); };
}

void tst_TfrmMiniEMail::cleanup()
{
    m_fixture.reset();
    appUser().CurrentUserID = 0;
}

int tst_TfrmMiniEMail::storeIn(int folder, const QString &subject, int uid, int pri, const QList<TSakAttachment> &attachments)
{
    MailStore store = m_fixture->store(uid);
    TSakMsg msg;
    msg.From = QStringLiteral("lisi@qiv.test");
    msg.SendTo = QStringLiteral("zhangsan@qiv.test");
    msg.Subject = subject;
    msg.Text = {QStringLiteral("正文：") + subject};
    msg.Priority = TSakMsg::TPriority(pri);
    msg.Attachments = attachments;
    store.storeReceived({&msg}, QStringLiteral("zhangsan@qiv.test"));
    const int id = m_fixture->connection().scalar(QStringLiteral("SELECT MAX(InnerID) FROM MiniEMailData")).toInt();
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Type = ? WHERE InnerID = ?"), {folder, id});
    return id;
}

void tst_TfrmMiniEMail::storeManyAttachments(int parts)
{
    QList<TSakAttachment> attachments;
    attachments.reserve(parts);
    for (int i = 0; i < parts; ++i)
        attachments.append(TSakAttachment{QStringLiteral("第%1部分.txt").arg(i), {}, false, QByteArray::number(i), {}});
    storeIn(mfInbox, QStringLiteral("很多附件"), 7, TSakMsg::prNormal, attachments);
}

std::unique_ptr<TfrmMiniEMail> tst_TfrmMiniEMail::openForm(TUserDefinedCell *cell)
{
    auto form = std::make_unique<TfrmMiniEMail>(nullptr, cell);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

QStringList tst_TfrmMiniEMail::subjects(TfrmMiniEMail &form) const
{
    // The rows as the grid draws them (the fixtures' rows all fit the list).
    QStringList list;
    auto *column = static_cast<TQivColumn *>(form.EMailList->Columns()->Items(TfrmMiniEMail::colSubject));
    for (int r = 0; r < form.EMailList->DataLink()->RecordCount(); ++r)
        list << form.EMailList->cellText(column, r);
    return list;
}

void tst_TfrmMiniEMail::clickTab(TfrmMiniEMail &form, int index)
{
    QTabBar *bar = form.TabControl->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void tst_TfrmMiniEMail::clickRow(TfrmMiniEMail &form, int row, Qt::KeyboardModifiers mods)
{
    TDBGridEh *list = form.EMailList;
    const QRect cell = list->CellRect(TfrmMiniEMail::colSubject + list->IndicatorOffset(), row + list->TitleOffset());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, cell.center());
}

bool tst_TfrmMiniEMail::saveAll(TfrmMiniEMail &form)
{
    form.PopupSaveAttach->Items()->Items(0)->Click();
    return QTest::qWaitFor([&] { return !form.isSavingAttachments(); }, 60000);
}

QStringList tst_TfrmMiniEMail::menuCaptions(TPopupMenu &menu)
{
    QStringList captions;
    TMenuItem *items = menu.Items();
    for (int i = 0; i < items->Count(); ++i)
        captions << items->Items(i)->Caption();
    return captions;
}

bool tst_TfrmMiniEMail::listAttachments(TfrmMiniEMail &form)
{
    if (!form.BtnAttach->isVisible() || !form.BtnAttach->isEnabled())
        return false;
    QTest::mouseClick(form.BtnAttach, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !form.isReadingAttachments(); }, 60000))
        return false;
    // The menu pops up at the mouse once the message is read.
    const bool shown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    return shown && form.PopupSaveAttach->Items()->Count() > 2;
}

void tst_TfrmMiniEMail::tabsShowTheirFolderAndColumns_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("senderColumns");
    QTest::newRow("收件箱") << 0 << QStringList{"收到一", "收到二"} << true;
    QTest::newRow("发件箱") << 1 << QStringList{"待发"} << false;
    QTest::newRow("已发送邮件") << 2 << QStringList{"已发"} << false;
    QTest::newRow("已删除邮件") << 3 << QStringList{"删掉的"} << true;
    QTest::newRow("草稿") << 4 << QStringList{"草稿一"} << false;
}

void tst_TfrmMiniEMail::tabsShowTheirFolderAndColumns()
{
    QFETCH(int, tab);
    QFETCH(QStringList, shown);
    QFETCH(bool, senderColumns);
    storeIn(mfInbox, QStringLiteral("收到一"));
    storeIn(mfInbox, QStringLiteral("收到二"));
    storeIn(mfOutbox, QStringLiteral("待发"));
    storeIn(mfSent, QStringLiteral("已发"));
    storeIn(mfDeleted, QStringLiteral("删掉的"));
    storeIn(mfDrafts, QStringLiteral("草稿一"));
    // Another person's mail never shows, whichever tab.
    for (int folder : {mfInbox, mfOutbox, mfSent, mfDeleted, mfDrafts})
        storeIn(folder, QStringLiteral("别人的"), 8);
    auto form = openForm();
    QVERIFY(form);
    QCOMPARE(subjects(*form), QStringList({"收到一", "收到二"}));
    clickTab(*form, tab);
    QCOMPARE(form->TabControl->currentIndex(), tab);
    QCOMPARE(subjects(*form), shown);
    TDBGridColumns *columns = form->EMailList->Columns();
    QCOMPARE(columns->Items(TfrmMiniEMail::colSendMan)->Visible(), senderColumns);
    QCOMPARE(columns->Items(TfrmMiniEMail::colReceiveTime)->Visible(), senderColumns);
    QCOMPARE(columns->Items(TfrmMiniEMail::colReceiveMan)->Visible(), !senderColumns);
    QCOMPARE(columns->Items(TfrmMiniEMail::colSendTime)->Visible(), !senderColumns);
    // The one list shows on the page of the tab chosen.
    QVERIFY(form->EMailList->isVisible());
    QVERIFY(form->TabControl->currentWidget()->isAncestorOf(form->EMailList));
}

void tst_TfrmMiniEMail::savedDraftIsInTheDraftsTabAndOpensAgain_data()
{
    QTest::addColumn<bool>("closeBox"); // the window's close box instead of 取消
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<bool>("refusedSend"); // 发送 refused for want of a sender between 保存 and 取消
    QTest::newRow("取消") << false << true << false;
    QTest::newRow("close box") << true << true << false;
    QTest::newRow("no account yet") << false << false << false;
    QTest::newRow("send refused in between") << false << false << true;
}

// "保存" in 新邮件 says the message goes to the drafts: after the window closes it is in the 草稿
// tab, a double click opens it again with what was written, and saving it again there updates
// that draft (no second copy). The program started again (new forms on the same database) shows
// the draft as last saved.
void tst_TfrmMiniEMail::savedDraftIsInTheDraftsTabAndOpensAgain()
{
    QFETCH(bool, closeBox);
    QFETCH(bool, withAccount);
    QFETCH(bool, refusedSend);
    MailStore store = m_fixture->store(7);
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = QStringLiteral("zhangsan@qiv.test");
    a.AccountName = QStringLiteral("zhangsan");
    a.ReceiveServ = QStringLiteral("pop.qiv.test");
    a.SmtpServ = QStringLiteral("smtp.qiv.test");
    const TAccountMsg account = withAccount ? store.addAccount(a) : TAccountMsg();
    auto form = openForm();
    QVERIFY(form);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("mail.compose.noSender"), qiv::ui::IDOK);
    qiv::test::onModal<TfmWriteMail>([&](TfmWriteMail *w) {
        if (withAccount)
            w->CombAddr->setCurrentIndex(w->CombAddr->findText(account.MailMark));
        QTest::keyClicks(w->EdtR, QStringLiteral("lisi@qiv.test"));
        w->EdtT->setText(QStringLiteral("周报草稿"));
        w->Editor->setPlainText(QStringLiteral("这周做完了三件事。"));
        QTest::mouseClick(w->BtnSave, Qt::LeftButton);
        if (refusedSend) {
            QTest::mouseClick(w->BtnSend, Qt::LeftButton);
            QVERIFY(w->isVisible());
        }
        if (closeBox)
            w->close();
        else
            QTest::mouseClick(w->BtnCancelSend, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnNewMail, Qt::LeftButton);
    QCOMPARE(answers.askedContexts().first(), QStringLiteral("mail.compose.saved"));
    clickTab(*form, 4);
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("周报草稿")});

    // Opened from the 草稿 tab: what was written, then edited and saved again over the same draft.
    const auto reopen = [this](TfrmMiniEMail &in, const std::function<void(TfmWriteMail *)> &action) {
        qiv::test::onModal<TfmWriteMail>([action](TfmWriteMail *w) {
            QTRY_VERIFY_WITH_TIMEOUT(!w->isLoading(), 60000);
            action(w);
        });
        clickRow(in, 0);
        TDBGridEh *list = in.EMailList;
        const QRect cell = list->CellRect(TfrmMiniEMail::colSubject + list->IndicatorOffset(), list->TitleOffset());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    };
    QString subject, to, body;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    reopen(*form, [&](TfmWriteMail *w) {
        subject = w->EdtT->text();
        to = w->EdtR->text();
        body = w->Editor->toPlainText();
        QTest::keyClick(w->EdtT, Qt::Key_End);
        QTest::keyClicks(w->EdtT, QStringLiteral(" v2"));
        QTest::keyClick(w->Editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->Editor, QStringLiteral(" P.S."));
        QTest::mouseClick(w->BtnSave, Qt::LeftButton);
        QTest::mouseClick(w->BtnCancelSend, Qt::LeftButton);
    });
    QCOMPARE(subject, QStringLiteral("周报草稿"));
    QCOMPARE(to, QStringLiteral("lisi@qiv.test"));
    QCOMPARE(body, QStringLiteral("这周做完了三件事。"));
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("周报草稿 v2")});

    // Started again: a new form over the same database.
    form.reset();
    form = openForm();
    QVERIFY(form);
    clickTab(*form, 4);
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("周报草稿 v2")});
    reopen(*form, [&](TfmWriteMail *w) {
        subject = w->EdtT->text();
        body = w->Editor->toPlainText();
        QTest::mouseClick(w->BtnCancelSend, Qt::LeftButton);
    });
    QCOMPARE(subject, QStringLiteral("周报草稿 v2"));
    QCOMPARE(body, QStringLiteral("这周做完了三件事。 P.S."));
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData")).toInt(), 1);
    QCOMPARE(answers.pending(), refusedSend ? 0 : 1);
}

void tst_TfrmMiniEMail::tabsMadeAgainStillShowTheList()
{
    storeIn(mfDeleted, QStringLiteral("删掉的"));
    auto form = openForm();
    QVERIFY(form);
    // A script's tab lines drop pages, the current one too, and make new ones.
    clickTab(*form, 4);
    const QStringList tabs = form->TabControl->Tabs();
    form->TabControl->SetTabs(tabs.mid(0, 2));
    QVERIFY(form->EMailList->isVisible());
    form->TabControl->SetTabs(tabs);
    clickTab(*form, 3);
    QCOMPARE(form->currentFolder(), int(mfDeleted));
    QVERIFY(form->TabControl->currentWidget()->isAncestorOf(form->EMailList));
    QVERIFY(form->EMailList->isVisible());
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("删掉的")});
}

void tst_TfrmMiniEMail::previewFollowsTheCurrentRow()
{
    storeIn(mfInbox, QStringLiteral("没有附件"));
    storeIn(mfInbox, QStringLiteral("带附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("表.xls"), {}, false, QByteArray("x"), {}}});
    auto form = openForm();
    QVERIFY(form);
    QCOMPARE(form->lblSubject->text(), QStringLiteral("没有附件"));
    QVERIFY(!form->BtnAttach->isVisible());
    clickRow(*form, 1);
    QCOMPARE(form->lblSubject->text(), QStringLiteral("带附件"));
    QCOMPARE(form->lblSend->text(), QStringLiteral("lisi@qiv.test"));
    QCOMPARE(form->lblReceive->text(), QStringLiteral("zhangsan@qiv.test"));
    QVERIFY(form->MailText->toPlainText().contains(QStringLiteral("正文：带附件")));
    QVERIFY(form->BtnAttach->isVisible());
    clickRow(*form, 0);
    QVERIFY(!form->BtnAttach->isVisible());
    QVERIFY(form->MailText->toPlainText().contains(QStringLiteral("正文：没有附件")));
}

// Two bodies of one line of 1.5 million characters: the preview lays out a bounded text in lines of
// bounded length whichever row is current, and shows the whole (its lines still broken) on a click.
void tst_TfrmMiniEMail::previewLaysOutABoundedText()
{
    MailStore store = m_fixture->store(appUser().CurrentUserID);
    for (const char c : {'<', '&'}) {
        TSakMsg msg;
        msg.Subject = QString(QLatin1Char(c));
        msg.UIDL = msg.Subject;
        msg.Text = {QString(1500000, QLatin1Char(c))};
        store.storeReceived({&msg}, QStringLiteral("zhangsan@qiv.test"));
    }
    auto form = openForm();
    QVERIFY(form);
    const QTextDocument *const own = form->MailText->document();
    const QTextDocument *shown = own;
    const auto bounded = [&shown] {
        for (QTextBlock b = shown->begin(); b.isValid(); b = b.next())
            if (b.length() > kLongestShownLine + 1)
                return false;
        return true;
    };
    for (const int row : {1, 0, 1}) {
        clickRow(*form, row);
        QCOMPARE(form->lblSubject->text(), row == 0 ? QStringLiteral("<") : QStringLiteral("&"));
        QVERIFY2(shown->characterCount() <= kMostShownChars + kMostShownChars / kLongestShownLine + 2,
                 qPrintable(QString::number(shown->characterCount())));
        QVERIFY(bounded());
        QVERIFY(form->BtnWholeText->isVisible());
    }
    QTest::mouseClick(form->BtnWholeText, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->BtnWholeText->isVisible(), 60000);
    // The whole body is shown in a document of its own, its lines as bounded.
    QVERIFY(form->MailText->document()->characterCount() > 1500000);
    shown = form->MailText->document();
    QVERIFY(bounded());
    clickRow(*form, 0);
    QVERIFY(form->BtnWholeText->isVisible());
    QCOMPARE(form->MailText->document(), own);
}

// A body of 600,000 lines: "显示全部" returns before the body is read, the button says that the
// whole is coming, and the form's thread turns (a timer ticks) while the body is read and laid in
// a piece at a time; then the preview holds every line, and the row chosen next shows its own
// body in the preview's own document.
void tst_TfrmMiniEMail::theWholeBodyIsLaidInWhileTheFormAnswers()
{
    storeIn(mfInbox, QStringLiteral("短"));
    storeIn(mfInbox, QStringLiteral("长"));
    constexpr int count = 600000;
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Text = ? WHERE Subject = ?"),
                                        {lines.join(QLatin1Char('\n')), QStringLiteral("长")});
    auto form = openForm();
    QVERIFY(form);
    const QTextDocument *own = form->MailText->document();
    clickRow(*form, 1);
    QVERIFY(form->BtnWholeText->isVisible());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (form->isShowingWholeText())
            ++ticks;
    });
    timer.start(0);
    QTest::mouseClick(form->BtnWholeText, Qt::LeftButton);
    QVERIFY(form->isShowingWholeText());
    QVERIFY(form->MailText->document()->blockCount() < count);
    QVERIFY(!form->BtnWholeText->isEnabled());
    QCOMPARE(form->BtnWholeText->text(), QStringLiteral("正在显示全部…"));
    QTRY_VERIFY_WITH_TIMEOUT(!form->isShowingWholeText(), 60000);
    timer.stop();
    QVERIFY2(ticks > 1, "the form's thread was held while the whole body was read and laid in");
    QVERIFY(!form->BtnWholeText->isVisible());
    const QTextDocument *whole = form->MailText->document();
    QCOMPARE(whole->blockCount(), count);
    QCOMPARE(whole->findBlockByNumber(count / 2).text(), lines[count / 2]);
    QCOMPARE(whole->lastBlock().text(), lines.last());
    clickRow(*form, 0);
    QCOMPARE(form->MailText->document(), own);
    QCOMPARE(form->MailText->toPlainText().trimmed(), QStringLiteral("正文：短"));
    QVERIFY(!form->BtnWholeText->isVisible());
    QVERIFY(form->BtnWholeText->isEnabled());
}

// Another row chosen while the whole body is still read, or while it is laid in: the preview
// shows that row's body and keeps it when the read ends; the body half laid in goes.
void tst_TfrmMiniEMail::movingAwayDropsTheWholeBodyReadOrLaidIn()
{
    storeIn(mfInbox, QStringLiteral("短"));
    storeIn(mfInbox, QStringLiteral("长"));
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Text = ? WHERE Subject = ?"),
                                        {QStringList(400000, QStringLiteral("很长的正文")).join(QLatin1Char('\n')),
                                         QStringLiteral("长")});
    auto form = openForm();
    QVERIFY(form);
    const QTextDocument *own = form->MailText->document();
    // While it is read.
    clickRow(*form, 1);
    QTest::mouseClick(form->BtnWholeText, Qt::LeftButton);
    QVERIFY(form->isShowingWholeText());
    clickRow(*form, 0);
    QVERIFY(!form->isShowingWholeText());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(form->MailText->document(), own);
    QCOMPARE(form->MailText->toPlainText().trimmed(), QStringLiteral("正文：短"));
    QVERIFY(form->BtnWholeText->isEnabled());
    // While it is laid in.
    clickRow(*form, 1);
    QTest::mouseClick(form->BtnWholeText, Qt::LeftButton);
    // One turn at a time, so that the preview is left with the body half laid in.
    const QDeadlineTimer deadline(60000);
    while (form->MailText->document() == own && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QVERIFY(form->MailText->document() != own);
    QVERIFY(form->isShowingWholeText());
    clickRow(*form, 0);
    QCOMPARE(form->MailText->document(), own);
    QCOMPARE(form->MailText->toPlainText().trimmed(), QStringLiteral("正文：短"));
    // The half laid in is taken apart after it, a piece a turn.
    QTest::qWait(200);
    QCOMPARE(form->MailText->toPlainText().trimmed(), QStringLiteral("正文：短"));
    clickRow(*form, 1);
    QVERIFY(form->MailText->toPlainText().startsWith(QStringLiteral("很长的正文\n")));
}

void tst_TfrmMiniEMail::priorityIconsByLevel_data()
{
    QTest::addColumn<int>("pri");
    QTest::addColumn<int>("image"); // -1: no icon
    QTest::newRow("最高") << 0 << 2;
    QTest::newRow("高") << 1 << 2;
    QTest::newRow("普通") << 2 << -1;
    QTest::newRow("低") << 3 << 3;
    QTest::newRow("最低") << 4 << 3;
}

void tst_TfrmMiniEMail::priorityIconsByLevel()
{
    QFETCH(int, pri);
    QFETCH(int, image);
    for (int p = 0; p < 5; ++p)
        storeIn(mfInbox, QString::number(p), 7, p);
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(pri < form->EMailList->DataLink()->RecordCount());
    QCOMPARE(cellImage(*form, TfrmMiniEMail::colPRI, pri), image);
    QCOMPARE(cellImage(*form, TfrmMiniEMail::colHaveAttach, pri), -1);
}

void tst_TfrmMiniEMail::emptyFolderShowsNoIcons()
{
    auto form = openForm();
    QVERIFY(form);
    // The grid still draws its one blank row.
    QCOMPARE(cellImage(*form, TfrmMiniEMail::colPRI, 0), -1);
    QCOMPARE(cellImage(*form, TfrmMiniEMail::colHaveAttach, 0), -1);
    QCOMPARE(form->lblSubject->text(), QString());
    QVERIFY(!form->BtnAttach->isVisible());
}

int tst_TfrmMiniEMail::cellImage(TfrmMiniEMail &form, int column, int row)
{
    // The image the grid draws in the cell: the column's image list at the index its cell
    // parameters give.
    auto *col = static_cast<TQivColumn *>(form.EMailList->Columns()->Items(column));
    if (col->ImageList() != form.MailImages)
        return -2;
    TDataLink *link = form.EMailList->DataLink();
    const int active = link->ActiveRecord();
    link->SetActiveRecord(row);
    TColCellParamsEh params;
    col->FillColCellParams(&params);
    col->GetColCellParams(false, &params);
    link->SetActiveRecord(active);
    return params.ImageIndex();
}

void tst_TfrmMiniEMail::deleteMovesOrRemovesTheSelectedRows_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("choose");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("inDeleted");
    QTest::addColumn<int>("inTable");
    const QString toBin = QStringLiteral("要将已选中的邮件删除到回收站中吗？");
    const QString forGood = QStringLiteral("要彻底删除选中的邮件吗？");
    const int ctrl = int(Qt::ControlModifier);
    const int shift = int(Qt::ShiftModifier);
    const QStringList second{QStringLiteral("二")};
    const QStringList all{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    QTest::newRow("收件箱 确定") << 0 << int(mfInbox) << ctrl << int(qiv::ui::IDOK) << toBin << second << 2 << 3;
    QTest::newRow("发件箱 确定") << 1 << int(mfOutbox) << ctrl << int(qiv::ui::IDOK) << toBin << second << 2 << 3;
    QTest::newRow("已发送 确定") << 2 << int(mfSent) << ctrl << int(qiv::ui::IDOK) << toBin << second << 2 << 3;
    QTest::newRow("收件箱 取消") << 0 << int(mfInbox) << ctrl << int(qiv::ui::IDCANCEL) << toBin << all << 0 << 3;
    QTest::newRow("已删除 确定") << 3 << int(mfDeleted) << ctrl << int(qiv::ui::IDOK) << forGood << second << 1 << 1;
    QTest::newRow("草稿 确定") << 4 << int(mfDrafts) << ctrl << int(qiv::ui::IDOK) << forGood << second << 0 << 1;
    QTest::newRow("草稿 取消") << 4 << int(mfDrafts) << ctrl << int(qiv::ui::IDCANCEL) << forGood << all << 0 << 3;
    QTest::newRow("收件箱 shift 确定") << 0 << int(mfInbox) << shift << int(qiv::ui::IDOK) << toBin << QStringList() << 3 << 3;
    QTest::newRow("已删除 shift 确定") << 3 << int(mfDeleted) << shift << int(qiv::ui::IDOK) << forGood << QStringList() << 0 << 0;
}

// The first row is clicked and the third clicked with choose held: Ctrl adds the third, Shift
// the rows from the first to the third. The rows chosen are moved or deleted after one question.
void tst_TfrmMiniEMail::deleteMovesOrRemovesTheSelectedRows()
{
    QFETCH(int, tab);
    QFETCH(int, folder);
    QFETCH(int, choose);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, left);
    QFETCH(int, inDeleted);
    QFETCH(int, inTable);
    for (const char *s : {"一", "二", "三"})
        storeIn(folder, QString::fromUtf8(s));
    storeIn(mfInbox, QStringLiteral("别人的"), 8);
    auto form = openForm();
    QVERIFY(form);
    clickTab(*form, tab);
    clickRow(*form, 0);
    clickRow(*form, 2, Qt::KeyboardModifiers(choose));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.delete"), answer);
    QTest::mouseClick(form->BtnDel, Qt::LeftButton);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, question);
    QCOMPARE(answers.asked().first().caption, QStringLiteral("询问"));
    QVERIFY(QTest::qWaitFor([&] { return !form->isDeleting(); }, 60000));
    QCOMPARE(subjects(*form), left);
    qiv::data::SqlConnection &db = m_fixture->connection();
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE UID = 7 AND Type = ?"), {int(mfDeleted)}).toInt(),
             inDeleted);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE UID = 7")).toInt(), inTable);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE UID = 8")).toInt(), 1);
}

void tst_TfrmMiniEMail::deleteWithoutSelectionAsksNothing()
{
    ScriptedAnswers answers;
    {
        auto form = openForm();
        QVERIFY(form);
        QTest::mouseClick(form->BtnDel, Qt::LeftButton);
    }
    storeIn(mfInbox, QStringLiteral("一"));
    auto form = openForm();
    QVERIFY(form);
    form->EMailList->clearSelectedRows();
    QTest::mouseClick(form->BtnDel, Qt::LeftButton);
    QVERIFY(answers.asked().isEmpty());
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData")).toInt(), 1);
}

void tst_TfrmMiniEMail::deleteOfADraftAnotherProgramChangedIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    const QStringList both{QStringLiteral("他改的"), QStringLiteral("二")};
    QTest::newRow("仍然删除") << int(DesignStore::Overwrite) << QStringList{QStringLiteral("二")};
    QTest::newRow("重新载入") << int(DesignStore::Reload) << both;
    QTest::newRow("取消") << int(DesignStore::BackToEdit) << both;
}

// The draft chosen is changed by another program after the list read it: the delete asks with
// the delete's words, and only 仍然删除 deletes it, with the other program's change.
void tst_TfrmMiniEMail::deleteOfADraftAnotherProgramChangedIsAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    const int draft = storeIn(mfDrafts, QStringLiteral("一"));
    storeIn(mfDrafts, QStringLiteral("二"));
    auto form = openForm();
    QVERIFY(form);
    clickTab(*form, 4);
    clickRow(*form, 0);
    m_fixture->otherProgram()->execCommand(QStringLiteral("UPDATE MiniEMailData SET Subject = ? WHERE InnerID = ?"),
                                           {QStringLiteral("他改的"), draft});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.delete"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    QTest::mouseClick(form->BtnDel, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !form->isDeleting(); }, 60000));
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("miniEMail.delete"), QStringLiteral("design.changedElsewhere")}));
    QVERIFY(answers.asked().last().text.contains(QStringLiteral("仍然删除")));
    QCOMPARE(subjects(*form), left);
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = ?"), {int(mfDrafts)}).toInt(),
             left.size());
}

void tst_TfrmMiniEMail::deletingALargeRowLeavesTheFormAnswering_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("inDeleted");
    QTest::newRow("收件箱") << 0 << int(mfInbox) << 1;
    QTest::newRow("已删除") << 3 << int(mfDeleted) << 0;
}

// 删除 of a row of tens of megabytes returns at once: the row leaves the list, the form's thread
// turns (a timer ticks) while the database moves or frees it, and the folders then show it where
// it went.
void tst_TfrmMiniEMail::deletingALargeRowLeavesTheFormAnswering()
{
    QFETCH(int, tab);
    QFETCH(int, folder);
    QFETCH(int, inDeleted);
    storeIn(folder, QStringLiteral("大邮件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("大.bin"), {}, false, QByteArray(30000000, 'a'), {}}});
    storeIn(folder, QStringLiteral("小邮件"));
    auto form = openForm();
    QVERIFY(form);
    clickTab(*form, tab);
    clickRow(*form, 0);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.delete"), qiv::ui::IDOK);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (form->isDeleting())
            ++ticks;
    });
    timer.start(0);
    QTest::mouseClick(form->BtnDel, Qt::LeftButton);
    QVERIFY(form->isDeleting());
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("小邮件")});
    QVERIFY(QTest::qWaitFor([&] { return !form->isDeleting(); }, 60000));
    timer.stop();
    QVERIFY2(ticks > 0, "the form's thread was held while the row was deleted");
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("小邮件")});
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Type = ?"), {int(mfDeleted)}).toInt(),
             inDeleted + (folder == mfDeleted ? 1 : 0));
    clickTab(*form, 3);
    QCOMPARE(subjects(*form).contains(QStringLiteral("大邮件")), inDeleted == 1);
}

void tst_TfrmMiniEMail::keysMoveTheChosenRow()
{
    for (const char *subject : {"一", "二", "三"})
        storeIn(mfInbox, QString::fromUtf8(subject));
    auto form = openForm();
    QVERIFY(form);
    form->EMailList->setFocus();
    QTest::keyClick(form->EMailList, Qt::Key_Down);
    QCOMPARE(form->lblSubject->text(), QStringLiteral("二"));
    QCOMPARE(form->EMailList->SelectedRows().size(), 1);
    // Ctrl keeps the rows chosen while the current row moves on.
    clickRow(*form, 2, Qt::ControlModifier);
    QCOMPARE(form->EMailList->SelectedRows().size(), 2);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.delete"), qiv::ui::IDOK);
    QTest::mouseClick(form->BtnDel, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !form->isDeleting(); }, 60000));
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("一")});
    // A plain click chooses the row alone again.
    clickRow(*form, 0);
    QCOMPARE(form->EMailList->SelectedRows().size(), 1);
}

void tst_TfrmMiniEMail::titleClickSortsTheRows()
{
    for (const char *subject : {"b", "c", "a"})
        storeIn(mfInbox, QString::fromLatin1(subject));
    auto form = openForm();
    QVERIFY(form);
    clickRow(*form, 1);
    TDBGridEh *list = form->EMailList;
    const QRect title = list->CellRect(TfrmMiniEMail::colSubject + list->IndicatorOffset(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, title.center());
    QCOMPARE(subjects(*form), (QStringList{"a", "b", "c"}));
    // The row that was current is still current and chosen, and the preview shows it.
    QCOMPARE(form->lblSubject->text(), QStringLiteral("c"));
    QCOMPARE(list->SelectedRows().size(), 1);
    QCOMPARE(list->SelectedRows().first(), form->QryMailData->GetBookmark());
}

void tst_TfrmMiniEMail::doubleClickOpensTheRowsMessage()
{
    storeIn(mfInbox, QStringLiteral("第一封"));
    storeIn(mfInbox, QStringLiteral("第二封"));
    auto form = openForm();
    QVERIFY(form);
    QString opened;
    qiv::test::onModal<TfmWriteMail>([&](TfmWriteMail *w) {
        QTRY_VERIFY_WITH_TIMEOUT(!w->isLoading(), 60000);
        opened = w->EdtT->text();
        w->reject();
    });
    TDBGridEh *list = form->EMailList;
    const QRect cell = list->CellRect(TfrmMiniEMail::colSubject + list->IndicatorOffset(), 1 + list->TitleOffset());
    // A double click's first press chooses the row, the second opens it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(opened, QStringLiteral("第二封"));
    // The list is read again and keeps its row.
    QCOMPARE(form->lblSubject->text(), QStringLiteral("第二封"));
    QCOMPARE(subjects(*form), (QStringList{QStringLiteral("第一封"), QStringLiteral("第二封")}));
}

// A received message of megabytes opens at once and is read off the form's thread; 取消 while it
// is read closes it, what is read later is dropped, and the form goes on: the row opens again.
void tst_TfrmMiniEMail::closingALargeMessageWhileItIsReadIsSafe()
{
    MailStore store = m_fixture->store(7);
    TSakMsg big;
    big.From = QStringLiteral("lisi@qiv.test");
    big.Subject = QStringLiteral("大邮件");
    big.Text = QStringList(400000, QStringLiteral("一行又一行的正文，写了很多很多遍。"));
    store.storeReceived({&big}, QStringLiteral("zhangsan@qiv.test"));
    auto form = openForm();
    QVERIFY(form);
    bool wasLoading = false;
    qiv::test::onModal<TfmWriteMail>([&](TfmWriteMail *w) {
        wasLoading = w->isLoading();
        QTest::mouseClick(w->BtnCancelSend, Qt::LeftButton);
    });
    TDBGridEh *list = form->EMailList;
    const QRect cell = list->CellRect(TfrmMiniEMail::colSubject + list->IndicatorOffset(), list->TitleOffset());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(wasLoading);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(subjects(*form), QStringList{QStringLiteral("大邮件")});
    qsizetype lines = 0;
    qiv::test::onModal<TfmWriteMail>([&](TfmWriteMail *w) {
        QTRY_VERIFY_WITH_TIMEOUT(!w->isLoading(), 60000);
        lines = w->Editor->document()->blockCount();
        QTest::mouseClick(w->BtnCancelSend, Qt::LeftButton);
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(lines > 1);
}

// A received subject (or sender) of ten thousand characters shows cut with "…" on the preview's
// line: the maximised window keeps the screen's width, and the label's caption stays whole.
void tst_TfrmMiniEMail::longCaptionsNeverWidenTheWindow()
{
    const QString subject = QString(10000, QChar(0x957F)); // 长
    storeIn(mfInbox, subject);
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET SendMan = ?"), {QString(10000, QLatin1Char('s'))});
    auto form = std::make_unique<TfrmMiniEMail>(nullptr, nullptr);
    form->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    clickRow(*form, 0);
    QCoreApplication::processEvents();
    const int screenWidth = form->screen()->availableGeometry().width();
    QCOMPARE(form->lblSubject->text(), subject);
    QVERIFY2(form->minimumSizeHint().width() <= screenWidth, qPrintable(QString::number(form->minimumSizeHint().width())));
    QVERIFY2(form->width() <= screenWidth, qPrintable(QString::number(form->width())));
    QVERIFY(form->lblSubject->width() < screenWidth);
    QVERIFY(form->lblSend->width() < screenWidth);
    // The caption "收件人：" keeps its place on the window.
    QVERIFY(form->lblReceiveCaption->geometry().right() < screenWidth);
}

void tst_TfrmMiniEMail::aRecordIsNeverWrittenOver_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<bool>("send");
    QTest::newRow("inbox, send") << int(mfInbox) << true;
    QTest::newRow("inbox, save") << int(mfInbox) << false;
    QTest::newRow("sent, send") << int(mfSent) << true;
    QTest::newRow("deleted, save") << int(mfDeleted) << false;
}

// "发送(&S)" on an opened received (sent, deleted) message sends a new message made from the
// window, "保存(&H)" stores one as a draft: the record keeps its sender, its columns and its blob.
void tst_TfrmMiniEMail::aRecordIsNeverWrittenOver()
{
    QFETCH(int, folder);
    QFETCH(bool, send);
    if (send && qEnvironmentVariable("QIV_SMTP_SERVER").isEmpty())
        QFAIL("没有邮件测试服务器：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
    QString password;
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_USERS").split(QLatin1Char(',')))
        if (pair.section(QLatin1Char(':'), 0, 0) == QLatin1String("alice"))
            password = pair.section(QLatin1Char(':'), 1);
    const PasswordBox box(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("mail.key")));
    MailStore store(m_fixture->connection(), 7, &box);
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("alice");
    a.UEmail = QStringLiteral("alice@") + qEnvironmentVariable("QIV_MAIL_DOMAIN", QStringLiteral("qiv.test"));
    a.AccountName = QStringLiteral("alice");
    a.Password = password;
    a.ReceiveServ = qEnvironmentVariable("QIV_POP3_SERVER");
    a.SmtpServ = qEnvironmentVariable("QIV_SMTP_SERVER");
    a.Security = msPlainAllowed;
    const TAccountMsg alice = store.addAccount(a);
    const int record = storeIn(folder, QStringLiteral("原来的主题"));
    const QString columns = QStringLiteral("SELECT Type || '|' || Mark || '|' || SendMan || '|' || Subject || '|' || ReceiveMan "
                                           "FROM MiniEMailData WHERE InnerID = ?");
    const QString rowBefore = m_fixture->connection().scalar(columns, {record}).toString();
    const QByteArray blobBefore =
        m_fixture->connection().scalar(QStringLiteral("SELECT MailData FROM MiniEMailData WHERE InnerID = ?"), {record}).toByteArray();

    auto form = openForm();
    QVERIFY(form);
    clickTab(*form, folder == mfInbox ? 0 : folder == mfSent ? 2 : 3);
    const QString subject = QStringLiteral("转发 ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    int errors = -1;
    QString report;
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("mail.compose.saved"), qiv::ui::IDOK);
    qiv::test::onModal<TfmWriteMail>([&](TfmWriteMail *w) {
        QTRY_VERIFY_WITH_TIMEOUT(!w->isLoading(), 60000);
        QVERIFY(w->showsRecord());
        w->CombAddr->setCurrentIndex(w->CombAddr->findText(alice.MailMark));
        w->EdtR->setText(alice.UEmail);
        w->EdtT->setText(subject);
        if (send) {
            awaitSendReceive(errors, report);
            QTest::mouseClick(w->BtnSend, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->BtnSave, Qt::LeftButton);
            QTest::mouseClick(w->BtnCancelSend, Qt::LeftButton);
        }
    });
    TDBGridEh *list = form->EMailList;
    const QRect cell = list->CellRect(TfrmMiniEMail::colSubject + list->IndicatorOffset(), list->TitleOffset());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    if (send)
        QVERIFY2(errors == 0, qPrintable(report));

    QCOMPARE(m_fixture->connection().scalar(columns, {record}).toString(), rowBefore);
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT MailData FROM MiniEMailData WHERE InnerID = ?"), {record}).toByteArray(),
             blobBefore);
    QCOMPARE(m_fixture->connection()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Subject = ? AND Type = ? AND InnerID <> ?"),
                         {subject, int(send ? mfSent : mfDrafts), record})
                 .toInt(),
             1);
    std::unique_ptr<TSakMsg> made = store.message(
        m_fixture->connection().scalar(QStringLiteral("SELECT InnerID FROM MiniEMailData WHERE Subject = ?"), {subject}).toInt());
    QVERIFY(made);
    QCOMPARE(made->SendTo, alice.UEmail);
    if (send)
        QCOMPARE(made->From, alice.UEmail);
}

void tst_TfrmMiniEMail::accountEntriesFollowTheFixedOnes()
{
    {
        auto form = openForm();
        QVERIFY(form);
        QCOMPARE(menuCaptions(*form->PopupReceiveSend), (QStringList{QStringLiteral("发送和接收全部邮件"), QStringLiteral("接收全部邮件(&R)"),
                                                   QStringLiteral("发送全部邮件(&S)"), QStringLiteral("-")}));
    }
    MailStore store = m_fixture->store(7);
    for (const char *address : {"zhangsan@qiv.test", "lisi@qiv.test"}) {
        MailAccountSettings a;
        a.DisplayName = QStringLiteral("张三");
        a.UEmail = QString::fromLatin1(address);
        a.AccountName = a.UEmail.section(QLatin1Char('@'), 0, 0);
        a.ReceiveServ = QStringLiteral("pop.qiv.test");
        a.SmtpServ = QStringLiteral("smtp.qiv.test");
        store.addAccount(a);
    }
    auto form = openForm();
    QVERIFY(form);
    const QStringList entries = menuCaptions(*form->PopupReceiveSend);
    QCOMPARE(entries.size(), 6);
    QCOMPARE(form->accounts().size(), 2);
    // One entry per account, in the order of the account list.
    QCOMPARE(entries.at(4), form->accounts().at(0).MailMark);
    QCOMPARE(entries.at(5), form->accounts().at(1).MailMark);
    QCOMPARE(QSet<QString>({entries.at(4), entries.at(5)}),
             QSet<QString>({QStringLiteral("zhangsan@qiv.test"), QStringLiteral("lisi@qiv.test")}));
}

void tst_TfrmMiniEMail::accountDialogChangesReachTheMenu()
{
    MailStore store = m_fixture->store(7);
    for (const char *address : {"a@qiv.test", "b@qiv.test"}) {
        MailAccountSettings a;
        a.DisplayName = QStringLiteral("张三");
        a.UEmail = QString::fromLatin1(address);
        a.AccountName = QStringLiteral("zs");
        a.ReceiveServ = QStringLiteral("pop.qiv.test");
        a.SmtpServ = QStringLiteral("smtp.qiv.test");
        store.addAccount(a);
    }
    auto form = openForm();
    QVERIFY(form);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("viewAccount.delete"), qiv::ui::IDOK);
    qiv::test::onModal<TfmViewAccount>([](TfmViewAccount *list) {
        // Delete the first account, add one, and delete nothing else.
        QTableWidget *grid = list->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
        QTest::mouseClick(list->BtnDelAccount, Qt::LeftButton);
        qiv::test::onModal<TfmMailAccount>(
            [](TfmMailAccount *w) {
                qiv::test::finishAccountWizard(w, QStringLiteral("c@qiv.test"));
            },
            list);
        QTest::mouseClick(list->BtnAddAccount, Qt::LeftButton);
        QTest::mouseClick(list->BtnClose, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnAccount, Qt::LeftButton);
    QCOMPARE(answers.asked().size(), 1);
    const QStringList entries = menuCaptions(*form->PopupReceiveSend);
    QCOMPARE(entries.size(), 6);
    QCOMPARE(entries.at(4), QStringLiteral("b@qiv.test"));
    QCOMPARE(entries.at(5), QStringLiteral("c@qiv.test"));
    QStringList marks;
    for (const TAccountMsg &a : form->accounts())
        marks << a.MailMark;
    QCOMPARE(marks, (QStringList{QStringLiteral("b@qiv.test"), QStringLiteral("c@qiv.test")}));
    // The new account works at once: the entry's account is known with its servers.
    QCOMPARE(form->accounts().last().SmtpServ, QStringLiteral("smtp.qiv.test"));
}

// An account sealed with another key (another computer) has lost its password; typed again in its
// "属性", the open form sends and receives with it at once.
void tst_TfrmMiniEMail::passwordTypedAgainInThePropertiesCountsAtOnce()
{
    MailAccountSettings a;
    a.DisplayName = QStringLiteral("张三");
    a.UEmail = QStringLiteral("a@qiv.test");
    a.AccountName = QStringLiteral("zs");
    a.Password = QStringLiteral("old");
    a.ReceiveServ = QStringLiteral("pop.qiv.test");
    a.SmtpServ = QStringLiteral("smtp.qiv.test");
    m_fixture->store(7).addAccount(a);
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(form->accounts().value(0).PasswordLost);
    qiv::test::onModal<TfmViewAccount>([](TfmViewAccount *list) {
        QTableWidget *grid = list->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 0)).center());
        qiv::test::onModal<TfmAccountProperty>(
            [](TfmAccountProperty *property) {
                property->EdtAccountPswd->clear();
                QTest::keyClicks(property->EdtAccountPswd, QStringLiteral("typed-again"));
                QTest::mouseClick(property->BtnOK, Qt::LeftButton);
            },
            list);
        QTest::mouseClick(list->BtnPropAccount, Qt::LeftButton);
        QTest::mouseClick(list->BtnClose, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnAccount, Qt::LeftButton);
    QCOMPARE(form->accounts().size(), 1);
    QCOMPARE(form->accounts().at(0).AccountPswd, QStringLiteral("typed-again"));
    QVERIFY(!form->accounts().at(0).PasswordLost);
}

void tst_TfrmMiniEMail::ctrlMRunsTheMenusFirstItem()
{
    auto form = openForm();
    QVERIFY(form);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    int clicks = 0;
    form->miSendReceiveAll->OnClick = [&](QObject *) { ++clicks; };
    // The short cut works with the menu closed, as the item is now.
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(clicks, 1);
    form->miSendReceiveAll->SetEnabled(false);
    QTest::keyClick(form.get(), Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(clicks, 1);
}

// Against the loopback servers of scripts/mail-servers.sh: the entry of one account in the
// drop-down of "发送/接收" fetches that account's waiting mail into the list, and no other's.
void tst_TfrmMiniEMail::accountEntryReceivesThatAccountsMail()
{
    if (qEnvironmentVariable("QIV_SMTP_SERVER").isEmpty())
        QFAIL("没有邮件测试服务器：请用 scripts/test.sh 运行，或先 eval \"$(bash scripts/mail-servers.sh start)\"");
    QHash<QString, QString> passwords;
    for (const QString &pair : qEnvironmentVariable("QIV_MAIL_USERS").split(QLatin1Char(',')))
        passwords.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
    // The accounts are stored as the form reads them: passwords sealed with the person's key.
    const PasswordBox box(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("mail.key")));
    MailStore store(m_fixture->connection(), 7, &box);
    QHash<QString, TAccountMsg> accounts;
    for (const QString &user : {QStringLiteral("alice"), QStringLiteral("bob")}) {
        MailAccountSettings a;
        a.DisplayName = user;
        a.UEmail = user + QLatin1Char('@') + qEnvironmentVariable("QIV_MAIL_DOMAIN");
        a.AccountName = user;
        a.Password = passwords.value(user);
        a.ReceiveServ = qEnvironmentVariable("QIV_POP3_SERVER");
        a.SmtpServ = qEnvironmentVariable("QIV_SMTP_SERVER");
        a.Security = msPlainAllowed;
        accounts.insert(user, store.addAccount(a));
    }
    // A message waits for Bob on the server.
    TSakMsg msg;
    msg.From = accounts[QStringLiteral("bob")].UEmail;
    msg.SendTo = msg.From;
    msg.Subject = QStringLiteral("菜单 ") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    MailTransport().send(msg, accounts[QStringLiteral("bob")]);
    QDeadlineTimer delivered(15000);
    bool waiting = false;
    while (!waiting && !delivered.hasExpired()) {
        for (const auto &m : MailTransport().receive(accounts[QStringLiteral("bob")], {}))
            waiting = waiting || m->Subject == msg.Subject;
        if (!waiting)
            QThread::msleep(200);
    }
    QVERIFY(waiting);
    auto form = openForm();
    QVERIFY(form);
    QMenu *dropDown = form->tbSendReceive->menu();
    QMetaObject::invokeMethod(dropDown, "aboutToShow");
    QAction *bobsEntry = nullptr;
    for (QAction *a : dropDown->actions())
        if (a->text() == accounts[QStringLiteral("bob")].MailMark)
            bobsEntry = a;
    QVERIFY(bobsEntry);
    int errors = -1;
    QString report;
    awaitSendReceive(errors, report);
    bobsEntry->trigger();
    QVERIFY2(errors == 0, qPrintable(report));
    // Bob's box keeps the mail of earlier runs: the new row is looked for among all the list's rows.
    QVERIFY(form->QryMailData->Locate(QStringLiteral("Subject"), msg.Subject, {}));
    QCOMPARE(form->QryMailData->FieldByName(QStringLiteral("Mark"))->AsString(), accounts[QStringLiteral("bob")].MailMark);
    QCOMPARE(m_fixture->connection().scalar(QStringLiteral("SELECT COUNT(*) FROM MiniEMailData WHERE Mark = ?"),
                                            {accounts[QStringLiteral("alice")].MailMark}).toInt(),
             0);
}

void tst_TfrmMiniEMail::optionButtonOpensTheOptions()
{
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(!form->BtnOption->isVisible());
    // Scripts can show the hidden button.
    form->BtnOption->show();
    bool opened = false;
    qiv::test::onModal<TfmEMailOption>([&](TfmEMailOption *options) {
        opened = true;
        QTest::mouseClick(options->BtnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnOption, Qt::LeftButton);
    QVERIFY(opened);
}

void tst_TfrmMiniEMail::attachmentIsSavedUnderItsBaseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("overwrite");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray content("\x00\x01二进制内容", 15);
    QTest::newRow("plain") << QStringLiteral("报告.txt") << QStringLiteral("报告.txt") << false << 0 << content;
    QTest::newRow("windows folders") << QStringLiteral("..\\..\\windows\\报告.txt") << QStringLiteral("报告.txt") << false << 0
                                     << content;
    QTest::newRow("unix folders") << QStringLiteral("../../etc/passwd") << QStringLiteral("passwd") << false << 0 << content;
    QTest::newRow("existing, replaced") << QStringLiteral("报告.txt") << QStringLiteral("报告.txt") << true << int(qiv::ui::IDYES)
                                        << content;
    QTest::newRow("existing, kept") << QStringLiteral("报告.txt") << QStringLiteral("报告.txt") << true << int(qiv::ui::IDNO)
                                    << QByteArray("旧的");
}

void tst_TfrmMiniEMail::attachmentIsSavedUnderItsBaseName()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(bool, exists);
    QFETCH(int, overwrite);
    QFETCH(QByteArray, expected);
    const QByteArray content("\x00\x01二进制内容", 15);
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("不要.txt"), {}, false, QByteArray("no"), {}}, TSakAttachment{name, {}, false, content, {}}});
    QTemporaryDir dir;
    const QString target = dir.filePath(base);
    if (exists) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("旧的");
    }
    QString suggested;
    TfrmMiniEMail::savePathChooser() = [&](QWidget *, const QString &path) {
        suggested = path;
        return dir.filePath(QFileInfo(path).fileName());
    };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(form->BtnAttach->isVisible());
    // Read and filled twice: the entries of the first filling go.
    QVERIFY(listAttachments(*form));
    QVERIFY(listAttachments(*form));
    TMenuItem *items = form->PopupSaveAttach->Items();
    // "保存附件...", the separator, then one entry per attachment.
    QCOMPARE(menuCaptions(*form->PopupSaveAttach), (QStringList{QStringLiteral("保存附件..."), QStringLiteral("-"),
                                                                QStringLiteral("不要.txt"), name}));
    // A file kind the desktop knows shows its icon from the menu's images.
    QVERIFY(items->Items(2)->ImageIndex() >= 0);
    QVERIFY(items->Items(2)->ImageIndex() < form->AttachImages->Count());
    ScriptedAnswers answers;
    if (exists)
        answers.answer(QStringLiteral("miniEMail.overwrite"), overwrite);
    items->Items(3)->Click();
    // Written off the form's thread as all of them are: the click returns with the button waiting.
    QVERIFY(form->isSavingAttachments());
    QVERIFY(!form->BtnAttach->isEnabled());
    QVERIFY(QTest::qWaitFor([&] { return !form->isSavingAttachments(); }, 60000));
    QCOMPARE(QFileInfo(suggested).fileName(), base);
    QCOMPARE(answers.asked().size(), exists ? 1 : 0);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), expected);
    // Nothing was written outside the folder chosen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{base});
}

void tst_TfrmMiniEMail::saveAttachmentsEntrySavesThemAll_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

// "保存附件..." writes every attachment into the folder chosen; the dialogs start in the documents
// folder, or in the home folder when there is none, never in the program's working folder.
void tst_TfrmMiniEMail::saveAttachmentsEntrySavesThemAll()
{
    QFETCH(bool, documents);
    QTemporaryDir home;
    QTemporaryDir target;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString start = documents ? QDir(home.path()).filePath(QStringLiteral("Documents")) : home.path();
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("甲.txt"), {}, false, QByteArray("one"), {}},
             TSakAttachment{QStringLiteral("..\\乙.txt"), {}, false, QByteArray("two"), {}}});
    QString folderStart;
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &from) {
        folderStart = from;
        return target.path();
    };
    QString suggested;
    TfrmMiniEMail::savePathChooser() = [&](QWidget *, const QString &path) {
        suggested = path;
        return QString();
    };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    QVERIFY(saveAll(*form));
    QCOMPARE(folderStart, start);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("乙.txt"), QStringLiteral("甲.txt")}));
    QFile one(QDir(target.path()).filePath(QStringLiteral("甲.txt")));
    QVERIFY(one.open(QIODevice::ReadOnly));
    QCOMPARE(one.readAll(), QByteArray("one"));
    QFile two(QDir(target.path()).filePath(QStringLiteral("乙.txt")));
    QVERIFY(two.open(QIODevice::ReadOnly));
    QCOMPARE(two.readAll(), QByteArray("two"));
    // One attachment's own entry starts in the same folder.
    form->PopupSaveAttach->Items()->Items(2)->Click();
    QCOMPARE(QFileInfo(suggested).absolutePath(), start);
    QVERIFY(answers.asked().isEmpty());
}

// The names a sender chose are saved without what would hide the file (a leading dot), show it
// as another (a direction override) or break it over lines; a name that is there already is asked
// about. Saved into the home folder, a ".bash_aliases" would be read by the next shell unseen.
void tst_TfrmMiniEMail::savedNamesAreCleanedAndExistingOnesAsked()
{
    QTemporaryDir home;
    QVERIFY(writeFile(QDir(home.path()).filePath(QStringLiteral("报告.txt")), "旧的"));
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral(".bash_aliases"), {}, false, QByteArray("alias ls='rm -rf ~'"), {}},
             TSakAttachment{QStringLiteral("fdtest\u202Egpj.exe\u200B"), {}, false, QByteArray("exe"), {}},
             TSakAttachment{QStringLiteral("第一行\n第二行\r.txt"), {}, false, QByteArray("lines"), {}},
             TSakAttachment{QStringLiteral("..\\\u2066.profile"), {}, false, QByteArray("profile"), {}},
             TSakAttachment{QStringLiteral("报告.txt"), {}, false, QByteArray("新的"), {}}});
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &) { return home.path(); };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.overwrite"), qiv::ui::IDNO);
    QVERIFY(saveAll(*form));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.overwrite")});
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("报告.txt")));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("bash_aliases"), QStringLiteral("fdtestgpj.exe"), QStringLiteral("profile"),
                          QStringLiteral("报告.txt"), QStringLiteral("第一行第二行.txt")}));
    QCOMPARE(readFile(QDir(home.path()).filePath(QStringLiteral("bash_aliases"))), QByteArray("alias ls='rm -rf ~'"));
    QCOMPARE(readFile(QDir(home.path()).filePath(QStringLiteral("报告.txt"))), QByteArray("旧的"));
}

void tst_TfrmMiniEMail::savingAllAsksOnceAboutTheNamesAlreadyThere_data()
{
    QTest::addColumn<int>("there");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    const QString one = QStringLiteral("miniEMail.overwrite");
    const QString many = QStringLiteral("miniEMail.overwriteAll");
    QTest::newRow("none there") << 0 << QString() << 0 << false;
    QTest::newRow("one there, replaced") << 1 << one << int(qiv::ui::IDYES) << true;
    QTest::newRow("one there, kept") << 1 << one << int(qiv::ui::IDNO) << false;
    QTest::newRow("many there, all replaced") << 4 << many << int(qiv::ui::IDYES) << true;
    QTest::newRow("many there, skipped") << 4 << many << int(qiv::ui::IDNO) << false;
    QTest::newRow("many there, stopped") << 4 << many << int(qiv::ui::IDCANCEL) << false;
}

// "保存附件..." into a folder that holds some of the names already asks once, whatever their
// number: one by its name, several together (replace all, skip them, stop); the names that were
// not there are saved in every case, and those there are written over only on 是.
void tst_TfrmMiniEMail::savingAllAsksOnceAboutTheNamesAlreadyThere()
{
    QFETCH(int, there);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QTemporaryDir folder;
    QList<TSakAttachment> attachments;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("附件%1.txt").arg(i);
        attachments.append(TSakAttachment{name, {}, false, QByteArray("新的") + QByteArray::number(i), {}});
        if (i < there)
            QVERIFY(writeFile(folder.filePath(name), "旧的"));
    }
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal, attachments);
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &) { return folder.path(); };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    if (!question.isEmpty())
        answers.answer(question, answer);
    QVERIFY(saveAll(*form));
    QCOMPARE(answers.askedContexts(), question.isEmpty() ? QStringList() : QStringList{question});
    if (there > 1)
        QVERIFY2(answers.asked().front().text.contains(QString::number(there)), qPrintable(answers.asked().front().text));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(readFile(folder.filePath(QStringLiteral("附件%1.txt").arg(i))),
                 i < there && !replaced ? QByteArray("旧的") : QByteArray("新的") + QByteArray::number(i));
}

// Two attachments of one name, and unnamed ones (whose "附件N" another attachment may bear), are
// listed and saved each under a name of its own: none replaces another, none is left out, and
// nothing is asked.
void tst_TfrmMiniEMail::duplicateAndUnnamedAttachmentsKeepNamesOfTheirOwn()
{
    QTemporaryDir folder;
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("a.txt"), {}, false, QByteArray("one"), {}},
             TSakAttachment{QStringLiteral("a.txt"), {}, false, QByteArray("two"), {}},
             TSakAttachment{QString(), {}, false, QByteArray("three"), {}},
             TSakAttachment{QStringLiteral("附件3"), {}, false, QByteArray("four"), {}},
             TSakAttachment{QString(), {}, false, QByteArray("five"), {}}});
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &) { return folder.path(); };
    QString suggested;
    TfrmMiniEMail::savePathChooser() = [&](QWidget *, const QString &path) {
        suggested = path;
        return QString();
    };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("a (2).txt"), QStringLiteral("附件3"),
                            QStringLiteral("附件3 (2)"), QStringLiteral("附件5")};
    QCOMPARE(menuCaptions(*form->PopupSaveAttach), QStringList({QStringLiteral("保存附件..."), QStringLiteral("-")}) + names);
    // An entry offers the attachment under the name listed.
    form->PopupSaveAttach->Items()->Items(3)->Click();
    QCOMPARE(QFileInfo(suggested).fileName(), names[1]);
    form->PopupSaveAttach->Items()->Items(6)->Click();
    QCOMPARE(QFileInfo(suggested).fileName(), names[4]);
    ScriptedAnswers answers;
    QVERIFY(saveAll(*form));
    QCOMPARE(answers.askedContexts(), QStringList());
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), sorted);
    const QList<QByteArray> contents{"one", "two", "three", "four", "five"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(readFile(QDir(folder.path()).filePath(names[i])), contents[i]);
}

// A link put where the folder chosen stands (a member's, in a shared folder, to a colleague's
// ~/.config) receives nothing: the box says why, and the folder it points at stays empty.
void tst_TfrmMiniEMail::allAttachmentsGoOnlyIntoTheFolderChosen()
{
    if (::geteuid() != 0)
        QSKIP("only the administrator makes a link that another account owns");
    QTemporaryDir shared;
    QTemporaryDir config;
    const QString chosen = QDir(shared.path()).filePath(QStringLiteral("附件"));
    QCOMPARE(::symlink(QFile::encodeName(config.path()).constData(), QFile::encodeName(chosen).constData()), 0);
    // The member who made it: the account nobody.
    QCOMPARE(::lchown(QFile::encodeName(chosen).constData(), 65534, 65534), 0);
    storeIn(mfInbox, QStringLiteral("两个附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("a.desktop"), {}, false, QByteArray("[Desktop Entry]"), {}},
             TSakAttachment{QStringLiteral("b.txt"), {}, false, QByteArray("two"), {}}});
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &) { return chosen; };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.saveFailed"), qiv::ui::IDOK);
    QVERIFY(saveAll(*form));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.saveFailed")});
    QVERIFY2(answers.asked()[0].text.contains(QStringLiteral("符号链接")), qPrintable(answers.asked()[0].text));
    QCOMPARE(QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A message of two hundred thousand parts lists a few in the attachment menu and all of them in
// one window of their own, which opens at once; an attachment chosen there is saved.
void tst_TfrmMiniEMail::manyAttachmentsOpenAsOneList()
{
    constexpr int parts = 200000;
    storeManyAttachments(parts);
    QTemporaryDir folder;
    TfrmMiniEMail::savePathChooser() = [&](QWidget *, const QString &path) {
        return QDir(folder.path()).filePath(QFileInfo(path).fileName());
    };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(form->BtnAttach->isVisible());
    QVERIFY(listAttachments(*form));
    TMenuItem *items = form->PopupSaveAttach->Items();
    QVERIFY2(items->Count() < 40, qPrintable(QString::number(items->Count())));
    TMenuItem *all = items->Items(items->Count() - 1);
    QCOMPARE(all->Caption(), QStringLiteral("全部附件（共 %1 个）...").arg(parts));
    int listed = 0;
    qiv::test::onModal<AttachmentList>([&](AttachmentList *list) {
        listed = list->List->model()->rowCount();
        list->List->setCurrentIndex(list->List->model()->index(parts - 1, 0));
        QTest::mouseClick(list->BtnSave, Qt::LeftButton);
        QTest::mouseClick(list->BtnClose, Qt::LeftButton);
    });
    all->Click();
    QVERIFY(QTest::qWaitFor([&] { return !form->isSavingAttachments(); }, 60000));
    QCOMPARE(listed, parts);
    QCOMPARE(readFile(QDir(folder.path()).filePath(QStringLiteral("第%1部分.txt").arg(parts - 1))),
             QByteArray::number(parts - 1));
}

// "保存附件..." for 20,000 attachments returns before they are written: the button waits and says
// so, the form shows the busy cursor and its thread turns (a timer ticks) while the files are
// written elsewhere; a name already there is asked about once the others are written, and every
// attachment ends in the folder.
void tst_TfrmMiniEMail::savingAllAttachmentsLeavesTheFormAnswering()
{
    constexpr int parts = 20000;
    storeManyAttachments(parts);
    QTemporaryDir folder;
    QVERIFY(writeFile(QDir(folder.path()).filePath(QStringLiteral("第7部分.txt")), "旧的"));
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &) { return folder.path(); };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.overwrite"), qiv::ui::IDYES);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (form->isSavingAttachments())
            ++ticks;
    });
    timer.start(0);
    form->PopupSaveAttach->Items()->Items(0)->Click();
    QVERIFY(form->isSavingAttachments());
    QVERIFY(!form->BtnAttach->isEnabled());
    QCOMPARE(form->BtnAttach->Hint(), QStringLiteral("正在保存附件…"));
    QCOMPARE(form->cursor().shape(), Qt::BusyCursor);
    QVERIFY(answers.asked().isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return !form->isSavingAttachments(); }, 60000));
    timer.stop();
    QVERIFY2(ticks > 0, "the form's thread was held while the attachments were written");
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.overwrite")});
    QVERIFY(answers.asked().front().text.contains(QStringLiteral("第7部分.txt")));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), parts);
    QCOMPARE(readFile(QDir(folder.path()).filePath(QStringLiteral("第7部分.txt"))), QByteArray("7"));
    QCOMPARE(readFile(QDir(folder.path()).filePath(QStringLiteral("第19999部分.txt"))), QByteArray("19999"));
    QVERIFY(form->BtnAttach->isEnabled());
    QCOMPARE(form->BtnAttach->Hint(), QStringLiteral("附件"));
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
}

// A received message with an attachment of tens of megabytes: the button waits and the form shows
// the busy cursor while the message is read and decoded elsewhere, the form's thread turns (a
// timer ticks), and then the menu offers the attachment whole, as before.
void tst_TfrmMiniEMail::attachmentsAreReadOffTheFormsThread()
{
    const QByteArray content(40 << 20, '\x5A');
    storeIn(mfInbox, QStringLiteral("大附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("大文件.bin"), {}, false, content, {}}});
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(form->BtnAttach->isVisible());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (form->isReadingAttachments())
            ++ticks;
    });
    timer.start(0);
    QTest::mouseClick(form->BtnAttach, Qt::LeftButton);
    // The click returns before the message is there.
    QVERIFY(form->isReadingAttachments());
    QVERIFY(!form->BtnAttach->isEnabled());
    QCOMPARE(form->BtnAttach->Hint(), QStringLiteral("正在读取附件…"));
    QCOMPARE(form->cursor().shape(), Qt::BusyCursor);
    QVERIFY(QTest::qWaitFor([&] { return !form->isReadingAttachments(); }, 60000));
    timer.stop();
    QVERIFY2(ticks > 0, "the form's thread was held while the attachments were read");
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QApplication::activePopupWidget()->close();
    QCOMPARE(menuCaptions(*form->PopupSaveAttach),
             (QStringList{QStringLiteral("保存附件..."), QStringLiteral("-"), QStringLiteral("大文件.bin")}));
    QVERIFY(form->currentMessage());
    QCOMPARE(form->currentMessage()->Attachments.size(), 1);
    QVERIFY(form->currentMessage()->Attachments[0].BodyBin == content);
    QVERIFY(form->BtnAttach->isEnabled());
    QCOMPARE(form->BtnAttach->Hint(), QStringLiteral("附件"));
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
}

// A row another program deleted since the list was read: "显示全部" says why in Chinese, and the
// preview keeps what it showed, with the button to try again.
void tst_TfrmMiniEMail::theWholeBodyOfARowGoneSaysWhy()
{
    const int id = storeIn(mfInbox, QStringLiteral("长"));
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Text = ? WHERE InnerID = ?"),
                                        {QString(kMostShownChars * 2, QLatin1Char('x')), id});
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(form->BtnWholeText->isVisible());
    const QString shown = form->MailText->toPlainText();
    m_fixture->otherProgram()->execCommand(QStringLiteral("DELETE FROM MiniEMailData WHERE InnerID = ?"), {id});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.wholeTextFailed"), qiv::ui::IDOK);
    QTest::mouseClick(form->BtnWholeText, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.wholeTextFailed")}, 60000);
    QCOMPARE(answers.asked().front().text, QStringLiteral("正文没有全部读出：这封邮件已不在邮箱中。"));
    QCOMPARE(form->MailText->toPlainText(), shown);
    QVERIFY(form->BtnWholeText->isVisible());
    QVERIFY(form->BtnWholeText->isEnabled());
    QCOMPARE(form->BtnWholeText->text(), wholeTextCaption(kMostShownChars * 2));
}

// The names the attachments are saved under come with the read, made on the pool's thread: a
// message of hundreds of thousands of parts takes a second to name, which the form's thread does
// not spend. (This thread runs no event between the read and its result.)
void tst_TfrmMiniEMail::attachmentNamesComeWithTheRead()
{
    const int id = storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
                           {TSakAttachment{QStringLiteral("a.txt"), {}, false, QByteArray("one"), {}},
                            TSakAttachment{QStringLiteral("a.txt"), {}, false, QByteArray("two"), {}},
                            TSakAttachment{QString(), {}, false, QByteArray("three"), {}},
                            TSakAttachment{QStringLiteral("../b.txt"), {}, false, QByteArray("four"), {}}});
    MailStore store = m_fixture->store(7);
    QFuture<TfrmMiniEMail::MessageRead> read = TfrmMiniEMail::readMessage(store.receivedIdsSource(), id);
    read.waitForFinished();
    const TfrmMiniEMail::MessageRead result = read.result();
    QVERIFY(result.Loaded.Msg);
    QCOMPARE(result.Loaded.Msg->Attachments.size(), 4);
    QCOMPARE(result.Names, (QStringList{QStringLiteral("a.txt"), QStringLiteral("a (2).txt"), QStringLiteral("附件3"),
                                        QStringLiteral("b.txt")}));
}

// A row left while its attachments are read: what is read is dropped, no menu shows, and the
// button works again for the row now current.
void tst_TfrmMiniEMail::movingToAnotherRowDropsTheAttachmentsRead()
{
    storeIn(mfInbox, QStringLiteral("小附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("小.txt"), {}, false, QByteArray("small"), {}}});
    storeIn(mfInbox, QStringLiteral("大附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{QStringLiteral("大.bin"), {}, false, QByteArray(40 << 20, 'x'), {}}});
    auto form = openForm();
    QVERIFY(form);
    clickRow(*form, 1);
    QTest::mouseClick(form->BtnAttach, Qt::LeftButton);
    QVERIFY(form->isReadingAttachments());
    clickRow(*form, 0);
    QVERIFY(!form->isReadingAttachments());
    QVERIFY(form->BtnAttach->isEnabled());
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(!form->currentMessage());
    QVERIFY(listAttachments(*form));
    QCOMPARE(menuCaptions(*form->PopupSaveAttach), (QStringList{QStringLiteral("保存附件..."), QStringLiteral("-"), QStringLiteral("小.txt")}));
}

// A row another program deleted since the list was read: the read fails on its thread and the
// user is told why, in Chinese; the form goes on.
void tst_TfrmMiniEMail::attachmentsOfARowGoneSayWhy()
{
    const int id = storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
                           {TSakAttachment{QStringLiteral("表.xls"), {}, false, QByteArray("x"), {}}});
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(form->BtnAttach->isVisible());
    m_fixture->otherProgram()->execCommand(QStringLiteral("DELETE FROM MiniEMailData WHERE InnerID = ?"), {id});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.attachFailed"), qiv::ui::IDOK);
    QTest::mouseClick(form->BtnAttach, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !form->isReadingAttachments(); }, 60000));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.attachFailed")});
    QCOMPARE(answers.asked().front().text, QStringLiteral("附件没有读出：这封邮件已不在邮箱中。"));
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(form->BtnAttach->isEnabled());
    QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
}

// The list's rows hold the columns it shows, never a body or a stored message: each row's columns
// are as stored, and the preview reads the body of the row it shows.
void tst_TfrmMiniEMail::theListHoldsItsColumnsAndThePreviewOneBody()
{
    storeIn(mfInbox, QStringLiteral("第一封"), 7, TSakMsg::prHigh);
    storeIn(mfInbox, QStringLiteral("第二封"), 7, TSakMsg::prLow,
            {TSakAttachment{QStringLiteral("表.xls"), {}, false, QByteArray("x"), {}}});
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Text = ? WHERE Subject = ?"),
                                        {QString(3 << 20, QChar(0x6587)), QStringLiteral("第一封")}); // 文
    auto form = openForm();
    QVERIFY(form);
    TClientDataSet *rows = form->QryMailData;
    QVERIFY(!rows->FindField(QStringLiteral("Text")));
    QVERIFY(!rows->FindField(QStringLiteral("MailData")));
    QSqlQuery stored = m_fixture->connection().exec(
        QStringLiteral("SELECT InnerID, Mark, Type, HaveAttach, PRI, ReceiveMan, Subject, ReceiveTime, SendMan FROM MiniEMailData "
                       "ORDER BY InnerID"));
    for (int row = 0; row < 2; ++row) {
        QVERIFY(stored.next());
        clickRow(*form, row);
        for (int c = 0; c < 9; ++c) {
            const QString name = stored.record().fieldName(c);
            if (name == QLatin1String("HaveAttach"))
                QCOMPARE(rows->FieldByName(name)->AsBoolean(), stored.value(c).toBool());
            else
                QCOMPARE(rows->FieldByName(name)->AsString(), stored.value(c).toString());
        }
    }
    QVERIFY(form->MailText->toPlainText().contains(QStringLiteral("正文：第二封")));
    QVERIFY(!form->BtnWholeText->isVisible());
    clickRow(*form, 0);
    QCOMPARE(form->MailText->toPlainText().left(3), QString(3, QChar(0x6587)));
    QVERIFY(form->MailText->toPlainText().size() < kMostShownChars + kMostShownChars / kLongestShownLine + 2);
    QVERIFY(form->BtnWholeText->isVisible());
    QCOMPARE(form->BtnWholeText->text(), wholeTextCaption(3 << 20));
}

// A subject of ten megabytes: the list and the preview show one line of it, cut, and the
// preview label asks its layout for no more than a line's width.
void tst_TfrmMiniEMail::aSubjectOfMegabytesShowsAsOneCutLine()
{
    const QString subject = QStringLiteral("主题\n") + QString(10 << 20, QLatin1Char('x'));
    storeIn(mfInbox, subject);
    m_fixture->connection().execCommand(QStringLiteral("UPDATE MiniEMailData SET Text = ?"), {QStringLiteral("正文")});
    auto form = std::make_unique<TfrmMiniEMail>(nullptr, nullptr);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    clickRow(*form, 0);
    QCoreApplication::processEvents();
    QCOMPARE(form->lblSubject->sizeHint().height(), form->lblSend->sizeHint().height());
    QCOMPARE(form->lblSubject->text(), subject);
    form->EMailList->grab();
    form->lblSubject->grab();
}

// A save never writes through a link somebody put in the folder, nor into a FIFO; an attachment
// that cannot be written stops none of the others, and each failure is named with its reason in
// Chinese.
void tst_TfrmMiniEMail::savesIntoAFolderHoldingALinkAndAFifo()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString privateFile = elsewhere.filePath(QStringLiteral("私人文件"));
    QVERIFY(writeFile(privateFile, "别人的"));
    QVERIFY(QFile::link(privateFile, folder.filePath(QStringLiteral("链接.txt"))));
    qiv::test::FifoPartner fifo(folder.filePath(QStringLiteral("管道.txt")), qiv::test::FifoPartner::End::Reader);
    QVERIFY(fifo.made());
    const QString longName = QString(300, QLatin1Char('x')) + QStringLiteral(".txt");
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal,
            {TSakAttachment{longName, {}, false, QByteArray("long"), {}},
             TSakAttachment{QStringLiteral("链接.txt"), {}, false, QByteArray("through the link"), {}},
             TSakAttachment{QStringLiteral("管道.txt"), {}, false, QByteArray("into the FIFO"), {}},
             TSakAttachment{QStringLiteral("好.txt"), {}, false, QByteArray("good"), {}}});
    TfrmMiniEMail::saveFolderChooser() = [&](QWidget *, const QString &) { return folder.path(); };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    // Both names are there, a link and a FIFO: nothing asks whether to replace them, since no
    // answer would write there; the one box says why each was not saved.
    answers.answer(QStringLiteral("miniEMail.saveFailed"), qiv::ui::IDOK);
    QVERIFY(saveAll(*form));
    QCOMPARE(readFile(privateFile), QByteArray("别人的"));
    QCOMPARE(fifo.received(), qint64(0));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("好.txt"))), QByteArray("good"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.saveFailed")});
    const QString said = answers.asked().back().text;
    for (const QString &part : {QStringLiteral("文件名太长"), QStringLiteral("“链接.txt”：它是一个符号链接"),
                                QStringLiteral("“管道.txt”：它不是普通文件")})
        QVERIFY2(said.contains(part), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("File name too long")), qPrintable(said));
}

// One attachment saved under a name typed into a shared folder whose subfolder a member made a
// link to a colleague's home, where a file of that name stands: no question that would name the
// shared path, nothing replaced there, and the box says why.
void tst_TfrmMiniEMail::oneAttachmentGoesNowhereThroughAFolderLink()
{
    if (::geteuid() != 0)
        QSKIP("only the administrator makes a link that another account owns");
    QTemporaryDir shared;
    QTemporaryDir home;
    const QString colleagues = home.filePath(QStringLiteral("报告.txt"));
    QVERIFY(writeFile(colleagues, "别人的"));
    QVERIFY(QFile::link(home.path(), shared.filePath(QStringLiteral("共享"))));
    QCOMPARE(::lchown(QFile::encodeName(shared.filePath(QStringLiteral("共享"))).constData(), 65534, 65534), 0);
    storeIn(mfInbox, QStringLiteral("附件"), 7, TSakMsg::prNormal, {TSakAttachment{QStringLiteral("报告.txt"), {}, false, QByteArray("新的"), {}}});
    TfrmMiniEMail::savePathChooser() = [&](QWidget *, const QString &) { return shared.filePath(QStringLiteral("共享/报告.txt")); };
    auto form = openForm();
    QVERIFY(form);
    QVERIFY(listAttachments(*form));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("miniEMail.saveFailed"), qiv::ui::IDOK);
    form->PopupSaveAttach->Items()->Items(2)->Click();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("miniEMail.saveFailed")});
    QVERIFY2(answers.asked().front().text.contains(QStringLiteral("符号链接")), qPrintable(answers.asked().front().text));
    QCOMPARE(readFile(colleagues), QByteArray("别人的"));
}

void tst_TfrmMiniEMail::eMailNodesOpenTheForm()
{
    registerMailForms();
    const TDBTemplateClass found = FindTableTemplate(QStringLiteral("电子邮件"));
    QVERIFY(found);
    std::unique_ptr<TDBTemplate> form(found.CreateFormInstance(nullptr, nullptr));
    QVERIFY(qobject_cast<TfrmMiniEMail *>(form.get()));
}

void tst_TfrmMiniEMail::designMenuStoresOrDropsTheLayout_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("design ended") << false;
    QTest::newRow("design cancelled") << true;
}

void tst_TfrmMiniEMail::designMenuStoresOrDropsTheLayout()
{
    QFETCH(bool, cancelled);
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TRecordingDesigner::calls.clear();
    appUser().IsAdmin = true;
    TUserDefinedCell cell;
    cell.SetCELLTYPE(ct_EMail);
    cell.SetTEMPLATE(TfrmMiniEMail::templateName());
    {
        TfrmMiniEMail form(nullptr, &cell);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.DesignMenuBar->isVisible());
        QVERIFY(!form.Captionbtn->isVisible());
        QCOMPARE(menuTexts(form), (QStringList{QStringLiteral("编辑事件"), QStringLiteral("开始设计"), QStringLiteral("工具栏")}));
        clickMenu(form, QStringLiteral("开始设计"));
        QVERIFY(form.designMode());
        QVERIFY(cell.ISDESIGN());
        QCOMPARE(form.start->Caption(), QStringLiteral("结束设计"));
        QVERIFY(form.Cancel->Enabled());
        auto *edit = new TEdit(form.DsnStage1);
        edit->setObjectName(QStringLiteral("MailEdit1"));
        edit->setGeometry(20, 20, 120, 24);
        edit->show();
        if (cancelled) {
            form.Cancel->Click();
        } else {
            clickMenu(form, QStringLiteral("结束设计"));
        }
        QVERIFY(!form.designMode());
        QCOMPARE(form.start->Caption(), QStringLiteral("开始设计"));
        QVERIFY(!form.Cancel->Enabled());
        QCOMPARE(TRecordingDesigner::calls, (QStringList{QStringLiteral("start"), QStringLiteral("end")}));
        form.close();
    }
    QCOMPARE(cell.DESIGNSTREAM().contains("MailEdit1"), !cancelled);
    appUser().IsAdmin = false;
    qiv::shell::setNodeFormDesigner(nullptr);
}

void tst_TfrmMiniEMail::designMenuEditsEventsAndTogglesTheInspector()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TRecordingDesigner::calls.clear();
    appUser().IsAdmin = true;
    TUserDefinedCell cell;
    cell.SetCELLTYPE(ct_EMail);
    TCustomDBCell *editedCell = nullptr;
    qiv::core::setEventDesignerFactory([&](TCustomDBCell &c, TFieldPropList *, TSeSkinEngine *, bool, const QString &) -> QWidget * {
        editedCell = &c;
        auto *dialog = new QDialog;
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog;
    });
    {
        TfrmMiniEMail form(nullptr, &cell);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!cell.ISDESIGN());
        clickMenu(form, QStringLiteral("编辑事件"));
        QCOMPARE(editedCell, static_cast<TCustomDBCell *>(&cell));
        // The node row is written back after the form: the events may have changed.
        QVERIFY(cell.ISDESIGN());
        clickMenu(form, QStringLiteral("工具栏"));
        QCOMPARE(TRecordingDesigner::calls, QStringList{QStringLiteral("inspector")});
        form.close();
    }
    qiv::core::setEventDesignerFactory({});
    appUser().IsAdmin = false;
    qiv::shell::setNodeFormDesigner(nullptr);
}

void tst_TfrmMiniEMail::designMenuIsTheAdministratorsOnly()
{
    qiv::shell::setNodeFormDesigner(std::make_unique<TRecordingDesigner>());
    TRecordingDesigner::calls.clear();
    appUser().IsAdmin = false;
    TUserDefinedCell cell;
    cell.SetCELLTYPE(ct_EMail);
    TfrmMiniEMail form(nullptr, &cell);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.DesignMenuBar->isVisible());
    // Scripts reach the items too: the menu's handlers check the user themselves.
    form.start->Click();
    form.miShowDesignBar->Click();
    QVERIFY(!form.designMode());
    QVERIFY(TRecordingDesigner::calls.isEmpty());
    QVERIFY(!cell.ISDESIGN());
    form.close();
    qiv::shell::setNodeFormDesigner(nullptr);
}

void tst_TfrmMiniEMail::useScriptApi()
{
    qiv::core::ScriptHost host;
    host.api = [] { return qiv::scripting::fullScriptApi().api; };
    host.importer = [] { return qiv::scripting::fullScriptApi().importer; };
    qiv::core::setScriptHost(host);
    // Published properties reach scripts as the program installs them.
    qiv::pascal::PublishedProperty::install<qiv::vcl::ScriptPublishedProperties>();
}

std::unique_ptr<TfrmMiniEMail> tst_TfrmMiniEMail::openScripted(TUserDefinedCell &cell, const QString &script)
{
    cell.SetCELLTYPE(ct_EMail);
    cell.SetTEMPLATE(TfrmMiniEMail::templateName());
    TEvent show(QStringLiteral("OnFormShow"));
    show.SetText(script);
    cell.UpdateEvent(show, QString());
    ScriptedAnswers answers;
    return openForm(&cell);
}

void tst_TfrmMiniEMail::scriptsReachTheMailPage()
{
    useScriptApi();
    TUserDefinedCell cell;
    auto opened = openScripted(cell, QStringLiteral("begin\n"
                                                    "BtnOption.Visible := True;\n"
                                                    "BtnDel.Enabled := not MailText.Visible;\n"
                                                    "lblSubject.Caption := '主题一';\n"
                                                    "BkPanel.Hint := ToolBar.Name;\n"
                                                    "tbAddrBook.Hint := '联系人';\n"
                                                    "end."));
    QVERIFY(opened);
    TfrmMiniEMail &form = *opened;
    QVERIFY(form.BtnOption->isVisible());
    QVERIFY(!form.BtnDel->isEnabled());
    QCOMPARE(form.lblSubject->text(), QStringLiteral("主题一"));
    QCOMPARE(form.BkPanel->Hint(), QStringLiteral("ToolBar"));
    QCOMPARE(form.tbAddrBook->toolTip(), QStringLiteral("联系人"));
    qiv::core::setScriptHost({});
}

void tst_TfrmMiniEMail::scriptsReachTheListTabsAndMenu()
{
    useScriptApi();
    // The skinned tab control's own declarations have no run-time side: its tab index is reached
    // through the tab control class it comes from.
    storeIn(mfInbox, QStringLiteral("收到的"));
    storeIn(mfDrafts, QStringLiteral("草稿一"));
    TUserDefinedCell cell;
    auto opened = openScripted(cell, QStringLiteral("begin\n"
                                                    "TKsCustomTabControl(TabControl).TabIndex := 4;\n"
                                                    "BkPanel.Hint := EMailList.DataSource.DataSet.FieldByName('Subject').AsString + '/' +\n"
                                                    "  IntToStr(TKsCustomTabControl(TabControl).TabIndex) + '/' + IntToStr(EMailList.DataSource.DataSet.RecordCount);\n"
                                                    "EMailList.Columns.Items[7].Visible := False;\n"
                                                    "miReceiveMail.Caption := '只收信';\n"
                                                    "PopupReceiveSend.Items.Items[0].Enabled := False;\n"
                                                    "tbAddrBook.Hint := IntToStr(PopupReceiveSend.Items.Count) + PopupReceiveSend.Items.Items[3].Caption;\n"
                                                    "BtnDel.Hint := miSaveAttach.Caption + IntToStr(PopupSaveAttach.Items.Count);\n"
                                                    "end."));
    QVERIFY(opened);
    TfrmMiniEMail &form = *opened;
    // The tab's folder is open in the list, its rows reached through the grid's data source.
    QCOMPARE(form.TabControl->currentIndex(), 4);
    QCOMPARE(form.currentFolder(), int(mfDrafts));
    QCOMPARE(form.BkPanel->Hint(), QStringLiteral("草稿一/4/1"));
    QCOMPARE(form.lblSubject->text(), QStringLiteral("草稿一"));
    QVERIFY(!form.EMailList->Columns()->Items(TfrmMiniEMail::colMark)->Visible());
    QCOMPARE(form.tbAddrBook->toolTip(), QStringLiteral("4-"));
    QCOMPARE(form.BtnDel->toolTip(), QStringLiteral("保存附件...2"));
    // The drop-down shows the items as the script left them.
    QMenu *dropDown = form.tbSendReceive->menu();
    QVERIFY(dropDown);
    QMetaObject::invokeMethod(dropDown, "aboutToShow");
    const QList<QAction *> shown = dropDown->actions();
    QCOMPARE(shown.size(), 4);
    QVERIFY(!shown.at(0)->isEnabled());
    QCOMPARE(shown.at(1)->text(), QStringLiteral("只收信"));
    QVERIFY(shown.at(3)->isSeparator());
    qiv::core::setScriptHost({});
}

QTEST_MAIN(tst_TfrmMiniEMail)
#include "tst_TfrmMiniEMail.moc"
