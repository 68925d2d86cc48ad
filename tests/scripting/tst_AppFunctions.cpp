/*
 * Runs short Pascal scripts through the script engine and compares what they print, the error they
 * stop with, or what they leave in the database and the shared application state. A test usually
 * seeds the node, window or user tables it needs, installs a handler for a modal window it
 * expects, then calls the helper that wraps a statement into a program and returns its output as
 * one string. A new fixture database with the same two small tables is built before each test and
 * data row, so tests may change or empty them freely. The application globals live longer than a
 * test, so cleanup puts them back, and it tears windows and data down in a fixed order. Expected
 * texts depend on the seeded rows, so a changed row changes results in several tests.
 */
#include "tests/scripting/ScriptTest_helper.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"

#include "scripting/rtl/AppFunctions.h"
#include "scripting/rtl/AppLibraryState.h"
#include "scripting/api/FullScriptApi.h"
#include "scripting/api/SheetReportHost.h"

#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/QueryDialogs.h"
#include "shell/entryform/TCellDataForm.h"
#include "shell/dialogs/TQueryResultDlg.h"

#include "controls/ControlClasses.h"
#include "platform/widgets/vcl/TApplication.h"

#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/QueryDialogHost.h"
#include "core/ReportHost.h"
#include "core/TADOCellTable.h"
#include "core/TCustomAdvDBTreeView.h"
#include "core/TSelectItemForm.h"
#include "core/TTableCell.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TTable.h"
#include "platform/os/RecordingShell.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>

using qiv::ui::ScriptedAnswers;

namespace {

// The alias selects the database connection and is also part of table names such as aq_Cells and
// User_aq; scripts read it back through ModuleAlias.
const QString kSys = QStringLiteral("aq");
// Scripts in this suite write this ID as a literal 5, so a new value here must be carried into
// their text as well.
constexpr int kEntryNode = 5;

// Turns a text into a Pascal string literal by doubling its quotes: O'Brien梨 becomes 'O''Brien梨',
// which the script reads back as the original text.
QString quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// Qt Test calls init() and cleanup() around each test slot, and around each row of a slot that has
// a _data() partner, so rows can't affect one another through the database.
class tst_AppFunctions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void libraryRegistersEveryFunctionInOrder();
    void runNodeOpensTheNodesFormAndGivesTheField();
    void runNodeWithoutARowShowsNothing();
    void nodeHiddenFromThePersonRunsAsIfItDidNotExist();
    void browseOnlyNodeRunsReadOnlyOnEveryScriptRoad_data();
    void browseOnlyNodeRunsReadOnlyOnEveryScriptRoad();
    void runNodeFFiltersByTheValueAsALiteral_data();
    void runNodeFFiltersByTheValueAsALiteral();
    void runNodeFRefusesAFieldTheTableLacks();
    void runQueryShowsTheResultWindow();
    void runQueryARefusedQueryStopsTheScript();
    void sqlFunctionsBindTheirValues_data();
    void sqlFunctionsBindTheirValues();
    void execSqlRunsOneStatement();
    void identifiersMustNameTheSchema_data();
    void identifiersMustNameTheSchema();
    void reportFunctionsReachTheSheetModule_data();
    void reportFunctionsReachTheSheetModule();
    void workflowFollowsTheStepTable();
    void nextStepIsChosenInTheListDialog();
    void userFunctionsWalkTheUserTree();
    void sharedValuesAreTheSystems();
    void pendingErrorAbortsThePost();
    void fieldHelpersActOnTheDataset();
    void inheriteDataCopiesFromTheLastRecord();
    void mainMenuItemsAreSwitched();
    void iniFilesBesideTheProgram();
    void shellExecuteReportsAFailedStart();
    void textAndNumberHelpers_data();
    void textAndNumberHelpers();
    void listsAndFailingAverages();
    void failingPowersAndAverages_data();
    void failingPowersAndAverages();

private:
    static QString run(const QString &body, const QString &vars = QString());
    QString scalar(const QString &sql);
    void addEntryNode();
    void bindMainForm();
    void fillUsersAndFlows();

    // Owns the node table and the data source that m_tree is bound to, so it has to be destroyed
    // after the window.
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    // Owns the menu bar and the tree through Qt parenting. It stays null in tests that don't call
    // bindMainForm().
    std::unique_ptr<QWidget> m_main;
    // Borrowed pointer to a child of m_main; it is cleared before the window goes, so it can't
    // dangle between tests.
    TAdvDBTreeView *m_tree = nullptr;
};

// The registries filled here are process-wide, so this is done once, before any test runs a
// script, streams a stored cell or opens a node form.
void tst_AppFunctions::initTestCase()
{
    installScriptWiring();
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
    qiv::controls::registerControlClasses(qiv::vcl::ClassRegistry::global());
    qiv::shell::registerNodeForms();
    qiv::shell::registerQueryResultForm();
    // The host is filled by the shell layer and then handed to the core by move, so the local
    // object must not be used afterwards.
    qiv::core::QueryDialogHost host;
    qiv::shell::installQueryDialogs(host);
    qiv::core::setQueryDialogHost(std::move(host));
}

// Builds the data that the expected values are taken from. The connection settings have to be in
// place before a script runs, since the library functions read them from globals.
void tst_AppFunctions::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    appDatabases().UseADO = true;
    appDatabases().DictTableName = kSys + QStringLiteral("_Columns");
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        // The path is taken from the open connection, so it names the same database that the
        // tables below are created in.
        appPaths().DBFilePath = c.database().databaseName();
        c.execCommand(QStringLiteral("CREATE TABLE goods (id INTEGER PRIMARY KEY, name VARCHAR(20), qty INTEGER)"));
        // The highest id is 3 and the highest qty is 30, which is where the expected 4 from
        // GetMaxID and 31 from GetMaxBH come from. The third name holds a quote to exercise
        // literal handling, and the first row is the one a freshly opened dataset stands on.
        c.execCommand(QStringLiteral("INSERT INTO goods VALUES (1, '苹果', 10), (2, '香蕉', 20), (3, 'O''Brien梨', 30)"));
        // Has no rows and, on purpose, no name column: one test asks for name here and expects a
        // refusal although goods has such a field.
        c.execCommand(QStringLiteral("CREATE TABLE empty (id INTEGER PRIMARY KEY, qty INTEGER)"));
    });
}

// Order matters: windows closed by the test are deleted first, then the main window, then the
// library state, and the fixture last, because the widgets refer to its data source. The globals
// are reset after that, so that the next test starts from known values.
void tst_AppFunctions::cleanup()
{
    // Objects released with deleteLater() wait for the event loop, which no longer runs here;
    // flushing them now destroys them while the fixture's tables still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The application would otherwise keep a pointer to the window that m_main.reset() deletes two
    // lines further down.
    TApplication::instance()->setMainForm(nullptr);
    m_tree = nullptr;
    m_main.reset();
    qiv::scripting::resetAppLibraryState();
    // Destroying the window and resetting the library can queue new deferred deletions, so the
    // queue is flushed a second time before the fixture goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.reset();
    qiv::core::setLoggedInUser(-1);
    appUser().IsAdmin = false;
    appUser().HiddenNodes.reset();
    appUser().BrowseOnlyNodes.clear();
    appDatabases().UseADO = false;
    appPaths().DBFilePath.clear();
    appDatabases().DictTableName = QStringLiteral("fielddefs");
    FinalizeGlobalState();
}

