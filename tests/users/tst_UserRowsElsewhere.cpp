/*
 * Plays two programs that administer the same users at once, one through this program's connection
 * and dialog, the other through a second connection. The first tests work on the row functions: a
 * version is read, the other side changes the row, and the store or delete must then be refused
 * with an exception. The later ones drive TUserDialog with mouse and keyboard and check that such
 * a refusal becomes a question whose answer decides what is stored. Order is essential throughout:
 * the node is selected first, then changed by the other side, and answers are queued before the
 * click that raises the question.
 */
#include "tests/core/AnswersMeanwhile_helper.h"
#include "tests/core/TwoPrograms_helper.h"
#include "tests/data/DataFixture_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/users/UserTreeItems_helper.h"

#include "users/PasswordHash.h"
#include "users/TUserDialog.h"
#include "users/UserTables.h"
#include "users/UserAdministration.h"

#include "core/DatabaseObjects.h"
#include "core/DesignStore.h"
#include "core/DesignVersion.h"
#include "core/GlobalState.h"
#include "core/PlatformSchema.h"

#include "platform/data/SqlConnection.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

using qiv::core::DesignStore;
using qiv::ui::ScriptedAnswers;
using namespace qiv::users;

namespace {

const QString kSys = qiv::test::TwoPrograms::mine();
// The context names by which questions are recognised; the scripted answers are queued, and the
// questions asked are reported, under them.
const QString kChanged = QStringLiteral("design.changedElsewhere");
const QString kGone = QStringLiteral("users.nodeGone");

// Gives null when the tree has no such node, which the delete tests use as proof that it
// disappeared.
QTreeWidgetItem *userItem(TUserDialog &d, int gid)
{
    return qiv::test::userItem(d.UserGroupTree, gid);
}

// Chooses the node in the tree with the mouse.
void select(TUserDialog &d, int gid)
{
    QTreeWidgetItem *item = qiv::test::openUserItem(d.UserGroupTree, gid);
    QVERIFY(item);
    // visualItemRect gives a place outside the viewport for an item scrolled out of sight, and a
    // click there would miss it.
    d.UserGroupTree->scrollToItem(item);
    // A real click, so that leaving a node with a pending edit takes the same course as for a
    // user. One test relies on this to have the edit stored by the change of selection.
    QTest::mouseClick(d.UserGroupTree->viewport(), Qt::LeftButton, {}, d.UserGroupTree->visualItemRect(item).center());
    QCOMPARE(d.UserGroupTree->currentItem(), item);
}

// Types text over what the edit holds, as an input method commits Chinese.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    qiv::test::imeType(edit, text);
}

// Unlike retype, this keeps the present text and adds behind it: typing 一 and later 二 leaves 一二.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->end(false);
    qiv::test::imeType(edit, text);
}

// Closing answers the question about groups with full rights with Cancel: close anyway.
void closeDialog(TUserDialog &d, ScriptedAnswers &answers)
{
    // Queued before the click, because the question comes up while the click is still being
    // handled. The fixture's 北区 has no rights stored, so the question does come, and a later
    // pending() of 0 shows that the answer was used.
    answers.answer(QStringLiteral("users.fullRights"), qiv::ui::IDCANCEL);
    QTest::mouseClick(d.btnClose, Qt::LeftButton);
}

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) administering the same
// users: a node's row is stored and deleted only as the panel read it, another program's change
// since is asked about, and a row it deleted is said, never made again.
class tst_UserRowsElsewhere : public QObject
{
    Q_OBJECT
private slots:
    // Global rows: each test runs once for each database driver listed, and init() picks up the
    // current one.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void init();
    void cleanup();

    void rowStoreIsConditionalOnWhatWasRead_data();
    void rowStoreIsConditionalOnWhatWasRead();
    void deleteIsConditionalOnWhatWasRead();
    void editAnotherProgramStoredIsAskedAbout_data();
    void editAnotherProgramStoredIsAskedAbout();
    void deleteOfANodeAnotherProgramChangedIsAskedAbout_data();
    void deleteOfANodeAnotherProgramChangedIsAskedAbout();
    void deleteOfANodeAnotherProgramChangedBelowIsAskedAbout_data();
    void deleteOfANodeAnotherProgramChangedBelowIsAskedAbout();
    void aRowAnotherProgramDeletedIsSaidNotMadeAgain_data();
    void aRowAnotherProgramDeletedIsSaidNotMadeAgain();
    void aProgramAloneIsAskedNothing();

private:
    // What the other program runs on its own connection.
    int other(const QString &sql, const QVariantList &values = {});
    // Read through the other connection, so a value counts as stored when another program can see
    // it, not merely this one.
    QVariant stored(const QString &column, int gid);
    int rows();
    // The -1 is the ParentGID of the root 总部, which has no parent row and must not count as an
    // orphan.
    int orphans() const { return m_programs.orphans(QStringLiteral("User_aq"), QStringLiteral("GID"), QStringLiteral("ParentGID"), -1); }

