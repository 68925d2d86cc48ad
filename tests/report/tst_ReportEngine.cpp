/*
 * Checks the path of a report from a layout and registered datasets through the engine to prepared
 * pages, and from there to PDF and image. Most tests stop at the prepared pages and compare the
 * texts in them, in printing order where order matters. The PDF test reads its file back with the
 * command-line tools pdfinfo and pdftotext, which must be installed. Expected sums follow from the
 * fixture, where record N has the amount N * 1.5.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportPainter.h"
#include "tests/report/ReportFixture_helper.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace qiv::report;

class tst_ReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void memoTextSplitsIntoParts_data();
    void memoTextSplitsIntoParts();
    void threePagesOfChineseRecordsToPdf();
    void pageFooterAndSummaryCarryPageNumbersAndSums();
    void currentRecordRangeGivesOneRow();
    void cursorIsWhereItWasAfterwards();
    void groupsStartWhenTheConditionChanges();
    void variablesAndExpressionsFillMemos();
    void emptySourcesDeliverNoRows();
    void faultsAreRefusedInWords_data();
    void faultsAreRefusedInWords();
    void detailBandsPrintPerMasterRecord();

private:
    static QStringList texts(const PreparedPage &page);
    static QString pdfText(const QString &pdf, int page);
};

// Keeps the order of the page's items and leaves out those of other kinds, so tests can compare
// whole lists.
QStringList tst_ReportEngine::texts(const PreparedPage &page)
{
    QStringList list;
    for (const PreparedItem &item : page.items)
        if (item.kind == PreparedItem::Text)
            list << item.text;
    return list;
}

// Passes the same number as first and last page, and "-" to have the text on standard output. A
// failure comes back as text, so the caller's check for an expected string fails and can print the
// reason.
QString tst_ReportEngine::pdfText(const QString &pdf, int page)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(30000) || run.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(run.readAllStandardError());
    return QString::fromUtf8(run.readAllStandardOutput());
}

void tst_ReportEngine::memoTextSplitsIntoParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts"); // expressions in [ ]
    QTest::newRow("plain") << QStringLiteral("合计：") << QStringList{QStringLiteral("合计：")};
    QTest::newRow("field") << QStringLiteral("[\"名称\"]") << QStringList{QStringLiteral("[\"名称\"]")};
    QTest::newRow("around") << QStringLiteral("第[Page#]页") << QStringList{QStringLiteral("第"), QStringLiteral("[Page#]"), QStringLiteral("页")};
    // The part ends at the bracket that matches the first one, so the inner pair around the field
    // stays inside the expression.
    QTest::newRow("nested") << QStringLiteral("[SUM([\"金额\"])]元") << QStringList{QStringLiteral("[SUM([\"金额\"])]"), QStringLiteral("元")};
    // A closing bracket within quotes does not end the expression.
    QTest::newRow("bracket in quotes") << QStringLiteral("[\"a]b\"]") << QStringList{QStringLiteral("[\"a]b\"]")};
    // Without its closing bracket the text is no expression and stays one plain part, bracket
    // included.
    QTest::newRow("unclosed") << QStringLiteral("a[b") << QStringList{QStringLiteral("a[b")};
    QTest::newRow("stray close") << QStringLiteral("a]b[c]") << QStringList{QStringLiteral("a]b"), QStringLiteral("[c]")};
}

void tst_ReportEngine::memoTextSplitsIntoParts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QStringList got;
    // The splitter takes off the outer brackets. They are put back here so that the expected lists
    // show which parts are expressions.
    for (const MemoPart &part : splitMemoText(text))
        got << (part.expression ? QLatin1Char('[') + part.text + QLatin1Char(']') : part.text);
    QCOMPARE(got, parts);
}

void tst_ReportEngine::threePagesOfChineseRecordsToPdf()
{
    auto records = qiv::test::salesRecords(100);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    const PreparedReport report = engine.prepare(qiv::test::salesLayout());
    // 100 records fill the pages with 38, 40 and 22 rows.
    QCOMPARE(report.pages.size(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("销售.pdf"));
    ReportPainter::writePdf(report, pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    // The word boundary keeps a count such as 30 from passing as 3.
    QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), "three pages");

    // Page 1 starts with the title, the header and the first record; page 3 ends with the last
    // record and the summary; each page says which it is.
    const QString first = pdfText(pdf, 1);
    QVERIFY2(first.contains(QStringLiteral("销售清单")), qPrintable(first));
    QVERIFY(first.contains(QStringLiteral("编号")));
    // 货品1 is also the start of 货品10, so the character after it is checked too.
    QVERIFY(first.contains(QStringLiteral("货品1 ")) || first.contains(QStringLiteral("货品1\n")));
    QVERIFY(first.contains(QStringLiteral("北京")));
    QVERIFY(first.contains(QStringLiteral("第1页 共3页")));
    QVERIFY(!first.contains(QStringLiteral("货品100")));
    const QString last = pdfText(pdf, 3);
    QVERIFY2(last.contains(QStringLiteral("货品100")), qPrintable(last));
    QVERIFY(last.contains(QStringLiteral("150")));
    QVERIFY(last.contains(QStringLiteral("第3页 共3页")));
    // The sum of 1 to 100 is 5050, and 5050 * 1.5 is 7575.
    QVERIFY(last.contains(QStringLiteral("总计7575")));
    // The title band prints on the first page only.
    QVERIFY(!last.contains(QStringLiteral("销售清单")));

    // The first page as an image: dark text where the title and the first row are, white paper
    // beside it; kept beside the PDF for a look.
    const QImage image = ReportPainter::pageImage(report.pages[0], 1.0);
    // A4 at 96 pixels to the inch: 210 mm gives 794 and 297 mm gives 1123.
    QCOMPARE(image.size(), QSize(794, 1123));
    // Counts pixels darker than middle grey. QRect's bottom() and right() are the last row and
    // column inside it, hence the <= in both loops.
    auto darkIn = [&](const QRect &r) {
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    // The bands start below a top margin of 10 mm, so the heights below are counted from there.
    const double top = 10 * kUnitsPerMm;
    // The title memo covers x 300 to 480 and starts 5 below its band's top. The sampled area lies
    // inside its frame, so the frame's lines do not count as text.
    QVERIFY(darkIn(QRect(305, int(top + 7), 170, 14)) > 40);       // the title's text
    // The title and header bands take 30 each, which puts the first row 60 below the margin; the
    // 名称 column covers x 165 to 315.
    QVERIFY(darkIn(QRect(170, int(top + 60 + 5), 140, 14)) > 40);  // 货品1
    // Four columns of 150 starting at 15 end at 615, so from 650 on the paper must be blank.
    QCOMPARE(darkIn(QRect(650, int(top + 40), 130, 200)), 0);      // right of the last column
    image.save(dir.filePath(QStringLiteral("page1.png")));
    // The temporary directory is deleted with its files when the test returns. Setting this
    // variable to an existing directory keeps a copy of the picture there.
    if (!qEnvironmentVariableIsEmpty("QIV_KEEP_PICTURES"))
        image.save(qEnvironmentVariable("QIV_KEEP_PICTURES") + QStringLiteral("/report-page1.png"));
}

void tst_ReportEngine::pageFooterAndSummaryCarryPageNumbersAndSums()
{
    auto records = qiv::test::salesRecords(100);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    // Of the page's 1123 units about 1047 lie between the margins. Less title, header and footer,
    // 957 remain, room for 38 rows of 25. The next page loses only the footer and has 1017, room
    // for 40.
    const PreparedReport report = engine.prepare(qiv::test::salesLayout());
    // Rows per page follow from the paper: 38 under the title and header, then 40.
    const QStringList one = texts(report.pages[0]);
    // Whole strings are compared here, unlike in the PDF text, so 货品38 cannot match a longer name.
    QVERIFY(one.contains(QStringLiteral("货品38")));
    QVERIFY(!one.contains(QStringLiteral("货品39")));
    double firstPage = 0;
    for (int i = 1; i <= 38; ++i)
        firstPage += i * 1.5;
    // The same SUM stands in the footer and in the summary, but in the footer it covers only the
    // page's own rows: 1111.5 for records 1 to 38.
    QVERIFY2(one.contains(QStringLiteral("第1页 共3页 本页合计%1").arg(firstPage)), qPrintable(one.join(QLatin1Char('|'))));
    double secondPage = 0;
    // Records 39 to 78 add up to 3510; a sum that carried on from page 1 would give 4621.5.
    for (int i = 39; i <= 78; ++i)
        secondPage += i * 1.5;
    QVERIFY(texts(report.pages[1]).contains(QStringLiteral("第2页 共3页 本页合计%1").arg(secondPage)));
    QVERIFY(texts(report.pages[2]).contains(QStringLiteral("总计7575")));
    // The footer sits at the foot of each page, whatever the rows above it.
    for (const PreparedPage &page : report.pages) {
        // The footer's memo is the last item unless another, such as the summary's, comes after
        // it; then it is the one before.
        const PreparedItem &footer = page.items.last().text.startsWith(QStringLiteral("第")) ? page.items.last() : page.items[page.items.size() - 2];
        QVERIFY(footer.text.startsWith(QStringLiteral("第")));
        // Counted up from the paper's lower edge: the 10 mm margin, the band's height of 30, then
        // down again by the 5 that the memo lies below its band's top.
        QCOMPARE(footer.rect.top(), page.size.height() - 10 * kUnitsPerMm - 30 + 5);
    }
}

void tst_ReportEngine::currentRecordRangeGivesOneRow()
{
    auto records = qiv::test::salesRecords(20);
    // The fixture leaves the cursor on record 1, so six steps on is record 7, whose amount is
    // 10.5.
    records->MoveBy(6);
    ReportEngine engine;
    // The third argument limits the source to its current record, so the summary adds up that one
    // row as well.
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get(), true);
    const PreparedReport report = engine.prepare(qiv::test::salesLayout());
    QCOMPARE(report.pages.size(), 1);
    const QStringList list = texts(report.pages[0]);
    QCOMPARE(list.filter(QStringLiteral("货品")), QStringList{QStringLiteral("货品7")});
    QVERIFY(list.contains(QStringLiteral("总计10.5")));
}

void tst_ReportEngine::cursorIsWhereItWasAfterwards()
{
    auto records = qiv::test::salesRecords(60);
    // From record 1 this leads to record 42, neither end of the table, so a cursor left at the
    // start or the end would be noticed.
    records->MoveBy(41);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    engine.prepare(qiv::test::salesLayout());
    QCOMPARE(records->FieldByName(QStringLiteral("编号"))->Value().toInt(), 42);

    // Also when preparing fails half way.
    ReportLayout broken = qiv::test::salesLayout();
    // Object 2 is the first memo of the data band, so the unknown field is met while the rows are
    // being printed. The cursor has to be put back on the way out of the exception too.
    broken.pages[0].objects[2].text = QStringLiteral("[\"没有\"]");
    QVERIFY_THROWS_EXCEPTION(EReportError, engine.prepare(broken));
    QCOMPARE(records->FieldByName(QStringLiteral("编号"))->Value().toInt(), 42);
}

void tst_ReportEngine::groupsStartWhenTheConditionChanges()
{
    // Blocks of three give each city one run of three records, and so three groups.
    auto records = qiv::test::salesRecords(9, 3);
    ReportLayout layout;
    ReportPage page;
    // The last member is the group's condition; a new group starts at the first record where its
    // value differs from the one before.
    page.bands = {{BandType::GroupHeader, 10, 20, {}, QStringLiteral("[\"城市\"]")},
                  {BandType::MasterData, 40, 20, QStringLiteral("AfrDBDataset"), {}},
                  {BandType::GroupFooter, 70, 20, {}, {}}};
    ReportObject head;
    head.rect = QRectF(10, 12, 200, 16);
    head.text = QStringLiteral("城市：[\"城市\"]");
    ReportObject row = head;
    // moveTop keeps the size and moves the copied memo to 42, inside the data band that covers 40
    // to 60.
    row.rect.moveTop(42);
    row.text = QStringLiteral("[\"名称\"]");
    ReportObject foot = head;
    foot.rect.moveTop(72);
    foot.text = QStringLiteral("小计[SUM([\"金额\"])]");
    page.objects = {head, row, foot};
    layout.pages.append(page);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    const QStringList list = texts(engine.prepare(layout).pages[0]);
    // Each subtotal starts afresh: 1.5 times 6, 15 and 24 gives 9, 22.5 and 36.
    QCOMPARE(list, (QStringList{QStringLiteral("城市：北京"), QStringLiteral("货品1"), QStringLiteral("货品2"), QStringLiteral("货品3"),
                                QStringLiteral("小计9"), QStringLiteral("城市：上海"), QStringLiteral("货品4"), QStringLiteral("货品5"),
                                QStringLiteral("货品6"), QStringLiteral("小计22.5"), QStringLiteral("城市：广州"), QStringLiteral("货品7"),
                                QStringLiteral("货品8"), QStringLiteral("货品9"), QStringLiteral("小计36")}));
}

void tst_ReportEngine::variablesAndExpressionsFillMemos()
{
    auto records = qiv::test::salesRecords(2);
    ReportLayout layout = qiv::test::salesLayout();
    layout.pages[0].objects[0].text = QStringLiteral("[城市参数]的销售 [UPPER(\"ab\")]");
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    // A name found among the variables is filled in by the engine and never reaches the evaluator.
    engine.setVariables({{QStringLiteral("城市参数"), QStringLiteral("北京")}});
    QList<QPair<QString, TDataSet *>> asked;
    // Returns a fixed text and records each request, so the test sees what the engine hands over
    // and not how an expression is worked out.
    engine.setEvaluator([&](const QString &expression, TDataSet *ds) {
        asked.append({expression, ds});
        return QStringLiteral("AB");
    });
    const QStringList list = texts(engine.prepare(layout).pages[0]);
    QCOMPARE(list.first(), QStringLiteral("北京的销售 AB"));
    // The layout also has fields, page numbers and sums; one request means that the engine
    // resolves all of those itself.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].first, QStringLiteral("UPPER(\"ab\")"));
    // The title stands outside the data rows, yet its expression still gets the dataset of the
    // page's data band.
    QCOMPARE(asked[0].second, records.get());
}

void tst_ReportEngine::emptySourcesDeliverNoRows()
{
    auto records = qiv::test::salesRecords(3);
    ReportLayout layout = qiv::test::salesLayout();
    // Band 2 is the data band. It now names a source registered without a dataset, which counts as
    // known but empty, so the three records of the other source must not print.
    layout.pages[0].bands[2].dataSet = QStringLiteral("frDBDataSet1");
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    engine.addDataSource(QStringLiteral("frDBDataSet1"), nullptr);
    const PreparedReport report = engine.prepare(layout);
    QCOMPARE(report.pages.size(), 1);
    QVERIFY(texts(report.pages[0]).filter(QStringLiteral("货品")).isEmpty());
    // The summary still prints, and a sum over no rows is 0.
    QVERIFY(texts(report.pages[0]).contains(QStringLiteral("总计0")));
}

void tst_ReportEngine::faultsAreRefusedInWords_data()
{
    // An index into the fixture layout's objects: 0 is the title memo, 2 the first memo of the
    // data band.
    QTest::addColumn<int>("object");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("message");
    // The object at fault, by band, kind and place, where the fault is one object's.
    QTest::addColumn<QString>("where");
    const QString dataMemo = QStringLiteral("“主项数据”栏中的文本（左 15，上 150）：");
    const QString titleMemo = QStringLiteral("“报表标题”栏中的文本（左 300，上 55）：");
    QTest::newRow("unknown field") << 2 << QStringLiteral("[\"没有\"]") << QStringLiteral("AfrDBDataset") << QStringLiteral("字段“没有”")
                                   << dataMemo;
    QTest::newRow("unknown dataset") << 2 << QStringLiteral("x") << QStringLiteral("别的") << QStringLiteral("数据集“别的”") << QString();
    // The data band's source is registered but has no dataset, so a field in the title has nowhere
    // to be read from.
    QTest::newRow("field in title") << 0 << QStringLiteral("[\"名称\"]x") << QStringLiteral("frDBDataSet2") << QStringLiteral("没有数据集")
                                    << titleMemo;
    // The engine passes on what it cannot resolve, and the evaluator's own message, 坏, must appear
    // behind the expression at fault.
    QTest::newRow("expression fails") << 0 << QStringLiteral("[1/]") << QStringLiteral("AfrDBDataset") << QStringLiteral("表达式“1/”有错：坏")
                                      << titleMemo;
    QTest::newRow("expression fails in a data row") << 2 << QStringLiteral("[1/]") << QStringLiteral("AfrDBDataset")
                                                    << QStringLiteral("表达式“1/”有错：坏") << dataMemo;
}

void tst_ReportEngine::faultsAreRefusedInWords()
{
    QFETCH(int, object);
    QFETCH(QString, text);
    QFETCH(QString, dataSet);
    QFETCH(QString, message);
    QFETCH(QString, where);
    auto records = qiv::test::salesRecords(3);
    ReportLayout layout = qiv::test::salesLayout();
    layout.pages[0].objects[object].text = text;
    layout.pages[0].bands[2].dataSet = dataSet;
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("AfrDBDataset"), records.get());
    engine.addDataSource(QStringLiteral("frDBDataSet2"), nullptr);
    // Throws a plain Exception. The catch below takes only EReportError, so the test also requires
    // the engine to turn one into the other.
    engine.setEvaluator([](const QString &, TDataSet *) -> QString { throw Exception(QStringLiteral("坏")); });
    try {
        engine.prepare(layout);
        QFAIL("prepared");
    } catch (const EReportError &e) {
        // The reason may stand anywhere in the message, but the place of the object has to come
        // first.
        QVERIFY2(e.Message.contains(message), qPrintable(e.Message));
        QVERIFY2(e.Message.startsWith(where), qPrintable(e.Message));
    }
}

void tst_ReportEngine::detailBandsPrintPerMasterRecord()
{
    auto masters = qiv::test::salesRecords(2);
    // Nothing links the two tables, so all three detail records print under each master record.
    auto details = qiv::test::salesRecords(3);
    ReportLayout layout;
    ReportPage page;
    page.bands = {{BandType::MasterData, 10, 20, QStringLiteral("主"), {}},
                  {BandType::DetailHeader, 40, 20, {}, {}},
                  {BandType::DetailData, 70, 20, QStringLiteral("明细"), {}},
                  {BandType::DetailFooter, 100, 20, {}, {}}};
    ReportObject o;
    o.rect = QRectF(10, 12, 200, 16);
    // One object is changed and appended four times; each copy goes to the band its new top lies
    // in.
    o.text = QStringLiteral("[\"名称\"]");
    page.objects.append(o);
    o.rect.moveTop(42);
    o.text = QStringLiteral("明细");
    page.objects.append(o);
    o.rect.moveTop(72);
    o.text = QStringLiteral("-[\"编号\"]");
    page.objects.append(o);
    o.rect.moveTop(102);
    // The sum starts again for each master record: 1 + 2 + 3 is 6 both times, not 12 the second
    // time.
    o.text = QStringLiteral("共[SUM([\"编号\"])]");
    page.objects.append(o);
    layout.pages.append(page);
    ReportEngine engine;
    engine.addDataSource(QStringLiteral("主"), masters.get());
    engine.addDataSource(QStringLiteral("明细"), details.get());
    const QStringList list = texts(engine.prepare(layout).pages[0]);
    // What each master record repeats: the detail header once, then one line per detail record.
    // This also shows that the detail source is read from its start again for the second master.
    const QStringList once = {QStringLiteral("明细"), QStringLiteral("-1"), QStringLiteral("-2"), QStringLiteral("-3")};
    QCOMPARE(list, QStringList{QStringLiteral("货品1")} + once + QStringList{QStringLiteral("共6")} + QStringList{QStringLiteral("货品2")} + once
                       + QStringList{QStringLiteral("共6")});
}

// Laying out text and painting images need a GUI application object, which the guiless variant
// would not create.
QTEST_MAIN(tst_ReportEngine)
#include "tst_ReportEngine.moc"