// Wraps the body into a complete program. A failed run gives "<error> " plus the report instead of
// the output, so a test can tell both apart by the prefix. A script that prints nothing gives an
// empty string, and trimming removes the line end of the last WriteLn.
QString tst_AppFunctions::run(const QString &body, const QString &vars)
{
    const ScriptOutcome r = runScript(vars + QStringLiteral("begin\n") + body + QStringLiteral("\nend."));
    if (!r.ran)
        return QStringLiteral("<error> ") + r.report;
    return r.output.trimmed();
}

// Reads the database directly instead of through a script function, so an effect is checked
// independently of the library under test.
QString tst_AppFunctions::scalar(const QString &sql)
{
    return qiv::core::connectionOf(kSys)->scalar(sql).toString();
}

// Stores a node that opens goods in a data form. Tests that need both helpers call this one before
// bindMainForm(), so the row already exists when the node table is opened for the tree.
void tst_AppFunctions::addEntryNode()
{
    TTableCell stored;
    stored.SetTEMPLATE(TCellDataForm::templateName());
    stored.SetDataSetName(QStringLiteral("goods"));
    qiv::core::NodeRow row;
    row.id = kEntryNode;
    row.display = QStringLiteral("商品录入");
    row.type = 1;
    qiv::core::NodeRepository repo(kSys, QStringLiteral("aq_Cells"));
    repo.saveRow(row);
    repo.saveCell(kEntryNode, stored);
}

// The main window as the functions find it: a form whose first node tree shows the node table,
// and whose menu bar is named as the main window names its own.
void tst_AppFunctions::bindMainForm()
{
    m_main = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_main.get());
    auto *bar = new QMenuBar(m_main.get());
    bar->setObjectName(QStringLiteral("SeSkinMenuBar1"));
    QMenu *file = bar->addMenu(QStringLiteral("文件"));
    // The menu layout is part of the expectations: index 0 has two entries and index 1 has none,
    // so any child index under the second menu is out of range.
    file->addAction(QStringLiteral("打开"));
    file->addAction(QStringLiteral("关闭"));
    bar->addMenu(QStringLiteral("帮助"));
    layout->setMenuBar(bar);
    // Parented to the window, which deletes it; m_tree only keeps the address.
    m_tree = new TAdvDBTreeView(m_main.get());
    layout->addWidget(m_tree);
    m_tree->SetDisplayFile(true);
    m_tree->SetDataSource(&m_fixture->source);
    m_fixture->table.Open();
    // Done last, when the window is complete. From here on the application refers to m_main until
    // cleanup() takes it back.
    TApplication::instance()->setMainForm(m_main.get());
}

// Sales (group 2) has the manager duty (3) with Zhang (12) under it, and Li (15) directly; the
// expense flow leads from "申请" (node 5, Zhang) to "审核" (node 6, all of sales) or "审批"
// (node 7, Li).
void tst_AppFunctions::fillUsersAndFlows()
{
    qiv::core::withConnectionOf(kSys, [](qiv::data::SqlConnection &c) {
        const QString users = QStringLiteral("INSERT INTO User_aq (GID, GroupName, GType, ParentGID) VALUES (?, ?, ?, ?)");
        // ParentGID builds the tree and -1 marks its top. As the rows show, GType is 0 for the
        // company, 1 for a department, 2 for a duty and 3 for a person.
        c.execCommand(users, {1, QStringLiteral("公司"), 0, -1});
        c.execCommand(users, {2, QStringLiteral("销售部"), 1, 1});
        c.execCommand(users, {3, QStringLiteral("经理"), 2, 2});
        c.execCommand(users, {12, QStringLiteral("张三"), 3, 3});
        c.execCommand(users, {15, QStringLiteral("李四"), 3, 2});
        const QString steps = QStringLiteral("INSERT INTO Flow_Link (FlowName, ControlName, LinkID, LinkName, LinkCellID, "
                                             "LinkUser, LinkAdditUser, NextLinkStr) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // LinkUser lists IDs from User_aq, and an ID may be a person (12) or a group (2 in the
        // next step). NextLinkStr names the following steps by ControlName, so this step leads to
        // two others, while the next two leave it empty.
        c.execCommand(steps, {QStringLiteral("报销"), QStringLiteral("LinkControl1"), 1, QStringLiteral("申请"), kEntryNode,
                              QStringLiteral("12;"), QStringLiteral("15"), QStringLiteral("LinkControl2;LinkControl3;")});
        c.execCommand(steps, {QStringLiteral("报销"), QStringLiteral("LinkControl2"), 2, QStringLiteral("审核"), 6,
                              QStringLiteral("2;"), QString(), QString()});
        // Zhang (12) is an additional user here but not in step 1, which names only 15; the two
        // IsAdditUser results in the workflow test rest on this difference.
        c.execCommand(steps, {QStringLiteral("报销"), QStringLiteral("LinkControl3"), 3, QStringLiteral("审批"), 7,
                              QStringLiteral("15;"), QStringLiteral("12;"), QString()});
    });
    // Scripts act as Zhang from here on: he may start the flow, and his place in the tree gives
    // the department and duty values.
    qiv::core::setLoggedInUser(12);
}

// Guards the size and the two ends of the registration list, then checks that each heading can be
// found in the complete API. Adding or removing a function means changing the count here.
void tst_AppFunctions::libraryRegistersEveryFunctionInOrder()
{
    const auto regs = qiv::scripting::appRegistrations();
    QCOMPARE(int(regs.size()), 99);
    QVERIFY(QByteArray(regs.front().heading).startsWith("procedure PaintForm("));
    QVERIFY(QByteArray(regs.back().heading).startsWith("function IsReadOnly("));
    const qiv::pascal::ScriptApi &api = *qiv::scripting::fullScriptApi().api;
    for (const auto &r : regs) {
        // Cuts the bare name out of a heading: the second word of "procedure PaintForm(..." up to
        // the first bracket, colon or semicolon is PaintForm. The colon covers functions without
        // parameters, and the name is upper-cased for the lookup.
        const QString key = QString::fromLatin1(r.heading).section(QLatin1Char(' '), 1, 1).section(QRegularExpression(QStringLiteral("[(:;]")), 0, 0);
        QVERIFY2(api.findFunc(key.toUpper().toLatin1()), qPrintable(key));
    }
    // LastDelimiter keeps the run-time library's registration; every other name is the library's.
    QCOMPARE(run(QStringLiteral("WriteLn(LastDelimiter('/', 'a/b/c'), ' ', Char(65), ' ', IsInteger('12'))")),
             QStringLiteral("4 A TRUE"));
    // The script's own text becomes the message, followed by the position of the raise call within
    // the wrapped program.
    QCOMPARE(run(QStringLiteral("raise('停止');")), QStringLiteral("<error> Runtime Error: 停止 at [2:1]"));
}

// RunNode blocks while the form is open and then returns the field of the row the user left
// current. Moving to id 2 before closing therefore has to give 香蕉 and not the first row's 苹果.
void tst_AppFunctions::runNodeOpensTheNodesFormAndGivesTheField()
{
    addEntryNode();
    bindMainForm();
    QString caption;
    bool readOnly = false;
    // Installed before the script starts, because run() doesn't return until the form is closed;
    // the click on btnClose is what lets it go on.
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        caption = form->windowTitle();
        TDataSet *goods = form->CELL()->DATASET();
        readOnly = goods->property("ReadOnly").toBool();
        goods->Locate(QStringLiteral("id"), 2, {});
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    // The second argument asks for read-only mode, checked through the dataset's property, and the
    // last one replaces the window title.
    QCOMPARE(run(QStringLiteral("WriteLn(RunNode(5, True, 'name', '看商品'));")), QStringLiteral("香蕉"));
    QCOMPARE(caption, QStringLiteral("看商品"));
    QVERIFY(readOnly);
}

// IDs without a stored row (0, 99 and -1) are skipped silently: the function result stays
// unassigned, whose variant type is 0, and neither a message nor a window appears. The two zeros
// print side by side as "00".
void tst_AppFunctions::runNodeWithoutARowShowsNothing()
{
    addEntryNode();
    bindMainForm();
    ScriptedAnswers answers;
    QCOMPARE(run(QStringLiteral("WriteLn(VarGetType(RunNode(0, False, 'name', '')), VarGetType(RunNode(99, False, 'name', '')));"
                                "RunNodeNR(-1, False, '');")),
             QStringLiteral("00"));
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!QApplication::activeModalWidget());
}

