// The library functions that run other nodes and the query result form from a formula and give
// back a value of the record the user left current.

#include "core/TDBTemplate.h"
#include "expr/StdFunctionArgs.h"
#include "expr/StdFunctionHost.h"
#include "expr/StdFunctions.h"

#include <QtCore/QScopeGuard>

#include <optional>

using qiv::expr::textArg;

namespace {

// The node named by the first argument: a node id when it is a number, else a menu item name.
// Nothing when it is an empty text.
std::optional<qiv::expr::NodeRunRequest> nodeOf(const TVLIFunction &call)
{
    qiv::expr::NodeRunRequest request;
    if (call.Arg(0).GetDataType() == dtNumeric)
        request.nodeId = call.Arg(0).GetAsInteger();
    else
        request.menuName = textArg(call, 0);
    if (request.nodeId < 0 && request.menuName.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace

QVariant TFuncRunMenuItem::GetAsVariant()
{
    std::optional<qiv::expr::NodeRunRequest> request = nodeOf(*this);
    if (!request)
        return QVariant();
    request->fieldName = textArg(*this, 1);
    if (request->fieldName.isEmpty())
        return QVariant();
    request->readOnly = Arg(2).GetAsBoolean();
    return qiv::expr::stdFunctionHost().runNode(*request);
}

void TFuncRunMenuItemWithoutReturn::Execute()
{
    std::optional<qiv::expr::NodeRunRequest> request = nodeOf(*this);
    if (!request)
        return;
    request->readOnly = Arg(1).GetAsBoolean();
    const bool showResult = Arg(2).GetAsBoolean();
    // A query node shows its result only when asked to; the next run shows it again.
    ShowQueryResult = showResult;
    const auto restore = qScopeGuard([] { ShowQueryResult = true; });
    qiv::expr::stdFunctionHost().runNode(*request);
}

QVariant TFunRunQueryForm::GetAsVariant()
{
    const QString sql = textArg(*this, 0);
    if (sql.isEmpty())
        return QVariant();
    return qiv::expr::stdFunctionHost().runQueryForm(sql, textArg(*this, 1));
}
