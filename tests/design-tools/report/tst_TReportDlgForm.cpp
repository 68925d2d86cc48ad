/*
 * Checks the report dialog from end to end: building a default layout from a data set's fields,
 * loading a layout file, preparing it into pages, previewing it, designing it and drawing charts
 * in it. A typical test makes sample records, saves a layout into the shared temporary folder,
 * runs ShowReport or DesignReport and then inspects the prepared pages or the message shown.
 * Message boxes are answered by a ScriptedAnswers object set up beforehand, and modal windows are
 * driven by zero-delay timers queued before the call that opens them. The report variables are
 * global state, so they are cleared before a test starts. The chart tests depend on their order,
 * because a library once loaded stays mapped in the process.
 */
#include "tests/text/FifoPartner_helper.h"
#include "design-tools/ChartModule.h"
#include "design-tools/report/ReportDesigner.h"
#include "design-tools/report/ReportPreview.h"
#include "design-tools/report/TReportDlgForm.h"
#include "tests/report/ReportFixture_helper.h"

#include "expr/StdFunctions.h"
#include "expr/TVLIFunctionLibrary.h"

#include "core/ChartHost.h"
#include "core/GlobalState.h"
#include "core/ReportHost.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"
#include "platform/text/Exception.h"
#include "platform/ui/ScriptedAnswers.h"
#include "platform/ui/WindowPlacement.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>

using namespace qiv::report;

// Qt Test runs the private slots in the order they are declared, so moving a declaration moves the
// test. A slot ending in _data supplies the rows for the slot of the same name without the ending,
// and init runs again before each row.
class tst_TReportDlgForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaultLayoutGeometry_data();
    void defaultLayoutGeometry();
    void defaultLayoutWithoutTitleOrFields();
    void zeroDisplayWidthsShareTheWidthEqually();
    void columnsShareTheWidthByDisplayWidth_data();
    void columnsShareTheWidthByDisplayWidth();
    void columnsAreTitledAndDatesFitTheirCells();
    void showReportPreviewsTheLayout();
    void previewOpensLargeWithinTheScreen();
    void reportVariablesServeTheNextReportOnly();
    void missingAndBrokenFilesAreTold();
    void layoutThatIsNoPlainFileIsSaidSo_data();
    void layoutThatIsNoPlainFileIsSaidSo();
    void expressionsRunInTheExpressionLanguage();
    void memosCallOnlyFunctionsThatRead();
    void memosThatActAreRefusedBeforeTheyRun_data();
    void memosThatActAreRefusedBeforeTheyRun();
    void designReportBuildsDefaultAndReturnsTheSavedName();
    void designReportRangeFollowsTheCaller();
    void brokenFileCancelsTheDesign();
    // Before the drawing: it needs a process that has not loaded the chart library yet.
    void missingChartLibraryIsNamed();
    void chartObjectIsDrawnByTheChartWindowsChart_data();
    void chartObjectIsDrawnByTheChartWindowsChart();

private:
    // The caller owns the data set and must keep it alive while a layout is built from it.
    static std::unique_ptr<TClientDataSet> fiveFields();
    static QStringList previewTexts(TReportDlgForm *form);
    // Runs f on the designer once it shows, then closes it.
    static void onDesigner(std::function<void(qiv::designtools::ReportDesigner *)> f);
    // One folder serves the whole run and is deleted with the test object, so files of earlier
    // tests are still there. Tests therefore use file names of their own; 无.qrp in particular must
    // not be created by another test, since one test needs it to be missing.
    QTemporaryDir m_dir;
};

// Finding Copy is taken as the sign that the whole set is registered, so the registration is not
// repeated when something else has done it already.
void tst_TReportDlgForm::initTestCase()
{
    // Memos call the expression language's functions, as the program registers them.
    if (!qiv::expr::functionLibrary().FindFunction("Copy"))
        RegisterStdFunctions();
}

// The variable list and the report path are process-wide, so a test that stops early could
// otherwise pass its variables on to the next one. The folder is only named here, not created.
void tst_TReportDlgForm::init()
{
    scriptShared().ReportVarList.clear();
    appPaths().ReportPath = m_dir.path() + QStringLiteral("/报表/");
}

// The display widths add up to 100, so a column's share of the page can be read as a percentage:
// width 20 gets 20% of 730 units, which is 146. They are set after CreateDataSet because the field
// objects are reached through Fields, not through the definitions.
std::unique_ptr<TClientDataSet> tst_TReportDlgForm::fiveFields()
{
    auto ds = std::make_unique<TClientDataSet>();
    const QStringList names = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("地址"), QStringLiteral("备注")};
    for (const QString &name : names)
        ds->FieldDefs()->Add(name, ftString, 40);
    ds->CreateDataSet();
    const int widths[] = {10, 20, 10, 30, 30};
    for (int i = 0; i < 5; ++i)
        ds->Fields()->Fields(i)->SetDisplayWidth(widths[i]);
    return ds;
}

