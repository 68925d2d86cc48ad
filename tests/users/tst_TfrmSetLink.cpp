/*
 * Exercises the dialog that edits one workflow step, from the bare entry rules up to the finished
 * window. Data runs from a TLinkObject through load into the controls, is edited there, and
 * returns through store after OK has accepted it; cancelling must leave the object as it was. The
 * entry rules are first checked as plain functions from a table, then again through the OK button,
 * with a scripted answer standing in for the user's reply to the message. Tests that build the
 * dialog first set the shared appUser().IsAdmin.
 */
#include "tests/users/UsersFixture_helper.h"

#include "tests/core/ModalDriver_helper.h"

#include "users/StepEntry.h"
#include "users/TfrmSetLink.h"
#include "users/UserTreeWidget.h"

#include "core/GlobalState.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/widgets/vcl/CaptionBar.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <climits>

using namespace qiv::users;
using qiv::test::UsersFixture;

namespace {

// The gids matter beyond the tree: steps refer to their users by them, so "4;" means 李 and "5;"
// means 王.
void addOrganisation(UsersFixture &f)
{
    f.addUser({.gid = 1, .name = QStringLiteral("销售部"), .type = 0, .parent = -1});
    f.addUser({.gid = 2, .name = QStringLiteral("北区"), .type = 1, .parent = 1});
    f.addUser({.gid = 4, .name = QStringLiteral("李"), .type = 3, .parent = 2});
    f.addUser({.gid = 5, .name = QStringLiteral("王"), .type = 3, .parent = 2});
}

// Each entry is a box name, a colon and the text to show. The lists display only the part after
// the colon, while a step stores the part before it: "LinkControl3:付款-环节3" is shown as 付款-环节3 and
// stored as "LinkControl3;".
const QStringList kChoices{QStringLiteral("LinkControl1:申请-环节1"), QStringLiteral("LinkControl2:审批-环节2"),
                           QStringLiteral("LinkControl3:付款-环节3")};

// Returns the rows in display order, so a comparison also catches extra, missing or reordered
// entries.
QStringList texts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace

// A slot ending in _data fills a table for the slot of the same name, which then runs once for
// each row.
class tst_TfrmSetLink : public QObject
{
    Q_OBJECT
private slots:
    void stepEntryChecks_data();
    void stepEntryChecks();
    void loadShowsTheStepWithoutItsOwnBox();
    void designedClientAreaThatCannotBeResized();
    void okWritesTheEnteredValues();
    void invalidEntryKeepsTheDialogOpen_data();
    void invalidEntryKeepsTheDialogOpen();
    void typingRefusesSlashInNameAndLettersInNumber();
    void cancelLeavesTheStepUnchanged();
};

void tst_TfrmSetLink::stepEntryChecks_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("users");
    QTest::addColumn<QString>("message"); // empty: passes
    // What stepNumberValue gives for the step text alone: -1 when the number is unusable, but
    // still 1 in the rows where only the name or the users are missing.
    QTest::addColumn<int>("value");
    // Shared by "0" and "00": the message shows the plain 0 and not the text as typed.
    const QString zero = QStringLiteral("0不是一个有效的步骤编号。");
    QTest::newRow("valid") << QStringLiteral("3") << QStringLiteral("审批") << 1 << QString() << 3;
    QTest::newRow("largest") << QStringLiteral("2147483647") << QStringLiteral("审批") << 1 << QString() << INT_MAX;
    QTest::newRow("leading zero") << QStringLiteral("007") << QStringLiteral("审批") << 1 << QString() << 7;
    QTest::newRow("empty number") << QString() << QStringLiteral("审批") << 1 << QStringLiteral("请给所编辑的环节指定一个步骤编号。") << -1;
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("审批") << 1 << zero << -1;
    QTest::newRow("00 like 0") << QStringLiteral("00") << QStringLiteral("审批") << 1 << zero << -1;
    // INT_MAX + 1 no longer fits an int, so it has to be refused and must not wrap round. Unlike
    // the zero message, this one quotes the typed text.
    QTest::newRow("one past the largest") << QStringLiteral("2147483648") << QStringLiteral("审批") << 1
                                          << QStringLiteral("“2147483648”不是一个有效的步骤编号：步骤编号应在1到2147483647之间。") << -1;
    // Twenty digits exceed even 64 bits, so widening the integer type would not be enough to catch
    // this.
    QTest::newRow("overlong") << QStringLiteral("99999999999999999999") << QStringLiteral("审批") << 1
                              << QStringLiteral("“99999999999999999999”不是一个有效的步骤编号：步骤编号应在1到2147483647之间。") << -1;
    // Number, name and users are all wrong here, which fixes the order of the checks: the number
    // is reported first.
    QTest::newRow("number before name") << QStringLiteral("0") << QString() << 0 << zero << -1;
    QTest::newRow("empty name") << QStringLiteral("1") << QString() << 1 << QStringLiteral("请给所编辑的环节指定一个名称。") << 1;
    QTest::newRow("no users") << QStringLiteral("1") << QStringLiteral("审批") << 0 << QStringLiteral("请给所编辑的环节指定用户。") << 1;
}

