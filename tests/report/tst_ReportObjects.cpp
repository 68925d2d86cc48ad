/*
 * Builds small report layouts in memory, prepares them with the report engine over a four-record
 * data set, and checks what comes out. A test goes from layout to prepared report to picture: it
 * first compares the prepared items, then reads pixels or text back, from the preview image and in
 * many cases from a PDF rendered by poppler's command-line tools. At 96 dots per inch the PDF
 * picture has the preview's scale at zoom 1, so one set of points serves both. The tests share a
 * temporary folder for their files and the globally installed chart painter, which is taken away
 * after each test.
 */
#include "tests/text/HostileXml_helper.h"

#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportBarcode.h"
#include "platform/report/ReportChartHost.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TFieldDefs.h"

#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtTest/QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qiv::report;

namespace {

// Sales of shops by year: a shop, a year, an amount, whether it is paid, and a name that holds
// mark-up characters.
std::unique_ptr<TClientDataSet> shopSales()
{
    // Ownership goes to the caller. The engine is handed the bare pointer only, so the caller's
    // variable must live as long as the preparation runs.
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs()->Add(QStringLiteral("门店"), ftString, 10);
    ds->FieldDefs()->Add(QStringLiteral("年份"), ftInteger);
    ds->FieldDefs()->Add(QStringLiteral("金额"), ftFloat);
    ds->FieldDefs()->Add(QStringLiteral("已付"), ftBoolean);
    ds->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
    ds->CreateDataSet();
    // The tests count on these exact records. 1号店 has two amounts for 2025 (10 + 1.5 = 11.5) and
    // one for 2024 (5), 2号店 has none for 2024, and the paid flags alternate from true. The year
    // 2025 comes first here, so a sorted heading can be told from one in record order.
    ds->AppendRecord({QStringLiteral("1号店"), 2025, 10.0, true, QStringLiteral("A<B>&C")});
    ds->AppendRecord({QStringLiteral("1号店"), 2024, 5.0, false, QStringLiteral("乙")});
    ds->AppendRecord({QStringLiteral("2号店"), 2025, 7.0, true, QStringLiteral("丙")});
    ds->AppendRecord({QStringLiteral("1号店"), 2025, 1.5, false, QStringLiteral("丁")});
    // Appending leaves the cursor at the end. Tests start from record 1, and the cross-tab test
    // checks that the cursor is still there afterwards.
    ds->First();
    return ds;
}

ReportObject object(ObjectKind kind, const QRectF &rect, const QString &text = QString())
{
    ReportObject o;
    o.kind = kind;
    o.rect = rect;
    o.text = text;
    return o;
}

// A page whose top margin is where its first band starts, so objects print where they are drawn.
ReportPage pageFrom(double top)
{
    ReportPage page;
    // Layout positions are in design units but the margin is kept in millimetres, hence the
    // division.
    page.topMm = top / kUnitsPerMm;
    return page;
}

// One page: a title band at 20 (height 40) with the objects given, and nothing else.
ReportLayout titleLayout(const QList<ReportObject> &objects)
{
    ReportLayout layout;
    ReportPage page = pageFrom(20);
    // The band covers 20 to 60 in design units, and the page's margin is also 20, so the title
    // needs no shift between drawing and printing.
    page.bands = {{BandType::ReportTitle, 20, 40, {}, {}}};
    page.objects = objects;
    layout.pages.append(page);
    return layout;
}

// One page: a data band at 20 (height 30) over "AfrDBDataset" with the objects given.
ReportLayout dataLayout(const QList<ReportObject> &objects)
{
    ReportLayout layout = titleLayout(objects);
    // Replaces the title band but keeps the margin and the objects. The band prints once for each
    // record, 30 units apart, so an object drawn at 22 comes out at 22, 52, 82 and 112 for the
    // four sales records.
    layout.pages[0].bands = {{BandType::MasterData, 20, 30, QStringLiteral("AfrDBDataset"), {}}};
    return layout;
}

// Registers the data set under the one name the layouts here use. Tests whose layouts read no data
// pass a null pointer. An EReportError from the engine is passed on to the caller.
PreparedReport prepare(const ReportLayout &layout, TDataSet *ds)
{
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), ds);
    return engine.prepare(layout);
}

// Extracts the text of the PDF with pdftotext, the final "-" sending it to standard output. A
// failure returns a message in place of the text: the caller's search then fails and prints the
// reason.
QString pdfText(const QString &pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(run.readAllStandardError());
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The PDF's first page as poppler renders it, at the dots per inch given: at 96 one pixel is one
// design unit.
QImage pdfImage(const QString &pdf, int dpi)
{
    // pdftoppm appends ".png" to this stem itself, and with -singlefile it adds no page number, so
    // the name read back below is known beforehand.
    const QString stem = pdf + QStringLiteral(".page");
    QProcess run;
    run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem});
    // A null image stands for failure. Callers must check for it before reading pixels.
    if (!run.waitForFinished(60000) || run.exitCode() != 0)
        return QImage();
    // The same format whatever the PNG holds, so that pixels can be read and judged alike for the
    // PDF and the preview.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The limits leave room for smoothed edges and slight colour shifts in rendering, where a
// comparison with pure white would fail.
bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 220 && qGreen(pixel) > 220 && qBlue(pixel) > 220;
}

