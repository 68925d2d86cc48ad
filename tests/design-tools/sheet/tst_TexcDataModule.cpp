// The spreadsheet-report module: its dataset list and template values, the template report
// filled from node datasets and delivered (opened, shown, printed), and the scripts' host.
#include "tests/core/ModalDriver_helper.h"
#include "tests/core/NodeTable_helper.h"
#include "tests/design-tools/sheet/PdfPagesModule_helper.h"
#include "tests/sheet/SheetFixture_helper.h"

#include "design-tools/sheet/SheetGrid.h"
#include "design-tools/sheet/SheetReportViewer.h"
#include "design-tools/sheet/SheetTools.h"
#include "design-tools/sheet/SheetWorkFiles.h"
#include "design-tools/sheet/TexcDataModule.h"

#include "core/DatabaseObjects.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TQuery.h"
#include "platform/os/RecordingShell.h"
#include "platform/sheet/ESheetError.h"
#include "platform/sheet/OfficeProgram.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/ZipPackage.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/vcl/Component.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "core/SheetHost.h"
#include "design-tools/report/ReportPreview.h"
#include "scripting/api/SheetReportHost.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>

#include <cmath>

using qiv::test::FixtureSheet;

// Each test drives the one shared report module against a fresh in-memory set-up: init() builds
// the database, the people query and template 7, and cleanup() takes them down again. Reports go
// one of three ways, chosen by the flags of RunExcelTemplateReport: opened through the shell,
// shown in a modal window, or printed. Modal windows block the call that opens them, so tests
// register a handler first and close the window from inside it.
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
    void shownReportWithoutLibreOfficeIsTheGridSayingWhy();
    void shownReportIsThePagesAsPrinted();
    void scriptReportGivenUpEndsWithoutError_data();
    void scriptReportGivenUpEndsWithoutError();
    void missingDataSetIsNotedWithoutAsking();
    void printingWithoutLibreOfficeSaysSo();
    void printedReportGoesToThePdfPrinterFile();
    void missingOrEmptyTemplateIsAnError_data();
    void missingOrEmptyTemplateIsAnError();
    void printedFormHasPagePerRecordAndKeepsRecord();
    void printedFormOfCurrentRecordIsOnePage();
    void printedFormSkipsNegativeTagsAndBackgroundOfTag100();
    void printedFormCentresLabel();
    void printedFormWiderThanThePaperFitsIt();
    void printedFormDrawsTheEntryFormsCaptions();
    void printedFormShrinksAndCutsText_data();
    void printedFormShrinksAndCutsText();
    void hostsShowPrintedFormInPreview_data();
    void hostsShowPrintedFormInPreview();

private:
    // Stores the workbook as a template row under the given id; init() already takes id 7, so
    // tests add others.
    void addTemplate(int id, const QByteArray &workbook);
    qiv::sheet::Workbook report() const;
    // A form page with a label "姓名" and an edit of the people's name.
    QWidget *formPage(QWidget *owner);
    // Gives the page's texts in drawing order, so comparing the list also checks the order in
    // which controls were drawn.
    static QStringList textsOf(const qiv::report::PreparedPage &page);

    // The query and the data source work on this database, so it is made first and dropped last.
    std::unique_ptr<qiv::test::NodeTable> m_db;
    std::unique_ptr<TQuery> m_people;
    std::unique_ptr<TDataSource> m_source;
    // Not owned: the module comes from excDataModule() and outlives the single tests, so whatever
    // a test leaves in it would reach the next one.
    TexcDataModule *m_module = nullptr;
};

// Runs once, before the first init(). The sheet tools and the PDF pages module are put in place
// before the module is fetched and any report is run.
void tst_TexcDataModule::initTestCase()
{
    qiv::designtools::installSheetTools();
    qiv::test::usePdfPagesModule();
    m_module = excDataModule();
    QVERIFY(m_module);
}

// Gives each test, and each data row of a test, the same start: three people, one registered
// dataset and template 7.
void tst_TexcDataModule::init()
{
    m_db = std::make_unique<qiv::test::NodeTable>();
    qiv::core::withConnectionOf(QStringLiteral("aq"), [](qiv::data::SqlConnection &c) {
        // The rows are fixed by id 1 to 3, and the query orders by id, so tests can rely on 张三,
        // 李四, 王五 in that order and on a count of three.
        c.execCommand(QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40))"));
        c.execCommand(QStringLiteral("INSERT INTO people VALUES (1, '张三'), (2, '李四'), (3, '王五')"));
    });
    m_people = std::make_unique<TQuery>();
    // Templates refer to a dataset by its object name: "#{each people}" finds this query only
    // because it is called "people".
    m_people->setObjectName(QStringLiteral("people"));
    m_people->SetDatabaseName(QStringLiteral("aq"));
    m_people->SetSQL({QStringLiteral("select id, name from people order by id")});
    m_module->ClearDataSets();
    m_module->AddDataSet(m_people.get());
    // Row 1 holds a single value, and row 2 is repeated for each person. Filled, the sheet has
    // DBDEMOS in row 1 and the people in rows 2 to 4, with id in column 1 and name in column 2.
    addTemplate(7, qiv::test::makeWorkbook({FixtureSheet{
                       QStringLiteral("名单"),
                       {{QStringLiteral("#{=DsName}")}, {QStringLiteral("#{each people}#{people.id}"), QStringLiteral("#{people.name}")}}}}));
}