// Flattens the prepared pages into one list, in page order and then item order, skipping pictures
// and other kinds. The texts are those after expressions were evaluated, so tests can look for
// results instead of memo sources.
QStringList tst_TReportDlgForm::previewTexts(TReportDlgForm *form)
{
    QStringList texts;
    for (const PreparedPage &page : form->frPreview1()->report().pages)
        for (const PreparedItem &item : page.items)
            if (item.kind == PreparedItem::Text)
                texts << item.text;
    return texts;
}

// Must be called before the function that opens the designer, because that call blocks in the
// designer's own event loop and the queued timer fires inside it. The timer's lambda holds its own
// copy of f, since this method has returned by then. Whatever f captures by reference must live
// until the designer closes. A failed check inside f returns from f alone, so the designer is
// still accepted and the blocked call can return.
void tst_TReportDlgForm::onDesigner(std::function<void(qiv::designtools::ReportDesigner *)> f)
{
    QTimer::singleShot(0, [f] {
        auto *designer = qobject_cast<qiv::designtools::ReportDesigner *>(QApplication::activeModalWidget());
        QVERIFY(designer);
        f(designer);
        designer->accept();
    });
}

// Object 0 is the title; after it come header and data cell in pairs, so column i has its header
// at 1 + 2i and its data cell at 2 + 2i. Column 3, for example, is objects 7 and 8.
void tst_TReportDlgForm::defaultLayoutGeometry_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QString>("text");
    QTest::newRow("title") << 0 << QRectF(300, 55, 180, 20) << QStringLiteral("销售表");
    // Display widths 10, 20, 10, 30, 30 share 730 units: 730 x width div 100.
    const int x[] = {15, 88, 234, 307, 526};
    // Column lefts are running sums from 15: 15 + 73 = 88, 88 + 146 = 234, 234 + 73 = 307, 307 +
    // 219 = 526. The last column ends at 745, which is 15 + 730.
    const int w[] = {73, 146, 73, 219, 219};
    const QStringList names = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("地址"), QStringLiteral("备注")};
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("header %d", i) << 1 + 2 * i << QRectF(x[i], 105, w[i], 25) << names[i];
        // A data cell holds an expression: the field name in double quotes inside square brackets,
        // as in ["编号"].
        QTest::addRow("data %d", i) << 2 + 2 * i << QRectF(x[i], 150, w[i], 25) << QStringLiteral("[\"%1\"]").arg(names[i]);
    }
}

void tst_TReportDlgForm::defaultLayoutGeometry()
{
    QFETCH(int, object);
    QFETCH(QRectF, rect);
    QFETCH(QString, text);
    auto ds = fiveFields();
    ReportLayout layout;
    // The layout starts with two blank pages to show that building replaces what was there: one
    // page must remain.
    layout.pages = {ReportPage(), ReportPage()};
    QVERIFY(TReportDlgForm::BuildDefaultReport(layout, QStringLiteral("销售表"), true, ds.get()));
    QCOMPARE(layout.pages.size(), 1);
    const ReportPage &page = layout.pages[0];
    // One title plus a header and a data cell for five fields makes 1 + 2 x 5 = 11 objects.
    QCOMPARE(page.objects.size(), 11);
    // Band tops and heights have to enclose the rows of objects: the headers at 105 with height 25
    // end at 130, exactly where the band from 100 with height 30 ends.
    QCOMPARE(page.bands, (QList<ReportBand>{{BandType::ReportTitle, 50, 30, {}, {}},
                                            {BandType::MasterHeader, 100, 30, {}, {}},
                                            {BandType::MasterData, 150, 25, QStringLiteral("AfrDBDataset"), {}}}));
    const ReportObject &o = page.objects[object];
    QCOMPARE(o.rect, rect);
    QCOMPARE(o.text, text);
    QCOMPARE(o.align, 10);
    QCOMPARE(o.fontName, QStringLiteral("宋体"));
    // The title differs from the cells in four ways: larger type, bold, centred by its band
    // alignment, and no frame even though frames were asked for.
    if (object == 0) {
        QCOMPARE(o.fontSize, 15);
        QVERIFY(o.bold);
        QCOMPARE(o.bandAlign, BandAlign::Center);
        QCOMPARE(o.frame, 0);
    } else {
        QCOMPARE(o.fontSize, 11);
        QVERIFY(!o.bold);
        QCOMPARE(o.bandAlign, BandAlign::None);
        QCOMPARE(o.frame, int(FrameAll));
    }
}

// An empty title is replaced by a placeholder text, and passing false as the third argument leaves
// the cells without a frame. With true, the geometry test expects FrameAll on the same cells.
void tst_TReportDlgForm::defaultLayoutWithoutTitleOrFields()
{
    auto ds = fiveFields();
    ReportLayout layout;
    QVERIFY(TReportDlgForm::BuildDefaultReport(layout, QString(), false, ds.get()));
    QCOMPARE(layout.pages[0].objects[0].text, QStringLiteral("请输入标题"));
    QCOMPARE(layout.pages[0].objects[1].frame, 0);

    // A data set without fields gives nothing to lay out. The builder must return false and leave
    // the caller's layout as it was, so the two pages put in beforehand have to survive.
    TClientDataSet none;
    ReportLayout kept;
    kept.pages = {ReportPage(), ReportPage()};
    const ReportLayout before = kept;
    QVERIFY(!TReportDlgForm::BuildDefaultReport(kept, QStringLiteral("标题"), true, &none));
    QVERIFY(kept == before);
}

