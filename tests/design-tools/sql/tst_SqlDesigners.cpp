/*
 * Drives the SQL designers with simulated clicks, keys and scripted answers, and checks the SQL
 * they make, the design kept in the cell and the questions asked. In most tests a Fixture makes
 * the tables, designedCell puts a serialized SqlDesignState into a cell, and a designer is opened
 * over that cell. The storage tests instead design a node through NodeList and read its cell back
 * from the stored row. Database list, hosts, settings path and edit mode are global, so the
 * Fixture and scope guards put them back. The Fixture is declared before cells and designers so
 * that it outlives them.
 */
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/design-tools/FieldGrid_helper.h"
#include "tests/designer/editors/Typing_helper.h"
#include "tests/designer/editors/FileDialog_helper.h"
#include "tests/text/FifoPartner_helper.h"

#include "design-tools/FieldListGrid.h"
#include "charts/TfmChartDlg.h"
#include "design-tools/sql/SqlDesignState.h"
#include "design-tools/sql/SqlDesigners.h"
#include "design-tools/sql/SqlTreeWidget.h"
#include "design-tools/sql/TQueryDesignForm.h"
#include "design-tools/sql/TQueryTableDeForm.h"

#include "controls/grid/TDBGridEh.h"

#include "shell/entryform/NodeForms.h"
#include "shell/dialogs/TParamDialog.h"

#include "core/ChartHost.h"
#include "core/CoreClasses.h"
#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/TAdvDBItem.h"
#include "core/TChartCell.h"
#include "core/TCustomAdvDBListView.h"
#include "core/TFieldProp.h"
#include "core/TQueryCell.h"
#include "core/TQueryTableCell.h"
#include "core/TReportCell.h"
#include "core/ReportHost.h"
#include "core/TAdvDBNode.h"
#include "core/TextUtils.h"
#include "core/SqlDesignHost.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/widgets/std/TPopupListbox.h"
#include "platform/data/TDatabase.h"
#include "platform/widgets/db/GridTypes.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/ClassRegistry.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QtTest/QTest>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <memory>
#include <utility>

using qiv::designtools::SqlDesignState;
using qiv::designtools::SqlTreeNode;
using qiv::ui::ScriptedAnswers;
namespace dt = qiv::designtools;

namespace {

// One name ties together the connection that creates the tables, the cells that query them and the
// node table of NodeList. designerOverDamagedDesignStartsEmpty has the same name written out in
// the root label it expects, so a change here must be made there too.
const QString kDb = QStringLiteral("aq");

// Counts every event that reaches a widget: building any window sends some.
class WidgetEventCounter : public QObject
{
public:
    // A filter on the application object sees events for the objects of its thread before they are
    // delivered. Counting starts with construction, so the counter is made after the preparations
    // and just before the call to be measured.
    WidgetEventCounter() { qApp->installEventFilter(this); }
    ~WidgetEventCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets the event go on to its receiver. Returning true would swallow it and
    // change the behaviour being watched.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        if (watched->isWidgetType())
            ++count;
        return false;
    }
};

// The two tables of the designs, on the platform database, which the database list offers.
class Fixture
{
public:
    // Tables and rows come first, then the database list entry, then the designers. The rows are
    // chosen for the condition Orders.Total>0 that ordersDesign uses: totals 50, 0 and 70 leave
    // the two orders No 1 and No 3, which is why so many tests expect a RecordCount of 2.
    Fixture()
    {
        qiv::core::withConnectionOf(kDb, [](qiv::data::SqlConnection &c) {
            c.execCommand(QStringLiteral("create table Orders(No integer, Total integer, Cust integer)"));
            c.execCommand(QStringLiteral("create table 客户(编号 integer, 名称 text)"));
            c.execCommand(QStringLiteral("insert into Orders values (1, 50, 1), (2, 0, 2), (3, 70, 2)"));
            c.execCommand(QStringLiteral("insert into 客户 values (1, '张三'), (2, '李四')"));
        });
        m_record.Database = nodes.database();
        m_record.SectionName = QStringLiteral("数据库");
        // The list keeps the address of m_record, not a copy, so the record is a member and the
        // destructor empties the list before the member goes.
        appDatabases().DatabaseList = {&m_record};
        qiv::designtools::installSqlDesigners();
    }
    // A failing QVERIFY or QCOMPARE returns from the test at once, but this destructor still runs.
    // It therefore resets the global state here, including EventEditMode, so that one failed test
    // does not disturb those after it.
    ~Fixture()
    {
        appDatabases().DatabaseList.clear();
        qiv::core::setSqlDesignHost({});
        appRuntime().EventEditMode = false;
    }

    qiv::test::NodeTable nodes;

private:
    DBRecord m_record;
};

// The design that most tests start from: Select Orders.No From Orders Where Orders.Total>0 Order
// by Orders.No Desc. The table Orders stands under data, order and group alike, as the designer
// keeps the three in step. The group entry has no fields, so the SQL gets no grouping clause.
SqlDesignState ordersDesign()
{
    SqlDesignState state;
    state.data = {{QStringLiteral("Orders"), dt::TableImage, dt::TableState,
                   {{QStringLiteral("No"), dt::FieldImage, dt::FieldState, {}}}}};
    state.order = {{QStringLiteral("Orders"), dt::TableImage, dt::OrderTableState,
                    {{QStringLiteral("No"), dt::DescendingImage, dt::OrderFieldState, {}}}}};
    state.group = {{QStringLiteral("Orders"), dt::TableImage, dt::GroupTableState, {}}};
    state.where = QStringLiteral("Orders.Total>0");
    return state;
}

// Makes a cell of the wanted kind that holds the given design bytes. The bytes need not be a whole
// design: the tests of damaged designs pass cut ones, and the warning comes only later, when
// PrepareQuery or a designer reads them. The caption matters too, as it appears in that warning
// and as the title of a report.
template <class Cell>
std::unique_ptr<Cell> designedCell(const QByteArray &buildData)
{
    auto cell = std::make_unique<Cell>();
    cell->SetCaption(QStringLiteral("销售查询"));
    cell->SetDatabaseName(kDb);
    cell->InitBuildData();
    cell->SetBUILDDATA(buildData);
    return cell;
}

