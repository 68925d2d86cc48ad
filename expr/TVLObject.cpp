/*
 * Supplies the fallback behaviour of a value: a typed reading or writing that a class leaves alone
 * ends in VLNotSupported. The integer and variant forms are built on top by virtual calls, so a
 * class that offers the float forms gets the integer ones through them. The variant forms pick the
 * typed call by the value's own data type, not by what the variant holds.
 */
#include "expr/TVLObject.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"
#include "platform/text/Codec.h"

TVLObject::~TVLObject() = default;

quint8 TVLObject::GetDataType() { VLNotSupported("GetDataType"); }
quint8 TVLObject::GetNumericType() { VLNotSupported("GetNumericType"); }
double TVLObject::GetAsFloat() { VLNotSupported("GetAsFloat"); }
QByteArray TVLObject::GetAsString() { VLNotSupported("GetAsString"); }
bool TVLObject::GetAsBoolean() { VLNotSupported("GetAsBoolean"); }
TDateTime TVLObject::GetAsDateTime() { VLNotSupported("GetAsDateTime"); }
void TVLObject::SetAsFloat(double) { VLNotSupported("SetAsFloat"); }
void TVLObject::SetAsString(const QByteArray &) { VLNotSupported("SetAsString"); }
void TVLObject::SetAsBoolean(bool) { VLNotSupported("SetAsBoolean"); }
void TVLObject::SetAsDateTime(TDateTime) { VLNotSupported("SetAsDateTime"); }

int TVLObject::GetAsInteger()
{
    // Goes through the virtual float reading, so 2.5 gives 2 and 3.5 gives 4.
    return qiv::expr::roundToInt(GetAsFloat());
}

void TVLObject::SetAsInteger(int value)
{
    SetAsFloat(value);
}

QVariant TVLObject::GetAsVariant()
{
    switch (GetDataType()) {
    case dtNumeric:
        switch (GetNumericType()) {
        case ntByte:
        case ntInteger:
            return GetAsInteger();
        case ntSingle:
        case ntDouble:
            return GetAsFloat();
        default:
            return QVariant();
        }
    case dtString:
        return textOf(GetAsString());
    case dtBoolean:
        return GetAsBoolean();
    case dtDateTime:
        return qiv::expr::dateTimeVariant(GetAsDateTime());
    default:
        VLError(QStringLiteral("数据类型必须确定"));
    }
}

void TVLObject::SetAsVariant(const QVariant &value)
{
    switch (GetDataType()) {
    case dtNumeric:
        switch (GetNumericType()) {
        case ntByte:
        case ntInteger:
            SetAsInteger(qiv::expr::variantToInteger(value));
            return;
        case ntSingle:
        case ntDouble:
            SetAsFloat(qiv::expr::variantToFloat(value));
            return;
        // A number without a sub-type drops the write silently, just as its reading gives an
        // unassigned variant.
        default:
            return;
        }
    case dtString:
        SetAsString(qiv::expr::variantToText(value));
        return;
    case dtBoolean:
        SetAsBoolean(qiv::expr::variantToBoolean(value));
        return;
    case dtDateTime:
        // A date-time is set from the variant's number form.
        SetAsDateTime(qiv::expr::variantToFloat(value));
        return;
    default:
        VLError(QStringLiteral("数据类型必须确定"));
    }
}

QString TVLObject::textOf(const QByteArray &bytes)
{
    return qiv::text::fromAnsi(bytes);
}

void TVLElement::SetDataType(quint8 dataType, quint8 numericType)
{
    // Operators copy this pair when an operand is set, so a later change here does not reach an
    // operator already linked.
    m_dataType = dataType;
    m_numericType = numericType;
}