// The module is emptied first because it holds plain pointers to the query. Then things go in the
// reverse order of their use: the data source, the query it points to, and the database under
// both.
void tst_TexcDataModule::cleanup()
{
    m_module->ClearDataSets();
    m_module->ClearPage();
    m_source.reset();
    m_people.reset();
    m_db.reset();
}

// The display name is built from the id, so template 7 is "模板7". Window titles and error messages
// in the tests are compared with that name.
void tst_TexcDataModule::addTemplate(int id, const QByteArray &workbook)
{
    qiv::core::connectionOf(QStringLiteral("aq"))
        ->execCommand(QStringLiteral("INSERT INTO aq_ExcelTemp (NodeID, ParentID, Display, NodeType, NodeIndex, Memo1) VALUES (?, 0, ?, 0, 0, ?)"),
                      {id, QStringLiteral("模板%1").arg(id), workbook});
}

// Reads the work file anew at each call, so a call after a second run sees that run's workbook and
// not the first one's.
qiv::sheet::Workbook tst_TexcDataModule::report() const
{
    return qiv::sheet::Workbook::fromFile(qiv::designtools::reportWorkFile());
}

// The list may hold two datasets of one name, and the one added first wins. Case counts: "People"
// finds its own query, and "PEOPLE" finds none.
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
    // Besides checking that an emptied list finds nothing, this drops the pointers to the two
    // local queries before they are destroyed at the end of the function.
    m_module->ClearDataSets();
    QCOMPARE(m_module->FindDataSet(QStringLiteral("people")), nullptr);
}

