/*
 * Encodes data with libzint and draws the result into a rectangle of any size. The constructor
 * does the encoding once and copies zint's bars and texts into lists of its own, so later calls
 * need no zint symbol. placement works out origin, scale and font for a rectangle, and paint maps
 * the stored bars and texts through it. When encoding fails the object keeps the reason, and paint
 * shows that in place of a code.
 */
#include "platform/report/ReportBarcode.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <zint.h>

#include <algorithm>
#include <memory>

namespace qiv::report {

namespace {

int zintSymbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code39: return BARCODE_CODE39;
    case BarcodeType::Code128: return BARCODE_CODE128;
    case BarcodeType::Ean13: return BARCODE_EANX;
    case BarcodeType::Itf: return BARCODE_C25INTER;
    case BarcodeType::QrCode: return BARCODE_QRCODE;
    }
    // Reached only by a value outside the enumeration.
    return BARCODE_CODE128;
}

// Lets unique_ptr release the symbol on every way out of the constructor, the early return after a
// failed encoding included.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

ReportBarcode::ReportBarcode(BarcodeType type, const QString &data) : m_square(type == BarcodeType::QrCode)
{
    if (data.isEmpty()) {
        m_error = QStringLiteral("条码没有数据");
        return;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        m_error = QStringLiteral("条码无法生成：内存不足");
        return;
    }
    symbol->symbology = zintSymbology(type);
    // UTF-8 in, so a QR code carries Chinese text as it stands.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                         int(bytes.size()), 0);
    // Results below ZINT_ERROR are warnings: zint has still built a symbol, so it is used.
    if (result >= ZINT_ERROR || !symbol->vector) {
        m_error = QStringLiteral("条码数据“%1”无法编码：%2").arg(data, QString::fromUtf8(symbol->errtxt));
        return;
    }
    const zint_vector *vector = symbol->vector;
    m_size = QSizeF(vector->width, vector->height);
    // Copied by value, because the symbol owns these linked lists and is deleted when the
    // constructor ends.
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        m_bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string *s = vector->strings; s; s = s->next)
        m_texts.append({QPointF(s->x, s->y), s->halign == 1 ? Qt::AlignLeft : s->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter,
                        s->fsize, QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)});
}

// For an invalid or empty code the result keeps scale 1 and origin (0, 0), so callers should test
// isValid first.
ReportBarcode::Placement ReportBarcode::placement(const QRectF &rect, double textInset) const
{
    Placement at;
    at.font = QFont(QStringLiteral("sans-serif"));
    if (!isValid() || m_size.isEmpty())
        return at;
    at.sx = rect.width() / m_size.width();
    at.sy = rect.height() / m_size.height();
    at.origin = rect.topLeft();
    // The smaller scale serves both directions and the spare room is halved: a 50 by 50 symbol in
    // a 200 by 100 rectangle gets scale 2 and starts 50 units from the left.
    if (m_square) {
        at.sx = at.sy = std::min(at.sx, at.sy);
        at.origin += QPointF((rect.width() - m_size.width() * at.sx) / 2, (rect.height() - m_size.height() * at.sy) / 2);
    }
    if (m_texts.isEmpty())
        return at;
    // The human-readable text at a size that reads (zint's own, scaled with the symbol, is a few
    // pixels in a wide flat object), at most two fifths of the height; smaller only where a text
    // is wider than the object.
    const QRectF box = rect.adjusted(textInset, textInset, -textInset, -textInset);
    double zintSize = 0;
    double textTop = m_size.height();
    for (const Text &text : m_texts) {
        zintSize = std::max(zintSize, text.size);
        // Baseline less font size gives roughly the top of a text; the smallest of these marks
        // where the text zone begins, in zint's units.
        textTop = std::min(textTop, text.at.y() - text.size);
    }
    // With a zint text size of 14 and a smaller scale of 0.5, the 7 is raised to 11; a box 20 high
    // then caps it at 8. The lower bound of 1 is there because QFont needs a pixel size above 0.
    const double readable = std::max(kReadableTextSize, zintSize * std::min(at.sx, at.sy));
    at.font.setPixelSize(std::max(1, int(std::min(readable, box.height() * 0.4))));
    QFontMetricsF metrics(at.font);
    const auto tooWide = [&] {
        return std::any_of(m_texts.begin(), m_texts.end(),
                           [&](const Text &text) { return metrics.horizontalAdvance(text.text) > box.width(); });
    };
    // Shrinks a pixel at a time and stops at 1 even if a text is still too wide. The metrics are
    // rebuilt each time because they describe the font they were made from.
    while (at.font.pixelSize() > 1 && tooWide()) {
        at.font.setPixelSize(at.font.pixelSize() - 1);
        metrics = QFontMetricsF(at.font);
    }
    // A linear code's bars take the height its text line leaves; a square code keeps zint's places.
    if (!m_square && textTop > 0) {
        // Maps the part above the text onto the height left over: with box bottom 60, origin 0 and
        // a text line of 13, 47 units remain, so a textTop of 100 gives sy 0.47. If nothing
        // remains, the full-height scale stays.
        const double barsHeight = box.bottom() - metrics.height() - at.origin.y();
        if (barsHeight > 0)
            at.sy = barsHeight / textTop;
    }
    return at;
}

void ReportBarcode::paint(QPainter &painter, const QRectF &rect, const QColor &color, double textInset) const
{
    painter.save();
    if (!isValid() || m_size.isEmpty()) {
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(rect);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, m_error);
        painter.restore();
        return;
    }
    const Placement at = placement(rect, textInset);
    // An outline would widen every bar and narrow the gaps between them, so the bars are filled
    // only.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF &bar : m_bars)
        painter.drawRect(QRectF(at.origin.x() + bar.x() * at.sx, at.origin.y() + bar.y() * at.sy, bar.width() * at.sx,
                                bar.height() * at.sy));
    painter.setPen(color);
    painter.setFont(at.font);
    const QFontMetricsF metrics(at.font);
    const QRectF box = rect.adjusted(textInset, textInset, -textInset, -textInset);
    for (const Text &text : m_texts) {
        const double width = metrics.horizontalAdvance(text.text);
        // drawText starts at the left end of the baseline, so the anchor is moved by the text's
        // width: a centred text 40 wide anchored at 100 starts at 80.
        double x = at.origin.x() + text.at.x() * at.sx
                   - (text.align == Qt::AlignLeft ? 0 : text.align == Qt::AlignRight ? width : width / 2);
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a text wider than the box starts at its left edge.
        x = std::clamp(x, box.left(), std::max(box.left(), box.right() - width));
        // A linear code's text on the object's last line; the descenders end above the frame's
        // bottom line at the lowest.
        const double baseline = m_square ? std::min(at.origin.y() + text.at.y() * at.sy, box.bottom() - metrics.descent())
                                         : box.bottom() - metrics.descent();
        painter.drawText(QPointF(x, baseline), text.text);
    }
    painter.restore();
}

} // namespace qiv::report
