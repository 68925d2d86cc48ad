// The library functions that run SQL on the platform database through the library query.

#include "core/GlobalState.h"
#include "expr/Conversions.h"
#include "expr/PlatformTables.h"
#include "expr/StdFunctionArgs.h"
#include "expr/StdFunctions.h"
#include "expr/TVLExpression.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/text/Codec.h"

using qiv::expr::textArg;

namespace {

TQuery &freshLibraryQuery(const QString &sql)
{
    TQuery &query = qiv::expr::stdLibraryState().libraryQuery();
    query.Close();
    query.SetSQL({sql});
    return query;
}

} // namespace

QVariant TFuncGetSQLResult::GetAsVariant()
{
    TQuery &query = freshLibraryQuery(textArg(*this, 0));
    query.Open();
    const QVariant value = query.Fields()->list().isEmpty() ? QVariant() : query.Fields()->list().first()->AsVariant();
    query.Close();
    return value;
}

// Every parameter of the statement is bound to the value of its name read as an expression where
// the call stands (a variable, a field of a known dataset, or any formula); further arguments
// receive the first row's columns in order, a null column leaving its target as it was.
void TFuncExecSQL::Execute()
{
    TQuery &query = freshLibraryQuery(textArg(*this, 0));
    TVLDatasetList *dataSets = OwnerExpression ? OwnerExpression->DatasetList() : nullptr;
    TVLVariableList *variables = OwnerExpression ? OwnerExpression->VariableList() : nullptr;
    TParams *params = query.Params();
    for (int i = 0; i < params->Count(); ++i) {
        TParam *param = params->Items(i);
        TVLExpression value(dataSets, variables);
        value.SetExpression(param->Name());
        switch (value.GetDataType()) {
        case dtNumeric:
            param->SetAsFloat(value.GetAsFloat());
            break;
        case dtString:
            param->SetAsString(qiv::text::fromAnsi(value.GetAsString()));
            break;
        default:
            param->SetValue(value.GetAsVariant());
            break;
        }
    }
    if (ArgCount() < 2) {
        query.ExecSQL();
        return;
    }
    query.Open();
    const QList<TField *> &fields = query.Fields()->list();
    const int count = qMin(ArgCount() - 1, int(fields.size()));
    for (int i = 0; i < count; ++i) {
        if (!fields[i]->IsNull())
            Arg(i + 1).SetAsVariant(fields[i]->AsVariant());
    }
}

// The next id of a column: the largest value plus one, 1 for an empty table. Table and column
// must exist in the platform database: they are names, never pieces of SQL.
double TFuncGetMaxID::GetAsFloat()
{
    const QString column = textArg(*this, 0).trimmed();
    const QString table = textArg(*this, 1).trimmed();
    const auto c = qiv::expr::platformConnection();
    const qiv::data::TableInfo &info = c->tableInfo(table);
    if (!info.exists)
        VLStdError(QStringLiteral("表“%1”不存在"), table);
    const qiv::data::ColumnInfo *found = info.column(column);
    if (!found)
        VLStdError(QStringLiteral("表“%1”没有字段“%2”"), table, column);
    TQuery &query = freshLibraryQuery(
        QStringLiteral("select max(%1) from %2").arg(c->quote(found->name), c->quote(info.name)));
    query.Open();
    const QVariant largest = query.Fields()->list().first()->AsVariant();
    query.Close();
    return qiv::expr::variantToInteger(largest) + 1.0;
}
