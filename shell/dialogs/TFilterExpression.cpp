/*
 * Quotes string results of the base expression for use in filters.
 */
#include "shell/dialogs/TFilterExpression.h"

QByteArray TFilterExpression::GetAsString()
{
    const QByteArray value = TVLExpression::GetAsString();
    if (GetDataType() != dtString)
        return value;
    // Empty text still yields two quotes.
    return '\'' + value + '\'';
}
