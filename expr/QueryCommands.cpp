#include "expr/QueryCommands.h"

#include "expr/TVLExpression.h"

#include "core/QueryCellHost.h"

namespace qiv::expr {

void registerQueryCommands(qiv::core::QueryCellHost &host)
{
    host.evaluate = [](const QByteArray &text) {
        TVLExpression expression;
        expression.SetExpressionBuf(text);
        expression.Evaluate();
    };
}

} // namespace qiv::expr
