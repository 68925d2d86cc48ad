/*
 * Gives date and time fields their text. The display text follows DisplayFormat when one is set;
 * GetAsString and the edit text use the plain conversion of the field's own type.
 */
#include "platform/data/TDateTimeField.h"

#include "platform/data/Values.h"

#include "platform/text/DateTimeFormat.h"

using namespace qiv::data;

TDateTimeField::TDateTimeField(QObject *AOwner) : TField(AOwner)
{
    SetDataTypeInternal(ftDateTime);
}

QString TDateTimeField::GetAsString() const
{
    return FormatText(false);
}

QString TDateTimeField::FormatText(bool display) const
{
    const QVariant v = GetAsVariant();
    if (isNull(v))
        return QString();
    // An edit starts from the plain text even when DisplayFormat is set.
    if (display && !m_displayFormat.isEmpty()) {
        const QDateTime value = toDateTime(v);
        return qiv::text::formatDateTime(m_displayFormat, value.date(), value.time());
    }
    return valueToText(convertTo(v, DataType()));
}

TDateField::TDateField(QObject *AOwner) : TDateTimeField(AOwner)
{
    SetDataTypeInternal(ftDate);
}

TTimeField::TTimeField(QObject *AOwner) : TDateTimeField(AOwner)
{
    SetDataTypeInternal(ftTime);
}