// Judges brightness, not colour: pure red has a gray value of 87 and also counts as dark. Tests
// that must tell a red fill from a black line ask isRed.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 110;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Compares the pixels of the bar code's bar area with zint's bars mapped into the rectangle as
// the painter maps them: the share of pixels that disagree (pixels on a bar's edge are left out)
// and the share that are bars.
QPair<double, double> barAgreement(const QImage &image, double zoom, const ReportBarcode &code, const QRectF &rect, bool square)
{
    // zint's bars where the code is put: stretched across, above the line of its text.
    const ReportBarcode::Placement place = code.placement(rect);
    const double sx = place.sx;
    const double sy = place.sy;
    const QPointF origin = place.origin;
    QList<QRectF> bars;
    // The sampled strip runs from the highest bar top to the lowest line that every bar still
    // reaches, so it takes the smallest bottom. Some bars of an EAN-13 are longer than the rest
    // and reach down beside the digits, where bars and text would mix.
    double top = 1e9, bottom = 1e9;
    for (const QRectF &bar : code.bars()) {
        const QRectF mapped(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy);
        bars.append(mapped);
        top = std::min(top, mapped.top());
        bottom = std::min(bottom, mapped.bottom());
    }
    // A matrix code is made of many small rectangles, and the smallest bottom would end the strip
    // near the first row. The height of the whole symbol is used instead.
    if (square)
        bottom = origin.y() + code.size().height() * sy;
    int sampled = 0, wrong = 0, dark = 0;
    // One pixel expressed in design units: at zoom 2 it is 0.5.
    const double edge = 1.0 / zoom;
    for (int py = int(top * zoom); py < int(bottom * zoom); ++py)
        for (int px = int(rect.left() * zoom); px < int(rect.right() * zoom); ++px) {
            // The centre of the pixel, taken back to design units, since the bars are kept in
            // those.
            const QPointF at((px + 0.5) / zoom, (py + 0.5) / zoom);
            bool inside = false, near = false;
            for (const QRectF &bar : bars) {
                // Grown by a pixel the bar takes in its surroundings, shrunk by a pixel it leaves
                // its core. A point in the first but not in the second lies on an edge, where
                // smoothing may give any shade.
                if (bar.adjusted(-edge, -edge, edge, edge).contains(at)) {
                    if (bar.adjusted(edge, edge, -edge, -edge).contains(at))
                        inside = true;
                    else
                        near = true;
                }
            }
            // A core hit wins over an edge: where two rectangles touch, a pixel on the border of
            // one may lie well inside the other and is still judged.
            if (near && !inside)
                continue;
            ++sampled;
            const QRgb pixel = image.pixel(px, py);
            dark += inside;
            // Counts both kinds of error, a bar that is missing and ink where paper should be. The
            // strip spans the object's full width, so ink beside the bars is noticed too.
            if (inside != isDark(pixel))
                ++wrong;
        }
    // Nothing sampled is reported as total disagreement, which fails the caller's limit and avoids
    // dividing by zero.
    if (sampled == 0)
        return {1, 0};
    return {double(wrong) / sampled, double(dark) / sampled};
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Adding a test means declaring it here. The folder is shared by all tests,
// so the files written into it have names of their own, and it is deleted with the object.
class tst_ReportObjects : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void crossTabSumsRowsAndColumns();
    void crossTabNamesAMissingField();
    void crossTabMovesWhatStandsUnderIt_data();
    void crossTabMovesWhatStandsUnderIt();
    void checkBoxShowsAFieldsTruth();
    void memoFieldPrintsItsText();
    void textTruth_data();
    void textTruth();
    void richTextKeepsItsMarkupAndEscapesValues();
    void shapesDrawTheirOutlines_data();
    void shapesDrawTheirOutlines();
    void barCodesDrawZintsBars_data();
    void barCodesDrawZintsBars();
    void barCodeTextStaysInsideItsFrame_data();
    void barCodeTextStaysInsideItsFrame();
    void badBarCodeDataIsToldOnThePage();
    void chartIsDrawnByTheChartPainter();
    void preparedPagesReadBackAsTheyPaint();
    void brokenPreparedFilesAreRefused_data();
    void brokenPreparedFilesAreRefused();
    void picturesComeFromPlainFilesOnly_data();
    void picturesComeFromPlainFilesOnly();

private:
    QTemporaryDir m_dir;
};

// Qt Test calls this after each test function and each data row, also when a check failed and the
// test returned early. The painter must go because it is global and may refer to local variables
// of the test that set it, and because other tests expect none.
void tst_ReportObjects::cleanup()
{
    setChartPainter({});
}

// Checks the sums, the order of headings, the empty cells and the table's growth. Object text
// becomes the corner cell, and object height and width become the size of one cell.
void tst_ReportObjects::crossTabSumsRowsAndColumns()
{
    auto ds = shopSales();
    ReportObject cross = object(ObjectKind::CrossTab, QRectF(30, 25, 80, 20), QStringLiteral("门店\\年份"));
    cross.dataSet = QStringLiteral("AfrDBDataset");
    cross.rowField = QStringLiteral("门店");
    cross.columnField = QStringLiteral("年份");
    cross.valueField = QStringLiteral("金额");
    cross.frame = FrameAll;
    ReportLayout layout = titleLayout({cross});
    // The summary's memo prints below the whole table, however tall it grew.
    layout.pages[0].bands.append({BandType::ReportSummary, 70, 20, {}, {}});
    // Drawn at 72, well inside the space the grown table needs, so it can only print clear of the
    // table if the summary band is pushed down.
    layout.pages[0].objects.append(object(ObjectKind::Memo, QRectF(30, 72, 200, 16), QStringLiteral("表后")));
    const PreparedReport report = prepare(layout, ds.get());
    const QList<QStringList> rows = ReportExport::rows(report).first();
    // A heading row, two shops, the row of totals, and the memo after the table, which the export
    // lists as a row of its own.
    QCOMPARE(rows.size(), 5);
    // The years stand in rising order although the first record is of 2025.
    QCOMPARE(rows[0], (QStringList{QStringLiteral("门店\\年份"), QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("合计")}));
    QCOMPARE(rows[1], (QStringList{QStringLiteral("1号店"), QStringLiteral("5"), QStringLiteral("11.5"), QStringLiteral("16.5")}));
    // No sale of 2号店 in 2024 gives an empty cell, not a "0". The missing value adds nothing to the
    // totals: 11.5 + 7 = 18.5 for 2025, and 16.5 + 7 = 23.5 in the corner.
    QCOMPARE(rows[2], (QStringList{QStringLiteral("2号店"), QString(), QStringLiteral("7"), QStringLiteral("7")}));
    QCOMPARE(rows[3], (QStringList{QStringLiteral("合计"), QStringLiteral("5"), QStringLiteral("18.5"), QStringLiteral("23.5")}));
    QCOMPARE(rows[4], QStringList{QStringLiteral("表后")});
    const PreparedItem &after = report.pages[0].items.last();
    // The table starts at 25 and has four rows of 20, so the memo may not begin above 105.
    QVERIFY2(after.rect.top() >= 25 + 4 * 20, qPrintable(QString::number(after.rect.top())));
    // The cursor was not moved.
    QCOMPARE(ds->RecNo(), 1);

    const QString pdf = m_dir.filePath(QStringLiteral("交叉表.pdf"));
    ReportPainter::writePdf(report, pdf);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("23.5")) && text.contains(QStringLiteral("2号店")) && text.contains(QStringLiteral("合计")),
             qPrintable(text));
}

