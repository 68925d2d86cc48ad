/*
 * Runs the user administration dialog the way a user does, with mouse clicks and typed keys, and
 * checks the database rows, the widgets and the questions asked. Message boxes and input prompts
 * are answered by ScriptedAnswers under a context name, and modal windows by a function given to
 * onModal; both must be set up before the click or call that opens the box. The login state in
 * appUser() decides which nodes and fields the dialog offers, so tests set it before building the
 * dialog. Some tests go on to log a person in through the login dialog, to see the stored rights
 * take effect on the main window.
 */
#include "tests/users/UserTreeItems_helper.h"
#include "tests/users/UsersFixture_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "users/FlowPage.h"
#include "users/FlowStepBox.h"
#include "users/PasswordHash.h"
#include "users/RightsBlob.h"
#include "users/RightsPanel.h"
#include "users/TUserDialog.h"
#include "users/UserImages.h"
#include "users/TUserLoginDialog.h"
#include "users/TUserMaintain.h"
#include "users/TfrmSetLink.h"
#include "users/UserTreeWidget.h"

#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

using qiv::test::onModal;
using qiv::test::UsersFixture;
using qiv::ui::ScriptedAnswers;
using namespace qiv::users;

namespace {

// 总部 (1) > 北区 (2) > 经理 (3) > li (4); 北区 > wang (5); 总部 > adm (6, a group); 南区 (7) > zhao (8).
void addOffice(UsersFixture &f)
{
    // The highest GID is 8, so the first node a test creates gets 9. No group has rights stored,
    // so all three count as having full rights and closing asks about them. Only li has a password
    // to log in with.
    f.addUser({.gid = 1, .name = QStringLiteral("总部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1});
    f.addUser({.gid = 3, .name = QStringLiteral("经理"), .type = 2, .parent = 2});
    f.addUser({.gid = 4, .name = QStringLiteral("li"), .type = 3, .parent = 3, .password = QStringLiteral("Secret1")});
    f.addUser({.gid = 5, .name = QStringLiteral("wang"), .type = 3, .parent = 2});
    f.addUser({.gid = 6, .name = QStringLiteral("adm"), .type = 1, .parent = 1});
    f.addUser({.gid = 7, .name = QStringLiteral("南区"), .type = 1, .parent = 1});
    f.addUser({.gid = 8, .name = QStringLiteral("zhao"), .type = 3, .parent = 7});
    // Folder 10 with data entry 11 and query 12; data entry 14 at the top.
    f.addNode(10, 0, 0, 0);
    // The third argument is the kind: 0 a folder, 1 data entry, 2 a query. The fourth is the
    // position among the siblings.
    f.addNode(11, 10, 1, 0);
    f.addNode(12, 10, 2, 1);
    f.addNode(14, 0, 1, 1);
}

// The main window's menu bar as the rights name it.
struct MainWindow
{
    QMainWindow window;
    // The rows in the menu rights tree follow the order of adding: config 0, look 1, about 2, quit
    // 3. Stored rights name the items by object name, so denying "程序外观" in row 1 is stored as
    // CustomItem33.
    QAction *config, *look, *about, *quit;
    MainWindow()
    {
        const auto item = [this](const char *caption, const char *name) {
            QAction *a = window.menuBar()->addAction(QString::fromUtf8(caption));
            a->setObjectName(QString::fromLatin1(name));
            return a;
        };
        config = item("程序配置", "CustomItem1");
        look = item("程序外观", "CustomItem33");
        about = item("关于", "CustomItem57");
        quit = item("退出", "CustomItem2");
    }
};

// Only looks the node up and gives null when the tree has no such item, which the delete test
// relies on.
QTreeWidgetItem *userItem(TUserDialog &d, int gid)
{
    return qiv::test::userItem(d.UserGroupTree, gid);
}

void select(TUserDialog &d, int gid)
{
    QTreeWidgetItem *item = qiv::test::openUserItem(d.UserGroupTree, gid);
    // A failed QVERIFY leaves only this helper, and the test that called it carries on.
    QVERIFY(item);
    // Making the item current is a request the dialog can turn down: when the page cannot be
    // stored, the earlier node is selected again, so a test that cares checks selectedNode()
    // afterwards.
    d.UserGroupTree->setCurrentItem(item);
}

// The state changes on a click on the icon, so the point is taken from the item's left edge plus
// half the icon width: with 16-pixel icons, 9 pixels in. Scrolling comes first because an item out
// of view has no point inside the viewport to click on.
void clickIcon(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + tree->iconSize().width() / 2 + 1, rect.center().y()));
}

void clickTab(QTabBar *bar, int index)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Closing answers the question about groups with full rights with Cancel: close anyway.
void closeDialog(TUserDialog &d, ScriptedAnswers &answers)
{
    // Queued before the click because the question comes up while mouseClick is still running.
    answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
    QTest::mouseClick(d.btnClose, Qt::LeftButton);
}

// li logs in through the login dialog, which applies his rights to the window; his id, or 0.
int logInAsLi(QMainWindow &window)
{
    // Has to be registered before RunLoginDialog, which does not return until the login window is
    // closed.
    onModal<TUserLoginDialog>([](TUserLoginDialog *login) {
        QTest::keyClicks(login->UserName->lineEdit(), QStringLiteral("li"));
        QTest::keyClicks(login->UserPswd, QStringLiteral("Secret1"));
        QTest::mouseClick(login->btnOK, Qt::LeftButton);
    });
    int id = 0;
    // The condition is evaluated in full before id is read, so id already holds what the call
    // wrote into it. Any refused or cancelled login gives 0.
    return RunLoginDialog(0, &window, id, nullptr) ? id : 0;
}

// Builds the dialog, binds the main window's menu bar to it and shows it. Tests that do not look
// at menu rights leave the bar out.
struct Dialog
{
    TUserDialog d;
    explicit Dialog(QMenuBar *bar = nullptr)
    {
        d.bind(bar);
        // Clicks, focus and visibility checks need a window that is really on the screen, hence
        // the wait; its result is dropped, and a window that never appeared shows up in the checks
        // that follow.
        d.show();
        (void)QTest::qWaitForWindowExposed(&d);
    }
};

} // namespace

class tst_TUserDialog : public QObject
{
    Q_OBJECT
private slots:
    void buttonsCreateNodesWhereTheSelectionSays();
    void editedNameIsAppliedAndPasswordStoredAsHash();
    void newPersonTakesAFirstPasswordTypedTwice_data();
    void newPersonTakesAFirstPasswordTypedTwice();
    void onlyTheAdministratorSetsAnotherPersonsPassword();
    void deleteAsksAndRemovesTheWholeSubtree();
    void nonAdministratorCannotCreateOrDelete();
    void closingAsksAboutGroupsWithFullRights();
    void rightsEditedInTheDialogAreHiddenAtTheNextLogin();
    void rightsAnotherProgramStoredSinceShownAreAskedAbout_data();
    void rightsAnotherProgramStoredSinceShownAreAskedAbout();
    void admRowIsNeverRestricted();
    void aPersonCannotGrantMoreThanHisGroupAllows();
    void aPersonRenamesOnlyHimself();
    void flowTreeShowsImageOneOnEveryNode();
    void escapeAsksLikeCloseAndStaysWhenTheFlowCannotBeSaved();
    void escapeStoresATypedName();
    void leavingTheRightsTabAsksAboutUnappliedRights();
    void chosenNodeStaysChosenThroughApplyAndTabs();
    void rightsOfADutyOrPersonAreRefusedInWords_data();
    void rightsOfADutyOrPersonAreRefusedInWords();
    void aFlowOfFiveStepsIsDrawnAndSaved();
    void maintainMakesOneDialogAndFreesIt();
};

void tst_TUserDialog::buttonsCreateNodesWhereTheSelectionSays()
{
    UsersFixture f;
    addOffice(f);
    // Set before the dialog is built, so that its tree and buttons are those of an administrator.
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    // The new nodes' places all follow from what is selected at the click: first group 2, then the
    // group just made, then the person just made.
    select(d, 2);
    QVERIFY(d.spdBtnNewGroup->isEnabled());
    QVERIFY(d.SpdBtnNewPerson->isEnabled());
    QTest::mouseClick(d.spdBtnNewGroup, Qt::LeftButton);
    // A group beside the selected group, under the same domain.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ParentGID FROM User_aq WHERE GID = 9")).toInt(), 1);
    // The new node becomes the selected one and its name field gets the focus, ready for typing
    // over the default name.
    QCOMPARE(d.selectedNode()->GID, 9);
    QCOMPARE(d.UserGroupTree->currentItem()->parent(), userItem(d, 1));
    QCOMPARE(QApplication::focusWidget(), d.edtName);
    QVERIFY(d.spdBtnNewDuty->isEnabled());
    // A person under the new group, with the first password typed twice.
    ScriptedAnswers answers;
    // Both prompts must be given the same text; only then is the person created.
    answers.answerInput(QStringLiteral("users.firstPassword"), QStringLiteral("Start1"));
    answers.answerInput(QStringLiteral("users.firstPasswordAgain"), QStringLiteral("Start1"));
    QTest::mouseClick(d.SpdBtnNewPerson, Qt::LeftButton);
    // The parent is 9, the group created a moment ago, because creating it also selected it.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ParentGID FROM User_aq WHERE GID = 10")).toInt(), 9);
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 10")).toString(), QStringLiteral("新建个人节点"));
    // The new person is selected now, and below a person there is no place for a group.
    QVERIFY(!d.spdBtnNewGroup->isEnabled());
    // A domain whatever is selected.
    QTest::mouseClick(d.spdBtnNewDomain, Qt::LeftButton);
    // A domain has no parent, which is stored as -1; in the tree it becomes a second top-level
    // item.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ParentGID FROM User_aq WHERE GID = 11")).toInt(), -1);
    QCOMPARE(d.UserGroupTree->topLevelItemCount(), 2);
    closeDialog(d, answers);
}

void tst_TUserDialog::newPersonTakesAFirstPasswordTypedTwice_data()
{
    // A null QVariant means that the prompt was cancelled, and an empty string that it was
    // confirmed with nothing typed. told is the context of the message expected afterwards, empty
    // if none is.
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("again");
    QTest::addColumn<QString>("told");
    QTest::newRow("confirmed") << QVariant(QStringLiteral("Start1")) << QVariant(QStringLiteral("Start1")) << QString();
    QTest::newRow("cancelled") << QVariant() << QVariant() << QString();
    QTest::newRow("cancelled the second time") << QVariant(QStringLiteral("Start1")) << QVariant() << QString();
    // An empty first password is refused at once, so the second prompt never comes up and its null
    // is not used.
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << QVariant() << QStringLiteral("users.emptyFirstPassword");
    QTest::newRow("typed differently") << QVariant(QStringLiteral("Start1")) << QVariant(QStringLiteral("Start2"))
                                       << QStringLiteral("users.firstPasswordMismatch");
}

void tst_TUserDialog::newPersonTakesAFirstPasswordTypedTwice()
{
    QFETCH(QVariant, first);
    QFETCH(QVariant, again);
    QFETCH(QString, told);
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    select(d, 2);
    ScriptedAnswers answers;
    // Turns a null QVariant into std::nullopt, the scripted form of Cancel. An empty string is not
    // null and is passed on as typed text.
    const auto input = [](const QVariant &v) { return v.isNull() ? std::nullopt : std::optional<QString>(v.toString()); };
    answers.answerInput(QStringLiteral("users.firstPassword"), input(first));
    // The second prompt only follows a first password that is neither cancelled nor empty. Queuing
    // an answer for it in the other rows would leave one over and fail the pending() check.
    if (!first.isNull() && !first.toString().isEmpty())
        answers.answerInput(QStringLiteral("users.firstPasswordAgain"), input(again));
    if (!told.isEmpty())
        answers.answer(told, qiv::ui::IDOK);
    QTest::mouseClick(d.SpdBtnNewPerson, Qt::LeftButton);
    // Nothing left over means that each prompt and message queued above did come up.
    QCOMPARE(answers.pending(), 0);
    // In the cancelled row both values are null and so equal, which is why the first is tested for
    // null as well.
    const bool created = !first.isNull() && first == again;
    // Eight nodes come from addOffice, and the created person makes nine.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq")).toInt(), created ? 9 : 8);
    if (created) {
        QCOMPARE(d.selectedNode()->GID, 9);
        // Compares through the verifying function because the column holds a hash and not the text
        // that was typed.
        QCOMPARE(verifyPersonPassword(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 9")).toString(),
                                      QStringLiteral("Start1")),
                 PersonPasswordCheck::Right);
    } else {
        // Without a new person the selection stays on the group it was on.
        QCOMPARE(d.selectedNode()->GID, 2);
    }
    closeDialog(d, answers);
}

void tst_TUserDialog::onlyTheAdministratorSetsAnotherPersonsPassword()
{
    UsersFixture f;
    addOffice(f);
    // Kept to compare the stored hash itself, which would change even if the same password were
    // set again.
    const QString before = f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 4")).toString();
    // wang (5) has the dialog open and selects his colleague li.
    appUser().IsAdmin = false;
    // wang is a plain person in the same group 北区, so li is among the nodes he can select.
    appUser().CurrentUserID = 5;
    {
        Dialog w;
        TUserDialog &d = w.d;
        select(d, 4);
        QVERIFY(!d.edtPassword->isVisible());
        QVERIFY(!d.edtPassword->isEnabled());
        // Even a text that reached the hidden field sets nothing.
        d.edtPassword->setText(QStringLiteral("Taken1"));
        // The description is a field wang may change; it gives Apply something to store, so the
        // password text would go along with it if the page let it.
        QTest::keyClicks(d.edtDescript, QStringLiteral("colleague"));
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        QCOMPARE(f.scalar(QStringLiteral("SELECT GroupDescript FROM User_aq WHERE GID = 4")).toString(), QStringLiteral("colleague"));
        ScriptedAnswers answers;
        closeDialog(d, answers);
    }
    // Checked after the dialog has closed, since closing also posts what is on the page.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 4")).toString(), before);
    QVERIFY(verifyPassword(before, QStringLiteral("Secret1")));
    // The administrator sees the field and sets the password.
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    select(d, 4);
    QVERIFY(d.edtPassword->isVisible());
    QVERIFY(d.edtPassword->isEnabled());
    QTest::keyClicks(d.edtPassword, QStringLiteral("Given1"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(verifyPersonPassword(f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 4")).toString(),
                                  QStringLiteral("Given1")),
             PersonPasswordCheck::Right);
    ScriptedAnswers answers;
    closeDialog(d, answers);
}

void tst_TUserDialog::editedNameIsAppliedAndPasswordStoredAsHash()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    // The label reads plain 浏览 until the first edit; afterwards the two modes are shown in
    // brackets, [编辑] while something is unapplied and [浏览] once it is stored.
    QCOMPARE(d.lblState->text(), QStringLiteral("浏览"));
    select(d, 5);
    QCOMPARE(d.edtName->text(), QStringLiteral("wang"));
    // Filling the fields for a newly selected node must not count as an edit.
    QVERIFY(!d.btnApply->isEnabled());
    QCOMPARE(d.lblState->text(), QStringLiteral("浏览"));
    // keyClicks types into the text that is there, so the old name has to be removed first.
    d.edtName->clear();
    QTest::keyClicks(d.edtName, QStringLiteral("wang2"));
    QTest::keyClicks(d.edtPassword, QStringLiteral("New pass 1"));
    QVERIFY(d.btnApply->isEnabled());
    QCOMPARE(d.lblState->text(), QStringLiteral("[编辑]"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(d.lblState->text(), QStringLiteral("[浏览]"));
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 5")).toString(), QStringLiteral("wang2"));
    const QString hash = f.scalar(QStringLiteral("SELECT PswdHash FROM User_aq WHERE GID = 5")).toString();
    // The start of an encoded Argon2id hash, which shows that the typed password itself is not
    // what was stored.
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    // The other password column stays null, so no second copy of the password is kept there.
    QVERIFY(f.scalar(QStringLiteral("SELECT Pswd FROM User_aq WHERE GID = 5")).isNull());
    // The tree shows the new name at once without being loaded again, and the password field is
    // emptied so that the next Apply does not set it once more.
    QCOMPARE(userItem(d, 5)->text(0), QStringLiteral("wang2"));
    QVERIFY(d.edtPassword->text().isEmpty());
    QVERIFY(!d.btnApply->isEnabled());
    // Moving to another node posts what was typed; reset drops it.
    QTest::keyClicks(d.edtDescript, QStringLiteral("x"));
    select(d, 4);
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupDescript FROM User_aq WHERE GID = 5")).toString(), QStringLiteral("x"));
    // The selection is on li now, so the y belongs to him. It is dropped by reset, and the last
    // check makes sure that closing does not store it after all.
    QTest::keyClicks(d.edtDescript, QStringLiteral("y"));
    QTest::mouseClick(d.btnReset, Qt::LeftButton);
    QCOMPARE(d.edtDescript->text(), QString());
    ScriptedAnswers answers;
    closeDialog(d, answers);
    QVERIFY(f.scalar(QStringLiteral("SELECT GroupDescript FROM User_aq WHERE GID = 4")).toString().isEmpty());
}

void tst_TUserDialog::deleteAsksAndRemovesTheWholeSubtree()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    select(d, 2);
    ScriptedAnswers answers;
    // Cancel comes first, to show that nothing is touched until the question is confirmed.
    answers.answer(QStringLiteral("users.confirmDelete"), qiv::ui::IDCANCEL);
    QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq")).toInt(), 8);
    answers.answer(QStringLiteral("users.confirmDelete"), qiv::ui::IDOK);
    QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    // The question says what goes with the node: the duty and both persons.
    QCOMPARE(answers.asked().last().text,
             QStringLiteral("删除组节点[北区]吗？\r\n\r\n将删除4个节点（此节点和它下面的全部节点），其中有2个人员；"
                            "他们的口令、权限和在流程中的位置也将一起删除，删除后不能恢复。"));
    // The duty below was never expanded: its person goes too.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq")).toInt(), 4);
    QVERIFY(!userItem(d, 2));
    // The selected node is gone, so its parent, the domain, takes over the selection.
    QCOMPARE(d.selectedNode()->GID, 1);
    closeDialog(d, answers);
}

void tst_TUserDialog::nonAdministratorCannotCreateOrDelete()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = false;
    // li belongs to 北区, group 2, by way of duty 3.
    appUser().CurrentUserID = 4;
    Dialog w;
    TUserDialog &d = w.d;
    // Only the own group below the domain.
    QCOMPARE(userItem(d, 1)->childCount(), 1);
    select(d, 2);
    ScriptedAnswers answers;
    // The buttons can still be clicked; the refusal is a message, and the unchanged count of eight
    // shows that nothing happened behind it.
    answers.answer(QStringLiteral("users.createRefused"), qiv::ui::IDOK);
    QTest::mouseClick(d.SpdBtnNewPerson, Qt::LeftButton);
    answers.answer(QStringLiteral("users.deleteRefused"), qiv::ui::IDOK);
    QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq")).toInt(), 8);
    closeDialog(d, answers);
}

void tst_TUserDialog::closingAsksAboutGroupsWithFullRights()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    ScriptedAnswers answers;
    // OK means going back to set the rights, so the dialog stays open; Cancel, used by
    // closeDialog, closes it anyway.
    answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDOK);
    QTest::mouseClick(d.btnClose, Qt::LeftButton);
    QVERIFY(d.isVisible());
    // None of the three groups has rights stored, and adm is listed like the others. Each name
    // ends with a carriage return and line feed, in the order of the tree.
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("北区\r\nadm\r\n南区\r\n")));
    closeDialog(d, answers);
    QVERIFY(!d.isVisible());
}

