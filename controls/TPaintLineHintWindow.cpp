/*
 * Paints one line of text inside an outline in a frameless tool-tip window. ActivateHint stores
 * the text, places the window and shows it; paintEvent then draws from that text and the palette
 * set up in the constructor.
 */
#include "controls/TPaintLineHintWindow.h"

#include <QtGui/QPainter>

TPaintLineHintWindow::TPaintLineHintWindow(QWidget *AOwner)
    : QWidget(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TPaintLineHintWindow::ActivateHint(const QRect &rect, const QString &text)
{
    m_text = text;
    setGeometry(rect);
    show();
    // A window already visible at the same place gets no repaint from show, so new text needs
    // this.
    update();
}

void TPaintLineHintWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline reaches one pixel past the rectangle's size: a 100x20 window needs 99x19
    // to keep its right and bottom edges in view.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
