#include "platform/widgets/db/TAdvDBText.h"

#include <QtGui/QPainter>

TAdvDBText::TAdvDBText(QWidget *parent) : QWidget(parent)
{
    m_link.SetControl(this);
    m_link.OnDataChange = [this](QObject *) {
        TField *field = m_link.Field();
        m_text = field ? field->DisplayText() : QString();
        fitText();
        update();
    };
    resize(65, 17);
}

void TAdvDBText::SetAutoSize(bool value)
{
    m_autoSize = value;
    fitText();
}

// The text's room inside the sunken edge: four pixels left and right, two above and below.
void TAdvDBText::fitText()
{
    if (m_autoSize)
        resize(qiv::controls::heldControlSize(QSize(fontMetrics().horizontalAdvance(m_text) + 8, fontMetrics().height() + 4)));
}

void TAdvDBText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = rect();
    painter.fillRect(r, palette().color(backgroundRole()));
    // A sunken one-pixel edge: dark above and left, light below and right.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    r.adjust(4, 2, -4, -2);
    painter.setPen(Qt::black);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