// With a width of zero everywhere the sum is zero and cannot serve as a divisor, so the columns
// fall back to equal shares: 730 / 5 = 146, with lefts at 15, 161, 307, 453 and 599.
void tst_TReportDlgForm::zeroDisplayWidthsShareTheWidthEqually()
{
    auto ds = fiveFields();
    for (int i = 0; i < 5; ++i)
        ds->Fields()->Fields(i)->SetDisplayWidth(0);
    ReportLayout layout;
    QVERIFY(TReportDlgForm::BuildDefaultReport(layout, QStringLiteral("表"), true, ds.get()));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(layout.pages[0].objects[2 + 2 * i].rect.width(), 146.0);
        QCOMPARE(layout.pages[0].objects[2 + 2 * i].rect.left(), 15.0 + 146 * i);
    }
}

void tst_TReportDlgForm::columnsShareTheWidthByDisplayWidth_data()
{
    QTest::addColumn<QList<int>>("displayWidths");
    QTest::addColumn<QList<int>>("widths");
    // Each share is truncated on its own, so the columns may fall short of 730 by a unit or two.
    QTest::newRow("three alike") << QList<int>{1, 1, 1} << QList<int>{243, 243, 243};
    // The sum is 265: 730 x 10 / 265 = 27.5 gives 27 and 730 x 255 / 265 = 702.5 gives 702,
    // together 729.
    QTest::newRow("integer beside varchar(255)") << QList<int>{10, 255} << QList<int>{27, 702};
    QTest::newRow("one column") << QList<int>{40} << QList<int>{730};
    // A zero beside other widths is not evened out: that column gets no width at all, and the
    // other two share the 730 units as 3 to 7.
    QTest::newRow("a field of no width") << QList<int>{0, 3, 7} << QList<int>{0, 219, 511};
}

void tst_TReportDlgForm::columnsShareTheWidthByDisplayWidth()
{
    QFETCH(QList<int>, displayWidths);
    QFETCH(QList<int>, widths);
    TClientDataSet ds;
    for (qsizetype i = 0; i < displayWidths.size(); ++i)
        ds.FieldDefs()->Add(QStringLiteral("字段%1").arg(i), ftString, 255);
    ds.CreateDataSet();
    for (qsizetype i = 0; i < displayWidths.size(); ++i)
        ds.Fields()->Fields(int(i))->SetDisplayWidth(displayWidths[i]);
    ReportLayout layout;
    QVERIFY(TReportDlgForm::BuildDefaultReport(layout, QStringLiteral("表"), true, &ds));
    const QList<ReportObject> &objects = layout.pages[0].objects;
    QCOMPARE(objects.size(), 1 + 2 * displayWidths.size());
    // The running left edge adds the truncated widths, so columns must touch without gaps and any
    // units lost to truncation are left over at the right end. Header and data cell of a column
    // must have the same left edge and width.
    double x = 15;
    for (qsizetype i = 0; i < displayWidths.size(); ++i) {
        for (const ReportObject &o : {objects[1 + 2 * i], objects[2 + 2 * i]}) {
            QCOMPARE(o.rect.left(), x);
            QCOMPARE(o.rect.width(), double(widths[i]));
        }
        x += widths[i];
    }
}