// An unknown name gives no value, while a known name without content gives an empty one; the
// optional result keeps the two cases apart.
void tst_TexcDataModule::templateValuesAreReadByName()
{
    QCOMPARE(m_module->TemplateValue(QStringLiteral("DsName")), std::optional<QVariant>(QStringLiteral("DBDEMOS")));
    QCOMPARE(m_module->TemplateValue(QStringLiteral("Availability"))->toString(), QString());
    // The date is a day count from 30 December 1899, with the time of day as a fraction. 1 January
    // 2000, for example, is 36526. Cutting to int removes the time, so only the day is compared.
    const double today = m_module->TemplateValue(QStringLiteral("CurrentDate"))->toDouble();
    QCOMPARE(int(today), int(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
    // Every QObject has an objectName property, so this fails if template names are looked up
    // among inherited Qt properties too.
    QVERIFY(!m_module->TemplateValue(QStringLiteral("objectName")));
    QVERIFY(!m_module->TemplateValue(QStringLiteral("Nothing")));
}

// With neither preview nor print asked for, the finished workbook is handed to the shell to open,
// exactly once.
void tst_TexcDataModule::reportIsFilledAndOpened()
{
    qiv::os::RecordingShell shell;
    m_module->RunExcelTemplateReport(7, false, false, false, false);
    QCOMPARE(shell.requests.size(), 1);
    QCOMPARE(shell.requests[0].file, qiv::designtools::reportWorkFile());
    const qiv::sheet::Workbook book = report();
    QCOMPARE(book.sheet(0).cell(1, 1).display(), QStringLiteral("DBDEMOS"));
    // Row 4 is the last person: one heading row, then records 1 to 3 in rows 2 to 4. Finding 王五
    // there shows that the repeated row grew to the full dataset.
    QCOMPARE(book.sheet(0).cell(4, 2).display(), QStringLiteral("王五"));
    // The working files are this process's own, not a folder shared with other programs.
    QVERIFY(qiv::designtools::reportWorkFile().startsWith(qiv::designtools::sheetWorkFolder()));
    QVERIFY(qiv::designtools::sheetWorkFolder().contains(QLatin1String("qiv-sheets-")));
}

// A page dataset makes one sheet per record, named from the given field. The setting holds for a
// single run, so the second report is back to one sheet.
void tst_TexcDataModule::scriptReportMakesOneSheetPerRecordOnce()
{
    qiv::os::RecordingShell shell;
    const qiv::scripting::SheetReportHost &host = qiv::scripting::sheetReportHost();
    host.setPage(m_people.get(), QStringLiteral("name"));
    host.runTemplateReport(7, false, false);
    QCOMPARE(report().sheetCount(), 3);
    // Sheets count from 0, so sheet 1 belongs to the second record.
    QCOMPARE(report().sheetName(1), QStringLiteral("李四"));
    // The run itself lets go of the page dataset; a setting that stayed would turn a later,
    // unrelated report into three sheets.
    QCOMPARE(m_module->PageDataSet(), nullptr);
    host.runTemplateReport(7, false, false);
    QCOMPARE(report().sheetCount(), 1);
}

// Without LibreOffice a preview falls back to the grid viewer with a note giving the reason,
// instead of failing as printing does.
void tst_TexcDataModule::shownReportWithoutLibreOfficeIsTheGridSayingWhy()
{
    qiv::os::RecordingShell shell;
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the whole search path hides an installed LibreOffice, so the test runs
    // alike on machines with and without it.
    qputenv("PATH", empty.path().toLocal8Bit());
    // The guard restores the path on any return, including the early return of a failed check;
    // later tests need the real path to find LibreOffice.
    const auto back = qScopeGuard([&] { qputenv("PATH", path); });
    // The checks inside the handler run only if a viewer opens. This flag makes the test fail when
    // none does.
    bool shown = false;
    qiv::test::onModal<qiv::designtools::SheetReportViewer>([&](qiv::designtools::SheetReportViewer *viewer) {
        shown = true;
        QCOMPARE(viewer->windowTitle(), QStringLiteral("模板7"));
        QCOMPARE(viewer->grid()->tabs()->tabText(0), QStringLiteral("名单"));
        QVERIFY2(viewer->note().startsWith(QStringLiteral("本机没有安装 LibreOffice")), qPrintable(viewer->note()));
        // Closing the viewer ends its modal loop; until then RunExcelTemplateReport does not
        // return.
        viewer->reject();
    });
    m_module->RunExcelTemplateReport(7, true, true, false, false);
    QVERIFY(shown);
    QVERIFY(shell.requests.isEmpty());
}

// The user's 取消 in the wait for LibreOffice ends a script's report quietly: nothing is shown or
// printed, and the script gets no error (its box would only repeat what the user chose).
void tst_TexcDataModule::scriptReportGivenUpEndsWithoutError_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("preview") << true;
    QTest::newRow("print") << false;
}

// Stands in for the user's cancel by answering the wait at once, then checks that the run ends
// without an exception, a window or a shell request.
void tst_TexcDataModule::scriptReportGivenUpEndsWithoutError()
{
    QFETCH(bool, preview);
    QVERIFY2(!qiv::sheet::OfficeProgram::path().isEmpty(), "LibreOffice is missing: scripts/deps.sh installs it");
    int waits = 0;
    // The hook decides how a wait ends. Returning Cancelled straight away makes the outcome
    // independent of how fast LibreOffice is.
    qiv::sheet::OfficeProgram::setWaitHook([&](QProcess &, const QString &, int) {
        ++waits;
        return qiv::sheet::OfficeProgram::WaitEnd::Cancelled;
    });
    // The hook is global and captures the local counter by reference, so it must not outlive this
    // function. Installing the sheet tools again replaces it.
    const auto rehook = qScopeGuard([] { qiv::designtools::installSheetTools(); });
    qiv::os::RecordingShell shell;
    // A preview that opened all the same is noted and closed rather than waited on.
    bool shown = false;
    // An unexpected dialog would block the run for good. The timer still fires inside the dialog's
    // own event loop, so it can record the dialog and close it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    closer.start(50);
    qiv::ui::PagePrinter::setPdfFile(QString());
    try {
        // The two flags are opposites, so each data row takes just one way: preview without print,
        // or print without preview.
        qiv::scripting::sheetReportHost().runTemplateReport(7, preview, !preview);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Exactly one wait: the run did reach LibreOffice, and it did not try again after the cancel.
    QCOMPARE(waits, 1);
    QVERIFY(!shown);
    QVERIFY(shell.requests.isEmpty());
}

namespace {

// The fixture's sheet with its merged A1:C1 bold, filled red and framed thick.
QByteArray styledWorkbook()
{
    // Both rows hold the same value. Row 1 gets the bold style below and row 2 stays plain, so
    // their printed widths can be compared.
    const QByteArray plain = qiv::test::makeWorkbook(
        {FixtureSheet{QStringLiteral("名单"), {{QStringLiteral("#{=DsName}")}, {QStringLiteral("#{=DsName}")}}}});
    // The styling is done by editing the workbook's XML parts inside its zip package.
    qiv::sheet::ZipPackage package = qiv::sheet::ZipPackage::read(plain);
    QByteArray sheet = package.part(QStringLiteral("xl/worksheets/sheet1.xml"));
    // Style 2 is the third entry of cellXfs, counted from 0. It picks font 1 (bold), fill 2 (solid
    // FFFF0000) and border 1 (thick on four sides). The search text must match the fixture's XML
    // exactly, otherwise nothing is replaced and A1 stays plain.
    sheet.replace("<c r=\"A1\" t=\"s\">", "<c r=\"A1\" s=\"2\" t=\"s\">");
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
    package.setPart(QStringLiteral("xl/styles.xml"),
                    QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<styleSheet xmlns="
                                      "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\">"
                                      "<numFmt numFmtId=\"164\" formatCode=\"0.00\"/></numFmts><fonts count=\"2\"><font><sz "
                                      "val=\"11\"/><name val=\"DejaVu Sans\"/></font><font><b/><sz val=\"11\"/><name "
                                      "val=\"DejaVu Sans\"/></font></fonts><fills count=\"3\"><fill><patternFill "
                                      "patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill><fill>"
                                      "<patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill></fills>"
                                      "<borders count=\"2\"><border/><border><left style=\"thick\"><color rgb=\"FF000000\"/></left>"
                                      "<right style=\"thick\"><color rgb=\"FF000000\"/></right><top style=\"thick\"><color "
                                      "rgb=\"FF000000\"/></top><bottom style=\"thick\"><color rgb=\"FF000000\"/></bottom></border>"
                                      "</borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"3\"><xf/><xf "
                                      "numFmtId=\"164\" applyNumberFormat=\"1\"/><xf fontId=\"1\" fillId=\"2\" borderId=\"1\" "
                                      "applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"/></cellXfs></styleSheet>"));
    return package.write();
}

// The limits leave room for colour shifts in rendering: pure red (255, 0, 0) passes, while white
// fails on its green and blue.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 70 && qBlue(pixel) < 70;
}

// Takes black and dark grey for ink. The red fill does not count, as its red value is far above
// 100, so text can be measured on top of it.
bool isDark(QRgb pixel)
{
    return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// The columns from the first to the last dark pixel in the rectangle; 0 when there is none.
int darkRunWidth(const QImage &image, const QRect &area)
{
    // -1 stands for "no dark pixel yet", since 0 is a valid column.
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isDark(image.pixel(x, y))) {
                // The scan goes row by row, so a lower row may reach further left than the rows
                // above it; hence the minimum, not just the first hit.
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    // Both ends count: dark pixels from column 12 to column 20 give 20 - 12 + 1 = 9.
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

// Shows the styled template through LibreOffice and measures the page picture, because fill, frame
// and bold can only be judged from the pixels.
void tst_TexcDataModule::shownReportIsThePagesAsPrinted()
{
    QVERIFY2(!qiv::sheet::OfficeProgram::path().isEmpty(), "LibreOffice is missing: scripts/deps.sh installs it");
    addTemplate(11, styledWorkbook());
    qiv::os::RecordingShell shell;
    // Receives a copy of the preview's report, since the preview is no longer at hand once the run
    // returns. If no preview opens it stays empty, and the page count below fails.
    qiv::report::PreparedReport shown;
    qiv::test::onModal<QDialog>([&](QDialog *dialog) {
        if (auto *preview = dialog->findChild<qiv::designtools::ReportPreview *>()) {
            shown = preview->report();
            QCOMPARE(dialog->windowTitle(), QStringLiteral("模板11"));
        }
        // The dialog is closed whether or not it holds a preview, so a wrong window fails the test
        // instead of hanging it.
        dialog->reject();
    });
    m_module->RunExcelTemplateReport(11, true, true, false, false);
    QVERIFY(shell.requests.isEmpty());
    QCOMPARE(shown.pages.size(), 1);
    const qiv::report::PreparedPage &page = shown.pages.front();
    // The fixture's sheet is set up for A4 landscape.
    QVERIFY(page.landscape);
    // The page is its picture, with the printed words laid over it to be found and copied.
    QImage image;
    // Items without a picture are the words laid over the page; the loop passes over them and
    // insists that only one picture is found.
    for (const auto &item : page.items) {
        if (!item.picture.isNull()) {
            QVERIFY2(image.isNull(), "a page holds one picture");
            image = item.picture;
        }
    }
    QVERIFY(!image.isNull());

    // Grows from an empty rectangle to the bounding box of the red pixels; the united box is the
    // merged cell's fill.
    QRect red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isRed(image.pixel(x, y)))
                red |= QRect(x, y, 1, 1);
    QVERIFY2(red.width() > 100 && red.height() > 20, "the merged cell's fill is not on the page");
    // The thick frame lies around the fill.
    QVERIFY(isDark(image.pixel(red.center().x(), red.top() - 2)));
    QVERIFY(isDark(image.pixel(red.center().x(), red.bottom() + 2)));
    // Eight pixels are taken off each side to keep the dark frame out of the measurement. With the
    // frame included, the run would be as wide as the cell.
    const int bold = darkRunWidth(image, red.adjusted(8, 8, -8, -8));
    // The plain value lies in the row below. The strip starts 12 pixels under the fill to get past
    // the lower frame line.
    const int plain = darkRunWidth(image, QRect(red.left(), red.bottom() + 12, red.width(), red.height()));
    QVERIFY2(plain > 0 && bold > 0, "a filled value is missing");
    // Bold runs wider than the same value in the plain font, and the fill spans the merged
    // columns (52.5 characters wide), far more than the seven-letter value.
    QVERIFY2(bold > plain * 1.04 && bold < plain * 2, qPrintable(QStringLiteral("%1 %2").arg(bold).arg(plain)));
    // The merged cell is 52.5 characters wide and the value has seven letters, roughly 7.5 to 1,
    // so a factor of four leaves ample room for differences between fonts.
    QVERIFY2(red.width() > plain * 4, qPrintable(QStringLiteral("%1 %2").arg(red.width()).arg(plain)));
}

// A template may name a dataset that is not registered. The run then goes on, delivers the report
// and leaves a note, without asking anything.
void tst_TexcDataModule::missingDataSetIsNotedWithoutAsking()
{
    // The block for customers stands first on purpose. It yields no row at all, so the people
    // start in row 1 and not in row 2.
    addTemplate(9, qiv::test::makeWorkbook({FixtureSheet{
                       QStringLiteral("客户"),
                       {{QStringLiteral("#{each customers}#{customers.name}")}, {QStringLiteral("#{each people}#{people.name}")}}}}));
    qiv::os::RecordingShell shell;
    // Any box asked during the run ends this program: a script run unattended must not wait on one.
    qiv::ui::ScriptedAnswers answers;
    qiv::scripting::sheetReportHost().runTemplateReport(9, false, false);
    QVERIFY(answers.asked().isEmpty());
    QCOMPARE(shell.requests.size(), 1);
    // The note is compared whole, as the only entry: it must name the dataset, and "people", which
    // is registered, must not produce one.
    QCOMPARE(m_module->LastNotes(),
             QStringList{QStringLiteral("模板引用的数据集“customers”不在数据集列表中，没有填入它的数据。")});
    // The named dataset that is in the list is filled as ever; the missing one gives no rows.
    QCOMPARE(report().sheet(0).cell(1, 1).display(), QStringLiteral("张三"));
    // The next run starts with no notes of its own.
    m_module->RunExcelTemplateReport(7, false, false, false, false);
    QVERIFY(m_module->LastNotes().isEmpty());
}

// Printing has no grid to fall back on, so without LibreOffice it must raise an error that says
// why.
void tst_TexcDataModule::printingWithoutLibreOfficeSaysSo()
{
    qiv::os::RecordingShell shell;
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    // Stays empty if nothing is thrown, so the comparison below also catches a run that ends
    // without the error.
    QString message;
    try {
        m_module->RunExcelTemplateReport(7, false, true, false, false);
    } catch (const ESheetError &e) {
        message = e.Message;
    }
    // The path is put back before the checks, because a failing QCOMPARE leaves the function at
    // once.
    qputenv("PATH", path);
    QCOMPARE(message, QStringLiteral("本机没有安装 LibreOffice，无法打印电子表格。"));
    QVERIFY(shell.requests.isEmpty());
}

// Prints into a file that already exists, which covers the question about replacing it, and then
// reads the text back out of the PDF.
void tst_TexcDataModule::printedReportGoesToThePdfPrinterFile()
{
    QVERIFY2(!qiv::sheet::OfficeProgram::path().isEmpty(), "LibreOffice is missing: scripts/deps.sh installs it");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("打印.pdf"));
    QFile stale(pdf);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("an earlier job");
    stale.close();
    qiv::ui::PagePrinter::setPdfFile(pdf);
    // The PDF file is a global setting of the printer; left in place, it would send later print
    // jobs to a folder that is gone by then.
    const auto back = qScopeGuard([] { qiv::ui::PagePrinter::setPdfFile(QString()); });
    qiv::os::RecordingShell shell;
    // The earlier job's file is replaced once the user agrees.
    qiv::ui::ScriptedAnswers answers;
    // The answer has to be ready before the run, as the question comes up in the middle of it.
    answers.answer(QStringLiteral("print.replaceFile"), qiv::ui::IDYES);
    qiv::scripting::sheetReportHost().runTemplateReport(7, false, true);
    // One question and no other: agreeing to replace the file is all that the user is asked.
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("print.replaceFile")});
    QVERIFY(shell.requests.isEmpty());
    QProcess text;
    // The "-" as output name makes pdftotext write to standard output, where the test can read it.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    QCOMPARE(text.exitCode(), 0);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The heading value plus the first and the last person show that single values and the whole
    // repeated block reached the paper.
    for (const QString &filled : {QStringLiteral("DBDEMOS"), QStringLiteral("张三"), QStringLiteral("王五")})
        QVERIFY2(printed.contains(filled), qPrintable(printed));
    // A "#{" in the print would be a placeholder that was never filled.
    QVERIFY(!printed.contains(QLatin1String("#{")));
}

void tst_TexcDataModule::missingOrEmptyTemplateIsAnError_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");
    // Id 99 is never inserted, so the message can only give the number. Id 8 has a row with an
    // empty workbook, so its message gives the display name.
    QTest::newRow("no row") << 99 << "Excel报表模板 99 不存在。";
    QTest::newRow("no workbook") << 8 << "Excel报表模板“模板8”中还没有工作簿。";
}

