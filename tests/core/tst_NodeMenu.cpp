/*
 * Builds a menu bar from a small table of nodes and checks its items, the late reading of cells
 * and the handling of clicks. Before each test init() fills a new table, hides two nodes and makes
 * an empty window; the test then calls build() and finds actions by node id through item().
 * Commands fetch their cells on demand, and cleanup() takes the window down first, while the table
 * is still there. The list of hidden nodes is global state, so it is reset after each test.
 */
#include "tests/core/NodeTable_helper.h"

#include "platform/vcl/CompressStream.h"
#include "core/CoreClasses.h"
#include "core/GlobalState.h"
#include "core/NodeMenu.h"
#include "core/NodeTableBinding.h"
#include "core/TReportCell.h"
#include "core/TTableCell.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

using qiv::test::NodeTable;

class tst_NodeMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void foldersBecomeSubMenusFirstAndHiddenBranchesAreLeftOut();
    void buildingReadsNoBlobAndACommandReadsItsCellOnce();
    void commandWithoutStoredCellOrCellClassCarriesNone_data();
    void commandWithoutStoredCellOrCellClassCarriesNone();
    void clickingACommandCallsTheHandlerWithIt();
    void buildingAgainWithClearLeavesOneItemPerNode();

private:
    void build(bool clear = true);
    QStringList titles(const QList<QAction *> &actions) const;
    QAction *item(int id) const;

    std::unique_ptr<NodeTable> m_table;
    std::unique_ptr<QMainWindow> m_window;
    QList<QObject *> m_clicked;
};

void tst_NodeMenu::initTestCase()
{
    // One registration serves the whole run, since the global registry outlives the single tests.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
}

// Top level: 10 report, 1 folder 销售 (index 5), 5 folder 空夹 (index 1), 12 a kind without cell
// class. Below 销售: 2 data entry whose cell has no caption, 3 hidden folder holding 4. Below 空夹:
// only 6, hidden.
void tst_NodeMenu::init()
{
    m_table = std::make_unique<NodeTable>();
    TReportCell report;
    // The arguments are id, parent id, caption, kind, index and, where given, the cell to store in
    // the row.
    m_table->add(10, 0, QStringLiteral("月报表"), 3, 0, &report);
    m_table->add(1, 0, QStringLiteral("销售"), 0, 5);
    m_table->add(5, 0, QStringLiteral("空夹"), 0, 1);
    m_table->add(12, 0, QStringLiteral("未知"), 11, 2);
    TTableCell entry;
    entry.SetDataSetName(QStringLiteral("customers"));
    m_table->add(2, 1, QStringLiteral("客户录入"), 1, 0, &entry);
    m_table->add(3, 1, QStringLiteral("机密"), 0, 1);
    m_table->add(4, 3, QStringLiteral("工资"), 1, 0, &entry);
    m_table->add(6, 5, QStringLiteral("隐藏的"), 1, 0, &entry);
    // Hidden nodes are listed by id as text. Node 4 is not listed: it has to vanish because its
    // parent 3 does.
    appUser().HiddenNodes = QStringList{QStringLiteral("3"), QStringLiteral("6")};
    m_window = std::make_unique<QMainWindow>();
    m_clicked.clear();
}

void tst_NodeMenu::cleanup()
{
    m_window.reset();
    appUser().HiddenNodes.reset();
    m_table.reset();
}

void tst_NodeMenu::build(bool clear)
{
    // The tree is built from parent 0, the top level. The handler only records its sender, so a
    // test can see which command was clicked and how often.
    BuildNodeMenu(clear, m_window->menuBar(), 0, QStringLiteral("CellData"), QStringLiteral("NodeType"),
                  QStringLiteral("NodeIndex"), QStringLiteral("Display"), QStringLiteral("ParentID"),
                  QStringLiteral("NodeID"), QStringLiteral("aq_Cells"), QStringLiteral("aq"),
                  [this](QObject *sender) { m_clicked << sender; });
}

QStringList tst_NodeMenu::titles(const QList<QAction *> &actions) const
{
    QStringList result;
    // A trailing slash marks an item with a submenu, so one list of strings shows order, caption
    // and nesting together.
    for (QAction *a : actions)
        result << a->text() + (a->menu() ? QStringLiteral("/") : QString());
    return result;
}

QAction *tst_NodeMenu::item(int id) const
{
    // Actions are found by object name, "a12" for node 12. The result is null for a missing item
    // and also for a doubled one, so a non-null result proves there is exactly one.
    const QList<QAction *> found = m_window->findChildren<QAction *>(QStringLiteral("a%1").arg(id));
    return found.size() == 1 ? found.first() : nullptr;
}