    qiv::test::TwoPrograms m_programs{QStringLiteral("qiv_userrows")};
};

// 总部 (1) > 北区 (2) > 经理 (3) > li (4); 北区 > wang (5).
void tst_UserRowsElsewhere::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_programs.setUp(driver, {QStringLiteral("User_aq")}, &why))
        QFAIL(qPrintable(why));
    // appUser() is shared by the whole process and outlives a test, so cleanup() takes this back.
    appUser().IsAdmin = true;
    // The rows are added without password or rights, so those columns start out NULL unless a test
    // fills them.
    const auto add = [](int gid, const QString &name, int type, int parent) {
        qiv::core::connectionOf(kSys)->execCommand(
            QStringLiteral("INSERT INTO User_aq (GID, GroupName, GroupDescript, GType, ParentGID) VALUES (?, ?, ?, ?, ?)"),
            {gid, name, QString(), type, parent});
    };
    add(1, QStringLiteral("总部"), gtDomain, -1);
    add(2, QStringLiteral("北区"), gtGroup, 1);
    add(3, QStringLiteral("经理"), gtDuty, 2);
    add(4, QStringLiteral("li"), gtPerson, 3);
    add(5, QStringLiteral("wang"), gtPerson, 2);
}

void tst_UserRowsElsewhere::cleanup()
{
    m_programs.tearDown();
    appUser().IsAdmin = false;
}

int tst_UserRowsElsewhere::other(const QString &sql, const QVariantList &values)
{
    return m_programs.other()->execCommand(sql, values);
}

QVariant tst_UserRowsElsewhere::stored(const QString &column, int gid)
{
    // A column name cannot be bound as a parameter and is put into the text; the callers pass
    // fixed names.
    return m_programs.other()->scalar(QStringLiteral("SELECT %1 FROM User_aq WHERE GID = ?").arg(column), {gid});
}

int tst_UserRowsElsewhere::rows()
{
    return m_programs.other()->scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq")).toInt();
}

void tst_UserRowsElsewhere::rowStoreIsConditionalOnWhatWasRead_data()
{
    // What the other program writes into li's row after this one read it; whether this one's
    // store is then refused.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("refused");
    QTest::newRow("renamed") << "GroupName" << QVariant(QStringLiteral("李四")) << true;
    QTest::newRow("described") << "GroupDescript" << QVariant(QStringLiteral("出差")) << true;
    // This need not be a complete hash. It has to differ from what was read and must not verify
    // against "Mine 1".
    QTest::newRow("given a password") << "PswdHash" << QVariant(QStringLiteral("$argon2id$theirs")) << true;
    QTest::newRow("moved to the group") << "ParentGID" << QVariant(2) << true;
    // The one change that is not a conflict. Name, description, password hash and parent count
    // towards the version of a row; the menu rights do not, so storing the texts goes ahead beside
    // them.
    QTest::newRow("its rights stored") << "GroupMenu" << QVariant(QByteArray("menu")) << false;
}