void tst_TexcDataModule::missingOrEmptyTemplateIsAnError()
{
    QFETCH(int, id);
    QFETCH(QString, message);
    // Added for both data rows, so that the id asked for is the only difference between them.
    addTemplate(8, QByteArray());
    qiv::os::RecordingShell shell;
    try {
        m_module->RunExcelTemplateReport(id, false, false, false, false);
        QFAIL("the report ran");
    } catch (const ESheetError &e) {
        QCOMPARE(e.Message, message);
    }
    QVERIFY(shell.requests.isEmpty());
    // A failed run must leave no work file, not even one from an earlier report, which could be
    // taken for its result.
    QVERIFY(!QFile::exists(qiv::designtools::reportWorkFile()));
}

// The page belongs to the given owner and its controls to the page, so they go when the test's
// local owner goes. That is before cleanup() drops the data source the edit is tied to.
QWidget *tst_TexcDataModule::formPage(QWidget *owner)
{
    // Kept in a member because the edit uses it long after this function has returned.
    m_source = std::make_unique<TDataSource>();
    m_source->SetDataSet(m_people.get());
    auto *page = new QWidget(owner);
    auto *label = new TLabel(page);
    label->setObjectName(QStringLiteral("Label1"));
    label->SetCaption(QStringLiteral("姓名"));
    // The position and size matter: tests work out expected places on paper from this 10, 10, 60,
    // 20. The label is also made before the edit, and texts are expected in that order.
    label->setGeometry(10, 10, 60, 20);
    auto *edit = new TDBEdit(page);
    edit->setObjectName(QStringLiteral("DBEdit1"));
    edit->setGeometry(80, 10, 200, 22);
    edit->SetDataSource(m_source.get());
    edit->SetDataField(QStringLiteral("name"));
    return page;
}

