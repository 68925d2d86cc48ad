// The spreadsheet-report module: its dataset list and template values, the template report
// filled from node datasets and delivered (opened, shown, printed), and the scripts' host.
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/sheet/SheetFixture_helper.h"

#include "design-tools/sheet/SheetGrid.h"
#include "design-tools/sheet/SheetReportViewer.h"
#include "design-tools/sheet/SheetTools.h"
#include "design-tools/sheet/SheetWorkFiles.h"
#include "design-tools/sheet/TexcDataModule.h"

#include "core/DatabaseObjects.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TQuery.h"
#include "platform/os/RecordingShell.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/ScriptedAnswers.h"
#include "scripting/api/SheetReportHost.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QTabBar>

using qiv::test::FixtureSheet;

class tst_TexcDataModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dataSetsAreFoundByExactNameFirstMatch();
    void templateValuesAreReadByName();
    void reportIsFilledAndOpened();
    void scriptReportMakesOneSheetPerRecordOnce();
    void shownReportIsNotPrinted();
    void printingWithoutLibreOfficeSaysSo();
    void missingOrEmptyTemplateIsAnError_data();
    void missingOrEmptyTemplateIsAnError();

private:
    void addTemplate(int id, const QByteArray &workbook);
    qiv::sheet::Workbook report() const;

    std::unique_ptr<qiv::test::NodeTable> m_db;
    std::unique_ptr<TQuery> m_people;
    TexcDataModule *m_module = nullptr;
};

void tst_TexcDataModule::initTestCase()
{
    qiv::designtools::installSheetTools();
    m_module = excDataModule();
    QVERIFY(m_module);
}

void tst_TexcDataModule::init()
{
    m_db = std::make_unique<qiv::test::NodeTable>();
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        c.execCommand(QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40))"));
        c.execCommand(QStringLiteral("INSERT INTO people VALUES (1, '张三'), (2, '李四'), (3, '王五')"));
    });
    m_people = std::make_unique<TQuery>();
    m_people->setObjectName(QStringLiteral("people"));
    m_people->SetDatabaseName(QStringLiteral("aq"));
    m_people->SetSQL({QStringLiteral("select id, name from people order by id")});
    m_module->ClearDataSets();
    m_module->AddDataSet(m_people.get());
    addTemplate(7, qiv::test::makeWorkbook({FixtureSheet{
                       QStringLiteral("名单"),
                       {{QStringLiteral("#{=DsName}")}, {QStringLiteral("#{each people}#{people.id}"), QStringLiteral("#{people.name}")}}}}));
}

void tst_TexcDataModule::cleanup()
{
    m_module->ClearDataSets();
    m_module->ClearPage();
    m_people.reset();
    m_db.reset();
}

void tst_TexcDataModule::addTemplate(int id, const QByteArray &workbook)
{
    qiv::core::connectionOf(QStringLiteral("aq"))
        ->execCommand(QStringLiteral("INSERT INTO aq_ExcelTemp (NodeID, ParentID, Display, NodeType, NodeIndex, Memo1) VALUES (?, 0, ?, 0, 0, ?)"),
                      {id, QStringLiteral("模板%1").arg(id), workbook});
}

qiv::sheet::Workbook tst_TexcDataModule::report() const
{
    return qiv::sheet::Workbook::fromFile(qiv::designtools::reportWorkFile());
}

void tst_TexcDataModule::dataSetsAreFoundByExactNameFirstMatch()
{
    TQuery second;
    second.setObjectName(QStringLiteral("people"));
    TQuery other;
    other.setObjectName(QStringLiteral("People"));
    m_module->AddDataSet(&second);
    m_module->AddDataSet(&other);
    QCOMPARE(m_module->FindDataSet(QStringLiteral("people")), m_people.get());
    QCOMPARE(m_module->FindDataSet(QStringLiteral("People")), &other);
    QCOMPARE(m_module->FindDataSet(QStringLiteral("PEOPLE")), nullptr);
    m_module->ClearDataSets();
    QCOMPARE(m_module->FindDataSet(QStringLiteral("people")), nullptr);
}