void tst_NodeMenu::foldersBecomeSubMenusFirstAndHiddenBranchesAreLeftOut()
{
    build();
    // Folders come first by index, 空夹 at 1 before 销售 at 5, then the rest, 月报表 at 0 before 未知 at 2.
    // By index alone 月报表 would lead.
    QCOMPARE(titles(m_window->menuBar()->actions()),
             QStringList({QStringLiteral("空夹/"), QStringLiteral("销售/"), QStringLiteral("月报表"), QStringLiteral("未知")}));
    QVERIFY(item(5) && item(5)->menu());
    // The folder keeps its submenu even though its only child is hidden.
    QVERIFY(item(5)->menu()->actions().isEmpty());
    QCOMPARE(titles(item(1)->menu()->actions()), QStringList({QStringLiteral("客户录入")}));
    for (int gone : {3, 4, 6})
        QVERIFY2(!item(gone), qPrintable(QString::number(gone)));
    auto *command = qobject_cast<NodeMenuCommand *>(item(2));
    QVERIFY(command);
    QCOMPARE(command->NodeID(), 2);
    QCOMPARE(command->NodeType(), quint8(1));
}

void tst_NodeMenu::buildingReadsNoBlobAndACommandReadsItsCellOnce()
{
    // Other tests decompress cells too, so only the growth from this value counts.
    const quint64 before = qiv::vcl::decompressionCount();
    build();
    QCOMPARE(qiv::vcl::decompressionCount(), before);

    auto *command = qobject_cast<NodeMenuCommand *>(item(2));
    QVERIFY(command);
    // The first call to Cell() reads and decompresses the blob; the later call below returns the
    // same object and leaves the count alone.
    auto *cell = qobject_cast<TTableCell *>(command->Cell());
    QVERIFY(cell);
    QCOMPARE(qiv::vcl::decompressionCount(), before + 1);
    // A cell without caption runs under the node's.
    QCOMPARE(cell->Caption(), QStringLiteral("客户录入"));
    QCOMPARE(cell->GetDataSetName(), QStringLiteral("customers"));
    QCOMPARE(cell->Parent(), command);
    QCOMPARE(command->Cell(), cell);
    QCOMPARE(qiv::vcl::decompressionCount(), before + 1);

    auto *report = qobject_cast<NodeMenuCommand *>(item(10));
    QVERIFY(report && qobject_cast<TReportCell *>(report->Cell()));
    QCOMPARE(report->Cell()->Caption(), QStringLiteral("月报表"));

    // The command frees its cell with it.
    QPointer<TAdvCell> watch(cell);
    delete command;
    QVERIFY(watch.isNull());
}

void tst_NodeMenu::commandWithoutStoredCellOrCellClassCarriesNone_data()
{
    QTest::addColumn<int>("id");
    // Node 12 has kind 11, for which there is no class. Node 20 has kind 2, which has one, but its
    // row is added without a cell.
    QTest::newRow("no cell class for the kind") << 12;
    QTest::newRow("empty cell column") << 20;
}

void tst_NodeMenu::commandWithoutStoredCellOrCellClassCarriesNone()
{
    QFETCH(int, id);
    // The row has to be there before build(), which makes its items from what the table holds at
    // that moment.
    m_table->add(20, 0, QStringLiteral("空白"), 2, 3);
    build();
    auto *command = qobject_cast<NodeMenuCommand *>(item(id));
    QVERIFY(command);
    QVERIFY(!command->Cell());
}

void tst_NodeMenu::clickingACommandCallsTheHandlerWithIt()
{
    build();
    m_window->resize(600, 300);
    m_window->show();
    // The clicks below use on-screen geometry, which needs a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QMenuBar *bar = m_window->menuBar();
    QAction *folder = item(1);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(folder).center());
    QMenu *menu = folder->menu();
    // The submenu opens through the event loop, so the test waits for it before it asks where the
    // command lies.
    QTRY_VERIFY(menu->isVisible());
    QAction *command = item(2);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(command).center());
    QTRY_COMPARE(m_clicked.size(), 1);
    QCOMPARE(m_clicked.first(), command);
}

void tst_NodeMenu::buildingAgainWithClearLeavesOneItemPerNode()
{
    build();
    // Reading the cell now means the second build has to clear away a command that already owns
    // one.
    QVERIFY(qobject_cast<NodeMenuCommand *>(item(2))->Cell());
    // Index 9 places the new node behind node 2, which has index 0.
    m_table->add(7, 1, QStringLiteral("新节点"), 2, 9);
    build(true);
    QCOMPARE(titles(item(1)->menu()->actions()), QStringList({QStringLiteral("客户录入"), QStringLiteral("新节点")}));
    // item() gives null for a doubled name, so an item left over from the first build would fail
    // here.
    for (int id : {1, 2, 5, 7, 10, 12})
        QVERIFY2(item(id), qPrintable(QString::number(id)));
    QCOMPARE(m_window->menuBar()->actions().size(), 4);
}

QTEST_MAIN(tst_NodeMenu)
#include "tst_NodeMenu.moc"
