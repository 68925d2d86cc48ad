/*
 * Paints the background from an event filter on the viewport: at each paint event the colour or
 * the tiled picture is drawn first, then the event takes its normal course.
 */
#include "shell/mainwin/TqmdrScrollBox.h"

#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>

TqmdrScrollBox::TqmdrScrollBox(QWidget *parent) : QScrollArea(parent)
{
    viewport()->installEventFilter(this);
}

void TqmdrScrollBox::SetBitmap(const QPixmap &bitmap)
{
    m_bitmap = bitmap;
    viewport()->update();
}

bool TqmdrScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && event->type() == QEvent::Paint)
        paintBackground(viewport());
    return QScrollArea::eventFilter(watched, event);
}

void TqmdrScrollBox::paintBackground(QWidget *surface)
{
    QPainter p(surface);
    const QRect client = surface->rect();
    // This return also keeps w and h above zero for the divisions below.
    if (m_bitmap.isNull()) {
        p.fillRect(client, palette().color(backgroundRole()));
        return;
    }
    p.setClipRect(client);
    const int w = m_bitmap.width();
    const int h = m_bitmap.height();
    const int right = client.left() + client.width();
    const int bottom = client.top() + client.height();
    // The loops may run past the edge, and tiles without a visible part are skipped. A 100 pixel
    // picture in a 250 pixel width gives columns 0 to 3 with widths 100, 100, 50 and -50; the last
    // is not drawn.
    for (int row = 0; row <= bottom / h + 1; ++row) {
        for (int column = 0; column <= right / w + 1; ++column) {
            const int x = client.left() + column * w;
            const int y = client.top() + row * h;
            const int tileWidth = qMin(w, right - x);
            const int tileHeight = qMin(h, bottom - y);
            if (tileWidth > 0 && tileHeight > 0)
                p.drawPixmap(x, y, m_bitmap, 0, 0, tileWidth, tileHeight);
        }
    }
}
