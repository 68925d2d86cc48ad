/*
 * Checks how the rights of the logged-in person on a node shape the run of an entry cell: a full
 * node gives an editable dataset, a browse-only node a read-only one, and a hidden node no run.
 * The rights come from the global appUser() state, which init() sets to fixed lists. nodeAccess()
 * is tested on its own, then prepareCellRun() on cells built by entryCell(), with takesAnEdit()
 * telling whether the dataset can be edited. cleanup() resets the global state, as it outlives
 * each test.
 */
#include "tests/core/CellFixtures_helper.h"
#include "tests/core/EditProbe_helper.h"
#include "tests/core/NodeTable_helper.h"

#include "core/GlobalState.h"
#include "core/NodeCellRun.h"
#include "core/TQueryTableCell.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/ui/ScriptedAnswers.h"

#include <QtTest/QTest>

#include <memory>

using qiv::core::NodeAccess;
using qiv::test::takesAnEdit;

// Lets a NodeAccess travel in a QVariant, which the test data column and QFETCH need.
Q_DECLARE_METATYPE(qiv::core::NodeAccess)

namespace {

const QString kTemplate = QStringLiteral("运行测试窗体");

// An entry cell of either kind over the table goods, with a form to run.
std::unique_ptr<TCustomDBCell> entryCell(bool queryEntry)
{
    // The two kinds differ in their source: a query entry carries SQL, a data entry the name of
    // the table. The database is not set here; prepareCellRun() is given it as "aq".
    if (queryEntry) {
        auto cell = std::make_unique<TQueryTableCell>();
        cell->SetTEMPLATE(kTemplate);
        cell->SetSQLText({QStringLiteral("SELECT id, name FROM goods")});
        return cell;
    }
    auto cell = std::make_unique<TTableCell>();
    cell->SetTEMPLATE(kTemplate);
    cell->SetDataSetName(QStringLiteral("goods"));
    return cell;
}

} // namespace

class tst_NodeCellRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accessFollowsTheLoggedInPersonsLists_data();
    void accessFollowsTheLoggedInPersonsLists();
    void aRunHonoursTheNodesRights_data();
    void aRunHonoursTheNodesRights();
    void aBrowseOnlyRunReopensAnOpenDataset();
    void aLaterFullRunIsWritableAgain();

private:
    std::unique_ptr<qiv::test::NodeTable> m_nodes;
};

void tst_NodeCellRun::initTestCase()
{
    // The template is registered once for the whole run, separately for each kind of cell but
    // under the same name, so that either kind finds a form.
    RegisterTableTemplate(kTemplate, TDBTemplateClass::of<TFixForm>());
    RegisterQueryTableTemplate(kTemplate, TDBTemplateClass::of<TFixForm>());
}

void tst_NodeCellRun::init()
{
    m_nodes = std::make_unique<qiv::test::NodeTable>();
    appDatabases().UseADO = true;
    const std::shared_ptr<qiv::data::SqlConnection> c = m_nodes->database()->sqlConnection();
    // Taken from the open connection, so m_nodes has to exist first.
    appPaths().DBFilePath = c->database().databaseName();
    c->execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
    c->execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果'), (2, '香蕉')"));
    appUser().IsAdmin = false;
    // Node 4 is in neither list and so stands for full access in the tests.
    appUser().HiddenNodes = QStringList{QStringLiteral("7"), QStringLiteral("8")};
    appUser().BrowseOnlyNodes = QStringList{QStringLiteral("5")};
}

void tst_NodeCellRun::cleanup()
{
    appUser().IsAdmin = false;
    // Reset to having no list, which is not the same as an empty one; the browse-only list is
    // simply emptied.
    appUser().HiddenNodes.reset();
    appUser().BrowseOnlyNodes.clear();
    appDatabases().UseADO = false;
    appPaths().DBFilePath.clear();
    m_nodes.reset();
}

void tst_NodeCellRun::accessFollowsTheLoggedInPersonsLists_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("node");
    QTest::addColumn<NodeAccess>("access");
    QTest::newRow("a node of neither list") << false << 4 << NodeAccess::Full;
    QTest::newRow("a browse-only node") << false << 5 << NodeAccess::BrowseOnly;
    QTest::newRow("a hidden node") << false << 7 << NodeAccess::Hidden;
    // Node 8 is hidden because the list from init() names it along with 7.
    QTest::newRow("a node below a hidden one") << false << 8 << NodeAccess::Hidden;
    // The administrator gets full access even to nodes that the lists name.
    QTest::newRow("the administrator, hidden node") << true << 7 << NodeAccess::Full;
    QTest::newRow("the administrator, browse-only node") << true << 5 << NodeAccess::Full;
}