void tst_ReportObjects::crossTabNamesAMissingField()
{
    auto ds = shopSales();
    ReportObject cross = object(ObjectKind::CrossTab, QRectF(30, 25, 80, 20));
    // The row and value fields exist and only the column field does not, so the message has to
    // single out that one. The cross-tab names no data set itself; the data band added below names
    // one.
    cross.rowField = QStringLiteral("门店");
    cross.columnField = QStringLiteral("月份");
    cross.valueField = QStringLiteral("金额");
    ReportLayout layout = titleLayout({cross});
    layout.pages[0].bands.append({BandType::MasterData, 100, 20, QStringLiteral("AfrDBDataset"), {}});
    try {
        prepare(layout, ds.get());
        // Reached only if the preparation raised nothing, which must count as a failure.
        QFAIL("prepared");
    } catch (const EReportError &e) {
        QVERIFY2(e.Message.contains(QStringLiteral("“月份”")), qPrintable(e.Message));
    }
}

// The cross-tab is drawn as a table of three rows of three cells (30..270 by 25..85, as the
// designer shows it) and prints as the whole table, here four rows of 20 and four columns of 80
// (30..350 by 25..105): what was drawn under the drawn table prints under the table, what was
// drawn beside it prints beside the table, as far from it as drawn.
void tst_ReportObjects::crossTabMovesWhatStandsUnderIt_data()
{
    QTest::addColumn<QRectF>("drawn");
    QTest::addColumn<QPointF>("printed");
    // The table grows from three rows to four, ending at 105 instead of 85. An object 5 units
    // below the drawn table must stay 5 below the printed one: 90 becomes 110.
    QTest::newRow("under its first cell") << QRectF(30, 90, 100, 16) << QPointF(30, 90.0 + 20);
    // Spans 300 to 340, right of the drawn table's edge at 270 but within the printed one's at
    // 350. Left at 90 it would lie on the last row (85 to 105), so it moves down with the rest.
    QTest::newRow("under a column the table grew into") << QRectF(300, 90, 40, 12) << QPointF(300, 90.0 + 20);
    // Starts at 360, clear of the printed edge at 350, and is lower than the drawn table. Nothing
    // reaches it, so it stays.
    QTest::newRow("right of where the table grows to") << QRectF(360, 90, 60, 16) << QPointF(360, 90);
    // Five units right of the drawn edge at 270, it must come out five units right of 350, at 355.
    QTest::newRow("beside the drawn table") << QRectF(275, 25, 60, 16) << QPointF(275.0 + 80, 25);
    // Its top at 70 is still above the drawn table's bottom at 85, so it counts as beside the
    // table and moves right, not down.
    QTest::newRow("beside its lower rows") << QRectF(290, 70, 60, 16) << QPointF(290.0 + 80, 70);
    // The paper (210 mm, margins of 10 mm) ends at about 756: moved right by 80 it would print nowhere.
    QTest::newRow("pushed past the paper's right edge") << QRectF(690, 25, 60, 16) << QPointF();
}

void tst_ReportObjects::crossTabMovesWhatStandsUnderIt()
{
    QFETCH(QRectF, drawn);
    QFETCH(QPointF, printed);
    auto ds = shopSales();
    ReportObject cross = object(ObjectKind::CrossTab, QRectF(30, 25, 80, 20));
    cross.dataSet = QStringLiteral("AfrDBDataset");
    cross.rowField = QStringLiteral("门店");
    cross.columnField = QStringLiteral("年份");
    cross.valueField = QStringLiteral("金额");
    // The memo is listed before the cross-tab, so its place depends on an object that comes later
    // in the list.
    ReportLayout layout = titleLayout({object(ObjectKind::Memo, drawn, QStringLiteral("在此")), cross});
    // The title band must reach down to 120 to hold objects drawn as low as 90 plus their height.
    // The helper's height of 40 would end at 60.
    layout.pages[0].bands[0].height = 100;
    // A band after it starts below everything the first one printed.
    layout.pages[0].bands.append({BandType::ReportSummary, 120, 20, {}, {}});
    layout.pages[0].objects.append(object(ObjectKind::Memo, QRectF(30, 122, 200, 16), QStringLiteral("表后")));
    // A null point in the data row means that no printed place exists. The real positions in the
    // table are never (0, 0), so the two cannot be confused.
    if (printed.isNull()) {
        // Not lost unseen: the report is refused, naming the object and what pushed it.
        try {
            prepare(layout, ds.get());
            QFAIL("prepared");
        } catch (const EReportError &e) {
            // The top is written as 25 in the expected text because the one row that gets here is
            // drawn at 25; only the left edge is filled in from the data.
            QVERIFY2(e.Message.startsWith(QStringLiteral("“报表标题”栏中的文本（左 %1，上 25）：").arg(drawn.left())), qPrintable(e.Message));
            QVERIFY2(e.Message.contains(QStringLiteral("交叉表")) && e.Message.contains(QStringLiteral("纸的右边")), qPrintable(e.Message));
        }
        return;
    }
    const PreparedReport report = prepare(layout, ds.get());
    // A constant reference, not a copy: the loop below tells the memo from the cells by its
    // address, which works only within the same list.
    const QList<PreparedItem> &items = report.pages[0].items;
    const auto memo = std::find_if(items.cbegin(), items.cend(), [](const PreparedItem &i) { return i.text == QStringLiteral("在此"); });
    // Must come before the first use of the iterator, as the end of the list may not be
    // dereferenced.
    QVERIFY(memo != items.cend());
    QCOMPARE(memo->rect.topLeft(), printed);
    QCOMPARE(memo->rect.size(), drawn.size());
    // Over no cell of the table.
    for (const PreparedItem &item : items)
        if (&item != &*memo && item.text != QStringLiteral("表后"))
            QVERIFY2(!item.rect.intersects(memo->rect), qPrintable(item.text));
    const PreparedItem &after = items.last();
    QCOMPARE(after.text, QStringLiteral("表后"));
    // The summary starts after the lowest thing the title band printed, which may be the moved
    // memo and not the table: pushed to 110 with a height of 16, it ends at 126.
    QVERIFY2(after.rect.top() >= memo->rect.bottom(), qPrintable(QString::number(after.rect.top())));
}