// An entry node's fields carry the data dictionary's titles: they head the columns. A date or
// date-time value beside a wide text column still fits its cell on one line.
void tst_TReportDlgForm::columnsAreTitledAndDatesFitTheirCells()
{
    TClientDataSet ds;
    ds.FieldDefs()->Add(QStringLiteral("id"), ftInteger);
    ds.FieldDefs()->Add(QStringLiteral("name"), ftString, 255);
    ds.FieldDefs()->Add(QStringLiteral("day"), ftDate);
    ds.FieldDefs()->Add(QStringLiteral("stamp"), ftDateTime);
    ds.CreateDataSet();
    ds.Fields()->Fields(0)->SetDisplayLabel(QStringLiteral("编号"));
    ds.Fields()->Fields(2)->SetDisplayLabel(QStringLiteral("日期"));
    // The values are chosen for length: two-digit month and day, and two digits in hours, minutes
    // and seconds, so the text shown is as long as such values usually get.
    ds.AppendRecord({1, QStringLiteral("甲"), QDate(2024, 12, 28), QDateTime(QDate(2024, 12, 28), QTime(23, 58, 59))});
    ReportLayout layout;
    QVERIFY(TReportDlgForm::BuildDefaultReport(layout, QStringLiteral("表"), true, &ds));
    const QList<ReportObject> &objects = layout.pages[0].objects;
    QCOMPARE(objects[1].text, QStringLiteral("编号"));
    // This field was given no display label, so its column is headed by the field name.
    QCOMPARE(objects[3].text, QStringLiteral("name"));
    QCOMPARE(objects[5].text, QStringLiteral("日期"));
    // The label goes into the header alone. The data cell must go on using the field name, because
    // that is what the expression looks up.
    QCOMPARE(objects[6].text, QStringLiteral("[\"day\"]"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(15); // 11 points in design units
    const QFontMetricsF metrics(font);
    double right = 15;
    for (int i = 0; i < 4; ++i) {
        const QRectF cell = objects[2 + 2 * i].rect;
        QCOMPARE(cell.left(), right);
        right = cell.right();
        // Columns 2 and 3 are the date and the date-time. Their displayed text, measured in the
        // cell's font, must fit with 4 units to spare.
        if (i >= 2) {
            const QString value = ds.Fields()->Fields(i)->DisplayText();
            QVERIFY2(metrics.horizontalAdvance(value) + 4 <= cell.width(), qPrintable(value));
        }
    }
    // The columns still share the page's width.
    QVERIFY(right <= 15 + 730);
    // Making room for the dates must not turn the proportions round: the 255-character name
    // column, object 4, stays wider than the date-time column, object 8.
    QVERIFY(objects[4].rect.width() > objects[8].rect.width());
}

// A hundred records spread over three pages, and finding 货品100 among the texts shows that the last
// record was reached. The caller owns the returned form, hence the unique_ptr.
void tst_TReportDlgForm::showReportPreviewsTheLayout()
{
    auto records = qiv::test::salesRecords(100);
    const QString file = m_dir.filePath(QStringLiteral("销售.qrp"));
    ReportLayoutFile::save(qiv::test::salesLayout(), file);
    std::unique_ptr<TReportDlgForm> form(ShowReport(QStringLiteral("销售"), records.get(), file, true, false, false));
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("报表设计打印"));
    QCOMPARE(form->frPreview1()->pageCount(), 3);
    QCOMPARE(form->frPreview1()->report().title, QStringLiteral("销售"));
    QVERIFY(previewTexts(form.get()).contains(QStringLiteral("货品100")));
}

void tst_TReportDlgForm::previewOpensLargeWithinTheScreen()
{
    // Has to be installed before the form is shown, since the size and position are checked as
    // soon as the window is exposed.
    qiv::ui::installWindowPlacement();
    auto records = qiv::test::salesRecords(3);
    const QString file = m_dir.filePath(QStringLiteral("大小.qrp"));
    ReportLayoutFile::save(qiv::test::salesLayout(), file);
    std::unique_ptr<TReportDlgForm> form(ShowReport(QStringLiteral("大小"), records.get(), file, true, false, false));
    QVERIFY(form);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QRect available = form->screen()->availableGeometry();
    // A page at the preview's zoom is as wide as the screen lets it be, and half of it shows.
    const QSizeF page = form->frPreview1()->report().pages.first().size * form->frPreview1()->zoom();
    // The expected size is capped by the screen, so the test holds on a small display too: a page
    // 1100 pixels wide on a screen with 1024 available requires 1024.
    QVERIFY2(form->width() >= std::min(int(page.width()), available.width()), qPrintable(QString::number(form->width())));
    QVERIFY2(form->height() >= std::min(int(page.height() / 2), available.height()), qPrintable(QString::number(form->height())));
    QVERIFY(available.contains(form->frameGeometry()));
}

void tst_TReportDlgForm::reportVariablesServeTheNextReportOnly()
{
    auto records = qiv::test::salesRecords(3);
    ReportLayout layout = qiv::test::salesLayout();
    layout.pages[0].objects[0].text = QStringLiteral("起始日期：[起始日期]");
    const QString file = m_dir.filePath(QStringLiteral("参数.qrp"));
    ReportLayoutFile::save(layout, file);
    // As the parameter dialog leaves it after OK.
    scriptShared().ReportVarList = {{QStringLiteral("起始日期"), QStringLiteral("2026-01-01")}};
    {
        // The inner block sets the form's lifetime. While the form lives, the variable list still
        // has its entry; once the form is destroyed, the list must be empty.
        std::unique_ptr<TReportDlgForm> form(ShowReport(QStringLiteral("参数"), records.get(), file, true, false, false));
        QVERIFY(form);
        QVERIFY(previewTexts(form.get()).contains(QStringLiteral("起始日期：2026-01-01")));
        QCOMPARE(scriptShared().ReportVarList.size(), 1);
    }
    QVERIFY(scriptShared().ReportVarList.isEmpty());
    // The next report no longer knows the name: the expression language says so.
    qiv::ui::ScriptedAnswers answers;
    // The answer is scripted before the call because the message box comes up inside ShowReport.
    // Comparing the whole list of contexts afterwards also shows that the question came exactly
    // once.
    answers.answer(QStringLiteral("report.prepareFailed"), qiv::ui::IDOK);
    QVERIFY(!ShowReport(QStringLiteral("参数"), records.get(), file, true, false, false));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("report.prepareFailed")});
    QVERIFY2(answers.asked()[0].text.contains(QStringLiteral("起始日期")), qPrintable(answers.asked()[0].text));
}

