/*
 * Formats number fields as text and checks values before they are stored. Both work on the virtual
 * hooks minBound, maxBound and showsAsCurrency, so the subclasses mostly supply limits and a data
 * type. A written value is converted first, then checked, then passed to TField.
 */
#include "platform/data/TNumericField.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/Values.h"

#include "platform/text/NumberFormat.h"

using namespace qiv::data;

TNumericField::TNumericField(QObject *AOwner) : TField(AOwner) {}

QString TNumericField::FormatText(bool display) const
{
    const QVariant v = GetAsVariant();
    if (isNull(v))
        return QString();
    if (display) {
        const QString format = displayNumberFormat();
        return format.isEmpty() ? valueToText(v) : qiv::text::formatFloat(format, v.toDouble());
    }
    // Editing falls back to DisplayFormat, then to a currency format without thousands separators.
    // A currency field holding 1234.5 with no formats set shows 1,234.50 but is edited as 1234.50.
    const QString format = m_editFormat.isEmpty() ? m_displayFormat : m_editFormat;
    if (!format.isEmpty())
        return qiv::text::formatFloat(format, v.toDouble());
    if (showsAsCurrency())
        return qiv::text::formatFloat(QStringLiteral("0.00"), v.toDouble());
    return valueToText(v);
}

QString TNumericField::displayNumberFormat() const
{
    if (!m_displayFormat.isEmpty())
        return m_displayFormat;
    return showsAsCurrency() ? QStringLiteral("#,##0.00") : QString();
}

void TNumericField::SetVarValue(const QVariant &value)
{
    const QVariant v = ConvertForWrite(value);
    const double lo = minBound();
    const double hi = maxBound();
    // Null is accepted whatever the bounds are, and both limits themselves are allowed.
    if (!isNull(v) && lo != hi) {
        const double d = v.toDouble();
        if (d < lo || d > hi)
            throw EDatabaseError(QStringLiteral("%1不是字段“%2”的有效值，允许的范围是%3到%4")
                                     .arg(valueToText(v), DisplayName(), valueToText(lo), valueToText(hi)));
    }
    TField::SetVarValue(v);
}

TIntegerField::TIntegerField(QObject *AOwner) : TNumericField(AOwner)
{
    SetDataTypeInternal(ftInteger);
}

double TIntegerField::minBound() const
{
    // One nonzero limit switches both bounds from the type's range to the properties: MinValue 0
    // with MaxValue 100 refuses -1, while 0 and 0 leave the type's range in force.
    return m_minValue != 0 || m_maxValue != 0 ? m_minValue : typeMin();
}

double TIntegerField::maxBound() const
{
    return m_minValue != 0 || m_maxValue != 0 ? m_maxValue : typeMax();
}

TSmallintField::TSmallintField(QObject *AOwner) : TIntegerField(AOwner)
{
    // Runs after the base constructor and replaces the ftInteger set there; the other derived
    // integer classes do likewise.
    SetDataTypeInternal(ftSmallint);
}

TWordField::TWordField(QObject *AOwner) : TIntegerField(AOwner)
{
    SetDataTypeInternal(ftWord);
}

TAutoIncField::TAutoIncField(QObject *AOwner) : TIntegerField(AOwner)
{
    SetDataTypeInternal(ftAutoInc);
}

TLargeintField::TLargeintField(QObject *AOwner) : TNumericField(AOwner)
{
    SetDataTypeInternal(ftLargeint);
}

qlonglong TLargeintField::AsLargeInt() const
{
    const QVariant v = convertTo(GetAsVariant(), ftLargeint);
    return v.toLongLong();
}

TFloatField::TFloatField(QObject *AOwner) : TNumericField(AOwner)
{
    SetDataTypeInternal(ftFloat);
}

TCurrencyField::TCurrencyField(QObject *AOwner) : TFloatField(AOwner)
{
    SetDataTypeInternal(ftCurrency);
    SetCurrency(true);
}

TBCDField::TBCDField(QObject *AOwner) : TNumericField(AOwner)
{
    SetDataTypeInternal(ftBCD);
    // Starting scale of four decimals; a field made from a definition gets the definition's size
    // instead.
    SetSize(4);
}