void tst_TUserDialog::rightsEditedInTheDialogAreHiddenAtTheNextLogin()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    // Declared before the dialog, so that the menu bar bound to the dialog outlives it.
    MainWindow main;
    {
        Dialog w(main.window.menuBar());
        TUserDialog &d = w.d;
        clickTab(d.TabControl, TUserDialog::RightsTab);
        QCOMPARE(d.currentTab(), int(TUserDialog::RightsTab));
        select(d, 2);
        RightsPanel *r = d.Rights;
        // Menu rights: "程序外观" denied for the group.
        clickIcon(r->MenuTree, r->menuItem(1));
        QVERIFY(d.btnApply->isEnabled());
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        // Once the rights are stored the page has nothing left to apply, so the button goes off
        // until the next change.
        QVERIFY(!d.btnApply->isEnabled());
        // Node rights: folder 10 hidden, data entry 14 browse-only.
        clickTab(r->SkinTabControl, RightsPanel::NodeTab);
        select(d, 2);
        // One click takes a folder from full to hidden but a leaf only to browse-only, so 10 ends
        // hidden and 14 browse-only.
        clickIcon(r->Tree, r->nodeItem(r->nodeModel().indexOf(10)));
        clickIcon(r->Tree, r->nodeItem(r->nodeModel().indexOf(14)));
        // 11 lies in folder 10 and goes with it, though it was not clicked.
        QCOMPARE(r->nodeModel().items().at(r->nodeModel().indexOf(11)).state, 0);
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        // While the rights are edited the main window's own items show them.
        QVERIFY(!main.look->isEnabled());
        QVERIFY(main.config->isEnabled());
        ScriptedAnswers answers;
        closeDialog(d, answers);
        // Closing gives them back as they were.
        QVERIFY(main.look->isEnabled());
    }
    // Checked once more after the dialog is destroyed, which must not restrict the items again.
    QVERIFY(main.look->isEnabled());
    // The blob lists the folder alone; its children 11 and 12 are only added when the rights are
    // applied at login.
    QCOMPARE(readNodeRights(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 2")).toByteArray()),
             (NodeRights{{QStringLiteral("10")}, {QStringLiteral("14")}}));

    // li logs in through the login dialog and inherits the group's rights.
    appUser().IsAdmin = false;
    // li has no rights of his own and neither has his duty, so the group's apply. The login acts
    // on the same main window whose items the dialog gave back enabled.
    QCOMPARE(logInAsLi(main.window), 4);
    // HiddenNodes is an optional and may be read only if it holds a value, so this check has to
    // stand before the next one.
    QVERIFY(appUser().HiddenNodes);
    QCOMPARE(*appUser().HiddenNodes, (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    QCOMPARE(appUser().BrowseOnlyNodes, QStringList{QStringLiteral("14")});
    QVERIFY(!main.look->isEnabled());
    QVERIFY(main.config->isEnabled());
}

void tst_TUserDialog::admRowIsNeverRestricted()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    MainWindow main;
    Dialog w(main.window.menuBar());
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::RightsTab);
    // Node 6 is the group named adm, of the same type as the other groups, so an administrator
    // could otherwise change it.
    select(d, 6);
    RightsPanel *r = d.Rights;
    clickIcon(r->MenuTree, r->menuItem(0));
    QVERIFY(r->menuModel().items().at(0).enabled);
    clickTab(r->SkinTabControl, RightsPanel::NodeTab);
    select(d, 6);
    clickIcon(r->Tree, r->nodeItem(0));
    QCOMPARE(r->nodeModel().items().at(0).state, 1);
    // A refused click must not leave the page marked as changed either.
    QVERIFY(!d.btnApply->isEnabled());
    // The same clicks on another group do change it.
    select(d, 7);
    clickIcon(r->Tree, r->nodeItem(0));
    QCOMPARE(r->nodeModel().items().at(0).state, 0);
    ScriptedAnswers answers;
    // Leaving with unapplied changes drops them on a new selection, without a question.
    select(d, 2);
    QVERIFY(!d.btnApply->isEnabled());
    closeDialog(d, answers);
}