// For a person who isn't an administrator, a hidden node behaves like a missing ID. The same node
// then opens once the administrator flag is set, although the hidden list still contains it.
void tst_AppFunctions::nodeHiddenFromThePersonRunsAsIfItDidNotExist()
{
    addEntryNode();
    bindMainForm();
    appUser().IsAdmin = false;
    appUser().HiddenNodes = QStringList{QString::number(kEntryNode)};
    ScriptedAnswers answers;
    // Not even a field the table lacks is reported: nothing is read of the node.
    QCOMPARE(run(QStringLiteral("WriteLn(VarGetType(RunNode(5, False, 'name', '')));"
                                "RunNodeNR(5, False, ''); RunNodeF(5, 'nosuchfield', 'x', '');")),
             QStringLiteral("0"));
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!QApplication::activeModalWidget());
    // The administrator runs it.
    appUser().IsAdmin = true;
    // The handler closes the form without moving, so the returned name is that of the first row.
    qiv::test::onModal<TCellDataForm>([](TCellDataForm *form) { QTest::mouseClick(form->btnClose, Qt::LeftButton); });
    QCOMPARE(run(QStringLiteral("WriteLn(RunNode(5, False, 'name', ''));")), QStringLiteral("苹果"));
}

// One row for each script function that opens a node. The first two explicitly ask for a writable
// form, and RunNodeF has no such argument at all.
void tst_AppFunctions::browseOnlyNodeRunsReadOnlyOnEveryScriptRoad_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("RunNode asked writable") << QStringLiteral("RunNode(5, False, 'name', '')");
    QTest::newRow("RunNodeNR asked writable") << QStringLiteral("RunNodeNR(5, False, '')");
    QTest::newRow("RunNodeF") << QStringLiteral("RunNodeF(5, 'name', '苹果', '')");
}

// The browse-only list has to win over what the script asks for, whichever function opens the
// node.
void tst_AppFunctions::browseOnlyNodeRunsReadOnlyOnEveryScriptRoad()
{
    QFETCH(QString, call);
    addEntryNode();
    bindMainForm();
    appUser().IsAdmin = false;
    // An empty hidden list keeps the node visible, so only the browse-only setting can influence
    // the result.
    appUser().HiddenNodes = QStringList();
    appUser().BrowseOnlyNodes = QStringList{QString::number(kEntryNode)};
    // Starts as true so that the test also fails if no form opens and the handler is not called.
    bool canModify = true;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        canModify = form->CELL()->DATASET()->CanModify();
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    const QString out = run(call + QLatin1Char(';'));
    QVERIFY2(!out.startsWith(QStringLiteral("<error>")), qPrintable(out));
    QVERIFY(!canModify);
}

// Each value must match a name as a whole. Pasted between quotes, the second one would read
// name='x' or name<>'' and show all three rows; as a literal it matches none.
void tst_AppFunctions::runNodeFFiltersByTheValueAsALiteral_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("a value with a quote") << QStringLiteral("O'Brien梨") << QStringList{QStringLiteral("O'Brien梨")};
    QTest::newRow("an attempt to widen the filter") << QStringLiteral("x' or name<>'") << QStringList();
    QTest::newRow("a braced part stays text") << QStringLiteral("{1}") << QStringList();
}

