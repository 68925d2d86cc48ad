/*
 * Turns a formula element into the field, dataset or text that a library function works on.
 * dataSetArg goes through fieldArg, so both reject the same elements with the same errors.
 */
#include "expr/StdFunctionArgs.h"

#include "expr/StdFunctions.h"
#include "expr/TVLDataField.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/text/Codec.h"

namespace qiv::expr {

TField *fieldArg(TVLElement &element)
{
    // The pointer form of dynamic_cast gives null on a mismatch, which lets the next lines raise
    // EInvalidCast instead of std::bad_cast.
    auto *fieldElement = dynamic_cast<TVLDataField *>(&element);
    if (!fieldElement)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    TField *field = fieldElement->Field();
    if (!field)
        VLStdError(QStringLiteral("字段已经不存在"));
    return field;
}

TDataSet *dataSetArg(TVLElement &element)
{
    TField *field = fieldArg(element);
    if (!field->DataSet())
        VLStdError(QStringLiteral("“%1” 没有数据集"), field->FieldName());
    return field->DataSet();
}

QString textArg(const TVLIFunction &function, int index)
{
    return qiv::text::fromAnsi(function.Arg(index).GetAsString());
}

} // namespace qiv::expr