void tst_TReportDlgForm::missingAndBrokenFilesAreTold()
{
    auto records = qiv::test::salesRecords(3);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.missingFile"), qiv::ui::IDOK);
    // A missing file and a broken one end differently. For the missing one the user is told and
    // still gets a form, with no pages; for the broken one ShowReport returns null.
    std::unique_ptr<TReportDlgForm> missing(ShowReport(QStringLiteral("无"), records.get(), m_dir.filePath(QStringLiteral("无.qrp")), true, false, false));
    QVERIFY(missing);
    QCOMPARE(missing->frPreview1()->pageCount(), 0);
    QCOMPARE(answers.asked().last().text, QStringLiteral("报表文件不存在!"));
    QCOMPARE(answers.asked().last().icon, qiv::ui::Icon::Error);

    const QString broken = m_dir.filePath(QStringLiteral("坏.qrp"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("TPF0 not a layout");
    file.close();
    answers.answer(QStringLiteral("report.loadFailed"), qiv::ui::IDOK);
    QVERIFY(!ShowReport(QStringLiteral("坏"), records.get(), broken, true, false, false));
    QVERIFY(answers.asked().last().text.startsWith(QStringLiteral("载入文件出现错误, 本次操作将取消！")));
}

// Crosses the kinds of unreadable entry with both ways of opening a layout, so printing and
// designing are held to the same refusal.
void tst_TReportDlgForm::layoutThatIsNoPlainFileIsSaidSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("design");
    for (const char *kind : qiv::test::kUnreadableKinds)
        for (const bool design : {false, true})
            QTest::addRow("%s, %s", kind, design ? "designed" : "printed") << QString::fromLatin1(kind) << design;
}

// A FIFO or a device in place of a layout is neither a missing file nor an empty report: the load
// is refused, saying what stands there, and nothing is previewed or designed.
void tst_TReportDlgForm::layoutThatIsNoPlainFileIsSaidSo()
{
    QFETCH(QString, kind);
    QFETCH(bool, design);
    QString name = m_dir.filePath(QStringLiteral("管道.qrp"));
    // The rows share one path, so anything left there by a row that stopped early is removed
    // before the next entry is planted.
    QFile::remove(name);
    const std::unique_ptr<qiv::test::FifoPartner> partner = qiv::test::plantUnreadable(name, kind);
    auto records = qiv::test::salesRecords(2);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.loadFailed"), qiv::ui::IDOK);
    if (design) {
        // The name is passed in with a known value to show that a refused design leaves the
        // caller's variable untouched.
        QString saved = QStringLiteral("原来的");
        QVERIFY(!DesignReport(QStringLiteral("管道"), records.get(), name, true, true, false, saved));
        QCOMPARE(saved, QStringLiteral("原来的"));
    } else {
        QVERIFY(!ShowReport(QStringLiteral("管道"), records.get(), name, true, false, false));
    }
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("report.loadFailed")});
    QVERIFY2(answers.asked().last().text.contains(QStringLiteral("不是普通文件")), qPrintable(answers.asked().last().text));
    // Not each kind comes with a partner, so the pointer may be null. Where there is one, it must
    // have met no reader: the refusal has to come before the FIFO is opened for reading, which
    // could otherwise block.
    if (partner)
        QCOMPARE(partner->readersMet(), 0);
    QFile::remove(m_dir.filePath(QStringLiteral("管道.qrp")));
}

