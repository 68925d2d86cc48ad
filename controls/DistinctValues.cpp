/*
 * Lists the distinct values of a field by running a separate query on the table behind the field's
 * dataset, so that dataset's own cursor is not moved. The source argument picks the ADO or the
 * other table and query pair. An empty list means the query found no rows, while nullopt means no
 * list could be read.
 */
#include "controls/DistinctValues.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"

namespace qiv::controls {

namespace {

QString distinctSql(const QString &field, const QString &table)
{
    // Both names are filled in by one arg call: City and Customers give "select distinct City from
    // Customers".
    return QStringLiteral("select distinct %1 from %2").arg(field, table);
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

} // namespace

std::optional<QStringList> distinctFieldValues(const TField *field, DistinctSource source)
{
    if (!field)
        return std::nullopt;
    TDataSet *dataSet = field->DataSet();
    try {
        if (source == DistinctSource::AdoTable) {
            // The cast also gives null for a field without a dataset, which ends in nullopt too.
            auto *table = qobject_cast<TADOTable *>(dataSet);
            if (!table)
                return std::nullopt;
            TADOQuery query;
            query.SetConnectionString(table->ConnectionString());
            query.SetSQL({distinctSql(field->FieldName(), table->TableName())});
            return readFirstColumn(query);
        }
        auto *table = qobject_cast<TTable *>(dataSet);
        if (!table)
            return std::nullopt;
        TQuery query;
        query.SetDatabaseName(table->DatabaseName());
        query.SetSQL({distinctSql(field->FieldName(), table->TableName())});
        return readFirstColumn(query);
    } catch (const std::exception &) {
        // A list that cannot be read keeps its lines; nothing is shown.
        return std::nullopt;
    }
}

} // namespace qiv::controls
