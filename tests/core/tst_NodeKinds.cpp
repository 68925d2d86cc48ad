#include "core/CoreClasses.h"
#include "core/NodeKinds.h"

#include "platform/vcl/ClassRegistry.h"

#include <QtTest/QTest>

class tst_NodeKinds : public QObject
{
    Q_OBJECT
private slots:
    void kindsHaveCaptionsAndCellClasses_data();
    void kindsHaveCaptionsAndCellClasses();
};

void tst_NodeKinds::kindsHaveCaptionsAndCellClasses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("cellClass"); // empty: nil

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

QTEST_MAIN(tst_NodeKinds)
#include "tst_NodeKinds.moc"