void tst_UserRowsElsewhere::rowStoreIsConditionalOnWhatWasRead()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, refused);
    qiv::core::DesignVersion read;
    // From here on, read stands for what this program believes is stored. The update below makes
    // it outdated without this side noticing.
    read.setRead(readUserRow(4)->version);
    // The count of affected rows is checked so that a change that hit nothing cannot make the test
    // pass for the wrong reason.
    QCOMPARE(other(QStringLiteral("UPDATE User_aq SET %1 = ? WHERE GID = 4").arg(column), {value}), 1);
    const UserRowText mine{QStringLiteral("li"), QStringLiteral("我的说明"), QString()};
    if (!refused) {
        writeUserRow(4, mine, QString(), &read);
        QCOMPARE(stored(QStringLiteral("GroupDescript"), 4).toString(), mine.description);
        return;
    }
    try {
        writeUserRow(4, mine, QStringLiteral("Mine 1"), &read);
        QFAIL("stored over the other program's row");
    } catch (const qiv::core::EDesignChanged &e) {
        // The exception brings the version now stored, equal to that of a fresh read. Taking it
        // over is how a caller agrees to write over the other program's row without reading again.
        QCOMPARE(e.stored, readUserRow(4)->version);
        read.setRead(e.stored);
    }
    // Nothing written: neither the texts nor the password.
    QVERIFY(stored(QStringLiteral("GroupDescript"), 4).toString() != mine.description);
    // In three of the refused rows the hash is still NULL and arrives as an empty string, in the
    // fourth it is the other program's. Each must give Wrong, which shows that the password was
    // held back along with the texts.
    QVERIFY(verifyPersonPassword(stored(QStringLiteral("PswdHash"), 4).toString(), QStringLiteral("Mine 1"))
            == PersonPasswordCheck::Wrong);
    // Over what is stored now, on purpose: written, and what was written is what the next store
    // writes over, without another read.
    writeUserRow(4, mine, QStringLiteral("Mine 1"), &read);
    QCOMPARE(stored(QStringLiteral("GroupDescript"), 4).toString(), mine.description);
    QCOMPARE(verifyPersonPassword(stored(QStringLiteral("PswdHash"), 4).toString(), QStringLiteral("Mine 1")),
             PersonPasswordCheck::Right);
    writeUserRow(4, {QStringLiteral("li"), QStringLiteral("再改"), QString()}, QString(), &read);
    QCOMPARE(stored(QStringLiteral("GroupDescript"), 4).toString(), QStringLiteral("再改"));
    // A row the other program deleted is said to be gone and is not made again.
    QCOMPARE(other(QStringLiteral("DELETE FROM User_aq WHERE GID = 4")), 1);
    // A missing row is reported with its own exception, not as a changed one, since there is
    // nothing to write over. The count of 4 confirms that no insert took its place.
    QVERIFY_THROWS_EXCEPTION(EUserNodeGone, writeUserRow(4, mine, QString(), &read));
    QCOMPARE(rows(), 4);
}

void tst_UserRowsElsewhere::deleteIsConditionalOnWhatWasRead()
{
    qiv::core::DesignVersion read;
    read.setRead(readUserRow(3)->version);
    QCOMPARE(other(QStringLiteral("UPDATE User_aq SET GroupName = ? WHERE GID = 3"), {QStringLiteral("主管")}), 1);
    // A refused delete must leave the whole branch: the duty was renamed, and its person stays as
    // well, so the count is still 5.
    QVERIFY_THROWS_EXCEPTION(qiv::core::EDesignChanged, deleteUserSubtree(3, &read));
    QCOMPARE(rows(), 5);
    read.setRead(readUserRow(3)->version);
    // With the new version the delete goes through and returns the numbers removed, the node
    // before its child. Five rows less 3 and 4 leave 3.
    QCOMPARE(deleteUserSubtree(3, &read), (QList<int>{3, 4}));
    QCOMPARE(rows(), 3);
    read.setRead(readUserRow(5)->version);
    QCOMPARE(other(QStringLiteral("DELETE FROM User_aq WHERE GID = 5")), 1);
    QVERIFY_THROWS_EXCEPTION(EUserNodeGone, deleteUserSubtree(5, &read));
}

void tst_UserRowsElsewhere::editAnotherProgramStoredIsAskedAbout_data()
{
    // This program types a new name and description for the node (and a password for a person)
    // while the other program renames it; the answer, and the name then stored.
    QTest::addColumn<int>("gid");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("what");
    // The question is expected to name the node as this program read it, not by the name the other
    // program has just given it.
    const QString li = QStringLiteral("人员“li”");
    QTest::newRow("person, 重新载入 takes theirs") << 4 << int(DesignStore::Reload) << li;
    QTest::newRow("person, 覆盖 stores mine") << 4 << int(DesignStore::Overwrite) << li;
    QTest::newRow("person, 取消 goes back to the panel") << 4 << int(DesignStore::BackToEdit) << li;
    QTest::newRow("group, 覆盖 stores mine") << 2 << int(DesignStore::Overwrite) << QStringLiteral("组“北区”");
    QTest::newRow("duty, 重新载入 takes theirs") << 3 << int(DesignStore::Reload) << QStringLiteral("职务“经理”");
}

