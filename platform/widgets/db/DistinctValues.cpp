#include "platform/widgets/db/DistinctValues.h"

#include "platform/data/SqlConnection.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/ui/Guarded.h"

namespace qiv::controls {

namespace {

// Names come from the design, not from SQL: a keyword, a blank or a quote in one is quoted for
// the database the query runs on.
QString distinctSql(data::SqlConnection &connection, const QString &field, const QString &table)
{
    return QStringLiteral("select distinct %1 from %2").arg(connection.quote(field), connection.quote(table));
}

QStringList readFirstColumn(TDataSet &query)
{
    QStringList values;
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        values << query.Fields()->Fields(0)->AsString();
    query.Close();
    return values;
}

QStringList readAdo(const TField &field, const TADOTable &table)
{
    TADOConnection connection;
    connection.SetConnectionString(table.ConnectionString());
    TADOQuery query;
    query.SetConnection(&connection);
    query.SetSQL({distinctSql(*connection.sqlConnection(), field.FieldName(), table.TableName())});
    return readFirstColumn(query);
}

QStringList readEngine(const TField &field, TTable &table)
{
    TQuery query;
    query.SetDatabaseName(table.DatabaseName());
    query.SetSQL({distinctSql(*table.OpenDatabase()->sqlConnection(), field.FieldName(), table.TableName())});
    return readFirstColumn(query);
}

} // namespace

std::optional<QStringList> distinctFieldValues(const TField *field, DistinctSource source, QWidget *parent)
{
    if (!field)
        return std::nullopt;
    TDataSet *dataSet = field->DataSet();
    auto *adoTable = source == DistinctSource::AdoTable ? qobject_cast<TADOTable *>(dataSet) : nullptr;
    auto *engineTable = source == DistinctSource::EngineTable ? qobject_cast<TTable *>(dataSet) : nullptr;
    if (!adoTable && !engineTable)
        return std::nullopt;
    std::optional<QStringList> values;
    // A list that cannot be read keeps its lines, and the user learns why it did not change.
    ui::guarded(parent, [&] { values = adoTable ? readAdo(*field, *adoTable) : readEngine(*field, *engineTable); });
    return values;
}

} // namespace qiv::controls