// One check box in a data band gives one item per record, so the list of states must follow the
// alternating paid flags of the records.
void tst_ReportObjects::checkBoxShowsAFieldsTruth()
{
    auto ds = shopSales();
    const PreparedReport report = prepare(dataLayout({object(ObjectKind::CheckBox, QRectF(40, 22, 24, 24), QStringLiteral("[\"已付\"]"))}), ds.get());
    QList<bool> checked;
    for (const PreparedItem &item : report.pages[0].items)
        checked << item.checked;
    QCOMPARE(checked, (QList<bool>{true, false, true, false}));
    // The tick is drawn in the box of a true record only, on the preview and in the PDF.
    auto tickAt = [](const PreparedItem &item) { return (item.rect.topLeft() + QPointF(0.42 * 24, 0.75 * 24)).toPoint(); };
    // The lambda above picks a point 0.42 across and 0.75 down the box of 24, about (10, 18) from
    // its corner, where the tick has ink and an empty box does not.
    const QImage image = ReportPainter::pageImage(report.pages[0], 1);
    QVERIFY(isDark(image.pixel(tickAt(report.pages[0].items[0]))));
    QVERIFY(isWhite(image.pixel(tickAt(report.pages[0].items[1]))));
    const QString pdf = m_dir.filePath(QStringLiteral("复选框.pdf"));
    ReportPainter::writePdf(report, pdf);
    // At 96 dots per inch the points computed for the preview hold for the PDF too. Records three
    // and four are used here, one ticked and one not, so all four records are looked at once.
    const QImage printed = pdfImage(pdf, 96);
    QVERIFY(!printed.isNull());
    QVERIFY(isDark(printed.pixel(tickAt(report.pages[0].items[2]))));
    QVERIFY(isWhite(printed.pixel(tickAt(report.pages[0].items[3]))));
}

void tst_ReportObjects::memoFieldPrintsItsText()
{
    TClientDataSet ds;
    ds.FieldDefs()->Add(QStringLiteral("备注"), ftMemo);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("第一行\n第二行")});
    ds.First();
    // A QR code can hold Chinese text and a line break, which a Code 39 cannot, so the field's
    // full text can be checked in a bar code as well.
    ReportObject code = object(ObjectKind::BarCode, QRectF(40, 22, 200, 26), QStringLiteral("[\"备注\"]"));
    code.barcode = BarcodeType::QrCode;
    const PreparedReport report =
        prepare(dataLayout({object(ObjectKind::Memo, QRectF(260, 22, 200, 26), QStringLiteral("[\"备注\"]")), code}), &ds);
    // Items come in the order of the page's objects, the memo first. Both must hold the field's
    // content with its line break, not a placeholder for the field's type.
    QCOMPARE(report.pages[0].items[0].text, QStringLiteral("第一行\n第二行"));
    QCOMPARE(report.pages[0].items[1].text, QStringLiteral("第一行\n第二行"));
}

void tst_ReportObjects::textTruth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("truth");
    QTest::newRow("True") << QStringLiteral("True") << true;
    QTest::newRow("False") << QStringLiteral("False") << false;
    QTest::newRow("one") << QStringLiteral("1") << true;
    QTest::newRow("zero") << QStringLiteral("0") << false;
    // Numbers are judged by value and surrounding blanks are ignored, so this is a zero although
    // the text is not "0".
    QTest::newRow("zero point zero") << QStringLiteral(" 0.0 ") << false;
    QTest::newRow("negative") << QStringLiteral("-2") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("否") << QStringLiteral("否") << false;
    QTest::newRow("是") << QStringLiteral("是") << true;
    // Words of denial are matched without regard to case.
    QTest::newRow("no") << QStringLiteral("NO") << false;
    // Text that is neither a number nor a known denial counts as true, and so does any number but
    // zero.
    QTest::newRow("a word") << QStringLiteral("已付") << true;
}

void tst_ReportObjects::textTruth()
{
    QFETCH(QString, text);
    QFETCH(bool, truth);
    QCOMPARE(isTrueText(text), truth);
}

// The mark-up in the object's text is the layout's and stays as it is, while a field's value is
// data and must appear literally. Without escaping, the "<B>" in the first record's name would be
// taken for a tag and vanish from the print.
void tst_ReportObjects::richTextKeepsItsMarkupAndEscapesValues()
{
    auto ds = shopSales();
    const PreparedReport report = prepare(dataLayout({object(ObjectKind::RichText, QRectF(40, 22, 400, 26), QStringLiteral("<b>名称：</b><i>[\"名称\"]</i>"))}), ds.get());
    QCOMPARE(report.pages[0].items[0].kind, PreparedItem::RichText);
    // Of the stored name A<B>&C the three special characters are escaped, and the b and i tags
    // around it are left alone.
    QCOMPARE(report.pages[0].items[0].text, QStringLiteral("<b>名称：</b><i>A&lt;B&gt;&amp;C</i>"));
    const QString pdf = m_dir.filePath(QStringLiteral("富文本.pdf"));
    ReportPainter::writePdf(report, pdf);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("名称：A<B>&C")) && text.contains(QStringLiteral("名称：丁")), qPrintable(text));
    // The exports take its plain text.
    QCOMPARE(ReportExport::rows(report).first().first(), QStringList{QStringLiteral("名称：A<B>&C")});
    // Laid out in design units: ten points of text stay within the 26 units of the object.
    const QImage image = ReportPainter::pageImage(report.pages[0], 1);
    // Stays 0 if nothing dark is found, which fails the lower limit. The rows scanned, 20 to 49,
    // go just past the object's bottom at 48 but stop before the next record's text at 52.
    int inkBottom = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 40; x < 440; ++x)
            if (isDark(image.pixel(x, y)))
                inkBottom = y;
    QVERIFY2(inkBottom > 25 && inkBottom < 48, qPrintable(QString::number(inkBottom)));
}

