#pragma once

#include <QtCore/QByteArray>

#include <functional>

class TDataSet;

namespace qiv::core {

// What query cells and lookup queries need of the expression language, which sits above them. The
// expression library fills it at start-up; an empty function is a language the program lacks.
struct ExpressionHost
{
    // Evaluates an expression-language text (bytes in the system's encoding) for its effects;
    // raises on a syntax or run error. Empty: a query command does nothing.
    std::function<void(const QByteArray &)> evaluate;
    // Lets expressions (a parameter named by one, say) read the current record of a dataset until
    // it is withdrawn again. Empty: expressions see only the datasets they already knew.
    std::function<void(TDataSet *)> addGlobalDataset;
    std::function<void(TDataSet *)> removeGlobalDataset;
};

ExpressionHost &expressionHost();
void setExpressionHost(ExpressionHost host);

} // namespace qiv::core
