/*
 * Keeps the amount only as the edit's text, so a format change reads it first and writes it back
 * afterwards.
 */
#include "controls/TDBStdControls.h"

#include "platform/data/TDataSource.h"

#include <QtGui/QPainter>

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
    // Rounding is lasting: 12.75 set to 0 places becomes 13, and going back to 2 gives 13.00.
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