void tst_TUserDialog::aPersonCannotGrantMoreThanHisGroupAllows()
{
    UsersFixture f;
    addOffice(f);
    // 北区 denies "程序配置" and leaves data entry 14 browse-only; li once stored rights of his
    // own that deny nothing.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupMenu = ?, GroupData = ? WHERE GID = 2"),
           {writeMenuRights({QStringLiteral("CustomItem1")}), writeNodeRights({{}, {QStringLiteral("14")}})});
    // With an empty list of his own, li does not simply inherit; the group's denial has to be
    // added to his rights when they are shown.
    f.exec(QStringLiteral("UPDATE User_aq SET GroupMenu = ? WHERE GID = 4"), {writeMenuRights({})});
    appUser().IsAdmin = false;
    appUser().CurrentUserID = 4;
    MainWindow main;
    {
        Dialog w(main.window.menuBar());
        TUserDialog &d = w.d;
        clickTab(d.TabControl, TUserDialog::RightsTab);
        RightsPanel *r = d.Rights;
        // Whatever was selected first (the domain, the duty), the group's denial cannot be lifted,
        // and li himself shows it.
        for (int gid : {1, 3, 4}) {
            select(d, gid);
            // The state is compared with the one before the click and not with a fixed value,
            // because the three nodes need not show the same.
            const bool before = r->menuModel().items().at(0).enabled;
            clickIcon(r->MenuTree, r->menuItem(0));
            QCOMPARE(r->menuModel().items().at(0).enabled, before);
            QVERIFY(!d.btnApply->isEnabled());
        }
        // The loop ends on li, so this is his page: CustomItem1 is off through the group although
        // his own blob denies nothing.
        QVERIFY(!r->menuModel().items().at(0).enabled);
        // He may deny more.
        clickIcon(r->MenuTree, r->menuItem(1));
        QVERIFY(d.btnApply->isEnabled());
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        // Node 14 goes from browse-only to hidden, and from hidden back to browse-only, never full.
        clickTab(r->SkinTabControl, RightsPanel::NodeTab);
        select(d, 4);
        const int node = r->nodeModel().indexOf(14);
        // The 2 comes from the group: li has no node rights of his own, and neither has his duty.
        QCOMPARE(r->nodeModel().items().at(node).state, 2);
        clickIcon(r->Tree, r->nodeItem(node));
        QCOMPARE(r->nodeModel().items().at(node).state, 0);
        // From hidden the next state would be full; the group's browse-only entry holds it at 2.
        clickIcon(r->Tree, r->nodeItem(node));
        QCOMPARE(r->nodeModel().items().at(node).state, 2);
        // Two clicks brought the node back to where it was, but Apply is still expected to store
        // browse-only rights for li in his own row.
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        ScriptedAnswers answers;
        closeDialog(d, answers);
    }
    // Stored with the group's denial besides his own: CustomItem1 from 北区 and CustomItem33 from
    // his click.
    QCOMPARE(readMenuRights(f.scalar(QStringLiteral("SELECT GroupMenu FROM User_aq WHERE GID = 4")).toByteArray()),
             (QStringList{QStringLiteral("CustomItem1"), QStringLiteral("CustomItem33")}));
    QCOMPARE(readNodeRights(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 4")).toByteArray()).browseOnly,
             QStringList{QStringLiteral("14")});

    // At his next login both menus are off and node 14 is browse-only.
    QCOMPARE(logInAsLi(main.window), 4);
    QVERIFY(!main.config->isEnabled());
    QVERIFY(!main.look->isEnabled());
    QVERIFY(main.about->isEnabled());
    QCOMPARE(appUser().BrowseOnlyNodes, QStringList{QStringLiteral("14")});
}