void tst_NodeCellRun::accessFollowsTheLoggedInPersonsLists()
{
    QFETCH(bool, admin);
    QFETCH(int, node);
    QFETCH(NodeAccess, access);
    appUser().IsAdmin = admin;
    QCOMPARE(qiv::core::nodeAccess(node), access);
}

void tst_NodeCellRun::aRunHonoursTheNodesRights_data()
{
    QTest::addColumn<bool>("queryEntry");
    QTest::addColumn<int>("node");
    QTest::addColumn<bool>("askedReadOnly");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("writable");
    // Four cases for each of the two kinds, eight rows in all. The kind is part of the row name to
    // keep the names distinct.
    for (const bool queryEntry : {false, true}) {
        const char *kind = queryEntry ? "query entry" : "data entry";
        QTest::addRow("%s, full node", kind) << queryEntry << 4 << false << true << true;
        QTest::addRow("%s, browse-only node", kind) << queryEntry << 5 << false << true << false;
        // Read-only can also be asked for by the caller: node 4 gives full access, and the run
        // must still refuse edits.
        QTest::addRow("%s, run asked read-only", kind) << queryEntry << 4 << true << true << false;
        // The run is refused, so the cell must be left as it was. That is why its dataset is
        // expected to be writable here.
        QTest::addRow("%s, hidden node", kind) << queryEntry << 7 << false << false << true;
    }
}

void tst_NodeCellRun::aRunHonoursTheNodesRights()
{
    QFETCH(bool, queryEntry);
    QFETCH(int, node);
    QFETCH(bool, askedReadOnly);
    QFETCH(bool, runs);
    QFETCH(bool, writable);
    std::unique_ptr<TCustomDBCell> cell = entryCell(queryEntry);
    // A hidden node is refused as if it did not exist: without a word.
    qiv::ui::ScriptedAnswers answers;
    QCOMPARE(qiv::core::prepareCellRun(*cell, node, QStringLiteral("商品"), askedReadOnly,
                                       QStringLiteral("aq"), nullptr, QStringLiteral("test.noRunForm")),
             runs);
    // An empty list means that no question or message came up in any of the cases, refused or not.
    QCOMPARE(answers.askedContexts(), QStringList());
    // A refused run does not count as read-only: for the hidden node runs is false, so false is
    // expected.
    QCOMPARE(cell->readOnlyRun(), runs && !writable);
    QCOMPARE(takesAnEdit(cell->DATASET()), writable);
}

void tst_NodeCellRun::aBrowseOnlyRunReopensAnOpenDataset()
{
    std::unique_ptr<TCustomDBCell> cell = entryCell(false);
    cell->SetDatabaseName(QStringLiteral("aq"));
    // Shows that the dataset takes edits before the run, so the read-only state found below is the
    // work of the run.
    QVERIFY(takesAnEdit(cell->DATASET()));
    QVERIFY(qiv::core::prepareCellRun(*cell, 5, QStringLiteral("商品"), false, QStringLiteral("aq"), nullptr,
                                      QStringLiteral("test.noRunForm")));
    QVERIFY(cell->DATASET()->Active());
    QVERIFY(!takesAnEdit(cell->DATASET()));
}

void tst_NodeCellRun::aLaterFullRunIsWritableAgain()
{
    for (const bool queryEntry : {false, true}) {
        std::unique_ptr<TCustomDBCell> cell = entryCell(queryEntry);
        QVERIFY(qiv::core::prepareCellRun(*cell, 5, QStringLiteral("商品"), false, QStringLiteral("aq"), nullptr,
                                          QStringLiteral("test.noRunForm")));
        QVERIFY(!takesAnEdit(cell->DATASET()));
        // Closed between the runs, so that the second run opens the dataset anew with the rights
        // that then hold.
        cell->DATASET()->Close();
        // With the list empty node 5 gives full access, and the same cell must lose its read-only
        // state.
        appUser().BrowseOnlyNodes.clear();
        QVERIFY(qiv::core::prepareCellRun(*cell, 5, QStringLiteral("商品"), false, QStringLiteral("aq"), nullptr,
                                          QStringLiteral("test.noRunForm")));
        QVERIFY(!cell->readOnlyRun());
        QVERIFY(takesAnEdit(cell->DATASET()));
        // Put back for the next pass of the loop, whose first run has to be browse-only again.
        appUser().BrowseOnlyNodes = QStringList{QStringLiteral("5")};
    }
}

QTEST_MAIN(tst_NodeCellRun)
#include "tst_NodeCellRun.moc"