void tst_TexcDataModule::templateValuesAreReadByName()
{
    QCOMPARE(m_module->TemplateValue(QStringLiteral("DsName")), std::optional<QVariant>(QStringLiteral("DBDEMOS")));
    QCOMPARE(m_module->TemplateValue(QStringLiteral("Availability"))->toString(), QString());
    const double today = m_module->TemplateValue(QStringLiteral("CurrentDate"))->toDouble();
    QCOMPARE(int(today), int(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
    QVERIFY(!m_module->TemplateValue(QStringLiteral("objectName")));
    QVERIFY(!m_module->TemplateValue(QStringLiteral("Nothing")));
}

void tst_TexcDataModule::reportIsFilledAndOpened()
{
    qiv::os::RecordingShell shell;
    m_module->RunExcelTemplateReport(7, false, false, false, false);
    QCOMPARE(shell.requests.size(), 1);
    QCOMPARE(shell.requests[0].file, qiv::designtools::reportWorkFile());
    const qiv::sheet::Workbook book = report();
    QCOMPARE(book.sheet(0).cell(1, 1).display(), QStringLiteral("DBDEMOS"));
    QCOMPARE(book.sheet(0).cell(4, 2).display(), QStringLiteral("王五"));
    // The working files are this process's own, not a folder shared with other programs.
    QVERIFY(qiv::designtools::reportWorkFile().startsWith(qiv::designtools::sheetWorkFolder()));
    QVERIFY(qiv::designtools::sheetWorkFolder().contains(QLatin1String("qiv-sheets-")));
}

void tst_TexcDataModule::scriptReportMakesOneSheetPerRecordOnce()
{
    qiv::os::RecordingShell shell;
    const qiv::scripting::SheetReportHost &host = qiv::scripting::sheetReportHost();
    host.setPage(m_people.get(), QStringLiteral("name"));
    host.runTemplateReport(7, false, false);
    QCOMPARE(report().sheetCount(), 3);
    QCOMPARE(report().sheetName(1), QStringLiteral("李四"));
    QCOMPARE(m_module->PageDataSet(), nullptr);
    host.runTemplateReport(7, false, false);
    QCOMPARE(report().sheetCount(), 1);
}

void tst_TexcDataModule::shownReportIsNotPrinted()
{
    qiv::os::RecordingShell shell;
    bool shown = false;
    qiv::test::onModal<qiv::designtools::SheetReportViewer>([&](qiv::designtools::SheetReportViewer *viewer) {
        shown = true;
        QCOMPARE(viewer->windowTitle(), QStringLiteral("模板7"));
        QCOMPARE(viewer->grid()->tabs()->tabText(0), QStringLiteral("名单"));
        viewer->reject();
    });
    m_module->RunExcelTemplateReport(7, true, true, false, false);
    QVERIFY(shown);
    QVERIFY(shell.requests.isEmpty());
}

void tst_TexcDataModule::printingWithoutLibreOfficeSaysSo()
{
    qiv::os::RecordingShell shell;
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    QString message;
    try {
        m_module->RunExcelTemplateReport(7, false, true, false, false);
    } catch (const ESheetError &e) {
        message = e.Message;
    }
    qputenv("PATH", path);
    QCOMPARE(message, QStringLiteral("本机没有安装 LibreOffice，无法打印电子表格。"));
    QVERIFY(shell.requests.isEmpty());
}

void tst_TexcDataModule::missingOrEmptyTemplateIsAnError_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("no row") << 99 << "Excel报表模板 99 不存在。";
    QTest::newRow("no workbook") << 8 << "Excel报表模板“模板8”中还没有工作簿。";
}

void tst_TexcDataModule::missingOrEmptyTemplateIsAnError()
{
    QFETCH(int, id);
    QFETCH(QString, message);
    addTemplate(8, QByteArray());
    qiv::os::RecordingShell shell;
    try {
        m_module->RunExcelTemplateReport(id, false, false, false, false);
        QFAIL("the report ran");
    } catch (const ESheetError &e) {
        QCOMPARE(e.Message, message);
    }
    QVERIFY(shell.requests.isEmpty());
    QVERIFY(!QFile::exists(qiv::designtools::reportWorkFile()));
}

QTEST_MAIN(tst_TexcDataModule)
#include "tst_TexcDataModule.moc"