// Looks only at direct children and compares the whole text of column 0, so a field needs two
// calls, first for its table and then for itself. The result is null when nothing matches; the
// parent must not be null, which a nested call has to keep in mind.
QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Null means that the list does not offer the entry. The tests rely on this to check that a table
// already chosen has left the list.
QListWidgetItem *resourceNamed(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Selects the tree node and double-clicks the resource list entry, as the administrator does.
void pickResource(TQueryDesignerBase &designer, QTreeWidgetItem *node, const QString &resource)
{
    // The resource list follows the current tree node, so the node must be made current before the
    // entry is looked up. With the data root current the list holds tables, with a table node
    // current it holds that table's fields.
    designer.SQLTree->setCurrentItem(node);
    QListWidgetItem *item = resourceNamed(designer.ResourceList, resource);
    // A failure here returns from this helper only. The test is marked as failed, but the caller
    // goes on with its next line.
    QVERIFY2(item, qPrintable(resource));
    const QRect rect = designer.ResourceList->visualItemRect(item);
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
    // the list widget itself.
    QTest::mouseClick(designer.ResourceList->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(designer.ResourceList->viewport(), Qt::LeftButton, {}, rect.center());
}

// Clicks the tab itself instead of setting the current index. The index is one of the page values
// of TQueryDesignerBase, and tabRect is in the coordinates of the tab bar, which is why the bar
// receives the click.
void clickTab(QTabWidget *book, int index)
{
    auto *bar = book->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The node list of the main window over the fixture's node table: folder 1 holding node 3 of the
// kind, whose cell has no design yet. Designing goes the user's way, through the list.
class NodeList
{
    // Only a reference: the NodeTable belongs to the Fixture and must outlive this object, because
    // storedCell reads from its repository after the designer has closed.
    qiv::test::NodeTable &m_nodes;
    // Table, source and list are declared in the order in which they are linked. Members are
    // destroyed in reverse, so the list goes first, then the source it reads from, then the table.
    TTable m_table;
    TDataSource m_source;

public:
    // The rows are added before the table is opened, so that it finds them. The list is rooted at
    // folder 1, which makes node 3 one of its entries, and node 3 is made current because
    // DesignItem is called without naming a node. The local cell is needed only while add runs and
    // is freed at the end of the constructor.
    NodeList(qiv::test::NodeTable &nodes, int kind) : m_nodes(nodes)
    {
        std::unique_ptr<TQueryCell> cell = newCell(kind);
        cell->SetDatabaseName(kDb);
        nodes.add(1, 0, QStringLiteral("查询"), 0, 0);
        nodes.add(3, 1, QStringLiteral("销售查询"), kind, 0, cell.get());
        m_table.SetDatabaseName(kDb);
        m_table.SetTableName(QStringLiteral("aq_Cells"));
        m_table.Open();
        m_source.SetDataSet(&m_table);
        list.SetRootID(1);
        list.SetDataSource(&m_source);
        list.setCurrentItem(list.FindItem(3));
    }

    // Maps the node kind to a cell class: 4 is a chart, 10 a query entry, and any other number,
    // such as the 2 used by the tests, a plain query. The constructor and storedCell both go
    // through here, so a row is read back into the class it was written from.
    static std::unique_ptr<TQueryCell> newCell(int kind)
    {
        switch (kind) {
        case 4:
            return std::make_unique<TChartCell>();
        case 10:
            return std::make_unique<TQueryTableCell>();
        default:
            return std::make_unique<TQueryCell>();
        }
    }

    // The node's cell as the next start reads it: a new object from the stored row.
    std::unique_ptr<TQueryCell> storedCell(int kind) const
    {
        std::unique_ptr<TQueryCell> cell = newCell(kind);
        // Node 3 is the one the constructor added. A failed load gives null, so callers check the
        // pointer before they use the cell.
        if (!m_nodes.repository().loadCell(3, cell.get(), {}))
            return nullptr;
        return cell;
    }

    // Goes before the node table it shows.
    TAdvDBListView list;
};

// The fields of the table Orders that a stored design selects.
QStringList designedOrdersFields(const TQueryCell &cell)
{
    // A node whose designer was closed without saving has no design to read. It gives an empty
    // list here instead of being taken for a damaged design, and the "close, no" rows expect just
    // that.
    if (!cell.HasBuildData() || cell.BUILDDATA().isEmpty())
        return {};
    const SqlDesignState state = SqlDesignState::fromBytes(cell.BUILDDATA());
    QStringList fields;
    // Each field is written as table and name, in design order, for example "Orders.No" then
    // "Orders.Total". A table without chosen fields adds nothing, so the list alone does not tell
    // whether such a table is in the design.
    for (const SqlTreeNode &table : state.data)
        for (const SqlTreeNode &field : table.children)
            fields << table.text + QLatin1Char('.') + field.text;
    return fields;
}

void clickButton(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

// QtTest runs the private slots in the order declared here, initTestCase before the tests. A slot
// with the suffix _data is not a test of its own: it fills the rows for the slot of the same name,
// which then runs once for each row and fetches its columns with QFETCH.
class tst_SqlDesigners : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headlessBuildMakesNoWindowAndIsWhatTheCellRuns();
    void damagedDesignKeepsTheCellsSqlWithAWarning();
    void designerOverDamagedDesignStartsEmpty();
    void treeIsBuiltFromTheResourceList();
    void deletingATableTakesItsOrderAndGroupEntries();
    void draggingReordersOnlyWithinOneParent();
    void calculatedFieldEditorOffersThePickLists_data();
    void calculatedFieldEditorOffersThePickLists();
    void opensShowingTheDesignedSqlAndEscKeepsItOpen();
    void closeAsksOnlyWithMarks_data();
    void closeAsksOnlyWithMarks();
    void cancelledCloseKeepsTheResultRows();
    void savingOnTheResultPageKeepsShowingTheRows();
    void savingAsksNoParametersAndRunsNoQuery();
    void savingWithoutTableKeepsTheStoredDesign();
    void handWrittenSqlKeepsTheStructurePage_data();
    void handWrittenSqlKeepsTheStructurePage();
    void chineseNamesShowInTheColourOfNames();
    void resultPageButtonsFollowTheCellKind_data();
    void resultPageButtonsFollowTheCellKind();
    void entryResultPageOpensWithoutScriptsAndRestoresTheMode_data();
    void entryResultPageOpensWithoutScriptsAndRestoresTheMode();
    void reportButtonKeepsTheFileTheDesignerSaved();
    void reportAndChartOfANodeAreTitledWithItsCaption();
    void viewsShowAsViews();
    void resultGridDrawsBooleansAsCheckMarks();
    void savedDesignIsStoredWithTheNode_data();
    void savedDesignIsStoredWithTheNode();
    void savedChartIsStoredWithTheNode();
    void chosenTemplateMakesClosingAsk();
    void shownTemplateIsStoredBySave();
    void fieldTicksOfANewEntryNodeOutliveSave();
    void conditionMemoOpensOnClickAndKeepsTypingPastTheList();
    void sqlFunctionsComeFromTheIniOrTheShippedList_data();
    void sqlFunctionsComeFromTheIniOrTheShippedList();
    void openFileReadsTextAsEveryReaderDoes_data();
    void openFileReadsTextAsEveryReaderDoes();
};

void tst_SqlDesigners::initTestCase()
{
    // The node list makes each node's cell by its kind.
    qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
}

void tst_SqlDesigners::headlessBuildMakesNoWindowAndIsWhatTheCellRuns()
{
    Fixture fixture;
    auto cell = designedCell<TQueryTableCell>(ordersDesign().toBytes());
    // Made after the cell, so that only what PrepareQuery does is counted. That call reads the
    // stored design and makes the SQL without any designer window.
    WidgetEventCounter events;
    cell->PrepareQuery();
    QCOMPARE(events.count, 0);
    // Each clause word stands on a line of its own. The last item of a clause ends with a space
    // and the ones before it with a comma, so the single field reads "Orders.No " here. The
    // condition is taken over as it was typed.
    QCOMPARE(cell->SQLLines(), (QStringList{QStringLiteral("Select"), QStringLiteral("Orders.No "), QStringLiteral("From"),
                                            QStringLiteral("Orders "), QStringLiteral("Where"), QStringLiteral("Orders.Total>0"),
                                            QStringLiteral("Order by"), QStringLiteral("Orders.No Desc ")}));
    cell->DATASET()->Open();
    // Of the totals 50, 0 and 70 two are above 0. The descending order puts No 3 before No 1, so
    // the first field of the first row is 3.
    QCOMPARE(cell->DATASET()->RecordCount(), 2);
    QCOMPARE(cell->DATASET()->Fields()->Fields(0)->AsInteger(), 3);
}

void tst_SqlDesigners::damagedDesignKeepsTheCellsSqlWithAWarning()
{
    Fixture fixture;
    const QByteArray whole = ordersDesign().toBytes();
    // Half of the bytes cannot be read back as a design. The original length does not matter to
    // the test, only that the end is missing.
    const QByteArray cut = whole.left(whole.size() / 2);
    auto cell = designedCell<TQueryCell>(cut);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.damagedDesign"), qiv::ui::IDOK);
    cell->PrepareQuery();
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("sqlDesign.damagedDesign")});
    QVERIFY(answers.asked().first().text.contains(QStringLiteral("销售查询")));
    // The cell had no SQL before, so it has none afterwards: no part of the cut design is turned
    // into SQL. The bytes stay as they were, so the warning does not cost the user what is stored.
    QVERIFY(cell->SQLLines().isEmpty());
    QCOMPARE(cell->BUILDDATA(), cut);

    // A cell that holds SQL of its own keeps it.
    cell->SetSQLText({QStringLiteral("select No from Orders")});
    answers.answer(QStringLiteral("sqlDesign.damagedDesign"), qiv::ui::IDOK);
    // Calls the builder directly over the same cut bytes. It returns the cell's own lines where a
    // readable design would have given new ones.
    QCOMPARE(qiv::designtools::buildDesignedSQL(*cell), QStringList{QStringLiteral("select No from Orders")});
}

void tst_SqlDesigners::designerOverDamagedDesignStartsEmpty()
{
    Fixture fixture;
    const QByteArray whole = ordersDesign().toBytes();
    // Only the last four bytes are missing here, so nearly the whole design is present. The
    // designer must still start from an empty state and not from the part that could be read.
    auto cell = designedCell<TQueryCell>(whole.left(whole.size() - 4));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.damagedDesign"), qiv::ui::IDOK);
    TQueryDesignForm designer(nullptr, cell.get());
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("sqlDesign.damagedDesign")});
    QCOMPARE(designer.designState(), SqlDesignState());
    // The label of the data root carries the database name between backslashes, so with the C++
    // escapes resolved it ends in \aq\). An unreadable design does not take the database away from
    // the tree.
    QVERIFY(designer.root(dt::DataRootState)->text(0).endsWith(QStringLiteral("\\aq\\)")));
}

void tst_SqlDesigners::treeIsBuiltFromTheResourceList()
{
    Fixture fixture;
    TQueryCell cell;
    cell.SetDatabaseName(kDb);
    TQueryDesignForm designer(nullptr, &cell);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    // The query designer opens on the SQL page even when the cell has no design yet. The query
    // entry designer opens on the structure page instead, as
    // entryResultPageOpensWithoutScriptsAndRestoresTheMode checks.
    QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::SqlPage));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);

    QTreeWidgetItem *data = designer.root(dt::DataRootState);
    designer.SQLTree->setCurrentItem(data);
    QVERIFY(resourceNamed(designer.ResourceList, QStringLiteral("Orders")));
    QVERIFY(resourceNamed(designer.ResourceList, QStringLiteral("客户")));
    pickResource(designer, data, QStringLiteral("Orders"));
    pickResource(designer, data, QStringLiteral("客户"));
    // A table already chosen is not offered again.
    designer.SQLTree->setCurrentItem(data);
    QVERIFY(!resourceNamed(designer.ResourceList, QStringLiteral("Orders")));
    // Nothing was picked under these two roots: choosing a table as data also adds it to the order
    // and group trees, ready to take fields.
    QVERIFY(childNamed(designer.root(dt::OrderRootState), QStringLiteral("Orders")));
    QVERIFY(childNamed(designer.root(dt::GroupRootState), QStringLiteral("客户")));

    QTreeWidgetItem *orders = childNamed(data, QStringLiteral("Orders"));
    pickResource(designer, orders, QStringLiteral("No"));
    pickResource(designer, childNamed(data, QStringLiteral("客户")), QStringLiteral("名称"));
    QTreeWidgetItem *orderTable = childNamed(designer.root(dt::OrderRootState), QStringLiteral("Orders"));
    pickResource(designer, orderTable, QStringLiteral("Total"));
    // A double-click on the order field turns it descending.
    QTreeWidgetItem *total = childNamed(orderTable, QStringLiteral("Total"));
    // The click needs a point that lies inside the viewport, so the item is scrolled into view
    // before its rectangle is taken.
    designer.SQLTree->scrollToItem(total);
    const QPoint totalAt = designer.SQLTree->visualItemRect(total).center();
    QTest::mouseClick(designer.SQLTree->viewport(), Qt::LeftButton, {}, totalAt);
    QTest::mouseDClick(designer.SQLTree->viewport(), Qt::LeftButton, {}, totalAt);

    designer.SQLTree->setCurrentItem(designer.root(dt::ConditionRootState));
    QCOMPARE(designer.Notebook->currentWidget(), static_cast<QWidget *>(designer.WhereEdit));
    // With two tables, entering the empty condition offers the tables; a dot after a table's
    // name offers its fields.
    designer.WhereEdit->setFocus();
    QVERIFY(designer.Tips->shown());
    QCOMPARE(designer.Tips->Items(), (QStringList{QStringLiteral("Orders"), QStringLiteral("客户")}));
    // Escape closes the suggestion list only. The memo keeps the focus and its text, so typing
    // goes on where it stopped.
    QTest::keyClick(designer.WhereEdit, Qt::Key_Escape);
    QVERIFY(!designer.Tips->shown());
    QTest::keyClicks(designer.WhereEdit, QStringLiteral("Orders."));
    QVERIFY(designer.Tips->shown());
    QCOMPARE(designer.Tips->Items(), (QStringList{QStringLiteral("No"), QStringLiteral("Total"), QStringLiteral("Cust")}));
    QTest::keyClick(designer.WhereEdit, Qt::Key_Escape);
    // The memo already holds "Orders." from before the Escape. Together with this and the Chinese
    // text, which goes in by way of an input method instead of key presses, the condition becomes
    // Orders.Cust=客户.编号.
    QTest::keyClicks(designer.WhereEdit, QStringLiteral("Cust="));
    qiv::test::imeType(designer.WhereEdit, QStringLiteral("客户.编号"));
    clickTab(designer.ModeBook, TQueryDesignerBase::SqlPage);
    // With two fields and two tables the separators show: "Orders.No," and "Orders," are followed
    // by another item, while "客户.名称 " and "客户 " are the last of their clauses. Desc comes from the
    // double click, as a newly picked order field is ascending.
    QCOMPARE(qiv::core::linesOf(designer.SQLSyntax->text()),
             (QStringList{QStringLiteral("Select"), QStringLiteral("Orders.No,"), QStringLiteral("客户.名称 "), QStringLiteral("From"),
                          QStringLiteral("Orders,"), QStringLiteral("客户 "), QStringLiteral("Where"),
                          QStringLiteral("Orders.Cust=客户.编号"), QStringLiteral("Order by"), QStringLiteral("Orders.Total Desc ")}));
    // The SQL page was filled from the design, and that must not count as writing the SQL by hand.
    QVERIFY(!cell.MANUALSQL());
    QVERIFY(designer.changed());
}