void tst_UserRowsElsewhere::editAnotherProgramStoredIsAskedAbout()
{
    QFETCH(int, gid);
    QFETCH(int, answer);
    QFETCH(QString, what);
    // Taken before anything is changed: this is the name the tree goes on showing if the user
    // returns to the panel.
    const QString before = stored(QStringLiteral("GroupName"), gid).toString();
    const QString theirs = QStringLiteral("他们的名字");
    const bool person = gid == 4;
    TUserDialog d;
    d.bind(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, gid);
    retype(d.edtName, QStringLiteral("我的名字"));
    type(d.edtDescript, QStringLiteral("我的说明"));
    if (person)
        QTest::keyClicks(d.edtPassword, QStringLiteral("Mine 1"));
    // Comes after the selection and the typing, so the panel holds an edit based on a row that is
    // no longer stored.
    QCOMPARE(other(QStringLiteral("UPDATE User_aq SET GroupName = ? WHERE GID = ?"), {theirs, gid}), 1);

    ScriptedAnswers answers;
    answers.answer(kChanged, answer);
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), QStringList{kChanged});
    QVERIFY2(answers.asked().first().text.contains(what), qPrintable(answers.asked().first().text));
    const bool mine = answer == DesignStore::Overwrite;
    QCOMPARE(stored(QStringLiteral("GroupName"), gid).toString(), mine ? QStringLiteral("我的名字") : theirs);
    // The other program changed the name alone. Unless the answer is to overwrite, the description
    // must still be empty: the edit is stored as a whole or not at all.
    QCOMPARE(stored(QStringLiteral("GroupDescript"), gid).toString(), mine ? QStringLiteral("我的说明") : QString());
    if (person)
        QCOMPARE(verifyPersonPassword(stored(QStringLiteral("PswdHash"), gid).toString(), QStringLiteral("Mine 1")) == PersonPasswordCheck::Right,
                 mine);
    // 取消 leaves what was typed in the panel to apply again; the others show what is stored.
    const bool back = answer == DesignStore::BackToEdit;
    QCOMPARE(d.btnApply->isEnabled(), back);
    QCOMPARE(d.edtName->text(), back ? QStringLiteral("我的名字") : stored(QStringLiteral("GroupName"), gid).toString());
    // After 取消 three names exist side by side: 我的名字 in the edit, the old one in the tree and 他们的名字
    // in the table. After the other answers, edit, tree and table agree.
    QCOMPARE(userItem(d, gid)->text(0), back ? before : stored(QStringLiteral("GroupName"), gid).toString());
    if (back) {
        // Applied again, the question comes again: the other program's name is still not seen here.
        answers.answer(kChanged, DesignStore::Reload);
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        QCOMPARE(answers.askedContexts(), (QStringList{kChanged, kChanged}));
        QCOMPARE(d.edtName->text(), theirs);
    }
    closeDialog(d, answers);
    QCOMPARE(answers.pending(), 0);
}

void tst_UserRowsElsewhere::deleteOfANodeAnotherProgramChangedIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("重新载入 shows theirs") << int(DesignStore::Reload);
    QTest::newRow("覆盖 deletes") << int(DesignStore::Overwrite);
    QTest::newRow("取消 deletes nothing") << int(DesignStore::BackToEdit);
}

void tst_UserRowsElsewhere::deleteOfANodeAnotherProgramChangedIsAskedAbout()
{
    QFETCH(int, answer);
    TUserDialog d;
    d.bind(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, 3);
    // The duty is renamed after its selection but before the delete, so even the confirmation
    // appears over outdated data.
    QCOMPARE(other(QStringLiteral("UPDATE User_aq SET GroupName = ? WHERE GID = 3"), {QStringLiteral("主管")}), 1);
    ScriptedAnswers answers;
    // Two questions follow each other within one click: first the usual confirmation, then the one
    // about the change, which the refused delete brings up.
    answers.answer(QStringLiteral("users.confirmDelete"), qiv::ui::IDOK);
    answers.answer(kChanged, answer);
    QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    QCOMPARE(answers.askedContexts(), (QStringList{QStringLiteral("users.confirmDelete"), kChanged}));
    QVERIFY(answers.asked().last().text.contains(QStringLiteral("职务“经理”")));
    const bool deleted = answer == DesignStore::Overwrite;
    // The duty goes with its person, or both stay.
    QCOMPARE(rows(), deleted ? 3 : 5);
    QCOMPARE(userItem(d, 3) == nullptr, deleted);
    // Reloading has to bring the other program's name into the tree, not merely keep the node.
    if (answer == DesignStore::Reload)
        QCOMPARE(userItem(d, 3)->text(0), QStringLiteral("主管"));
    closeDialog(d, answers);
    QCOMPARE(answers.pending(), 0);
}

