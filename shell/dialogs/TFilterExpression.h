#pragma once

#include "expr/TVLExpression.h"

#include <QtCore/QByteArray>

// The expression of a braced part of a record filter: a string result reads in single quotes, as
// it is (the filter's author decides where it goes: stored filters put values that carry their own
// quotes there), every other type as the language gives it. Each filtering form keeps its own.
class TFilterExpression : public TVLExpression
{
public:
    using TVLExpression::TVLExpression;

    QByteArray GetAsString() override;
};
