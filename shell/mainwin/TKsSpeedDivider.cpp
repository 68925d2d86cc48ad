/*
 * Paints a two-pixel groove over the full height of the widget, on a filled or an untouched
 * ground; TMyDivider changes nothing but the class name.
 */
#include "shell/mainwin/TKsSpeedDivider.h"

#include <QtGui/QPainter>

TKsSpeedDivider::TKsSpeedDivider(QWidget *parent) : QWidget(parent)
{
    resize(55, 25);
}

void TKsSpeedDivider::SetTransparent(bool value)
{
    m_transparent = value;
    update();
}

void TKsSpeedDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().button());
    // An etched edge: a dark line with a light one beside it.
    const int x = width() / 2 - 1;
    painter.setPen(palette().dark().color());
    painter.drawLine(x, 0, x, height() - 1);
    painter.setPen(palette().light().color());
    painter.drawLine(x + 1, 0, x + 1, height() - 1);
}

TMyDivider::TMyDivider(QWidget *parent) : TKsSpeedDivider(parent) {}
