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
#include <QtWidgets/QApplication>

#include <memory>

using qiv::core::DesignStore;
using qiv::test::TwoPrograms;

namespace {

const QString kTable = QStringLiteral("tree_nodes");
const QString kChanged = QStringLiteral("design.changedElsewhere");
const QString kConfirm = QStringLiteral("tree.confirmDelete");
const int kBranch = 2;
const int kAdded = 20;

} // namespace

// Two programs on one database (one SQLite file, one PostgreSQL schema) with a tree over a table
// of their own: a delete of a branch goes only over the rows read when it was asked for, and a
// branch another program changed in between is asked about, never deleted unseen.
class tst_BoundNodeTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { qiv::test::addDriverRows(); }
    void initTestCase();
    void init();
    void cleanup();

    void deleteOfABranchAnotherProgramChangedIsAskedAbout_data();
    void deleteOfABranchAnotherProgramChangedIsAskedAbout();
    void deleteOfABranchAnotherProgramDeletedSaysSoAndReloads();

private:
    TSQLDBTreeView *makeTree();
    std::shared_ptr<qiv::data::SqlConnection> theirs() const { return m_programs.other(); }
    int rowCount() const { return theirs()->scalar(QStringLiteral("SELECT COUNT(*) FROM tree_nodes")).toInt(); }
    bool stored(int id) const
    {
        return theirs()->scalar(QStringLiteral("SELECT COUNT(*) FROM tree_nodes WHERE nid = ?"), {id}).toInt() == 1;
    }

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
    appUser().IsAdmin = true;
    const auto c = theirs();
    const QString blob = driver == QLatin1String("postgresql") ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    c->execCommand(QStringLiteral("CREATE TABLE IF NOT EXISTS tree_nodes (nid INTEGER PRIMARY KEY, pid INTEGER, "
                                  "caption VARCHAR(50), kind INTEGER, blob %1, upd VARCHAR(5))")
                       .arg(blob));
    // The PostgreSQL schema outlives a test function.
    c->execCommand(QStringLiteral("DELETE FROM tree_nodes"));
    const QString insert = QStringLiteral("INSERT INTO tree_nodes (nid, pid, caption, kind, upd) VALUES (?, ?, ?, ?, ?)");
    c->execCommand(insert, {1, 0, QStringLiteral("根"), 2, QStringLiteral("1")});
    c->execCommand(insert, {kBranch, 1, QStringLiteral("乙查询"), 2, QStringLiteral("1")});
    c->execCommand(insert, {4, kBranch, QStringLiteral("丙"), 2, QStringLiteral("1")});
    c->execCommand(insert, {5, 4, QStringLiteral("丁"), 1, QStringLiteral("0")});
    c->execCommand(insert, {7, kBranch, QStringLiteral("计数"), 2, QStringLiteral("1")});
    c->execCommand(insert, {8, 1, QStringLiteral("空"), 2, QStringLiteral("1")});

    m_table = std::make_unique<TTable>();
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
    m_window.reset();
    m_source.reset();
    m_table.reset();
    m_programs.tearDown();
    appUser().IsAdmin = false;
}

TSQLDBTreeView *tst_BoundNodeTree::makeTree()
{
    auto *tree = new TSQLDBTreeView(m_window.get());
    tree->resize(m_window->size());
    qiv::test::NodeTreeFixture::bindSqlTree(*tree, m_source.get());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the window was not exposed");
    tree->expandAll();
    return tree;
}

void tst_BoundNodeTree::deleteOfABranchAnotherProgramChangedIsAskedAbout_data()
{
    // While the confirmation of the delete of 乙查询 is up, the other program changes its branch;
    // the question's answer (0: none asked), the row it names, and whether the branch is deleted.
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
    for (const auto &change : changes)
        for (const auto &answer : answers)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(change.name), QString::fromUtf8(answer.name))))
                << QString::fromLatin1(change.other) << answer.answer << change.named
                << (answer.answer == DesignStore::Overwrite);
    QTest::newRow("nothing changed") << "none" << 0 << QString() << true;
}

void tst_BoundNodeTree::deleteOfABranchAnotherProgramChangedIsAskedAbout()
{
    QFETCH(QString, other);
    QFETCH(int, answer);
    QFETCH(QString, named);
    QFETCH(bool, deleted);
    TSQLDBTreeView *tree = makeTree();

    const auto c = theirs();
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
    qiv::test::AnswersMeanwhile answers(kConfirm, meanwhile);
    answers.answer(kConfirm, qiv::ui::IDYES);
    if (answer)
        answers.answer(kChanged, answer);
    const int before = rowCount();
    QTreeWidgetItem *node = tree->FindNode(kBranch);
    QVERIFY(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCOMPARE(tree->ActiveID(), kBranch);
    tree->DeleteNode();

    QCOMPARE(answers.askedContexts().contains(kChanged), answer != 0);
    QCOMPARE(answers.pending(), 0);
    if (answer) {
        const QString text = answers.asked().constLast().text;
        QVERIFY2(text.contains(named), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("节点“乙查询”")), qPrintable(text));
    }
    QCOMPARE(stored(kBranch), !deleted);
    // A branch goes whole, with what the other program put in it, or not at all.
    QCOMPARE(m_programs.orphans(kTable, QStringLiteral("nid"), QStringLiteral("pid"), 0), 0);
    QVERIFY(!tree->Changing());
    QVERIFY(m_table->Active());
    if (deleted) {
        QCOMPARE(tree->FindNode(kBranch), nullptr);
        // What went with the branch is gone from the tree too, wherever it was shown before.
        QCOMPARE(tree->FindNode(8) != nullptr, stored(8));
        QCOMPARE(tree->ActiveID(), 1);
        return;
    }
    const int changedRows = other == QLatin1String("add") ? 1 : other == QLatin1String("delete") ? -1 : 0;
    QCOMPARE(rowCount(), before + changedRows);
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
        QFAIL("the delete of a branch already gone passed unsaid");
    } catch (const ENodeError &e) {
        QCOMPARE(e.Message, QStringLiteral("节点已不存在。"));
    }
    QVERIFY(!answers.askedContexts().contains(kChanged));
    // The tree shows the table as it is: the branch gone, the rest kept.
    QCOMPARE(tree->FindNode(kBranch), nullptr);
    QVERIFY(tree->FindNode(8));
    QCOMPARE(rowCount(), 2);
    QVERIFY(!tree->Changing());
}

QTEST_MAIN(tst_BoundNodeTree)
#include "tst_BoundNodeTree.moc"