void tst_ReportObjects::shapesDrawTheirOutlines_data()
{
    // The shape fills 100,100 100x60 in red with a black outline; the points say what is seen
    // there: 0 paper, 1 the red fill, 2 ink (outline or fill).
    QTest::addColumn<int>("shape");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("seen");
    // The corner tells the shapes apart: a rectangle has ink there, a rounded one has paper.
    const QPoint centre(150, 130), corner(101, 101), topMiddle(150, 100), leftMiddle(100, 130);
    QTest::newRow("rectangle") << int(ShapeType::Rectangle) << QList<QPoint>{centre, corner, QPoint(198, 158)} << QList<int>{1, 2, 2};
    QTest::newRow("round rectangle") << int(ShapeType::RoundRect) << QList<QPoint>{centre, corner, topMiddle, leftMiddle}
                                     << QList<int>{1, 0, 2, 2};
    // The point (106, 106) is within the bounding rectangle but outside the ellipse with radii 50
    // and 30: (44/50)² + (24/30)² is about 1.41, more than 1.
    QTest::newRow("ellipse") << int(ShapeType::Ellipse) << QList<QPoint>{centre, QPoint(106, 106), topMiddle, QPoint(199, 130)}
                             << QList<int>{1, 0, 2, 2};
    // The apex is at the top middle. Ten units below it the sides are only about 8 units from the
    // centre line, so x 110 and x 190 are paper.
    QTest::newRow("triangle") << int(ShapeType::Triangle) << QList<QPoint>{centre, QPoint(110, 110), QPoint(190, 110), QPoint(150, 101), QPoint(102, 159)}
                              << QList<int>{1, 0, 0, 2, 2};
    // Diagonals have no inside: at x 120 the line down is at y 112, the line up at y 148.
    QTest::newRow("diagonal down") << int(ShapeType::DiagonalDown) << QList<QPoint>{QPoint(120, 112), QPoint(120, 148), centre}
                                   << QList<int>{2, 0, 2};
    QTest::newRow("diagonal up") << int(ShapeType::DiagonalUp) << QList<QPoint>{QPoint(120, 112), QPoint(120, 148), centre}
                                 << QList<int>{0, 2, 2};
}

void tst_ReportObjects::shapesDrawTheirOutlines()
{
    QFETCH(int, shape);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, seen);
    ReportObject o = object(ObjectKind::Shape, QRectF(100, 100, 100, 60));
    // The shape travels through the data table as a plain int, and is turned back into the
    // enumeration here.
    o.shape = ShapeType(shape);
    o.fill = Qt::red;
    o.frameWidth = 2;
    ReportLayout layout = titleLayout({o});
    // The helper's title band ends at 60, above the shape. It is replaced by one from 90 to 170,
    // and the page's margin is moved along with it.
    layout.pages[0].bands[0] = {BandType::ReportTitle, 90, 80, {}, {}};
    layout.pages[0].topMm = 90 / kUnitsPerMm;
    const PreparedReport report = prepare(layout, nullptr);
    // Where the band puts it: the title band starts at the page's top margin.
    const QPointF shift = report.pages[0].items[0].rect.topLeft() - QPointF(100, 100);
    // The number in the name gives each shape its own file in the shared folder.
    const QString pdf = m_dir.filePath(QStringLiteral("图形%1.pdf").arg(shape));
    ReportPainter::writePdf(report, pdf);
    const QImage printed = pdfImage(pdf, 96);
    QVERIFY(!printed.isNull());
    for (const QImage &image : {ReportPainter::pageImage(report.pages[0], 1), printed}) {
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QRgb pixel = image.pixel((points[i] + shift).toPoint());
            // Ink is anything that is not white, so a point near the outline passes whether the
            // black line or the red fill covers it.
            const bool ok = seen[i] == 0 ? isWhite(pixel) : seen[i] == 1 ? isRed(pixel) : !isWhite(pixel);
            QVERIFY2(ok, qPrintable(QStringLiteral("point %1: rgb %2,%3,%4").arg(i).arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel))));
        }
    }
}

void tst_ReportObjects::barCodesDrawZintsBars_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("Code 39") << int(BarcodeType::Code39) << QStringLiteral("QIV-39") << QRectF(40, 30, 480, 80);
    QTest::newRow("Code 128") << int(BarcodeType::Code128) << QStringLiteral("Qiv-2026") << QRectF(40, 30, 480, 80);
    // Twelve digits are given. The thirteenth digit of an EAN-13 is a check digit worked out from
    // the others, and the item's text is expected to stay as entered.
    QTest::newRow("EAN-13") << int(BarcodeType::Ean13) << QStringLiteral("690123456789") << QRectF(40, 30, 380, 100);
    // An even number of digits, because this code packs them in pairs.
    QTest::newRow("ITF") << int(BarcodeType::Itf) << QStringLiteral("12345678") << QRectF(40, 30, 400, 80);
    QTest::newRow("QR") << int(BarcodeType::QrCode) << QStringLiteral("报表 Qiv 2026") << QRectF(40, 30, 200, 200);
}

// Lets the painter and ReportBarcode answer for each other: the bars that the class computes for
// the data are compared, pixel by pixel, with what was really drawn on the preview and in the PDF.
void tst_ReportObjects::barCodesDrawZintsBars()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(QRectF, rect);
    auto ds = shopSales();
    // The data comes from the records: the literal text around the field is kept.
    ReportLayout layout;
    ReportPage page;
    // Tall enough for the largest rectangle in the table, the QR code, which ends at 230.
    page.bands = {{BandType::ReportTitle, 0, 300, {}, {}}};
    ReportObject code = object(ObjectKind::BarCode, rect, QStringLiteral("[DATA]"));
    code.barcode = BarcodeType(type);
    page.objects = {code};
    layout.pages.append(page);
    ReportEngine engine;
    // No data source is registered: the text in brackets is resolved from this variable.
    engine.setVariables({{QStringLiteral("DATA"), data}});
    const PreparedReport report = engine.prepare(layout);
    const PreparedItem &item = report.pages[0].items[0];
    QCOMPARE(item.text, data);
    const ReportBarcode expected(BarcodeType(type), data);
    QVERIFY2(expected.isValid(), qPrintable(expected.error()));
    // A minimum number of bars, as an almost empty code would agree with almost any picture.
    QVERIFY(expected.bars().size() > 10);
    const bool square = type == int(BarcodeType::QrCode);
    const QString pdf = m_dir.filePath(QStringLiteral("条码%1.pdf").arg(type));
    ReportPainter::writePdf(report, pdf);
    // 192 dots per inch is two pixels per design unit, the same scale as the preview image at zoom
    // 2.
    const QImage printed = pdfImage(pdf, 192);
    QVERIFY(!printed.isNull());
    const QList<QPair<QImage, double>> renderings = {{ReportPainter::pageImage(report.pages[0], 2), 2.0}, {printed, 2.0}};
    for (const auto &[image, zoom] : renderings) {
        // The rectangle comes from the prepared item, not the data row, because the page's margin
        // may have moved the object.
        const auto [wrong, dark] = barAgreement(image, zoom, expected, item.rect, square);
        QVERIFY2(wrong < 0.01, qPrintable(QStringLiteral("%1 of the pixels disagree with zint").arg(wrong)));
        // Bars and gaps share the area in a real code. A share outside these limits would mean
        // that the strip sampled was nearly blank or nearly solid.
        QVERIFY2(dark > 0.2 && dark < 0.8, qPrintable(QString::number(dark)));
    }
}

