/*
 * Runs a database-bound tree against a second connection that writes to the same rows, and checks
 * what deleting and renaming do then. Before each test a small fixed tree is stored and a table
 * and data source are opened over it; the test then shows a tree and drives it through its
 * methods, clicks, menu commands and typed captions. The tree's questions are answered from a
 * script, so an answer has to be queued before the call that raises its question. Outcomes are
 * read back both from the stored rows, through the other connection, and from the nodes on show.
 */
#include "tests/controls/NodeTreeFixture_helper.h"
#include "tests/core/AnswersMeanwhile_helper.h"
#include "tests/core/TwoPrograms_helper.h"
#include "tests/data/DataFixture_helper.h"

#include "controls/TCustomSQLDBTreeView.h"

#include "core/CoreClasses.h"
#include "core/DesignStore.h"
#include "core/GlobalState.h"
#include "core/NodeRepository.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>
#include <QtGui/QAction>
#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <functional>
#include <memory>

using qiv::core::DesignStore;
using qiv::test::TwoPrograms;

namespace {

// The SQL strings below spell the table name out themselves, so a new name here has to be carried
// into them as well.
const QString kTable = QStringLiteral("tree_nodes");
// These names must match the contexts the tree gives its questions: scripted answers are queued
// under them, and the tests look them up among the contexts asked.
const QString kChanged = QStringLiteral("design.changedElsewhere");
const QString kConfirm = QStringLiteral("tree.confirmDelete");
const QString kConfirmMove = QStringLiteral("tree.confirmMove");
// Id 2 is 乙查询, the node the delete tests remove. Id 20 is one init() does not store, so the other
// program can insert it without a key clash.
const int kBranch = 2;
const int kAdded = 20;

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) with a tree over a table
// of their own: a delete of a branch goes only over the rows as the tree read them, with its own
// writes since, and a branch another program changed after the tree's load or while the question
// is up is asked about, never deleted unseen.
class tst_BoundNodeTree : public QObject
{
    Q_OBJECT
private slots:
    // Global data: QTest repeats the test functions for each driver row added here, and init()
    // fetches the row's driver.
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void initTestCase();
    void init();
    void cleanup();

    // QTest pairs a slot with the one of the same name ending in _data, which fills its rows, so
    // both have to be renamed together.
    void deleteOfABranchAnotherProgramChangedIsAskedAbout_data();
    void deleteOfABranchAnotherProgramChangedIsAskedAbout();
    void deleteOfABranchAnotherProgramDeletedSaysSoAndReloads();
    void deleteAfterTheTreesOwnWritesAsksOnlyToConfirm_data();
    void deleteAfterTheTreesOwnWritesAsksOnlyToConfirm();
    void renameWritesOnlyTheCaptionAsRead_data();
    void renameWritesOnlyTheCaptionAsRead();

private:
    TSQLDBTreeView *makeTree();
    void command(TSQLDBTreeView *tree, const QString &caption);
    void typeCaption(TSQLDBTreeView *tree, const QString &text);
    // The other program's connection. Checks read through it so that they see the stored rows and
    // not the tree's own copy of them.
    std::shared_ptr<qiv::data::SqlConnection> theirs() const { return m_programs.other(); }
    int rowCount() const { return theirs()->scalar(QStringLiteral("SELECT COUNT(*) FROM tree_nodes")).toInt(); }
    bool stored(int id) const
    {
        return theirs()->scalar(QStringLiteral("SELECT COUNT(*) FROM tree_nodes WHERE nid = ?"), {id}).toInt() == 1;
    }

    // Declaration order matters: members are destroyed in reverse, so the window with its tree
    // goes first and the databases last, the same order cleanup() uses.
    TwoPrograms m_programs{QStringLiteral("qiv_boundtree")};
    std::unique_ptr<TTable> m_table;
    std::unique_ptr<TDataSource> m_source;
    std::unique_ptr<QWidget> m_window;
};

void tst_BoundNodeTree::initTestCase()
{
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
}

