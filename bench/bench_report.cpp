// The report engine against Qt's own QTextDocument: a 10,000-record, six-column list prepared and
// written to PDF by ours, the same rows as an HTML table printed to PDF by the peer, in the same
// run. Ours may take at most 0.29 of the peer's time; the peak memory of ours may grow by less than
// 13 MB between 1,000 and 10,000 records (measured 0.23 and 10.2 MB: the bounds sit a quarter above).

#include "bench/PeerComparison.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPainter.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>

#include <cstdio>
#include <memory>

namespace {

constexpr double kTimeBound = 0.29;
constexpr double kGrowthLimitMb = 13.0;
constexpr int kBigRows = 10000;
constexpr int kSmallRows = 1000;

// The order matters: records() gives the types and values by position in this list, while the
// layout and the peer's table take their columns from it by name.
const QStringList kFields = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("城市"),
                             QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("备注")};

// The caller owns the set and must keep it alive while ours() or peer() reads it through a raw
// pointer. Values follow from the record number, so each run sees the same data: record 100 is
// 货品100 in 北京 (100 % 4 = 0), quantity 3, amount 125.0, 第9批入库.
std::unique_ptr<TClientDataSet> records(int count)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->FieldDefs()->Add(kFields[0], ftInteger);
    ds->FieldDefs()->Add(kFields[1], ftString, 20);
    ds->FieldDefs()->Add(kFields[2], ftString, 10);
    ds->FieldDefs()->Add(kFields[3], ftInteger);
    ds->FieldDefs()->Add(kFields[4], ftFloat);
    ds->FieldDefs()->Add(kFields[5], ftString, 30);
    ds->CreateDataSet();
    const QStringList cities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"), QStringLiteral("深圳")};
    for (int i = 1; i <= count; ++i)
        ds->AppendRecord({i, QStringLiteral("货品%1").arg(i), cities[i % 4], i % 97, i * 1.25, QStringLiteral("第%1批入库").arg(i % 13)});
    // Appending leaves the cursor on the last record.
    ds->First();
    return ds;
}

qiv::report::ReportLayout listLayout()
{
    using namespace qiv::report;
    ReportLayout layout;
    ReportPage page;
    // Objects go into one flat list of the page, so only their position ties them to a band here:
    // the title at 55 lies within 50 to 80, the column heads at 102 within 100 to 125, the footer
    // at 202 within 200 to 225.
    page.bands = {{BandType::ReportTitle, 50, 30, {}, {}},
                  {BandType::MasterHeader, 100, 25, {}, {}},
                  {BandType::MasterData, 150, 20, QStringLiteral("AfrDBDataset"), {}},
                  {BandType::PageFooter, 200, 25, {}, {}}};
    ReportObject title;
    title.rect = QRectF(300, 55, 180, 20);
    title.text = QStringLiteral("货品清单");
    title.fontSize = 15;
    title.align = AlignHCenter | AlignVCenter;
    page.objects.append(title);
    for (int i = 0; i < kFields.size(); ++i) {
        ReportObject memo;
        // Six columns of 120 side by side: the first starts at 15, the last at 615 and ends at
        // 735.
        memo.rect = QRectF(15 + i * 120, 102, 120, 20);
        memo.text = kFields[i];
        memo.frame = FrameAll;
        memo.align = AlignVCenter;
        page.objects.append(memo);
        // The same memo becomes the data cell below its heading, keeping column, frame and
        // alignment; moveTop shifts the rectangle without changing its height.
        memo.rect.moveTop(150);
        memo.text = QStringLiteral("[\"%1\"]").arg(kFields[i]);
        page.objects.append(memo);
    }
    ReportObject footer;
    footer.rect = QRectF(15, 202, 300, 20);
    footer.text = QStringLiteral("第[Page#]页 共[TotalPages#]页");
    page.objects.append(footer);
    layout.pages.append(page);
    return layout;
}

// Layout, engine and pages are made anew on each call, so their cost is part of the measured time;
// filling the data set is not.
void ours(TDataSet *ds, const QString &pdf)
{
    qiv::report::ReportEngine engine;
    // The name must equal the one the MasterData band carries, which is how the band finds its
    // records.
    engine.addDataSource(QStringLiteral("AfrDBDataset"), ds);
    qiv::report::ReportPainter::writePdf(engine.prepare(listLayout()), pdf);
}

// Building the HTML string counts towards the peer's time, as building the layout does for ours.
void peer(TDataSet *ds, const QString &pdf)
{
    QString html = QStringLiteral("<h2 align=\"center\">货品清单</h2><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString &name : kFields)
        html += QStringLiteral("<th>") + name + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    // Repeated runs share one data set, and the previous walk left it at the end; without First
    // the table would have no rows.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        html += QStringLiteral("<tr>");
        for (const QString &name : kFields)
            html += QStringLiteral("<td>") + ds->FieldByName(name)->DisplayText().toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QTextDocument document;
    document.setHtml(html);
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&writer);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    // Both sets exist before the first reading, so their own memory is in both peaks and cancels
    // out of the growth.
    const auto small = records(kSmallRows);
    const auto big = records(kBigRows);
    int status = 0;

    // Memory first, before the peer has grown the heap: the peak of each size from the same start.
    ours(small.get(), pdf);
    qiv::bench::resetPeak();
    const long base = qiv::bench::statusKb("VmRSS");
    ours(small.get(), pdf);
    const long smallPeak = qiv::bench::statusKb("VmHWM");
    // The high-water mark does not fall by itself; without this reset the second reading could
    // still be the small run's peak.
    qiv::bench::resetPeak();
    ours(big.get(), pdf);
    const long bigPeak = qiv::bench::statusKb("VmHWM");
    const double growthMb = double(bigPeak - smallPeak) / 1024.0;
    std::printf("peak memory: %.1f MB at %d records, %.1f MB at %d records (resident before %.1f MB), growth %.1f MB (limit %.0f)\n",
                smallPeak / 1024.0, kSmallRows, bigPeak / 1024.0, kBigRows, base / 1024.0, growthMb, kGrowthLimitMb);
    if (growthMb >= kGrowthLimitMb) {
        std::printf("MEMORY GROWTH OVER THE LIMIT\n");
        status = 1;
    }

    const double oursMs = qiv::bench::medianWallMs(3, [&] { ours(big.get(), pdf); });
    const double peerMs = qiv::bench::medianWallMs(3, [&] { peer(big.get(), pdf); });
    const double ratio = oursMs / peerMs;
    std::printf("%d records to PDF: ours %.0f ms, QTextDocument %.0f ms, ratio %.2f (bound %.2f)\n", kBigRows, oursMs, peerMs, ratio,
                kTimeBound);
    // A missed memory limit does not stop the timing, so one run reports both results and either
    // miss makes the exit code 1.
    if (ratio > kTimeBound) {
        std::printf("SLOWER THAN THE PEER\n");
        status = 1;
    }
    return status;
}