void tst_SqlDesigners::deletingATableTakesItsOrderAndGroupEntries()
{
    Fixture fixture;
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    QTreeWidgetItem *orders = childNamed(designer.root(dt::DataRootState), QStringLiteral("Orders"));
    designer.SQLTree->setCurrentItem(orders);
    ScriptedAnswers answers;
    // The refusal is tested first: the table must still be there and the designer must hold no
    // change, before the same key is pressed again with a yes.
    answers.answer(QStringLiteral("sqlDesign.deleteNode"), qiv::ui::IDNO);
    QTest::keyClick(designer.SQLTree, Qt::Key_Delete);
    QCOMPARE(designer.root(dt::DataRootState)->childCount(), 1);
    QVERIFY(!designer.changed());
    answers.answer(QStringLiteral("sqlDesign.deleteNode"), qiv::ui::IDYES);
    designer.SQLTree->setCurrentItem(childNamed(designer.root(dt::DataRootState), QStringLiteral("Orders")));
    QTest::keyClick(designer.SQLTree, Qt::Key_Delete);
    QCOMPARE(answers.asked().last().text, QStringLiteral("删除“Orders”吗"));
    // Only the table under the data root was deleted. The order and group entries of the same
    // table go with it, as they would otherwise name a table that the query no longer reads.
    QCOMPARE(designer.designState().data.size(), 0);
    QCOMPARE(designer.designState().order.size(), 0);
    QCOMPARE(designer.designState().group.size(), 0);
    QVERIFY(designer.changed());
    // Roots are never deleted.
    designer.SQLTree->setCurrentItem(designer.root(dt::OrderRootState));
    QTest::keyClick(designer.SQLTree, Qt::Key_Delete);
    // The four roots are those of data, condition, order and group. The Delete key on one of them
    // leaves the count as it is.
    QCOMPARE(designer.SQLTree->topLevelItemCount(), 4);
}

void tst_SqlDesigners::opensShowingTheDesignedSqlAndEscKeepsItOpen()
{
    Fixture fixture;
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    // The page must show just what buildSQL makes of the same state, and filling the editor must
    // not leave it marked as modified.
    QCOMPARE(qiv::core::linesOf(designer.SQLSyntax->text()), ordersDesign().buildSQL());
    QVERIFY(!designer.SQLSyntax->isModified());
    // Escape rejects a QDialog by default. The designer has to stay open, because Escape is also
    // the key that closes its suggestion lists.
    QTest::keyClick(&designer, Qt::Key_Escape);
    QVERIFY(designer.isVisible());
    ScriptedAnswers answers;
    designer.close();
    QVERIFY(answers.askedContexts().isEmpty());
    QVERIFY(!designer.isVisible());
}

void tst_SqlDesigners::draggingReordersOnlyWithinOneParent()
{
    Fixture fixture;
    SqlDesignState state = ordersDesign();
    // The design is widened so that both levels have something to move: Orders gets a second
    // field, Total, and 客户 becomes a second table without fields.
    state.data[0].children.append({QStringLiteral("Total"), dt::FieldImage, dt::FieldState, {}});
    state.data.append({QStringLiteral("客户"), dt::TableImage, dt::TableState, {}});
    auto cell = designedCell<TQueryCell>(state.toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    QTreeWidgetItem *data = designer.root(dt::DataRootState);
    QTreeWidgetItem *orders = data->child(0);
    // Another parent, a root, an order table (kept in step with its data table) stay put.
    QVERIFY(!designer.SQLTree->moveBefore(orders->child(1), data->child(1)));
    QVERIFY(!designer.SQLTree->moveBefore(designer.root(dt::GroupRootState), data));
    QTreeWidgetItem *order = designer.root(dt::OrderRootState);
    QVERIFY(!designer.SQLTree->moveBefore(order->child(0), order->child(0)));
    // The first argument goes in front of the second. Total is moved before No, then 客户 before
    // Orders. The pointer orders stays usable for the second move, since the first one touched
    // only its children.
    QVERIFY(designer.SQLTree->moveBefore(orders->child(1), orders->child(0)));
    QVERIFY(designer.SQLTree->moveBefore(data->child(1), orders));
    // The order in the tree is the order in the SQL. Before the moves the fields were No, Total
    // and the tables Orders, 客户; now both pairs are turned round, and the comma and the closing
    // space follow the new positions.
    const QStringList sql = designer.designState().buildSQL();
    QCOMPARE(sql.mid(0, 6), (QStringList{QStringLiteral("Select"), QStringLiteral("Orders.Total,"), QStringLiteral("Orders.No "),
                                         QStringLiteral("From"), QStringLiteral("客户,"), QStringLiteral("Orders ")}));
    // Moving entries does not mark the design as changed, so a close after nothing but dragging
    // asks no question. The "order direction only" row of closeAsksOnlyWithMarks_data shows the
    // same for the sort direction.
    QVERIFY(!designer.changed());
}

void tst_SqlDesigners::calculatedFieldEditorOffersThePickLists_data()
{
    QTest::addColumn<bool>("existing");
    // The label is what the field is called in the end. It is the same in both rows because the
    // table chosen with Ctrl+T replaces whatever stood in the editor, be it nothing or Total*2.
    QTest::addColumn<QString>("label");
    QTest::newRow("a new field") << false << QStringLiteral("Orders");
    QTest::newRow("an existing field, opened with F2") << true << QStringLiteral("Orders");
}

void tst_SqlDesigners::calculatedFieldEditorOffersThePickLists()
{
    QFETCH(bool, existing);
    QFETCH(QString, label);
    Fixture fixture;
    // The SQL functions the designer offers come from the program's INI file.
    QTemporaryDir dir;
    const QString iniFile = dir.filePath(QStringLiteral("qiv.InI"));
    TIniFile(iniFile).WriteString(QStringLiteral("支持的函数"), QStringLiteral("Sum"), QStringLiteral("Sum(字段) 合计"));
    TIniFile(iniFile).WriteString(QStringLiteral("支持的函数"), QStringLiteral("Count"), QStringLiteral("Count(字段) 计数"));
    // std::exchange sets the new path and returns the old one in a single step, so the guard below
    // has the value to put back.
    const QString keptIni = std::exchange(appPaths().IniFileName, iniFile);
    // What the start-up takes from its one reading of the settings.
    qiv::designtools::takeSqlFunctions(TIniFile::readOnce(iniFile));
    // The settings path and the list of functions belong to the whole process, so both are reset
    // even when a check fails halfway. The guard is declared before the cell and the designer and
    // therefore runs after they are gone.
    const auto restoreIni = qScopeGuard([keptIni] {
        appPaths().IniFileName = keptIni;
        qiv::designtools::takeSqlFunctions(TIniFile(QString()));
    });
    SqlDesignState state = ordersDesign();
    // Stands ready for the row that edits an existing field. In the other row it is simply a
    // sibling of the new one.
    state.data[0].children.append({QStringLiteral("Total*2"), dt::CalcFieldImage, dt::CalcFieldState, {}});
    auto cell = designedCell<TQueryCell>(state.toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    QTreeWidgetItem *orders = childNamed(designer.root(dt::DataRootState), QStringLiteral("Orders"));
    designer.SQLTree->setFocus();
    if (existing) {
        designer.SQLTree->setCurrentItem(childNamed(orders, QStringLiteral("Total*2")));
        QTest::keyClick(designer.SQLTree, Qt::Key_F2);
    } else {
        designer.SQLTree->setCurrentItem(orders);
        // Adds a calculated field under the current table, makes it the current item and opens its
        // editor with an empty label. That is why the code below can find the editor through
        // currentItem in both branches.
        designer.miNewCalcFieldClick();
    }
    QTreeWidgetItem *calc = designer.SQLTree->currentItem();
    QCOMPARE(designer.SQLTree->stateOf(calc), int(dt::CalcFieldState));
    // The names are the keys of the INI section in the order they were written. The values, such
    // as "Sum(字段) 合计", are not part of them.
    QCOMPARE(designer.functionNames(), (QStringList{QStringLiteral("Sum"), QStringLiteral("Count")}));
    // The editor is deleted when the edit ends. A QPointer turns null at that moment, which lets
    // the test check both that the editor survives an Escape and that it is gone after the last
    // Return.
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(designer.SQLTree->indexWidget(designer.SQLTree->currentIndex()));
    QVERIFY(editor);
    // Only an empty label offers the SQL functions at once.
    QCOMPARE(designer.Tips->shown(), !existing);
    // Closes the list that an empty label brings up. Escape must be taken by the list: if it
    // reached the editor, the edit would end, which the check of the pointer after this block
    // would notice.
    if (designer.Tips->shown()) {
        QCOMPARE(designer.Tips->Items(), designer.functionNames());
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!designer.Tips->shown());
    }
    QVERIFY(editor);

    // The editor has four keys for its lists: Ctrl+P gives the functions, Ctrl+F the fields of the
    // table, Ctrl+H the second list Tips2, and Ctrl+T the tables. Each list is closed with Escape
    // before the next key, so that one list at a time is looked at.
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(designer.Tips->shown());
    QCOMPARE(designer.Tips->Items(), designer.functionNames());
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(designer.Tips->shown());
    QCOMPARE(designer.Tips->Items(), (QStringList{QStringLiteral("No"), QStringLiteral("Total"), QStringLiteral("Cust")}));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(designer.Tips2->shown());
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!designer.Tips2->shown());
    // A table chosen from Ctrl+T replaces the selected label text at the caret.
    QTest::keyClick(editor, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(designer.Tips->shown());
    QCOMPARE(designer.Tips->Items(), QStringList{QStringLiteral("Orders")});
    QTest::keyClick(editor, Qt::Key_O);
    // With the list open, Return takes the chosen entry and closes the list but leaves the editor
    // open. Only the next Return ends the edit.
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!designer.Tips->shown());
    QVERIFY(editor);
    QCOMPARE(editor->text(), label);
    // Return ends the edit: the label is the field's, the design changed, and the closed editor is
    // no target any more.
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt deletes an item editor later, from the event loop, so the pointer is not null right after
    // the key. QTRY_VERIFY lets events run until it is.
    QTRY_VERIFY(!editor);
    QCOMPARE(calc->text(0), label);
    QVERIFY(designer.changed());
    QTest::keyClick(designer.SQLTree, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(!designer.Tips->shown());
    // A designer closed while a label is being edited: the editor commits as the tree goes, which
    // must reach nothing of the designer already gone.
    QTest::keyClick(designer.SQLTree, Qt::Key_F2);
    QVERIFY(designer.SQLTree->indexWidget(designer.SQLTree->currentIndex()));
    // No check follows on purpose of the test: the designer is destroyed at the closing brace with
    // this edit still open, and getting through that destruction is what is tested.
    QTest::keyClicks(designer.SQLTree->indexWidget(designer.SQLTree->currentIndex()), QStringLiteral("+1"));
}

void tst_SqlDesigners::closeAsksOnlyWithMarks_data()
{
    // mark names what is changed before closing, and answer is the reply to the question, 0 where
    // none is expected. result is compared only when the designer has really closed, so the value
    // in the cancel row is not looked at. saved tells whether the change must have reached the
    // cell.
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing changed") << QString() << 0 << false << false << int(QDialog::Rejected) << false;
    QTest::newRow("condition typed, yes") << QStringLiteral("where") << int(qiv::ui::IDYES) << true << false
                                          << int(QDialog::Accepted) << true;
    QTest::newRow("condition typed, no") << QStringLiteral("where") << int(qiv::ui::IDNO) << true << false
                                         << int(QDialog::Rejected) << false;
    QTest::newRow("condition typed, cancel") << QStringLiteral("where") << int(qiv::ui::IDCANCEL) << true << true
                                             << int(QDialog::Rejected) << false;
    QTest::newRow("filter ticked, yes") << QStringLiteral("filter") << int(qiv::ui::IDYES) << true << false
                                        << int(QDialog::Accepted) << true;
    QTest::newRow("order direction only") << QStringLiteral("direction") << 0 << false << false
                                          << int(QDialog::Rejected) << false;
}

void tst_SqlDesigners::closeAsksOnlyWithMarks()
{
    QFETCH(QString, mark);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, stillOpen);
    QFETCH(int, result);
    QFETCH(bool, saved);
    Fixture fixture;
    const QByteArray stored = ordersDesign().toBytes();
    auto cell = designedCell<TQueryCell>(stored);
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    if (mark == QLatin1String("where")) {
        designer.SQLTree->setCurrentItem(designer.root(dt::ConditionRootState));
        designer.WhereEdit->setFocus();
        designer.WhereEdit->moveCursor(QTextCursor::End);
        // The dot brings up the fields of Orders. The list is closed first so that "No<3" goes
        // into the memo as plain typing, and the condition becomes "Orders.Total>0 and
        // Orders.No<3".
        QTest::keyClicks(designer.WhereEdit, QStringLiteral(" and Orders."));
        QTest::keyClick(designer.WhereEdit, Qt::Key_Escape);
        QTest::keyClicks(designer.WhereEdit, QStringLiteral("No<3"));
    } else if (mark == QLatin1String("filter")) {
        QTest::mouseClick(designer.ChkFilter, Qt::LeftButton, {}, designer.ChkFilter->rect().center());
    } else if (mark == QLatin1String("direction")) {
        // The order field No is descending in the starting design, so one double click turns it to
        // ascending. The image of the item is checked to be sure that the click arrived, because
        // the row expects no other visible effect.
        QTreeWidgetItem *no = childNamed(childNamed(designer.root(dt::OrderRootState), QStringLiteral("Orders")), QStringLiteral("No"));
        designer.SQLTree->scrollToItem(no);
        const QPoint noAt = designer.SQLTree->visualItemRect(no).center();
        QTest::mouseClick(designer.SQLTree->viewport(), Qt::LeftButton, {}, noAt);
        QTest::mouseDClick(designer.SQLTree->viewport(), Qt::LeftButton, {}, noAt);
        QCOMPARE(no->data(0, Qt::UserRole + 1).toInt(), int(dt::AscendingImage));
    }
    ScriptedAnswers answers;
    if (asked)
        answers.answer(QStringLiteral("sqlDesign.saveChanges"), answer);
    designer.close();
    QCOMPARE(answers.askedContexts().size(), asked ? 1 : 0);
    QCOMPARE(designer.isVisible(), stillOpen);
    if (!stillOpen)
        QCOMPARE(designer.result(), result);
    // Only the typed condition is part of the design bytes. The ticked filter is saved as well,
    // but in DATAFILTERED, so the bytes stay equal to the stored ones in that row.
    QCOMPARE(cell->BUILDDATA() != stored, saved && mark == QLatin1String("where"));
    if (saved && mark == QLatin1String("where"))
        QCOMPARE(SqlDesignState::fromBytes(cell->BUILDDATA()).where, QStringLiteral("Orders.Total>0 and Orders.No<3"));
    if (mark == QLatin1String("filter"))
        QCOMPARE(cell->DATAFILTERED(), true);
    // After a cancelled close the change is still there, so closing for good asks once more and
    // needs an answer of its own.
    if (stillOpen) {
        answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
        designer.close();
    }
}