// 1 根 holds the query 2 乙查询 and the query 8 空; 乙查询 holds the query 4 丙 (holding the table
// node 5 丁) and the query 7 计数.
void tst_BoundNodeTree::init()
{
    QFETCH_GLOBAL(QString, driver);
    QString why;
    if (!m_programs.setUp(driver, {}, &why))
        QFAIL(qPrintable(why));
    // This is global state that outlives the test object's members, so cleanup() sets it back to
    // false.
    appUser().IsAdmin = true;
    const auto c = theirs();
    // PostgreSQL has no BLOB type, so the column's type name depends on the driver.
    const QString blob = driver == QLatin1String("postgresql") ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // pid is declared without a foreign key, so the database would let a child row outlive its
    // parent. The tests therefore look for orphans themselves after a delete.
    c->execCommand(QStringLiteral("CREATE TABLE IF NOT EXISTS tree_nodes (nid INTEGER PRIMARY KEY, pid INTEGER, "
                                  "caption VARCHAR(50), kind INTEGER, blob %1, upd VARCHAR(5))")
                       .arg(blob));
    // The PostgreSQL schema outlives a test function.
    c->execCommand(QStringLiteral("DELETE FROM tree_nodes"));
    const QString insert = QStringLiteral("INSERT INTO tree_nodes (nid, pid, caption, kind, upd) VALUES (?, ?, ?, ?, ?)");
    // Six rows are stored in all. The branch at id 2 takes in 2, 4, 5 and 7, so deleting it
    // untouched leaves two rows, 1 and 8.
    c->execCommand(insert, {1, 0, QStringLiteral("根"), 2, QStringLiteral("1")});
    c->execCommand(insert, {kBranch, 1, QStringLiteral("乙查询"), 2, QStringLiteral("1")});
    c->execCommand(insert, {4, kBranch, QStringLiteral("丙"), 2, QStringLiteral("1")});
    c->execCommand(insert, {5, 4, QStringLiteral("丁"), 1, QStringLiteral("0")});
    c->execCommand(insert, {7, kBranch, QStringLiteral("计数"), 2, QStringLiteral("1")});
    c->execCommand(insert, {8, 1, QStringLiteral("空"), 2, QStringLiteral("1")});

    m_table = std::make_unique<TTable>();
    // The tree's table goes through this program's own database name, while the rows above were
    // written through the other connection.
    m_table->SetDatabaseName(TwoPrograms::mine());
    m_table->SetTableName(kTable);
    m_table->Open();
    m_source = std::make_unique<TDataSource>();
    m_source->SetDataSet(m_table.get());
    m_window = std::make_unique<QWidget>();
    m_window->resize(360, 360);
}

void tst_BoundNodeTree::cleanup()
{
    // Take down from the user to the used: the window deletes the tree as its child, then the
    // source, then the table it points to, and only then the databases beneath them.
    m_window.reset();
    m_source.reset();
    m_table.reset();
    m_programs.tearDown();
    appUser().IsAdmin = false;
}

