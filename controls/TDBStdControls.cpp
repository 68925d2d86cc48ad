#include "controls/TDBStdControls.h"

#include "platform/data/TDataSource.h"

#include <QtGui/QPainter>

// TDBCtrlGrid

TDBCtrlGrid::TDBCtrlGrid(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    resize(200, 216);
}

void TDBCtrlGrid::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // The record panels after the first are outlined only; their controls are the first's.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    for (int row = 0; row < m_rowCount; ++row) {
        for (int col = 0; col < m_colCount; ++col) {
            if (row == 0 && col == 0)
                continue;
            p.drawRect(col * m_panelWidth, row * m_panelHeight, m_panelWidth - 1, m_panelHeight - 1);
        }
    }
}

// TsncCurrencyEdit

TsncCurrencyEdit::TsncCurrencyEdit(QWidget *parent) : TEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TsncCurrencyEdit::SetCurrencySymbol(const QString &value)
{
    const double amount = Value();
    m_symbol = value;
    SetValue(amount);
}

void TsncCurrencyEdit::SetDecimalPlaces(int value)
{
    const double amount = Value();
    m_decimals = qBound(0, value, 10);
    SetValue(amount);
}

double TsncCurrencyEdit::Value() const
{
    QString digits = text();
    if (!m_symbol.isEmpty() && digits.startsWith(m_symbol))
        digits = digits.mid(m_symbol.size());
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const double amount = digits.trimmed().toDouble(&ok);
    return ok ? amount : 0.0;
}

void TsncCurrencyEdit::SetValue(double value)
{
    setText(m_symbol + QString::number(value, 'f', m_decimals));
}