void tst_TfrmSetLink::stepEntryChecks()
{
    QFETCH(QString, step);
    QFETCH(QString, name);
    QFETCH(int, users);
    QFETCH(QString, message);
    QFETCH(int, value);
    const std::optional<StepEntryFault> fault = checkStepEntry(step, name, users);
    // An empty optional means the entry passed; it is mapped to an empty string to match the
    // message column.
    QCOMPARE(fault ? fault->message : QString(), message);
    QCOMPARE(stepNumberValue(step), value);
}

void tst_TfrmSetLink::loadShowsTheStepWithoutItsOwnBox()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    TfrmSetLink dialog;
    TLinkObject link;
    link.LinkName = QStringLiteral("审批");
    link.LinkID = 2;
    // The lower-case name must still match LinkControl1, and LinkControl9 does not occur in
    // kChoices.
    link.PrevLinkStr = QStringLiteral("linkcontrol1;LinkControl9;");
    link.LinkUser = QStringLiteral("4;");
    dialog.load(link, QStringLiteral("LinkControl2"), kChoices, QStringLiteral("节点\\审批单\\"));
    QCOMPARE(dialog.edtNode->text(), QStringLiteral("节点\\审批单\\"));
    QCOMPARE(dialog.edtStep->text(), QStringLiteral("2"));
    // The own box is not offered; a previous step left the offer; a missing one is dropped.
    QCOMPARE(texts(dialog.LinkList), QStringList{QStringLiteral("付款-环节3")});
    QCOMPARE(texts(dialog.ListPrev), QStringList{QStringLiteral("申请-环节1")});
    // The stored gid is shown as a path with a backslash at both ends; a user added from the tree
    // gets a path without them.
    QCOMPARE(texts(dialog.ListUser), QStringList{QStringLiteral("\\销售部\\北区\\李\\")});
    QCOMPARE(dialog.UserGroupTree->topLevelItemCount(), 1);
}

void tst_TfrmSetLink::designedClientAreaThatCannotBeResized()
{
    UsersFixture f;
    appUser().IsAdmin = true;
    TfrmSetLink dialog;
    dialog.show();
    // Sizes and positions are read only once the window is exposed, when the layout has been
    // applied.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // No window manager's frame comes without minimise and maximise: the dialog asks for none and
    // draws its own caption, with close and the system menu; the designed size is its client area.
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect client = qiv::controls::CaptionBar::clientRect(&dialog);
    QCOMPARE(client.size(), QSize(478, 398));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // Nothing of it is cut.
    for (QWidget *w : {static_cast<QWidget *>(dialog.edtStep), static_cast<QWidget *>(dialog.BtnOK),
                       static_cast<QWidget *>(dialog.UserGroupTree)})
        QVERIFY2(client.contains(QRect(w->mapTo(&dialog, QPoint()), w->size())), qPrintable(w->objectName()));
    auto *close = dialog.findChild<QToolButton *>(QStringLiteral("closeButton"));
    // findChild gives null for an unknown name, so this check also guards the click further down.
    QVERIFY(close && close->isVisible());
    QVERIFY(dialog.findChild<QToolButton *>(QStringLiteral("systemMenuButton")));
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Closing from the caption must count as cancelling.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_TfrmSetLink::okWritesTheEnteredValues()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    TfrmSetLink dialog;
    TLinkObject link;
    link.LinkUser = QStringLiteral("4;");
    dialog.load(link, QStringLiteral("LinkControl4"), kChoices, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // load has put the step's present number into the field, and typed digits would be added to
    // it.
    dialog.edtStep->clear();
    QTest::keyClicks(dialog.edtStep, QStringLiteral("4"));
    dialog.EdtName->setText(QStringLiteral("归档"));
    // The next step chosen from the offer, the user from the tree (as a drop does).
    dialog.LinkList->setCurrentRow(2);
    dialog.moveLinkTo(dialog.ListNext);
    QTreeWidgetItem *north = dialog.UserGroupTree->topLevelItem(0)->child(0);
    north->setExpanded(true);
    // The second child of 北区 is 王, gid 5.
    dialog.UserGroupTree->setCurrentItem(north->child(1));
    dialog.addUserTo(dialog.ListAdditUser);
    QCOMPARE(texts(dialog.ListAdditUser), QStringList{QStringLiteral("销售部\\北区\\王")});
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Accepting and writing back are separate steps: the object is filled by this call, after OK.
    dialog.store(link);
    QCOMPARE(link.LinkID, 4);
    QCOMPARE(link.LinkName, QStringLiteral("归档"));
    QCOMPARE(link.NextLinkStr, QStringLiteral("LinkControl3;"));
    QCOMPARE(link.PrevLinkStr, QString());
    // 李 went from gid to displayed path and back to the same gid without being touched.
    QCOMPARE(link.LinkUser, QStringLiteral("4;"));
    QCOMPARE(link.LinkAdditUser, QStringLiteral("5;"));
}

void tst_TfrmSetLink::invalidEntryKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("0不是一个有效的步骤编号。");
    QTest::newRow("00") << QStringLiteral("00") << QStringLiteral("0不是一个有效的步骤编号。");
    // Eleven digits, one more than the largest valid number has. The field must take them all, or
    // the message would quote a different number.
    QTest::newRow("overlong") << QStringLiteral("12345678901")
                              << QStringLiteral("“12345678901”不是一个有效的步骤编号：步骤编号应在1到2147483647之间。");
}

