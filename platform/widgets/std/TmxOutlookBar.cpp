/*
 * Sets the frames and starting sizes of the bar, its headers and its buttons, and paints a
 * header's caption strip.
 */
#include "platform/widgets/std/TmxOutlookBar.h"

#include <QtGui/QPainter>

// TmxOutlookBar

TmxOutlookBar::TmxOutlookBar(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    resize(100, 200);
}

void TmxOutlookBar::SetBackgroundColor(int value)
{
    // The value is kept for the property and also passed on as the control's own colour.
    m_background = value;
    SetColor(value);
}

// TmxOutlookBarHeader

TmxOutlookBarHeader::TmxOutlookBarHeader(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    resize(100, 120);
}

void TmxOutlookBarHeader::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter p(this);
    // The strip follows the font: a font height of 14 gives 20 pixels. It is painted after the
    // frame, so it covers the frame's top part.
    const int h = fontMetrics().height() + 6;
    p.fillRect(QRect(0, 0, width(), h), palette().color(QPalette::Button));
    p.drawText(QRect(0, 0, width(), h), Qt::AlignCenter, m_caption);
}

// TOutlookButton

TOutlookButton::TOutlookButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    resize(60, 60);
}
