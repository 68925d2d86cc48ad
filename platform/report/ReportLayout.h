#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

namespace qiv::report {

// Coordinates of a layout are design units of 1/96 inch, measured from the paper's top left
// corner; a band's top places it on the design page only, its objects are those whose top lies
// inside it.
constexpr double kUnitsPerInch = 96.0;
constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

// The band kinds, numbered as layouts number them (the default layout uses 0, 4 and 5).
enum class BandType {
    ReportTitle = 0,
    ReportSummary = 1,
    PageHeader = 2,
    PageFooter = 3,
    MasterHeader = 4,
    MasterData = 5,
    MasterFooter = 6,
    DetailHeader = 7,
    DetailData = 8,
    DetailFooter = 9,
    GroupHeader = 16,
    GroupFooter = 17,
};

// Every band type with its name in layout files and its Chinese name in the designer.
struct BandTypeInfo
{
    BandType type;
    const char *name;
    const char *caption;
};
const QList<BandTypeInfo> &bandTypes();
const BandTypeInfo *bandTypeInfo(BandType type);
const BandTypeInfo *bandTypeByName(const QString &name);

// Frame lines of a memo or rectangle.
enum FrameLine { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

enum class ObjectKind { Memo, Line, Rectangle, Picture, RichText, CheckBox, Shape, BarCode, Chart, CrossTab };

// The outline a shape object draws inside its rectangle; the diagonals run from the top left
// (down) or the bottom left (up) corner.
enum class ShapeType { Rectangle, RoundRect, Ellipse, Triangle, DiagonalDown, DiagonalUp };
enum class BarcodeType { Code39, Code128, Ean13, Itf, QrCode };
enum class ChartType { Bar, Line, Pie };

// Every object kind, shape, symbology and chart type with its name in layout files and its
// Chinese name in the designer; one table each, which the file, the designer and the tests read.
template<typename Enum>
struct EnumName
{
    Enum value;
    const char *name;
    const char *caption;
};
const QList<EnumName<ObjectKind>> &objectKinds();
const QList<EnumName<ShapeType>> &shapeTypes();
const QList<EnumName<BarcodeType>> &barcodeTypes();
const QList<EnumName<ChartType>> &chartTypes();
template<typename Enum>
const EnumName<Enum> *enumByValue(const QList<EnumName<Enum>> &table, Enum value)
{
    for (const EnumName<Enum> &entry : table)
        if (entry.value == value)
            return &entry;
    return nullptr;
}
template<typename Enum>
const EnumName<Enum> *enumByName(const QList<EnumName<Enum>> &table, QStringView name)
{
    for (const EnumName<Enum> &entry : table)
        if (name == QLatin1String(entry.name))
            return &entry;
    return nullptr;
}

struct ReportBand
{
    BandType type = BandType::MasterData;
    double top = 0;
    double height = 0;
    // The dataset whose records a data band prints, by name (empty: printed once).
    QString dataSet;
    // A group header's condition: the text whose value change starts a new group.
    QString condition;

    bool operator==(const ReportBand &) const = default;
};

// A memo's text alignment code: 0 left, 1 right, 2 centred, 3 justified in the low two bits,
// 8 vertically centred, 16 at the bottom; 10 is therefore centred both ways.
enum AlignCode { AlignRight = 1, AlignHCenter = 2, AlignVCenter = 8, AlignBottom = 16, AlignCodeMask = 27 };
// Where a band places an object horizontally, whatever its left.
enum class BandAlign { None, Left, Right, Center };

struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QRectF rect;
    // A memo's, rich text's (Qt rich text), check box's (true when the text comes out true) or bar
    // code's text with [expression] parts; a picture's field ("Field" in quotes) or file name; a
    // chart's title; the text in a cross-tab's top left cell.
    QString text;
    int frame = 0;
    double frameWidth = 1;
    QString fontName = QStringLiteral("宋体");
    int fontSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    // No colour: transparent.
    QColor fill;
    int align = 0;
    bool wordWrap = true;
    BandAlign bandAlign = BandAlign::None;
    ShapeType shape = ShapeType::Rectangle;
    BarcodeType barcode = BarcodeType::Code128;
    ChartType chart = ChartType::Bar;
    // A chart's or cross-tab's dataset (by the name bands use) and fields: a chart labels its
    // points by the row field and plots the value field; a cross-tab has a row per value of the
    // row field, a column per value of the column field and sums the value field in each cell.
    QString dataSet;
    QString rowField;
    QString columnField;
    QString valueField;

    // A cross-tab is drawn as a table of this many rows and columns of cells of its size (the
    // headings, one row of values, the totals) and prints as the whole table its data makes.
    static constexpr int kCrossTabDrawnCells = 3;
    // Where the object stands as drawn: its rectangle, a cross-tab's drawn table.
    QRectF drawnRect() const
    {
        const QRectF r = rect.normalized();
        return kind == ObjectKind::CrossTab ? QRectF(r.topLeft(), r.size() * kCrossTabDrawnCells) : r;
    }

    bool operator==(const ReportObject &) const = default;
};

struct ReportPage
{
    // Paper in millimetres, as it stands (a landscape page is wider than high).
    double widthMm = 210;
    double heightMm = 297;
    bool landscape = false;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    // In creation order, which is the order objects are drawn in.
    QList<ReportBand> bands;
    QList<ReportObject> objects;

    double widthUnits() const { return widthMm * kUnitsPerMm; }
    double heightUnits() const { return heightMm * kUnitsPerMm; }
    // The band an object belongs to: the first band whose span holds its top; -1 for none.
    int bandOf(const ReportObject &object) const;
    bool operator==(const ReportPage &) const = default;
};

// A report layout: its pages and the title the caller sets before preparing it.
struct ReportLayout
{
    QList<ReportPage> pages;
    QString title;

    bool operator==(const ReportLayout &) const = default;
};

} // namespace qiv::report
