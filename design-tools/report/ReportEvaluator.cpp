#include "design-tools/report/ReportEvaluator.h"

#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "expr/TVLVariableList.h"

#include "platform/text/Codec.h"

#include <memory>

namespace qiv::designtools {

qiv::report::ExpressionEvaluator reportExpressionEvaluator(const QList<QPair<QString, QString>> &variables)
{
    // One variable list for the whole report, shared by every evaluation of it.
    auto list = std::make_shared<TVLVariableList>();
    for (const auto &variable : variables) {
        const QByteArray name = qiv::text::toAnsi(variable.first);
        if (list->FindVariable(name, false))
            continue;
        list->AddVariable(name, dtString, 0)->SetAsString(qiv::text::toAnsi(variable.second));
    }
    return [list](const QString &expression, TDataSet *dataSet) {
        TVLDatasetList dataSets;
        if (dataSet)
            dataSets.Add(dataSet);
        TVLExpression parsed(&dataSets, list.get());
        // A layout is a file anyone can hand over: printing it reads, it never writes, runs SQL,
        // starts programs, touches files or runs nodes.
        parsed.allowOnlyReading(QStringLiteral("报表"));
        parsed.SetExpression(expression);
        return qiv::text::fromAnsi(parsed.GetAsString());
    };
}

} // namespace qiv::designtools
