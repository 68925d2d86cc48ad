/*
 * Asks the database for the total of one numeric column, so that the caller need not walk the
 * records. sourceSum first rules out every state in which the rows of the dataset could differ
 * from what its SQL returns, then picks a road by the dataset's class. Both query classes go
 * through sumOverSelect, which wraps their statement in an outer SUM; a table is summed directly.
 * An empty result means that no sum was obtained, never that the sum is zero.
 */
#include "platform/data/SourceSum.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/SqlText.h"
#include "platform/data/TADOConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/data/Values.h"

namespace qiv::data {

namespace {

// The sum of a column over the rows of a select, with its ":name" parameters bound by name.
template <class ParamValue>
std::optional<double> sumOverSelect(SqlConnection &db, const QString &sql, const QString &column,
                                    const ParamValue &paramValue)
{
    // The text is placed in parentheses after FROM, where only a single reading statement can
    // stand.
    if (!onlyReads(sql) || hasSeveralStatements(sql))
        return std::nullopt;
    const ParsedSql parsed = parseParams(sql);
    QVariantList binds;
    // The values are bound by position, so they are gathered in the order of the parsed names. A
    // name without a parameter ends the attempt instead of being bound as null.
    for (const QString &name : parsed.names) {
        const std::optional<QVariant> value = paramValue(name);
        if (!value)
            return std::nullopt;
        binds << *value;
    }
    // Both arguments go into one arg call, which leaves a "%1" inside the query's own text, as in
    // LIKE '%1', untouched; chained calls would replace it.
    const QVariant total = db.scalar(
        QStringLiteral("SELECT SUM(qiv_s.%1) FROM (%2) qiv_s").arg(db.quote(column), parsed.text), binds);
    // SUM skips nulls and gives NULL when no value is left: 2, 3 and null make 5, an empty result
    // makes 0.
    return total.isNull() ? 0.0 : total.toDouble();
}

} // namespace

std::optional<double> sourceSum(const TField *field)
{
    TDataSet *ds = field ? field->DataSet() : nullptr;
    if (!ds || ds->State() != dsBrowse || field->FieldKind() != fkData || !isNumericFieldType(field->DataType()))
        return std::nullopt;
    // Filtered with a blank filter text hides nothing and passes; an OnFilterRecord handler is
    // code the database cannot run.
    if ((ds->Filtered() && !ds->Filter().trimmed().isEmpty()) || ds->OnFilterRecord() || ds->DataSource())
        return std::nullopt;
    try {
        if (auto *query = qobject_cast<TQuery *>(ds)) {
            TDatabase *database = query->Database();
            if (!database)
                return std::nullopt;
            SqlConnection &db = *database->sqlConnection();
            // Bound as the query binds them: a date parameter gives its date only.
            return sumOverSelect(db, query->Text(), field->FieldName(),
                                 [query, &db](const QString &name) -> std::optional<QVariant> {
                                     TParam *param = query->Params()->FindParam(name);
                                     if (!param)
                                         return std::nullopt;
                                     return toDatabase(param->Value(), param->DataType(), db.driver());
                                 });
        }
        if (auto *query = qobject_cast<TADOQuery *>(ds)) {
            TADOConnection *connection = query->Connection();
            if (!connection)
                return std::nullopt;
            return sumOverSelect(*connection->sqlConnection(), query->Text(), field->FieldName(),
                                 [query](const QString &name) -> std::optional<QVariant> {
                                     TParameter *param = query->Parameters()->FindParam(name);
                                     return param ? std::optional<QVariant>(param->Value()) : std::nullopt;
                                 });
        }
        if (auto *table = qobject_cast<TADOTable *>(ds)) {
            TADOConnection *connection = table->Connection();
            // With a master the plain SELECT below would total the whole table, not just the rows
            // belonging to the master's record.
            if (!connection || table->MasterSource())
                return std::nullopt;
            SqlConnection &db = *connection->sqlConnection();
            const QVariant total = db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2")
                                                 .arg(db.quote(field->FieldName()), db.quote(table->TableName())));
            return total.isNull() ? 0.0 : total.toDouble();
        }
    } catch (const EDatabaseError &) {
        // A name the outer select cannot reach (repeated in a join): the caller reads the records.
        return std::nullopt;
    }
    // Reached by a dataset of any other class.
    return std::nullopt;
}

} // namespace qiv::data
