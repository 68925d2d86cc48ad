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
    return BARCODE_CODE128;
}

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
    if (result >= ZINT_ERROR || !symbol->vector) {
        m_error = QStringLiteral("条码数据“%1”无法编码：%2").arg(data, QString::fromUtf8(symbol->errtxt));
        return;
    }
    const zint_vector *vector = symbol->vector;
    m_size = QSizeF(vector->width, vector->height);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next)
        m_bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string *s = vector->strings; s; s = s->next)
        m_texts.append({QPointF(s->x, s->y), s->halign == 1 ? Qt::AlignLeft : s->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter,
                        s->fsize, QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)});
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
    double sx = rect.width() / m_size.width();
    double sy = rect.height() / m_size.height();
    QPointF origin = rect.topLeft();
    if (m_square) {
        sx = sy = std::min(sx, sy);
        origin += QPointF((rect.width() - m_size.width() * sx) / 2, (rect.height() - m_size.height() * sy) / 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF &bar : m_bars)
        painter.drawRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    painter.setPen(color);
    const QRectF box = rect.adjusted(textInset, textInset, -textInset, -textInset);
    for (const Text &text : m_texts) {
        QFont font(QStringLiteral("sans-serif"));
        font.setPixelSize(std::max(1, int(text.size * std::min(sx, sy))));
        // The human-readable text stays whole inside the object, clear of a frame on its edges: a
        // font whose line is taller than the size the symbol allows for it, or text wider than the
        // object, is made smaller.
        QFontMetricsF metrics(font);
        const double room = box.bottom() - (origin.y() + text.at.y() * sy - text.size * std::min(sx, sy));
        while (font.pixelSize() > 1 && (metrics.height() > room || metrics.horizontalAdvance(text.text) > box.width())) {
            font.setPixelSize(font.pixelSize() - 1);
            metrics = QFontMetricsF(font);
        }
        painter.setFont(font);
        const double width = metrics.horizontalAdvance(text.text);
        double x = origin.x() + text.at.x() * sx
                   - (text.align == Qt::AlignLeft ? 0 : text.align == Qt::AlignRight ? width : width / 2);
        x = std::clamp(x, box.left(), std::max(box.left(), box.right() - width));
        // The descenders end above the frame's bottom line at the lowest.
        const double baseline = std::min(origin.y() + text.at.y() * sy, box.bottom() - metrics.descent());
        painter.drawText(QPointF(x, baseline), text.text);
    }
    painter.restore();
}

} // namespace qiv::report