// Builds the tree over the rows as they are at this moment. A change the other program makes after
// this call is therefore one the tree has not read. The window owns the tree, so callers must not
// delete it.
TSQLDBTreeView *tst_BoundNodeTree::makeTree()
{
    auto *tree = new TSQLDBTreeView(m_window.get());
    tree->resize(m_window->size());
    qiv::test::NodeTreeFixture::bindSqlTree(*tree, m_source.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not exposed");
    // A node inside a collapsed parent has no visible rectangle, so a click aimed at it would
    // miss.
    tree->expandAll();
    return tree;
}

void tst_BoundNodeTree::deleteOfABranchAnotherProgramChangedIsAskedAbout_data()
{
    // After the tree's load (since load) or while the confirmation of the delete of 乙查询 is up,
    // the other program changes its branch; the question's answer (0: none asked), the row it
    // names, and whether the branch is deleted.
    QTest::addColumn<bool>("sinceLoad");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("deleted");
    const QString added = QStringLiteral("其他程序在这之后加入了节点“新查询”");
    const QString renamed = QStringLiteral("节点“他的丙”已被其他程序修改或移动");
    const QString gone = QStringLiteral("节点“丁”已被其他程序删除或移走");
    const QString movedIn = QStringLiteral("其他程序在这之后加入了节点“空”");
    const struct
    {
        const char *name;
        const char *other;
        QString named;
    } changes[] = {{"a row added below", "add", added},
                   {"a row renamed", "rename", renamed},
                   {"a row below deleted", "delete", gone},
                   {"a row moved in", "move in", movedIn}};
    const struct
    {
        const char *name;
        int answer;
    } answers[] = {{"重新载入", DesignStore::Reload}, {"覆盖", DesignStore::Overwrite}, {"取消", DesignStore::BackToEdit}};
    // Two moments, four changes and three answers make 24 rows, and the unchanged case below makes
    // 25. A row is named like "a row added below since load, 覆盖". Of the 24, the ones answered
    // with Overwrite expect the branch to be deleted.
    for (const bool sinceLoad : {false, true})
        for (const auto &change : changes)
            for (const auto &answer : answers)
                QTest::newRow(qPrintable(QStringLiteral("%1%2, %3")
                                             .arg(QLatin1String(change.name),
                                                  sinceLoad ? QStringLiteral(" since load") : QString(),
                                                  QString::fromUtf8(answer.name))))
                    << sinceLoad << QString::fromLatin1(change.other) << answer.answer << change.named
                    << (answer.answer == DesignStore::Overwrite);
    QTest::newRow("nothing changed") << false << "none" << 0 << QString() << true;
}

// Each row makes one foreign change, deletes 乙查询 and follows the scripted answer. The checks
// common to all rows come first, then those for a deleted branch, and last those for a branch that
// was kept.
void tst_BoundNodeTree::deleteOfABranchAnotherProgramChangedIsAskedAbout()
{
    QFETCH(bool, sinceLoad);
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(QString, named);
    QFETCH(bool, deleted);
    TSQLDBTreeView *tree = makeTree();

    const auto c = theirs();
    // All four changes touch the branch below id 2: a new row 20 under 4, a new caption for 4, the
    // loss of 5, or 8 moved from the root to 4. With "none" no condition matches and nothing is
    // written.
    const auto meanwhile = [&] {
        if (other == QLatin1String("add"))
            c->execCommand(QStringLiteral("INSERT INTO tree_nodes (nid, pid, caption, kind, upd) VALUES (?, ?, ?, ?, ?)"),
                           {kAdded, 4, QStringLiteral("新查询"), 2, QStringLiteral("1")});
        else if (other == QLatin1String("rename"))
            c->execCommand(QStringLiteral("UPDATE tree_nodes SET caption = ? WHERE nid = ?"), {QStringLiteral("他的丙"), 4});
        else if (other == QLatin1String("delete"))
            c->execCommand(QStringLiteral("DELETE FROM tree_nodes WHERE nid = ?"), {5});
        else if (other == QLatin1String("move in"))
            c->execCommand(QStringLiteral("UPDATE tree_nodes SET pid = ? WHERE nid = ?"), {4, 8});
    };
    // The change is made at one moment only. Since load, the hook is an empty function and the
    // change is made directly further down; otherwise the hook makes it while the confirmation is
    // up.
    qiv::test::AnswersMeanwhile answers(kConfirm, sinceLoad ? std::function<void()>() : meanwhile);
    answers.answer(kConfirm, qiv::ui::IDYES);
    // Answer 0 stands for no conflict question, so nothing is queued for it.
    if (answer)
        answers.answer(kChanged, answer);
    // Counted before a change made since load, because the expected count further down adds that
    // change itself.
    const int before = rowCount();
    if (sinceLoad)
        meanwhile();
    QTreeWidgetItem *node = tree->FindNode(kBranch);
    QVERIFY(node);
    // The item's rectangle is in viewport coordinates, so the click has to go to the viewport and
    // not to the tree widget.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCOMPARE(tree->ActiveID(), kBranch);
    tree->DeleteNode();

    QCOMPARE(answers.askedContexts().contains(kChanged), answer != 0);
    // An answer left in the queue would mean that an expected question was never asked.
    QCOMPARE(answers.pending(), 0);
    if (answer) {
        // The conflict question comes after the confirmation, so it is the last one asked. Its
        // text must name both the row that changed and the branch to be deleted.
        const QString text = answers.asked().constLast().text;
        QVERIFY2(text.contains(named), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("节点“乙查询”")), qPrintable(text));
    }
    QCOMPARE(stored(kBranch), !deleted);
    // A branch goes whole, with what the other program put in it, or not at all.
    QCOMPARE(m_programs.orphans(kTable, QStringLiteral("nid"), QStringLiteral("pid"), 0), 0);
    // Whatever the answer, the tree must have finished its change and left the table open for
    // further use.
    QVERIFY(!tree->Changing());
    QVERIFY(m_table->Active());
    if (deleted) {
        QCOMPARE(tree->FindNode(kBranch), nullptr);
        // What went with the branch is gone from the tree too, wherever it was shown before.
        QCOMPARE(tree->FindNode(8) != nullptr, stored(8));
        // With the branch gone, the selection falls to its parent, the root with id 1.
        QCOMPARE(tree->ActiveID(), 1);
        return;
    }
    // Only the other program's change may show in the count: from six rows an insert gives seven,
    // a delete five, and a rename or a move leaves six.
    const int changedRows = other == QLatin1String("add") ? 1 : other == QLatin1String("delete") ? -1 : 0;
    QCOMPARE(rowCount(), before + changedRows);
    if (sinceLoad && answer == DesignStore::BackToEdit) {
        // 取消 leaves the tree as it was read.
        QCOMPARE(tree->FindNode(4)->text(0), QStringLiteral("丙"));
        QVERIFY(tree->FindNode(5));
        QCOMPARE(tree->FindNode(8)->parent(), static_cast<QTreeWidgetItem *>(tree->FindNode(1)));
    }
    QVERIFY(tree->FindNode(kBranch));
    if (answer == DesignStore::Reload) {
        // The tree shows the other program's change.
        if (other == QLatin1String("add"))
            QVERIFY(tree->FindNode(kAdded));
        if (other == QLatin1String("rename"))
            QCOMPARE(tree->FindNode(4)->text(0), QStringLiteral("他的丙"));
        if (other == QLatin1String("delete"))
            QCOMPARE(tree->FindNode(5), nullptr);
        if (other == QLatin1String("move in"))
            QCOMPARE(tree->FindNode(8)->parent(), static_cast<QTreeWidgetItem *>(tree->FindNode(4)));
    }
}