void tst_UserRowsElsewhere::deleteOfANodeAnotherProgramChangedBelowIsAskedAbout_data()
{
    // This program deletes 北区 (with 经理, li and wang) while, with its confirmation up, the other
    // program changes a row below it; the question's answer (0: none asked), the row it names, and
    // whether 北区 is deleted.
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("deleted");
    // The question has to say what happened to which row below, not just that the branch differs.
    // Hence the separate wording for rows added, changed, and deleted or moved away.
    const QString added = QStringLiteral("其他程序在这之后加入了人员“zhao”");
    QTest::newRow("a person added below, 重新载入") << "add" << int(DesignStore::Reload) << added << false;
    QTest::newRow("a person added below, 覆盖") << "add" << int(DesignStore::Overwrite) << added << true;
    QTest::newRow("a person added below, 取消") << "add" << int(DesignStore::BackToEdit) << added << false;
    QTest::newRow("a person below renamed, 覆盖") << "rename" << int(DesignStore::Overwrite) << "人员“李四”已被其他程序修改" << true;
    QTest::newRow("a password below given, 取消") << "password" << int(DesignStore::BackToEdit) << "人员“wang”已被其他程序修改"
                                                   << false;
    QTest::newRow("a person below deleted, 重新载入") << "delete" << int(DesignStore::Reload) << "人员“wang”已被其他程序删除或移走"
                                                     << false;
    QTest::newRow("a person moved out, 覆盖") << "move out" << int(DesignStore::Overwrite) << "人员“wang”已被其他程序删除或移走"
                                             << true;
    QTest::newRow("nothing changed") << "none" << 0 << QString() << true;
}

void tst_UserRowsElsewhere::deleteOfANodeAnotherProgramChangedBelowIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(QString, named);
    QFETCH(bool, deleted);
    TUserDialog d;
    d.bind(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, 2);
    // The change is made when the confirmation is asked for. It thus falls between the panel's
    // reading of the branch and the delete, a gap that a change made before the click would not
    // reach. The local string named other hides the member function, hence this->other.
    qiv::test::AnswersMeanwhile answers(QStringLiteral("users.confirmDelete"), [&] {
        if (other == QLatin1String("add"))
            this->other(QStringLiteral("INSERT INTO User_aq (GID, GroupName, GroupDescript, GType, ParentGID) VALUES (6, 'zhao', '', ?, 3)"), {int(gtPerson)});
        else if (other == QLatin1String("rename"))
            this->other(QStringLiteral("UPDATE User_aq SET GroupName = ? WHERE GID = 4"), {QStringLiteral("李四")});
        else if (other == QLatin1String("password"))
            this->other(QStringLiteral("UPDATE User_aq SET PswdHash = ? WHERE GID = 5"), {QStringLiteral("$argon2id$theirs")});
        else if (other == QLatin1String("delete"))
            this->other(QStringLiteral("DELETE FROM User_aq WHERE GID = 5"));
        else if (other == QLatin1String("move out"))
            this->other(QStringLiteral("UPDATE User_aq SET ParentGID = 1 WHERE GID = 5"));
    });
    answers.answer(QStringLiteral("users.confirmDelete"), qiv::ui::IDOK);
    // An answer of 0 queues nothing, as no question about a change is expected then.
    if (answer)
        answers.answer(kChanged, answer);
    // Counted before the click, and so before the other program's change, which the sum further
    // down adds or subtracts.
    const int before = rows();
    QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    QCOMPARE(answers.askedContexts().contains(kChanged), answer != 0);
    if (answer) {
        // The question about the change is the last one asked. It must name both the branch to be
        // deleted and the row below that differs.
        const QString text = answers.asked().constLast().text;
        QVERIFY2(text.contains(QStringLiteral("组“北区”")), qPrintable(text));
        QVERIFY2(text.contains(named), qPrintable(text));
    }
    // In the row "add" with 覆盖, deleting just the nodes the panel knew would leave zhao (6) under
    // a duty that no longer exists. The orphan count below would show that.
    QCOMPARE(m_programs.other()->scalar(QStringLiteral("SELECT COUNT(*) FROM User_aq WHERE GID = 2")).toInt(), deleted ? 0 : 1);
    QCOMPARE(userItem(d, 2) == nullptr, deleted);
    // A branch goes whole, with what the other program put in it, or not at all.
    QCOMPARE(orphans(), 0);
    // What remains is the other program's work and nothing else: 5 + 1 = 6 rows after an addition,
    // 5 - 1 = 4 after a deletion, and 5 when a password was given.
    if (!deleted)
        QCOMPARE(rows(), before + (other == QLatin1String("add") ? 1 : other == QLatin1String("delete") ? -1 : 0));
    if (answer == DesignStore::Reload) {
        // The tree shows the branch as the other program left it.
        QCOMPARE(qiv::test::openUserItem(d.UserGroupTree, 6) != nullptr, other == QLatin1String("add"));
        QCOMPARE(userItem(d, 5) != nullptr, other != QLatin1String("delete"));
    }
    // With 北区 gone no group is left to be asked about at close.
    if (!deleted)
        closeDialog(d, answers);
    QCOMPARE(answers.pending(), 0);
}