QStringList tst_TexcDataModule::textsOf(const qiv::report::PreparedPage &page)
{
    QStringList texts;
    // Boxes and pictures are passed over, so tests can compare wording without regard to the
    // frames drawn around it.
    for (const qiv::report::PreparedItem &item : page.items)
        if (item.kind == qiv::report::PreparedItem::Text)
            texts << item.text;
    return texts;
}

// Printing all records has to move through the dataset the user is looking at, and must return to
// the record it started from.
void tst_TexcDataModule::printedFormHasPagePerRecordAndKeepsRecord()
{
    QWidget owner;
    QWidget *page = formPage(&owner);
    m_people->Open();
    // Starting on record 2 makes the check meaningful: a run that ended on the first or the last
    // record would be noticed.
    m_people->Next();
    QCOMPARE(m_people->RecNo(), 2);
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(page, m_people.get(), true);
    QCOMPARE(report.pages.size(), 3);
    QCOMPARE(textsOf(report.pages[0]), (QStringList{QStringLiteral("姓名"), QStringLiteral("张三")}));
    QCOMPARE(textsOf(report.pages[1]), (QStringList{QStringLiteral("姓名"), QStringLiteral("李四")}));
    QCOMPARE(textsOf(report.pages[2]), (QStringList{QStringLiteral("姓名"), QStringLiteral("王五")}));
    // Number and field value are both checked, so the position and the data read there must agree.
    QCOMPARE(m_people->RecNo(), 2);
    QCOMPARE(m_people->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("李四"));
}

