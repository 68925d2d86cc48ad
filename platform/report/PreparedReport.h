#pragma once

// Prepared pages: what a report looks like once its bands are filled, and all that painting,
// preview, printing and the exports read. A page is a list of painted objects in design units
// (1/96 inch from the paper's top left corner), drawn in list order:
//   - Text: a rectangle with the text already computed, font, colour, alignment (Qt flags),
//     word wrap, optional fill and frame lines (FrameLine bits, frameWidth);
//   - Line: from rect.topLeft() to rect.bottomRight() in the pen colour and frameWidth;
//   - Rectangle: frame and fill as for text, no text;
//   - Picture: an image scaled into its rectangle (keeping its aspect).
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
    enum Kind { Text, Line, Rectangle, Picture };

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
// The item an object of a layout paints as, its text as it stands (no parts computed).
PreparedItem preparedItemOf(const ReportObject &object);

} // namespace qiv::report
