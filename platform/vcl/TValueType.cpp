/*
 * Turns a value tag into text, indexing the name table only after the range check.
 */
#include "platform/vcl/TValueType.h"

namespace qiv::vcl {

QString valueTypeName(int tag)
{
    if (isValueType(tag))
        return valueTypeNames[tag];
    return QLatin1String("0x") + QString::number(tag & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace qiv::vcl