void tst_TUserDialog::aPersonRenamesOnlyHimself()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = false;
    appUser().CurrentUserID = 4;
    Dialog w;
    TUserDialog &d = w.d;
    // These are the domain, his group, his duty and a colleague: the name is locked on all of
    // them, while the description can be edited.
    for (int gid : {1, 2, 3, 5}) {
        select(d, gid);
        QVERIFY2(!d.edtName->isEnabled(), qPrintable(QString::number(gid)));
        QVERIFY(d.edtDescript->isEnabled());
    }
    select(d, 4);
    QVERIFY(d.edtName->isEnabled());
    // An empty name is refused and stays on the screen to be mended.
    d.edtName->clear();
    ScriptedAnswers answers;
    // Two answers for two attempts to store the empty name: the click on Apply and the change of
    // selection to node 5 further down.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QVERIFY(answers.asked().last().text.contains(QStringLiteral("名称不能为空")));
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 4")).toString(), QStringLiteral("li"));
    // Selecting another node posts the page first; as that fails, the selection stays on li and
    // the page keeps its unapplied state.
    select(d, 5);
    QCOMPARE(d.selectedNode()->GID, 4);
    QVERIFY(d.btnApply->isEnabled());
    // The field is still empty from clear(), so the typed text is the whole name.
    QTest::keyClicks(d.edtName, QStringLiteral("li2"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 4")).toString(), QStringLiteral("li2"));
    closeDialog(d, answers);
}

void tst_TUserDialog::flowTreeShowsImageOneOnEveryNode()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::FlowTab);
    const QSize side = d.Flow->WorkTree->iconSize();
    // Icons cannot be compared directly, so both are drawn at the tree's icon size and compared as
    // images.
    const QImage one = qiv::users::rightsStateIcon(1).pixmap(side).toImage();
    int nodes = 0;
    for (QTreeWidgetItemIterator it(d.Flow->WorkTree); *it; ++it, ++nodes)
        QCOMPARE((*it)->icon(0).pixmap(side).toImage(), one);
    // Without this check an empty tree would pass, since the loop would compare nothing.
    QVERIFY(nodes > 1);
}

