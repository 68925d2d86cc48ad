#pragma once

// Prepared pages: what a report looks like once its bands are filled, and all that painting,
// preview, printing and the exports read. A page is a list of painted objects in design units
// (1/96 inch from the paper's top left corner), drawn in list order:
//   - Text: a rectangle with the text already computed, font, colour, alignment (Qt flags),
//     word wrap, optional fill and frame lines (FrameLine bits, frameWidth);
//   - Line: from rect.topLeft() to rect.bottomRight() in the pen colour and frameWidth;
//   - Rectangle: frame and fill as for text, no text;
//   - Picture: an image scaled into its rectangle (keeping its aspect);
//   - RichText: Qt rich text (the text) laid out in the rectangle's width, cut at its bottom;
//   - CheckBox: a box, ticked when checked, at the left of the rectangle;
//   - Shape: the outline (shape, a ShapeType) in the pen colour and frameWidth, filled with fill;
//   - BarCode: the text as a bar code of the symbology (a BarcodeType), drawn by libzint;
//   - Chart: the chart's image (picture) stretched over the rectangle (the text is its title).
// Anyone may build pages by hand (a printed form draws its controls as pictures and texts) and
// hand them to ReportPainter or the preview.

#include "platform/report/ReportLayout.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

namespace qiv::report {

struct PreparedItem
{
    enum Kind { Text, Line, Rectangle, Picture, RichText, CheckBox, Shape, BarCode, Chart };

    Kind kind = Text;
    QRectF rect;
    QString text;
    QFont font;
    QColor color = Qt::black;
    QColor fill;
    int frame = 0;
    double frameWidth = 1;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    QImage picture;
    ShapeType shape = ShapeType::Rectangle;
    BarcodeType barcode = BarcodeType::Code128;
    bool checked = false;
};

struct PreparedPage
{
    QSizeF size; // design units
    bool landscape = false;
    QList<PreparedItem> items;
};

struct PreparedReport
{
    QString title;
    QList<PreparedPage> pages;
};

// The Qt alignment of a memo's alignment code.
int qtAlignment(int alignCode);
// Whether a computed text counts as true for a check box: not empty, no number equal to 0, and
// none of the words for false ("False", "F", "No", "N", "否", "假", any case).
bool isTrueText(const QString &text);
// The item an object of a layout paints as, its text as it stands (no parts computed). A cross-tab
// paints as its top left cell.
PreparedItem preparedItemOf(const ReportObject &object);

} // namespace qiv::report
