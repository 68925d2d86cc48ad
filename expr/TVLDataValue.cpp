/*
 * Keeps one value with its type pair and lets it be read or written as that type alone.
 * SetDataType must come first: it clears the storage and fixes which slot the accessors use. Among
 * numbers there is conversion, since the float and integer accessors work on all four numeric
 * kinds and round or narrow as the slot requires. The other types have one accessor pair each and
 * go through checkType.
 */
#include "expr/TVLDataValue.h"

#include "expr/Conversions.h"
#include "expr/ESyntaxError.h"

#include <cmath>

TVLDataValue::~TVLDataValue() = default;

void TVLDataValue::SetDataType(quint8 dataType, quint8 numericType)
{
    if (dataType == m_dataType && numericType == m_numericType)
        return;
    // FreeValue has to run before the new type is stored, because it sets m_dataType to 0;
    // afterwards it would wipe the new type and AllocValue would raise.
    FreeValue();
    TVLElement::SetDataType(dataType, numericType);
    AllocValue();
}

void TVLDataValue::AllocValue()
{
    switch (m_dataType) {
    case dtNumeric:
    case dtString:
    case dtBoolean:
    case dtDateTime:
        m_value = {};
        m_text.clear();
        return;
    default:
        // By now the old value is gone and the new type is stored, so a failed change does not
        // bring back the former state.
        VLError(QStringLiteral("“%1”数据类型未知"), GetName());
    }
}

// Only the data type is reset, not the numeric type. That is enough to make the next SetDataType
// with a known type miss its early return and set the storage up again.
void TVLDataValue::FreeValue()
{
    m_value = {};
    m_text.clear();
    m_dataType = 0;
}

// A literal has no name, so the error in AllocValue shows an empty one; TVLVariable supplies its
// own.
QByteArray TVLDataValue::GetName()
{
    return QByteArray();
}

void TVLDataValue::mismatch()
{
    VLError(QStringLiteral("类型不匹配"));
}

void TVLDataValue::checkType(quint8 dataType)
{
    if (m_dataType != dataType)
        mismatch();
}

// The range test relies on the numeric type constants being ordered from ntByte to ntDouble. Once
// it passes, the default branch of the numeric switches stands for ntDouble.
bool TVLDataValue::hasNumber() const
{
    return m_dataType == dtNumeric && m_numericType >= ntByte && m_numericType <= ntDouble;
}

double TVLDataValue::GetAsFloat()
{
    if (!hasNumber())
        mismatch();
    switch (m_numericType) {
    case ntByte: return m_value.byteValue;
    case ntInteger: return m_value.intValue;
    case ntSingle: return m_value.singleValue;
    default: return m_value.doubleValue;
    }
}

int TVLDataValue::GetAsInteger()
{
    if (!hasNumber())
        mismatch();
    switch (m_numericType) {
    case ntByte: return m_value.byteValue;
    case ntInteger: return m_value.intValue;
    // Single and double values go through roundToInt rather than a plain cast, which would drop
    // the fraction.
    case ntSingle: return qiv::expr::roundToInt(m_value.singleValue);
    default: return qiv::expr::roundToInt(m_value.doubleValue);
    }
}

QByteArray TVLDataValue::GetAsString()
{
    checkType(dtString);
    return m_text;
}

bool TVLDataValue::GetAsBoolean()
{
    checkType(dtBoolean);
    return m_value.boolValue;
}

TDateTime TVLDataValue::GetAsDateTime()
{
    checkType(dtDateTime);
    return m_value.dateValue;
}

void TVLDataValue::SetAsFloat(double value)
{
    if (!hasNumber())
        mismatch();
    switch (m_numericType) {
    // A byte keeps the low eight bits of the rounded number: 300 is stored as 44 and read back as
    // 44.
    case ntByte: m_value.byteValue = quint8(qiv::expr::roundToInt(value) & 0xFF); break;
    case ntInteger: m_value.intValue = qiv::expr::roundToInt(value); break;
    case ntSingle: m_value.singleValue = float(value); break;
    default: m_value.doubleValue = value; break;
    }
}

void TVLDataValue::SetAsInteger(int value)
{
    if (!hasNumber())
        mismatch();
    switch (m_numericType) {
    // No range error here either: -1 is stored as 255.
    case ntByte: m_value.byteValue = quint8(value & 0xFF); break;
    case ntInteger: m_value.intValue = value; break;
    // A float holds whole numbers exactly only up to 16777216; 16777217 comes back as 16777216.
    case ntSingle: m_value.singleValue = float(value); break;
    default: m_value.doubleValue = value; break;
    }
}

void TVLDataValue::SetAsString(const QByteArray &value)
{
    checkType(dtString);
    m_text = value;
}

void TVLDataValue::SetAsBoolean(bool value)
{
    checkType(dtBoolean);
    m_value.boolValue = value;
}

void TVLDataValue::SetAsDateTime(TDateTime value)
{
    checkType(dtDateTime);
    m_value.dateValue = value;
}

TVLVariable::TVLVariable(TVLVariableList *owner, quint8 dataType, quint8 numericType, const QByteArray &name)
    : m_owner(owner), m_name(name)
{
    // The type is set in the body, after m_name, so that an unknown type is reported with the
    // variable's name.
    SetDataType(dataType, numericType);
}