void tst_ReportObjects::barCodeTextStaysInsideItsFrame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("zoom");
    // The sizes the designer gives a new bar code and those of low detail bands, at the
    // preview's zooms.
    QTest::newRow("Code 128, a new object at 100 %") << int(BarcodeType::Code128) << QStringLiteral("12345678") << QSizeF(200, 60) << 1.0;
    QTest::newRow("EAN-13, a new object") << int(BarcodeType::Ean13) << QStringLiteral("690123456789") << QSizeF(200, 60) << 2.0;
    QTest::newRow("EAN-13, low band") << int(BarcodeType::Ean13) << QStringLiteral("690123456789") << QSizeF(160, 40) << 1.0;
    QTest::newRow("EAN-13, narrow and tall") << int(BarcodeType::Ean13) << QStringLiteral("690123456789") << QSizeF(110, 150) << 2.0;
    QTest::newRow("Code 128, order number") << int(BarcodeType::Code128) << QStringLiteral("SO-20261216-0042") << QSizeF(260, 36) << 2.0;
    QTest::newRow("Code 128, descenders, long and low") << int(BarcodeType::Code128) << QStringLiteral("Pkg-2026-jpy") << QSizeF(400, 40) << 2.0;
    QTest::newRow("Code 128, descenders, small") << int(BarcodeType::Code128) << QStringLiteral("Pkg-2026-jpy") << QSizeF(100, 40) << 1.0;
    QTest::newRow("Code 39") << int(BarcodeType::Code39) << QStringLiteral("QIV-39") << QSizeF(240, 40) << 1.5;
    QTest::newRow("ITF") << int(BarcodeType::Itf) << QStringLiteral("12345678") << QSizeF(200, 40) << 2.0;
}

