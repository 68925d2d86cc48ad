#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>

class QPainter;

namespace qiv::report {

// A bar code as libzint lays it out: its bars (or modules) and human-readable texts in zint's
// units, or the reason the data cannot be encoded in the symbology.
class ReportBarcode
{
public:
    struct Text
    {
        QPointF at; // on the baseline: its centre, left or right end by the alignment
        Qt::Alignment align = Qt::AlignHCenter;
        double size = 0;
        QString text;
    };

    // The pixel size (design units) of the human-readable text where the object has room for it.
    static constexpr double kReadableTextSize = 11;

    ReportBarcode(BarcodeType type, const QString &data);

    bool isValid() const { return m_error.isEmpty(); }
    // In Chinese, with zint's own words after it.
    QString error() const { return m_error; }
    QSizeF size() const { return m_size; }
    const QList<QRectF> &bars() const { return m_bars; }
    const QList<Text> &texts() const { return m_texts; }

    // Draws the code into the rectangle: a linear code stretched to fill it, its human-readable
    // text on the last line at a size that reads, a QR code square and centred; an invalid one as
    // its reason in red. The text keeps textInset inside the rectangle, clear of the frame drawn
    // on its edges.
    void paint(QPainter &painter, const QRectF &rect, const QColor &color, double textInset = 0) const;

    // Where paint puts the code in a rectangle: zint's units scaled by sx and sy from origin, and
    // the human-readable text's font (its pixel size in the painter's units).
    struct Placement
    {
        QPointF origin;
        double sx = 1;
        double sy = 1;
        QFont font;
    };
    Placement placement(const QRectF &rect, double textInset = 0) const;

private:
    QString m_error;
    QSizeF m_size;
    QList<QRectF> m_bars;
    QList<Text> m_texts;
    bool m_square = false;
};

} // namespace qiv::report