// Collects the rows the form really shows and compares them with the names expected for the value.
void tst_AppFunctions::runNodeFFiltersByTheValueAsALiteral()
{
    QFETCH(QString, value);
    QFETCH(QStringList, names);
    addEntryNode();
    bindMainForm();
    QStringList shown;
    QString caption;
    qiv::test::onModal<TCellDataForm>([&](TCellDataForm *form) {
        caption = form->windowTitle();
        TDataSet *goods = form->CELL()->DATASET();
        // Walks the filtered dataset from its first row, so the list shows exactly what the filter
        // lets through, in order.
        for (goods->First(); !goods->Eof(); goods->Next())
            shown << goods->FieldByName(QStringLiteral("name"))->AsString();
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    // quoted() makes the value a Pascal literal, so the script passes the original text to
    // RunNodeF. The call prints nothing, hence the empty result.
    QCOMPARE(run(QStringLiteral("RunNodeF(5, 'name', %1, '筛选');").arg(quoted(value))), QString());
    // Also proves that the handler ran; without it, the rows that expect an empty list would pass
    // even if no form had opened.
    QCOMPARE(caption, QStringLiteral("筛选"));
    QCOMPARE(shown, names);
    // The node's stored filter is untouched.
    std::unique_ptr<TAdvCell> stored(qiv::core::NodeRepository(kSys, QStringLiteral("aq_Cells")).loadCell(kEntryNode, nullptr, [] {
        return new TTableCell();
    }));
    QCOMPARE(qobject_cast<TTableCell *>(stored.get())->FILTER(), QString());
}

// The field name becomes part of the filter text and can't be treated as a literal, so it has to
// be one of the table's fields. "name=name or 1" is looked up as one whole name and refused before
// a form opens.
void tst_AppFunctions::runNodeFRefusesAFieldTheTableLacks()
{
    addEntryNode();
    bindMainForm();
    const QString out = run(QStringLiteral("RunNodeF(5, 'name=name or 1', 'x', '');"));
    QVERIFY2(out.contains(QStringLiteral("字段“name=name or 1”不是表“goods”的字段。")), qPrintable(out));
    QVERIFY(!QApplication::activeModalWidget());
}

// The condition qty > 15 keeps 20 and 30, so two rows are expected. Starting the count at -1
// separates a window that didn't open from an empty result.
void tst_AppFunctions::runQueryShowsTheResultWindow()
{
    QString caption;
    int rows = -1;
    qiv::test::onModal<TQueryResultDlg>([&](TQueryResultDlg *dialog) {
        caption = dialog->windowTitle();
        rows = dialog->CELL()->DATASET()->RecordCount();
        dialog->close();
    });
    QCOMPARE(run(QStringLiteral("RunQuery('SELECT name FROM goods WHERE qty > 15', '贵的');")), QString());
    QCOMPARE(caption, QStringLiteral("贵的"));
    QCOMPARE(rows, 2);
}

// A query the database rejects becomes a script error that carries the database's message, instead
// of a message box or an empty result window.
void tst_AppFunctions::runQueryARefusedQueryStopsTheScript()
{
    ScriptedAnswers answers;
    bool windowShown = false;
    // Not expected to run. If the window did open, the handler would record it and close it, so
    // run() could still return and the test would fail instead of hanging.
    qiv::test::onModal<TQueryResultDlg>([&](TQueryResultDlg *dialog) {
        windowShown = true;
        dialog->close();
    });
    const QString out = run(QStringLiteral("RunQuery('SELECT name FROM nosuch', '缺表'); WriteLn('went on');"));
    QVERIFY2(out.startsWith(QStringLiteral("<error>")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("查询没能执行：")) && out.contains(QStringLiteral("nosuch")), qPrintable(out));
    QVERIFY(!out.contains(QStringLiteral("went on")));
    QVERIFY(!windowShown);
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!QApplication::activeModalWidget());
}

// Expected values come from the rows seeded in init(). Where an expression holds two calls,
// WriteLn prints the results without a gap, as in TRUEFALSE.
void tst_AppFunctions::sqlFunctionsBindTheirValues_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("output");
    auto row = [](const char *name, const QString &expr, const QString &out) { QTest::newRow(name) << expr << out; };
    row("a value", QStringLiteral("GetSQLResult('SELECT MAX(qty) FROM goods')"), QStringLiteral("30"));
    // A query without rows gives Null, variant type 1, which differs from the unassigned type 0
    // expected of GetSerialsNo further down.
    row("no row is Null", QStringLiteral("VarGetType(GetSQLResult('SELECT qty FROM empty'))"), QStringLiteral("1"));
    // MAX over no rows is Null and counts as zero, so numbering starts at 1; with a maximum of 30
    // the next number is 31. A statement that fails also gives 1 and doesn't stop the script.
    row("the maximum of an empty table", QStringLiteral("GetMaxBH('SELECT MAX(qty) FROM empty')"), QStringLiteral("1"));
    row("a number after the maximum", QStringLiteral("GetMaxBH('SELECT MAX(qty) FROM goods')"), QStringLiteral("31"));
    row("bad SQL gives the first number", QStringLiteral("GetMaxBH('SELEC nonsense')"), QStringLiteral("1"));
    row("max id", QStringLiteral("GetMaxID('id', 'goods')"), QStringLiteral("4"));
    row("max id of an empty table", QStringLiteral("GetMaxID('qty', 'empty')"), QStringLiteral("1"));
    // CheckNull is true when the table has rows and false when it is empty, the reverse of what
    // its name suggests.
    row("rows", QStringLiteral("CheckNull('goods'), CheckNull('empty')"), QStringLiteral("TRUEFALSE"));
    // The tripled quotes are Pascal notation: the function receives the text with one pair of
    // quotes around it, as callers wrote it for SQL, and has to remove that pair before comparing.
    row("a quoted text value", QStringLiteral("CheckRecord('goods', 'name', '''苹果''')"), QStringLiteral("TRUE"));
    // Two layers of quoting: Pascal turns the literal into 'O''Brien梨' with its outer quotes, and
    // unquoting that gives O'Brien梨, the name in row 3.
    row("a quote inside the value", QStringLiteral("CheckRecord('goods', 'name', '''O''''Brien梨''')"), QStringLiteral("TRUE"));
    row("a number", QStringLiteral("CheckRecord('goods', 'qty', 20)"), QStringLiteral("TRUE"));
    // As SQL text, both conditions would hold for each row. Compared as plain values they match no
    // name, so both calls give FALSE.
    row("an injection stays a value",
        QStringLiteral("CheckRecord('goods', 'name', '''x'' or ''1''=''1'''), CheckRecord('goods', 'name', '1 or 1=1')"),
        QStringLiteral("FALSEFALSE"));
    row("no mail row may be deleted", QStringLiteral("CanDeleteMail(5, '编号', 'A1')"), QStringLiteral("TRUE"));
    row("a serial number needs a stored procedure", QStringLiteral("VarGetType(GetSerialsNo(''))"), QStringLiteral("0"));
}

void tst_AppFunctions::sqlFunctionsBindTheirValues()
{
    QFETCH(QString, expression);
    QFETCH(QString, output);
    QCOMPARE(run(QStringLiteral("WriteLn(") + expression + QStringLiteral(");")), output);
}

// Covers the functions that change data, checking the tables from outside the script. The steps
// build on each other: DeleteRecord empties goods, so it has to come after the row count.
void tst_AppFunctions::execSqlRunsOneStatement()
{
    QCOMPARE(run(QStringLiteral("ExecSQL('UPDATE goods SET qty = 0 WHERE id = 1');")), QString());
    QCOMPARE(scalar(QStringLiteral("SELECT qty FROM goods WHERE id = 1")), QStringLiteral("0"));
    // Two statements in one call are an error, and the count that follows shows that the DROP
    // didn't take effect.
    const QString out = run(QStringLiteral("ExecSQL('DELETE FROM empty; DROP TABLE goods');"));
    QVERIFY2(out.startsWith(QStringLiteral("<error>")), qPrintable(out));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods")), QStringLiteral("3"));
    QCOMPARE(run(QStringLiteral("DeleteRecord('goods'); WriteLn(CheckNull('goods'));")), QStringLiteral("FALSE"));
    // The row blocks deletion only for cell 5 with this field and value. The same question for
    // cell 6 finds nothing and gives TRUE.
    const QString mail = QStringLiteral("INSERT INTO bggl_mail (CellId, %1, %2) VALUES (5, '编号', 'A1')")
                             .arg(QStringLiteral("\"字段\""), QStringLiteral("\"字段值\""));
    qiv::core::connectionOf(kSys)->execCommand(mail);
    QCOMPARE(run(QStringLiteral("WriteLn(CanDeleteMail(5, '编号', 'A1'), CanDeleteMail(6, '编号', 'A1'));")),
             QStringLiteral("FALSETRUE"));
}