void tst_TUserDialog::escapeAsksLikeCloseAndStaysWhenTheFlowCannotBeSaved()
{
    UsersFixture f;
    addOffice(f);
    // Takes the name that a new flow gets by default, so saving the new flow without renaming it
    // must fail.
    f.exec(QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID) VALUES ('新建流程', 'LinkControl1', 1)"));
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::FlowTab);
    FlowPage *page = d.Flow;
    // A new flow keeps its first name, which another flow has.
    for (QTreeWidgetItemIterator it(page->WorkTree); *it; ++it)
        if ((*it)->childCount() == 0) {
            page->dropNode(*it);
            break;
        }
    QVERIFY(page->model().changed());
    ScriptedAnswers answers;
    // Queues the answers for one attempt to close and presses Escape. Only the answer to the save
    // question differs between the three attempts.
    const auto escape = [&](int save) {
        answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
        answers.answer(QStringLiteral("users.flow.save"), save);
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    // Yes leads to a save that fails because of the name, and the failure comes up as one more
    // box, which is the last one asked.
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    escape(qiv::ui::IDYES);
    QVERIFY(answers.askedContexts().contains(QStringLiteral("users.flow.save")));
    QVERIFY(answers.asked().last().text.contains(QStringLiteral("已经存在")));
    QVERIFY(d.isVisible());
    // Cancel stays as well; No lets it go.
    escape(qiv::ui::IDCANCEL);
    QVERIFY(d.isVisible());
    // No drops the new flow and closes. The single row counted afterwards is the one inserted at
    // the start, so none of the three attempts has stored a step.
    escape(qiv::ui::IDNO);
    QVERIFY(!d.isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Flow_Link")).toInt(), 1);
}

void tst_TUserDialog::escapeStoresATypedName()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    select(d, 5);
    d.edtName->clear();
    QTest::keyClicks(d.edtName, QStringLiteral("wang2"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
    // Escape takes the same way out as the close button: it asks about full rights and posts the
    // typed name before the dialog goes.
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(f.scalar(QStringLiteral("SELECT GroupName FROM User_aq WHERE GID = 5")).toString(), QStringLiteral("wang2"));
}

void tst_TUserDialog::leavingTheRightsTabAsksAboutUnappliedRights()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    MainWindow main;
    Dialog w(main.window.menuBar());
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::RightsTab);
    select(d, 2);
    RightsPanel *r = d.Rights;
    clickIcon(r->MenuTree, r->menuItem(1));
    ScriptedAnswers answers;
    // Cancel keeps the rights tab and the unapplied change, so the same question can be asked
    // again at the next click.
    answers.answer(QStringLiteral("users.rightsChanged"), qiv::ui::IDCANCEL);
    clickTab(d.TabControl, TUserDialog::UsersTab);
    QCOMPARE(d.currentTab(), int(TUserDialog::RightsTab));
    // The question names the node and the kind of rights, which is needed since menu and node
    // rights are edited separately.
    QCOMPARE(answers.asked().last().text, QStringLiteral("[北区]的菜单权限已被修改，保存修改吗？"));
    // Yes stores the rights first and then lets the tab change go through.
    answers.answer(QStringLiteral("users.rightsChanged"), qiv::ui::IDYES);
    clickTab(d.TabControl, TUserDialog::FlowTab);
    QCOMPARE(d.currentTab(), int(TUserDialog::FlowTab));
    QCOMPARE(readMenuRights(f.scalar(QStringLiteral("SELECT GroupMenu FROM User_aq WHERE GID = 2")).toByteArray()),
             QStringList{QStringLiteral("CustomItem33")});
    // Closing asks too.
    clickTab(d.TabControl, TUserDialog::RightsTab);
    select(d, 7);
    // Row 2 is the about item, changed for 南区 this time and left unapplied.
    clickIcon(r->MenuTree, r->menuItem(2));
    // The two questions use Cancel in opposite ways: for changed rights it means stay, for full
    // rights it means close anyway. The dialog stays open because of the first.
    answers.answer(QStringLiteral("users.rightsChanged"), qiv::ui::IDCANCEL);
    answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(d.isVisible());
    // No throws the change away, so it closes and 南区 still has no menu rights stored.
    answers.answer(QStringLiteral("users.rightsChanged"), qiv::ui::IDNO);
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QVERIFY(f.scalar(QStringLiteral("SELECT GroupMenu FROM User_aq WHERE GID = 7")).isNull());
}