void tst_TReportDlgForm::expressionsRunInTheExpressionLanguage()
{
    auto records = qiv::test::salesRecords(2);
    ReportLayout layout = qiv::test::salesLayout();
    // The result 7 proves operator precedence, as working from left to right would give 9. The
    // second memo stands in the data band and is evaluated once a record, giving 10 and 20 for the
    // numbers 1 and 2.
    layout.pages[0].objects[0].text = QStringLiteral("合计 [1+2*3]");
    layout.pages[0].objects[2].text = QStringLiteral("[编号*10]");
    const QString file = m_dir.filePath(QStringLiteral("式.qrp"));
    ReportLayoutFile::save(layout, file);
    std::unique_ptr<TReportDlgForm> form(ShowReport(QStringLiteral("式"), records.get(), file, true, false, false));
    QVERIFY(form);
    const QStringList texts = previewTexts(form.get());
    QVERIFY2(texts.contains(QStringLiteral("合计 7")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(QStringLiteral("10")));
    QVERIFY(texts.contains(QStringLiteral("20")));
}

void tst_TReportDlgForm::memosCallOnlyFunctionsThatRead()
{
    auto records = qiv::test::salesRecords(1);
    ReportLayout layout = qiv::test::salesLayout();
    // Traced for the one record: Upper gives ABC and Copy takes two characters from the first, xy;
    // Length counts the Chinese character as two and the letter as one, so 3; the number 1 is
    // formatted as 1.00; the name is 货品1. Text between the brackets, here single spaces, is kept
    // as it stands.
    layout.pages[0].objects[2].text =
        QStringLiteral("[Upper('abc') + Copy('xyz', 1, 2)] [IntToStr(Length('中a'))] [FormatNumeric('0.00', 编号)] [Lower(名称)]");
    layout.pages[0].objects[2].rect.setWidth(400);
    const QString file = m_dir.filePath(QStringLiteral("读.qrp"));
    ReportLayoutFile::save(layout, file);
    std::unique_ptr<TReportDlgForm> form(ShowReport(QStringLiteral("读"), records.get(), file, true, false, false));
    QVERIFY(form);
    const QStringList texts = previewTexts(form.get());
    QVERIFY2(texts.contains(QStringLiteral("ABCxy 3 1.00 货品1")), qPrintable(texts.join(QLatin1Char('|'))));
}

// In the memos, %1 stands for the temporary folder, which the test puts in. The second column is a
// part of the message expected, naming the function and in most rows the reason for the refusal.
void tst_TReportDlgForm::memosThatActAreRefusedBeforeTheyRun_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("says");
    QTest::newRow("deletes a file") << QStringLiteral("[DeleteFile('%1/keep.txt')]")
                                    << QStringLiteral("报表中不能使用函数“DeleteFile”：它会读写文件");
    QTest::newRow("writes an INI file") << QStringLiteral("[WriteIniString('%1/x.ini', 'a', 'b', 'c')]")
                                        << QStringLiteral("报表中不能使用函数“WriteIniString”：它会读写文件");
    QTest::newRow("reads an INI file") << QStringLiteral("[ReadIniString('%1/keep.txt', 'a', 'b', '')]")
                                       << QStringLiteral("“ReadIniString”：它会读写文件");
    QTest::newRow("starts a program") << QStringLiteral("[ShellExec('touch', '%1/ran')]")
                                      << QStringLiteral("报表中不能使用函数“ShellExec”：它会启动程序");
    QTest::newRow("runs SQL") << QStringLiteral("[GetSQLResult('select Pswd from User_aq')]")
                              << QStringLiteral("“GetSQLResult”：它会执行SQL语句");
    QTest::newRow("reads any table by SQL") << QStringLiteral("[GetMaxID('PswdHash', 'User_aq')]")
                                            << QStringLiteral("报表中不能使用函数“GetMaxID”：它会执行SQL语句");
    QTest::newRow("changes data by SQL") << QStringLiteral("[ExecSQL('create table x (a int)')]")
                                         << QStringLiteral("“ExecSQL”：它会执行SQL语句");
    QTest::newRow("runs a node") << QStringLiteral("[RunNodeItemWithoutReturn(1, False, True)]")
                                 << QStringLiteral("“RunNodeItemWithoutReturn”：它会运行节点");
    QTest::newRow("changes a record") << QStringLiteral("[DatasetCancel(编号)]")
                                      << QStringLiteral("“DatasetCancel”：它会修改数据或运行状态");
    // The refusal must look into nested arguments and ignore case. The message gives the name as
    // DeleteFile although the memo writes it in small letters.
    QTest::newRow("inside a reading call, other case") << QStringLiteral("[Upper(Str(deletefile('%1/keep.txt')))]")
                                                       << QStringLiteral("函数“DeleteFile”");
    QTest::newRow("asks") << QStringLiteral("[确认('继续吗？')]") << QStringLiteral("“确认”：它会弹出对话框");
}

void tst_TReportDlgForm::memosThatActAreRefusedBeforeTheyRun()
{
    QFETCH(QString, memo);
    QFETCH(QString, says);
    const QString dir = m_dir.path();
    // The file serves two purposes: it is what the deleting memos aim at, and its content is in
    // INI form for the row that reads one.
    QFile keep(m_dir.filePath(QStringLiteral("keep.txt")));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("[a]\nb=1\n");
    keep.close();
    auto records = qiv::test::salesRecords(2);
    ReportLayout layout = qiv::test::salesLayout();
    layout.pages[0].objects[2].text = QString(memo).replace(QStringLiteral("%1"), dir);
    const QString file = m_dir.filePath(QStringLiteral("外来.qrp"));
    ReportLayoutFile::save(layout, file);
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.prepareFailed"), qiv::ui::IDOK);
    // Preparing fails as a whole: no form comes back, even though the other memos of the layout
    // are harmless.
    QVERIFY(!ShowReport(QStringLiteral("外来"), records.get(), file, true, false, false));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("report.prepareFailed")});
    QVERIFY2(answers.asked()[0].text.contains(says), qPrintable(answers.asked()[0].text));
    // Nothing of it happened.
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("keep.txt"))));
    // The traces a memo would leave are looked for one by one: x.ini from the INI row, ran from
    // the program row, and a data set that has left browse state.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x.ini"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("ran"))));
    QCOMPARE(records->State(), dsBrowse);
}

