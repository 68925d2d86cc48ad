/*
 * Turns a procedure name and a parameter list into a SELECT over a function call. Opening the
 * dataset uses named placeholders and keeps the rows as records; ExecProc uses positional ones and
 * reads the first row back into the output parameters. Both go through callText, so the two forms
 * share the same checks and argument order.
 */
#include "platform/data/TADOStoredProc.h"

#include "platform/data/DataMessages.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/SqlSources.h"
#include "platform/data/TParameters.h"

#include <QtSql/QSqlRecord>

using namespace qiv::data;

namespace {
// A parameter of unknown direction is sent as an input. pdInputOutput satisfies both this test and
// isOutput, so it is sent and later overwritten.
bool isInput(const TParameter *p) { return p->Direction() == pdInput || p->Direction() == pdInputOutput || p->Direction() == pdUnknown; }
bool isOutput(const TParameter *p)
{
    return p->Direction() == pdOutput || p->Direction() == pdInputOutput || p->Direction() == pdReturnValue;
}
// "@Name" as SQL Server writes a parameter is "Name" here.
QString bareName(const QString &name) { return name.startsWith(QLatin1Char('@')) ? name.mid(1) : name; }
} // namespace

TADOStoredProc::TADOStoredProc(QObject *AOwner) : TCustomADODataSet(AOwner), m_parameters(new TParameters(this)) {}

void TADOStoredProc::SetProcedureName(const QString &name)
{
    Close();
    m_procedureName = name;
}

// With parameters in the order input, output, input-output, the arguments become "(:a1, :a2)" and
// inputs holds the first and third values. Numbering follows args.size(), not the parameter index,
// so skipped outputs leave no gaps and ":aN" matches entry N-1 of inputs.
QString TADOStoredProc::callText(SqlConnection &connection, const QString &procedure, const TParameters &parameters,
                                 bool positional, QVariantList *inputs)
{
    // A numbered procedure ("name;1") is the procedure itself.
    const QString name = procedure.section(QLatin1Char(';'), 0, 0).trimmed();
    if (name.isEmpty())
        throw EDatabaseError(msg::noProcedureName());
    // Checked after the name, so a blank name is reported as such on either driver.
    if (connection.driver() != SqlDriver::PostgreSQL)
        throw EDatabaseError(msg::noStoredProcedures(QStringLiteral("SQLite"), name));
    QStringList args;
    for (int i = 0; i < parameters.Count(); ++i) {
        const TParameter *p = parameters.Items(i);
        if (!isInput(p))
            continue;
        args << (positional ? QStringLiteral("?") : QStringLiteral(":a%1").arg(args.size() + 1));
        if (inputs)
            *inputs << p->Value();
    }
    return QStringLiteral("SELECT * FROM %1(%2)").arg(connection.quote(name), args.join(QLatin1String(", ")));
}

void TADOStoredProc::takeOutputs(const QSqlRecord &row, TParameters &parameters)
{
    int next = 0;
    for (int i = 0; i < parameters.Count(); ++i) {
        TParameter *p = parameters.Items(i);
        if (!isOutput(p))
            continue;
        // The name is tried first, without its "@". If no column has it, the parameter's rank
        // among the outputs is used.
        int column = row.indexOf(bareName(p->Name()));
        if (column < 0)
            column = next;
        if (column < row.count())
            p->SetValue(row.value(column));
        // Advances for outputs matched by name too. For outputs @total and @code and a row (total,
        // result), @total takes column 0 by name and @code falls back to column 1. An output
        // beyond the row's last column keeps its old value.
        ++next;
    }
}

std::unique_ptr<RecordStore> TADOStoredProc::CreateOwnStore()
{
    const std::shared_ptr<SqlConnection> c = connection();
    QVariantList inputs;
    const QString sql = callText(*c, m_procedureName, *m_parameters, false, &inputs);
    return createQueryStore(
        c, sql,
        [inputs](const QString &name, TFieldType *) {
            // "a2" gives index 1. The list is captured by value, so the store can ask for values
            // after this method has returned, and later changes to Parameters don't affect it.
            return inputs.value(name.mid(1).toInt() - 1);
        },
        true, BlockReadSize());
}

void TADOStoredProc::ExecProc()
{
    const std::shared_ptr<SqlConnection> c = connection();
    QVariantList inputs;
    const QString sql = callText(*c, m_procedureName, *m_parameters, true, &inputs);
    QSqlQuery q = c->exec(sql, inputs);
    // Only the first row is read; a call that returns no row leaves the output parameters as they
    // were.
    if (q.next())
        takeOutputs(q.record(), *m_parameters);
}