// Table and field names can't be bound as parameters, so they are looked up in the database and
// the whole text has to match a name. The message repeats the rejected text in full.
void tst_AppFunctions::identifiersMustNameTheSchema_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("error");
    QTest::newRow("a table with a statement after it") << QStringLiteral("CheckNull('goods; DROP TABLE goods')")
                                                       << QStringLiteral("数据库中没有表“goods; DROP TABLE goods”。");
    // Inside a MAX(...) call this text would close the bracket, end the statement and turn the
    // rest into a comment; here it is just a field name that goods doesn't have.
    QTest::newRow("a field that closes the call") << QStringLiteral("GetMaxID('id) FROM goods; --', 'goods')")
                                                  << QStringLiteral("表“goods”中没有字段“id) FROM goods; --”。");
    QTest::newRow("a missing table") << QStringLiteral("DeleteRecord('nosuch')") << QStringLiteral("数据库中没有表“nosuch”。");
    // The field is checked against the table named in the same call: name exists in goods, but
    // that doesn't help for empty.
    QTest::newRow("a field of another table") << QStringLiteral("CheckRecord('empty', 'name', 1)")
                                              << QStringLiteral("表“empty”中没有字段“name”。");
}

// An error alone isn't enough, so the three rows of goods are counted afterwards to show that
// nothing was run before the refusal.
void tst_AppFunctions::identifiersMustNameTheSchema()
{
    QFETCH(QString, statement);
    QFETCH(QString, error);
    const QString out = run(statement + QLatin1Char(';'));
    QVERIFY2(out.startsWith(QStringLiteral("<error> ")) && out.contains(error), qPrintable(out));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM goods")), QStringLiteral("3"));
}

// A row fills either call or error. In call, an object argument is written as 0 for nil and 1
// otherwise, and booleans as 0 or 1, so DoExcelReport(1, True, False) gives "1 1 0".
void tst_AppFunctions::reportFunctionsReachTheSheetModule_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("error");
    QTest::newRow("DoExcelReport") << QStringLiteral("DoExcelReport(1, True, False)")
                                   << QStringLiteral("runTemplateReport 1 1 0") << QString();
    QTest::newRow("ExcelDataSetClear") << QStringLiteral("ExcelDataSetClear") << QStringLiteral("clearDataSets") << QString();
    QTest::newRow("ExcelDataSetAdd") << QStringLiteral("ExcelDataSetAdd(nil)") << QStringLiteral("addDataSet 0") << QString();
    QTest::newRow("ExcelSetPage") << QStringLiteral("ExcelSetPage(nil, 'id')") << QStringLiteral("setPage 0 id") << QString();
    QTest::newRow("PaintForm") << QStringLiteral("PaintForm(nil, nil, True)") << QStringLiteral("printForm 0 0 1") << QString();
    // Node 5 is the data entry node from addEntryNode(), so RunReport has to reject it before any
    // report host is asked.
    QTest::newRow("RunReport on an entry node") << QStringLiteral("RunReport(5, 'SELECT * FROM goods', '报表')") << QString()
                                               << QStringLiteral("节点 5 不是报表节点，RunReport 无法预览它。");
}

// Replaces both report hosts with recorders, which makes the test independent of a real sheet or
// report module. It checks that a script call arrives exactly once with its arguments in order.
void tst_AppFunctions::reportFunctionsReachTheSheetModule()
{
    QFETCH(QString, statement);
    QFETCH(QString, call);
    QFETCH(QString, error);
    addEntryNode();
    bindMainForm();
    QStringList calls;
    qiv::scripting::SheetReportHost host;
    host.printForm = [&calls](QWidget *control, TDataSet *dataSet, bool multiRecord) {
        calls << QStringLiteral("printForm %1 %2 %3").arg(control != nullptr).arg(dataSet != nullptr).arg(multiRecord);
    };
    host.clearDataSets = [&calls] { calls << QStringLiteral("clearDataSets"); };
    host.addDataSet = [&calls](TDataSet *dataSet) { calls << QStringLiteral("addDataSet %1").arg(dataSet != nullptr); };
    host.setPage = [&calls](TDataSet *dataSet, const QString &field) {
        calls << QStringLiteral("setPage %1 %2").arg(dataSet != nullptr).arg(field);
    };
    host.runTemplateReport = [&calls](int id, bool preview, bool automatic) {
        calls << QStringLiteral("runTemplateReport %1 %2 %3").arg(id).arg(preview).arg(automatic);
    };
    qiv::scripting::setSheetReportHost(std::move(host));
    // The hosts are global while their lambdas refer to the local calls list. The guards are
    // declared after the list and so run before it is destroyed, even when a failed check leaves
    // the test early.
    const auto restore = qScopeGuard([] { qiv::scripting::setSheetReportHost({}); });
    qiv::core::ReportHost reports;
    // Records a preview that should not happen; the error row then fails because calls is no
    // longer empty.
    reports.showReport = [&calls](const QString &, TDataSet *, const QString &) -> QWidget * {
        calls << QStringLiteral("showReport");
        return nullptr;
    };
    qiv::core::setReportHost(std::move(reports));
    const auto restoreReports = qScopeGuard([] { qiv::core::setReportHost({}); });
    const QString out = run(statement + QLatin1Char(';'));
    if (error.isEmpty()) {
        QVERIFY2(!out.startsWith(QStringLiteral("<error> ")), qPrintable(out));
        QCOMPARE(calls, QStringList{call});
    } else {
        QVERIFY2(out.startsWith(QStringLiteral("<error> ")) && out.contains(error), qPrintable(out));
        QCOMPARE(calls, QStringList());
    }
}