void tst_TReportDlgForm::designReportBuildsDefaultAndReturnsTheSavedName()
{
    auto records = qiv::test::salesRecords(4);
    const QString target = m_dir.filePath(QStringLiteral("新报表.qrp"));
    onDesigner([&](qiv::designtools::ReportDesigner *designer) {
        QCOMPARE(designer->layout().pages[0].objects[0].text, QStringLiteral("货品表"));
        // The sample records have four fields, so the default list has 1 + 2 x 4 = 9 objects. An
        // empty file name in the call below is what makes the designer start from this default.
        QCOMPARE(designer->layout().pages[0].objects.size(), 9);
        QCOMPARE(designer->fieldList()->count(), 4);
        QVERIFY(designer->saveTo(target));
    });
    // Starts with another name so that the comparison shows it was really replaced by the path
    // chosen in the designer.
    QString saved = QStringLiteral("旧");
    QVERIFY(DesignReport(QStringLiteral("货品表"), records.get(), QString(), true, true, false, saved));
    QCOMPARE(saved, target);
    // The file holds the default list.
    QCOMPARE(ReportLayoutFile::load(target).pages[0].objects.size(), 9);
    QVERIFY(scriptShared().ReportVarList.isEmpty());
}

void tst_TReportDlgForm::designReportRangeFollowsTheCaller()
{
    auto records = qiv::test::salesRecords(30);
    // Moves from the first record to the fifth, so that the current record is neither the first
    // nor the last. Position 5 is checked again after the design, because preparing the report
    // must put the cursor back.
    records->MoveBy(4);
    const QString file = m_dir.filePath(QStringLiteral("范围.qrp"));
    ReportLayoutFile::save(qiv::test::salesLayout(), file);
    for (const bool currentOnly : {true, false}) {
        int rows = 0;
        // The host functions the callers use: the cell property dialog's is current-record only.
        qiv::designtools::installReportWindows();
        const auto &design = currentOnly ? qiv::core::reportHost().designRecordReport : qiv::core::reportHost().designReport;
        onDesigner([&](qiv::designtools::ReportDesigner *designer) {
            // The second timer is queued before previewClicked, which blocks in the preview's own
            // event loop. It fires there, counts the rows and rejects the preview; then
            // previewClicked returns and onDesigner accepts the designer. The captured references
            // stay valid because the enclosing calls are still on the stack.
            QTimer::singleShot(0, [&] {
                auto *preview = qobject_cast<TReportDlgForm *>(QApplication::activeModalWidget());
                QVERIFY(preview);
                for (const PreparedPage &page : preview->frPreview1()->report().pages)
                    for (const PreparedItem &item : page.items)
                        rows += item.text.startsWith(QStringLiteral("货品"));
                preview->reject();
            });
            designer->previewClicked();
        });
        QCOMPARE(design(QStringLiteral("范围"), records.get(), file), file);
        QCOMPARE(rows, currentOnly ? 1 : 30);
        QCOMPARE(records->RecNo(), 5);
    }
}