// The whole branch vanishes while the confirmation is up. There is nothing left to overwrite, so
// the tree must raise ENodeError instead of asking the conflict question, and then show the table
// afresh.
void tst_BoundNodeTree::deleteOfABranchAnotherProgramDeletedSaysSoAndReloads()
{
    TSQLDBTreeView *tree = makeTree();
    const auto c = theirs();
    qiv::test::AnswersMeanwhile answers(kConfirm, [&] {
        for (int id : {5, 4, 7, kBranch})
            c->execCommand(QStringLiteral("DELETE FROM tree_nodes WHERE nid = ?"), {id});
    });
    answers.answer(kConfirm, qiv::ui::IDYES);
    tree->SelectNode(kBranch);
    try {
        tree->DeleteNode();
        // Reached only if DeleteNode() returns normally, which here counts as a failure.
        QFAIL("the delete of a branch already gone passed unsaid");
    } catch (const ENodeError &e) {
        QCOMPARE(e.Message, QStringLiteral("节点已不存在。"));
    }
    QVERIFY(!answers.askedContexts().contains(kChanged));
    // The tree shows the table as it is: the branch gone, the rest kept.
    QCOMPARE(tree->FindNode(kBranch), nullptr);
    QVERIFY(tree->FindNode(8));
    // The root and 空 remain of the six rows.
    QCOMPARE(rowCount(), 2);
    QVERIFY(!tree->Changing());
}