void tst_TexcDataModule::printedFormOfCurrentRecordIsOnePage()
{
    QWidget owner;
    QWidget *page = formPage(&owner);
    m_people->Open();
    m_people->Last();
    // The run over all records comes first on purpose; the single page after it shows 王五 only if
    // that run went back to the last record.
    QCOMPARE(m_module->PreparePrintForm(page, m_people.get(), true).pages.size(), 3);
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(page, m_people.get(), false);
    QCOMPARE(report.pages.size(), 1);
    QCOMPARE(textsOf(report.pages[0]), (QStringList{QStringLiteral("姓名"), QStringLiteral("王五")}));
    // Drawn 40 in from the paper's corner, one pixel to a hundredth of an inch.
    const QRectF box = report.pages[0].items.first().rect;
    // The label stands at 10, 10, so both coordinates are (10 + 40) * 0.96 = 48. Its size, 60 by
    // 20, becomes 57.6 by 19.2.
    QCOMPARE(box.topLeft(), QPointF(50 * 0.96, 50 * 0.96));
    QCOMPARE(box.size(), QSizeF(60 * 0.96, 20 * 0.96));
}

// A control's tag steers its printing: 100 prints the text without a box, and a negative tag
// leaves the control out altogether.
void tst_TexcDataModule::printedFormSkipsNegativeTagsAndBackgroundOfTag100()
{
    QWidget owner;
    QWidget *page = formPage(&owner);
    auto *bare = new TLabel(page);
    bare->SetCaption(QStringLiteral("无底色"));
    bare->setGeometry(10, 100, 80, 20);
    qiv::vcl::setComponentTag(bare, 100);
    auto *hidden = new TLabel(page);
    hidden->SetCaption(QStringLiteral("不打印"));
    hidden->setGeometry(10, 200, 80, 20);
    qiv::vcl::setComponentTag(hidden, -1);
    // Controls inside a printed control are not drawn.
    auto *panel = new QWidget(page);
    // A bare widget has no text of its own but still gets a box. Its top, 300, differs from the
    // other controls' tops, so the box can be told apart below.
    panel->setGeometry(300, 300, 100, 100);
    auto *inner = new TLabel(panel);
    inner->SetCaption(QStringLiteral("里面"));
    m_people->Open();
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(page, m_people.get(), false);
    QCOMPARE(textsOf(report.pages[0]),
             (QStringList{QStringLiteral("姓名"), QStringLiteral("张三"), QStringLiteral("无底色")}));
    // Turns paper positions back into form positions. For the panel, (300 + 40) * 0.96 = 326.4,
    // and 326.4 / 0.96 - 40 = 300; rounding removes the floating-point remainder.
    QList<int> boxTops;
    for (const qiv::report::PreparedItem &item : report.pages[0].items)
        if (item.kind == qiv::report::PreparedItem::Rectangle)
            boxTops << qRound(item.rect.top() / 0.96) - 40;
    // The three boxes are those of the name label, the edit and the panel.
    QCOMPARE(boxTops.size(), 3);
    QVERIFY(!boxTops.contains(100));
    QVERIFY(!boxTops.contains(200));
    QVERIFY(boxTops.contains(300));
}

