/*
 * Runs the program's real start-up once, then checks what it left behind in process-wide state.
 * The data function asks each listed hook whether it is set and stores the answer as a table row,
 * which the test function of the same name then verifies one at a time. A last test reads the form
 * templates that start-up registered and compares their names and order. Both checks rely on
 * QtTest calling initTestCase before any data or test function.
 */
#include "app/Startup.h"

#include "scripting/api/SheetReportHost.h"
#include "shell/entryform/NodeFormDesigner.h"
#include "shell/mainwin/TfmMain.h"

#include "core/ChartHost.h"
#include "core/EventDesignerHook.h"
#include "core/ExpressionHost.h"
#include "core/QueryDialogHost.h"
#include "core/ReportHost.h"
#include "core/ScriptHost.h"
#include "core/SheetHost.h"
#include "core/SqlDesignHost.h"
#include "core/TDBTemplate.h"
#include "core/TQueryCell.h"
#include "core/TableCellHost.h"

#include <QtTest/QTest>

// The lower libraries reach the tools above them through hooks that the program's start-up fills;
// a tool called through an empty hook stops the program. So the real start-up must leave none
// empty, and it offers the form templates in the order the cell dialog lists them.
class tst_ProgramHooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startUpFillsEveryHook_data();
    void startUpFillsEveryHook();
    void formTemplatesComeInTheirOrder();
};

// Runs once for the whole class, so the hooks and template lists seen below are what a single
// start-up produced.
void tst_ProgramHooks::initTestCase()
{
    qiv::app::installProgramServices();
}

// QtTest builds the whole table before the first row is tested, so the values are a snapshot taken
// here. Nothing enumerates the members of the host structures: a hook added to one of them is
// covered only once it gets a row here.
void tst_ProgramHooks::startUpFillsEveryHook_data()
{
    // The column's name and type have to match the QFETCH in the test function, and the column has
    // to exist before the first row is added.
    QTest::addColumn<bool>("filled");
    // The name becomes the row's tag, so an empty ChartHost::designChart fails under that name
    // while the other rows still run.
    const auto hook = [](const char *name, bool filled) { QTest::newRow(name) << filled; };
    // Converting a hook to bool only asks whether it is set; the tool behind it is not run, so no
    // dialog opens.
    const qiv::core::ChartHost &charts = qiv::core::chartHost();
    hook("ChartHost::createChartDlg", bool(charts.createChartDlg));
    hook("ChartHost::designChart", bool(charts.designChart));
    hook("ChartHost::showChartDlg4", bool(charts.showChartDlg4));
    const qiv::core::ExpressionHost &expressions = qiv::core::expressionHost();
    hook("ExpressionHost::evaluate", bool(expressions.evaluate));
    hook("ExpressionHost::addGlobalDataset", bool(expressions.addGlobalDataset));
    hook("ExpressionHost::removeGlobalDataset", bool(expressions.removeGlobalDataset));
    const qiv::core::QueryDialogHost &dialogs = qiv::core::queryDialogHost();
    hook("QueryDialogHost::editParams", bool(dialogs.editParams));
    hook("QueryDialogHost::showFindDialog", bool(dialogs.showFindDialog));
    const qiv::core::ReportHost &reports = qiv::core::reportHost();
    hook("ReportHost::showReport", bool(reports.showReport));
    hook("ReportHost::designReport", bool(reports.designReport));
    hook("ReportHost::designRecordReport", bool(reports.designRecordReport));
    const qiv::core::ScriptHost &scripts = qiv::core::scriptHost();
    hook("ScriptHost::api", bool(scripts.api));
    hook("ScriptHost::importer", bool(scripts.importer));
    // ScriptHost::registerAppFunctions stays empty: the program's functions come with the API.
    hook("ScriptHost::debugEvent", bool(scripts.debugEvent));
    const qiv::core::SheetHost &sheets = qiv::core::sheetHost();
    hook("SheetHost::executeTemplateManager", bool(sheets.executeTemplateManager));
    hook("SheetHost::printForm", bool(sheets.printForm));
    const qiv::core::SqlDesignHost &sql = qiv::core::sqlDesignHost();
    hook("SqlDesignHost::buildSQL", bool(sql.buildSQL));
    hook("SqlDesignHost::executeQueryDesigner", bool(sql.executeQueryDesigner));
    hook("SqlDesignHost::executeQueryTableDesigner", bool(sql.executeQueryTableDesigner));
    const qiv::core::TableCellHost &tables = qiv::core::tableCellHost();
    hook("TableCellHost::executeCellDesignDlg", bool(tables.executeCellDesignDlg));
    hook("TableCellHost::executeDetailCellDesignDlg", bool(tables.executeDetailCellDesignDlg));
    const qiv::scripting::SheetReportHost &sheetReports = qiv::scripting::sheetReportHost();
    hook("SheetReportHost::printForm", bool(sheetReports.printForm));
    hook("SheetReportHost::clearDataSets", bool(sheetReports.clearDataSets));
    hook("SheetReportHost::addDataSet", bool(sheetReports.addDataSet));
    hook("SheetReportHost::setPage", bool(sheetReports.setPage));
    hook("SheetReportHost::runTemplateReport", bool(sheetReports.runTemplateReport));
    hook("EventDesignerFactory", bool(qiv::core::eventDesignerFactory()));
    hook("nodeFormDesigner", qiv::shell::nodeFormDesigner() != nullptr);
    hook("TfmMain::ShowDatabaseManager", bool(TfmMain::ShowDatabaseManager));
    hook("TfmMain::RefreshLocalNodeTables", bool(TfmMain::RefreshLocalNodeTables));
    // This one is no hook field but a lookup by class name, which must find a registered form.
    hook("the query result form", bool(FindFormClass(QLatin1String(TQueryCell::kResultFormClass))));
}

void tst_ProgramHooks::startUpFillsEveryHook()
{
    QFETCH(bool, filled);
    QVERIFY(filled);
}

void tst_ProgramHooks::formTemplatesComeInTheirOrder()
{
    QStringList names;
    GetTableTemplateNames(names);
    // The comparison covers count and position: two swapped names fail just as a missing one does.
    QCOMPARE(names, (QStringList{QStringLiteral("浏览编辑"), QStringLiteral("主副表"), QStringLiteral("察看邮件"),
                                 QStringLiteral("导航编辑"), QStringLiteral("Web浏览器"), QStringLiteral("电子邮件"),
                                 QStringLiteral("自定义窗体")}));
    // A listed name must also lead to a template, and the message tells which one did not.
    for (const QString &name : std::as_const(names))
        QVERIFY2(FindTableTemplate(name), qPrintable(name));
    // The list still holds the seven names from above, so the comparison with two names also
    // requires this call to replace the contents rather than append, which would give nine.
    GetQueryTableTemplateNames(names);
    QCOMPARE(names, (QStringList{QStringLiteral("浏览编辑"), QStringLiteral("主副表")}));
}

QTEST_MAIN(tst_ProgramHooks)
#include "tst_ProgramHooks.moc"