void tst_TfrmSetLink::invalidEntryKeepsTheDialogOpen()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    qiv::ui::ScriptedAnswers answers;
    // The reply has to be in place before the OK click that raises the message.
    answers.answer(QStringLiteral("users.step.check"), qiv::ui::IDOK);
    TfrmSetLink dialog;
    TLinkObject link;
    // Name and user are valid, so only the number can be refused.
    link.LinkName = QStringLiteral("审批");
    link.LinkUser = QStringLiteral("4;");
    dialog.load(link, QStringLiteral("LinkControl2"), kChoices, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.edtStep->clear();
    QTest::keyClicks(dialog.edtStep, step);
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(answers.asked().first().text, message);
    // The focus returns to the field at fault, ready for correction.
    QCOMPARE(QApplication::focusWidget(), dialog.edtStep);
}

void tst_TfrmSetLink::typingRefusesSlashInNameAndLettersInNumber()
{
    UsersFixture f;
    appUser().IsAdmin = true;
    TfrmSetLink dialog;
    dialog.load({}, QStringLiteral("LinkControl1"), {}, QString());
    dialog.edtStep->clear();
    // Refused characters are dropped one by one and typing goes on: "1a2-3" leaves 123.
    QTest::keyClicks(dialog.edtStep, QStringLiteral("1a2-3"));
    QCOMPARE(dialog.edtStep->text(), QStringLiteral("123"));
    QTest::keyClicks(dialog.EdtName, QStringLiteral("a/b"));
    QCOMPARE(dialog.EdtName->text(), QStringLiteral("ab"));
}

void tst_TfrmSetLink::cancelLeavesTheStepUnchanged()
{
    UsersFixture f;
    addOrganisation(f);
    appUser().IsAdmin = true;
    TLinkObject link;
    link.LinkName = QStringLiteral("审批");
    link.LinkID = 2;
    link.LinkUser = QStringLiteral("4;");
    // Registered before SetLinkDialog is called, since the callback has to close the dialog. It
    // changes the name first, so that an unchanged step proves the edit was discarded and not
    // merely absent.
    qiv::test::onModal<TfrmSetLink>([](TfrmSetLink *dialog) {
        dialog->EdtName->setText(QStringLiteral("改了"));
        QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
    });
    QVERIFY(!SetLinkDialog(nullptr, link, QStringLiteral("LinkControl2"), nullptr, kChoices, QString()));
    QCOMPARE(link.LinkName, QStringLiteral("审批"));
    QCOMPARE(link.LinkID, 2);
}

// Expands to a main function, so this file builds as a test program of its own.
QTEST_MAIN(tst_TfrmSetLink)
#include "tst_TfrmSetLink.moc"
