/*
 * Holds the fixed tables that tie each enumerator to its name in layout files and its Chinese
 * caption, with linear lookups for bands and the test that assigns an object to a band. Each table
 * is built on the first call and lives until the program ends, so pointers into it stay valid.
 * Reading and writing a layout go through the same rows, so a renamed entry makes files with the
 * old name unreadable. A new enumerator needs a row here before it can be saved or loaded.
 */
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

// Gives nullptr for a value without a row; the layout writer uses the result unchecked.
const BandTypeInfo *bandTypeInfo(BandType type)
{
    for (const BandTypeInfo &info : bandTypes())
        if (info.type == type)
            return &info;
    return nullptr;
}

// The comparison is case-sensitive: "PageHeader" is found, "pageheader" gives nullptr.
const BandTypeInfo *bandTypeByName(const QString &name)
{
    for (const BandTypeInfo &info : bandTypes())
        if (name == QLatin1String(info.name))
            return &info;
    return nullptr;
}

// These names are the XML element names of objects, so none may be "Band", which the reader takes
// for a band.
const QList<EnumName<ObjectKind>> &objectKinds()
{
    static const QList<EnumName<ObjectKind>> kinds = {
        {ObjectKind::Memo, "Memo", "文本"},
        {ObjectKind::Line, "Line", "线"},
        {ObjectKind::Rectangle, "Rect", "矩形"},
        {ObjectKind::Picture, "Picture", "图片"},
        {ObjectKind::RichText, "RichText", "富文本"},
        {ObjectKind::CheckBox, "CheckBox", "复选框"},
        {ObjectKind::Shape, "Shape", "图形"},
        {ObjectKind::BarCode, "BarCode", "条码"},
        {ObjectKind::Chart, "Chart", "图表"},
        {ObjectKind::CrossTab, "CrossTab", "交叉表"},
    };
    return kinds;
}

const QList<EnumName<ShapeType>> &shapeTypes()
{
    static const QList<EnumName<ShapeType>> shapes = {
        {ShapeType::Rectangle, "rectangle", "矩形"},
        {ShapeType::RoundRect, "roundRect", "圆角矩形"},
        {ShapeType::Ellipse, "ellipse", "椭圆"},
        {ShapeType::Triangle, "triangle", "三角形"},
        {ShapeType::DiagonalDown, "diagonalDown", "左上到右下斜线"},
        {ShapeType::DiagonalUp, "diagonalUp", "左下到右上斜线"},
    };
    return shapes;
}

const QList<EnumName<BarcodeType>> &barcodeTypes()
{
    static const QList<EnumName<BarcodeType>> types = {
        {BarcodeType::Code39, "code39", "Code 39"},
        {BarcodeType::Code128, "code128", "Code 128"},
        {BarcodeType::Ean13, "ean13", "EAN-13"},
        {BarcodeType::Itf, "itf", "ITF（交叉二五码）"},
        {BarcodeType::QrCode, "qr", "QR 二维码"},
    };
    return types;
}

const QList<EnumName<ChartType>> &chartTypes()
{
    static const QList<EnumName<ChartType>> types = {
        {ChartType::Bar, "bar", "柱形图"},
        {ChartType::Line, "line", "折线图"},
        {ChartType::Pie, "pie", "圆饼图"},
    };
    return types;
}

int ReportPage::bandOf(const ReportObject &object) const
{
    const double top = object.rect.top();
    // The span includes its top and excludes its bottom: with bands at 0 to 40 and 40 to 60, an
    // object at 40 belongs to the second. Where bands overlap, the earlier in the list wins, and a
    // band of height 0 holds nothing. A line drawn upwards counts by its starting point, as the
    // rectangle is not normalized.
    for (int i = 0; i < bands.size(); ++i)
        if (top >= bands[i].top && top < bands[i].top + bands[i].height)
            return i;
    return -1;
}

} // namespace qiv::report
