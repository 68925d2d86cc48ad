/*
 * Evaluates expression texts that run nodes, open query forms, flip process switches and work on
 * published cells, then checks both the resulting text and the side effects. Before each test a
 * host with recording callbacks is installed, so a call travels from the expression through the
 * host into lists that the test compares. Tests of the platform's own runner put an empty host in
 * its place, and their calls then reach the nodes and the goods table that initTestCase stores in
 * SQLite. The host, the current cell, the user and the switches are process-wide, so a test that
 * changes them has to put them back.
 */
#include "tests/expr/ExprTest_helper.h"

#include "tests/core/CellFixtures_helper.h"
#include "tests/core/SqliteDatabases_helper.h"

#include "core/CoreClasses.h"
#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/NodeRepository.h"
#include "core/PlatformSchema.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "core/TTableCell.h"
#include "expr/StdFunctionHost.h"
#include "expr/StdFunctions.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "expr/TVLIFunctionLibrary.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QStringList>
#include <QtTest/QTest>

// QTest keeps column values in a QVariant, so the request type must be known to the meta-type
// system before a list of requests can be a test column.
Q_DECLARE_METATYPE(qiv::expr::NodeRunRequest)

namespace {

// Used twice: to register TFixForm and as the template name stored in node 20's cell. Both must be
// the same text, or the run of node 20 would not lead to TFixForm.
const QString kEntryTemplate = QStringLiteral("表达式测试窗体");

} // namespace

// A data cell over an in-memory table, as a run form publishes it.
class TMemoryCell : public TCustomDBCell
{
    Q_OBJECT
public:
    explicit TMemoryCell(QList<QVariantList> rows) : m_rows(std::move(rows)) {}
    // Builds a new table on each call and leaves m_rows in place for the next one. The table is
    // called M, which is the name the expressions use in M.ID.
    TDataSet *CreateDataset() override
    {
        return new MemoryTable(QStringLiteral("M"), {{QStringLiteral("ID"), ftInteger}, {QStringLiteral("Name"), ftString}},
                               m_rows);
    }
    // No form class is needed, since the tests use such a cell only for its dataset.
    TDBTemplateClass GetFormClass() override { return {}; }

private:
    QList<QVariantList> m_rows;
};

// The functions that run nodes and forms, and the switches and cells the run forms share, with
// the node runs answered by a recording service.
class tst_StdNodeFunctions : public QObject
{
    Q_OBJECT

private:
    // Requests in the order they reached the host. An entry here and the one at the same index in
    // m_showResultDuringRuns belong to the same run.
    QList<qiv::expr::NodeRunRequest> m_runs;
    // ShowQueryResult sampled while a run is in progress. The functions put the switch back before
    // they return, so looking at it afterwards would not show what the run saw.
    QList<bool> m_showResultDuringRuns;
    QList<QStringList> m_queryForms;
    // The answer of the recording callbacks. They read it at call time, so it can be changed after
    // init() has installed them.
    QVariant m_value;
    qiv::test::SqliteDatabases m_databases;

    static QString text(const QString &expression) { return exprtest::textOf(expression); }
    // Leaves menuName at its default, so comparing with a recorded request also proves that the
    // call was passed on by number and not by name.
    static qiv::expr::NodeRunRequest byId(int id, const QString &field, bool readOnly)
    {
        qiv::expr::NodeRunRequest r;
        r.nodeId = id;
        r.fieldName = field;
        r.readOnly = readOnly;
        return r;
    }
    // The counterpart of byId: nodeId keeps its default and the text goes unchanged into menuName.
    static qiv::expr::NodeRunRequest byName(const QString &name, const QString &field, bool readOnly)
    {
        qiv::expr::NodeRunRequest r;
        r.menuName = name;
        r.fieldName = field;
        r.readOnly = readOnly;
        return r;
    }

private slots:
    // Stores two nodes: 3, a folder row with no cell, and 20, a runnable node. The platform
    // database has to be named and its schema created before anything can be inserted into
    // aq_Cells.
    void initTestCase()
    {
        exprtest::registerStdFunctions();
        appDatabases().SysDatabaseName = QStringLiteral("aq");
        TDatabase *db = m_databases.add(QStringLiteral("aq"), QStringLiteral("aq.db"));
        qiv::core::ensurePlatformSchema(db->sqlConnection()->database(), appDatabases().SysDatabaseName);
        db->sqlConnection()->execCommand(
            QStringLiteral("INSERT INTO aq_Cells (NodeID, ParentID, Display, NodeType, NodeIndex) VALUES (3, 0, '文件夹', 0, 0)"));
        // Data entry node 20 over the table goods, whose form is a recording one.
        db->sqlConnection()->execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        db->sqlConnection()->execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果')"));
        // The node's cell is made by the class its kind names.
        qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
        RegisterTableTemplate(kEntryTemplate, TDBTemplateClass::of<TFixForm>());
        // The cell ties node 20 to the table goods and to the template registered just above. The
        // row and the cell are joined by the id 20, so the two saves must use the same number.
        TTableCell stored;
        stored.SetTEMPLATE(kEntryTemplate);
        stored.SetDataSetName(QStringLiteral("goods"));
        qiv::core::NodeRow row;
        row.id = 20;
        row.display = QStringLiteral("商品");
        row.type = 1;
        qiv::core::NodeRepository nodes(QStringLiteral("aq"), QStringLiteral("aq_Cells"));
        nodes.saveRow(row);
        nodes.saveCell(20, stored);
    }

