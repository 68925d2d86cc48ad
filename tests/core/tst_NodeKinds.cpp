/*
 * Checks what a node's kind number leads to: its caption, the cell class found for it and a new
 * cell made for a node. Each `_data` method lists rows, and the method of the same name runs once
 * per row. The first test looks classes up in a registry made for that row alone, while the second
 * registers them in the process-wide registry before it makes a cell. An empty string in a row
 * means that nothing is expected there.
 */
#include "core/CoreClasses.h"
#include "core/NodeKinds.h"
#include "core/TQueryTableCell.h"
#include "core/TUserDefinedCell.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>

#include <memory>

class tst_NodeKinds : public QObject
{
    Q_OBJECT
private slots:
    void kindsHaveCaptionsAndCellClasses_data();
    void kindsHaveCaptionsAndCellClasses();
    void newCellKnowsItsKindAndNode_data();
    void newCellKnowsItsKindAndNode();
};

void tst_NodeKinds::kindsHaveCaptionsAndCellClasses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("cellClass"); // empty: nil

    // A folder has a cell class here although newCellOfKind makes no cell for it, as the first row
    // of the other table shows.
    QTest::newRow("folder") << 0 << QStringLiteral("文件夹") << QStringLiteral("TTableCell");
    QTest::newRow("entry") << 1 << QStringLiteral("录入") << QStringLiteral("TTableCell");
    QTest::newRow("query") << 2 << QStringLiteral("查询") << QStringLiteral("TQueryCell");
    QTest::newRow("report") << 3 << QStringLiteral("报表") << QStringLiteral("TReportCell");
    QTest::newRow("chart") << 4 << QStringLiteral("图表") << QStringLiteral("TChartCell");
    QTest::newRow("external program") << 5 << QStringLiteral("外部程序") << QStringLiteral("TQueryCell");
    QTest::newRow("web") << 6 << QStringLiteral("Web浏览器") << QStringLiteral("TUserDefinedCell");
    QTest::newRow("navigator") << 7 << QStringLiteral("导航") << QStringLiteral("TUserDefinedCell");
    QTest::newRow("empty form") << 8 << QStringLiteral("空录入窗体") << QStringLiteral("TUserDefinedCell");
    QTest::newRow("e-mail") << 9 << QStringLiteral("电子邮件") << QStringLiteral("TUserDefinedCell");
    QTest::newRow("query entry") << 10 << QStringLiteral("查询录入") << QStringLiteral("TQueryTableCell");
    QTest::newRow("beyond the kinds") << 11 << QString() << QString();
    // 130 is 128 + 2: the caption lookup finds nothing for it, while the class lookup still gives
    // the class of kind 2. In the next row 255 is 128 + 127, and 127 is no kind, so both come back
    // empty.
    QTest::newRow("high bit keeps the cell") << 130 << QString() << QStringLiteral("TQueryCell");
    QTest::newRow("high bit beyond") << 255 << QString() << QString();
}

void tst_NodeKinds::kindsHaveCaptionsAndCellClasses()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, cellClass);
    // The classes core registers; a kind whose class is not registered has none.
    qiv::vcl::ClassRegistry registry;
    qiv::core::registerCoreClasses(registry);
    QCOMPARE(KindCaption(quint8(kind)), caption);
    const TCellClass found = qiv::core::cellClassOfKind(quint8(kind), registry);
    QCOMPARE(found ? QString::fromLatin1(found.metaObject()->className()) : QString(), cellClass);
}

void tst_NodeKinds::newCellKnowsItsKindAndNode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cellClass"); // empty: no cell
    QTest::addColumn<int>("cellType");      // user-defined cells only

    // A cell type of -1 skips the CELLTYPE check at the end of the test.
    QTest::newRow("folder") << 0 << QString() << -1;
    QTest::newRow("entry") << 1 << QStringLiteral("TTableCell") << -1;
    QTest::newRow("web") << 6 << QStringLiteral("TUserDefinedCell") << int(ct_Web);
    QTest::newRow("navigator") << 7 << QStringLiteral("TUserDefinedCell") << int(ct_Navigator);
    QTest::newRow("empty form") << 8 << QStringLiteral("TUserDefinedCell") << int(ct_Null);
    QTest::newRow("e-mail") << 9 << QStringLiteral("TUserDefinedCell") << int(ct_EMail);
    QTest::newRow("query entry") << 10 << QStringLiteral("TQueryTableCell") << -1;
    QTest::newRow("no class") << 11 << QString() << -1;
}

void tst_NodeKinds::newCellKnowsItsKindAndNode()
{
    QFETCH(int, kind);
    QFETCH(QString, cellClass);
    QFETCH(int, cellType);
    // The test body runs once per row; the function-local static keeps the registration to one
    // time per process. It goes to the global registry because newCellOfKind is handed none.
    static const bool registered = [] {
        qiv::core::registerCoreClasses(qiv::vcl::ClassRegistry::global());
        return true;
    }();
    Q_UNUSED(registered);
    std::unique_ptr<TAdvCell> cell(qiv::core::newCellOfKind(quint8(kind), 4711));
    QCOMPARE(cell ? QString::fromLatin1(cell->metaObject()->className()) : QString(), cellClass);
    // Rows that expect no cell have already passed the comparison above and end here.
    if (!cell)
        return;
    // Without a QObject parent the cell belongs to the unique_ptr alone, so nothing else deletes
    // it.
    QVERIFY(!cell->Parent());
    // The node number given to newCellOfKind must come back as the cell's ID.
    QCOMPARE(qobject_cast<TCustomDBCell *>(cell.get())->GetCellID(), 4711);
    if (cellType >= 0)
        QCOMPARE(int(qobject_cast<TUserDefinedCell *>(cell.get())->CELLTYPE()), cellType);
}

QTEST_MAIN(tst_NodeKinds)
#include "tst_NodeKinds.moc"