void tst_TReportDlgForm::brokenFileCancelsTheDesign()
{
    const QString broken = m_dir.filePath(QStringLiteral("坏的.qrp"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Well-formed XML with a negative page width, so unlike the text used for the preview test
    // this is a layout that parses but holds a value the loader must reject.
    file.write("<QivReport version=\"1\"><Page width=\"-1\"/></QivReport>");
    file.close();
    auto records = qiv::test::salesRecords(2);
    scriptShared().ReportVarList = {{QStringLiteral("甲"), QStringLiteral("1")}};
    qiv::ui::ScriptedAnswers answers;
    answers.answer(QStringLiteral("report.loadFailed"), qiv::ui::IDOK);
    QString saved = QStringLiteral("原来的");
    QVERIFY(!DesignReport(QStringLiteral("坏"), records.get(), broken, true, true, false, saved));
    QCOMPARE(saved, QStringLiteral("原来的"));
    QCOMPARE(answers.askedContexts(), QStringList{QStringLiteral("report.loadFailed")});
    // The variables are used up even when the design never opens, so they cannot slip into a later
    // report.
    QVERIFY(scriptShared().ReportVarList.isEmpty());
}

namespace {

// Looks for the library's name in Linux's list of files mapped into this process. The result is
// also false when that list cannot be opened.
bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// Qt Charts is mapped only once a chart is opened or drawn; a chart library that is not there is a
// Chinese error that names its file.
void tst_TReportDlgForm::missingChartLibraryIsNamed()
{
    qiv::designtools::installChartModule(QStringLiteral("/nonexistent/libqiv_charts.so"));
    // Installing the module just records where it is; nothing is loaded until a chart is asked
    // for.
    QVERIFY(!mapped("libQt6Charts"));
    try {
        // The null arguments are never reached, because loading the library throws first.
        qiv::core::chartHost().showChartDlg4(QStringLiteral("图表"), nullptr, nullptr);
        QFAIL("a missing library was loaded");
    } catch (const Exception &e) {
        QVERIFY2(e.Message.startsWith(QStringLiteral("无法加载图表组件“/nonexistent/libqiv_charts.so”")),
                 qPrintable(e.Message));
    }
    QVERIFY(!qiv::designtools::chartModuleLoaded());
    QVERIFY(!mapped("libQt6Charts"));
}

void tst_TReportDlgForm::chartObjectIsDrawnByTheChartWindowsChart_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("bar") << int(ChartType::Bar);
    QTest::newRow("line") << int(ChartType::Line);
    QTest::newRow("pie") << int(ChartType::Pie);
}

void tst_TReportDlgForm::chartObjectIsDrawnByTheChartWindowsChart()
{
    QFETCH(int, type);
    qiv::designtools::installReportWindows();
    // Replaces the path of the missing library set by the test before. The macro must expand to a
    // string literal, as QStringLiteral accepts nothing else.
    qiv::designtools::installChartModule(QStringLiteral(QIV_CHARTS_MODULE));
    auto records = qiv::test::salesRecords(5);
    ReportLayout layout;
    ReportPage page;
    // The chart spans 55 to 375 and so lies inside the title band, which runs from 50 to 390.
    // Being in the title it is drawn once; the data band is empty, which is why exactly one item
    // is expected on the page.
    page.bands = {{BandType::ReportTitle, 50, 340, {}, {}}, {BandType::MasterData, 400, 20, QStringLiteral("AfrDBDataset"), {}}};
    ReportObject chart;
    chart.kind = ObjectKind::Chart;
    chart.chart = ChartType(type);
    chart.rect = QRectF(40, 55, 640, 320);
    chart.text = QStringLiteral("货品金额图");
    chart.dataSet = QStringLiteral("AfrDBDataset");
    chart.rowField = QStringLiteral("名称");
    chart.valueField = QStringLiteral("金额");
    page.objects = {chart};
    layout.pages = {page};
    const QString file = m_dir.filePath(QStringLiteral("图表%1.qrp").arg(type));
    ReportLayoutFile::save(layout, file);
    std::unique_ptr<TReportDlgForm> form(ShowReport(QStringLiteral("图表"), records.get(), file, true, false, false));
    QVERIFY(form);
    // For the first row this shows that drawing the chart loaded the module. It stays loaded for
    // the later rows.
    QVERIFY(qiv::designtools::chartModuleLoaded());
    QVERIFY(mapped("libQt6Charts"));
    const PreparedReport &report = form->frPreview1()->report();
    QCOMPARE(report.pages[0].items.size(), 1);
    const QImage chartImage = report.pages[0].items[0].picture;
    // Three dots a unit, for paper.
    QCOMPARE(chartImage.size(), QSize(1920, 960));
    // The chart windows' own chart: for a bar chart its bars, one a record, in the series' colour
    // across the plot; every kind shows coloured marks and the white of paper.
    const QImage preview = ReportPainter::pageImage(report.pages[0], 1);
    const QString pdf = m_dir.filePath(QStringLiteral("图表%1.pdf").arg(type));
    ReportPainter::writePdf(report, pdf);
    QProcess run;
    // At 96 dots an inch the printed page has the same pixel grid as the preview at scale 1, so
    // one rectangle can be used on both images. With -singlefile the tool adds just .png to the
    // given name, without a page number.
    run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"), pdf,
                                            pdf + QStringLiteral(".page")});
    QVERIFY(run.waitForFinished(60000) && run.exitCode() == 0);
    const QImage printed(pdf + QStringLiteral(".page.png"));
    QVERIFY(!printed.isNull());
    const QRect place = report.pages[0].items[0].rect.toRect();
    // Samples every second pixel both ways inside the chart's place. White, grey and black fail
    // the saturation or brightness test, so background, axes and plain text hardly count.
    auto coloured = [&](const QImage &image) {
        int count = 0;
        for (int y = place.top(); y < place.bottom(); y += 2)
            for (int x = place.left(); x < place.right(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                count += c.saturation() > 80 && c.value() > 60;
            }
        return count;
    };
    const int onScreen = coloured(preview);
    const int onPaper = coloured(printed);
    QVERIFY2(onScreen > 20, qPrintable(QString::number(onScreen)));
    // The two renderers smooth edges differently, so the counts may differ by a fifth plus 5: with
    // 1000 on screen, the paper may have 795 to 1205.
    QVERIFY2(std::abs(onPaper - onScreen) <= onScreen / 5 + 5, qPrintable(QStringLiteral("%1 %2").arg(onScreen).arg(onPaper)));
    if (ChartType(type) == ChartType::Bar) {
        // Along lines just above the axis the five bars stand apart: five coloured runs (a value
        // written inside a bar splits it on the lines it crosses).
        int runs = 1000;
        for (int y = place.top() + int(place.height() * 0.7); y < place.top() + int(place.height() * 0.78); ++y) {
            int onLine = 0;
            bool inBar = false;
            for (int x = place.left(); x < place.right(); ++x) {
                const QColor c = preview.pixelColor(x, y);
                const bool bar = c.saturation() > 80 && c.value() > 60;
                onLine += bar && !inBar;
                inBar = bar;
            }
            // A label can split a bar and add runs but does not take any away, so the smallest
            // count over the lines is the number of bars. The start value of 1000 is merely higher
            // than any real count.
            runs = std::min(runs, onLine);
        }
        QCOMPARE(runs, 5);
    }
}

// In a build with Qt Widgets the macro creates the QApplication that the windows need. The moc
// file is included because the Q_OBJECT class is declared in a source file instead of a header.
QTEST_MAIN(tst_TReportDlgForm)
#include "tst_TReportDlgForm.moc"