void tst_UserRowsElsewhere::aRowAnotherProgramDeletedIsSaidNotMadeAgain_data()
{
    QTest::addColumn<QString>("mine");
    QTest::newRow("an edit applied") << "apply";
    // Choosing another node stores the pending edit just as the button does, so the missing row
    // must be noticed on that way too.
    QTest::newRow("an edit left by choosing another node") << "move";
    QTest::newRow("a delete") << "delete";
}

void tst_UserRowsElsewhere::aRowAnotherProgramDeletedIsSaidNotMadeAgain()
{
    QFETCH(QString, mine);
    TUserDialog d;
    d.bind(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, 4);
    ScriptedAnswers answers;
    if (mine == QLatin1String("delete")) {
        QCOMPARE(other(QStringLiteral("DELETE FROM User_aq WHERE GID = 4")), 1);
        answers.answer(QStringLiteral("users.confirmDelete"), qiv::ui::IDOK);
        answers.answer(kGone, qiv::ui::IDOK);
        QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    } else {
        // The edit comes first: without something pending, neither the button nor the change of
        // selection would have anything to store.
        type(d.edtDescript, QStringLiteral("我的说明"));
        QCOMPARE(other(QStringLiteral("DELETE FROM User_aq WHERE GID = 4")), 1);
        answers.answer(kGone, qiv::ui::IDOK);
        if (mine == QLatin1String("apply"))
            QTest::mouseClick(d.btnApply, Qt::LeftButton);
        else
            select(d, 5);
    }
    QCOMPARE(answers.askedContexts().last(), kGone);
    QVERIFY(answers.asked().last().text.contains(QStringLiteral("人员“li”已被其他程序删除")));
    // Four rows are what the other program left. A fifth would mean that the store had put li
    // back.
    QCOMPARE(rows(), 4);
    // Waits for the item to go, since the tree may catch up after the question has been closed.
    QTRY_VERIFY(!userItem(d, 4));
    // The panel shows a node still there, with nothing pending.
    QTRY_COMPARE(d.selectedNode()->GID, mine == QLatin1String("move") ? 5 : 3);
    QCOMPARE(d.edtName->text(), stored(QStringLiteral("GroupName"), d.selectedNode()->GID).toString());
    QVERIFY(!d.btnApply->isEnabled());
    closeDialog(d, answers);
    QCOMPARE(answers.pending(), 0);
}

// The counterpart to the tests above: this program's own stores must not look like someone else's.
// After each store the panel has to remember the version it has just written, or the second apply
// would already raise the question about a change.
void tst_UserRowsElsewhere::aProgramAloneIsAskedNothing()
{
    TUserDialog d;
    d.bind(nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    ScriptedAnswers answers;
    select(d, 4);
    type(d.edtDescript, QStringLiteral("一"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    retype(d.edtName, QStringLiteral("li2"));
    QTest::keyClicks(d.edtPassword, QStringLiteral("Mine 1"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    type(d.edtDescript, QStringLiteral("二"));
    // Leaving the node stores the second description without the button.
    select(d, 5);
    QCOMPARE(stored(QStringLiteral("GroupName"), 4).toString(), QStringLiteral("li2"));
    QCOMPARE(stored(QStringLiteral("GroupDescript"), 4).toString(), QStringLiteral("一二"));
    // Back on a node stored three times, by button and by selection. The delete is conditional on
    // its version too, and must ask for nothing beyond the usual confirmation.
    select(d, 4);
    answers.answer(QStringLiteral("users.confirmDelete"), qiv::ui::IDOK);
    QTest::mouseClick(d.spdBtnDel, Qt::LeftButton);
    QCOMPARE(rows(), 4);
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("users.confirmDelete")});
    closeDialog(d, answers);
}

QTEST_MAIN(tst_UserRowsElsewhere)
#include "tst_UserRowsElsewhere.moc"
