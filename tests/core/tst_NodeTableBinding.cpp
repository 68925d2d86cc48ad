/*
 * Tests how views follow a shared node table, and who frees the cells that nodes carry. A
 * ProbeView joins a NodeTableBinding to a data source; the table's events come back as tableOpened
 * and tableClosed calls, which the view counts. A fresh fixture is built before a test function or
 * data row runs and dropped after it, so the tables start closed. The last test works on the
 * global appUser() instead and needs its HiddenNodes list to lack 12 at the start.
 */
#include "tests/core/NodeTable_helper.h"

#include "core/DatabaseObjects.h"
#include "core/GlobalState.h"
#include "core/NodeTableBinding.h"
#include "core/NodeTableSource.h"
#include "core/TAdvCell.h"
#include "core/TAdvDBItem.h"
#include "core/TAdvDBNode.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TTable.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>

using qiv::core::NodeColumns;
using qiv::core::NodeTableBinding;
using qiv::core::NodeTableSource;

namespace {

const QString kSys = QStringLiteral("aq");
const QString kCells = QStringLiteral("aq_Cells");

// A view that counts what its link and its table's source tell it.
class ProbeView : public QWidget, public qiv::core::NodeTableView
{
public:
    // One object is passed for both arguments, so the cursor and the event counts can be read from
    // the same view.
    ProbeView() : binding(this, this) {}
    bool Changing() const override { return binding.Changing(); }
    void tableOpened() override { ++opened; }
    void tableClosed() override { ++closed; }

    // Declared before the counters, so it is built before they are set to 0; a callback during its
    // construction would not be counted.
    NodeTableBinding binding;
    int opened = 0;
    int closed = 0;
};

} // namespace

class tst_NodeTableBinding : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sourceIsSharedPerTable();
    void viewFollowsItsTableOpeningAndClosing();
    void busyViewIgnoresItsTableAndShowsTheHourglass();
    void otherViewsHearAWriteButNotTheWriter();
    void columnNamesAreCheckedAgainstTheOpenTable_data();
    void columnNamesAreCheckedAgainstTheOpenTable();
    void payloadFreesOnlyTheCellItOwns();
    void hiddenNodesAreNoneUntilTheLoginFillsThem();

private:
    std::unique_ptr<qiv::test::NodeTableFixture> m_fixture;
    // Both pointers lead into the fixture and are valid only from init() until cleanup() resets
    // it.
    TTable *m_table = nullptr;
    TDataSource *m_source = nullptr;
};

void tst_NodeTableBinding::init()
{
    m_fixture = std::make_unique<qiv::test::NodeTableFixture>();
    m_table = &m_fixture->table;
    m_source = &m_fixture->source;
}

void tst_NodeTableBinding::cleanup()
{
    m_fixture.reset();
}

void tst_NodeTableBinding::sourceIsSharedPerTable()
{
    const std::shared_ptr<NodeTableSource> one = NodeTableSource::of(kSys, kCells);
    // The lookup ignores case in both names. Holding the first result in a shared pointer keeps
    // that source alive, so comparing addresses is meaningful.
    QCOMPARE(NodeTableSource::of(QStringLiteral("AQ"), QStringLiteral("AQ_CELLS")).get(), one.get());
    QVERIFY(NodeTableSource::of(kSys, QStringLiteral("aq_ExcelTemp")).get() != one.get());
    QVERIFY(NodeTableSource::of(QStringLiteral("local"), kCells).get() != one.get());

    ProbeView a;
    ProbeView b;
    a.binding.SetDataSource(m_source);
    b.binding.SetDataSource(m_source);
    QCOMPARE(&a.binding.source(), one.get());
    QCOMPARE(&b.binding.source(), one.get());
    QCOMPARE(a.binding.repository().table(), kCells);
}

void tst_NodeTableBinding::viewFollowsItsTableOpeningAndClosing()
{
    ProbeView view;
    QVERIFY(view.binding.SetDataSource(m_source));
    // Setting the data source that is already set reports false, meaning nothing changed.
    QVERIFY(!view.binding.SetDataSource(m_source));
    m_table->Open();
    QCOMPARE(view.opened, 1);
    QVERIFY(view.binding.tableOpen());
    m_table->Close();
    QCOMPARE(view.closed, 1);
    QVERIFY(!view.binding.tableOpen());
}

void tst_NodeTableBinding::busyViewIgnoresItsTableAndShowsTheHourglass()
{
    ProbeView view;
    view.binding.SetDataSource(m_source);
    view.binding.SetChanging(true);
    QCOMPARE(view.cursor().shape(), Qt::WaitCursor);
    m_table->Open();
    m_table->Close();
    // The counts are read while the view is still busy, so they show that both events were held
    // back during that time.
    QCOMPARE(view.opened, 0);
    QCOMPARE(view.closed, 0);
    view.binding.SetChanging(false);
    QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
}

void tst_NodeTableBinding::otherViewsHearAWriteButNotTheWriter()
{
    ProbeView writer;
    ProbeView other;
    ProbeView busy;
    ProbeView elsewhere;
    // Locals are destroyed in reverse order, so excelSource and excel go before the views, and the
    // binding in elsewhere outlives its data source.
    TTable excel;
    excel.SetDatabaseName(kSys);
    excel.SetTableName(QStringLiteral("aq_ExcelTemp"));
    TDataSource excelSource;
    excelSource.SetDataSet(&excel);
    for (ProbeView *view : {&writer, &other, &busy})
        view->binding.SetDataSource(m_source);
    elsewhere.binding.SetDataSource(&excelSource);
    m_table->Open();
    excel.Open();
    for (ProbeView *view : {&writer, &other, &busy, &elsewhere}) {
        view->binding.source();
        // Opening the tables has already raised the counters; zeroing them leaves just the effect
        // of announce() to be measured.
        view->opened = 0;
    }
    busy.binding.SetChanging(true);

    // A write reaches the other views of the same table as another tableOpened call. The writer,
    // the busy view and the view on a different table stay at 0.
    writer.binding.announce();
    QCOMPARE(writer.opened, 0);
    QCOMPARE(other.opened, 1);
    QCOMPARE(busy.opened, 0);
    QCOMPARE(elsewhere.opened, 0);
}