    // Qt Test calls this before every test function and every data row, so a host replaced by one
    // row never reaches the next.
    void init()
    {
        m_runs.clear();
        m_showResultDuringRuns.clear();
        m_queryForms.clear();
        m_value = QStringLiteral("值");
        qiv::expr::StdFunctionHost host;
        // A request without a field name, as the WithoutReturn functions send it, gets a null
        // value. One with a field gets m_value.
        host.runNode = [this](const qiv::expr::NodeRunRequest &request) {
            m_runs.append(request);
            m_showResultDuringRuns.append(ShowQueryResult);
            return request.fieldName.isEmpty() ? QVariant() : m_value;
        };
        host.runQueryForm = [this](const QString &sql, const QString &field) {
            m_queryForms.append({sql, field});
            return m_value;
        };
        // The fixed number that GetCellID is expected to report.
        host.lastRunNodeId = [] { return 12; };
        qiv::expr::setStdFunctionHost(host);
    }

    // The callbacks capture this, so the host is emptied while the test object still exists.
    void cleanupTestCase()
    {
        qiv::expr::setStdFunctionHost({});
        appDatabases().SysDatabaseName.clear();
    }

    // A number fills nodeId and a text fills menuName, even when the text is given to RunNodeItem,
    // as 'N12' shows. The third argument becomes readOnly, so 1 > 2 arrives as false. An empty
    // name or field yields an empty value without any request, and a call with too few arguments
    // fails before the host is asked.
    void runNodeTakesANumberOrAText_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<qiv::expr::NodeRunRequest>>("runs");
        QTest::newRow("node id") << "RunNodeItem(12, 'Name', True)" << "值" << QList{byId(12, "Name", true)};
        QTest::newRow("node id as text") << "RunNodeItem('N12', 'Name', False)" << "值" << QList{byName("N12", "Name", false)};
        QTest::newRow("menu item name") << "RunMenuItem('N15', 'Name', 1 > 2)" << "值" << QList{byName("N15", "Name", false)};
        QTest::newRow("id from a formula") << "RunNodeItem(10 + 2, 'Name', False)" << "值" << QList{byId(12, "Name", false)};
        QTest::newRow("empty name") << "Str(RunMenuItem('', 'F', False))" << "" << QList<qiv::expr::NodeRunRequest>();
        QTest::newRow("empty field") << "Str(RunNodeItem(12, '', False))" << "" << QList<qiv::expr::NodeRunRequest>();
        QTest::newRow("too few arguments") << "RunNodeItem(12)" << "错误: 最少需要 2 个参数"
                                           << QList<qiv::expr::NodeRunRequest>();
    }
    void runNodeTakesANumberOrAText()
    {
        QFETCH(QString, call);
        QFETCH(QString, expected);
        QFETCH(QList<qiv::expr::NodeRunRequest>, runs);
        QCOMPARE(text(call), expected);
        // Comparing the whole list catches a missing run, a second run and a wrong field in one
        // step.
        QCOMPARE(m_runs, runs);
    }

    // The last argument says whether the query result is shown during the run. Node 12 passes
    // False and N7 passes True, so the samples are false, then true. The empty menu name returns 0
    // like the others but adds no request.
    void runWithoutReturnHidesTheQueryResultOnlyForItsRun()
    {
        QCOMPARE(text(QStringLiteral("RunNodeItemWithoutReturn(12, True, False)")), QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("RunMenuItemWithoutReturn('N7', False, True)")), QStringLiteral("0"));
        QCOMPARE(text(QStringLiteral("RunMenuItemWithoutReturn('', False, False)")), QStringLiteral("0"));
        QCOMPARE(m_runs, (QList{byId(12, QString(), true), byName(QStringLiteral("N7"), QString(), false)}));
        QCOMPARE(m_showResultDuringRuns, (QList<bool>{false, true}));
        QVERIFY(ShowQueryResult);
        m_value = QVariant();
        // Starts from a copy of the installed host, so only the node runner changes and the other
        // callbacks stay.
        qiv::expr::StdFunctionHost host = qiv::expr::stdFunctionHost();
        host.runNode = [](const qiv::expr::NodeRunRequest &) -> QVariant { throw EDatabaseError(QStringLiteral("坏")); };
        qiv::expr::setStdFunctionHost(host);
        QCOMPARE(text(QStringLiteral("RunNodeItemWithoutReturn(12, True, False)")), QStringLiteral("坏"));
        // The run was asked to hide the result and then threw. The switch must be true again on
        // this path too, or later queries would stay hidden.
        QVERIFY(ShowQueryResult);
    }

    // Of the two calls only the one with SQL text is recorded. The empty one ends before the form
    // is asked for, and its empty value becomes an empty text through Str.
    void queryFormGivesTheFieldOfTheCurrentRecord()
    {
        QCOMPARE(text(QStringLiteral("RunQueryForm('select * from T', 'A')")), QStringLiteral("值"));
        QCOMPARE(text(QStringLiteral("Str(RunQueryForm('', 'A'))")), QString());
        QCOMPARE(m_queryForms, (QList<QStringList>{{QStringLiteral("select * from T"), QStringLiteral("A")}}));
    }

    void processSwitchesAndTheNodeRunLast()
    {
        QCOMPARE(text(QStringLiteral("GetCellID")), QStringLiteral("12"));
        AskQueryParams = true;
        QCOMPARE(text(QStringLiteral("ShowParam")), QStringLiteral("0"));
        QVERIFY(!AskQueryParams);
        // ShowParam has just cleared this process-wide switch, so it is set again for the tests
        // that follow.
        AskQueryParams = true;
    }

    // Both tables are called M, but only source is in the expression's list, so M.ID reads 3 from
    // source. RecordLocate then looks for that value in the published entry cell, whose IDs are 1,
    // 2 and 3, and lands on record 3.
    void publishedCellsAreLocatedAndRefreshed()
    {
        TMemoryCell entry({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
        TMemoryCell source({{3, QStringLiteral("x")}});
        source.DATASET()->Open();
        entry.DATASET()->Open();
        TVLDatasetList lists;
        lists.Add(source.DATASET());
        // Parses and evaluates anew on each call, so the same text can be tried before and after a
        // cell is published.
        const auto locate = [&] {
            return exprtest::errorOf([&] {
                TVLExpression e(&lists, nullptr);
                e.SetExpression(QStringLiteral("RecordLocate(M.ID)"));
                e.Evaluate();
            });
        };
        QCOMPARE(locate(), QStringLiteral("错误: 没有正在显示的录入窗体，不能定位记录"));
        qiv::core::currentCell().setCell(&entry);
        QCOMPARE(locate(), QStringLiteral("(no error)"));
        QCOMPARE(entry.DATASET()->RecNo(), 3);
        // With no detail cell published yet, the refresh simply returns 0. The second call below
        // has a cell to work on and must leave its dataset open.
        QCOMPARE(text(QStringLiteral("RefreshDataSet(0)")), QStringLiteral("0"));
        qiv::expr::stdLibraryState().currentDetailCell = &entry;
        entry.DATASET()->First();
        QCOMPARE(text(QStringLiteral("RefreshDataSet(0)")), QStringLiteral("0"));
        QVERIFY(entry.DATASET()->Active());
        // Both cells are locals, so the shared pointers are cleared before they are destroyed.
        qiv::core::currentCell().setCell(nullptr);
        qiv::expr::stdLibraryState().currentDetailCell = nullptr;
    }

    // Each row stops at a different point: a number that is not stored, a menu name for such a
    // number, a menu name without a number, and a stored folder that has no cell. The outcome is
    // an empty text in each case, not an error.
    void platformRunnerFindsNoNodeWithoutARunnableCell_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("no such node") << "Str(RunNodeItem(999, 'A', False))";
        QTest::newRow("no such menu item") << "Str(RunMenuItem('N999', 'A', False))";
        QTest::newRow("not a menu item name") << "Str(RunMenuItem('Nx', 'A', False))";
        QTest::newRow("a folder") << "Str(RunNodeItem(3, 'A', False))";
    }
    void platformRunnerFindsNoNodeWithoutARunnableCell()
    {
        QFETCH(QString, call);
        // With an empty host the calls go to the platform's own runner instead of the recorder.
        qiv::expr::setStdFunctionHost({});
        QCOMPARE(text(call), QString());
    }

    // The column run holds what the form saw of its dataset, and an empty text means that no form
    // was executed. A browse-only node stays read-only although the call passes False. The
    // administrator gets it writable even with node 20 in the browse-only list.
    void platformRunnerHonoursTheNodesRights_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("browseOnly");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("run");
        const QStringList none;
        const QStringList node{QStringLiteral("20")};
        const QString byId = QStringLiteral("Str(RunNodeItem(20, 'name', False))");
        QTest::newRow("a node of neither list") << false << none << none << byId << "苹果" << "writable";
        QTest::newRow("browse-only, asked writable") << false << none << node << byId << "苹果" << "read-only";
        QTest::newRow("hidden") << false << node << none << byId << "" << "";
        QTest::newRow("hidden, by menu item name") << false << node << none << "Str(RunMenuItem('N20', 'name', False))"
                                                   << "" << "";
        // The result 0 is the same as after a real run, so here only the empty run column proves
        // that the node was refused.
        QTest::newRow("hidden, without return") << false << node << none << "RunNodeItemWithoutReturn(20, False, True)"
                                                << "0" << "";
        QTest::newRow("the administrator") << true << node << node << byId << "苹果" << "writable";
    }
    void platformRunnerHonoursTheNodesRights()
    {
        QFETCH(bool, admin);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, browseOnly);
        QFETCH(QString, call);
        QFETCH(QString, result);
        QFETCH(QString, run);
        qiv::expr::setStdFunctionHost({});
        appDatabases().UseADO = false;
        appUser().IsAdmin = admin;
        // The administrator has no hidden list at all, which differs from an empty list that hides
        // nothing.
        appUser().HiddenNodes = admin ? std::nullopt : std::optional<QStringList>(hidden);
        appUser().BrowseOnlyNodes = browseOnly;
        QStringList runs;
        // Takes the place of a user working in the form. It opens the dataset, so there is a
        // current record whose name field the call can return, and notes whether the rights left
        // it writable.
        TFixForm::onExecute = [&runs](TFixForm &form) {
            TDataSet *goods = form.CELL()->DATASET();
            goods->Open();
            runs << (goods->CanModify() ? QStringLiteral("writable") : QStringLiteral("read-only"));
        };
        QCOMPARE(text(call), result);
        QCOMPARE(runs, run.isEmpty() ? QStringList() : QStringList{run});
        // The hook holds a reference to the local list runs, so it must be gone before this
        // function returns.
        TFixForm::onExecute = nullptr;
        // The loop ends only because a deleted form takes itself out of instances.
        while (!TFixForm::instances.isEmpty())
            delete TFixForm::instances.first();
        appUser().IsAdmin = false;
        appUser().HiddenNodes.reset();
        appUser().BrowseOnlyNodes.clear();
    }

    // No name of the library may be left without its implementation.
    void everyRegisteredFunctionRuns()
    {
        QStringList names;
        GetFunctionList(names);
        // Changes whenever a function is registered or removed, so adjust it together with the
        // registration table.
        QCOMPARE(names.size(), 97);
        qiv::core::setLoggedInUser(12);
        for (const QString &name : std::as_const(names)) {
            // Without arguments nothing reaches a dialog, a file or the desktop.
            for (const QString &call : {name, name + QStringLiteral("()")}) {
                // Errors such as missing arguments are accepted. Only the text that marks a
                // function as not provided fails the test.
                const QString outcome = text(call);
                QVERIFY2(!outcome.contains(QLatin1String("尚未提供")), qPrintable(call + QStringLiteral(": ") + outcome));
            }
        }
        qiv::core::setLoggedInUser(-1);
        // The loop has also called ShowParam, which clears this switch.
        AskQueryParams = true;
    }
};

QTEST_MAIN(tst_StdNodeFunctions)
#include "tst_StdNodeFunctions.moc"
