/*
 * Answers from containers the test fills, so no database is needed. run writes to both log and
 * statements, hasRows and indexOn to log only, and the remaining queries leave no trace. begin,
 * commit and rollback share depth.
 */
#include "tests/design-tools/RecordingSchemaRunner_helper.h"

#include "platform/data/EDatabaseError.h"

namespace qiv::test {

QStringList RecordingSchemaRunner::statementTexts() const
{
    QStringList texts;
    for (const qiv::data::SchemaStatement &s : statements)
        texts << s.text;
    return texts;
}

void RecordingSchemaRunner::run(const qiv::data::SchemaStatement &statement)
{
    log << statement.text;
    statements << statement;
    // Recorded above before the throw, so a refused statement still shows in both lists. The text
    // must match exactly, case included.
    if (failing.contains(statement.text))
        throw EDatabaseError(QStringLiteral("refused"));
}

bool RecordingSchemaRunner::hasRows(const QString &table)
{
    log << QStringLiteral("select * from ") + table;
    // A table not set up counts as 0 rows.
    return rows.value(table.toLower()) > 0;
}

qint64 RecordingSchemaRunner::rowCount(const QString &table)
{
    return rows.value(table.toLower());
}

bool RecordingSchemaRunner::tableExists(const QString &table)
{
    return tables.contains(table.toLower());
}

bool RecordingSchemaRunner::columnExists(const QString &table, const QString &column)
{
    return columns.value(table.toLower()).contains(column, Qt::CaseInsensitive);
}

std::optional<qiv::data::SchemaIndex> RecordingSchemaRunner::indexOn(const QString &table, const QString &column)
{
    log << QStringLiteral("<indexes of %1>").arg(table);
    const QString key = table.toLower() + QLatin1Char('|') + column.toLower();
    if (!indexes.contains(key))
        return std::nullopt;
    return indexes.value(key);
}

void RecordingSchemaRunner::commit()
{
    // With begin, begin, commit, commit, depth goes 1, 2, 1, 0, and commits rises once.
    if (--depth == 0)
        ++commits;
}

void RecordingSchemaRunner::rollback()
{
    if (--depth == 0)
        ++rollbacks;
}

} // namespace qiv::test