// The flow functions share a current flow and a current step, so the script is one continuous
// story whose lines can't be reordered without changing the output.
void tst_AppFunctions::workflowFollowsTheStepTable()
{
    fillUsersAndFlows();
    // L is still unassigned in the first call, which works because step 0 has no successor to put
    // in it. GetInitialFlowName selects the flow before GetInitialLinkID looks for its first step,
    // and the getters after them read what these calls stored.
    const QString script = QStringLiteral(
        "WriteLn(GetNextFlowLink(0, L), '|', GetCurLinkID);\n"
        "WriteLn(GetInitialFlowName(5), '|', GetFlowName);\n"
        "WriteLn(GetInitialLinkID(5), '|', GetLinkName, '|', GetCurLinkID);\n"
        "WriteLn(EnUseFlow(5), '|', IsAdditUser(5), '|', IsAdditUser(7));\n"
        "L := TStringList.Create;\n"
        "WriteLn(GetNextFlowLink(1, L), '|', L.CommaText);\n"
        "L.Clear;\n"
        "WriteLn(GetNextFlowLink(2, L), '|', L.CommaText, '|', GetNextFlowLinkName);\n"
        "WriteLn(GetNextLinkMan(3, '审批'), '|', GetLinkCellID(3, '审批'), '|', GetLinkCellID(3, '无'));\n"
        "WriteLn(GetInitialFlowName(-1), '|', GetInitialLinkID(5));\n"
        "L.Free;");
    // From step 1 two steps follow, so the result is -1 and the list holds them as name//ID. Step
    // 2 names no successor and goes on to step 3, a single choice that is returned directly. Step
    // 3 has one person, 李四, so nobody is asked; an unknown step name gives cell 0. Asking for node
    // -1 clears the flow, after which no first step is found and the result is -1.
    QCOMPARE(run(script, QStringLiteral("var L: TStringList;\n")),
             QStringLiteral("-1|0\n"
                            "报销|报销\n"
                            "1|申请|1\n"
                            "TRUE|FALSE|TRUE\n"
                            "-1|审核//2,审批//3\n"
                            "3|审批//3|审批\n"
                            "李四|7|0\n"
                            "|-1"));
}