void tst_TexcDataModule::printedFormCentresLabel()
{
    QWidget page;
    auto *label = new TLabel(&page);
    label->SetCaption(QStringLiteral("居中"));
    label->setGeometry(0, 0, 100, 20);
    label->SetAlignment(taCenter);
    // Tag 100 drops the box, which leaves the text as the page's only item.
    qiv::vcl::setComponentTag(label, 100);
    // No dataset is given: a form without data fields still prints, as one page.
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(&page, nullptr, false);
    QCOMPARE(report.pages[0].items.size(), 1);
    const QRectF text = report.pages[0].items[0].rect;
    // The text's rectangle holds two units of padding either side and one unit of slack.
    const double centre = text.left() + 2 + (text.width() - 5) / 2;
    QVERIFY2(std::abs(centre - 90 * 0.96) <= 1, qPrintable(QString::number(centre)));
}

// A form laid out on a window wider than the paper prints whole, smaller, inside the paper.
void tst_TexcDataModule::printedFormWiderThanThePaperFitsIt()
{
    QWidget page;
    auto *left = new TLabel(&page);
    left->SetCaption(QStringLiteral("左"));
    left->setGeometry(0, 0, 100, 20);
    auto *right = new TLabel(&page);
    right->SetCaption(QStringLiteral("右边"));
    // At the normal scale this label would end at (1100 + 100 + 40) * 0.96 = 1190.4 units, which
    // is what forces the form to be scaled down.
    right->setGeometry(1100, 0, 100, 20);
    for (TLabel *label : {left, right})
        qiv::vcl::setComponentTag(label, 100);
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(&page, nullptr, false);
    const qiv::report::PreparedPage &paper = report.pages[0];
    QCOMPARE(textsOf(paper).size(), 2);
    // The two limits start at opposite ends of the paper, so the first item already replaces both.
    double rightmost = 0;
    double leftmost = paper.size.width();
    for (const qiv::report::PreparedItem &item : paper.items) {
        rightmost = std::max(rightmost, item.rect.right());
        leftmost = std::min(leftmost, item.rect.left());
    }
    // The right margin must be at least as wide as the left one. On paper 800 wide with the first
    // item at 40, the last may end at 760.5, the half unit being for rounding.
    QVERIFY2(rightmost <= paper.size.width() - leftmost + 0.5, qPrintable(QString::number(rightmost)));
    // Nothing is cut: the right label keeps its text and the proportions stay.
    QVERIFY(textsOf(paper).contains(QStringLiteral("右边")));
    QVERIFY(leftmost > 0);
}

void tst_TexcDataModule::printedFormDrawsTheEntryFormsCaptions()
{
    // The entry form's captions are TAdvLabel, right-aligned as the form lays them out.
    QWidget owner;
    QWidget *page = formPage(&owner);
    // Deleting the label takes it off the page, so the caption made below stands alone in its
    // place. Being made after the edit, its text comes second.
    delete page->findChild<TLabel *>(QStringLiteral("Label1"));
    auto *caption = new TAdvLabel(page);
    caption->setText(QStringLiteral("姓名："));
    caption->setGeometry(10, 10, 60, 20);
    caption->SetAlignment(taRightJustify);
    m_people->Open();
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(page, m_people.get(), false);
    QCOMPARE(textsOf(report.pages[0]), (QStringList{QStringLiteral("张三"), QStringLiteral("姓名：")}));
    // A left-aligned text would begin near 40 + 10 = 50. Asking for more than 55 shows that the
    // caption was moved to the right within its 60 pixels.
    for (const qiv::report::PreparedItem &item : report.pages[0].items)
        if (item.kind == qiv::report::PreparedItem::Text && item.text == QStringLiteral("姓名："))
            QVERIFY2(item.rect.left() / 0.96 > 40 + 10 + 5, qPrintable(QString::number(item.rect.left())));
}

