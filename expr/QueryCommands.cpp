/*
 * Points the host's hooks at the expression evaluator and the global dataset list; each command
 * gets an expression of its own, which receives its text before it is evaluated.
 */
#include "expr/QueryCommands.h"

#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"

#include "core/ExpressionHost.h"

namespace qiv::expr {

void registerQueryCommands(qiv::core::ExpressionHost &host)
{
    host.evaluate = [](const QByteArray &text) {
        TVLExpression expression;
        expression.SetExpressionBuf(text);
        expression.Evaluate();
    };
    host.addGlobalDataset = [](TDataSet *dataSet) { AddGlobalDataset(dataSet); };
    host.removeGlobalDataset = [](TDataSet *dataSet) { RemoveGlobalDataset(dataSet); };
}

} // namespace qiv::expr