void tst_SqlDesigners::savingWithoutTableKeepsTheStoredDesign()
{
    Fixture fixture;
    const QByteArray stored = ordersDesign().toBytes();
    auto cell = designedCell<TQueryCell>(stored);
    TQueryDesignForm designer(nullptr, cell.get());
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.deleteNode"), qiv::ui::IDYES);
    designer.SQLTree->setCurrentItem(childNamed(designer.root(dt::DataRootState), QStringLiteral("Orders")));
    QTest::keyClick(designer.SQLTree, Qt::Key_Delete);
    QTest::mouseClick(designer.btnSave, Qt::LeftButton, {}, designer.btnSave->rect().center());
    // Without a table there is no query to store, so the old bytes stay in the cell although the
    // button was pressed. The mark is cleared all the same, and closing then asks nothing.
    QCOMPARE(cell->BUILDDATA(), stored);
    QVERIFY(!designer.changed());
    // Saved is saved: the caller is told to store the cell.
    designer.close();
    QCOMPARE(designer.result(), int(QDialog::Accepted));
}

void tst_SqlDesigners::handWrittenSqlKeepsTheStructurePage_data()
{
    // What is done on the structure page while the SQL is hand-written, and the answer to the
    // question whether the design is to replace it (0: no question).
    QTest::addColumn<bool>("changeDesign");
    QTest::addColumn<int>("answer");
    // The answer 0 is used as a truth value in the test: it scripts no reply and expects no
    // question. IDYES and IDNO are both different from 0.
    QTest::newRow("design looked at") << false << 0;
    QTest::newRow("design changed, SQL made from it") << true << int(qiv::ui::IDYES);
    QTest::newRow("design changed, hand-written SQL kept") << true << int(qiv::ui::IDNO);
}

void tst_SqlDesigners::handWrittenSqlKeepsTheStructurePage()
{
    QFETCH(bool, changeDesign);
    QFETCH(int, answer);
    Fixture fixture;
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QVERIFY(designer.ModeBook->isTabVisible(TQueryDesignerBase::StructPage));
    // Empties the editor with a key, as a user would. Typing then starts from nothing, and the
    // whole text is the hand-written statement.
    designer.SQLSyntax->selectAll();
    QTest::keyClick(designer.SQLSyntax, Qt::Key_Delete);
    designer.SQLSyntax->setFocus();
    QTest::keyClicks(designer.SQLSyntax, QStringLiteral("select * from "));
    qiv::test::imeType(designer.SQLSyntax, QStringLiteral("客户"));
    const QString handWritten = designer.SQLSyntax->text();
    // Typing alone turns the cell to hand-written SQL, before anything is saved. The structure
    // page must stay reachable from there, and the editor must not jump to it.
    QVERIFY(cell->MANUALSQL());
    QVERIFY(designer.ModeBook->isTabVisible(TQueryDesignerBase::StructPage));
    QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::SqlPage));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::StructPage));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.deleteNode"), qiv::ui::IDYES);
    if (answer)
        answers.answer(QStringLiteral("sqlDesign.replaceHandWritten"), answer);
    if (changeDesign) {
        // The order by the number goes.
        designer.SQLTree->setCurrentItem(
            childNamed(childNamed(designer.root(dt::OrderRootState), QStringLiteral("Orders")), QStringLiteral("No")));
        QTest::keyClick(designer.SQLTree, Qt::Key_Delete);
    }
    // Going back to the SQL page is the moment of the question, because that page would show the
    // SQL made from the design. With an unchanged design there is nothing to replace and it must
    // not come up.
    clickTab(designer.ModeBook, TQueryDesignerBase::SqlPage);
    QVERIFY2(answers.askedContexts().contains(QStringLiteral("sqlDesign.replaceHandWritten")) == (answer != 0),
             qPrintable(answers.askedContexts().join(QLatin1Char(' '))));
    if (answer == qiv::ui::IDYES) {
        QVERIFY(!cell->MANUALSQL());
        const QStringList lines = qiv::core::linesOf(designer.SQLSyntax->text());
        QCOMPARE(lines.first(), QStringLiteral("Select"));
        // The order by No was the only descending entry. With it deleted, SQL made from the
        // changed design cannot hold the word any more, whereas the old design would still give
        // "Orders.No Desc ".
        QVERIFY2(!lines.join(QLatin1Char(' ')).contains(QStringLiteral("Desc")), qPrintable(lines.join(QLatin1Char('|'))));
    } else {
        QVERIFY(cell->MANUALSQL());
        QCOMPARE(designer.SQLSyntax->text(), handWritten);
    }
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