// A framed bar code as the preview shows it, drawn in blue inside a black frame: its
// human-readable line stands whole above the frame's bottom line, clear of its side lines,
// and keeps a readable height.
void tst_ReportObjects::barCodeTextStaysInsideItsFrame()
{
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(QSizeF, size);
    QFETCH(double, zoom);
    const ReportBarcode code(BarcodeType(type), data);
    QVERIFY2(code.isValid(), qPrintable(code.error()));
    // The item is filled in by hand and painted without the engine, so only the painting is tested
    // and the code sits exactly at (20, 20), with 20 units of paper on each side.
    PreparedItem item;
    item.kind = PreparedItem::BarCode;
    item.barcode = BarcodeType(type);
    item.text = data;
    item.rect = QRectF(QPointF(20, 20), size);
    item.color = Qt::blue;
    item.frame = FrameAll;
    const QImage page = ReportPainter::pageImage({size + QSizeF(40, 40), false, {item}}, zoom);
    // White paper and the black frame have equal red and blue, so neither passes, while the blue
    // ink does, even where smoothing makes it paler.
    auto blue = [&](int x, int y) {
        const QRgb p = page.pixel(x, y);
        return qBlue(p) > qRed(p) + 60;
    };
    // The text is the blue that no bar covers.
    const ReportBarcode::Placement place = code.placement(item.rect, item.frameWidth);
    const double sx = place.sx;
    const double sy = place.sy;
    // Each bar is widened to whole pixels and by one pixel more, so that its smoothed edge does
    // not pass for text.
    QRegion bars;
    for (const QRectF &bar : code.bars())
        bars += QRectF((item.rect.left() + bar.x() * sx) * zoom, (item.rect.top() + bar.y() * sy) * zoom, bar.width() * sx * zoom,
                       bar.height() * sy * zoom)
                    .toAlignedRect()
                    .adjusted(-1, -1, 1, 1);
    // The rows and columns the frame's line covers.
    const QRect frame((item.rect.topLeft() * zoom).toPoint(), (item.rect.bottomRight() * zoom).toPoint());
    // Half the line's width in pixels, since the line straddles the rectangle's edge, and at least
    // one. A line of 1 at zoom 1 gives 0.5, which rounds to 1.
    const int line = std::max(1, int(std::lround(item.frameWidth * zoom / 2)));
    QList<QPoint> onTheFrame;
    for (int x = frame.left() - line; x < frame.right() + line; ++x)
        for (int y = frame.bottom() - line; y < frame.bottom() + line; ++y)
            if (blue(x, y) && !bars.contains(QPoint(x, y)))
                onTheFrame.append({x, y});
    // Down the sides only the outermost and innermost columns of each line are looked at. With a
    // half width of 1 these are all the columns the line has.
    for (int y = frame.top(); y < frame.bottom(); ++y)
        for (int x : {frame.left() - line, frame.left() + line - 1, frame.right() - line, frame.right() + line - 1})
            if (blue(x, y) && !bars.contains(QPoint(x, y)))
                onTheFrame.append({x, y});
    // The message uses value(0), which gives a default point for an empty list, so building it is
    // harmless when nothing was found.
    QVERIFY2(onTheFrame.isEmpty(), qPrintable(QStringLiteral("the frame's line runs through the code at %1, %2")
                                                   .arg(onTheFrame.value(0).x()).arg(onTheFrame.value(0).y())));
    // The starting values cross over, so the first text pixel sets both. If none is found, bottom
    // stays at -1 and the check below reports that the text is missing.
    int top = page.height();
    int bottom = -1;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (blue(x, y) && !bars.contains(QPoint(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY2(bottom >= 0, "no human-readable text");
    // Its glyphs read: a digit stands some seven tenths of the font's size, and the font is of the
    // readable size where the object has two fifths of its height for it.
    const double font = std::min(ReportBarcode::kReadableTextSize, 0.4 * (size.height() - 2 * item.frameWidth));
    // For example, an object 40 high with a line of 1 leaves 38 units, of which two fifths are
    // 15.2, unless the readable size is smaller. A digit is then 0.7 of that, times the zoom.
    const double digit = 0.7 * font * zoom;
    // Both end rows hold ink, hence the + 1. The margin of a fifth allows for rounding and for
    // fonts whose digits are somewhat lower.
    QVERIFY2(bottom - top + 1 >= 0.8 * digit, qPrintable(QStringLiteral("the text is %1 dots high, not %2").arg(bottom - top + 1).arg(digit)));
}

void tst_ReportObjects::badBarCodeDataIsToldOnThePage()
{
    // EAN-13 takes digits only, so letters must be refused with a message that quotes them. Empty
    // data is refused for Code 128 too, though it takes any ordinary text.
    const ReportBarcode letters(BarcodeType::Ean13, QStringLiteral("ABC"));
    QVERIFY(!letters.isValid());
    QVERIFY2(letters.error().startsWith(QStringLiteral("条码数据“ABC”无法编码")), qPrintable(letters.error()));
    QVERIFY(!ReportBarcode(BarcodeType::Code128, QString()).isValid());
    ReportObject code = object(ObjectKind::BarCode, QRectF(40, 25, 300, 30), QStringLiteral("ABC"));
    code.barcode = BarcodeType::Ean13;
    // Unlike a missing field, data that cannot be encoded does not stop the preparation. The
    // report is still written and the reason prints where the code would stand.
    const PreparedReport report = prepare(titleLayout({code}), nullptr);
    const QString pdf = m_dir.filePath(QStringLiteral("坏条码.pdf"));
    ReportPainter::writePdf(report, pdf);
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("无法编码")), qPrintable(pdfText(pdf)));
}

void tst_ReportObjects::chartIsDrawnByTheChartPainter()
{
    auto ds = shopSales();
    ReportObject chart = object(ObjectKind::Chart, QRectF(30, 25, 300, 30), QStringLiteral("各店金额"));
    chart.chart = ChartType::Pie;
    chart.dataSet = QStringLiteral("AfrDBDataset");
    chart.rowField = QStringLiteral("门店");
    chart.valueField = QStringLiteral("金额");
    // Without a painter the place and the title print.
    PreparedReport report = prepare(titleLayout({chart}), ds.get());
    QVERIFY(report.pages[0].items[0].picture.isNull());
    const QString placeholder = m_dir.filePath(QStringLiteral("无图表.pdf"));
    ReportPainter::writePdf(report, placeholder);
    QVERIFY(pdfText(placeholder).contains(QStringLiteral("各店金额")));

    // The painter's image fills the place, on the preview and on paper.
    QList<ChartRequest> asked;
    // Called while the report is being prepared, which is why the requests can be counted straight
    // afterwards. It captures the local list by reference and so must not be called once this test
    // has returned.
    setChartPainter([&](const ChartRequest &request) {
        asked.append(request);
        QImage image((request.size * request.scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Only the left half is red. A picture that is stretched wrongly, mirrored or cut off
        // would then show the wrong colour at one of the two points checked below.
        painter.fillRect(QRectF(QPointF(0, 0), image.size()).adjusted(0, 0, -image.width() / 2.0, 0), Qt::red);
        return image;
    });
    report = prepare(titleLayout({chart}), ds.get());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].type, ChartType::Pie);
    QCOMPARE(asked[0].title, QStringLiteral("各店金额"));
    // The same object, not a copy of it: the painter reads the very data set registered with the
    // engine.
    QCOMPARE(asked[0].dataSet, ds.get());
    QCOMPARE(asked[0].labelField, QStringLiteral("门店"));
    QCOMPARE(asked[0].valueField, QStringLiteral("金额"));
    QCOMPARE(asked[0].size, QSizeF(300, 30));
    const QString pdf = m_dir.filePath(QStringLiteral("图表.pdf"));
    ReportPainter::writePdf(report, pdf);
    const QImage printed = pdfImage(pdf, 96);
    QVERIFY(!printed.isNull());
    const QRectF place = report.pages[0].items[0].rect;
    for (const QImage &image : {ReportPainter::pageImage(report.pages[0], 1), printed}) {
        // The place is 300 wide, so 75 lies in the middle of the red half and 225 in the middle of
        // the white one.
        QVERIFY(isRed(image.pixel((place.topLeft() + QPointF(75, 15)).toPoint())));
        QVERIFY(isWhite(image.pixel((place.topLeft() + QPointF(225, 15)).toPoint())));
    }

    // The rest of the chart is unchanged, so the missing value field alone must make the
    // preparation fail.
    chart.valueField = QStringLiteral("数量");
    QVERIFY_THROWS_EXCEPTION(EReportError, prepare(titleLayout({chart}), ds.get()));
}

void tst_ReportObjects::preparedPagesReadBackAsTheyPaint()
{
    auto ds = shopSales();
    // Without a painter the chart would have no picture, and the file's handling of a drawn chart
    // would go untested.
    setChartPainter([](const ChartRequest &request) {
        QImage image((request.size * request.scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    });
    QImage photo(20, 10, QImage::Format_RGB32);
    photo.fill(Qt::green);
    const QString photoFile = m_dir.filePath(QStringLiteral("照片.png"));
    QVERIFY(photo.save(photoFile));
    ReportObject shape = object(ObjectKind::Shape, QRectF(300, 25, 40, 30));
    shape.shape = ShapeType::Ellipse;
    shape.fill = Qt::yellow;
    ReportObject code = object(ObjectKind::BarCode, QRectF(350, 25, 60, 60), QStringLiteral("QR [\"门店\"]"));
    code.barcode = BarcodeType::QrCode;
    ReportObject chart = object(ObjectKind::Chart, QRectF(420, 25, 100, 30), QStringLiteral("图"));
    chart.rowField = QStringLiteral("门店");
    chart.valueField = QStringLiteral("金额");
    ReportObject memo = object(ObjectKind::Memo, QRectF(30, 25, 100, 20), QStringLiteral("[\"名称\"]"));
    memo.frame = FrameAll;
    memo.bold = true;
    ReportLayout layout;
    ReportPage page;
    // The band is 90 high so that the tallest object, the QR code from 25 to 85, and the line at
    // 105 both fit. It repeats for each record, so ticks, names and codes differ from one row to
    // the next.
    page.bands = {{BandType::MasterData, 20, 90, QStringLiteral("AfrDBDataset"), {}}};
    page.objects = {memo, object(ObjectKind::RichText, QRectF(140, 25, 100, 20), QStringLiteral("<u>[\"门店\"]</u>")),
                    object(ObjectKind::CheckBox, QRectF(250, 25, 20, 20), QStringLiteral("[\"已付\"]")), shape, code, chart,
                    object(ObjectKind::Picture, QRectF(530, 25, 40, 20), photoFile),
                    object(ObjectKind::Line, QRectF(30, 105, 500, 0))};
    layout.pages.append(page);
    // The angle brackets must be escaped in the XML file and come back unchanged.
    layout.title = QStringLiteral("门店<表>");
    const PreparedReport report = prepare(layout, ds.get());
    const QString file = m_dir.filePath(QStringLiteral("报表页.qpp"));
    ReportExport::write(report, ReportExport::Prepared, file);
    const PreparedReport back = PreparedReportFile::load(file);
    QCOMPARE(back.title, report.title);
    QCOMPARE(back.pages.size(), report.pages.size());
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        QCOMPARE(back.pages[p].size, report.pages[p].size);
        // A differing count ends the test here, so the loop below cannot read past the end of the
        // loaded list.
        QCOMPARE(back.pages[p].items.size(), report.pages[p].items.size());
        for (qsizetype i = 0; i < report.pages[p].items.size(); ++i) {
            // These fields are compared one by one to name what differs. Properties not listed,
            // such as fill, frame and bar code type, are covered by the comparison of the painted
            // pages, which has to match pixel for pixel.
            const PreparedItem &a = report.pages[p].items[i];
            const PreparedItem &b = back.pages[p].items[i];
            QCOMPARE(b.kind, a.kind);
            QCOMPARE(b.rect, a.rect);
            QCOMPARE(b.text, a.text);
            QCOMPARE(b.checked, a.checked);
            QCOMPARE(b.font.bold(), a.font.bold());
        }
        // What counts: the pages look the same.
        QCOMPARE(ReportPainter::pageImage(back.pages[p], 1), ReportPainter::pageImage(report.pages[p], 1));
    }
}

void tst_ReportObjects::brokenPreparedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("xml");
    // A correct beginning, so that a row using it is refused for what follows and not for its
    // head. The size is that of an A4 sheet in design units.
    const QByteArray page = "<QivPreparedReport version=\"1\"><Page width=\"794\" height=\"1123\">";
    // Well-formed XML of the wrong kind: the name of the root element decides, not the version.
    QTest::newRow("a layout file") << QByteArray("<QivReport version=\"1\"/>");
    QTest::newRow("newer version") << QByteArray("<QivPreparedReport version=\"2\"/>");
    QTest::newRow("unknown item") << QByteArray(page + "<Gauge/></Page></QivPreparedReport>");
    QTest::newRow("bad picture") << QByteArray(page + "<Picture><Image>bm90IGEgcG5n</Image></Picture></Page></QivPreparedReport>");
    QTest::newRow("unknown part") << QByteArray(page + "<Chart><Drawing>bm90IGEgcGljdHVyZQ==</Drawing></Chart></Page></QivPreparedReport>");
    QTest::newRow("negative width") << QByteArray(page + "<Text width=\"-3\"/></Page></QivPreparedReport>");
    QTest::newRow("unknown shape") << QByteArray(page + "<Shape shape=\"star\"/></Page></QivPreparedReport>");
    // Cut off in the middle, as a file is when its writing was interrupted.
    QTest::newRow("unclosed") << QByteArray(page + "<Text>");
    QTest::newRow("document type with an entity") << qiv::test::expandingEntityXml(page + "<Text>", "</Text></Page></QivPreparedReport>");
}

void tst_ReportObjects::brokenPreparedFilesAreRefused()
{
    QFETCH(QByteArray, xml);
    try {
        PreparedReportFile::fromXml(xml);
        QFAIL("the file was read");
    } catch (const EReportError &e) {
        // Whatever is wrong, the message has the same beginning, so the user learns which kind of
        // file is at fault before the details.
        QVERIFY2(e.Message.startsWith(QStringLiteral("报表页文件有错")), qPrintable(e.Message));
    }
}

void tst_ReportObjects::picturesComeFromPlainFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("plain file") << "file" << true;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing" << false;
}

