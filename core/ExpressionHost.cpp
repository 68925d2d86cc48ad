/*
 * Holds the single ExpressionHost, with empty functions until setExpressionHost replaces all three
 * together.
 */
#include "core/ExpressionHost.h"

namespace qiv::core {

ExpressionHost &expressionHost()
{
    static ExpressionHost host;
    return host;
}

void setExpressionHost(ExpressionHost host)
{
    expressionHost() = std::move(host);
}

} // namespace qiv::core
