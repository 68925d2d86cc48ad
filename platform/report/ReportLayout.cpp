#include "platform/report/ReportLayout.h"

namespace qiv::report {

const QList<BandTypeInfo> &bandTypes()
{
    static const QList<BandTypeInfo> types = {
        {BandType::ReportTitle, "ReportTitle", "报表标题"},
        {BandType::ReportSummary, "ReportSummary", "报表合计"},
        {BandType::PageHeader, "PageHeader", "页头"},
        {BandType::PageFooter, "PageFooter", "页脚"},
        {BandType::MasterHeader, "MasterHeader", "主项表头"},
        {BandType::MasterData, "MasterData", "主项数据"},
        {BandType::MasterFooter, "MasterFooter", "主项表尾"},
        {BandType::DetailHeader, "DetailHeader", "明细表头"},
        {BandType::DetailData, "DetailData", "明细数据"},
        {BandType::DetailFooter, "DetailFooter", "明细表尾"},
        {BandType::GroupHeader, "GroupHeader", "分组头"},
        {BandType::GroupFooter, "GroupFooter", "分组尾"},
    };
    return types;
}

const BandTypeInfo *bandTypeInfo(BandType type)
{
    for (const BandTypeInfo &info : bandTypes())
        if (info.type == type)
            return &info;
    return nullptr;
}

const BandTypeInfo *bandTypeByName(const QString &name)
{
    for (const BandTypeInfo &info : bandTypes())
        if (name == QLatin1String(info.name))
            return &info;
    return nullptr;
}

int ReportPage::bandOf(const ReportObject &object) const
{
    const double top = object.rect.top();
    for (int i = 0; i < bands.size(); ++i)
        if (top >= bands[i].top && top < bands[i].top + bands[i].height)
            return i;
    return -1;
}

} // namespace qiv::report