// A table or field named in Chinese reads as one name, in the colour of a Latin one, not broken
// into pieces of two colours.
void tst_SqlDesigners::chineseNamesShowInTheColourOfNames()
{
    Fixture fixture;
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QsciScintilla *editor = designer.SQLSyntax;
    editor->setText(QStringLiteral("Select orders.id, 商品.价格\nFrom 商品"));
    // Scintilla styles text as it comes to be drawn. Asking for the range from 0 to -1, the end of
    // the text, styles it at once, so that the style bytes read below are there.
    editor->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
    const QString text = editor->text();
    const auto colourAt = [&](int index) {
        // Scintilla counts positions in UTF-8 bytes, QString in UTF-16 units, so the text before
        // the index is encoded and measured. The first 商品 begins at index 18 and also at byte 18,
        // but 价格 at index 21 begins at byte 25, as the two characters before the dot take three
        // bytes each.
        const long byte = text.left(index).toUtf8().size();
        return editor->lexer()->color(int(editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, byte)));
    };
    const QColor name = colourAt(text.indexOf(QStringLiteral("orders")));
    // Checks each character of each occurrence, and 商品 occurs twice, in the field and after From.
    // The comparison is with the colour of "orders", so the test does not depend on which colour
    // the lexer gives to names.
    for (const QString &chinese : {QStringLiteral("商品"), QStringLiteral("价格")})
        for (int from = 0; (from = text.indexOf(chinese, from)) >= 0; from += chinese.size())
            for (int i = from; i < from + chinese.size(); ++i)
                QVERIFY2(colourAt(i) == name, qPrintable(QStringLiteral("%1 at %2: %3, a name %4")
                                                             .arg(text.at(i)).arg(i).arg(colourAt(i).name(), name.name())));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

void tst_SqlDesigners::resultPageButtonsFollowTheCellKind_data()
{
    // Expected state of the two buttons on the result page: a plain query can become a report or a
    // chart, while a report cell and a chart cell offer only their own kind.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("chart");
    QTest::newRow("query") << QStringLiteral("query") << true << true;
    QTest::newRow("report") << QStringLiteral("report") << true << false;
    QTest::newRow("chart") << QStringLiteral("chart") << false << true;
}

void tst_SqlDesigners::resultPageButtonsFollowTheCellKind()
{
    QFETCH(QString, kind);
    QFETCH(bool, report);
    QFETCH(bool, chart);
    Fixture fixture;
    std::unique_ptr<TQueryCell> cell;
    if (kind == QLatin1String("report"))
        cell = designedCell<TReportCell>(ordersDesign().toBytes());
    else if (kind == QLatin1String("chart"))
        cell = designedCell<TChartCell>(ordersDesign().toBytes());
    else
        cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    // Opening the result page runs the query, and the buttons that work on rows follow the kind of
    // the cell. Opening an SQL file belongs to the SQL page and is off here.
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->DATASET()->RecordCount(), 2);
    QCOMPARE(designer.btnSetReport->isEnabled(), report);
    QCOMPARE(designer.btnSetChart->isEnabled(), chart);
    QVERIFY(!designer.btnOpenFile->isEnabled());
    clickTab(designer.ModeBook, TQueryDesignerBase::SqlPage);
    // Leaving the page closes the query again and turns the row buttons off for all three kinds.
    // Nothing was changed, so the close at the end needs no scripted answer.
    QVERIFY(!cell->DATASET()->Active());
    QVERIFY(!designer.btnSetReport->isEnabled());
    QVERIFY(!designer.btnSetChart->isEnabled());
    QVERIFY(designer.btnOpenFile->isEnabled());
    designer.close();
}

void tst_SqlDesigners::cancelledCloseKeepsTheResultRows()
{
    Fixture fixture;
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    // Ticking the filter is a change that marks the designer without altering the SQL, so the
    // query on the result page still gives its two rows and closing has something to ask about.
    QTest::mouseClick(designer.ChkFilter, Qt::LeftButton, {}, designer.ChkFilter->rect().center());
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    QVERIFY(cell->DATASET()->Active());
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDCANCEL);
    // The question comes before anything is torn down. If the query were closed first, a cancel
    // would leave the user on a result page without rows.
    designer.close();
    QVERIFY(designer.isVisible());
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->DATASET()->RecordCount(), 2);
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
    QVERIFY(!designer.isVisible());
    QVERIFY(!cell->DATASET()->Active());
}

void tst_SqlDesigners::savingOnTheResultPageKeepsShowingTheRows()
{
    Fixture fixture;
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    QTest::mouseClick(designer.ChkFilter, Qt::LeftButton, {}, designer.ChkFilter->rect().center());
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    QVERIFY(cell->DATASET()->Active());
    // The save takes place while the rows are on show. Afterwards the page, the open query, the
    // link of the grid and the report button must be as before, with only the change mark gone.
    QTest::mouseClick(designer.btnSave, Qt::LeftButton, {}, designer.btnSave->rect().center());
    QVERIFY(!designer.changed());
    QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::ResultPage));
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->DATASET()->RecordCount(), 2);
    QVERIFY(designer.BrowseGrid->DataLink()->Active());
    QVERIFY(designer.btnSetReport->isEnabled());
    // Closing asks nothing more and does not open the query again.
    designer.close();
    // Nothing is left to ask at this point, yet the result is Accepted because of the earlier
    // save. The caller needs it to know that the cell has to be stored.
    QCOMPARE(designer.result(), int(QDialog::Accepted));
    QVERIFY(!cell->DATASET()->Active());
}

void tst_SqlDesigners::savingAsksNoParametersAndRunsNoQuery()
{
    Fixture fixture;
    SqlDesignState design = ordersDesign();
    // The name after the colon is a query parameter. Its value is asked for in a TParamDialog when
    // the query is opened.
    design.where = QStringLiteral("Orders.Total>:最少");
    auto cell = designedCell<TQueryCell>(design.toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    // Every parameter question is counted; one that is not expected is cancelled.
    int asked = 0;
    QString answer;
    QTimer watch;
    // Clicking the tab does not return while the parameter dialog is open, so the reply has to
    // come from inside the dialog's own event loop, where this timer keeps firing. An empty answer
    // rejects the dialog; otherwise the value goes into the first row, the only parameter there
    // is.
    connect(&watch, &QTimer::timeout, &designer, [&] {
        auto *dialog = qobject_cast<TParamDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        ++asked;
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->ParamGrid()->item(0, TParamDialog::ValueColumn)->setText(answer);
        clickButton(dialog->findChild<QPushButton *>(QStringLiteral("btnOK")));
    });
    watch.start(10);
    // With 10 as the limit the condition reads Total>10, which the totals 50 and 70 pass, hence
    // two rows.
    answer = QStringLiteral("10");
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    QTest::mouseClick(designer.ChkFilter, Qt::LeftButton, {}, designer.ChkFilter->rect().center());
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    QCOMPARE(asked, 1);
    QCOMPARE(cell->DATASET()->RecordCount(), 2);

    // Saving keeps the rows of the parameters given and asks nothing.
    answer.clear();
    // With the answer now empty, a dialog brought up by the save would be counted and cancelled.
    // The unchanged count and the two rows show that the query was not run again.
    clickButton(designer.btnSave);
    QCOMPARE(asked, 1);
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->DATASET()->RecordCount(), 2);
    QVERIFY(designer.btnSetReport->isEnabled());
    QVERIFY(designer.btnSetChart->isEnabled());

    // Cancelled parameters leave the query closed, and nothing that works on its rows enabled.
    clickTab(designer.ModeBook, TQueryDesignerBase::SqlPage);
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    // Leaving the result page closed the query, so coming back opens it anew and asks a second
    // time. The values given before are not silently used again.
    QCOMPARE(asked, 2);
    QVERIFY(!cell->DATASET()->Active());
    QVERIFY(!designer.btnSetReport->isEnabled());
    QVERIFY(!designer.btnSetChart->isEnabled());
    designer.close();
    QCOMPARE(designer.result(), int(QDialog::Accepted));
    // The design keeps the parameter by name. The 10 typed into the dialog is used to run the
    // query and does not find its way into the stored condition.
    QCOMPARE(SqlDesignState::fromBytes(cell->BUILDDATA()).where, design.where);
}

void tst_SqlDesigners::entryResultPageOpensWithoutScriptsAndRestoresTheMode_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("opens");
    QTest::newRow("opens") << QStringLiteral("select No, Total from Orders") << true;
    QTest::newRow("does not open") << QStringLiteral("select nothing from nowhere") << false;
}

void tst_SqlDesigners::entryResultPageOpensWithoutScriptsAndRestoresTheMode()
{
    QFETCH(QString, sql);
    QFETCH(bool, opens);
    Fixture fixture;
    TQueryTableCell cell;
    cell.SetDatabaseName(kDb);
    cell.SetCELLID(7);
    // The cell has no design, so its SQL is marked as hand-written and run as given.
    cell.SetMANUALSQL(true);
    cell.SetSQLText({sql});
    bool modeWhileOpening = false;
    TQueryTableDeForm designer(nullptr, &cell);
    // The hook runs just before the query is opened and notes the edit mode at that moment, which
    // cannot be seen from outside once the click on the tab has returned. It is set after the
    // designer is built.
    cell.DATASET()->BeforeOpen = [&](TDataSet *) { modeWhileOpening = appRuntime().EventEditMode; };
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::StructPage));
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    QVERIFY(modeWhileOpening);
    // The mode is on only while the query opens. It must be off again in the failing row too, or
    // the scripts of later forms would be treated as if they were being designed.
    QVERIFY(!appRuntime().EventEditMode);
    if (opens) {
        QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::ResultPage));
        QVERIFY(designer.Design->isEnabled());
        QVERIFY(designer.Event->isEnabled());
        QCOMPARE(designer.FieldList->fieldCount(), 2);
        QCOMPARE(designer.fieldProps()->GetProp(0)->NAME(), QStringLiteral("No"));
    } else {
        // A statement that cannot be run sends the user back to the SQL page, where it can be
        // corrected, with no fields listed and the form design button off.
        QCOMPARE(designer.ModeBook->currentIndex(), int(TQueryDesignerBase::SqlPage));
        QCOMPARE(designer.FieldList->fieldCount(), 0);
        QVERIFY(!designer.Design->isEnabled());
    }
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