void tst_ReportObjects::picturesComeFromPlainFilesOnly()
{
    QFETCH(QString, kind);
    QFETCH(bool, drawn);
    // A folder for each row, not the shared one: all rows use the same file name, and the
    // "missing" row must not find what an earlier row left.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("图.png"));
    if (kind == QLatin1String("file")) {
        QImage photo(20, 10, QImage::Format_RGB32);
        photo.fill(Qt::green);
        QVERIFY(photo.save(name));
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(name));
    }
    // Whoever opens the FIFO to read waits for a writer: the writer here notes that somebody did
    // and lets him go on (an empty read) instead of leaving the preparation waiting for good.
    std::atomic_bool done = false;
    // These flags and the name are captured by reference by the thread, so they are declared
    // before it and it is waited for before they go. They are atomic because both threads use
    // them.
    std::atomic_bool opened = false;
    std::unique_ptr<QThread> writer(QThread::create([&] {
        while (!done) {
            // Opening a FIFO for writing without blocking fails at once while nobody has it open
            // for reading. A valid descriptor therefore proves that a reader is there, and closing
            // it gives that reader an end of file.
            const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            QThread::msleep(5);
        }
    }));
    // Started for the FIFO only. On a plain file the open would succeed without any reader and set
    // the flag wrongly.
    if (kind == QLatin1String("fifo"))
        writer->start();
    const PreparedReport report = prepare(titleLayout({object(ObjectKind::Picture, QRectF(30, 25, 40, 20), name)}), nullptr);
    // Must be set before the wait, as the thread's loop ends on nothing else. For the rows where
    // the thread was not started, the wait returns at once.
    done = true;
    writer->wait();
    QVERIFY2(!opened, "the FIFO was opened");
    // A picture that cannot be taken does not stop the report: the page is still made, only
    // without the image.
    QCOMPARE(report.pages.size(), 1);
    qsizetype pictures = 0;
    for (const PreparedItem &item : report.pages[0].items)
        if (item.kind == PreparedItem::Picture && !item.picture.isNull())
            ++pictures;
    QCOMPARE(pictures, drawn ? 1 : 0);
}

// The macro supplies main and the application object that fonts and painting need. As the class
// with Q_OBJECT is declared in a source file, its generated moc code has to be included after it.
QTEST_MAIN(tst_ReportObjects)
#include "tst_ReportObjects.moc"
