#pragma once

#include "platform/data/SchemaRunner.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::test {

// A schema runner that runs nothing: it writes down, in order, each statement's text as the
// manager words it, "select * from T" for each row check and "<indexes of T>" for each index
// lookup, and answers the catalogue questions from what the test set up. A statement whose text
// is in failing raises the database error "refused".
class RecordingSchemaRunner : public qiv::data::SchemaRunner
{
public:
    QStringList log;
    QList<qiv::data::SchemaStatement> statements;
    QSet<QString> tables;                                   // lower-cased names that exist
    QHash<QString, qint64> rows;                            // lower-cased table -> rows in it
    QHash<QString, QStringList> columns;                    // lower-cased table -> its columns
    QHash<QString, qiv::data::SchemaIndex> indexes;         // "table|column" (lower case) -> its index
    QStringList failing;
    int depth = 0;
    int commits = 0;   // top-level transactions committed
    int rollbacks = 0; // top-level transactions rolled back

    // The statement texts alone, without the row checks and lookups.
    QStringList statementTexts() const;

    void run(const qiv::data::SchemaStatement &statement) override;
    bool hasRows(const QString &table) override;
    qint64 rowCount(const QString &table) override;
    bool tableExists(const QString &table) override;
    bool columnExists(const QString &table, const QString &column) override;
    std::optional<qiv::data::SchemaIndex> indexOn(const QString &table, const QString &column) override;
    void begin() override { ++depth; }
    void commit() override;
    void rollback() override;
};

} // namespace qiv::test