void tst_SqlDesigners::reportButtonKeepsTheFileTheDesignerSaved()
{
    Fixture fixture;
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("销售.fr3"));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList designed;
    qiv::core::ReportHost host;
    // Stands in for the report designer: it notes what it was called with and returns the path of
    // the saved file, as if the user had saved there.
    host.designReport = [&designed, saved](const QString &caption, TDataSet *, const QString &fileName) {
        designed << caption + QLatin1Char('|') + fileName;
        return saved;
    };
    qiv::core::setReportHost(std::move(host));
    const auto restore = qScopeGuard([] { qiv::core::setReportHost({}); });
    auto cell = designedCell<TReportCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    // The designer is not shown and no result page is open, so the button is enabled by hand to
    // reach its click handler.
    designer.btnSetReport->setEnabled(true);
    QTest::mouseClick(designer.btnSetReport, Qt::LeftButton, {}, designer.btnSetReport->rect().center());
    // Nothing follows the bar because the cell has no report file yet. The returned path then
    // becomes the cell's REPORTFILE and marks the designer as changed.
    QCOMPARE(designed, QStringList{QStringLiteral("销售查询|")});
    QCOMPARE(cell->REPORTFILE(), saved);
    QVERIFY(designer.changed());
}

// A node's cell keeps no caption of its own: the report and the chart made from its designer are
// titled with the caption the node shows.
void tst_SqlDesigners::reportAndChartOfANodeAreTitledWithItsCaption()
{
    Fixture fixture;
    QStringList titles;
    qiv::core::ReportHost reports;
    // Both hosts only note the title they are given. The empty path and the false mean that
    // nothing was saved or designed, so the cell gets no report or chart from them.
    reports.designReport = [&titles](const QString &caption, TDataSet *, const QString &) {
        titles << caption;
        return QString();
    };
    qiv::core::setReportHost(std::move(reports));
    qiv::core::ChartHost charts;
    charts.designChart = [&titles](const QString &caption, TDataSet *, QStringList &, QStringList &, QStringList &,
                                   QStringList &, TSeSkinEngine *) {
        titles << caption;
        return false;
    };
    qiv::core::setChartHost(std::move(charts));
    const auto restore = qScopeGuard([] {
        qiv::core::setReportHost({});
        qiv::core::setChartHost({});
    });
    auto made = designedCell<TQueryCell>(ordersDesign().toBytes());
    made->SetCaption(QString());
    TAdvDBNode node(QStringLiteral("月度销量"));
    // release() gives up the hold of the unique_ptr as the cell is handed to the node, so that two
    // owners do not free it. The designer works with the raw pointer and is destroyed before the
    // node.
    TQueryCell *cell = made.release();
    node.attachCell(cell);
    TQueryDesignForm designer(nullptr, cell);
    designer.btnSetReport->setEnabled(true);
    designer.btnSetChart->setEnabled(true);
    QTest::mouseClick(designer.btnSetReport, Qt::LeftButton, {}, designer.btnSetReport->rect().center());
    QTest::mouseClick(designer.btnSetChart, Qt::LeftButton, {}, designer.btnSetChart->rect().center());
    QCOMPARE(titles, (QStringList{QStringLiteral("月度销量"), QStringLiteral("月度销量")}));
}

void tst_SqlDesigners::viewsShowAsViews()
{
    Fixture fixture;
    qiv::core::withConnectionOf(kDb, [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("create view 大单 as select * from Orders where Total > 60"));
    });
    TQueryCell cell;
    cell.SetDatabaseName(kDb);
    TQueryDesignForm designer(nullptr, &cell);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    QTreeWidgetItem *data = designer.root(dt::DataRootState);
    designer.SQLTree->setCurrentItem(data);
    // Returns -1 when the name is not in the list, which equals neither expected image, so a
    // missing entry fails the comparison instead of causing a crash.
    const auto imageOf = [&](const QString &name) {
        QListWidgetItem *item = resourceNamed(designer.ResourceList, name);
        return item ? item->data(dt::SqlTreeWidget::ImageRole).toInt() : -1;
    };
    QCOMPARE(imageOf(QStringLiteral("Orders")), int(dt::TableImage));
    QCOMPARE(imageOf(QStringLiteral("大单")), int(dt::ViewImage));
    pickResource(designer, data, QStringLiteral("大单"));
    pickResource(designer, data, QStringLiteral("Orders"));
    const SqlDesignState state = designer.designState();
    // The view was picked first and the table second, so index 0 must be the view under each of
    // the three roots. The image has to be carried into the order and group trees as well, not
    // only the one the user picked under.
    for (const QList<SqlTreeNode> *root : {&state.data, &state.order, &state.group}) {
        QCOMPARE(root->size(), 2);
        QCOMPARE(root->at(0).text, QStringLiteral("大单"));
        QCOMPARE(root->at(0).image, int(dt::ViewImage));
        QCOMPARE(root->at(1).image, int(dt::TableImage));
    }
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

void tst_SqlDesigners::resultGridDrawsBooleansAsCheckMarks()
{
    Fixture fixture;
    qiv::core::withConnectionOf(kDb, [](qiv::data::SqlConnection &c) {
        // One row for each state a boolean column can have: true, false and null, in this order.
        // The pixel checks below address them as records 0, 1 and 2.
        c.execCommand(QStringLiteral("create table Paid(Name text, Done boolean)"));
        c.execCommand(QStringLiteral("insert into Paid values ('甲', 1), ('乙', 0), ('丙', null)"));
    });
    SqlDesignState state;
    state.data = {{QStringLiteral("Paid"), dt::TableImage, dt::TableState,
                   {{QStringLiteral("Name"), dt::FieldImage, dt::FieldState, {}},
                    {QStringLiteral("Done"), dt::FieldImage, dt::FieldState, {}}}}};
    auto cell = designedCell<TQueryCell>(state.toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.resize(700, 500);
    designer.show();
    // Waits for the window to be active and not just visible, as the grid must get the keyboard
    // focus before its highlight colour can be checked.
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::ResultPage);
    TDBGridEh *grid = designer.BrowseGrid;
    QVERIFY(cell->DATASET()->Active());
    QCOMPARE(cell->DATASET()->FieldByName(QStringLiteral("Done"))->DataType(), ftBoolean);
    // The query designer's grid: a light orange footer, light grey lines, the highlight with white.
    QCOMPARE(grid->FooterColor(), 0xA2D0FF);
    // The grid's colour numbers hold blue in the high byte and red in the low one. 0xA2D0FF is
    // therefore blue A2, green D0 and red FF, which as a QColor is (FF, D0, A2).
    QCOMPARE(qiv::controls::toQColor(grid->FooterColor()), QColor(0xFF, 0xD0, 0xA2));
    QCOMPARE(grid->SelectedFontColor(), int(qiv::controls::clWhite));
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    // One picture, taken once the grid has the focus, serves all pixel checks below, so they look
    // at the same drawing.
    const QImage shot = grid->viewport()->grab().toImage();
    // Turns a data column and a record into grid coordinates by stepping over the indicator column
    // and the title row. (1, 0) is thus Done in the first record, and (0, 1) is Name in the
    // second.
    const auto cellRect = [&](int dataCol, int record) {
        return grid->CellRect(dataCol + grid->IndicatorOffset(), grid->TitleOffset() + record);
    };
    // Counts the dark pixels inside a cell and leaves out its edge, so that a grid line is not
    // taken for part of a check mark.
    const auto darkPixels = [&](const QRect &rect) {
        int dark = 0;
        for (int y = rect.top() + 1; y < rect.bottom() - 1; ++y)
            for (int x = rect.left() + 1; x < rect.right() - 1; ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        return dark;
    };
    // True when the inside of the cell has a single colour, that is, when nothing at all is drawn
    // in it. The exact colour does not matter, so a change of background does not upset the check.
    const auto uniform = [&](const QRect &rect) {
        const QRgb first = shot.pixel(rect.left() + 1, rect.top() + 1);
        for (int y = rect.top() + 1; y < rect.bottom() - 1; ++y)
            for (int x = rect.left() + 1; x < rect.right() - 1; ++x)
                if (shot.pixel(x, y) != first)
                    return false;
        return true;
    };
    // True is a check mark; false and null an empty cell (no box, no text).
    QVERIFY(darkPixels(cellRect(1, 0)) > 4);
    QVERIFY(uniform(cellRect(1, 1)));
    QVERIFY(uniform(cellRect(1, 2)));
    // The names are drawn as text, the lines between rows in light grey.
    QVERIFY(!uniform(cellRect(0, 1)));
    const QRect second = cellRect(0, 1);
    // One pixel below the bottom of a cell lies the line that parts it from the next row.
    QCOMPARE(QColor(shot.pixel(second.center().x(), second.bottom() + 1)), QColor(0xD4, 0xD4, 0xD4));
    // The current cell of the focused grid is in the highlight colour.
    const QRect current = cellRect(0, 0);
    // The point is near the upper right corner, away from the name, which would otherwise give the
    // colour of a letter. A difference below 8 in each channel is allowed.
    const QColor drawn(shot.pixel(current.right() - 2, current.top() + 2));
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    QVERIFY(qAbs(drawn.red() - highlight.red()) < 8 && qAbs(drawn.green() - highlight.green()) < 8
            && qAbs(drawn.blue() - highlight.blue()) < 8);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

// Makes the main function with an application object and runs the class. The moc output is
// included because a class with Q_OBJECT is defined in a source file and not in a header. The
// definitions after this point are ordinary members, already declared in the class.
QTEST_MAIN(tst_SqlDesigners)
#include "tst_SqlDesigners.moc"

void tst_SqlDesigners::savedDesignIsStoredWithTheNode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("stored");
    const QStringList no{QStringLiteral("Orders.No")};
    const QStringList both{QStringLiteral("Orders.No"), QStringLiteral("Orders.Total")};
    // Three kinds with four ways of saving and closing give twelve rows. The kind numbers must be
    // ones that NodeList::newCell knows, as 2 is covered there by its default.
    const struct
    {
        int kind;
        const char *name;
    } kinds[] = {{2, "query"}, {4, "chart"}, {10, "query entry"}};
    for (const auto &k : kinds) {
        // Steps: e = pick Orders.No, m = pick Orders.Total, s = 保存, then the answer to the closing
        // question (y, n) or nothing when none is asked.
        QTest::addRow("%s: save, close", k.name) << k.kind << QStringLiteral("es") << no;
        // Total is picked after the save and then refused at closing, so the row in the database
        // must hold only what the save wrote, Orders.No.
        QTest::addRow("%s: save, more, close, no", k.name) << k.kind << QStringLiteral("esmn") << no;
        QTest::addRow("%s: close, yes", k.name) << k.kind << QStringLiteral("emy") << both;
        QTest::addRow("%s: close, no", k.name) << k.kind << QStringLiteral("en") << QStringList();
    }
}

void tst_SqlDesigners::savedDesignIsStoredWithTheNode()
{
    QFETCH(int, kind);
    QFETCH(QString, steps);
    QFETCH(QStringList, stored);
    Fixture fixture;
    NodeList nodes(fixture.nodes, kind);
    QVERIFY(nodes.list.Selected());
    ScriptedAnswers answers;
    // The last letter alone decides whether a question is expected: "emy" and "esmn" end in an
    // answer, "es" does not. In the step loop below y and n match no branch and do nothing.
    const bool asked = steps.endsWith(QLatin1Char('y')) || steps.endsWith(QLatin1Char('n'));
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), steps.endsWith(QLatin1Char('y')) ? qiv::ui::IDYES : qiv::ui::IDNO);
    // Set up before DesignItem, which runs the designer as a modal window and returns only after
    // it has closed. The steps are carried out in the meantime, and closing the designer is the
    // last of them.
    qiv::test::onModal<TQueryDesignerBase>([&](TQueryDesignerBase *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::StructPage);
        for (const QChar step : steps) {
            if (step == QLatin1Char('e')) {
                pickResource(*designer, designer->root(dt::DataRootState), QStringLiteral("Orders"));
                pickResource(*designer, childNamed(designer->root(dt::DataRootState), QStringLiteral("Orders")), QStringLiteral("No"));
            } else if (step == QLatin1Char('m')) {
                pickResource(*designer, childNamed(designer->root(dt::DataRootState), QStringLiteral("Orders")),
                             QStringLiteral("Total"));
            } else if (step == QLatin1Char('s')) {
                clickButton(designer->btnSave);
            }
        }
        clickButton(designer->btnClose);
    });
    nodes.list.DesignItem();
    QCOMPARE(answers.askedContexts().contains(QStringLiteral("sqlDesign.saveChanges")), asked);
    const std::unique_ptr<TQueryCell> cell = nodes.storedCell(kind);
    QVERIFY(cell);
    QCOMPARE(designedOrdersFields(*cell), stored);
    // The stored design is what the node runs after a restart.
    if (!stored.isEmpty()) {
        cell->SetDatabaseName(kDb);
        cell->PrepareQuery();
        QCOMPARE(cell->SQLLines().value(1), stored.size() == 1 ? QStringLiteral("Orders.No ") : QStringLiteral("Orders.No,"));
    }
}