// Covers the branches where the user has to choose. Here L is declared but not created, so the
// choice between the two steps goes to a dialog instead of being returned in the list.
void tst_AppFunctions::nextStepIsChosenInTheListDialog()
{
    fillUsersAndFlows();
    QStringList offered;
    qiv::test::onModal<TSelectItemForm>([&](TSelectItemForm *form) {
        auto *list = form->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Rows count from 0, so this picks 审批, and the function has to return that step's ID, 3.
        list->setCurrentRow(1);
        qiv::test::click(form, QStringLiteral("确定"));
    });
    QCOMPARE(run(QStringLiteral("GetInitialFlowName(5); GetInitialLinkID(5);\n"
                                "WriteLn(GetNextFlowLink(1, L), '|', GetNextFlowLinkName);"),
                 QStringLiteral("var L: TStrings;\n")),
             QStringLiteral("3|审批"));
    QCOMPARE(offered, (QStringList{QStringLiteral("审核"), QStringLiteral("审批")}));
    // The persons of a group at any depth are offered by name.
    offered.clear();
    qiv::test::onModal<TSelectItemForm>([&](TSelectItemForm *form) {
        auto *list = form->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        list->setCurrentRow(0);
        qiv::test::click(form, QStringLiteral("确定"));
    });
    // Step 2 is assigned to group 2, which contains 李四 directly and 张三 one level deeper under the
    // duty. Both are offered, and row 0 gives 张三.
    QCOMPARE(run(QStringLiteral("GetInitialFlowName(5); WriteLn(GetNextLinkMan(2, '审核'));")), QStringLiteral("张三"));
    QCOMPARE(offered, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
}

// Zhang's chain is 12, then duty 3, then department 2. GetUDuty gives the duty's own name, but
// GetDutyName and GetDutyGID give the group above the duty, so they print 销售部 and 2.
void tst_AppFunctions::userFunctionsWalkTheUserTree()
{
    fillUsersAndFlows();
    QCOMPARE(run(QStringLiteral("WriteLn(GetCurUID, '|', GetCurGroupUID, '|', GetUName, '|', GetUOffice, '|', GetUDuty, '|', "
                                "GetDutyName, '|', GetDutyGID);")),
             QStringLiteral("12|12|张三|销售部|经理|销售部|2"));
    // A person at the top of the tree has no department or duty.
    qiv::core::connectionOf(kSys)->execCommand(QStringLiteral("UPDATE User_aq SET ParentGID = -1 WHERE GID = 12"));
    QCOMPARE(run(QStringLiteral("WriteLn(GetUOffice, '|', GetUDuty, '|', GetDutyGID);")), QStringLiteral("||-1"));
    // No user has ID 99. Names come back empty and the group ID is -1, without an error.
    qiv::core::setLoggedInUser(99);
    QCOMPARE(run(QStringLiteral("WriteLn(GetUName, '|', GetDutyName, '|', GetDutyGID);")), QStringLiteral("||-1"));
}

// Values set by a script must be the same ones the C++ side sees, and the other way round. Both
// directions are checked, along with variable names that ignore case: Total is read as TOTAL and
// as total.
void tst_AppFunctions::sharedValuesAreTheSystems()
{
    // Each mail value is printed with a comma after it, and the list ends at the first Null, so
    // [2, Null, 'y'] gives "2,". The second call replaces the first one's values. An unknown
    // variable prints as nothing.
    QCOMPARE(run(QStringLiteral("setvar('Total', 42); setStaText('就绪'); setPyText('zs'); SetKey('k'); setNSRSBH('9133');"
                                "SetCellID(7); SetIsHelp(True); setIsUseIC(True);"
                                "SetMailInfo([1, 'x']); WriteLn(GetMailInfo);"
                                "SetMailInfo([2, Null, 'y']); WriteLn(GetMailInfo);"
                                "WriteLn(getvar('TOTAL') + 1, '|', getvar('none'), '|', getPyText, '|', Key, '|', GetCellID, '|', ModuleAlias);"
                                "ClearMailInfo; WriteLn('[', GetMailInfo, ']');")),
             QStringLiteral("1,x,\n2,\n43||zs|k|7|aq\n[]"));
    QCOMPARE(scriptShared().StatusText, QStringLiteral("就绪"));
    QCOMPARE(scriptShared().PyText, QStringLiteral("zs"));
    QCOMPARE(scriptShared().KeyChar, QChar(u'k'));
    QCOMPARE(scriptShared().NSRSBH, QStringLiteral("9133"));
    QVERIFY(scriptShared().IsHelp && appSettings().IsUseIC);
    QCOMPARE(GetVarItem(QStringLiteral("total")).toInt(), 42);
    // Now the other direction: these are set in C++ and read by a script, while getIsBank has not
    // been set and prints FALSE.
    appUser().IsAdmin = true;
    appSettings().ChangMain = true;
    appSettings().MsgClientPath = QStringLiteral("/opt/msg/client");
    QCOMPARE(run(QStringLiteral("WriteLn(IsAdmin, GetChangMain, getIsBank, '|', msClientPath, '|', getNSRSBH);")),
             QStringLiteral("TRUETRUEFALSE|/opt/msg/client|9133"));
}

// SetFRaise only records the error: the script goes on and prints TRUE. The flag and its text are
// still there after the script ends, for the application code to act on.
void tst_AppFunctions::pendingErrorAbortsThePost()
{
    QCOMPARE(run(QStringLiteral("WriteLn(GetFRaise); SetFRaise('数量不能为零'); WriteLn(GetFRaise);")),
             QStringLiteral("FALSE\nTRUE"));
    QVERIFY(appRuntime().PendingScriptError);
    QCOMPARE(appRuntime().PendingScriptErrorText, QStringLiteral("数量不能为零"));
}

// The open table is handed to the script as the variable T, so both sides work on the same record
// and its state.
void tst_AppFunctions::fieldHelpersActOnTheDataset()
{
    TTable goods;
    goods.SetDatabaseName(kSys);
    goods.SetTableName(QStringLiteral("goods"));
    goods.Open();
    // A missing field gives nil from GetField and Null from GetFieldValue, as does a nil dataset.
    // SetField puts the table into edit mode, which prints as state 2, but saves nothing; the
    // value 77 reaches the database only through T.Post.
    const QString out = runWithObject(QStringLiteral("begin\n"
                                                     "  WriteLn(GetField(T, 'name').AsString, '|', GetField(T, 'nope') = nil, '|', "
                                                     "VarGetType(GetFieldValue(T, 'nope')), '|', VarGetType(GetFieldValue(nil, 'name')));\n"
                                                     "  SetField(T, 'qty', 77);\n"
                                                     "  WriteLn(Ord(T.State), '|', GetFieldValue(T, 'qty'));\n"
                                                     "  T.Post;\n"
                                                     "end."),
                                      "T", "TTable", &goods)
                            .output.trimmed();
    QCOMPARE(out, QStringLiteral("苹果|TRUE|1|1\n2|77"));
    QCOMPARE(scalar(QStringLiteral("SELECT qty FROM goods WHERE id = 1")), QStringLiteral("77"));
    // Separates a field that is empty in the database from one that doesn't exist: the value
    // printed is blank, but its type is not Null.
    qiv::core::connectionOf(kSys)->execCommand(QStringLiteral("UPDATE goods SET name = NULL WHERE id = 1"));
    // The row was changed past the open table, which would otherwise still hold the old name.
    goods.Refresh();
    QCOMPARE(runWithObject(QStringLiteral("begin WriteLn(VarGetType(GetFieldValue(T, 'name')) <> VarGetType(Null), '[', GetFieldValue(T, 'name'), ']') end."),
                           "T", "TTable", &goods)
                 .output.trimmed(),
             QStringLiteral("TRUE[]"));
}

// Fills a new record from the last stored one, here id 3. Only the fields in the array are copied,
// so the first call leaves qty null.
void tst_AppFunctions::inheriteDataCopiesFromTheLastRecord()
{
    TTable goods;
    goods.SetDatabaseName(kSys);
    goods.SetTableName(QStringLiteral("goods"));
    goods.Open();
    goods.Append();
    const ScriptOutcome one = runWithObject(QStringLiteral("begin InheriteData([T.FieldByName('name')]) end."), "T", "TTable", &goods);
    QVERIFY2(one.ran, qPrintable(one.report));
    QCOMPARE(goods.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("O'Brien梨"));
    QVERIFY(goods.FieldByName(QStringLiteral("qty"))->IsNull());
    // A nil in the array widens the copy beyond the listed fields: qty now becomes 30 although
    // only name was given.
    const ScriptOutcome all = runWithObject(QStringLiteral("begin InheriteData([T.FieldByName('name'), nil]) end."), "T", "TTable", &goods);
    QVERIFY2(all.ran, qPrintable(all.report));
    QCOMPARE(goods.FieldByName(QStringLiteral("qty"))->AsInteger(), 30);
    // Drops the unsaved record, so goods keeps its three rows.
    goods.Cancel();

    TADOTable ado;
    ado.SetConnectionString(qiv::core::platformConnectionString());
    ado.SetTableName(QStringLiteral("goods"));
    ado.Open();
    // InheriteData works on TTable datasets; the field of an ADO table fails the class cast and
    // stops the script.
    const ScriptOutcome refused = runWithObject(QStringLiteral("begin InheriteData([T.FieldByName('name')]) end."), "T", "TADOTable", &ado);
    QVERIFY(!refused.ran);
    QVERIFY2(refused.report.contains(QStringLiteral("Invalid class typecast")), qPrintable(refused.report));
}

// Both functions count from 0. Index 1 disables 帮助, and (0, 1) disables 关闭 inside 文件, while the
// neighbours stay enabled. An index outside the menu is an error that names the index.
void tst_AppFunctions::mainMenuItemsAreSwitched()
{
    bindMainForm();
    auto *bar = m_main->findChild<QMenuBar *>();
    QCOMPARE(run(QStringLiteral("SetMainMenu(1, False); SetChildrenMenu(0, 1, False);")), QString());
    QVERIFY(!bar->actions()[1]->isEnabled());
    QVERIFY(bar->actions()[0]->isEnabled());
    QVERIFY(bar->actions()[0]->menu()->actions()[0]->isEnabled());
    QVERIFY(!bar->actions()[0]->menu()->actions()[1]->isEnabled());
    QVERIFY(run(QStringLiteral("SetMainMenu(9, True);")).contains(QStringLiteral("List index out of bounds (9)")));
    QVERIFY(run(QStringLiteral("SetChildrenMenu(1, 0, True);")).contains(QStringLiteral("List index out of bounds (0)")));
}

// File names are taken relative to the program's directory, which the test points at a temporary
// one.
void tst_AppFunctions::iniFilesBesideTheProgram()
{
    QTemporaryDir dir;
    // The trailing slash is needed because the path is used as a prefix for the file name.
    appPaths().ExePath = dir.path() + QLatin1Char('/');
    {
        TIniFile ini(dir.filePath(QStringLiteral("app.ini")));
        ini.WriteString(QStringLiteral("公司"), QStringLiteral("名称"), QStringLiteral("测试"));
        ini.WriteString(QStringLiteral("公司"), QStringLiteral("空"), QString());
    }
    // The default applies to an empty value, so 空 gives 默认. If the file itself is missing, the
    // result is an empty string and not the default, and writing returns FALSE instead of creating
    // the file.
    QCOMPARE(run(QStringLiteral("WriteLn(ReadIniString('app.ini', '公司', '名称', '无'), '|', ReadIniString('app.ini', '公司', '空', '默认'), "
                                "'|', ReadIniString('nosuch.ini', '公司', '名称', '无'), '|', WriteIniString('app.ini', '公司', '电话', '123'), "
                                "'|', WriteIniString('nosuch.ini', 'a', 'b', 'c'));")),
             QStringLiteral("测试|默认||TRUE|FALSE"));
    QCOMPARE(TIniFile(dir.filePath(QStringLiteral("app.ini"))).ReadString(QStringLiteral("公司"), QStringLiteral("电话"), QString()),
             QStringLiteral("123"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nosuch.ini"))));
    // A bare relative name would land in the working directory, so that place is checked as well
    // as the program's directory.
    QVERIFY(!QFile::exists(QStringLiteral("nosuch.ini")));
}

// The recording shell takes the requests, so no program is started. A successful start asks
// nothing; a failed one shows a message with the file name, and the script still ends normally.
void tst_AppFunctions::shellExecuteReportsAFailedStart()
{
    qiv::os::RecordingShell shell;
    ScriptedAnswers answers;
    QCOMPARE(run(QStringLiteral("ShellExecute('notes.txt', '-r');")), QString());
    QCOMPARE(answers.askedContexts(), QStringList());
    shell.result = false;
    // The answer must be registered before the script runs, because the message is asked during
    // the call.
    answers.answer(QStringLiteral("script.ShellExecute"), qiv::ui::IDOK);
    QCOMPARE(run(QStringLiteral("ShellExecute('missing.exe', '');")), QString());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("script.ShellExecute")});
    QCOMPARE(answers.asked().first().text, QStringLiteral("运行\"missing.exe\"出错！"));
    // The list keeps requests in the order they were made, so the first one belongs to the
    // successful call.
    QCOMPARE(shell.requests.first().file, QStringLiteral("notes.txt"));
    QCOMPARE(shell.requests.first().parameters, QStringLiteral("-r"));
}

// Fixes the exact results, including odd ones that existing scripts may count on. Expressions with
// several calls print their results without a separator, so "20" means 2 and then 0.
void tst_AppFunctions::textAndNumberHelpers_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("output");
    auto row = [](const char *name, const char *expr, const QString &out) { QTest::newRow(name) << QString::fromUtf8(expr) << out; };
    row("initials", "FillPYStr('zg')", QStringLiteral("z%g%"));
    // A complete spelling gets a single % at its end, while initials such as zg get one after each
    // letter. FillJPPYStr takes the second way even for zhang, except that the vowel a is followed
    // directly by n.
    row("a spelling", "FillPYStr('zhang')", QStringLiteral("zhang%"));
    row("initials ending in %", "FillPYStr('zg%')", QStringLiteral("z%g%%"));
    row("always initials", "FillJPPYStr('zhang')", QStringLiteral("z%h%an%g%"));
    row("empty pattern", "'[' + FillPYStr('') + ']'", QStringLiteral("[]"));
    // With no values, the start value of the search remains: the largest 32-bit integer for Min
    // and 0 for Max. For the same reason Max([-5, -3]) gives 0.
    row("min of nothing", "Min([])", QStringLiteral("2147483647"));
    row("max of nothing", "Max([])", QStringLiteral("0"));
    row("min", "Min([5, 3])", QStringLiteral("3"));
    row("max below zero", "Max([-5, -3])", QStringLiteral("0"));
    row("average of whole numbers", "Avg([1, 2])", QStringLiteral("1.5"));
    // Only digits count: an empty text passes because it holds nothing else, while a minus sign or
    // a decimal point fails.
    row("integer texts", "IsInteger(''), IsInteger('-5'), IsInteger('0123'), IsInteger('1.0')", QStringLiteral("TRUEFALSETRUEFALSE"));
    row("delimiters", "GetDelimiterCount('a;b;c', ';'), GetDelimiterCount('a;;b', ';;')", QStringLiteral("20"));
    // The comparison ignores case and surrounding blanks but needs a whole item, so a isn't found
    // in ab. An empty list contains nothing, not even an empty value.
    row("value in a list", "ValueExistInDevStr(' a,B ', 'b', ','), ValueExistInDevStr('', '', ','), ValueExistInDevStr('ab', 'a', ',')",
        QStringLiteral("TRUEFALSEFALSE"));
    row("powers", "IntPower(2, 10), ' ', Power(9, 0.5)", QStringLiteral("1024 3"));
    row("finite powers of zero and below", "Power(0, 0), ' ', IntPower(0, 2), ' ', Power(-8, 3)", QStringLiteral("1 0 -512"));
    // The sum, 4000000000, is beyond a 32-bit integer, so this row fails if the adding is done in
    // that width.
    row("average of large whole numbers", "Avg([1e9, 3e9])", QStringLiteral("2000000000"));
    row("line feed", "LF = #13#10", QStringLiteral("TRUE"));
    // Codes wrap at 256: 65 + 256 = 321 leaves 65, the letter A.
    row("character", "Char(65 + 256)", QStringLiteral("A"));
    row("pinyin initials", "GetUNamePY('A张')", QStringLiteral("AZ"));
}