// The values have 2, 16 and 39 characters, so the longest still fits the VARCHAR(40) column.
// Cutting therefore happens in print and not in the database.
void tst_TexcDataModule::printedFormShrinksAndCutsText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("dots");
    QTest::newRow("fits") << QStringLiteral("张三") << 1 << false;
    QTest::newRow("tail fits") << QStringLiteral("中华人民共和国北京市海淀区中关村") << 2 << false;
    QTest::newRow("tail cut") << QStringLiteral("中华人民共和国北京市海淀区中关村大街一号院二号楼三单元四层五号房间附近的小卖部") << 2 << true;
}

// A text too wide for its control is set in two lines of a smaller font, and what still does not
// fit is cut and marked with two dots.
void tst_TexcDataModule::printedFormShrinksAndCutsText()
{
    QFETCH(QString, value);
    QFETCH(int, lines);
    QFETCH(bool, dots);
    // Done before the query is opened, so that it reads the new name. Record 1 is the one that is
    // current after Open().
    qiv::core::connectionOf(QStringLiteral("aq"))
        ->execCommand(QStringLiteral("UPDATE people SET name = ? WHERE id = 1"), {value});
    QWidget owner;
    QWidget *page = formPage(&owner);
    auto *edit = page->findChild<TDBEdit *>(QStringLiteral("DBEdit1"));
    // Font size and width are fixed here, because whether a value fits depends on both: 9 points
    // in an edit narrowed from 200 to 60 pixels.
    QFont font = edit->font();
    font.setPointSize(9);
    edit->setFont(font);
    edit->setGeometry(80, 10, 60, 22);
    m_people->Open();
    const qiv::report::PreparedReport report = m_module->PreparePrintForm(page, m_people.get(), false);
    QList<qiv::report::PreparedItem> texts;
    for (const qiv::report::PreparedItem &item : report.pages[0].items)
        if (item.kind == qiv::report::PreparedItem::Text && item.text != QStringLiteral("姓名"))
            texts << item;
    // Checked before any indexing, since the lines below read texts[0] and, for two lines,
    // texts[1].
    QCOMPARE(texts.size(), lines);
    // A value that fits keeps the control's 9 points; one that is split drops to 4.
    QCOMPARE(texts[0].font.pointSize(), lines == 1 ? 9 : 4);
    if (lines == 1) {
        QCOMPARE(texts[0].text, value);
        return;
    }
    QVERIFY(texts[1].rect.top() > texts[0].rect.top());
    QCOMPARE(texts[1].text.endsWith(QStringLiteral("..")), dots);
    // The two dots are not part of the value, so they come off before the lines are joined and
    // compared with it.
    QString second = texts[1].text;
    if (dots)
        second.chop(2);
    QVERIFY(!texts[0].text.isEmpty());
    QVERIFY(!second.isEmpty());
    // Whole characters are cut, never parts of one: the lines are the value's front.
    if (dots)
        QVERIFY(value.startsWith(texts[0].text + second) && value.size() > texts[0].text.size() + second.size());
    else
        QCOMPARE(texts[0].text + second, value);
}

// Crosses the two callers, menu and script, with the two kinds of container, page and scroll area.
void tst_TexcDataModule::hostsShowPrintedFormInPreview_data()
{
    QTest::addColumn<bool>("fromScript");
    QTest::addColumn<bool>("inScrollArea");
    QTest::newRow("menu, page") << false << false;
    QTest::newRow("script, page") << true << false;
    // A node form hands over its scroll area, whose own children are the viewport and scroll bars.
    QTest::newRow("menu, scroll area") << false << true;
    QTest::newRow("script, scroll area") << true << true;
}

void tst_TexcDataModule::hostsShowPrintedFormInPreview()
{
    QFETCH(bool, fromScript);
    QFETCH(bool, inScrollArea);
    QScrollArea owner;
    QWidget *page = formPage(&owner);
    // The scroll area becomes the page's parent here, so in both container cases the page is the
    // same and only the widget handed over differs.
    owner.setWidget(page);
    QWidget *container = inScrollArea ? static_cast<QWidget *>(&owner) : page;
    m_people->Open();
    QList<QStringList> texts;
    qiv::test::onModal<QDialog>([&](QDialog *dialog) {
        if (auto *preview = dialog->findChild<qiv::designtools::ReportPreview *>())
            for (const qiv::report::PreparedPage &p : preview->report().pages)
                texts << textsOf(p);
        dialog->reject();
    });
    // The last argument asks for all records. The script passes true and gets three pages; the
    // menu passes false and gets the current record only.
    if (fromScript)
        qiv::scripting::sheetReportHost().printForm(container, m_people.get(), true);
    else
        qiv::core::sheetHost().printForm(container, m_people.get(), false);
    // The count comes first because front() needs a list that is not empty.
    QCOMPARE(texts.size(), fromScript ? 3 : 1);
    QCOMPARE(texts.front(), (QStringList{QStringLiteral("姓名"), QStringLiteral("张三")}));
}

// Brings up a full QApplication, which the widgets and modal dialogs of these tests need.
QTEST_MAIN(tst_TexcDataModule)
#include "tst_TexcDataModule.moc"