void tst_NodeTableBinding::columnNamesAreCheckedAgainstTheOpenTable_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("fieldsHold"); // CheckFields once the table is open

    // With the table open a bad name is refused and the old one stays, so the later CheckFields
    // passes. With it closed the name is stored unchecked, and CheckFields fails after opening.
    QTest::newRow("cell on a text column, open") << "cell" << "Display" << true << false << true;
    QTest::newRow("cell on a text column, closed") << "cell" << "Display" << false << true << false;
    QTest::newRow("caption on the blob, open") << "display" << "CellData" << true << false << true;
    QTest::newRow("id on a missing column, open") << "id" << "NoSuch" << true << false << true;
    QTest::newRow("empty information column, open") << "info" << "" << true << false << true;
    QTest::newRow("empty information column, closed") << "info" << "" << false << true << false;
    QTest::newRow("empty index column, closed") << "index" << "" << false << true << false;
    QTest::newRow("another plain column, open") << "display" << "IsToolButton" << true << true << true;
}

void tst_NodeTableBinding::columnNamesAreCheckedAgainstTheOpenTable()
{
    QFETCH(QString, column);
    QFETCH(QString, name);
    QFETCH(bool, open);
    QFETCH(bool, stored);
    QFETCH(bool, fieldsHold);
    const QHash<QString, QString NodeColumns::*> columns{
        {"id", &NodeColumns::id},       {"display", &NodeColumns::display}, {"cell", &NodeColumns::cell},
        {"info", &NodeColumns::info},   {"index", &NodeColumns::index},
    };
    // A key that is not in the hash gives a null member pointer, which must not be applied to the
    // columns, so a new data row has to use one of the keys above.
    QString NodeColumns::*member = columns.value(column);
    ProbeView view;
    view.binding.SetDataSource(m_source);
    m_table->SetActive(open);
    const QString before = view.binding.columns().*member;
    QCOMPARE(view.binding.setColumn(member, name), stored);
    QCOMPARE(view.binding.columns().*member, stored ? name : before);
    // Rows that ran with the table closed open it here, because CheckFields is tested against the
    // real columns.
    m_table->Open();
    QCOMPARE(view.binding.CheckFields(), fieldsHold);
}

void tst_NodeTableBinding::payloadFreesOnlyTheCellItOwns()
{
    auto *owner = new TAdvDBNode(QStringLiteral("甲"));
    owner->SetNodeID(12);
    owner->SetNodeType(0x104); // only the low eight bits are kept
    owner->SetInfo(QStringLiteral("说明"));
    // QPointer turns null when its object is destroyed, so the checks can see a cell being freed
    // without touching dead memory.
    QPointer<TAdvCell> cell = new TAdvCell;
    owner->attachCell(cell);
    QCOMPARE(cell->Parent(), static_cast<QObject *>(owner));
    QVERIFY(cell->Linked());
    QCOMPARE(int(owner->NodeType()), 4);

    auto *copy = new TAdvDBNode;
    // Assign copies the text, id and info but shares the cell pointer without becoming its parent.
    // Ownership follows the QObject parent, not the pointer.
    copy->Assign(*owner);
    QCOMPARE(copy->Text(), QStringLiteral("甲"));
    QCOMPARE(copy->NodeID(), 12);
    QCOMPARE(copy->Info(), QStringLiteral("说明"));
    QCOMPARE(copy->Cell(), cell.data());
    delete copy;
    QVERIFY2(cell, "a node that only refers to a cell must not free it");

    TAdvDBItem item;
    QPointer<TAdvCell> replaced = new TAdvCell;
    item.attachCell(replaced);
    item.attachCell(cell); // the list item takes the cell over; the one it held goes
    QVERIFY(!replaced);
    QCOMPARE(cell->Parent(), static_cast<QObject *>(&item));
    delete owner;
    QVERIFY2(cell, "the tree node is no longer the cell's parent");

    auto *child = new TAdvDBNode;
    QPointer<TAdvCell> childCell = new TAdvCell;
    child->attachCell(childCell);
    auto *folder = new TAdvDBNode;
    folder->addChild(child);
    // The deletion runs down two levels: folder frees child, and child frees the cell it is parent
    // of.
    delete folder;
    QVERIFY2(!childCell, "a node frees the cells of the nodes below it");
}

void tst_NodeTableBinding::hiddenNodesAreNoneUntilTheLoginFillsThem()
{
    QVERIFY(!qiv::core::isHiddenNode(12));
    appUser().HiddenNodes = QStringList{QStringLiteral("12"), QStringLiteral("30")};
    QVERIFY(qiv::core::isHiddenNode(12));
    // Entries are matched whole: 1 is not hidden although the text "12" contains it.
    QVERIFY(!qiv::core::isHiddenNode(1));
}

// ProbeView is a QWidget, so the tests need the full application object that this macro creates.
QTEST_MAIN(tst_NodeTableBinding)
#include "tst_NodeTableBinding.moc"