// Triggers a menu command by its exact text, acting on the node selected beforehand. A failed
// check returns from this helper alone: the test is marked failed, but its caller runs on.
void tst_BoundNodeTree::command(TSQLDBTreeView *tree, const QString &caption)
{
    const QList<QAction *> actions = tree->CommandMenu()->actions();
    const auto it = std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->text() == caption; });
    QVERIFY2(it != actions.end(), qPrintable(caption));
    (*it)->trigger();
}

// Types text over the caption in the editor the tree has open and ends the edit with Enter.
void tst_BoundNodeTree::typeCaption(TSQLDBTreeView *tree, const QString &text)
{
    // The command before this must have opened the editor already; it is found as a line edit
    // below the tree.
    auto *editor = tree->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    // Chinese comes as an input method commits it.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(editor, &commit);
    QTest::keyClick(editor, Qt::Key_Return);
    // Closing an editor may leave the object alive for a while, so a hidden one counts as closed.
    // Waiting also keeps the next call from finding the old editor.
    QTRY_VERIFY(!tree->findChild<QLineEdit *>() || !tree->findChild<QLineEdit *>()->isVisible());
}

void tst_BoundNodeTree::deleteAfterTheTreesOwnWritesAsksOnlyToConfirm_data()
{
    // What this tree does to the branch of 乙查询 after its load, before its delete is asked for.
    QTest::addColumn<QString>("own");
    QTest::newRow("a new child, named") << "add";
    QTest::newRow("a rename") << "rename";
    QTest::newRow("a node moved in") << "move in";
    QTest::newRow("a node below deleted") << "delete";
    QTest::newRow("a node pasted in") << "paste";
    QTest::newRow("all of them") << "all";
}

// The tree's own writes must not look like another program's. Each step is checked in the database
// first, so that the final delete really meets changed rows; "all" runs every step in one tree.
void tst_BoundNodeTree::deleteAfterTheTreesOwnWritesAsksOnlyToConfirm()
{
    QFETCH(QString, own);
    TSQLDBTreeView *tree = makeTree();
    qiv::ui::ScriptedAnswers answers;
    const bool all = own == QLatin1String("all");
    // Stays 0 unless a child is created, and then holds its id for the check at the end.
    int made = 0;
    // A paste reloads the tree; the writes after it are what it noted of them itself.
    if (own == QLatin1String("paste") || all) {
        // Copies 丁 onto its own parent 丙, so two rows with that caption must then stand under id
        // 4.
        tree->SelectNode(5);
        command(tree, QStringLiteral("拷贝"));
        tree->SelectNode(4);
        command(tree, QStringLiteral("粘贴"));
        QCOMPARE(theirs()->scalar(QStringLiteral("SELECT COUNT(*) FROM tree_nodes WHERE pid = 4 AND caption = ?"),
                                  {QStringLiteral("丁")})
                     .toInt(),
                 2);
    }
    if (own == QLatin1String("add") || all) {
        tree->SelectNode(4);
        command(tree, QStringLiteral("新建子节点"));
        // The new node becomes the active one with its caption editor open; an id still at 4 would
        // mean the selection had not moved.
        made = tree->ActiveID();
        QVERIFY(made != 4);
        typeCaption(tree, QStringLiteral("我的查询"));
        QCOMPARE(theirs()->scalar(QStringLiteral("SELECT caption FROM tree_nodes WHERE nid = ?"), {made}).toString(),
                 QStringLiteral("我的查询"));
    }
    if (own == QLatin1String("rename") || all) {
        tree->SelectNode(4);
        command(tree, QStringLiteral("重命名"));
        typeCaption(tree, QStringLiteral("我的丙"));
        QCOMPARE(theirs()->scalar(QStringLiteral("SELECT caption FROM tree_nodes WHERE nid = 4")).toString(),
                 QStringLiteral("我的丙"));
    }
    if (own == QLatin1String("move in") || all) {
        // The question comes up inside MoveNode(), so its answer is queued first.
        answers.answer(kConfirmMove, qiv::ui::IDYES);
        tree->MoveNode(tree->FindNode(8), tree->FindNode(4), false);
        QCOMPARE(theirs()->scalar(QStringLiteral("SELECT pid FROM tree_nodes WHERE nid = 8")).toInt(), 4);
    }
    if (own == QLatin1String("delete") || all) {
        // This delete uses up a confirmation of its own; the branch's delete below queues another.
        tree->SelectNode(7);
        answers.answer(kConfirm, qiv::ui::IDYES);
        tree->DeleteNode();
        QVERIFY(!stored(7));
    }
    tree->SelectNode(kBranch);
    QCOMPARE(tree->ActiveID(), kBranch);
    answers.answer(kConfirm, qiv::ui::IDYES);
    tree->DeleteNode();

    // On failure the message lists the contexts that were asked.
    QVERIFY2(!answers.askedContexts().contains(kChanged), qPrintable(answers.askedContexts().join(QLatin1Char(' '))));
    QCOMPARE(answers.pending(), 0);
    QVERIFY(!stored(kBranch));
    QCOMPARE(m_programs.orphans(kTable, QStringLiteral("nid"), QStringLiteral("pid"), 0), 0);
    // Only the root and what was not below 乙查询 (空, unless it was moved in) are left.
    QCOMPARE(rowCount(), own == QLatin1String("move in") || all ? 1 : 2);
    if (made)
        QVERIFY(!stored(made));
    QCOMPARE(tree->FindNode(kBranch), nullptr);
}