// The node chosen in the user tree stays chosen when its changes are applied and when another tab
// or rights tab is shown: each shows that node's data or rights.
void tst_TUserDialog::chosenNodeStaysChosenThroughApplyAndTabs()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    MainWindow main;
    Dialog w(main.window.menuBar());
    TUserDialog &d = w.d;
    RightsPanel *r = d.Rights;
    // Gives -1 when nothing is selected, so a lost selection fails the comparison instead of
    // reading through a null pointer.
    const auto chosen = [&] { return d.selectedNode() ? d.selectedNode()->GID : -1; };

    select(d, 4);
    // A change in the description is enough to make Apply store the page, after which the same
    // node must still be selected and its name shown.
    QTest::keyClicks(d.edtDescript, QStringLiteral("sales"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(chosen(), 4);
    QCOMPARE(d.edtName->text(), QStringLiteral("li"));

    select(d, 2);
    // The selection made on the users tab has to carry over, so nothing is selected again from
    // here on.
    clickTab(d.TabControl, TUserDialog::RightsTab);
    QCOMPARE(chosen(), 2);
    clickIcon(r->MenuTree, r->menuItem(1));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(chosen(), 2);
    clickTab(r->SkinTabControl, RightsPanel::NodeTab);
    QCOMPARE(chosen(), 2);
    clickIcon(r->Tree, r->nodeItem(r->nodeModel().indexOf(14)));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(chosen(), 2);
    QCOMPARE(readNodeRights(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 2")).toByteArray()).browseOnly,
             QStringList{QStringLiteral("14")});
    // Going to the node tab and back loads the menu rights anew; they must be those of the
    // selected group and not an empty page.
    clickTab(r->SkinTabControl, RightsPanel::MenuTab);
    QCOMPARE(chosen(), 2);
    // The menu tab shows the group's own rights again: "程序外观" denied.
    QVERIFY(!r->menuModel().items().at(1).enabled);
    clickTab(d.TabControl, TUserDialog::UsersTab);
    QCOMPARE(chosen(), 2);
    QCOMPARE(d.edtName->text(), QStringLiteral("北区"));
    ScriptedAnswers answers;
    closeDialog(d, answers);
}

void tst_TUserDialog::rightsOfADutyOrPersonAreRefusedInWords_data()
{
    QTest::addColumn<int>("gid");
    QTest::addColumn<int>("tab");
    // told says whether the click is answered with a message instead of a change.
    QTest::addColumn<bool>("told");
    QTest::newRow("person, menu") << 5 << int(RightsPanel::MenuTab) << true;
    QTest::newRow("person, node tree") << 5 << int(RightsPanel::NodeTab) << true;
    QTest::newRow("duty, node tree") << 3 << int(RightsPanel::NodeTab) << true;
    // The group row is the counter-check: the same click by the same administrator goes through
    // without a message.
    QTest::newRow("group, node tree") << 2 << int(RightsPanel::NodeTab) << false;
}

void tst_TUserDialog::rightsOfADutyOrPersonAreRefusedInWords()
{
    QFETCH(int, gid);
    QFETCH(int, tab);
    QFETCH(bool, told);
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    MainWindow main;
    Dialog w(main.window.menuBar());
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::RightsTab);
    RightsPanel *r = d.Rights;
    // The menu rights are in front when the rights tab opens, so only the node rows have to
    // switch.
    if (tab == RightsPanel::NodeTab)
        clickTab(r->SkinTabControl, RightsPanel::NodeTab);
    select(d, gid);
    ScriptedAnswers answers;
    // Queued for every row; in the group row the question is not asked and the answer stays
    // unused.
    answers.answer(QStringLiteral("users.rightsOnGroupsOnly"), qiv::ui::IDOK);
    if (tab == RightsPanel::MenuTab)
        clickIcon(r->MenuTree, r->menuItem(1));
    else
        clickIcon(r->Tree, r->nodeItem(r->nodeModel().indexOf(14)));
    // Taken before closeDialog, because closing asks a question of its own and would make the list
    // non-empty in any case.
    const bool asked = !answers.asked().isEmpty();
    QCOMPARE(asked, told);
    if (told) {
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("管理员只能设置组的权限")));
        // The refusal must leave everything as it was: nothing to apply, the menu item allowed and
        // the node at full.
        QVERIFY(!d.btnApply->isEnabled());
        QVERIFY(r->menuModel().items().at(1).enabled);
        QCOMPARE(r->nodeModel().items().at(r->nodeModel().indexOf(14)).state, 1);
    } else {
        QVERIFY(d.btnApply->isEnabled());
    }
    // Needed for the group row, where the accepted click is still unapplied at closing; No
    // discards it.
    answers.answer(QStringLiteral("users.rightsChanged"), qiv::ui::IDNO);
    closeDialog(d, answers);
}