void tst_AppFunctions::textAndNumberHelpers()
{
    QFETCH(QString, expression);
    QFETCH(QString, output);
    QCOMPARE(run(QStringLiteral("WriteLn(") + expression + QStringLiteral(");")), output);
}

// An empty text returns FALSE and leaves the list as it was, so old survives. A text with content
// replaces the list; the empty part between two commas stays an item, giving three in all.
void tst_AppFunctions::listsAndFailingAverages()
{
    QCOMPARE(run(QStringLiteral("L := TStringList.Create; L.Add('old');\n"
                                "WriteLn(AnalyzeList('', ',', L), L.CommaText);\n"
                                "WriteLn(AnalyzeList(' a,,b ', ',', L), L.Count, '|', L.CommaText); L.Free;"),
                 QStringLiteral("var L: TStringList;\n")),
             QStringLiteral("FALSEold\nTRUE3|a,\"\",b"));
    // Unlike Min and Max, Avg has no value to give for an empty array and stops the script.
    QVERIFY(run(QStringLiteral("WriteLn(Avg([]));")).contains(QStringLiteral("Invalid floating point operation")));
    QVERIFY(run(QStringLiteral("WriteLn(Min(['x']));")).contains(QStringLiteral("“x”不是数值")));
}

// The error kinds depend on the operands. A negative base fails only with a fractional exponent,
// since Power(-8, 3) gives -512 elsewhere in this suite. A double ends just below 2 to the power
// 1024, so that exponent is the first whole one to overflow.
void tst_AppFunctions::failingPowersAndAverages_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("error");
    QTest::newRow("zero to a negative integer power") << "IntPower(0, -1)" << "Floating point division by zero";
    QTest::newRow("zero to a negative power") << "Power(0, -1)" << "Floating point division by zero";
    QTest::newRow("root of a negative number") << "Power(-8, 1/3)" << "Invalid floating point operation";
    QTest::newRow("power past the floats") << "Power(2, 1024)" << "Floating point overflow";
    QTest::newRow("integer power past the floats") << "IntPower(10, 400)" << "Floating point overflow";
    // The values are added as 64-bit integers, whose limit is about 9.22e18. 1e300 can't be
    // converted at all, whereas 9e18 can, but twice that is too large, so the two rows fail at
    // different steps.
    QTest::newRow("average of values past the integers") << "Avg([1e300, 1e300])" << "Overflow while converting";
    QTest::newRow("average whose sum is past the integers") << "Avg([9e18, 9e18])" << "Integer overflow";
}

void tst_AppFunctions::failingPowersAndAverages()
{
    QFETCH(QString, expression);
    QFETCH(QString, error);
    // Only part of the text is compared, because the report also carries a prefix and a position.
    const QString out = run(QStringLiteral("WriteLn(") + expression + QStringLiteral(");"));
    QVERIFY2(out.contains(error), qPrintable(out));
}

// Supplies main() with a QApplication, which the widgets here need. The moc output is included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_AppFunctions)
#include "tst_AppFunctions.moc"