void tst_SqlDesigners::savedChartIsStoredWithTheNode()
{
    Fixture fixture;
    // Installs the real chart dialogs for this test. The chart host is emptied again after the
    // design, so that later tests start without it.
    qiv::designtools::installChartDialogs();
    NodeList nodes(fixture.nodes, 4);
    ScriptedAnswers answers;
    qiv::test::onModal<TQueryDesignerBase>([&](TQueryDesignerBase *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::StructPage);
        pickResource(*designer, designer->root(dt::DataRootState), QStringLiteral("Orders"));
        QTreeWidgetItem *orders = childNamed(designer->root(dt::DataRootState), QStringLiteral("Orders"));
        pickResource(*designer, orders, QStringLiteral("No"));
        pickResource(*designer, orders, QStringLiteral("Total"));
        clickTab(designer->ModeBook, TQueryDesignerBase::ResultPage);
        QVERIFY(designer->btnSetChart->isEnabled());
        // The chart dialog opens on top of the designer, so its steps are registered inside the
        // designer's steps and before the button that opens it is clicked.
        qiv::test::onModal<TfmChartDlg>([&](TfmChartDlg *chart) {
            chart->ComboBox1->setCurrentText(QStringLiteral("No"));
            chart->ComboBox2->setCurrentText(QStringLiteral("Total"));
            clickButton(chart->BitBtn1);
            clickButton(chart->btnClose);
        }, designer);
        clickButton(designer->btnSetChart);
        // Saving after the chart dialog has closed stores design and chart together, which is why
        // closing asks nothing.
        clickButton(designer->btnSave);
        clickButton(designer->btnClose);
    });
    nodes.list.DesignItem();
    qiv::core::setChartHost({});
    QCOMPARE(answers.askedContexts(), QStringList());
    const std::unique_ptr<TQueryCell> cell = nodes.storedCell(4);
    QVERIFY(cell);
    // The four lists run in parallel, one entry for each series. The one series added takes the
    // name s1 and the bar type without either being chosen; only its two fields come from the
    // combo boxes.
    QCOMPARE(cell->SERIESNAME, QStringList{QStringLiteral("s1")});
    QCOMPARE(cell->SERIESTYPE, QStringList{QStringLiteral("TBarSeries")});
    QCOMPARE(cell->SERIESXVALUE, QStringList{QStringLiteral("No")});
    QCOMPARE(cell->SERIESYVALUE, QStringList{QStringLiteral("Total")});
    QCOMPARE(designedOrdersFields(*cell), (QStringList{QStringLiteral("Orders.No"), QStringLiteral("Orders.Total")}));
}

void tst_SqlDesigners::chosenTemplateMakesClosingAsk()
{
    Fixture fixture;
    // The template list offers the forms of query-entry nodes.
    qiv::shell::registerNodeForms();
    NodeList nodes(fixture.nodes, 10);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDYES);
    // The query is designed and its dictionary made: saved when closing.
    qiv::test::onModal<TQueryTableDeForm>([&](TQueryTableDeForm *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::StructPage);
        pickResource(*designer, designer->root(dt::DataRootState), QStringLiteral("Orders"));
        // Opening the result page is what makes the field dictionary of a query entry, so it has
        // to come before closing for the dictionary to be stored.
        clickTab(designer->ModeBook, TQueryDesignerBase::ResultPage);
        clickButton(designer->btnClose);
    });
    nodes.list.DesignItem();
    QCOMPARE(answers.askedContexts().size(), 1);
    // Opened again, only a template is chosen: closing asks, or the choice would be lost.
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDYES);
    QString chosen;
    qiv::test::onModal<TQueryTableDeForm>([&](TQueryTableDeForm *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::ResultPage);
        // Shows that opening the page again has not itself changed the dictionary, so the later
        // question can only come from the template. More than one template is needed for End to
        // land on another than the first.
        QVERIFY(!designer->dictChanged());
        QVERIFY(designer->Template->count() > 1);
        designer->Template->setFocus();
        designer->Template->showPopup();
        // With the popup open the keys belong to its view, not to the combo box. End goes to the
        // last template and Return takes it.
        QTest::keyClick(designer->Template->view(), Qt::Key_End);
        QTest::keyClick(designer->Template->view(), Qt::Key_Return);
        chosen = designer->Template->currentText();
        clickButton(designer->btnClose);
    });
    nodes.list.DesignItem();
    // The scripted answers collect the questions of both rounds, so 2 means one question for each
    // time the designer was closed.
    QCOMPARE(answers.askedContexts().size(), 2);
    const std::unique_ptr<TQueryCell> cell = nodes.storedCell(10);
    QVERIFY(cell);
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(qobject_cast<TQueryTableCell *>(cell.get())->TEMPLATE(), chosen);
}

void tst_SqlDesigners::shownTemplateIsStoredBySave()
{
    Fixture fixture;
    qiv::shell::registerNodeForms();
    NodeList nodes(fixture.nodes, 10);
    ScriptedAnswers answers;
    // A new node shows the first template as its own; "保存" keeps it with the query.
    QString shown;
    qiv::test::onModal<TQueryTableDeForm>([&](TQueryTableDeForm *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::StructPage);
        pickResource(*designer, designer->root(dt::DataRootState), QStringLiteral("Orders"));
        pickResource(*designer, childNamed(designer->root(dt::DataRootState), QStringLiteral("Orders")), QStringLiteral("No"));
        // Noted before saving, and without touching the combo box. The template on show must be
        // stored even though the user never chose it.
        shown = designer->Template->currentText();
        clickButton(designer->btnSave);
        clickButton(designer->btnClose);
    });
    nodes.list.DesignItem();
    QCOMPARE(answers.askedContexts(), QStringList());
    QVERIFY(!shown.isEmpty());
    // What a restart reads names a form the node opens with.
    const std::unique_ptr<TQueryCell> cell = nodes.storedCell(10);
    QVERIFY(cell);
    auto *entry = qobject_cast<TQueryTableCell *>(cell.get());
    QVERIFY(entry);
    QCOMPARE(entry->TEMPLATE(), shown);
    // A stored name alone is not enough: it must lead to a registered form class, or the node
    // could not be opened after a restart.
    QVERIFY(entry->GetFormClass());
}

void tst_SqlDesigners::fieldTicksOfANewEntryNodeOutliveSave()
{
    Fixture fixture;
    qiv::shell::registerNodeForms();
    NodeList nodes(fixture.nodes, 10);
    ScriptedAnswers answers;
    QStringList ticked;
    QStringList afterSave;
    qiv::test::onModal<TQueryTableDeForm>([&](TQueryTableDeForm *designer) {
        clickTab(designer->ModeBook, TQueryDesignerBase::StructPage);
        pickResource(*designer, designer->root(dt::DataRootState), QStringLiteral("Orders"));
        QTreeWidgetItem *orders = childNamed(designer->root(dt::DataRootState), QStringLiteral("Orders"));
        pickResource(*designer, orders, QStringLiteral("No"));
        pickResource(*designer, orders, QStringLiteral("Total"));
        clickTab(designer->ModeBook, TQueryDesignerBase::ResultPage);
        QCOMPARE(designer->FieldList->fieldCount(), 2);
        // The user sets the ticks of "选择" as wanted: Total chosen, No not.
        for (const QString &name : {QStringLiteral("No"), QStringLiteral("Total")}) {
            // Row 0 of the field list is its title, so fields are counted from 1 and a row of 0 or
            // less means that the name was not found.
            const int row = qiv::test::rowOf(designer->FieldList, name);
            QVERIFY(row > 0);
            // A double click toggles the tick, so it is sent only where the present state differs
            // from the wanted one. The test thus works whatever ticks a new field starts with.
            if (designer->FieldList->fieldAt(row)->SELECTED() != (name == QLatin1String("Total")))
                qiv::test::doubleClickCell(designer->FieldList, qiv::designtools::FieldListGrid::SelectedColumn, row);
        }
        for (int row = 1; row <= designer->FieldList->fieldCount(); ++row)
            if (designer->FieldList->fieldAt(row)->SELECTED())
                ticked << designer->FieldList->fieldAt(row)->NAME();
        QCOMPARE(ticked, QStringList{QStringLiteral("Total")});
        clickButton(designer->btnSave);
        // The page shows the saved query again, with the ticks as they were.
        QCOMPARE(designer->ModeBook->currentIndex(), int(TQueryDesignerBase::ResultPage));
        QCOMPARE(designer->FieldList->fieldCount(), 2);
        for (int row = 1; row <= designer->FieldList->fieldCount(); ++row)
            if (designer->FieldList->fieldAt(row)->SELECTED())
                afterSave << designer->FieldList->fieldAt(row)->NAME();
        clickButton(designer->btnClose);
    });
    nodes.list.DesignItem();
    // Compares the lists taken before and after the save. Filling the page again must not put the
    // ticks back to what a new field would get.
    QCOMPARE(afterSave, ticked);
    // Nothing was left unsaved, and what a restart reads holds the ticks.
    QCOMPARE(answers.askedContexts(), QStringList());
    const std::unique_ptr<TQueryCell> cell = nodes.storedCell(10);
    QVERIFY(cell);
    auto *entry = qobject_cast<TQueryTableCell *>(cell.get());
    QVERIFY(entry && entry->FIELDPROPS());
    QStringList stored;
    // The stored properties are counted from 0, unlike the rows of the field list, which start at
    // 1 below the title.
    for (int i = 0; i < entry->FIELDPROPS()->Count(); ++i)
        if (entry->FIELDPROPS()->GetProp(i)->SELECTED())
            stored << entry->FIELDPROPS()->GetProp(i)->NAME();
    QCOMPARE(stored, ticked);
}