void tst_BoundNodeTree::renameWritesOnlyTheCaptionAsRead_data()
{
    // What the other program stores into 丙 after this tree read it; whether this tree's rename
    // then meets it (said, not written, the tree showing the stored caption).
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("refused");
    QTest::newRow("its read-only mark") << "upd" << "0" << false;
    QTest::newRow("its caption") << "caption" << "他的丙" << true;
}

// A rename is held against the stored caption alone: a change to another column of the row neither
// blocks it nor is overwritten by it. The local variable theirs hides the method of that name,
// hence the this-> in the calls.
void tst_BoundNodeTree::renameWritesOnlyTheCaptionAsRead()
{
    QFETCH(QString, column);
    QFETCH(QString, theirs);
    QFETCH(bool, refused);
    TSQLDBTreeView *tree = makeTree();
    qiv::ui::ScriptedAnswers answers;
    // A column name cannot be a bound parameter, so it is put into the text while the value is
    // bound. The result 1 proves that the row was really changed before the rename.
    QCOMPARE(this->theirs()->execCommand(QStringLiteral("UPDATE tree_nodes SET %1 = ? WHERE nid = 4").arg(column), {theirs}), 1);
    // The refusal arrives as a message in the "exception" context, which needs an answer to close.
    if (refused)
        answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    tree->SelectNode(4);
    command(tree, QStringLiteral("重命名"));
    typeCaption(tree, QStringLiteral("我的丙"));
    // The other program's value survives in both rows: upd stays "0" beside the new caption, and a
    // caption of 他的丙 is not replaced.
    QCOMPARE(this->theirs()->scalar(QStringLiteral("SELECT %1 FROM tree_nodes WHERE nid = 4").arg(column)).toString(), theirs);
    const QString caption = refused ? theirs : QStringLiteral("我的丙");
    QCOMPARE(this->theirs()->scalar(QStringLiteral("SELECT caption FROM tree_nodes WHERE nid = 4")).toString(), caption);
    // The tree may take a moment to show the stored caption, so this retries, and a node missing
    // meanwhile reads as an empty string.
    QTRY_COMPARE(tree->FindNode(4) ? tree->FindNode(4)->Text() : QString(), caption);
    QCOMPARE(answers.askedContexts(), refused ? QStringList{QStringLiteral("exception")} : QStringList());
}

QTEST_MAIN(tst_BoundNodeTree)
#include "tst_BoundNodeTree.moc"
