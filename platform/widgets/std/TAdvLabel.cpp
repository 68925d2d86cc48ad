/*
 * Draws a caption label with an optional outline over it in the text colour, and fits its size
 * when automatic sizing is switched on.
 */
#include "platform/widgets/std/TAdvLabel.h"

#include <QtGui/QPainter>

TAdvLabel::TAdvLabel(QWidget *parent) : QLabel(parent)
{
}

void TAdvLabel::SetBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    update();
}

void TAdvLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    if (value)
        resize(qiv::controls::heldControlSize(sizeHint()));
}

void TAdvLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (m_borderStyle != bsSingle)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // Less one keeps the right and bottom edges inside: a 100 by 20 label ends at (99, 19).
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(width() - 1, 0), QPoint(width() - 1, height() - 1),
                                  QPoint(0, height() - 1)}));
}