void tst_SqlDesigners::conditionMemoOpensOnClickAndKeepsTypingPastTheList()
{
    Fixture fixture;
    SqlDesignState state = ordersDesign();
    // The memo offers its list on entry only while the condition is empty, so the usual condition
    // is taken out.
    state.where.clear();
    auto cell = designedCell<TQueryCell>(state.toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    designer.SQLTree->setCurrentItem(designer.root(dt::ConditionRootState));
    designer.SQLTree->setFocus();
    QVERIFY(!designer.Tips->shown());
    // Entered by a click, the empty memo offers its table's fields as it does by Tab.
    QTest::mouseClick(designer.WhereEdit->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(designer.Tips->shown());
    // The design has one table, so its fields are offered directly. With two tables the list would
    // begin with the table names, as in treeIsBuiltFromTheResourceList.
    QCOMPARE(designer.Tips->Items(), (QStringList{QStringLiteral("No"), QStringLiteral("Total"), QStringLiteral("Cust")}));
    QTest::keyClick(designer.WhereEdit, Qt::Key_Escape);
    QVERIFY(!designer.Tips->shown());
    // Typing on after a dot: the list follows while an entry continues the typing, and what
    // comes after goes into the memo with it.
    QTest::keyClicks(designer.WhereEdit, QStringLiteral("Orders.To"));
    QVERIFY(designer.Tips->shown());
    // "tal" still leads to Total, but nothing in the list continues with "*", so the list closes
    // there. The text must come out as typed, with no letter lost to the list and no entry put in
    // by it.
    QTest::keyClicks(designer.WhereEdit, QStringLiteral("tal*2>10"));
    QVERIFY(!designer.Tips->shown());
    QCOMPARE(designer.WhereEdit->toPlainText(), QStringLiteral("Orders.Total*2>10"));
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

void tst_SqlDesigners::openFileReadsTextAsEveryReaderDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shown"); // the editor's text, or (refused) the error's words
    const QString sql = QStringLiteral("select '苹果' from goods");
    // The three readable rows hold the same statement in different bytes and expect the same text.
    // The byte order mark EF BB BF of the second must not appear in the editor, and the third is
    // encoded by toAnsi.
    QTest::newRow("UTF-8") << sql.toUtf8() << "file" << sql;
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + sql.toUtf8() << "file" << sql;
    QTest::newRow("GB18030") << qiv::text::toAnsi(sql) << "file" << sql;
    QTest::newRow("FIFO") << QByteArray() << "FIFO" << QStringLiteral("不是普通文件");
    QTest::newRow("link to a FIFO") << QByteArray() << "link to a FIFO" << QStringLiteral("不是普通文件");
    // For this row the kind is itself the path to be opened. The device never reports an end, so
    // reading it until the end would not finish.
    QTest::newRow("endless device") << QByteArray() << "/dev/zero" << QStringLiteral("不是普通文件");
}

// 打开文件 reads a text file as every road of the program does, and only a plain file.
void tst_SqlDesigners::openFileReadsTextAsEveryReaderDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(QString, shown);
    Fixture fixture;
    QTemporaryDir dir;
    QString fileName = dir.filePath(QStringLiteral("查询.sql"));
    // A reader waiting on a FIFO is let go (and counted) instead of holding the designer for good.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (kind == QLatin1String("file")) {
        // The file object lives only in this block. Its destructor flushes and closes the file
        // before the designer comes to read it.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    } else {
        partner = qiv::test::plantUnreadable(fileName, kind);
        // Either a partner for the FIFO was set up, or the file name has been turned into the path
        // of the device and no partner is needed.
        QVERIFY(partner || fileName == kind);
    }
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    clickTab(designer.ModeBook, TQueryDesignerBase::SqlPage);
    const QString before = designer.SQLSyntax->text();
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("exception"), qiv::ui::IDOK);
    // The reply is arranged before the click, since the click on the button opens the file dialog
    // and does not return until it is answered.
    qiv::test::answerFileDialog(&designer, fileName);
    QTest::mouseClick(designer.btnOpenFile, Qt::LeftButton);
    if (kind == QLatin1String("file")) {
        QCOMPARE(designer.SQLSyntax->text(), shown);
        QCOMPARE(answers.askedContexts(), QStringList());
    } else {
        // A refusal must leave the editor as it was and show one message that says why, here that
        // it is not a plain file.
        QCOMPARE(designer.SQLSyntax->text(), before);
        QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("exception")});
        QVERIFY2(answers.asked().first().text.contains(shown), qPrintable(answers.asked().first().text));
    }
    // Zero readers means that the refusal came before the FIFO was opened for reading, not after a
    // wait that the partner had to end.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
}

void tst_SqlDesigners::sqlFunctionsComeFromTheIniOrTheShippedList_data()
{
    QTest::addColumn<QByteArray>("ini");
    // After the start-up read it, the settings file is swapped for a FIFO (which a reader would
    // wait on for good).
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<QStringList>("offered");
    // Written in the INI file's encoding.
    const auto gb = [](const char *text) { return qiv::text::toAnsi(QString::fromUtf8(text)); };
    const QStringList shipped{"Sum", "Count", "Avg", "Max", "Min", "Abs", "Round", "Upper", "Lower", "Length", "Trim",
                              "LTrim", "RTrim", "Substr", "Replace", "Coalesce", "NullIf"};
    // Empty bytes mean that no settings file is written at all. A missing file and a file without
    // the section both give the shipped list.
    QTest::newRow("no INI file") << QByteArray() << false << shipped;
    QTest::newRow("an older INI without the section") << gb("[外观]\r\nsplashw=398\r\n") << false << shipped;
    // The section replaces the shipped list and does not add to it: one entry in the file leaves
    // one function on offer.
    QTest::newRow("the INI's own list") << gb("[支持的函数]\r\nIfNull=IfNull(值, 代替值)\r\n") << false << QStringList{"IfNull"};
    QTest::newRow("the list read at start-up, the file swapped since")
        << gb("[支持的函数]\r\nIfNull=IfNull(值, 代替值)\r\n") << true << QStringList{"IfNull"};
    // A section that is present but empty counts as the user's own list, so nothing is offered and
    // the shipped names do not step in. The editor then explains this with a message.
    QTest::newRow("an empty section says why") << gb("[支持的函数]\r\n") << false << QStringList();
}

void tst_SqlDesigners::sqlFunctionsComeFromTheIniOrTheShippedList()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, swapped);
    QFETCH(QStringList, offered);
    Fixture fixture;
    QTemporaryDir dir;
    QString iniFile = dir.filePath(QStringLiteral("qiv.InI"));
    if (!ini.isEmpty()) {
        QFile file(iniFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const QString keptIni = std::exchange(appPaths().IniFileName, iniFile);
    // What the start-up takes from its one reading of the settings.
    qiv::designtools::takeSqlFunctions(TIniFile::readOnce(iniFile));
    const auto restoreIni = qScopeGuard([keptIni] {
        appPaths().IniFileName = keptIni;
        qiv::designtools::takeSqlFunctions(TIniFile(QString()));
    });
    // A reader waiting on the FIFO is let go (and counted) instead of holding the designer for good.
    std::unique_ptr<qiv::test::FifoPartner> partner;
    if (swapped) {
        // The list has been taken by now. The file is removed first so that the FIFO can be put at
        // the very same path, where a second reading of the settings would run into it.
        QVERIFY(QFile::remove(iniFile));
        partner = qiv::test::plantUnreadable(iniFile, QStringLiteral("FIFO"));
        QVERIFY(partner);
    }
    auto cell = designedCell<TQueryCell>(ordersDesign().toBytes());
    TQueryDesignForm designer(nullptr, cell.get());
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QCOMPARE(designer.functionNames(), offered);
    clickTab(designer.ModeBook, TQueryDesignerBase::StructPage);
    designer.SQLTree->setCurrentItem(designer.root(dt::ConditionRootState));
    designer.WhereEdit->setFocus();
    designer.WhereEdit->moveCursor(QTextCursor::End);
    ScriptedAnswers answers;
    answers.answer(QStringLiteral("sqlDesign.noFunctions"), qiv::ui::IDOK);
    // Ctrl+P in the condition memo asks for the functions. There is either a list with the offered
    // names or one message that names the INI section, never both.
    QTest::keyClick(designer.WhereEdit, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(designer.Tips->shown(), !offered.isEmpty());
    QCOMPARE(answers.askedContexts().size(), offered.isEmpty() ? 1 : 0);
    if (offered.isEmpty())
        QVERIFY(answers.asked().first().text.contains(QStringLiteral("支持的函数")));
    else
        QCOMPARE(designer.Tips->Items(), offered);
    QTest::keyClick(designer.WhereEdit, Qt::Key_Escape);
    answers.answer(QStringLiteral("sqlDesign.saveChanges"), qiv::ui::IDNO);
    designer.close();
    // The partner exists only in the row with the swapped file. No reader met means that neither
    // opening the designer nor Ctrl+P went back to the settings file.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
}
