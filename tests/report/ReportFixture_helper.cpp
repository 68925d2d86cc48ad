/*
 * Supplies the report tests with a sales table whose sums are easy to work out and a list layout
 * that prints it. The layout names its dataset only as text, so a test must register the records
 * under that name. Tests also change bands and objects by index, which makes their order here part
 * of the contract.
 */
#include "tests/report/ReportFixture_helper.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TFieldDefs.h"

namespace qiv::test {

// With blocks of 5, records 1 to 5 get the first city, 6 to 10 the second, and 16 the first again.
// cityBlock divides, so it must not be 0.
QString cityOf(int number, int cityBlock)
{
    static const QStringList cities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州")};
    return cities[((number - 1) / cityBlock) % cities.size()];
}

std::unique_ptr<TClientDataSet> salesRecords(int count, int cityBlock)
{
    auto records = std::make_unique<TClientDataSet>();
    records->FieldDefs()->Add(QStringLiteral("编号"), ftInteger);
    records->FieldDefs()->Add(QStringLiteral("名称"), ftString, 20);
    records->FieldDefs()->Add(QStringLiteral("城市"), ftString, 10);
    records->FieldDefs()->Add(QStringLiteral("金额"), ftFloat);
    records->CreateDataSet();
    for (int i = 1; i <= count; ++i)
        records->AppendRecord({i, QStringLiteral("货品%1").arg(i), cityOf(i, cityBlock), i * 1.5});
    // Appending leaves the cursor on the last record; tests count their MoveBy from the first.
    records->First();
    return records;
}

qiv::report::ReportLayout salesLayout(double rowHeight)
{
    using namespace qiv::report;
    ReportLayout layout;
    ReportPage page;
    // The numbers are top and height. Objects name no band and belong to the one their top lies
    // in.
    page.bands = {{BandType::ReportTitle, 50, 30, {}, {}},
                  {BandType::MasterHeader, 100, 30, {}, {}},
                  {BandType::MasterData, 150, rowHeight, QStringLiteral("AfrDBDataset"), {}},
                  {BandType::PageFooter, 200, 30, {}, {}},
                  {BandType::ReportSummary, 250, 30, {}, {}}};
    auto memo = [](double x, double y, double w, const QString &text) {
        ReportObject o;
        o.rect = QRectF(x, y, w, 20);
        o.text = text;
        o.frame = FrameAll;
        o.align = AlignVCenter;
        return o;
    };
    page.objects.append(memo(300, 55, 180, QStringLiteral("销售清单")));
    const QStringList fields = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("城市"), QStringLiteral("金额")};
    for (int i = 0; i < fields.size(); ++i) {
        page.objects.append(memo(15 + i * 150, 105, 150, fields[i]));
        // Object 0 is the title, so field i has its heading at 1 + 2i and its data memo at 2 + 2i.
        page.objects.append(memo(15 + i * 150, 150, 150, QStringLiteral("[\"%1\"]").arg(fields[i])));
    }
    page.objects.append(memo(15, 205, 300, QStringLiteral("第[Page#]页 共[TotalPages#]页 本页合计[SUM([\"金额\"])]")));
    page.objects.append(memo(15, 255, 300, QStringLiteral("总计[SUM([\"金额\"])]")));
    layout.pages.append(page);
    return layout;
}

} // namespace qiv::test