void tst_TUserDialog::aFlowOfFiveStepsIsDrawnAndSaved()
{
    UsersFixture f;
    addOffice(f);
    // With 11, 12 and 14 from addOffice these two make five leaves; folder 10 is no step and is
    // left out by the childCount() test below.
    f.addNode(15, 0, 1, 2);
    f.addNode(16, 0, 1, 3);
    appUser().IsAdmin = true;
    Dialog w;
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::FlowTab);
    FlowPage *page = d.Flow;
    // The flow page has its own save button, so the dialog's Apply is not shown on this tab.
    QVERIFY(!d.btnApply->isVisible());
    QCOMPARE(page->EdtFlowName->text(), QStringLiteral("新建流程"));
    // The name panel stands inside the drawing area's visible part, clear of its scroll bars.
    QWidget *viewport = page->FlowView->viewport();
    // The viewport's rectangle is converted into the coordinates of the panel's parent, because
    // geometry() is relative to that parent and the two can only be compared there.
    const QRect visible(viewport->mapTo(page->FlowChildPanel->parentWidget(), QPoint(0, 0)), viewport->size());
    QVERIFY(visible.contains(page->FlowChildPanel->geometry()));
    page->EdtFlowName->setText(QStringLiteral("报销"));
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(page->WorkTree); *it; ++it)
        if ((*it)->childCount() == 0)
            nodes << *it;
    QCOMPARE(nodes.size(), 5);
    // Each drop adds a step named by a running number, so LinkControl5 is the last of the five.
    for (QTreeWidgetItem *n : nodes)
        page->dropNode(n);
    QCOMPARE(page->box(QStringLiteral("LinkControl5"))->topLeft(), QPoint(50, 50));
    // Name step 2 with step 1 before it, in the step editor.
    page->selectStep(QStringLiteral("LinkControl2"));
    onModal<TfrmSetLink>([page](TfrmSetLink *e) {
        // The editor and its boxes stand over the window it was opened from.
        QVERIFY(e->parentWidget());
        QCOMPARE(e->parentWidget()->window(), page->window());
        e->edtStep->clear();
        QTest::keyClicks(e->edtStep, QStringLiteral("2"));
        e->EdtName->setText(QStringLiteral("审批"));
        // The first child of the domain is 北区, GID 2, which is where the 2; in the LinkUser column
        // comes from.
        QTreeWidgetItem *north = e->UserGroupTree->topLevelItem(0)->child(0);
        e->UserGroupTree->setCurrentItem(north);
        e->addUserTo(e->ListUser);
        // Closes the editor; without this the click that opened it would not return.
        QTest::mouseClick(e->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(page->spdBtnEditLink, Qt::LeftButton);
    // The caption joins the step's name and its number, here 审批 and 2.
    QCOMPARE(page->box(QStringLiteral("LinkControl2"))->caption(), QStringLiteral("审批-环节2"));
    QVERIFY(page->SpdBtnSaveFlow->isEnabled());
    QTest::mouseClick(page->SpdBtnSaveFlow, Qt::LeftButton);
    // All steps of a flow are stored as rows under the flow's name, one for each box.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM Flow_Link WHERE FlowName = '报销'")).toInt(), 5);
    QCOMPARE(f.scalar(QStringLiteral("SELECT LinkUser FROM Flow_Link WHERE ControlName = 'LinkControl2'")).toString(),
             QStringLiteral("2;"));
    QCOMPARE(page->CombFlowName->currentText(), QStringLiteral("报销"));
    // After saving, the flow counts as unchanged, so closing asks no save question and none is
    // queued.
    QVERIFY(!page->SpdBtnSaveFlow->isEnabled());
    ScriptedAnswers answers;
    closeDialog(d, answers);
}

void tst_TUserDialog::maintainMakesOneDialogAndFreesIt()
{
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    MainWindow main;
    TUserMaintain maintain;
    // main is declared before maintain and so is destroyed after it, which keeps the menu bar
    // valid as long as it may be used.
    maintain.SetMenu(main.window.menuBar());
    // A QPointer becomes null when its object is destroyed, so it shows afterwards whether the
    // dialog was freed.
    QPointer<TUserDialog> seen;
    // Registered before Execute, and the dialog is closed from in here. The static dialog() must
    // give this very window while it is open.
    onModal<TUserDialog>([&seen](TUserDialog *d) {
        seen = d;
        QCOMPARE(d->windowTitle(), QStringLiteral("用户管理"));
        QCOMPARE(TUserMaintain::dialog(), d);
        ScriptedAnswers answers;
        closeDialog(*d, answers);
    });
    maintain.Execute(nullptr);
    // An object given to deleteLater() is normally freed only by a running event loop; this
    // delivers the pending deletions at once, so that the checks below see the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
    QVERIFY(!TUserMaintain::dialog());
}

void tst_TUserDialog::rightsAnotherProgramStoredSinceShownAreAskedAbout_data()
{
    using qiv::core::DesignStore;
    QTest::addColumn<int>("answer");
    // The hidden list expected in the database after the answer: the other program hid 11 and this
    // one 10, so only Overwrite ends with 10.
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("重新载入 shows theirs") << int(DesignStore::Reload) << QStringList{QStringLiteral("11")};
    QTest::newRow("覆盖 stores mine") << int(DesignStore::Overwrite) << QStringList{QStringLiteral("10")};
    QTest::newRow("取消 keeps the page in editing") << int(DesignStore::BackToEdit) << QStringList{QStringLiteral("11")};
}

void tst_TUserDialog::rightsAnotherProgramStoredSinceShownAreAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(QStringList, stored);
    UsersFixture f;
    addOffice(f);
    appUser().IsAdmin = true;
    MainWindow main;
    Dialog w(main.window.menuBar());
    TUserDialog &d = w.d;
    clickTab(d.TabControl, TUserDialog::RightsTab);
    select(d, 2);
    RightsPanel *r = d.Rights;
    clickTab(r->SkinTabControl, RightsPanel::NodeTab);
    // Selecting the group on the node tab reads its rights; the other program's update has to come
    // after that, or there would be nothing to notice at Apply.
    select(d, 2);
    // This program hides folder 10 while another stores the group's rights hiding 11.
    clickIcon(r->Tree, r->nodeItem(r->nodeModel().indexOf(10)));
    f.exec(QStringLiteral("UPDATE User_aq SET GroupData = ? WHERE GID = 2"), {writeNodeRights({{QStringLiteral("11")}, {}})});
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("design.changedElsewhere"), answer);
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    // Exactly one question: Apply must neither ask twice nor report the conflict as an exception.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("design.changedElsewhere")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("部门树权限")));
    QCOMPARE(readNodeRights(f.scalar(QStringLiteral("SELECT GroupData FROM User_aq WHERE GID = 2")).toByteArray()).hidden, stored);
    // 取消 leaves the change on the page to apply again; 重新载入 shows what the other stored.
    QCOMPARE(d.btnApply->isEnabled(), answer == qiv::core::DesignStore::BackToEdit);
    // The page now shows the database's state, so node 11 is hidden, and there is no unapplied
    // change left.
    if (answer == qiv::core::DesignStore::Reload)
        QCOMPARE(r->nodeModel().items().at(r->nodeModel().indexOf(11)).state, int(NodeRightsModel::Hidden));
    // Only in this case is the change still on the page, so closing asks about it as well; No
    // drops it.
    if (answer == qiv::core::DesignStore::BackToEdit)
        answers.answer(QStringLiteral("users.rightsChanged"), qiv::ui::IDNO);
    closeDialog(d, answers);
}

QTEST_MAIN(tst_TUserDialog)
#include "tst_TUserDialog.moc"
